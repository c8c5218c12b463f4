/*
 * Turns money invested in a country's technology branches and stability into levels, and saves and
 * loads that state. AddInvestment asks the virtual GetNextLevelCost for the price, so stability
 * goes through the same steps as the other branches with its own formula. Both formulas read the
 * owner's inflation, policies, religion and vassals afresh on each call, which is why SetOwner has
 * to run first: without an owner the cost is 0. The block's reader and writer hand each branch's
 * nested block to that branch, so the keys on the two sides must stay matched.
 */
#include "world/country_technology.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/defines.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "game/date_block.h"
#include "game/global.h"
#include "game/scenario_information.h"
#include "world/stability.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

std::int32_t AbsoluteStartYear() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr ? scenario->absoluteStartYear : kDefaultAbsoluteStartYear;
}

bool FantasyOn() {
    const CKVGlobal* global = GetGlobalState();
    return global != nullptr && global->IsFantasy();
}

// A float result as an int; values beyond the range stop at its ends.
std::int32_t CountryTechnologyTruncateToInt(float value) {
    // Only NaN differs from itself. It has to go first because it fails both range tests below,
    // and converting it to an int is undefined.
    if (!(value == value)) return 0;
    // 2147483520 is the largest float below 2^31, so from there on the result is pinned to the int
    // maximum.
    if (value >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The state religion's record, null for none or an index outside the table.
const ReligionRecord* StateReligion(const CKVCountry& country) { return GetReligionRecord(country.GetReligion()); }

bool IsEmperor(const CKVCountry& country) {
    return GetEmperorIndex() != 0 && GetEmperorIndex() == country.GetIndex();
}

// (10 - centralization) x 0.2 x 0.02 x the vassals on the capital's
// continent.
float VassalTerm(const CKVCountry& country) {
    // With centralization 0 and 5 such vassals this is 10 x 0.2 x 0.02 x 5 = 0.2; at
    // centralization 10 it is 0 however many vassals there are.
    return static_cast<float>(10 - country.GetPolicySlider(CKVDomesticPolicy::kCentralization)) * 0.2f * 0.02f *
           static_cast<float>(country.vassalsnearby);
}

std::string TextOfKey(const char* format, const char* prefix, std::int32_t n) {
    char key[kStringSize];
    FormatString(key, format, prefix, n);
    return GetText(key);
}

}  // namespace

// ---- CKVTechnology ----

bool CKVTechnology::CanAdvance() const { return level_ < EntryCount() - 2; }

std::string CKVTechnology::GetLevelName(std::int32_t n) const {
    // Stops at EntryCount() - 2, where CanAdvance ends, although SetLevel accepts one level more.
    n = std::max(0, std::min(n, EntryCount() - 2));
    return TextOfKey("%s_%d", GetTechnologyPrefix(branch_), n);
}

std::string CKVTechnology::GetNextLevelName() const {
    return CanAdvance() ? GetLevelName(level_ + 1) : std::string("---");
}

std::string CKVTechnology::GetImprovementText() const {
    return TextOfKey("%s_IMPSTRING_%d", GetTechnologyPrefix(branch_), level_);
}

// Positive while level n is still ahead of its time: a start year of 1400, 120 average years and a
// current year of 1500 give 20. Computed in 64 bits so that large table years cannot overflow.
std::int64_t CKVTechnology::YearsBeyondSchedule(std::int32_t n) const {
    const CKVTechnologyTableEntry* entry = GetTechnologyEntry(branch_, n);
    const std::int64_t years = entry != nullptr ? entry->averageYears : 0;
    return AbsoluteStartYear() + years - GetCurrentDate().GetYear();
}

std::int32_t CKVTechnology::GetYearsAhead() const {
    if (level_ == 0) return 0;
    // Looks at the entry below the current level and grants ten years of grace: 20 years beyond
    // the schedule count as 10, and 10 or fewer count as none.
    const std::int64_t years = YearsBeyondSchedule(level_ - 1) - 10;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(years, 0, std::numeric_limits<std::int32_t>::max()));
}

float CKVTechnology::GetAheadFactor() const {
    // Uses the full distance without the ten years of grace: 20 years give 20 / 10 + 0.5 = 2.5,
    // which makes the next level cost 3.5 times as much. GetNextLevelCost asks for it only above
    // level 0, since it reads the entry one below.
    return static_cast<float>(YearsBeyondSchedule(level_ - 1)) / 10.0f + 0.5f;
}

std::int32_t CKVTechnology::GetNextLevelCost() const {
    if (owner_ == nullptr) return 0;
    CKVCountry& country = *owner_;
    const CKVTechnologyTableEntry* entry = GetTechnologyEntry(branch_, level_);
    const float entryCost = entry != nullptr ? static_cast<float>(entry->cost) : 0.0f;

    // Inflation scales the table cost, and the floor of 1 keeps a missing or free entry from
    // making the product zero.
    float a = (1.0f + country.GetInflation()) * entryCost;
    if (a < 1.0f) a = 1.0f;
    const float s = GetTechGroupSpeed(country);
    // A group speed of 1 leaves the cost as it is, while 0.5 multiplies it by 1.5.
    float x = GetResearchCostFactor(country) * (2.0f - s) * a;
    const std::int32_t centralization = country.GetPolicySlider(CKVDomesticPolicy::kCentralization);
    const std::int32_t innovative = country.GetPolicySlider(CKVDomesticPolicy::kInnovative);
    // Each step of centralization above 5 takes off 2% and each step of innovative 3%; below 5
    // they add as much. Both at 10 give 0.75, both at 0 give 1.25.
    x *= 1.0f - static_cast<float>(centralization - 5) * 10.0f / 500.0f -
         static_cast<float>(innovative - 5) * 15.0f / 500.0f;
    const std::int32_t religion = country.GetReligion();
    if (StateReligion(country) != nullptr && country.GetIndex() > 0 &&
        GetReligionDefender(religion) == country.GetIndex()) {
        // The define is a percentage: 115 makes research 15% dearer.
        x = x * std::trunc(GetDefine(DEF_DOF_TECH_PENALTY)) / 100.0f;
    }
    // The grace period decides whether the surcharge applies at all, so it sets in abruptly: 10
    // years beyond the schedule cost nothing extra, 11 already multiply the cost by 2.6.
    if (level_ > 0 && GetYearsAhead() > 0) x *= 1.0f + GetAheadFactor();
    return CountryTechnologyTruncateToInt(x);
}

bool CKVTechnology::AddInvestment(float amount) {
    if (!CanAdvance()) return false;
    invested_ += amount;
    // Written as a negated test so that NaN is also reset to 0.
    if (!(invested_ > 0.0f)) invested_ = 0.0f;
    const std::int32_t cost = GetNextLevelCost();
    if (invested_ < static_cast<float>(cost)) return false;
    // The surplus is kept for the following level: 950 held plus 100 at a cost of 1000 leaves 50.
    // Even a surplus that covers another level waits for the next call.
    invested_ -= static_cast<float>(cost);
    AdvanceLevel();
    return true;
}

void CKVTechnology::SetLevel(std::int32_t n) {
    // The outer max is applied last, so an empty table still gives level 0 rather than -1.
    level_ = std::max(0, std::min(n, EntryCount() - 1));
}

std::int32_t CKVTechnology::GetMaxLevel() const { return EntryCount() - 1; }

CLSList* CKVTechnology::WriteScript() {
    auto* list = new CLSList();
    list->Append(WriteBoostDate());
    list->Append(new CLSymbol(new CLInteger(level_), KW_level));
    list->Append(new CLSymbol(new CLFloat(invested_), KW_value));
    return list;
}

int CKVTechnology::Read(ParseContext* context) {
    // The handler returns 1 to go on with the next key and a negative number to fail the block. A
    // level or value that is not a number is skipped and the field keeps what it had.
    return ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            case KW_level:
                // SetLevel is virtual, so the same reader clamps a stability level to its own
                // range, negative levels included.
                if (value.type == kTokenNumber || value.type == kTokenDecimal)
                    SetLevel(ScriptTextToInt(value.text));
                return 1;
            case KW_date:
                if (value.type != kTokenOpenBrace) {
                    ReportParseError(context, "No Left curly");
                    return 1;
                }
                {
                    const int result = ReadDate(context, boostDate_);
                    // Success is turned into 1 so that reading goes on after the date.
                    return result < 0 ? result : 1;
                }
            case KW_value:
                if (value.type == kTokenNumber || value.type == kTokenDecimal)
                    SetInvestment(ParseFloat(value.text));
                return 1;
            default:
                ReportParseError(context, "Technology : Unexpected field");
                return -2;
        }
    });
}

// ---- CKVStability ----

bool CKVStability::CanAdvance() const { return level_ < kMaxStability; }

std::string CKVStability::GetLevelName(std::int32_t /*n*/) const { return " "; }

void CKVStability::SetLevel(std::int32_t n) {
    level_ = std::clamp(n, kMinStability, kMaxStability);
}

std::int32_t CKVStability::GetNextLevelCost() const {
    CKVCountry* owner = GetOwner();
    if (owner == nullptr) return 0;
    CKVCountry& country = *owner;
    const std::int32_t stateReligion = country.GetReligion();
    const ReligionRecord* state = StateReligion(country);
    const CKVReligionDB* religions = GetReligionDB();
    const float defaultCost = GetDefine(DEF_DEFAULT_STABILITY_COST);

    float sum = 0.0f;
    for (const auto* node = country.cities.GetHead(); node != nullptr; node = node->next) {
        const CKVCity* city = node->deleted ? nullptr : AsCity(node->item);
        if (city == nullptr) continue;
        // A colony costs a flat 5 whatever its religion, and gets no stability bonus.
        if (city->IsColony()) {
            sum += 5.0f;
            continue;
        }
        const CProvince* province = GetProvince(city->GetLocation());
        const std::int32_t religion = province != nullptr ? province->GetReligion() : -1;
        float cost = defaultCost;
        if (ReligionsDiffer(religion, stateReligion, religions)) {
            cost = state != nullptr ? state->stabilityCost : defaultCost;
            const ReligionRecord* local = GetReligionRecord(religion);
            // A predominant state religion doubles the cost for a province of another religious
            // group; a province without a religion record counts as another group.
            if (state != nullptr && state->predominance && (local == nullptr || local->group != state->group))
                cost *= 2.0f;
        }
        sum += cost - (state != nullptr ? state->stabilityBonus : 0.0f);
        // The floor applies to the running sum after each city, not once at the end: net costs of
        // -3 and then 10 give 5 + 10 = 15, not 7.
        if (sum < 5.0f) sum = 5.0f;
    }
    sum += 2.0f * static_cast<float>(country.tradingposts.GetCount());

    const float inflation = country.GetInflation();
    const std::int32_t innovative = country.GetPolicySlider(CKVDomesticPolicy::kInnovative);
    const std::int32_t serfdom = country.GetPolicySlider(CKVDomesticPolicy::kSerfdom);
    // Innovative 10 with serfdom 5 gives 1.25, serfdom 10 with innovative 5 gives 0.5.
    float r = (1.0f + static_cast<float>(innovative - 5) * 25.0f / 500.0f -
               static_cast<float>(serfdom - 5) * 50.0f / 500.0f) *
              ((1.0f + inflation) * sum);
    // One percent off for each one counted, capped at 50, so this step at most halves the cost.
    r *= 1.0f - 0.01f * static_cast<float>(std::min(50, country.GetManufactoryCount(1)));

    const float badboy = country.badboy;
    const std::int32_t limit = country.GetBadboyLimit();
    float k;
    // The rate applies to the whole badboy, so the cost jumps at each threshold. With a limit of
    // 30, a badboy of 15 adds 30%, 16 adds 64%, 30 adds 120% and 31 adds 248%; the cap below stops
    // at 300%.
    if (badboy <= static_cast<float>(limit / 2))
        k = badboy * 0.02f;
    else if (badboy <= static_cast<float>(limit))
        k = badboy * 0.04f;
    else
        k = badboy * 0.08f;
    k = std::min(k, 3.0f);
    r *= 1.0f + k;

    if (IsEmperor(country))
        r *= 1.0f - 0.01f * static_cast<float>(CountSupportingElectors(&country));
    // Vassals take off at most 20%.
    const float m = std::max(0.8f, 1.0f - VassalTerm(country));
    return CountryTechnologyTruncateToInt(m * r);
}

// ---- CKVTechnologyBase ----

CKVTechnologyBase::CKVTechnologyBase() = default;

int CKVTechnologyBase::HandleEvent(CKVEvent* /*event*/) { return kEventNotTaken; }

void CKVTechnologyBase::SetOwner(CKVCountry* owner) {
    owner_ = owner;
    // The cast gives the braced list a single element type; without it the loop does not compile.
    for (CKVTechnology* branch : {&land, &naval, &infra, &trade, static_cast<CKVTechnology*>(&stability)})
        branch->SetOwner(owner);
}

CKVTechnology& CKVTechnologyBase::GetBranch(TechBranch branch) {
    switch (branch) {
        case TechBranch::Land: return land;
        case TechBranch::Naval: return naval;
        case TechBranch::Infra: return infra;
        case TechBranch::Trade: break;
    }
    // Trade leaves the switch to return here, as would a value outside the enum. Stability is not
    // reachable through this method.
    return trade;
}

const CKVTechnology& CKVTechnologyBase::GetBranch(TechBranch branch) const {
    // The cast is sound because the other overload only picks a reference and changes nothing.
    return const_cast<CKVTechnologyBase*>(this)->GetBranch(branch);
}

bool CKVTechnologyBase::AllowsFeature(TechFeature feature) const {
    // Relies on the order of TechFeature: land features first, then naval, infra and trade. A new
    // feature must be placed within its branch's range or the wrong level is tested.
    if (feature < kFeatureWarships) return Allows(land, feature);
    if (feature < kFeatureColonists) return Allows(naval, feature);
    if (feature < kFeatureMerchants) return Allows(infra, feature);
    return Allows(trade, feature);
}

CLSList* CKVTechnologyBase::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(land.WriteScript(), KW_land));
    list->Append(new CLSymbol(naval.WriteScript(), KW_naval));
    list->Append(new CLSymbol(stability.WriteScript(), KW_stability));
    list->Append(new CLSymbol(trade.WriteScript(), KW_trade));
    list->Append(new CLSymbol(infra.WriteScript(), KW_infra));
    // The leading :: is needed because the member GetTechGroup hides the free function. An index
    // outside the table is saved under the name of group 0.
    const TechGroupRecord* group = ::GetTechGroup(techGroup_);
    if (group == nullptr) group = ::GetTechGroup(0);
    list->Append(new CLSymbol(new CLString(group != nullptr ? group->name : ""), KW_group));
    return list;
}

int CKVTechnologyBase::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() {
        CKVTechnology* branch = nullptr;
        switch (context->key.type) {
            case KW_land: branch = &land; break;
            case KW_naval: branch = &naval; break;
            case KW_trade: branch = &trade; break;
            case KW_infra: branch = &infra; break;
            case KW_stability: branch = &stability; break;
            case KW_group: {
                const std::int32_t index = GetTechGroupIndex(context->value.text);
                if (index < 0) ReportParseError(context, "Illegal techgroup");
                // An unknown group name is reported and replaced by group 0, and the rest of the
                // block is still read.
                techGroup_ = index < 0 ? 0 : index;
                return 1;
            }
            default:
                ReportParseError(context, "TechBase : Unexpected field");
                return -2;
        }
        if (context->value.type != kTokenOpenBrace) {
            ReportParseError(context, "No left curly");
            return 1;
        }
        const int result = branch->Read(context);
        return result < 0 ? result : 1;
    });
}

// ---- Cost factors ----

float GetTechGroupSpeed(const CKVCountry& country) {
    const TechGroupRecord* group = GetTechGroup(country.GetTechnology().GetTechGroup());
    // The fallback of 0.01 makes the research factor 2 - 0.01 = 1.99, nearly double the cost.
    return group != nullptr ? group->techSpeed : 0.01f;
}

float GetResearchCostFactor(const CKVCountry& country) {
    const std::int32_t n = country.citycount;
    float b;
    if (n >= 8) {
        b = static_cast<float>(n) * 0.125f;
        // Growth beyond 8 cities counts for only a tenth: 20 cities give 2.5, softened to 1.15.
        if (b > 1.0f) b = (b - 1.0f) * 0.1f + 1.0f;
    } else {
        static constexpr float kSmall[8] = {0.5f, 0.5f, 0.6f, 0.7f, 0.75f, 0.8f, 0.9f, 0.95f};
        b = kSmall[std::max(0, n)];
    }
    // A country earning less than 100 a year, judged by its last month times 12, pays no surcharge
    // for its size.
    if (country.ledger->lastMonthIncomeTotal * 12.0f < 100.0f && b > 1.0f) b = 1.0f;
    if (const ReligionRecord* state = StateReligion(country)) b -= state->techSpeed;
    if (IsEmperor(country)) b -= 0.01f * static_cast<float>(CountSupportingElectors(&country));
    b -= std::min(0.02f, VassalTerm(country));
    // The limits come before the contact penalties below, so those can lift the factor above 2.
    b = std::clamp(b, 0.5f, 2.0f);
    if (FantasyOn()) return b;
    // Fewer than five contacts with countries beyond the whiteman penalty.
    if (country.FailsWhitemanRule()) b += static_cast<float>(5 - country.whiteman);
    // The fewer countries known, the larger the penalty: 3 known add 1.7.
    if (country.knowncountries <= static_cast<std::int32_t>(GetDefine(DEF_COUNTRY_ISOLATION_PENALTY)))
        b += 2.0f - static_cast<float>(country.knowncountries) / 10.0f;
    return b;
}
