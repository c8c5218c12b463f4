/*
 * Shows the player's army or navy, chosen once by a flag: shock, morale and fire as dots, the unit
 * totals, the upkeep, the research progress and a maintenance slider. Refresh reloads the
 * background and paints the captions and dots into it, while Draw adds the changing numbers on top
 * at each pass. The slider only previews the cost while the panel is open; OnHide sends the
 * setting to the game. Roll-over texts are found from fixed bands measured from the window's
 * corner, so they must be moved together with the drawing coordinates. Most methods return a
 * neutral result when there is no owner.
 */
#include "windows/military_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/policy.h"
#include "country/unit_senders.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget_support.h"
#include "windows/panel_pictures.h"
#include "world/country_technology.h"
#include "world/religion.h"
#include "world/technology.h"

namespace {

constexpr std::int32_t kMilitaryWindowEscapeKey = 14;

std::int32_t MilitaryWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// The row of the arm's table for the level; the first row for a level
// outside the table.
const CKVTechnologyTableEntry* Row(TechBranch branch, std::int32_t level) {
    const CKVTechnologyTableEntry* entry = GetTechnologyEntry(branch, level);
    // The first row can be missing as well, so callers still test the result for null.
    return entry != nullptr ? entry : GetTechnologyEntry(branch, 0);
}

// One shape serves both arms, so the ratings and the roll-over texts can handle land and sea
// alike. A default-made value is all zeros and stands for missing technology data.
struct ArmValues {
    float a = 0.0f;  // infantry or warships
    float b = 0.0f;  // cavalry or galleys
    float c = 0.0f;  // artillery (0 at sea)
};

// Finds the table row for the country's current level in the arm's branch and takes the shock
// columns. The const_cast is there to call AsNaval and AsLand; the row is only read. If the row is
// not of the expected kind, the result is zeros.
ArmValues Shock(const CKVCountry& country, bool naval) {
    if (country.technology == nullptr) return {};
    if (naval) {
        const auto* row = Row(TechBranch::Naval, country.technology->naval.GetLevel());
        const auto* sea = row != nullptr ? const_cast<CKVTechnologyTableEntry*>(row)->AsNaval() : nullptr;
        return sea != nullptr ? ArmValues{sea->warshipShock, sea->galleyShock, 0.0f} : ArmValues{};
    }
    const auto* row = Row(TechBranch::Land, country.technology->land.GetLevel());
    const auto* land = row != nullptr ? const_cast<CKVTechnologyTableEntry*>(row)->AsLand() : nullptr;
    return land != nullptr ? ArmValues{land->infantryShock, land->cavalryShock, land->artilleryShock} : ArmValues{};
}

// Same lookup as Shock, but with the fire columns.
ArmValues Fire(const CKVCountry& country, bool naval) {
    if (country.technology == nullptr) return {};
    if (naval) {
        const auto* row = Row(TechBranch::Naval, country.technology->naval.GetLevel());
        const auto* sea = row != nullptr ? const_cast<CKVTechnologyTableEntry*>(row)->AsNaval() : nullptr;
        return sea != nullptr ? ArmValues{sea->warshipFire, sea->galleyFire, 0.0f} : ArmValues{};
    }
    const auto* row = Row(TechBranch::Land, country.technology->land.GetLevel());
    const auto* land = row != nullptr ? const_cast<CKVTechnologyTableEntry*>(row)->AsLand() : nullptr;
    return land != nullptr ? ArmValues{land->infantryFire, land->cavalryFire, land->artilleryFire} : ArmValues{};
}

// The pointer refers to a branch inside the country's own technology object, so it must not be
// kept longer than that object lives.
const CKVTechnology* Branch(const CKVCountry& country, bool naval) {
    if (country.technology == nullptr) return nullptr;
    return naval ? static_cast<const CKVTechnology*>(&country.technology->naval)
                 : static_cast<const CKVTechnology*>(&country.technology->land);
}

// The buffer must already hold a terminated string. One character must fit besides the terminator:
// with a size of 10 and 9 characters used, nothing is added. The piece goes through "%s" so that
// percent signs in it are not taken as placeholders.
void Append(char* buffer, std::size_t size, const char* piece) {
    const std::size_t used = std::strlen(buffer);
    if (piece == nullptr || used + 1 >= size) return;
    FormatIntoString(buffer + used, size - used, "%s", piece);
}

}  // namespace

CMilitaryWindow::CMilitaryWindow(CKVPlayer* owner, bool naval)
    : CInformationWindow(GetInterfaceImagePath("iw_tech.bmp").c_str(), owner), naval_(naval) {
    // Only the close button and the slider are made here. The list waits for BuildPanel, which is
    // why other methods test it for null.
    close_ = std::make_unique<CKVGenericButton>(GetText("MILWCLOSE"), GetFont("14bold.bmp"), 0);
    close_->hotkey = kMilitaryWindowEscapeKey;
    slider_ = std::make_unique<CSlider>(0.5F, 1.0F, 1.0F, 0.01F, "gfx\\empty.bmp", "gfx\\empty.bmp");
}

CMilitaryWindow::~CMilitaryWindow() = default;

// The player is a country too, so the panel reports on the owner and not on the country on view.
CKVCountry* CMilitaryWindow::Country() const { return GetOwner(); }

// The setting stored in the country, not the slider's. The two can differ while the panel is open,
// until OnHide sends the slider's value.
float CMilitaryWindow::ArmMaintenance() const {
    const CKVCountry* country = Country();
    if (country == nullptr) return 1.0f;
    return naval_ ? country->navalmaintenance : country->landmaintenance;
}

// Works from the window's current position, so it has to run again after the window moves or a new
// list is made.
void CMilitaryWindow::Place() {
    const Point at = GetPosition();
    close_->SetPosition(at.x + GetWidth() / 2 - close_->GetWidth() / 2, at.y + 319);
    slider_->SetPosition(at.x + 48, at.y + 207);
    if (list_ != nullptr) {
        list_->SetPosition(at.x + 32, at.y + 225);
        list_->SetScrollBarX(at.x + 207);
    }
}

// Scales each rating so that 1.0 fills the five dots; anything above still shows five. At sea a
// shock sum of 4, a morale of 4 or a fire sum of 3 is full.
CMilitaryWindow::Ratings CMilitaryWindow::ComputeRatings() const {
    const CKVCountry* country = Country();
    if (country == nullptr) return {};
    const ArmValues shock = Shock(*country, naval_);
    const ArmValues fire = Fire(*country, naval_);
    Ratings r;
    if (naval_) {
        r.shock = (shock.a + shock.b) * 0.25f;
        r.morale = country->GetNavalMorale() * 0.25f;
        r.fire = (fire.a + fire.b) / 3.0f;
    } else {
        // Artillery counts for a tenth. Shock of 3, 4 and 10 gives (3 + 4 + 1) / 11 = 0.727, which
        // shows as four dots. A land morale of 5 is full.
        r.shock = (shock.a + shock.b + 0.1f * shock.c) / 11.0f;
        r.morale = country->GetLandMorale() * 0.2f;
        r.fire = (fire.a + fire.b + 0.1f * fire.c) / 75.5f;
    }
    return r;
}

void CMilitaryWindow::Refresh() {
    Place();
    CKVCountry* country = Country();
    if (country == nullptr) return;
    const Ratings r = ComputeRatings();
    // Each refresh puts the slider back to the stored setting, dropping a position that has not
    // been sent.
    slider_->SetValue(ArmMaintenance());
    const CKVTechnology* branch = Branch(*country, naval_);
    // Held in a local string so that the pointer passed to BuildPanel stays valid during the call.
    const std::string level = branch != nullptr ? branch->GetCurrentLevelName() : std::string();
    BuildPanel(GetText(naval_ ? "NTLEVEL_NTIW" : "LTLEVEL_LTIW"), level.c_str(), r.shock, r.morale, r.fire);
    if (GetImage() == nullptr) return;
    CFont* bold = GetFont("14bold.bmp");
    CFont* plain = GetFont("14.bmp");
    if (bold == nullptr || plain == nullptr) return;
    const std::int32_t standard = MilitaryWindowColour("standard");
    // The arm's own captions come after BuildPanel because it reloads the picture, which would
    // wipe out anything painted earlier.
    bold->DrawCentredShadowed(GetText(naval_ ? "MILNAVAL" : "MILLAND"), 112, 20, *GetImage(), standard);
    plain->DrawLeftShadowed(GetText(naval_ ? "MILNAVALMA" : "MILLANDMA"), 24, 131, *GetImage(), standard);
}

void CMilitaryWindow::BuildPanel(const char* text, const char* levelName, float shock, float morale, float fire) {
    // A new list replaces the old one, so text from an earlier refresh does not pile up. It has no
    // position yet, hence the call to Place below.
    list_ = std::make_unique<CNewListBox>(162, 73, 0);
    list_->colour = MilitaryWindowColour("info");
    Place();
    list_->AddWrappedText(text != nullptr ? text : "", MilitaryWindowColour("info"));
    // Painting starts from a fresh picture; otherwise new dots and names would land on top of the
    // old ones.
    if (!ReloadImage() || GetImage() == nullptr) return;
    CSprite& dots = GetValueDots();
    // The dots sprite belongs to the base window and is shared, so its target is remembered here
    // and put back after painting.
    CImage* drawnInto = dots.GetTargetImage();
    // The dots are painted into the background picture, at its own
    // coordinates.
    const auto paint = [&](float value, std::int32_t x) {
        dots.SetTargetImage(GetImage());
        const std::int32_t count = CountValueDots(value, 1.0f);
        dots.SetFrame(count - 1);
        const std::int32_t step = dots.GetWidth() + 2;
        for (std::int32_t k = 0; k < count; ++k) {
            dots.SetPosition(x + 2 - (count * step) / 2 + k * step, 85);
            dots.Draw(0);
        }
    };
    paint(shock, 54);
    paint(morale, 112);
    paint(fire, 168);
    dots.SetTargetImage(drawnInto);
    // Worked out from the same inputs as the painted rows, so the stored counts match what is
    // shown.
    dotCounts_ = {CountValueDots(shock, 1.0f), CountValueDots(morale, 1.0f), CountValueDots(fire, 1.0f)};
    CFont* big = GetFont("24bold.bmp");
    CFont* plain = GetFont("14.bmp");
    CFont* bold = GetFont("14bold.bmp");
    // Without the fonts the dots are already in the picture, but the level name and captions are
    // left out.
    if (big == nullptr || plain == nullptr || bold == nullptr) return;
    CImage& image = *GetImage();
    const std::int32_t info = MilitaryWindowColour("info");
    const std::int32_t standard = MilitaryWindowColour("standard");
    big->DrawCentredShadowed(levelName != nullptr ? levelName : "", 112, 37, image, info);
    plain->DrawLeftShadowed(GetText("MILWRESEARCH"), 24, 101, image, standard);
    plain->DrawCentredShadowed(GetText("MILWSHOCK"), 54, 70, image, standard);
    plain->DrawCentredShadowed(GetText("MILWMORALE"), 112, 70, image, standard);
    plain->DrawCentredShadowed(GetText("MILWFIRE"), 168, 70, image, standard);
    // The fonts show a percent sign written as a backslash and "%".
    plain->DrawLeftShadowed("50\\%", 22, 203, image, standard);
    plain->DrawRightShadowed("100\\%", 210, 203, image, standard);
    bold->DrawCentredShadowed(GetText("MILMAIN"), 112, 189, image, standard);
    plain->DrawLeftShadowed(GetText("MILCOST"), 24, 169, image, standard);
    plain->DrawLeftShadowed(GetText("MILTOTALS"), 24, 150, image, standard);
}

// The slider takes effect here, when the panel is hidden. The request carries land and naval
// maintenance in that order, so the arm not shown is sent with its current value and stays as it
// is. It is sent even if the slider was not moved.
void CMilitaryWindow::OnHide() {
    CKVCountry* country = Country();
    if (country == nullptr) return;
    const float value = slider_->GetValue();
    if (naval_)
        SendRequestSetMaintenance(*country, country->landmaintenance, value);
    else
        SendRequestSetMaintenance(*country, value, country->navalmaintenance);
}

int CMilitaryWindow::HandleEvent(CKVEvent* event) {
    int answer = close_->HandleEvent(event);
    // The click is acted on before the answer is checked, so the panel closes whatever the button
    // answered.
    if (close_->clicked != 0) ShowPlayerPanel(GetOwner(), kPanelNone);
    if (answer != kEventNotTaken) return answer;
    if (event != nullptr && event->GetType() == _CKVEVT_MOUSELBDOWN_) {
        const WidgetInput input = ReadWidgetInput(event);
        // Handles presses beside the slider. These are absolute coordinates: with the panel at (0,
        // 103) the slider's top is at 103 + 207 = 310, inside the band from 296 to 321, and its
        // left edge is at 48.
        if (input.input && input.y > 295 && input.y < 322) {
            if (input.x < 48) {
                slider_->SetValue(0.0F);
                return kEventTaken;
            }
            // Unlike a press on the left, this one does not return; the event still goes on to the
            // slider and the list.
            if (input.x > 48 + slider_->GetWidth() && input.x < 224) slider_->SetValue(1.0F);
        }
    }
    answer = slider_->HandleEvent(event);
    if (answer != kEventNotTaken) return answer;
    if (list_ != nullptr) {
        answer = list_->HandleEvent(event);
        if (answer != kEventNotTaken) return answer;
    }
    return CInformationWindow::HandleEvent(event);
}

// The order matters: Draw pairs each total with a column by index, and the roll-over texts number
// their columns the same way. Without a country the result is three zeros.
std::array<std::int32_t, 3> CMilitaryWindow::Totals() const {
    const CKVCountry* country = Country();
    if (country == nullptr) return {};
    if (naval_) return {country->GetTotalWarships(), country->GetTotalGalleys(), country->GetTotalTransports()};
    return {country->GetTotalInfantry(), country->GetTotalCavalry(), country->GetTotalArtillery()};
}

float CMilitaryWindow::UpkeepSum() const {
    CKVCountry* country = Country();
    if (country == nullptr) return 0.0f;
    if (naval_) return country->GetWarshipUpkeep() + country->GetGalleyUpkeep() + country->GetTransportUpkeep();
    return country->GetInfantryUpkeep() + country->GetCavalryUpkeep() + country->GetArtilleryUpkeep();
}

std::string CMilitaryWindow::ResearchText() const {
    const CKVCountry* country = Country();
    const CKVTechnology* branch = country != nullptr ? Branch(*country, naval_) : nullptr;
    // Dashes stand for a branch that cannot advance or does not exist. Otherwise the investment is
    // cut to whole units, so 812.9 towards 1500 reads "(812$ / 1500$)".
    if (branch == nullptr || !branch->CanAdvance()) return "---";
    char text[kSuffixSize];
    FormatArgsTemplate(text, sizeof text, "(%d$ / %d$)",
                       {static_cast<int>(std::trunc(branch->GetInvestment())), branch->GetNextLevelCost()});
    return text;
}

std::string CMilitaryWindow::CostText() const {
    // The upkeep follows the country's maintenance: divided by it, the
    // slider's setting is applied instead (nothing to divide by at 0).
    const float maintenance = ArmMaintenance();
    // An upkeep of 30 at a maintenance of 0.75 is 40 at full maintenance, so a slider at 0.5 shows
    // 20.0.
    const float cost = maintenance > 0.0f ? UpkeepSum() / maintenance * slider_->GetValue() : 0.0f;
    char text[kSuffixSize];
    FormatArgsTemplate(text, sizeof text, "%.1f$", {static_cast<double>(cost)});
    return text;
}

int CMilitaryWindow::Draw(std::int32_t pass) {
    // The background goes first, since everything else lies on it. Its captions and dots are
    // already painted in, so only the numbers below need the fonts.
    CSprite::Draw(pass);
    slider_->Draw(pass);
    if (list_ != nullptr) list_->Draw(pass);
    close_->Draw(pass);
    CKVCountry* country = Country();
    CImage* target = CVideo::GetBackBuffer();
    CFont* plain = GetFont("14.bmp");
    if (country == nullptr || target == nullptr || plain == nullptr) return 0;
    const Point at = GetPosition();
    const std::int32_t info = MilitaryWindowColour("info");
    const std::array<std::int32_t, 3> totals = Totals();
    // Right edges of the three number columns. The column limits in RollOverText follow them.
    static constexpr std::int32_t kTotalX[3] = {106, 150, 196};
    char text[kSuffixSize];
    for (std::size_t k = 0; k < 3; ++k) {
        FormatArgsTemplate(text, sizeof text, "%d", {totals[k]});
        plain->DrawRightShadowed(text, at.x + kTotalX[k], at.y + 150, *target, info);
    }
    FormatArgsTemplate(text, sizeof text, "%d", {naval_ ? country->GetMaxShips() : country->GetMaxManpower()});
    plain->DrawRightShadowed(text, at.x + 196, at.y + 131, *target, info);
    plain->DrawRightShadowed(CostText().c_str(), at.x + 198, at.y + 169, *target, info);
    plain->DrawCentredShadowed(ResearchText().c_str(), at.x + 140, at.y + 101, *target, info);
    return 0;
}

// Returns a pointer to the window's own buffer, which the next call overwrites, or null where
// there is nothing to explain. The bands match the rows painted by BuildPanel and Draw: the limit
// at 131, the totals at 150 and the dots at 85.
const char* CMilitaryWindow::RollOverText(std::int32_t x, std::int32_t y) {
    CKVCountry* country = Country();
    if (country == nullptr) return nullptr;
    const Point at = GetPosition();
    const std::int32_t dx = x - at.x;
    const std::int32_t dy = y - at.y;
    if (dy >= 131 && dy <= 149) {
        CopyBounded(text_, sizeof text_, naval_ ? country->BuildMaxShipsText() : country->BuildMaxManpowerText());
        return text_;
    }
    if (dy >= 150 && dy <= 164) {
        // The limits 110 and 152 lie just right of the first two number columns, which end at 106
        // and 150.
        const std::int32_t kind = dx < 110 ? 0 : dx < 152 ? 1 : 2;
        double rate = 0.0;
        double excess = 0.0;
        const char* key = "";
        if (naval_) {
            static constexpr const char* kKeys[3] = {"MILNAVAL_WAR", "MILNAVAL_GAL", "MILNAVAL_TRA"};
            key = kKeys[kind];
            rate = kind == 0 ? country->GetWarshipUpkeepRate() : kind == 1 ? country->GetGalleyUpkeepRate()
                                                                           : country->GetTransportUpkeepRate();
            excess = kind == 0 ? country->GetWarshipExcessUpkeep() : kind == 1 ? country->GetGalleyExcessUpkeep()
                                                                               : country->GetTransportExcessUpkeep();
        } else {
            static constexpr const char* kKeys[3] = {"MILLAND_INF", "MILLAND_CAV", "MILLAND_ART"};
            key = kKeys[kind];
            // Land rates are scaled up to readable numbers: 0.002 becomes 2 for infantry and
            // cavalry, and 0.05 becomes 0.5 for artillery. The naval rates above are shown
            // unscaled.
            rate = kind == 0   ? country->GetInfantryUpkeepRate() * 1000.0
                   : kind == 1 ? country->GetCavalryUpkeepRate() * 1000.0
                               : country->GetArtilleryUpkeepRate() * 10.0;
            excess = kind == 0   ? country->GetInfantryExcessUpkeep()
                     : kind == 1 ? country->GetCavalryExcessUpkeep()
                                 : country->GetArtilleryExcessUpkeep();
        }
        FormatArgsTemplate(text_, sizeof text_, GetText(key), {rate, excess});
        return text_;
    }
    if (dy >= 79 && dy <= 97) {
        const char* breakout = naval_ ? "MILNAVALBREAKOUT" : "MILLANDBREAKOUT";
        // The three horizontal ranges surround the dot rows centred on 54, 112 and 168; the gaps
        // between them give no text. The values shown are the raw ones from the table or the
        // country, not the ratings scaled for the dots.
        if (dx >= 29 && dx <= 80) {
            const ArmValues v = Shock(*country, naval_);
            FormatArgsTemplate(text_, sizeof text_, GetText(breakout),
                               {static_cast<double>(v.a), static_cast<double>(v.b), static_cast<double>(v.c)});
            return text_;
        }
        if (dx >= 86 && dx <= 137) {
            FormatArgsTemplate(text_, sizeof text_, GetText("MILWMORALEBREAKOUT"),
                               {static_cast<double>(naval_ ? country->GetNavalMorale() : country->GetLandMorale())});
            return text_;
        }
        if (dx >= 142 && dx <= 194) {
            const ArmValues v = Fire(*country, naval_);
            FormatArgsTemplate(text_, sizeof text_, GetText(breakout),
                               {static_cast<double>(v.a), static_cast<double>(v.b), static_cast<double>(v.c)});
            return text_;
        }
    }
    return nullptr;
}

// Breaks morale down into its terms, and only over the morale dots. The main text is formatted
// first, and the defender and bankruptcy parts are added when they apply.
const char* CMilitaryWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    CKVCountry* country = Country();
    if (country == nullptr) return nullptr;
    const Point at = GetPosition();
    const std::int32_t dx = x - at.x;
    const std::int32_t dy = y - at.y;
    if (!(dy >= 79 && dy <= 97 && dx >= 86 && dx <= 137)) return nullptr;
    // Both start empty, so a part whose condition fails adds nothing when it is appended below.
    char faith[kSuffixSize] = {};
    char bankrupt[kSuffixSize] = {};
    // Index 0 is excluded so that a defender number of 0 can never count as a match.
    if (GetReligionDefender(country->GetReligion()) == country->GetIndex() && country->GetIndex() != 0)
        FormatArgsTemplate(faith, sizeof faith, GetText("ANW_MORALE_DRO2"),
                           {std::trunc(static_cast<double>(GetDefine(DEF_DOF_MORALE_BONUS))) / 100.0});
    // Works on a copy, so the country's bankruptcy date stays unchanged. The penalty is listed
    // while the current date is before that date plus the set number of months.
    GameDate until = country->lastbankruptcy;
    AddMonthsToDate(until, static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_BANKRUPTCY_MONTHS))));
    if (IsDateBefore(GetCurrentDate(), until))
        FormatArgsTemplate(bankrupt, sizeof bankrupt, GetText("ANW_MORALE_DRO3"),
                           {std::trunc(static_cast<double>(GetDefine(DEF_BANKRUPTCY_MORALE_PENALTY))) / 100.0});
    const CKVDomesticPolicy* policy = country->GetDomesticPolicy();
    // A country without a policy object contributes 0 and not an error.
    const double policyTerm = policy == nullptr ? 0.0
                              : naval_         ? policy->GetNavalMoraleModifier()
                                               : policy->GetLandMoraleModifier();
    FormatArgsTemplate(description_, sizeof description_, GetText("ANW_MORALE_DRO"),
                       {0.5, static_cast<double>(naval_ ? country->GetTechNavalMorale() : country->GetTechLandMorale()),
                        static_cast<double>(ArmMaintenance()),
                        static_cast<double>(naval_ ? country->GetReligionNavalMorale() : country->GetReligionLandMorale()),
                        policyTerm, (country->GetMonarchMIL() - 5) * 0.0625});
    // Formatting has just rewritten the buffer from its start, so these additions do not build up
    // over repeated calls.
    Append(description_, sizeof description_, faith);
    Append(description_, sizeof description_, bankrupt);
    return description_;
}
