// The thirteen alert notifiers of the top bar: where they stand, what a
// click on one opens, and their short and detailed texts; and the
// relations summary of a country that the roll-over text shows.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/defines.h"
#include "core/identity.h"

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "country/special_country_world.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/scenario_information.h"
#include "game/war.h"
#include "military/unit.h"
#include "shell/sprite.h"
#include "ui/player.h"
#include "ui/player_helpers.h"
#include "ui/player_map_input.h"
#include "ui/player_texts.h"
#include "ui/widgets/button.h"
#include "ui/widgets/interface_buttons.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/country_technology.h"
#include "world/map_modes.h"

namespace {

// These values index notifiers_, notifierFlags_ and kShortKeys, so their order has to match those
// arrays. The order on the screen is separate and comes from kDisplayOrder.
enum Notifier : std::int32_t {
    kBudget, kRevolt, kPolicy, kLowMaintenance, kHighMaintenance, kMaxInvestment, kTruce, kCasusBelli,
    kWar, kImprovements, kForeignTerritory, kNavalAttrition, kLoanDue
};

// The order from left to right, as Notifier values. LayoutNotifiers walks this table, so
// rearranging it moves the buttons without changing what they mean.
constexpr std::int32_t kDisplayOrder[CKVPlayer::kNotifierCount] = {
    kBudget, kMaxInvestment, kTruce, kCasusBelli, kRevolt, kWar, kPolicy, kLowMaintenance, kHighMaintenance,
    kImprovements, kForeignTerritory, kNavalAttrition, kLoanDue};

// Indexed by Notifier value, not by display order. The entry for kMaxInvestment is a template that
// needs an argument, which is why GetNotifierText handles it apart.
constexpr const char* kShortKeys[CKVPlayer::kNotifierCount] = {
    "ALERT_BUDGET", "ALERT_REVOLT", "ALERT_POLICY_CHANGE", "ALERT_LOW_MAINTENANCE", "ALERT_HIGH_MAINTENANCE",
    "ALERT_MAX_LEVEL", "ALERT_TRUCE_EXPIRING", "ALERT_CB_EXPIRING", "ALERT_ATWAR", "ALERT_BUILD_IMPROVEMENTS",
    "ALERT_FOREIGN_TERRITORY", "ALERT_NAVAL_ATTRITION", "ALERT_LOAN_DUE"};

constexpr std::int32_t kNotifierX = 236;
constexpr std::int32_t kNotifierStep = 40;
constexpr std::int32_t kNotifierY = 32;
// A coordinate outside the screen, where buttons without an active alert are put.
constexpr std::int32_t kParked = -1000;
constexpr std::int32_t kPlayerNotifiersListedProvinces = 10;
constexpr const char* kPlayerNotifiersMonthKeys[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// These buffers outlive the calls that fill them. The pointers returned from them hold until the
// same text is made again, so a caller that needs one longer has to copy it.
char g_shortText[CKVPlayer::kRollOverTextSize];
std::string g_detail;
std::string g_relations;

// Appends a filled template, cut so that the whole stays inside its buffer.
void Append(std::string& text, std::size_t limit, const char* format, std::initializer_list<TemplateArg> args) {
    // One filled template gets at most this buffer, including its closing null, however much room
    // the whole text has left.
    char line[1024];
    FormatArgsTemplate(line, sizeof line, format, args);
    text.append(line);
    // The limit counts the closing null: with a limit of 4096 the text keeps at most 4095
    // characters.
    if (text.size() >= limit) text.resize(limit - 1);
}

// A missing set or button counts as usable; just a button that exists and is disabled says no.
bool ButtonUsable(CInterfaceButtonSet* set, std::int32_t id) {
    const CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(id) : nullptr;
    return button == nullptr || button->disabled == 0;
}

// The country's relation record with another; null outside the table.
const CKVDipRelation* PlayerNotifiersRelationOf(const CKVCountry& country, std::int32_t other) {
    if (country.diplomacy == nullptr || other < 0 || other >= kRelationRecordCount) return nullptr;
    return &country.diplomacy->relationrecords[other];
}

}  // namespace

// Months count from 0, so 0 is January and 11 December. Numbers outside that range give an empty
// string.
const char* MonthName(std::int32_t month) {
    return month >= 0 && month < 12 ? GetText(kPlayerNotifiersMonthKeys[month]) : "";
}

// Estimates the monthly change of the treasury from last month's ledger. The share of income that
// does not go to the treasury is taken off as well. With income 100, the three expenses together
// 30 and a treasury share of 0.4, the result is 100 - 30 - 60 = 10.
float MonthlyBudgetBalance(const CKVCountry& country) {
    if (country.ledger == nullptr) return 0.0f;
    const CLedger& ledger = *country.ledger;
    const float income = ledger.lastMonthIncomeTotal;
    const float upkeep = ledger.lastMonthExpenses[0] + ledger.lastMonthExpenses[1] + ledger.lastMonthExpenses[14];
    return income - upkeep - (1.0f - country.treasurypercentage) * income;
}

// Fills in the loss and the month in which the treasury runs out. It returns false, with the text
// empty, when no month of the current year can be named, and GetNotifierDetail then shows no
// detail.
bool FormatBudgetDetail(std::string& text, float treasury, float balance, std::int32_t month) {
    text.clear();
    // No balance: the treasury never runs out, and there is nothing to say.
    if (balance == 0.0f || !std::isfinite(balance)) return false;
    // The quotient carries the sign of the balance: a treasury of 300 losing 100 a month gives -3.
    const double months = static_cast<double>(treasury) / static_cast<double>(balance);
    // The bound comes before the conversion, because turning a floating value too large for the
    // integer type into one is undefined.
    if (!std::isfinite(months) || std::fabs(months) > 1e6) return false;
    // The conversion cuts toward zero, so -3.7 counts as -3 and a begun month is not counted.
    const std::int32_t n = static_cast<std::int32_t>(months);
    // A loss makes n negative, so subtracting it moves forward. In May, month 4, with n = -3 the
    // index is 4 + 1 + 3 = 8, September. In November, month 10, it would be 14, past the year's
    // end, and there is no text.
    const std::int32_t index = month + 1 - n;
    if (index < 0 || index > 11) return false;
    // The sign is turned so that a loss of 100 is given to the template as 100.
    Append(text, CKVPlayer::kRollOverTextSize, GetText("ALERT_DEL_BUDGET"),
           {-static_cast<double>(balance), MonthName(index)});
    return true;
}

// Appends to the text instead of replacing it, so several lists can stand under each other. A line
// takes one of three forms: with risk and factor when the factor is at least 1, with the risk
// alone when that is not negative, otherwise the bare name.
void FormatProvinceListDetail(std::string& text, const char* headingKey, const std::vector<ProvinceLine>& lines) {
    text.append(GetText(headingKey));
    std::int32_t listed = 0;
    for (const ProvinceLine& line : lines) {
        if (listed == kPlayerNotifiersListedProvinces) break;
        ++listed;
        if (line.factor >= 1)
            Append(text, CKVPlayer::kRollOverTextSize, GetText("ALERT_DEL_REVOLT_RISK_WEFMT"),
                   {line.name, line.risk, "\\%", line.factor});
        else if (line.risk >= 0)
            Append(text, CKVPlayer::kRollOverTextSize, GetText("ALERT_DEL_REVOLT_RISK_FMT"), {line.name, line.risk, "\\%"});
        else
            Append(text, CKVPlayer::kRollOverTextSize, "%s\n", {line.name});
    }
    // Provinces beyond the first ten are merely counted: a list of 14 shows ten lines and then a
    // line for the remaining 4.
    const std::int32_t left = static_cast<std::int32_t>(lines.size()) - listed;
    if (left > 0) Append(text, CKVPlayer::kRollOverTextSize, GetText("ALERT_DEL_MORE_PROVS"), {left});
    // The heading was added without going through Append, so the limit is applied once more; with
    // an empty list no other step would have cut it.
    if (text.size() >= CKVPlayer::kRollOverTextSize) text.resize(CKVPlayer::kRollOverTextSize - 1);
}

// ---- The notifiers --------------------------------------------------------------

CSprite* CKVPlayer::GetNotifier(std::int32_t k) const {
    return k >= 0 && k < kNotifierCount ? notifiers_[static_cast<std::size_t>(k)].get() : nullptr;
}

// Places and draws the active notifiers side by side without gaps. The n-th one, counted from 0,
// stands at 236 + 40 * n, so the third is at 316. In the tutorial scenario positions stay as they
// are and nothing is drawn.
void CKVPlayer::LayoutNotifiers() {
    if (IsTutorialScenario()) return;
    std::int32_t n = 0;
    for (std::int32_t k : kDisplayOrder) {
        CSprite* button = notifiers_[static_cast<std::size_t>(k)].get();
        if (button == nullptr) continue;
        if (notifierFlags_[static_cast<std::size_t>(k)] == 0) {
            // Parking is what keeps an inactive notifier from being hit: the hit tests below look
            // at the position and not at the flag.
            button->SetPosition(kParked, kParked);
            continue;
        }
        const std::int32_t x = kNotifierX + kNotifierStep * n;
        // One background sprite serves all places. It is moved and drawn before each button, so
        // that it lies beneath it.
        if (notifierBackground_ != nullptr) {
            notifierBackground_->SetPosition(x, kNotifierY);
            notifierBackground_->Draw(4);
        }
        button->SetFrame(0);
        button->SetPosition(x, kNotifierY);
        button->Draw(4);
        // Counted just for buttons that were shown, so a missing or inactive one leaves no hole in
        // the row.
        ++n;
    }
}

// Relies on LayoutNotifiers having moved the inactive buttons away, since the flags are not looked
// at here.
bool CKVPlayer::IsOverNotifier(std::int32_t x, std::int32_t y) const {
    for (const auto& notifier : notifiers_)
        if (notifier != nullptr && notifier->HitTest(x, y)) return true;
    return false;
}

// Passes the event to the notifiers and then carries out what a clicked one stands for. The return
// value is the button's own answer; acted separately tells whether something was opened, so a
// click can be answered without acted being set.
int CKVPlayer::HandleNotifierClick(CKVEvent* event, bool& acted) {
    acted = false;
    int answer = 0;
    for (const auto& notifier : notifiers_) {
        if (notifier == nullptr) continue;
        // The pictures have one frame: a pressed notifier still shows it.
        notifier->SetFrame(0);
        answer = notifier->HandleEvent(event);
        // The first notifier that answers ends the round; those after it do not see the event.
        if (answer != 0) break;
    }
    // Reads the mark on the button itself. A notifier that is missing or is not a CKVBtn counts as
    // not clicked.
    const auto clicked = [this](std::int32_t k) {
        auto* button = dynamic_cast<CKVBtn*>(notifiers_[static_cast<std::size_t>(k)].get());
        return button != nullptr && button->clicked != 0;
    };
    CInterfaceButtonSet* set = buttons_.get();
    const std::int32_t shown = GetShownSidebarPanel();
    // Works a sidebar button as if the player had pressed it, and says whether it did. It declines
    // when the panel is already shown or the button is disabled, which leaves acted false for that
    // notifier.
    const auto press = [&](std::int32_t id, std::int32_t panel) {
        if (shown == panel || !ButtonUsable(set, id)) return false;
        OnButton(id);
        return true;
    };
    const auto military = [&](bool land) {
        // With land asked for, the naval panel is the fallback. If the land panel is already open,
        // the same click therefore goes on to the naval one. Without land there is no fallback.
        return land ? press(kButtonViewLand, kPanelLandTechnology) || press(kButtonViewNaval, kPanelNavalTechnology) : press(kButtonViewNaval, kPanelNavalTechnology);
    };
    if ((clicked(kBudget) || clicked(kMaxInvestment)) && press(kButtonSetBudget, kPanelTreasury)) {
        acted = true;
    } else if ((clicked(kTruce) || clicked(kCasusBelli)) && press(kButtonDiplomat, kPanelDiplomacy)) {
        acted = true;
    } else if (clicked(kRevolt) && ButtonUsable(set, kButtonMapModeRevoltRisk)) {
        OnButton(62);
        acted = true;
    } else if (clicked(kWar) && press(kButtonDiplomat, kPanelDiplomacy)) {
        acted = true;
    } else if (clicked(kPolicy) && shown != kPanelDomesticPolicy) {
        ShowSidebarPanel(kPanelNone);
        ShowSidebarPanel(kPanelDomesticPolicy);
        acted = true;
    } else if (clicked(kLowMaintenance) || clicked(kHighMaintenance)) {
        const float land = landmaintenance;
        // The low alert tries land first when land maintenance is below 1.0, the high alert when
        // it is exactly 1.0; otherwise each goes to the naval panel. At 0.5 the low alert leads to
        // land and the high alert to naval.
        acted = clicked(kLowMaintenance) ? military(land < 1.0f) : military(land == 1.0f);
    } else if (clicked(kImprovements)) {
        // The first province where an improvement can be made.
        std::int32_t first = 0;
        // The lists are searched in this order, bailiffs, city rights, courthouses, and the search
        // stops at the first entry that is not deleted and names a map province. A later list
        // matters just when the earlier ones give nothing.
        for (CList<std::int32_t>* list : {&GetBailiffProvinces(), &GetCityRightsProvinces(), &GetCourthouseProvinces()})
            if (first == 0)
                for (auto* node = list->GetHead(); node != nullptr && first == 0; node = node->next)
                    if (!node->deleted && IsMapProvinceId(node->item)) first = node->item;
        // With no usable province left the click does nothing and acted stays false.
        if (first != 0) {
            CGameMapBase::SelectMapProvince(first);
            ShowSidebarPanel(kPanelNone);
            ShowSidebarPanel(kPanelOwnProvince);
            const Point centre = CGameMapBase::GetProvinceCentre(first);
            CGameMapBase::SetMapViewCentre(centre.x, centre.y);
            CGameMapBase::SetFullRedraw(true);
            acted = true;
        }
    } else if (clicked(kForeignTerritory) || clicked(kNavalAttrition)) {
        // The first unit of the list alone in the selection, its panel
        // shown and the map centred on it.
        const bool fleets = clicked(kNavalAttrition);
        CList<CKVUnit*>& list = fleets ? GetFleetsWithAttrition() : GetArmiesInForeignTerritory();
        CKVUnit* first = nullptr;
        // Nodes can be marked deleted while still in the list, and a unit can be marked removed
        // while still pointed to, so both marks are tested besides null.
        for (auto* node = list.GetHead(); node != nullptr && first == nullptr; node = node->next)
            if (!node->deleted && node->item != nullptr && node->item->removed == 0) first = node->item;
        if (first != nullptr) {
            if (!selection_->IsEmpty()) DeselectAll();
            // Panel 0 first: showing it empties the selection.
            ShowSidebarPanel(kPanelNone);
            AddToSelection(first);
            ShowSidebarPanel(fleets ? kPanelNavy : kPanelArmy);
            // A unit whose location is not a map province is still selected and its panel shown;
            // the map just stays where it was.
            if (IsMapProvinceId(first->location)) {
                const Point centre = CGameMapBase::GetProvinceCentre(first->location);
                CGameMapBase::SetMapViewCentre(centre.x, centre.y);
                CGameMapBase::SetFullRedraw(true);
            }
            acted = true;
        }
    } else if (clicked(kLoanDue)) {
        // Show is called just when the report is closed; an open report merely turns to page 1.
        if (!IsEndOfYearReportShown()) Show();
        OpenPage(1);
        acted = true;
    }
    // The marks are cleared on all buttons whatever happened above. One left standing would be
    // taken for a new click at the next event.
    for (const auto& notifier : notifiers_)
        if (auto* button = dynamic_cast<CKVBtn*>(notifier.get())) button->clicked = 0;
    return answer;
}

// Gives the short text of the first notifier under the point, or null when there is none. Most
// texts come straight from kShortKeys; the investment alert first has to find out which branch it
// is about.
const char* CKVPlayer::GetNotifierText(std::int32_t x, std::int32_t y) {
    for (std::int32_t k = 0; k < kNotifierCount; ++k) {
        CSprite* notifier = notifiers_[static_cast<std::size_t>(k)].get();
        if (notifier == nullptr || !notifier->HitTest(x, y)) continue;
        if (k != kMaxInvestment) return GetText(kShortKeys[k]);
        const char* branch = nullptr;
        // A share has to exceed this small threshold to count as investment, so a rounding
        // remainder near zero does not name a branch.
        constexpr float kShare = 0.0001f;
        if (technology != nullptr) {
            // The first match wins, in the order stability, land, naval, trade, infrastructure. If
            // land and trade both receive money at their highest level, the text names land alone.
            if (stabilitypercentage > kShare && GetStability() >= 3.0f)
                branch = "TWSTABILITY";
            else if (landpercentage > kShare && technology->land.GetLevel() >= technology->land.GetMaxLevel())
                branch = "TWLANDTECH";
            else if (navalpercentage > kShare && technology->naval.GetLevel() >= technology->naval.GetMaxLevel())
                branch = "TWNAVALTECH";
            else if (tepercentage > kShare && technology->trade.GetLevel() >= technology->trade.GetMaxLevel())
                branch = "TWTRADE";
            else if (pepercentage > kShare && technology->infra.GetLevel() >= technology->infra.GetMaxLevel())
                branch = "TWPRODUCTION";
        }
        // The alert is under the point but no branch fits, for example when there is no technology
        // object. The caller gets null, the same as for an empty spot.
        if (branch == nullptr) return nullptr;
        FormatArgsTemplate(g_shortText, sizeof g_shortText, GetText("ALERT_MAX_LEVEL"), {GetText(branch)});
        return g_shortText;
    }
    return nullptr;
}

namespace {

// The id is checked first and then whether the province array exists, so the lookup is not made
// without one.
const CProvince* PlayerNotifiersProvinceOf(std::int32_t id) { return IsMapProvinceId(id) && HasProvinceArray() ? GetProvince(id) : nullptr; }

// Risk -1 and factor 0 choose the bare name form in FormatProvinceListDetail. Deleted nodes and
// ids without a province are left out, so the result can be empty although the list is not.
std::vector<ProvinceLine> NamedProvinces(CList<std::int32_t>& list) {
    std::vector<ProvinceLine> lines;
    for (auto* node = list.GetHead(); node != nullptr; node = node->next)
        if (const CProvince* province = node->deleted ? nullptr : PlayerNotifiersProvinceOf(node->item))
            lines.push_back(ProvinceLine{province->GetName(), -1, 0});
    return lines;
}

// The revolt-risk provinces with their risks, then those the rebels hold.
void AppendRevoltDetail(std::string& text) {
    std::vector<ProvinceLine> lines;
    std::vector<ProvinceLine> held;
    const CKVCountry* rebels = GetRebelsCountry();
    for (auto* node = GetRevoltRiskProvinces().GetHead(); node != nullptr; node = node->next) {
        const CProvince* province = node->deleted ? nullptr : PlayerNotifiersProvinceOf(node->item);
        if (province == nullptr) continue;
        lines.push_back(ProvinceLine{province->GetName(), province->GetRevoltRisk(),
                                     static_cast<std::int32_t>(province->GetCultureReligionRevoltFactor())});
        // A province held by the rebels goes into both lists: it keeps its risk line in the first
        // and appears again by name in the second.
        if (rebels != nullptr && province->GetController() == rebels)
            held.push_back(ProvinceLine{province->GetName(), -1, 0});
    }
    FormatProvinceListDetail(text, "ALERT_DEL_REVOLT_RISK", lines);
    if (held.empty()) return;
    text.append(GetText("ALERT_DEL_REVOLT_RISK_CTRL"));
    std::int32_t listed = 0;
    for (const ProvinceLine& line : held) {
        if (listed == 10) break;
        ++listed;
        Append(text, CKVPlayer::kRollOverTextSize, GetText("ALERT_DEL_REVOLT_RISK_CTRL_FMT"), {line.name});
    }
    // The same counting as in FormatProvinceListDetail: 12 held provinces give ten lines and a
    // line for 2 more.
    const std::int32_t left = static_cast<std::int32_t>(held.size()) - listed;
    if (left > 0) Append(text, CKVPlayer::kRollOverTextSize, GetText("ALERT_DEL_MORE_PROVS"), {left});
}

// Every war the country fights: the other side's names, "a, b and c".
void AppendWarDetail(std::string& text, std::int32_t country) {
    // Replaces what the text held, unlike the revolt detail, which appends.
    text = GetText("ALERT_DEL_ATWAR");
    for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next) {
        const CKVWar* war = node->deleted ? nullptr : node->item;
        if (war == nullptr || !war->HasBothSides()) continue;
        // The enemy is the side opposite to the country. A war in which it is on neither side
        // gives null and is skipped.
        const CKVAlliance* other = war->IsAttacker(country) ? war->Defenders()
                                   : war->IsDefender(country) ? war->Attackers()
                                                              : nullptr;
        if (other == nullptr) continue;
        // The names are collected before any is written, because the joining word depends on which
        // one is last. Members that are deleted or cannot be found must not take part in that
        // count.
        std::vector<const char*> names;
        for (auto* member = other->members.GetHead(); member != nullptr; member = member->next)
            if (const CKVCountry* c = member->deleted ? nullptr : GetCountryByIndex(member->item))
                names.push_back(c->GetName());
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The last name is joined by the text for "and", the earlier ones by a comma. With
            // three names, i = 1 gets the comma and i = 2 the word; with two names the word comes
            // at once.
            if (i > 0) text.append(i + 1 == names.size() ? GetText("ALERT_LIST_AND") : ", ");
            text.append(names[i]);
        }
        if (!names.empty()) text.append("\n");
    }
}

}  // namespace

// Builds the long text for the notifier under the point in g_detail, starting empty each time.
// Null means no notifier there, or a budget for which no month can be named.
const char* CKVPlayer::GetNotifierDetail(std::int32_t x, std::int32_t y) {
    std::int32_t k = 0;
    for (; k < kNotifierCount; ++k) {
        CSprite* notifier = notifiers_[static_cast<std::size_t>(k)].get();
        if (notifier != nullptr && notifier->HitTest(x, y)) break;
    }
    if (k == kNotifierCount) return nullptr;
    g_detail.clear();
    switch (k) {
        case kBudget:
            if (!FormatBudgetDetail(g_detail, treasury, MonthlyBudgetBalance(*this), GetCurrentDate().month))
                return nullptr;
            break;
        case kMaxInvestment: g_detail = GetText("ALERT_DEL_MAX_LEVEL"); break;
        case kPolicy: g_detail = GetText("ALERT_DEL_POLICY_CHANGE"); break;
        case kLowMaintenance: g_detail = GetText("ALERT_DEL_LOW_MAINTENANCE"); break;
        case kHighMaintenance: g_detail = GetText("ALERT_DEL_HIGH_MAINTENANCE"); break;
        case kWar: AppendWarDetail(g_detail, GetIndex()); break;
        case kRevolt: AppendRevoltDetail(g_detail); break;
        case kTruce:
        case kCasusBelli: {
            const bool truce = k == kTruce;
            CList<std::int32_t>& countries = truce ? GetTruceExpiringCountries() : GetCasusBelliExpiringCountries();
            for (auto* node = countries.GetHead(); node != nullptr; node = node->next) {
                const std::int32_t index = node->item;
                const CKVCountry* other = GetCountryByIndex(index);
                // Besides deleted nodes and unknown countries, indexes outside the country range
                // are dropped before they are used to ask for a date.
                if (node->deleted || other == nullptr || index < 0 || index >= kCountryIndexCount) continue;
                GameDate date;
                if (truce) {
                    date = GetTruceEnd(index);
                } else if (diplomacy != nullptr) {
                    date = diplomacy->GetCasusBelliExpiry(index);
                }
                Append(g_detail, kRollOverTextSize,
                       GetText(truce ? "ALERT_DEL_TRUCE_EXPIRING_FMT" : "ALERT_DEL_CB_EXPIRING_FMT"),
                       {other->GetName(), MonthName(date.month), static_cast<int>(date.year)});
            }
            break;
        }
        case kImprovements: {
            // Each list has its own heading, and one without usable provinces is left out together
            // with its heading. A province fit for two improvements is listed under both.
            const std::pair<CList<std::int32_t>*, const char*> lists[] = {
                {&GetBailiffProvinces(), "ALERT_DEL_BUILD_IMPROVEMENTS_BAILIFF"},
                {&GetCityRightsProvinces(), "ALERT_DEL_BUILD_IMPROVEMENTS_CITYRIGHTS"},
                {&GetCourthouseProvinces(), "ALERT_DEL_BUILD_IMPROVEMENTS_COURTHOUSE"},
            };
            for (const auto& [list, heading] : lists) {
                std::vector<ProvinceLine> lines = NamedProvinces(*list);
                if (!lines.empty()) FormatProvinceListDetail(g_detail, heading, lines);
            }
            break;
        }
        case kForeignTerritory:
            g_detail = GetText("ALERT_DEL_FOREIGN_TERRITORY");
            for (auto* node = GetArmiesInForeignTerritory().GetHead(); node != nullptr; node = node->next) {
                // The unit is tested for null before its location is read. Armies outside the
                // known provinces get no line.
                const CProvince* at = node->item != nullptr ? PlayerNotifiersProvinceOf(node->item->location) : nullptr;
                if (!node->deleted && at != nullptr) Append(g_detail, kRollOverTextSize, "%s\n", {at->GetName()});
            }
            break;
        case kNavalAttrition:
            g_detail = GetText("ALERT_DEL_NAVAL_ATTRITION");
            // The attrition rate is a fraction and is shown multiplied by 100, so 0.05 appears as
            // 5.
            for (auto* node = GetFleetsWithAttrition().GetHead(); node != nullptr; node = node->next)
                if (!node->deleted && node->item != nullptr)
                    Append(g_detail, kRollOverTextSize, GetText("ALERT_DEL_NAVAL_ATTRITION_FMT"),
                           {node->item->GetName(), 100.0 * static_cast<double>(node->item->GetAttritionRate()), "\\%"});
            break;
        case kLoanDue:
            g_detail = GetText("ALERT_DEL_LOAN_DUE");
            for (auto* node = GetLoansDue().GetHead(); node != nullptr; node = node->next) {
                const CKVLoan* loan = node->item;
                if (node->deleted || loan == nullptr) continue;
                const char* lender = nullptr;
                // A bank loan has no country to name and uses a fixed text. Otherwise the lender's
                // identity must still resolve to a country, or the loan gets no line.
                if (loan->IsFromBank()) {
                    lender = GetText("ALERT_LOAN_BANK");
                } else if (const auto* country = dynamic_cast<const CKVCountry*>(ResolveID(loan->lender))) {
                    lender = country->GetName();
                }
                if (lender == nullptr) continue;  // the lender is gone
                Append(g_detail, kRollOverTextSize, GetText("ALERT_DEL_LOAN_DUE_FMT"),
                       {lender, static_cast<int>(loan->amount), MonthName(loan->expirydate.month),
                        static_cast<int>(loan->expirydate.year)});
            }
            break;
        default: return nullptr;
    }
    // Some cases assign or append without going through Append, such as the war list, so the
    // finished text is cut once more to fit the roll-over buffer.
    if (g_detail.size() >= kRollOverTextSize) g_detail.resize(kRollOverTextSize - 1);
    return g_detail.c_str();
}

// ---- The relations summary --------------------------------------------------------

const char* FormatRelationsText(const CKVCountry& country) {
    g_relations.clear();
    constexpr std::size_t kLimit = 4096;
    // The relations are seen from the map mode's reference country, or from the local player when
    // that is not a country. If neither exists, or the viewer is the country itself, the result is
    // an empty string and not null.
    const std::int32_t reference = GetMapModeReferenceCountry();
    const CKVCountry* viewer = GetCountryByIndex(reference);
    if (viewer == nullptr) viewer = GetLocalPlayer();
    if (viewer == nullptr || viewer == &country || viewer->diplomacy == nullptr) return g_relations.c_str();
    const std::int32_t other = country.GetIndex();
    const CKVDipRelation* record = PlayerNotifiersRelationOf(*viewer, other);
    if (record == nullptr) return g_relations.c_str();
    const char* mine = viewer->GetName();
    const char* theirs = country.GetName();
    // The record in the other direction can be missing even when the first exists, so each line
    // drawn from it tests for null.
    const CKVDipRelation* back = PlayerNotifiersRelationOf(country, viewer->GetIndex());
    const GameDate today = GetCurrentDate();
    const auto allianceOf = [](const CKVID& id) -> const CKVAlliance* {
        return id == kNullID ? nullptr : ResolveAlliance(id);
    };
    // The overlord first: the month and year of the vassalisation and the
    // whole years since.
    const auto vassalLine = [&](const CKVCountry& overlord, const CKVCountry& vassal) {
        // The vassalisation is looked up from the overlord's side. If no bond is found the start
        // falls back to today, and the line then shows the current month.
        const CKVAlliance* bond =
            overlord.diplomacy != nullptr ? allianceOf(overlord.diplomacy->FindVassalizationWith(vassal.GetIndex())) : nullptr;
        const GameDate since = bond != nullptr ? bond->startdate : today;
        GameDate span = today;
        // The span goes in as today's date and comes out as the time since the start; its year
        // field then holds whole years.
        DateDifference(since, span);
        Append(g_relations, kLimit, GetText("ALR_VASSAL"),
               {overlord.GetName(), vassal.GetName(), MonthName(since.month), static_cast<int>(since.year),
                static_cast<int>(span.year)});
    };
    if (record->atwar != 0) Append(g_relations, kLimit, GetText("ALR_WAR"), {mine, theirs});
    // The two flags are looked at separately, one per direction, and the arguments are swapped so
    // that the overlord always comes first.
    if (record->vassal != 0) vassalLine(*viewer, country);
    if (back != nullptr && back->vassal != 0) vassalLine(country, *viewer);
    // A marriage whose alliance cannot be found still gets its line, dated today.
    if (record->dynastic != 0) {
        const CKVAlliance* marriage = allianceOf(viewer->diplomacy->FindDynasticAllianceWith(other));
        const GameDate since = marriage != nullptr ? marriage->startdate : today;
        Append(g_relations, kLimit, GetText("ALR_DYNASTIC"),
               {mine, theirs, MonthName(since.month), static_cast<int>(since.year)});
    }
    if (record->military != 0) {
        // Unlike the marriage line, this one is left out when the alliance cannot be resolved,
        // since its members and date come from there.
        if (const CKVAlliance* alliance = allianceOf(viewer->diplomacy->FindMilitaryAllianceWith(other))) {
            std::string members;
            for (auto* node = alliance->members.GetHead(); node != nullptr; node = node->next) {
                const CKVCountry* member = node->deleted ? nullptr : GetCountryByIndex(node->item);
                if (member == nullptr) continue;
                if (!members.empty()) members += ", ";
                members += member->GetName();
                // Stops gathering names once they alone would fill the limit; the line is cut when
                // it is filled in anyway.
                if (members.size() >= kLimit) break;
            }
            Append(g_relations, kLimit, GetText("ALR_MILITARY"),
                   {mine, theirs, members.c_str(), MonthName(alliance->startdate.month),
                    static_cast<int>(alliance->startdate.year)});
        }
    }
    // A general trade restriction of the viewer is enough, even without a refusal aimed at this
    // country. The next test does the same the other way round, with the names swapped.
    if (viewer->traderestrictions != 0 || record->refusetrade != 0)
        Append(g_relations, kLimit, GetText("ALR_TRADE"), {mine, theirs});
    if (back != nullptr && (country.traderestrictions != 0 || back->refusetrade != 0))
        Append(g_relations, kLimit, GetText("ALR_TRADE"), {theirs, mine});
    if (record->permanentcb != 0) Append(g_relations, kLimit, GetText("ALR_PERMCB"), {mine, theirs});
    if (back != nullptr && back->permanentcb != 0) Append(g_relations, kLimit, GetText("ALR_PERMCB"), {theirs, mine});
    // Writes one line for each temporary casus belli with its own expiry date. Entries that are
    // not temporary are passed over here; the permanent ones were reported above from the
    // permanentcb flag.
    const auto temporaryLines = [&](const CKVDipRelation& from, const char* holder, const char* target) {
        for (auto* node = from.casusbellilist.GetHead(); node != nullptr; node = node->next) {
            const CKVCasusBelli* cb = node->deleted ? nullptr : node->item;
            if (cb == nullptr || cb->temporary == 0) continue;
            Append(g_relations, kLimit, GetText("ALR_TEMPCB"),
                   {holder, target, MonthName(cb->expirydate.month), static_cast<int>(cb->expirydate.year)});
        }
    };
    temporaryLines(*record, mine, theirs);
    if (back != nullptr) temporaryLines(*back, theirs, mine);
    // The value is held between -200 and 200 and then cut toward zero: 37.8 becomes 37 and is
    // shown with a plus, 250 becomes 200. A negative number brings its own minus, and zero stands
    // without a sign.
    const int value = static_cast<int>(std::fmax(-200.0f, std::fmin(200.0f, record->value)));
    Append(g_relations, kLimit, GetText("ALR_RELATION"), {mine, theirs, value > 0 ? "+" : "", value});
    return g_relations.c_str();
}
