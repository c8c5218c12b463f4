/*
 * Lists the countries that can be released from the player's provinces, keeps the one the player
 * picks and sends the request to release it. Refresh builds the list, with one self-appending
 * entry per country, and clears the choice; event handling then stores the clicked entry's country
 * index, where 0 means none. That index decides whether the grant button is enabled, which country
 * the request names and what the drawing and roll-over text show. The entries and the roll-over
 * text take their provinces from one helper, so the count and the names follow the same rule. The
 * list exists only after a Refresh, so its other users check for null first.
 */
#include "windows/vassal_window.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/event.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/country_creation.h"
#include "country/countrydb.h"
#include "country/revolts.h"
#include "game/country_creation_table.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "windows/panel_pictures.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/religion.h"

namespace {


std::int32_t VassalWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// The right and bottom edges are outside: a sprite at x 20 that is 10 wide covers 20 to 29.
bool VassalOver(CSprite& sprite, std::int32_t x, std::int32_t y) {
    const Point at = sprite.GetPosition();
    return x >= at.x && y >= at.y && x < at.x + sprite.GetWidth() && y < at.y + sprite.GetHeight();
}

bool ValidReligion(std::int32_t religion) { return GetReligionRecord(religion) != nullptr; }

// Accepts null so that callers can pass the result of a province lookup directly.
bool OwnedBy(const CProvince* province, const CKVCountry& owner) {
    return province != nullptr && province->GetOwner() == &owner;
}

}  // namespace

// A country without a creation record gives an empty list, which the entry counts as 0 provinces
// held.
std::vector<std::string> OwnedRecordProvinceNames(std::int32_t country, const CKVCountry& owner) {
    std::vector<std::string> names;
    const CKVCountryCreationInfo* record = GetCountryCreationInfo(country);
    if (record == nullptr) return names;
    for (auto it = record->minimum.Begin(); it.IsValid(); it.Advance())
        if (const CProvince* province = GetProvince(it.Get()); OwnedBy(province, owner))
            names.emplace_back(province->GetName());
    return names;
}

// ---- One entry ---------------------------------------------------------------------

std::int32_t CPossibleVassal::FindCapital(std::int32_t country, const CKVCountry& owner) {
    const CKVCountryCreationInfo* record = GetCountryCreationInfo(country);
    if (record == nullptr) return 0;
    // An owned record capital wins outright, without a score and without needing a city.
    if (OwnedBy(GetProvince(record->capital), owner)) return record->capital;
    std::int32_t best = 0;
    std::int32_t bestScore = 0;
    for (auto it = record->minimum.Begin(); it.IsValid(); it.Advance()) {
        const CProvince* province = GetProvince(it.Get());
        if (!OwnedBy(province, owner) || province->GetCity() == nullptr) continue;
        // A matching culture or religion usually outweighs size: fortress 1 + size class 2 + 10
        // for culture makes 13, which beats fortress 5 + size class 4 without a match, 9.
        std::int32_t score = province->GetFortressLevel() + province->GetCity()->GetSizeClass();
        if (IsValidCultureIndex(record->culture) && record->culture == province->GetCulture()) score += 10;
        if (ValidReligion(record->religion) && record->religion == province->GetReligion()) score += 10;
        // Testing best for 0 lets the first candidate in even when its score is 0; the strict
        // comparison afterwards keeps the earlier province on a tie.
        if (best == 0 || score > bestScore) {
            best = it.Get();
            bestScore = score;
        }
    }
    // The province returned here may belong to someone else, or not exist, so callers must check
    // the lookup.
    return best != 0 ? best : record->capital;
}

std::vector<std::string> CPossibleVassal::BreakLines(const char* text, std::int32_t limit) {
    std::vector<std::string> lines;
    CFont* font = GetFont("14.bmp");
    const auto width = [font](const std::string& s) {
        // Without the font each character counts as 6 pixels: at a limit of 142, 23 characters
        // (138) fit and 24 (144) do not.
        return font != nullptr ? font->MeasureText(s.c_str()) : static_cast<std::int32_t>(s.size()) * 6;
    };
    std::string line;
    std::string word;
    bool lineOpen = false;
    // Moves the pending word to the current line, or closes that line and starts the next with the
    // word. An empty word is ignored, so runs of spaces collapse into one.
    const auto placeWord = [&]() {
        if (word.empty()) return;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (line.empty() || width(joined) < limit) {
            line = joined;
        } else {
            lines.push_back(line);
            line = word;
        }
        lineOpen = true;
        word.clear();
    };
    // Pushes the line even when it is empty, so two line feeds in a row leave a blank line in the
    // entry.
    const auto endLine = [&]() {
        placeWord();
        lines.push_back(line);
        line.clear();
        lineOpen = false;
    };
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        const char c = *p;
        if (c == '\n' || c == '\r') {
            // A pair of a line feed and a carriage return ends one line.
            const char next = p[1];
            // Reading p[1] stays in bounds because *p is not the terminator. Only two different
            // characters form a pair: "\r\n" ends one line, "\n\n" ends two.
            if ((next == '\n' || next == '\r') && next != c) ++p;
            endLine();
        } else if (c == ' ') {
            placeWord();
        } else {
            word += c;
        }
    }
    // The last word has no space or line end after it and would be lost without this call. Text
    // that ends in a line feed gets no extra blank line.
    placeWord();
    if (lineOpen || !line.empty()) lines.push_back(line);
    return lines;
}

CPossibleVassal::CPossibleVassal(std::int32_t country, const CKVCountry& owner, CNewListBox* box)
    : font_(GetFont("14.bmp")), box_(box), country_(country) {
    const std::int32_t held = static_cast<std::int32_t>(OwnedRecordProvinceNames(country, owner).size());
    const CKVCountryCreationInfo* record = GetCountryCreationInfo(country);
    const std::int32_t capitalId = FindCapital(country, owner);
    const CProvince* capital = GetProvince(capitalId);
    // The capital's culture and religion are only fallbacks; valid values in the creation record
    // replace them below.
    std::int32_t culture = capital != nullptr ? capital->GetCulture() : 0;
    std::int32_t religion = capital != nullptr ? capital->GetReligion() : -1;
    if (record != nullptr && IsValidCultureIndex(record->culture)) culture = record->culture;
    if (record != nullptr && ValidReligion(record->religion)) religion = record->religion;
    const CultureRecord* cultureRecord = GetCultureRecord(culture);
    const ReligionRecord* religionRecord = GetReligionRecord(religion);
    char text[2048];
    FormatArgsTemplate(text, sizeof text, ::GetText("LIBVAS_TITLE"), {GetCountryDisplayName(country), held});
    char info[1024];
    FormatArgsTemplate(info, sizeof info, ::GetText("VASSAL_INFO"),
                       {capital != nullptr ? capital->GetName() : "",
                        religionRecord != nullptr ? GetReligionDisplayName(*religionRecord).c_str() : "",
                        cultureRecord != nullptr ? GetCultureDisplayName(*cultureRecord).c_str() : ""});
    const std::size_t used = std::strlen(text);
    // The info goes through "%s" so that a percent sign in a name is not read as a format. It
    // continues directly after the title, so any line break between them must come from the texts.
    FormatIntoString(text + used, sizeof text - used, "%s", info);
    lines_ = BreakLines(text, kLineLimit);
    shield_ = std::make_unique<CSprite>(GetSmallShieldPath(country));
    shield_->SetFrameCount(4);
    shield_->SetFrame(0);
    UsePalette(*shield_, kShieldPalette);
    // Appending comes last, when the lines and the shield are ready. With a null box nothing takes
    // the entry over and it stays with the caller.
    if (box_ != nullptr) box_->AddTail(this);
}

CPossibleVassal::~CPossibleVassal() = default;

int CPossibleVassal::Draw(std::int32_t pass) {
    shield_->SetTargetImage(target);
    shield_->SetPosition(x, y);
    shield_->Draw(pass);
    // Without a target image the text goes to the back buffer; without a font only the shield is
    // drawn.
    CImage* image = target != nullptr ? target : CVideo::GetBackBuffer();
    if (font_ == nullptr || image == nullptr) return 0;
    const std::int32_t info = VassalWindowColour("info");
    std::int32_t lineY = y;
    for (const std::string& line : lines_) {
        font_->DrawLeft(line.c_str(), x + shield_->GetWidth() + 2, lineY, *image, info);
        lineY += font_->GetLineHeight();
    }
    return 0;
}

// ---- The panel ---------------------------------------------------------------------

CVassalWindow::CVassalWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_Vassal.bmp").c_str(), owner) {
    grant_ = std::make_unique<CKVGenericButton>(GetText("VASSAL_GRANT"), GetFont("14bold.bmp"), 0);
    back_ = std::make_unique<CKVBackButton>();
}

CVassalWindow::~CVassalWindow() = default;

void CVassalWindow::Refresh() {
    CKVPlayer* player = GetOwner();
    // Replacing the list drops the old entries, so the choice is cleared with it and cannot name a
    // country that is no longer listed.
    list_ = std::make_unique<CNewListBox>(GetWidth() - 54, 179, 0);
    chosen_ = 0;
    const Point at = GetPosition();
    if (player != nullptr) {
        CKVCountryList countries;
        ListCreatableCountries(*player, countries);
        // Each entry appends itself to the list, which owns it.
        for (std::int32_t i = 0; i < countries.GetCount(); ++i)
            new CPossibleVassal(countries.GetAt(i), *player, list_.get());
        player->SetStatusTitle(player->GetName());
        player->SetStatusInfo(GetText("HEAD_VASSAL"));
    }
    list_->SetPosition(at.x + 20, at.y + 82);
    // The x offset is the button's centre: a button 80 wide starts at 128 from the panel's left
    // edge.
    grant_->SetPosition(at.x + 168 - grant_->GetWidth() / 2, at.y + 319);
    back_->SetPosition(at.x + 60 - back_->GetWidth() / 2, at.y + 319);
}

// Offers the event to the back button, the list and the grant button in turn, then to the base
// window; a part that takes it ends the chain.
int CVassalWindow::HandleEvent(CKVEvent* event) {
    int answer = back_->HandleEvent(event);
    if (back_->clicked != 0) {
        // After the panel switch only the local answer is used, nothing of this window.
        ShowPlayerPanel(GetOwner(), kPanelCountry);
        return answer;
    }
    if (answer == kEventNotTaken && list_ != nullptr) {
        answer = list_->HandleEvent(event);
        // The cast gives null when no entry was clicked, which leaves the earlier choice standing.
        if (auto* entry = dynamic_cast<CPossibleVassal*>(list_->clicked)) chosen_ = entry->GetCountry();
        if (answer != kEventNotTaken) return answer;
    }
    // Worked out again for each event that gets this far, because the chosen country may have come
    // into play since it was picked. RollOverText relies on the same state.
    grant_->Enable();
    if (chosen_ == 0 || GetCountryByIndex(chosen_) != nullptr) grant_->Disable();
    answer = grant_->HandleEvent(event);
    if (grant_->clicked != 0 && chosen_ != 0) {
        if (CKVPlayer* player = GetOwner()) player->SendReqIndependence(chosen_);
        ShowPlayerPanel(GetOwner(), kPanelNone);
        // A click that sent the request is reported as taken even if the button did not say so.
        return answer != kEventNotTaken ? answer : kEventTaken;
    }
    if (answer != kEventNotTaken) return answer;
    return CInformationWindow::HandleEvent(event);
}

int CVassalWindow::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    if (list_ != nullptr) list_->Draw(pass);
    grant_->Draw(pass);
    CImage* target = CVideo::GetBackBuffer();
    CFont* bold = GetFont("14bold.bmp");
    CFont* big = GetFont("24bold.bmp");
    const std::int32_t info = VassalWindowColour("info");
    const Point at = GetPosition();
    if (target != nullptr && bold != nullptr && big != nullptr) {
        char line[1024];
        if (chosen_ != 0)
            FormatArgsTemplate(line, sizeof line, GetText("VASSAL_CURRENT"), {GetCountryDisplayName(chosen_)});
        else
            CopyBounded(line, sizeof line, GetText("VASSAL_NONE"));
        bold->DrawCentred(line, at.x + 112, at.y + 296, *target, info);
        big->DrawCentred(GetText("VASSAL_TIT1"), at.x + 112, at.y + 18, *target, info);
        big->DrawCentred(GetText("VASSAL_TIT2"), at.x + 112, at.y + 36, *target, info);
    }
    back_->Draw(pass);
    return 0;
}

// The result lives in a member buffer that the next call overwrites, so it must be used or copied
// before then. Null without an owner.
const char* CVassalWindow::GrantText(std::int32_t country) {
    const CKVPlayer* player = GetOwner();
    if (player == nullptr) return nullptr;
    FormatArgsTemplate(text_, sizeof text_, GetText("VASSAL_ROLLOVERGRANT"), {GetCountryDisplayName(country)});
    std::string names;
    const std::vector<std::string> provinces = OwnedRecordProvinceNames(country, *player);
    for (std::size_t i = 0; i < provinces.size(); ++i) {
        if (i > 0) {
            // The last name is joined by the INVAND word and earlier ones by a comma; with two
            // names the second is already the last, so no comma appears.
            if (i + 1 == provinces.size()) {
                names += " ";
                names += GetText("INVAND");
                names += " ";
            } else {
                names += ", ";
            }
        }
        names += provinces[i];
    }
    names += ".";
    const std::size_t used = std::strlen(text_);
    if (used + 1 < sizeof text_) FormatIntoString(text_ + used, sizeof text_ - used, "%s", names.c_str());
    return text_;
}

const char* CVassalWindow::RollOverText(std::int32_t x, std::int32_t y) {
    // The button answers only while enabled with a choice made; otherwise the point is tested
    // against the list.
    if (grant_->disabled == 0 && chosen_ != 0 && VassalOver(*grant_, x, y)) return GrantText(chosen_);
    // The list's own bounds come first, so the part of an entry that reaches past the box gives no
    // text.
    if (list_ == nullptr || x < list_->x || y < list_->y || x >= list_->x + list_->width ||
        y >= list_->y + list_->height)
        return nullptr;
    for (auto* node = list_->GetHead(); node != nullptr; node = node->next)
        if (auto* entry = dynamic_cast<CPossibleVassal*>(node->item); entry != nullptr && entry->HitTest(x, y))
            return GrantText(entry->GetCountry());
    return nullptr;
}
