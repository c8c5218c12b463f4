/*
 * Shows one country at a time: its name, rank, score, ruler, technology levels, stability and
 * culture, with buttons that step to other countries or open related panels. SetCountry is the way
 * in for a change of country: it stores the figures that need working out, has the texts painted
 * into the panel's own picture and then places the widgets around them. Draw lays the sprites over
 * that picture and reads the skill dots afresh, while the painted texts stay as they are until the
 * next SetCountry. Refresh goes back to the player's own country, and the arrows move on from
 * whichever country is shown. The roll-over methods hit-test the same sprites and answer with
 * pointers into member buffers.
 */
#include "windows/country_window.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/event.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/policy.h"
#include "country/revolts.h"
#include "country/rulers.h"
#include "game/scenario_information.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "windows/panel_pictures.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/country_technology.h"
#include "world/religion.h"

namespace {

constexpr std::int32_t kDeathmatch = 2;
constexpr std::int32_t kMaxSkill = 9;
// The column, counted from the panel's left edge, on which the headings and the middle widgets are
// centred.
constexpr std::int32_t kCentreX = 112;
constexpr std::int32_t kCountryOffScreen = -1000;

// The order matters: the first three are the skill icons and share their index with the skill
// arrays and keys of the roll-over methods, while the fourth is handled on its own everywhere.
// kIconPlaces follows the same order.
constexpr const char* kIcons[4] = {"icon_diplomatic.bmp", "icon_admin.bmp", "icon_military.bmp", "icon_vp.bmp"};
constexpr Point kIconPlaces[4] = {{42, 181}, {94, 181}, {146, 181}, {54, 47}};
// One index runs through the pictures, the keys, kBranchX, kLevelX and CountryBranch, so a change
// of order has to be made in all of them. Index 2 is stability, which is not a technology.
constexpr const char* kBranchPictures[CCountryWindow::kBranchCount] = {
    "treasury\\land.bmp", "treasury\\naval.bmp", "treasury\\stability.bmp", "treasury\\trade.bmp",
    "treasury\\infra.bmp"};
constexpr const char* kBranchKeys[CCountryWindow::kBranchCount] = {"COWLAND", "COWNAVAL", "COWSTABILITY", "COWTRADE",
                                                                   "COWINFRA"};
constexpr std::int32_t kBranchX[CCountryWindow::kBranchCount] = {26, 63, 100, 137, 174};
// The centre of each level text, 12 pixels right of its picture's left edge: 26 + 12 = 38, 63 + 12
// = 75 and so on.
constexpr std::int32_t kLevelX[CCountryWindow::kBranchCount] = {38, 75, 112, 149, 186};

std::string CountryWindowPicture(const char* file) { return GetInterfaceImagePath(file); }

// Cuts toward zero and does not round: 2.9 gives 2 and -1.7 gives -1.
std::int32_t CountryTruncated(float value) { return static_cast<std::int32_t>(std::trunc(value)); }

std::int32_t CountryWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// Tests the plain rectangle, with the right and bottom edges outside: a sprite at x = 10 that is
// 20 wide covers 10 to 29.
bool Over(CSprite& sprite, std::int32_t x, std::int32_t y) {
    const Point at = sprite.GetPosition();
    return x >= at.x && y >= at.y && x < at.x + sprite.GetWidth() && y < at.y + sprite.GetHeight();
}

// A branch of the technology block by the picture's order (stability
// has no level of its own here: it is read from the country).
const CKVTechnology* CountryBranch(const CKVCountry& country, std::int32_t which) {
    // Null is an ordinary answer here, for a country without a technology block as well as for
    // index 2, so callers must test for it.
    if (country.technology == nullptr) return nullptr;
    const CKVTechnologyBase& t = *country.technology;
    switch (which) {
        case 0: return &t.land;
        case 1: return &t.naval;
        case 3: return &t.trade;
        case 4: return &t.infra;
        default: return nullptr;
    }
}

// The buffer must already hold a terminated text, since the end is found with strlen. When only
// the terminator's place is left, the piece is dropped: a buffer of 10 that holds 9 characters
// stays as it is. The piece goes in as an argument and not as the format.
void CountryAppend(char* buffer, std::size_t size, const char* piece) {
    const std::size_t used = std::strlen(buffer);
    if (piece == nullptr || used + 1 >= size) return;
    FormatIntoString(buffer + used, size - used, "%s", piece);
}

// An index without a record gives the "none" text, so callers may pass 0 for a country that has no
// cultures.
std::string CountryCultureName(std::int32_t culture) {
    const CultureRecord* record = GetCultureRecord(culture);
    if (record == nullptr) return GetText("CULTURE_none");
    return GetCultureDisplayName(*record);
}

}  // namespace

CCountryWindow::CCountryWindow(CKVPlayer* owner) : CInformationWindow(CountryWindowPicture("iw_Country.bmp").c_str(), owner) {
    // This icon and the small shield depend on the country, so they start on an empty picture
    // until SetCountry gives them their files.
    religionIcon_ = std::make_unique<CSprite>("gfx\\empty.bmp");
    back_ = std::make_unique<CKVBackButton>();
    next_ = std::make_unique<CKVBtn>(CountryWindowPicture("ibb\\btn_arrow_right.bmp").c_str(), 0);
    previous_ = std::make_unique<CKVBtn>(CountryWindowPicture("ibb\\btn_arrow_left.bmp").c_str(), 0);
    // Without a style the interface's palette rule gives the shield palette.
    const std::string palette = GetInterfacePalettePath("palette_piw_shield.bmp");
    for (auto* shield : {&religionShield_, &domesticShield_}) {
        *shield = std::make_unique<CKVBtn>(CountryWindowPicture("shields\\btn_shield.bmp").c_str(), 0);
        UsePalette(**shield, palette.c_str());
    }
    vassal_ = std::make_unique<CKVGenericButton>(GetText("COW_VASSAL"), GetFont("14bold.bmp"), 0);
    for (std::size_t k = 0; k < icons_.size(); ++k) {
        icons_[k] = std::make_unique<CSprite>(CountryWindowPicture(kIcons[k]).c_str());
        icons_[k]->SetBoxHitTest(true);
    }
    smallShield_ = std::make_unique<CSprite>("gfx\\empty.bmp");
    ornaments_[0] = std::make_unique<CSprite>(CountryWindowPicture("vassal_left.bmp").c_str());
    ornaments_[1] = std::make_unique<CSprite>(CountryWindowPicture("vassal_right.bmp").c_str());
    for (std::size_t k = 0; k < branches_.size(); ++k) {
        branches_[k] = std::make_unique<CSprite>(CountryWindowPicture(kBranchPictures[k]).c_str());
        branches_[k]->SetBoxHitTest(true);
    }
    cultureDot_ = std::make_unique<CSprite>(CountryWindowPicture("help_dot.bmp").c_str());
    cultureDot_->SetBoxHitTest(true);
    // This sprite is not drawn. It keeps an unpainted background from which ClearBackground
    // restores the panel's own picture before new texts go on.
    pristine_ = std::make_unique<CSprite>(CountryWindowPicture("iw_country.bmp").c_str());
    Place();
}

CCountryWindow::~CCountryWindow() = default;

// Index 0 counts as "no country shown", so the result is null until SetCountry has accepted an
// index above 0.
CKVCountry* CCountryWindow::Shown() const { return country_ > 0 ? GetCountryByIndex(country_) : nullptr; }

// Compares the objects themselves, which works because the player is itself a country. Without an
// owner the answer is false.
bool CCountryWindow::ShowsOwnCountry() const {
    const CKVCountry* shown = Shown();
    return shown != nullptr && shown == GetOwner();
}

// Place, Draw and RollOverText all ask this one test, so the dot is placed, painted and explained
// under the same condition. A single culture needs no dot, as its name is already on the panel.
bool CCountryWindow::CultureDotShown() const {
    CKVCountry* shown = Shown();
    return shown != nullptr && shown->GetCulture() != nullptr && shown->GetCultures().GetList().GetCount() > 1;
}

// In the game type kDeathmatch the owned provinces count as the score, otherwise the first victory
// point entry does. Both the rank and the printed score come from here, so they cannot disagree.
float CCountryWindow::ComputeScore(const CKVCountry& country) {
    return GetGameType() == kDeathmatch ? static_cast<float>(country.ownedprovincecount) : country.vp[0];
}

// The rank is one more than the number of countries with a strictly higher score, so equal scores
// share a place: 50, 40, 40 and 30 rank 1, 2, 2 and 4. An index without a country gives 0.
std::int32_t CCountryWindow::ComputeRank(std::int32_t index) {
    const CKVCountry* shown = GetCountryByIndex(index);
    if (shown == nullptr) return 0;
    const float score = ComputeScore(*shown);
    std::int32_t rank = 1;
    const std::int32_t count = GetCountryCount();
    for (std::int32_t other = 0; other < count; ++other) {
        const CKVCountry* country = GetCountryByIndex(other);
        if (country != nullptr && ComputeScore(*country) > score) ++rank;
    }
    return rank;
}

// A country without a monarch is shown by its own name. The minister is added in brackets only
// when his record names the monarch now ruling; the IsSet test keeps two unset identities from
// passing as a match.
std::string CCountryWindow::RulerLine(const CKVCountry& country) {
    if (country.monarch == nullptr) return country.GetName();
    std::string line = country.GetRulerName();
    const CKVID ruling = country.monarch->GetIdentity();
    if (ruling.IsSet() && country.minister.monarch == ruling) {
        line += " (";
        line += country.minister.name;
        line += ")";
    }
    return line;
}

// The sign is judged after the cut, so a small positive value does not become "+0": 0.6 gives "0",
// 2.7 gives "+2" and -1.5 gives "-1".
std::string CCountryWindow::StabilityText(float stability) {
    const std::int32_t value = CountryTruncated(stability);
    std::string text = std::to_string(value);
    if (value > 0) text.insert(text.begin(), '+');
    return text;
}

// An index without a country changes nothing, and the country shown before stays with all its
// texts.
void CCountryWindow::SetCountry(std::int32_t index) {
    CKVCountry* country = GetCountryByIndex(index);
    if (country == nullptr) return;
    country_ = index;
    CKVPlayer* player = GetOwner();
    if (player != nullptr) {
        player->SetCountryOnView(country);
        player->SetStatusTitle(country->GetName());
        player->SetStatusInfo(GetText("HEAD_CIW"));
    }
    const ReligionRecord* religion = GetReligionRecord(country->GetReligion());
    if (religion != nullptr && !religion->name.empty()) {
        // The name comes from a data file: the picture must lie in its folder.
        const std::string icon = std::string("gfx\\religions\\") + religion->name + ".bmp";
        religionIcon_->SetImageFile(IsPictureInFolder(icon.c_str(), "gfx\\religions\\") ? icon.c_str()
                                                                                          : "gfx\\empty.bmp");
        // The icon's own size, not the empty picture's 8 pixels it started with.
        religionIcon_->SetFrameCount(1);
        UsePalette(*religionIcon_, "palette_religions.bmp");
    }
    smallShield_->SetImageFile(GetSmallShieldPath(index));
    smallShield_->SetFrameCount(5);
    smallShield_->SetFrame(4);
    UsePalette(*smallShield_, kShieldPalette);
    // These three are worked out once here and kept. ruler_ and stability_ must be set before
    // DrawTexts, which prints the stored values and does not ask the country again.
    rank_ = ComputeRank(index);
    ruler_ = RulerLine(*country);
    stability_ = StabilityText(country->GetStability());
    // DrawTexts must come before Place: it measures the culture's name and leaves the help dot's
    // offset in the sprite's origin, from which Place takes the dot's position.
    DrawTexts();
    Place();
}

// The texts become part of the panel's picture, so the background has to be restored first or the
// new country's texts would lie over the old ones. When that fails nothing is painted, which keeps
// the texts off a picture that may be shared.
void CCountryWindow::DrawTexts() {
    CKVCountry* country = Shown();
    if (country == nullptr || !ClearBackground() || GetImage() == nullptr) return;
    CImage& target = *GetImage();
    CFont* big = GetFont("24bold.bmp");
    CFont* bold = GetFont("14bold.bmp");
    CFont* plain = GetFont("14.bmp");
    if (big == nullptr || bold == nullptr || plain == nullptr) return;
    const std::int32_t standard = CountryWindowColour("standard");
    const std::int32_t info = CountryWindowColour("info");
    big->DrawCentredShadowed(country->GetName(), kCentreX, 13, target, standard);
    char line[kShortStringSize];
    FormatArgsTemplate(line, sizeof line, "#%d", {rank_});
    plain->DrawCentredShadowed(line, kCentreX, 61, target, info);
    FormatArgsTemplate(line, sizeof line, "%d", {CountryTruncated(ComputeScore(*country))});
    bold->DrawCentredShadowed(line, kCentreX, 94, target, info);
    const bool emperor = GetEmperorIndex() == country_ && country_ != 0;
    bold->DrawCentredShadowed(GetText(emperor ? "COWEMP" : "COWMONARCH"), kCentreX, 148, target, standard);
    plain->DrawCentredShadowed(ruler_.c_str(), kCentreX, 164, target, info);
    // Index 2 prints the stored stability text and the others their technology level. A country
    // without a technology block leaves the string empty.
    for (std::int32_t which = 0; which < kBranchCount; ++which) {
        std::string level;
        if (which == 2)
            level = stability_;
        else if (const CKVTechnology* branch = CountryBranch(*country, which))
            level = std::to_string(branch->GetLevel());
        plain->DrawCentredShadowed(level.c_str(), kLevelX[which], 259, target, info);
    }
    bold->DrawCentredShadowed(GetText("COWCULTURE"), kCentreX, 283, target, standard);
    const CList<std::int32_t>* cultures = country->GetCulture() != nullptr ? &country->GetCultures().GetList() : nullptr;
    // The head of the list is the culture named on the panel; the full list appears in the dot's
    // roll-over. An empty or absent list falls back to 0.
    const std::int32_t first = cultures != nullptr && cultures->GetHead() != nullptr ? cultures->GetHead()->item : 0;
    const std::string culture = CountryCultureName(first);
    plain->DrawCentredShadowed(culture.c_str(), kCentreX, 301, target, info);
    // The dot stands right of the name (placed with the widgets).
    cultureDot_->SetOrigin(122 + plain->MeasureText(culture.c_str()) / 2 - kCentreX, 0);
}

// True means that the panel's picture is its own and free of texts, so the caller may paint on it.
bool CCountryWindow::ClearBackground() {
    // The first time the panel takes a private copy of its picture; later
    // the shared, untouched picture's pixels are copied over it, which
    // spares reading the file again.
    CImageNode* clean = pristine_->GetImage();
    CImageNode* own = GetImage();
    // The pixels are copied as one block of pitch times height, which is right only when both
    // pictures agree in pitch, height and depth. The two must also be different pictures, or the
    // texts would end up in the clean one.
    if (privateCopy_ != 0 && clean != nullptr && own != nullptr && own != clean &&
        own->GetPitch() == clean->GetPitch() && own->GetHeight() == clean->GetHeight() &&
        own->GetBitsPerPixel() == clean->GetBitsPerPixel()) {
        std::uint8_t* to = own->GetBits();
        const std::uint8_t* from = clean->GetBits();
        if (to != nullptr && from != nullptr)
            std::memcpy(to, from, static_cast<std::size_t>(own->GetPitch()) * static_cast<std::size_t>(own->GetHeight()));
        // Both pictures are released whether or not the copy took place. If either gave no pixels,
        // control falls through to the reload below.
        own->ReleaseBits();
        clean->ReleaseBits();
        if (to != nullptr && from != nullptr) return true;
    }
    // The slower way, taken the first time and whenever the copy cannot be made. privateCopy_
    // remembers the outcome, so a successful reload opens the quick way for the next call and a
    // failed one keeps it shut.
    SetImageFile(CountryWindowPicture("iw_country.bmp").c_str());
    privateCopy_ = ReloadImage() ? 1 : 0;
    return privateCopy_ != 0;
}

// Positions here are offsets from the panel's own, so this has to run again after the panel moves
// and after DrawTexts has changed the culture's name.
void CCountryWindow::Place() {
    const Point at = GetPosition();
    religionIcon_->SetPosition(at.x + 169, at.y + 62);
    religionShield_->SetPosition(at.x + 162, at.y + 54);
    domesticShield_->SetPosition(at.x + 17, at.y + 54);
    smallShield_->SetPosition(at.x + 26, at.y + 66);
    // The button is centred by its own width, which depends on its text, and the ornaments are set
    // against its two ends. At a width of 80 the button starts at 112 - 40 = 72 and the right
    // ornament at 152.
    const std::int32_t vassalLeft = at.x + kCentreX - vassal_->GetWidth() / 2;
    vassal_->SetPosition(vassalLeft, at.y + 117);
    ornaments_[0]->SetPosition(vassalLeft - ornaments_[0]->GetWidth(), at.y + 115);
    ornaments_[1]->SetPosition(vassalLeft + vassal_->GetWidth(), at.y + 115);
    for (std::size_t k = 0; k < icons_.size(); ++k)
        icons_[k]->SetPosition(at.x + kIconPlaces[k].x, at.y + kIconPlaces[k].y);
    for (std::size_t k = 0; k < branches_.size(); ++k) branches_[k]->SetPosition(at.x + kBranchX[k], at.y + 233);
    if (CultureDotShown())
        cultureDot_->SetPosition(at.x + kCentreX + cultureDot_->GetOrigin().x, at.y + 301);
    else
        cultureDot_->SetPosition(kCountryOffScreen, kCountryOffScreen);
    previous_->SetPosition(at.x + 54, at.y + 319);
    next_->SetPosition(at.x + 156, at.y + 319);
    back_->SetPosition(at.x + kCentreX - back_->GetWidth() / 2, at.y + 319);
}

// Another country being viewed is given up here in favour of the player's own. The buttons are
// judged last because their state depends on the country shown.
void CCountryWindow::Refresh() {
    CKVPlayer* player = GetOwner();
    if (player != nullptr) SetCountry(player->GetIndex());
    Place();
    JudgeButtons();
}

// Looks for the next country in the given direction that the player may view, and returns the
// shown index when there is none, which Step takes as "nothing to do".
std::int32_t CCountryWindow::FindStep(std::int32_t step) const {
    const std::int32_t count = GetCountryCount();
    const CKVPlayer* player = GetOwner();
    if (count <= 1 || player == nullptr) return country_;
    const std::int32_t local = player->GetIndex();
    std::int32_t index = country_;
    // One full round at most: when no country qualifies (the player's own
    // capital may be unknown to an eliminated player) the shown one stays.
    for (std::int32_t tries = 0; tries < count; ++tries) {
        index += step;
        // Entry 0 is left out of the round. With a count of 5, stepping on from 4 gives 5 and
        // wraps to 1, while stepping back from 1 gives 0 and wraps to 4.
        if (index <= 0) index = count - 1;
        if (index >= count) index = 1;
        if (!IsOrdinaryCountryIndex(index)) continue;
        const CKVCountry* country = GetCountryByIndex(index);
        const CProvince* capital = country != nullptr ? country->GetCapitalProvince() : nullptr;
        // A country is offered only when its capital is known to the player, so the arrows do not
        // lead to countries he has yet to discover.
        if (capital != nullptr && capital->IsKnownTo(local)) return index;
    }
    return country_;
}

void CCountryWindow::Step(std::int32_t step) {
    const std::int32_t index = FindStep(step);
    if (index != country_) SetCountry(index);
}

// Starts by enabling all three and then takes away what does not apply, so nothing carries over
// from the country shown before. The vassal button needs both an own country on view and a country
// that can be created; the two shields need only the first.
void CCountryWindow::JudgeButtons() {
    religionShield_->Enable();
    domesticShield_->Enable();
    vassal_->Enable();
    const CKVPlayer* player = GetOwner();
    if (player == nullptr || !HasCreatableCountries(*player)) vassal_->Disable();
    if (!ShowsOwnCountry()) {
        vassal_->Disable();
        religionShield_->Disable();
        domesticShield_->Disable();
    }
}

// Offers the event to the widgets in turn, and one that an earlier widget has taken is not offered
// to the later ones. Back ends the handling at once, since the panel is being left.
int CCountryWindow::HandleEvent(CKVEvent* event) {
    int taken = back_->HandleEvent(event);
    if (back_->clicked != 0) {
        ShowPlayerPanel(GetOwner(), kPanelNone);
        return taken;
    }
    if (taken == kEventNotTaken) {
        taken = next_->HandleEvent(event);
        if (next_->clicked != 0) Step(+1);
    }
    if (taken == kEventNotTaken) {
        taken = previous_->HandleEvent(event);
        if (previous_->clicked != 0) Step(-1);
    }
    // Judged anew after the arrows, because a step may have changed the country, and before the
    // three panel buttons below are offered the event.
    JudgeButtons();
    // The base class sees the event even when a widget took it. A nonzero answer from there is
    // reported as kEventTaken, otherwise the widget's own answer stands.
    if (taken != kEventNotTaken) return CInformationWindow::HandleEvent(event) != 0 ? kEventTaken : taken;
    // Panels and buttons are paired by index, so the two arrays must keep the same order.
    const std::int32_t panels[3] = {kPanelReligion, kPanelDomesticPolicy, kPanelVassal};
    CKVBtn* buttons[3] = {religionShield_.get(), domesticShield_.get(), vassal_.get()};
    for (std::size_t k = 0; k < 3; ++k) {
        const int answer = buttons[k]->HandleEvent(event);
        if (buttons[k]->clicked != 0) {
            ShowPlayerPanel(GetOwner(), panels[k]);
            return kEventTaken;
        }
        if (answer != kEventNotTaken) return answer;
    }
    return CInformationWindow::HandleEvent(event);
}

// The order of the calls is the stacking order: the panel's picture with its texts first, then the
// widgets. The religion icon and the small shield must follow the two shield buttons, because
// Place puts them inside those buttons' areas.
int CCountryWindow::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    religionShield_->Draw(pass);
    domesticShield_->Draw(pass);
    next_->Draw(pass);
    previous_->Draw(pass);
    for (std::size_t k = 0; k < 3; ++k) icons_[k]->Draw(pass);
    icons_[3]->Draw(pass);
    religionIcon_->Draw(pass);
    smallShield_->Draw(pass);
    vassal_->Draw(pass);
    for (auto& ornament : ornaments_) ornament->Draw(pass);
    for (auto& branch : branches_) branch->Draw(pass);
    if (CultureDotShown()) cultureDot_->Draw(pass);
    back_->Draw(pass);
    // Unlike the painted texts, the skills are read from the country at each draw, so a change
    // shows without another SetCountry.
    if (const CKVCountry* country = Shown()) {
        const Point at = GetPosition();
        DrawValueDots(static_cast<float>(country->GetEffectiveDIP()), kMaxSkill, 0, at.x + 58, at.y + 211);
        DrawValueDots(static_cast<float>(country->GetMonarchADM()), kMaxSkill, 1, at.x + GetWidth() / 2, at.y + 211);
        DrawValueDots(static_cast<float>(country->GetMonarchMIL()), kMaxSkill, 2, at.x + 168, at.y + 211);
    }
    return 0;
}

// The first widget under the point decides the text. The result points into text_ and is
// overwritten by the next call, so it must be used or copied before then; null means there is
// nothing to explain at that point.
const char* CCountryWindow::RollOverText(std::int32_t x, std::int32_t y) {
    CKVCountry* country = Shown();
    if (country == nullptr) return nullptr;
    text_[0] = '\0';
    if (Over(*domesticShield_, x, y)) {
        FormatArgsTemplate(text_, sizeof text_, "%s\n", {GetText("HEAD_DOMESTIC")});
        const CKVDomesticPolicy* policy = country->GetDomesticPolicy();
        char line[1024];
        // One line for each slider, built apart and then appended, so lines that no longer fit are
        // cut off at the buffer's end. A country without a policy shows 0 for every slider.
        for (int slider = 0; slider < kPolicySliderCount; ++slider) {
            FormatArgsTemplate(line, sizeof line, GetText("COWROLLDOM_ENTRY"),
                               {GetPolicyLeftName(slider), GetPolicyRightName(slider),
                                policy != nullptr ? policy->Get(slider) : 0});
            CountryAppend(text_, sizeof text_, line);
        }
        return text_;
    }
    if (Over(*vassal_, x, y)) {
        const CKVPlayer* player = GetOwner();
        // The same question that JudgeButtons asks about the owner, so the text tells whether
        // there is a country to create.
        const bool creatable = player != nullptr && HasCreatableCountries(*player);
        FormatArgsTemplate(text_, sizeof text_, GetText(creatable ? "COW_VASSAL1_IRO" : "COW_VASSAL2_IRO"), {});
        return text_;
    }
    static constexpr const char* kSkillKeys[3] = {"COWROLLDIP1", "COWROLLADM1", "COWROLLMIL1"};
    const std::int32_t skills[3] = {country->GetEffectiveDIP(), country->GetMonarchADM(), country->GetMonarchMIL()};
    for (std::size_t k = 0; k < 3; ++k) {
        if (!Over(*icons_[k], x, y)) continue;
        FormatArgsTemplate(text_, sizeof text_, GetText(kSkillKeys[k]), {skills[k]});
        return text_;
    }
    for (std::int32_t which = 0; which < kBranchCount; ++which) {
        if (!Over(*branches_[static_cast<std::size_t>(which)], x, y)) continue;
        if (which == 2) {
            const std::int32_t stability = CountryTruncated(country->GetStability());
            // The plus sign travels as an argument of its own, since the number brings only a
            // minus: 2 is passed as "+" and 2, -1 as "" and -1.
            FormatArgsTemplate(text_, sizeof text_, GetText(kBranchKeys[which]), {stability > 0 ? "+" : "", stability});
        } else {
            const CKVTechnology* branch = CountryBranch(*country, which);
            const std::string level = branch != nullptr ? branch->GetCurrentLevelName() : std::string();
            FormatArgsTemplate(text_, sizeof text_, GetText(kBranchKeys[which]), {level.c_str()});
        }
        return text_;
    }
    if (Over(*icons_[3], x, y)) {
        FormatArgsTemplate(text_, sizeof text_, GetText("COWROLLVP"), {});
        return text_;
    }
    if (Over(*religionShield_, x, y)) {
        const ReligionRecord* religion = GetReligionRecord(country->GetReligion());
        CopyBounded(text_, sizeof text_, religion != nullptr ? GetReligionDisplayName(*religion).c_str() : "");
        return text_;
    }
    if (Over(*next_, x, y) || Over(*previous_, x, y)) {
        FormatArgsTemplate(text_, sizeof text_, GetText(Over(*next_, x, y) ? "COWROLLNEXT" : "COWROLLPREV"), {});
        return text_;
    }
    if (CultureDotShown() && Over(*cultureDot_, x, y)) return CultureRollOver();
    return nullptr;
}

const char* CCountryWindow::CultureRollOver() {
    CKVCountry* country = Shown();
    if (country == nullptr) return nullptr;
    const CList<std::int32_t>* cultures = country->GetCulture() != nullptr ? &country->GetCultures().GetList() : nullptr;
    // RollOverText comes here only while the dot is shown, which takes more than one culture; this
    // branch gives a complete answer for any other caller.
    if (cultures == nullptr || cultures->GetCount() <= 1) {
        FormatArgsTemplate(text_, sizeof text_, GetText("RPACCEPTEDCULTURES"), {GetText("NONE")});
        return text_;
    }
    // The heading is the same text with an empty argument, after which the cultures are appended
    // one by one, including the first, which the panel already names.
    FormatArgsTemplate(text_, sizeof text_, GetText("RPACCEPTEDCULTURES"), {""});
    char line[1024];
    for (auto* node = cultures->GetHead(); node != nullptr; node = node->next) {
        FormatArgsTemplate(line, sizeof line, GetText("RPYENTRY"), {CountryCultureName(node->item).c_str()});
        CountryAppend(text_, sizeof text_, line);
    }
    return text_;
}

// Writes to a buffer of its own, so a title just returned by RollOverText stays intact while both
// are in use.
const char* CCountryWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    if (Shown() == nullptr) return nullptr;
    static constexpr const char* kSkillKeys[3] = {"COWROLLDIP2", "COWROLLADM2", "COWROLLMIL2"};
    for (std::size_t k = 0; k < 3; ++k) {
        if (!Over(*icons_[k], x, y)) continue;
        FormatArgsTemplate(description_, sizeof description_, GetText(kSkillKeys[k]), {});
        return description_;
    }
    // From here on the descriptions belong to buttons that JudgeButtons disables for other
    // countries, so only the player's own country gets them. The skill descriptions above hold for
    // any country.
    if (!ShowsOwnCountry()) return nullptr;
    if (Over(*domesticShield_, x, y) || Over(*religionShield_, x, y)) {
        FormatArgsTemplate(description_, sizeof description_, GetText(Over(*domesticShield_, x, y) ? "COWROLLDOM" : "COWROLLREL"), {});
        return description_;
    }
    return nullptr;
}
