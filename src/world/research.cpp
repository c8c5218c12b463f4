/*
 * Turns a country's ruler, manufactories, trade policy and technology lag into bonus money for
 * research, and applies investments that may gain a level. The catch-up from GetCatchUp is scaled
 * by DelayTerm, then added by GetResearchBonus and shown by the technology tooltips.
 * InvestTechnology writes a gained level back to the record of the technology group, from which
 * GetCatchUp later measures the lag. Tooltip builders return pointers into two fixed buffers, so a
 * text lasts only until the next tooltip that uses the same buffer.
 */
#include "world/research.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/event_routes.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "military/unit.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/country_technology.h"

namespace {

// Manufactory kinds of the country's cities.
constexpr int kLuxury = 1;
constexpr int kWeapons = 2;
constexpr int kNavalEquipment = 3;
constexpr int kRefinery = 4;
constexpr int kGoods = 5;

std::int32_t Truncate(float value) { return static_cast<std::int32_t>(std::trunc(value)); }

// trunc(catch-up x tech speed): the catch-up part of a bonus.
std::int32_t DelayTerm(const CKVCountry& country, TechBranch branch) {
    // GetCatchUp caps its sum at 100 / speed, and multiplying by the speed here undoes that, so
    // for a positive speed the term stays at 25 or less. At speed 0.5 the cap is 200, its quarter
    // is 50, and 50 x 0.5 is 25.
    return Truncate(static_cast<float>(GetCatchUp(country, branch)) * GetTechGroupSpeed(country));
}

// The trade penalty of a high mercantilism, before any refusal: 0 or below.
std::int32_t MercantilismTerm(const CKVCountry& country) {
    // A slider of 8 gives -3 x 10 / 5 = -6; a slider of 3 gives 4, which the next line cuts to 0.
    // Callers add the refusals to this term, so at 8 the first six refusals cost nothing.
    const std::int32_t p0 = -(country.GetPolicySlider(CKVDomesticPolicy::kMercantilism) - 5) * 10 / 5;
    return p0 > 0 ? 0 : p0;
}

struct BranchMessage {
    std::int32_t type;
    std::int32_t panel;
};

BranchMessage MessageOf(TechBranch branch) {
    switch (branch) {
        case TechBranch::Land: return {kMessageLandTechIncrease, kPanelLandTechnology};
        case TechBranch::Naval: return {kMessageNavalTechIncrease, kPanelNavalTechnology};
        case TechBranch::Infra: return {kMessageInfraTechIncrease, kPanelTreasury};
        case TechBranch::Trade: break;
    }
    return {kMessageTradeTechIncrease, kPanelTreasury};
}

bool IsLocalPlayersCountry(const CKVCountry& country) {
    const CKVPlayer* player = GetLocalPlayer();
    return player != nullptr && player->GetIndex() == country.GetIndex();
}

void UpdateFleetBlockades(CKVCountry& country) {
    for (int which = 0; which < 2; ++which) {
        country.GetUnitList(which).ForEach([](CKVUnit* unit) {
            if (unit != nullptr && unit->IsFleet())
                if (CProvince* sea = GetProvince(unit->GetLocation())) sea->UpdateNeighbourBlockades();
        });
    }
}

// The tooltips' two buffers: one shared by the four technology tooltips,
// one for stability.
char g_techTooltip[kStringSize];
char g_stabilityTooltip[kStringSize];

// Builds a tooltip line by line into its buffer.
class Tooltip {
public:
    // Taking the array by reference fixes its size at kStringSize, the limit Line relies on.
    // Emptying it here drops the text of the previous tooltip.
    explicit Tooltip(char (&buffer)[kStringSize]) : buffer_(buffer) { buffer_[0] = '\0'; }

    // The text of the key with the number in its place, on a line of its
    // own; cut where the buffer ends.
    void Line(const char* key, std::int32_t number) {
        char line[kStringSize];
        FormatNumberTemplate(line, sizeof line, GetText(key), number);
        std::size_t used = std::strlen(buffer_);
        if (used > 0 && used + 1 < kStringSize) {
            buffer_[used++] = '\n';
            buffer_[used] = '\0';
        }
        // One byte is kept for the terminator. In a full buffer the room is 0, so the copy below
        // adds nothing instead of running past the end.
        const std::size_t room = kStringSize - 1 - used;
        const std::size_t length = std::min(std::strlen(line), room);
        std::memcpy(buffer_ + used, line, length);
        buffer_[used + length] = '\0';
    }
    // The tested number is separate from the shown one so that a penalty can appear as a negative:
    // an exhaustion of 3 is tested as 3 and shown as -3.
    void LineWhenPositive(const char* key, std::int32_t shown, std::int32_t test) {
        if (test > 0) Line(key, shown);
    }
    const char* Text() const { return buffer_; }

private:
    char (&buffer_)[kStringSize];
};

}  // namespace

// ---- Catch-up and bonuses ----

std::int32_t GetCatchUp(const CKVCountry& country, TechBranch branch) {
    if (branch == TechBranch::Naval && country.coastalshare < 0.01f) return 0;
    const CKVTechnologyBase& technology = country.GetTechnology();
    const TechGroupRecord* group = GetTechGroup(technology.GetTechGroup());
    // Without a group record both the best level and the member count are 0, so a country at level
    // 0 or above gets no catch-up.
    const std::int64_t best =
        group != nullptr ? group->HighestLevel(branch) : 0;
    const std::int64_t d = best - technology.GetBranch(branch).GetLevel();
    // A gap of up to 2 levels counts 8 for each level, and from 3 on the square is added: 2 gives
    // 16, 3 gives 24 + 9 = 33. A country at or above the best gets 0 here, not a negative amount.
    std::int64_t behind = d > 0 ? 8 * d : 0;
    if (d > 2) behind += d * d;
    const std::int64_t members = group != nullptr ? group->members : 0;
    // The integer division means a group of fewer than eight members adds nothing. A gap of 4, 17
    // members and a cost factor of 1 give 48 + 2 = 50.
    const float x = static_cast<float>(behind + members / 8) / GetResearchCostFactor(country);
    const std::int64_t f = static_cast<std::int64_t>(std::trunc(x));
    const float h = 100.0f / GetTechGroupSpeed(country);
    // Continuing that example at speed 1, the cap is 100, so 50 passes and its quarter is cut to
    // 12. A slower group has a higher cap, which DelayTerm evens out.
    const std::int64_t capped = static_cast<float>(f) <= h ? f : static_cast<std::int64_t>(std::trunc(h));
    return static_cast<std::int32_t>(capped / 4);
}

std::int32_t GetLandCatchUp(const CKVCountry& c) { return GetCatchUp(c, TechBranch::Land); }
std::int32_t GetNavalCatchUp(const CKVCountry& c) { return GetCatchUp(c, TechBranch::Naval); }
std::int32_t GetInfraCatchUp(const CKVCountry& c) { return GetCatchUp(c, TechBranch::Infra); }
std::int32_t GetTradeCatchUp(const CKVCountry& c) { return GetCatchUp(c, TechBranch::Trade); }

std::int32_t GetResearchBonus(const CKVCountry& country, TechBranch branch) {
    const std::int32_t delay = DelayTerm(country, branch);
    switch (branch) {
        case TechBranch::Land:
            return delay + country.GetMonarchMIL() + 5 * country.GetManufactoryCount(kWeapons);
        case TechBranch::Naval:
            return delay + country.GetMonarchMIL() + 5 * country.GetManufactoryCount(kNavalEquipment);
        case TechBranch::Infra:
            return delay + country.GetMonarchADM() + 5 * country.GetManufactoryCount(kGoods);
        case TechBranch::Trade: break;
    }
    std::int32_t p = MercantilismTerm(country);
    // While traderestrictions is set the refusals are left out, and p ends at 0 because the
    // mercantilism term is never above 0. Otherwise a slider of 8 with 10 refusals leaves -6 + 10
    // = 4 to subtract.
    if (!(country.traderestrictions != 0)) p += country.traderefusals;
    // An unused allowance must not become a bonus: -6 with 4 refusals is -2 and counts as 0.
    if (p < 0) p = 0;
    return delay + country.GetMonarchADM() + 5 * country.GetManufactoryCount(kRefinery) - p;
}

std::int32_t GetLandResearchBonus(const CKVCountry& c) { return GetResearchBonus(c, TechBranch::Land); }
std::int32_t GetNavalResearchBonus(const CKVCountry& c) { return GetResearchBonus(c, TechBranch::Naval); }
std::int32_t GetInfraResearchBonus(const CKVCountry& c) { return GetResearchBonus(c, TechBranch::Infra); }
std::int32_t GetTradeResearchBonus(const CKVCountry& c) { return GetResearchBonus(c, TechBranch::Trade); }

std::int32_t GetStabilityResearchBonus(const CKVCountry& country) {
    // One luxury manufactory, an ADM of 6 and an exhaustion of 2.9 give 5 + 12 - 2 = 15. There is
    // no floor, so high exhaustion can make the result negative.
    return 5 * country.GetManufactoryCount(kLuxury) + 2 * country.GetMonarchADM() -
           Truncate(country.warexhaustion);
}

// ---- Investing ----

void RefreshCountryUnitSprites(CKVCountry& country) {
    for (int which = 0; which < 2; ++which)
        country.GetUnitList(which).ForEach([](CKVUnit* unit) {
            if (unit != nullptr) unit->RefreshPicture();
        });
}

bool InvestTechnology(CKVCountry& country, TechBranch branch, float amount) {
    CKVTechnology& technology = country.GetTechnology().GetBranch(branch);
    // Read before AddInvestment can change it, since the blockade test below compares the old
    // level with the new one.
    const std::int32_t before = technology.GetLevel();
    if (!technology.AddInvestment(amount)) return false;
    const std::int32_t level = technology.GetLevel();

    if (IsLocalPlayersCountry(country)) {
        const BranchMessage message = MessageOf(branch);
        PostGameMessageWithPanel(technology.GetCurrentLevelName().c_str(), message.type,
                                 country.GetIndex(), technology.GetImprovementText().c_str(),
                                 message.panel);
    }
    RefreshCountryUnitSprites(country);
    if (branch == TechBranch::Naval) {
        const std::int32_t threshold = GetFeatureThreshold(kFeatureBlockade);
        // True only for the investment that crosses the threshold. With a threshold of 10, going
        // from 9 to 11 updates the blockades, while going from 10 to 11 does not.
        if (before < threshold && level >= threshold) UpdateFleetBlockades(country);
    }
    if (TechGroupRecord* group = GetTechGroup(country.GetTechnology().GetTechGroup())) {
        // This is a reference into the group record, so the assignment below changes the group
        // itself. The comparison keeps a lagging member from lowering the best level.
        std::int32_t& best = group->HighestLevel(branch);
        if (level > best) best = level;
    }
    return true;
}

bool InvestLandTechnology(CKVCountry& c, float amount) { return InvestTechnology(c, TechBranch::Land, amount); }
bool InvestNavalTechnology(CKVCountry& c, float amount) { return InvestTechnology(c, TechBranch::Naval, amount); }
bool InvestInfraTechnology(CKVCountry& c, float amount) { return InvestTechnology(c, TechBranch::Infra, amount); }
bool InvestTradeTechnology(CKVCountry& c, float amount) { return InvestTechnology(c, TechBranch::Trade, amount); }

void CKVCountry::InvestInStability(float amount) {
    if (!GetTechnology().stability.AddInvestment(amount)) return;
    if (IsLocalPlayersCountry(*this)) PostStabilityMessage(GetIndex(), kMessageStabilityIncrease);
}

// ---- Tooltips ----

const char* CKVCountry::BuildStabilityCostText() const {
    Tooltip text(g_stabilityTooltip);
    text.Line("TWSTAB_ADM", 2 * GetMonarchADM());
    const std::int32_t luxury = GetManufactoryCount(kLuxury);
    text.LineWhenPositive("TWSTAB_MAN", 5 * luxury, luxury);
    const std::int32_t exhaustion = Truncate(warexhaustion);
    // The exhaustion is truncated before the test, so 0.9 becomes 0 and the line is left out.
    text.LineWhenPositive("TWSTAB_EXH", -exhaustion, exhaustion);
    return text.Text();
}

namespace {

// One technology tooltip: the ruler's skill, the matching manufactories
// when there are any, the refusals of trade when given, and the catch-up
// when there is one.
struct TechSpeedLines {
    const char* skillKey;
    const char* manufactoryKey;
    int manufactoryKind;
    const char* delayKey;
};

// The refusals pointer is null for branches without a trade penalty. Otherwise it holds the net
// amount after the mercantilism allowance, and its line appears only when that is above 0.
const char* BuildTechSpeedText(const CKVCountry& country, TechBranch branch, std::int32_t skill,
                               const TechSpeedLines& lines, const std::int32_t* refusals = nullptr) {
    Tooltip text(g_techTooltip);
    text.Line(lines.skillKey, skill);
    const std::int32_t manufactories = 5 * country.GetManufactoryCount(lines.manufactoryKind);
    text.LineWhenPositive(lines.manufactoryKey, manufactories, manufactories);
    if (refusals != nullptr) text.LineWhenPositive("TWTRADE_REFUSE", -*refusals, *refusals);
    const std::int32_t delay = DelayTerm(country, branch);
    text.LineWhenPositive(lines.delayKey, delay, delay);
    return text.Text();
}

}  // namespace

const char* CKVCountry::BuildLandTechSpeedText() const {
    return BuildTechSpeedText(*this, TechBranch::Land, GetMonarchMIL(),
                              {"TWLAND_MIL", "TWLAND_MAN", kWeapons, "TWLAND_DELAY"});
}

const char* CKVCountry::BuildNavalTechSpeedText() const {
    return BuildTechSpeedText(*this, TechBranch::Naval, GetMonarchMIL(),
                              {"TWNAVAL_MIL", "TWNAVAL_MAN", kNavalEquipment, "TWNAVAL_DELAY"});
}

const char* CKVCountry::BuildInfraTechSpeedText() const {
    return BuildTechSpeedText(*this, TechBranch::Infra, GetMonarchADM(),
                              {"TWINFRA_ADM", "TWINFRA_MAN", kGoods, "TWLAND_DELAY"});
}

const char* CKVCountry::BuildTradeTechSpeedText() const {
    // Unlike the bonus, the refusals count also while trade restrictions
    // are on.
    std::int32_t q = MercantilismTerm(*this);
    const std::int32_t count = GetCountryCount();
    for (std::int32_t j = 1; j < count && j < kCountryTableSize; ++j) {
        // With restrictions on, each other country in the walk counts once without asking
        // RefusesTradeWith. Starting from -6 at a slider of 8, ten counted countries leave q at 4,
        // which the tooltip shows as -4.
        if ((traderestrictions != 0 && j != GetIndex()) || RefusesTradeWith(j)) ++q;
    }
    return BuildTechSpeedText(*this, TechBranch::Trade, GetMonarchADM(),
                              {"TWTRADE_ADM", "TWTRADE_MAN", kRefinery, "TWLAND_DELAY"}, &q);
}
