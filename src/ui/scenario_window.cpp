/*
 * Builds the framed window shared by the start, end and info boxes: a column of texts, a country's
 * shields, an optional list of countries and one button. SplitTexts fills the text boxes, and
 * LayOutFrame then creates the window's picture and paints shields and texts into it; the list and
 * the button need that picture and come after. Painting uses coordinates within the picture, while
 * input needs the window's place on the screen, so several methods switch between the two. The
 * helpers at the end choose countries and look up texts for such boxes.
 */
#include "ui/scenario_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/event.h"
#include "core/game_date.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/global.h"
#include "game/scenario_information.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/network.h"
#include "shell/palette.h"
#include "shell/shell_text.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/widget_support.h"

namespace {

constexpr std::int32_t kEnterKey = 13;
constexpr std::int32_t kScenarioButtonGap = 16;
// Where the first text box stands below the window's top edge.
constexpr std::int32_t kScenarioTextTop = 17;

// The look of one text box. Each window kind has a column of these, indexed by the box's position,
// so the order must match the order of the pieces in the text.
struct ScenarioTextBoxStyle {
    const char* font;
    std::int32_t colour;
};
using StyleColumn = std::array<ScenarioTextBoxStyle, CScenarioWindow::kTextBoxCount>;
constexpr StyleColumn kStartStyles = {{{"14.bmp", kColourStandard},
                                       {"18bold.bmp", kColourInfo},
                                       {"14.bmp", kColourStandard},
                                       {"14bold.bmp", kColourInfo},
                                       {"14.bmp", kColourStandard},
                                       {"14.bmp", kColourStandard},
                                       {"14.bmp", kColourStandard},
                                       {"14.bmp", kColourStandard}}};
constexpr StyleColumn kEndStyles = {{{"14.bmp", kColourStandard},
                                     {"18bold.bmp", kColourInfo},
                                     {"14bold.bmp", kColourStandard},
                                     {"14bold.bmp", kColourInfo},
                                     {"14.bmp", kColourStandard},
                                     {"14bold.bmp", kColourInfo},
                                     {"14.bmp", kColourStandard},
                                     {"14.bmp", kColourStandard}}};
constexpr StyleColumn kInfoStyles = {{{"14.bmp", kColourStandard},
                                      {"18bold.bmp", kColourInfo},
                                      {"14.bmp", kColourStandard},
                                      {"14bold.bmp", kColourInfo},
                                      {"14.bmp", kColourStandard},
                                      {"14bold.bmp", kColourInfo},
                                      {"14.bmp", kColourStandard},
                                      {"14.bmp", kColourStandard}}};

const StyleColumn& StylesOf(CScenarioWindow::Kind kind) {
    switch (kind) {
        case CScenarioWindow::Kind::kStart: return kStartStyles;
        case CScenarioWindow::Kind::kEnd: return kEndStyles;
        case CScenarioWindow::Kind::kInfo: break;
    }
    return kInfoStyles;
}

// Pieces count from 0, so the start box has its fourth piece in capitals, the end box its third
// and the info box its fourth and sixth.
bool IsUpperCasedPiece(CScenarioWindow::Kind kind, std::int32_t piece) {
    switch (kind) {
        case CScenarioWindow::Kind::kStart: return piece == 3;
        case CScenarioWindow::Kind::kEnd: return piece == 2;
        case CScenarioWindow::Kind::kInfo: break;
    }
    return piece == 3 || piece == 5;
}

// A box whose font was not found counts as having no height, which keeps the layout sums valid.
std::int32_t ScenarioLineHeight(const CNewListBox& box) { return box.font != nullptr ? box.font->GetLineHeight() : 0; }

// Draws a sprite into a picture at a point, cut to the picture.
void ScenarioDrawInto(CSprite& sprite, CImage* picture, std::int32_t x, std::int32_t y) {
    if (picture == nullptr) return;
    sprite.SetTargetImage(picture);
    sprite.SetClipRect(Rect{0, 0, picture->GetWidth(), picture->GetHeight()});
    sprite.SetPosition(x, y);
    sprite.Draw(0);
}

// A missing path falls back to the empty picture, so the caller always gets a sprite. The shield
// palette is set only when both the palette and the picture exist.
std::unique_ptr<CSprite> ShieldSprite(const char* path, bool small) {
    auto sprite = std::make_unique<CSprite>(path != nullptr ? path : "gfx\\empty.bmp");
    sprite->SetFrameCount(4);
    sprite->SetFrame(0);
    if (small) sprite->SetHidden(true);
    if (CPalette* palette = GetPalette("palette_shield.bmp"); palette != nullptr && sprite->GetImage() != nullptr)
        sprite->GetImage()->SetPalette(palette);
    return sprite;
}

}  // namespace

// ---- Country rows -------------------------------------------------------------

CEndEntry::CEndEntry(std::int32_t country, std::int32_t gameType) : country_(country) {
    shield_ = std::make_unique<CKVBtn>(GetShieldPicturePath(country), 0);
    shield_->SetFrameCount(4);
    shield_->SetZoomShift(1);
    if (CPalette* palette = GetPalette("palette_shield.bmp"); palette != nullptr && shield_->GetImage() != nullptr)
        shield_->GetImage()->SetPalette(palette);
    const CKVCountry* c = GetCountryByIndex(country);
    // Types 0 and 1 show truncated victory points and type 2 the number of provinces. For any
    // other type hasScore_ keeps its default, and Draw goes by it.
    if (gameType == 0 || gameType == 1) {
        hasScore_ = true;
        score_ = c != nullptr ? static_cast<std::int32_t>(c->vp[0]) : 0;
    } else if (gameType == 2) {
        hasScore_ = true;
        score_ = c != nullptr ? c->ownedprovincecount : 0;
    }
}

CEndEntry::~CEndEntry() = default;

// Paints the row into the target picture; without a target there is nothing to do.
int CEndEntry::Draw(std::int32_t /*pass*/) {
    if (target == nullptr) return 0;
    shield_->SetTargetImage(target);
    shield_->SetClipRect(Rect{0, 0, target->GetWidth(), target->GetHeight()});
    // The row's x and y already count from the picture's corner, so no window offset may be added.
    shield_->SetOffset(0, 0);
    shield_->SetPosition(x + 24, y);
    shield_->Draw(0);
    // A row without a score shows the shield alone, without the country's name.
    if (!hasScore_) return 0;
    const std::int32_t colour = GetInterfaceColour(kColourInfo);
    if (CFont* big = GetFont("18bold.bmp")) {
        const std::string score = std::to_string(score_);
        big->DrawLeftShadowed(score.c_str(), x + 72, y + 7, *target, colour);
    }
    if (CFont* small = GetFont("14bold.bmp")) {
        char name[kMaxListTextLength + 1];
        // Copied, and cut to the buffer, because UpperCaseText changes the characters in place.
        std::snprintf(name, sizeof name, "%s", GetCountryDisplayName(country_));
        UpperCaseText(name);
        small->DrawLeftShadowed(name, x + 136, y + 9, *target, colour);
    }
    return 0;
}

// ---- The window ----------------------------------------------------------------

CScenarioWindow::CScenarioWindow(Kind kind, std::int32_t country) : kind_(kind), country_(country) {
    const StyleColumn& styles = StylesOf(kind);
    for (std::size_t i = 0; i < textBoxes_.size(); ++i) {
        // The first five boxes are narrower, as they stand between the shields; LayOutFrame
        // repeats this split when it places them. Font and colour are set here because SplitTexts
        // uses them when it adds the lines.
        auto box = std::make_unique<CNewListBox>(i < 5 ? 160 : 288, 320, 0);
        box->font = GetFont(styles[i].font);
        box->colour = GetInterfaceColour(styles[i].colour);
        textBoxes_[i] = std::move(box);
    }
}

CScenarioWindow::~CScenarioWindow() {
    // Leaves the window list before the object goes, so that the interface keeps no pointer to it.
    if (CInterface* root = GetInterface()) root->RemoveWindow(this);
}

// Deals the text out at each ';', one piece to a box: "A;;B" fills boxes 0 and 2 and leaves box 1
// empty. Boxes beyond the last piece stay empty, and pieces beyond the last box are dropped. Must
// run before LayOutFrame, which draws the lines.
void CScenarioWindow::SplitTexts(const char* text) {
    text_ = text != nullptr ? text : "";
    const char* p = text_.c_str();
    for (std::int32_t j = 0; j < kTextBoxCount; ++j) {
        std::string piece;
        for (; *p != '\0' && *p != ';'; ++p) piece += *p;
        // The cut comes before the wrapping and bounds what one box can receive.
        if (piece.size() > kMaxListTextLength * 8) piece.resize(kMaxListTextLength * 8);
        if (IsUpperCasedPiece(kind_, j)) UpperCaseText(piece.data());
        CNewListBox& box = GetTextBox(j);
        if (!piece.empty()) box.AddWrappedText(piece.c_str(), box.colour);
        // The piece ended at the end of the text and not at a separator, so no more follow.
        if (*p != ';') break;
        ++p;
    }
}

// Adds up the boxes from the third on; a fixed 100 stands for the first two and the space around
// them. An empty box still adds its gap of 5.
std::int32_t CScenarioWindow::GetTextHeight() const {
    std::int32_t height = 100;
    for (std::int32_t i = 2; i < kTextBoxCount; ++i) height += ScenarioLineHeight(GetTextBox(i)) * GetTextBox(i).GetCount() + 5;
    return height;
}

// Follows the same steps as LayOutFrame, so the result is where the next item below the texts may
// begin. A box of 3 lines, each 14 high, moves it down by 3 * 14 + 5 = 47.
std::int32_t CScenarioWindow::GetTextBottom() const {
    std::int32_t y = kScenarioTextTop;
    for (const auto& box : textBoxes_) y += ScenarioLineHeight(*box) * box->GetCount() + 5;
    return y;
}

// Measures a throwaway button with the text and font MakeButton will use, so that the window's
// height can be settled before the real button exists.
std::int32_t CScenarioWindow::GetButtonRoom(const char* key) {
    const CKVGenericButton probe(::GetText(key), GetFont("14bold.bmp"), 0);
    return probe.GetHeight() + kScenarioButtonGap;
}

std::string CScenarioWindow::GetBoxText(std::int32_t index) const {
    std::string joined;
    for (auto* node = GetTextBox(index).GetHead(); node != nullptr; node = node->next) {
        if (!joined.empty()) joined += '\n';
        joined += node->item->GetText();
    }
    return joined;
}

std::vector<std::int32_t> CScenarioWindow::GetListedCountries() const {
    std::vector<std::int32_t> countries;
    if (list_ == nullptr) return countries;
    // Rows that are not country rows are passed over; the order is that of the list.
    for (auto* node = list_->GetHead(); node != nullptr; node = node->next)
        if (auto* row = dynamic_cast<CEndEntry*>(node->item)) countries.push_back(row->GetCountry());
    return countries;
}

// Takes the final height, since the picture is created with it and the button is later placed from
// its lower edge.
void CScenarioWindow::LayOutFrame(std::int32_t height) {
    // On a screen of 1024 by 768 a window 400 high lands at (1024 - 224) / 2 + 64 = 464 and 384 -
    // 200 = 184.
    const Point at{(GetScreenWidth() - 224) / 2 + 64, GetScreenHeight() / 2 - height / 2};
    // Creates the picture that GetBackground returns; everything painted below depends on it.
    Create(false, nullptr, kWidth, height, 16);
    SetPosition(at.x, at.y);
    CImage* picture = GetBackground();
    for (auto& box : textBoxes_) box->SetTarget(picture);
    // Country 0 stands for no country: the window then has neither shields nor banners.
    if (country_ != 0) {
        smallShield_ = ShieldSprite(GetSmallShieldPath(country_), true);
        shield_ = ShieldSprite(GetShieldPicturePath(country_), false);
        HoldInterfacePicture("banner\\shield_flarp_mon.bmp");
        banner_ = std::make_unique<CSprite>(GetInterfaceImagePath("banner\\shield_flarp_mon.bmp").c_str());
        if (banner_->GetImage() != nullptr)
            banner_->GetImage()->SetPalette(GetPalette(GetInterfacePalettePath("palette_banner.bmp").c_str()));
        const bool start = kind_ == Kind::kStart;
        // The banners are painted before the shields, which therefore lie on top where the two
        // meet. The right-hand pair has fixed places in the start box and is measured from the
        // right edge in the other kinds.
        ScenarioDrawInto(*banner_, picture, 8, 52);
        ScenarioDrawInto(*banner_, picture, start ? 250 : kWidth - banner_->GetWidth() - 16, 52);
        ScenarioDrawInto(*shield_, picture, 12, 14);
        ScenarioDrawInto(*shield_, picture, start ? 254 : kWidth - shield_->GetWidth() - 12, 14);
    }
    std::int32_t y = kScenarioTextTop;
    for (std::size_t i = 0; i < textBoxes_.size(); ++i) {
        CNewListBox& box = *textBoxes_[i];
        box.SetPosition(i < 5 ? 80 : 16, y);
        box.Draw(0);
        // An empty box is also followed by its gap of 5, as GetTextBottom assumes.
        y += ScenarioLineHeight(box) * box.GetCount() + 5;
    }
}

// Makes one row for each country in the given order, 31 high, so five countries need 155. It must
// follow LayOutFrame, because the rows are painted into the window's picture at once.
void CScenarioWindow::MakeCountryList(const std::vector<std::int32_t>& countries, std::int32_t y, bool clickable) {
    const auto rows = static_cast<std::int32_t>(countries.size());
    list_ = std::make_unique<CNewListBox>(kWidth, 31 * rows, 0);
    list_->SetTarget(GetBackground());
    const std::int32_t type = GetGameType();
    for (const std::int32_t country : countries) {
        CNewListBoxEntry* row = nullptr;
        if (clickable)
            row = MakeClickableRow(country, type);
        else
            row = new CEndEntry(country, type);
        list_->AddTail(row);
    }
    // The rows draw onto the window's picture too.
    list_->SetTarget(GetBackground());
    // Kept so that DrawCountryList can find the list's place within the window again.
    listY_ = y;
    list_->SetPosition(0, y);
    list_->Draw(0);
}

// Gives the same plain row that MakeCountryList makes for a list that cannot be clicked.
CNewListBoxEntry* CScenarioWindow::MakeClickableRow(std::int32_t country, std::int32_t gameType) {
    return new CEndEntry(country, gameType);
}

// Needs the finished frame, since it reads the window's height and picture. The Enter key works as
// the button's hotkey.
void CScenarioWindow::MakeButton(const char* key) {
    button_ = std::make_unique<CKVGenericButton>(::GetText(key), GetFont("14bold.bmp"), 0);
    button_->hotkey = kEnterKey;
    button_->SetTargetImage(GetBackground());
    // Centred, and above the lower edge by the same gap that GetButtonRoom counts in.
    button_->SetPosition(kWidth / 2 - button_->GetFrameWidth() / 2, GetHeight() - button_->GetHeight() - kScenarioButtonGap);
    button_->SetOffset(GetX(), GetY());
}

void CScenarioWindow::JoinWindowList() {
    if (CInterface* root = GetInterface()) root->AddWindow(this);
}

// Returns true for a click alone. Otherwise the button's own return code is in answer for the
// caller to pass on, or 0 when there is no button.
bool CScenarioWindow::OfferToButton(CKVEvent* event, int& answer) {
    answer = 0;
    if (button_ == nullptr) return false;
    // Set afresh before each event, so that the button is tested where the window stands now.
    button_->SetOffset(GetX(), GetY());
    answer = button_->HandleEvent(event);
    return button_->clicked != 0;
}

// Moves the list to picture coordinates for the painting, then back to its place on the screen and
// without a target.
void CScenarioWindow::DrawCountryList() {
    if (list_ == nullptr) return;
    list_->SetTarget(GetBackground());
    list_->SetPosition(0, listY_);
    list_->Draw(0);
    list_->SetTarget(nullptr);
    list_->SetPosition(GetX(), GetY() + listY_);
}

int CScenarioWindow::Draw(std::int32_t pass) {
    if (button_ != nullptr) {
        // The picture has its own origin, so the window's offset is taken away while the button is
        // painted and restored for input. This comes before the window's own drawing, so the
        // picture already holds the button's present state.
        button_->SetOffset(0, 0);
        button_->SetTargetImage(GetBackground());
        button_->Draw(pass);
        button_->SetOffset(GetX(), GetY());
    }
    return CWindow::Draw(pass);
}

// ---- Helpers -------------------------------------------------------------------

bool IsNotNetworkHost() { return !CNetwork::IsNetworkGame() || !CNetwork::IsHost(); }

// Keeps the five best scores in order while walking the countries, then appends exactly five
// indices to the list without clearing it. Places nobody filled hold 0, which callers must expect.
void TopFiveCountries(std::vector<std::int32_t>& list, std::int32_t localCountry, bool ordinaryOnly) {
    struct Slot {
        float score = -500.0f;
        std::int32_t country = 0;
    };
    std::array<Slot, 5> slots{};
    const std::int32_t count = GetCountryCount();
    for (std::int32_t index = 1; index < count; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || (ordinaryOnly && !IsOrdinaryCountryIndex(index))) continue;
        const float score = country->vp[0];
        for (std::size_t k = 0; k < slots.size(); ++k) {
            // An equal score does not pass an earlier country, so ties go by the lower index.
            // Scores of 10, 30 and 20 for countries 1, 2 and 3 end as 2, 3, 1. A score of -500 or
            // less never enters.
            if (!(score > slots[k].score)) continue;
            // Shifted from the back, so that each slot is copied before it is overwritten; the
            // fifth falls out.
            for (std::size_t m = slots.size() - 1; m > k; --m) slots[m] = slots[m - 1];
            slots[k] = Slot{score, index};
            break;
        }
    }
    bool localListed = false;
    for (const Slot& slot : slots) localListed = localListed || (slot.country == localCountry && localCountry != 0);
    // An existing local country that did not make the list takes the fifth place, whoever held it.
    if (!localListed && GetCountryByIndex(localCountry) != nullptr) slots[4].country = localCountry;
    for (const Slot& slot : slots) list.push_back(slot.country);
}

std::vector<std::int32_t> MajorCountries() {
    std::vector<std::int32_t> countries;
    const std::int32_t count = GetCountryCount();
    // Starts at 1, so index 0 is never listed even if it is marked as major.
    for (std::int32_t index = 1; index < count; ++index)
        if (const CKVCountry* country = GetCountryByIndex(index); country != nullptr && country->major != 0)
            countries.push_back(index);
    return countries;
}

// For texts that may be absent: a missing key gives an empty string. The database signals a
// missing key by a fixed sentence, so the comparison must match it to the letter, line break
// included.
const char* TextOrEmpty(const char* key) {
    const CNewText* texts = GetTextDatabase();
    if (texts == nullptr || key == nullptr) return "";
    const char* text = texts->GetTextOrError(key);
    return std::strcmp(text, "UNKNOWN STRING WANTED\n") == 0 ? "" : text;
}

const char* TextOrEmpty(const std::string& base, const char* suffix) {
    const std::string key = base + suffix;
    return TextOrEmpty(key.c_str());
}

std::string DayBeforeEndDateText() {
    const CKVGlobal* global = GetGlobalState();
    GameDate date = global != nullptr ? global->endDate : GameDate{};
    // Steps back one day from the stored end date: 1 January is shown as 31 December. Without a
    // global state the default date is used instead.
    AddDaysToDate(date, -1);
    char text[kShortStringSize];
    FormatDate(text, date);
    return text;
}
