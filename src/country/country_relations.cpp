// The country's derived values (ruler skills, efficiencies, shares), its
// relation queries and the monthly drift, and the booking of money and
// loans.
#include <algorithm>
#include <cmath>

#include "core/defines.h"
#include "core/identity.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/global.h"
#include "game/scenario_information.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/technology.h"

namespace {

// Index 0 is excluded first, so a reserved index that is itself 0 cannot match. Mercenaries are
// not in the list and follow the ordinary war bits.
bool IsHostileReservedCountry(std::int32_t index) {
    return index != 0 && (index == GetRebelsCountryIndex() || index == GetNativesCountryIndex() ||
                          index == GetPiratesCountryIndex());
}

// Gives null for an index outside the records, which the callers read as no relation at all.
const CKVDipRelation* CountryRelationsRecordToward(const CKVCountry& country, std::int32_t index) {
    return index >= 0 && index < kRelationRecordCount ? &country.diplomacy->relationrecords[index] : nullptr;
}

// The record whose skills stand for the ruler: the minister while it
// stands for the ruling monarch (an identity both hold), else the monarch.
CKVMonarch* Ruler(const CKVCountry& country) {
    if (country.monarch == nullptr) return nullptr;
    const CKVID id = country.monarch->GetIdentity();
    // The null identity has to be ruled out, or a monarch without an identity would match a
    // minister whose monarch field is null too.
    if (!(id == kNullID) && country.minister.monarch == id) return const_cast<CKVMinister*>(&country.minister);
    return country.monarch;
}

// Gives null for an object of another type as well as for null, so the loan loops can skip both
// with one test.
CKVLoan* AsLoan(CKVObj* object) { return dynamic_cast<CKVLoan*>(object); }

// One of the state religion's efficiency terms; 0 without a religion.
float ReligionEfficiency(std::int32_t religion, float ReligionRecord::*term) {
    const ReligionRecord* record = GetReligionRecord(religion);
    return record != nullptr ? record->*term : 0.0f;
}

}  // namespace

// ----------------------------------------------------------- the ruler

std::int32_t CKVCountry::GetMonarchADM() const {
    CKVMonarch* ruler = Ruler(*this);
    // A country without a ruler works with skill 3, here and in the other skill getters.
    return ruler != nullptr ? ruler->GetADM() : 3;
}

std::int32_t CKVCountry::GetMonarchMIL() const {
    CKVMonarch* ruler = Ruler(*this);
    return ruler != nullptr ? ruler->GetMIL() : 3;
}

std::int32_t CKVCountry::GetEffectiveDIP() const {
    CKVMonarch* ruler = Ruler(*this);
    if (ruler == nullptr) return 3;
    // Slider 5 is neutral and each step is worth 0.4, so 0 to 10 spans -2 to +2.
    const float term = static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kAristocracy) - 5) * 2.0f / 5.0f;
    // The cap of 9 applies before the slider term, so the result can reach 11. The cast drops the
    // fraction: skill 4 with slider 6 is 4.4 and gives 4, but with slider 4 it is 3.6 and gives 3.
    return static_cast<std::int32_t>(static_cast<float>(std::min(9, ruler->GetDIP())) + term);
}

const char* CKVCountry::GetRulerName() const {
    if (monarch != nullptr) {
        // The name comes from the leader with the monarch's identity; when none is found the
        // country's own name is used.
        const CKVID id = monarch->GetIdentity();
        if (const CKVLeader* person = ResolveLeader(id)) return person->GetName();
    }
    return GetName();
}

// --------------------------------------------------------- derived values

float CKVCountry::GetProductionEfficiency() const {
    // The technology level gives the base, and manufactories of kind 5, religion and policy add to
    // it. A level of 0.20 with three such manufactories, 0.05 from religion and a policy term of 2
    // makes 0.20 + 0.03 + 0.05 + 0.02 = 0.30.
    const auto* entry = GetTechnologyEntry(TechBranch::Infra, technology->infra.GetLevel());
    const auto* infra = entry != nullptr ? const_cast<CKVTechnologyTableEntry*>(entry)->AsInfra() : nullptr;
    const float level = infra != nullptr ? infra->efficiency : 0.0f;
    float e = (level + static_cast<float>(manufactoriesbykind[5]) * 0.01f) +
              ReligionEfficiency(GetReligion(), &ReligionRecord::productionEfficiency) +
              policy->GetProductionTerm() * 0.01f;
    return std::max(e, 0.01f);
}

float CKVCountry::GetTradeEfficiency() const {
    // A sum like the production one, but with both policy terms subtracted. A level of 0.30, two
    // manufactories of kind 4, no religion, policy terms 1 and 2, one agreement, one refusal and
    // two monopolies give 0.30 + 0.02 - 0.03 - 0.03 - 0.03 + 0.04 = 0.27.
    const auto* entry = GetTechnologyEntry(TechBranch::Trade, technology->trade.GetLevel());
    const auto* trade = entry != nullptr ? const_cast<CKVTechnologyTableEntry*>(entry)->AsTrade() : nullptr;
    const float level = trade != nullptr ? trade->efficiency : 0.0f;
    const float a = static_cast<float>(policy->Term(CKVDomesticPolicy::kAristocracy));
    const float l = static_cast<float>(policy->Term(CKVDomesticPolicy::kLand));
    float e = (level + static_cast<float>(manufactoriesbykind[4]) * 0.01f) +
              ReligionEfficiency(GetReligion(), &ReligionRecord::tradeEfficiency) + (-a - l) * 0.01f -
              static_cast<float>(tradeagreements) * 0.03f - static_cast<float>(traderefusals) * 0.03f +
              static_cast<float>(monopolycount) * 0.02f;
    // The floor keeps the result above zero however many penalties pile up.
    return std::max(e, 0.01f);
}

bool CKVCountry::HasMerchantPolicyBonus() const {
    const CKVGlobal* global = GetGlobalState();
    return (global != nullptr && global->IsFantasy()) || cotcount > 0 ||
           GetPolicySlider(CKVDomesticPolicy::kMercantilism) < 5;
}

// Fits the shares into a total of 1, serving naval first, then the list in its order, with the
// treasury taking what is left. Naval 0.5, land 0.4 and stability 0.3 leave 0.5, then 0.1, so
// stability is cut to 0.1 and the later shares and the treasury get 0.
void CKVCountry::NormaliseInvestmentShares() {
    navalpercentage = std::min(navalpercentage, 1.0f);
    float r = 1.0f - navalpercentage;
    for (float* share : {&landpercentage, &stabilitypercentage, &tepercentage, &pepercentage}) {
        if (*share > r) *share = std::clamp(r, 0.0f, 1.0f);
        r -= *share;
    }
    treasurypercentage = std::clamp(r, 0.0f, 1.0f);
}

bool CKVCountry::MayChangePolicy(std::int32_t value) const {
    if (policy->CanChange()) return true;
    if (GetStability() < -2.0f) return false;
    // The unsigned cast covers both ends in one test, since -1 becomes a number far above 10.
    return static_cast<std::uint32_t>(value) <= 10u;
}

std::int32_t GetSafeManufactoryLimit() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    const std::int32_t start = scenario != nullptr ? scenario->absoluteStartYear : kDefaultAbsoluteStartYear;
    std::int32_t y = GetCurrentDate().GetYear() - static_cast<std::int32_t>(std::trunc(GetDefine(DEF_COUNTRY_SAFEMANUF_OFFSET))) -
                     start;
    if (y < 0) y = 0;
    // Integer division makes the limit rise in steps: 30 years give 1 + 0, raised to the minimum
    // of 2, and 120 years give 6 + 1 = 7.
    return std::max(2, y / 20 + y / 120);
}

// ------------------------------------------------------------- relations

bool CKVCountry::IsAtWarWith(std::int32_t country) const {
    // Has to come before the reserved test, or the rebels would be at war with themselves.
    if (country == GetIndex()) return false;
    // Rebels, natives and pirates are at war with every other country without a war bit, whichever
    // side asks.
    if (IsHostileReservedCountry(country) || IsHostileReservedCountry(GetIndex())) return true;
    return HasWarBit(country);
}

// Reads a stored flag and, unlike IsAtWarWith, applies no rule of its own for the reserved
// countries.
bool CKVCountry::IsAtWarWithAnyone() const { return diplomacy != nullptr && diplomacy->atwarwithanyone != 0; }

bool CKVCountry::HasAnyAllianceWith(std::int32_t country) const {
    const CKVDipRelation* r = CountryRelationsRecordToward(*this, country);
    return r != nullptr && (r->dynastic || r->military || r->cobelligerent || r->vassal || r->overlord);
}

// Narrower than HasAnyAllianceWith: a dynastic or military tie is not enough and the overlord flag
// does not count, but the country itself does.
bool CKVCountry::IsWarAllyOrVassal(std::int32_t country) const {
    if (country == GetIndex()) return true;
    const CKVDipRelation* r = CountryRelationsRecordToward(*this, country);
    return r != nullptr && (r->cobelligerent || r->vassal);
}

namespace {

// The drift of the pair (i, j) for one month, before its clamp.
float RelationDrift(const CKVCountry& a, const CKVCountry& b) {
    const std::int32_t i = a.GetIndex();
    const std::int32_t j = b.GetIndex();
    const CKVDipRelation& r = a.diplomacy->relationrecords[j];
    const CKVDipRelation& rb = b.diplomacy->relationrecords[i];
    // A positive natural relation starts the drift at 0.05 and zero starts it at nothing. A
    // negative one starts it at -0.05, provided one side's badboy is above 1.
    const float natural = ComputeNaturalRelation(i, j);
    float d = 0.0f;
    // The drift toward the natural relation; infamy turns it down.
    if (natural < 0.0f && (a.badboy > 1.0f || b.badboy > 1.0f)) d = -0.05f;
    if (natural > 0.0f) d = 0.05f;
    // Vassal, military and dynastic ties draw closer; claims on each other drive apart.
    if (r.vassal || rb.vassal) {
        // A vassal tie replaces the alliance and claim terms below instead of adding to them.
        d += 0.5f;
    } else {
        if (r.military) d += 0.25f;
        if (r.dynastic) d += 0.25f;
        // The chain counts the strongest claim alone: a core together with a claim costs 0.5, not
        // 0.8.
        if (r.corecb)
            d -= 0.5f;
        else if (r.claimcb)
            d -= 0.3f;
        else if (r.cbprovincecb)
            d -= 0.1f;
    }
    // Refused trade.
    if (a.diplomacy->RefusesTradeWith(j) || b.diplomacy->RefusesTradeWith(i)) d -= 0.1f;
    // War apart, fighting side by side together.
    if (r.atwar) d -= 0.1f;
    if (r.cobelligerent) d += 0.25f;
    // Infamy beyond 10, 15 and 20.
    for (const float threshold : {10.0f, 15.0f, 20.0f})
        if (a.badboy > threshold || b.badboy > threshold) d -= 0.5f;
    // Neighbours or large countries far apart in technology draw closer.
    const bool borders = a.neighbours[j] != 0;
    if (borders || a.provinceincome > 200 || b.provinceincome > 200) {
        const CKVTechnologyBase& ta = a.GetTechnology();
        const CKVTechnologyBase& tb = b.GetTechnology();
        // A branch counts once however wide its gap. Two branches past their limits add 2/12,
        // about 0.17, and all four add 0.33.
        int count = 0;
        if (std::abs(ta.land.GetLevel() - tb.land.GetLevel()) > 2) ++count;
        if (std::abs(ta.naval.GetLevel() - tb.naval.GetLevel()) > 2) ++count;
        if (std::abs(ta.trade.GetLevel() - tb.trade.GetLevel()) > 1) ++count;
        if (std::abs(ta.infra.GetLevel() - tb.infra.GetLevel()) > 1) ++count;
        d += static_cast<float>(count) / 12.0f;
    }
    // Tolerance of each other's religion; restricted religions.
    d += 0.025f * (a.religion.GetTolerance(b.GetReligion()) + b.religion.GetTolerance(a.GetReligion()));
    if (AreReligionsRestricted(a.GetReligion(), b.GetReligion())) d -= 0.1f;
    // Peaceful neighbours, trade, guarantees and access.
    if (borders && a.diplomacy->atwarwithanyone == 0 && b.diplomacy->atwarwithanyone == 0) d += 0.05f;
    if (r.trade) d += 0.05f;
    if (r.IsGuaranteeActive() || rb.IsGuaranteeActive()) d += 0.08f;
    if (r.access || rb.access) d += 0.025f;
    // Above the natural relation it does not rise further.
    if (r.GetValue() > natural) {
        // A gain turns into a standstill here, while a loss grows: 0.30 becomes 0, and -0.10
        // becomes -0.12.
        d -= 0.02f;
        if (d > 0.0f) d = 0.0f;
    }
    return d;
}

// Country i has discovered j's capital.
bool HasContact(const CKVCountry& i, const CKVCountry& j) {
    // A country without a capital cannot be in contact, so its pair does not drift.
    const CProvince* capital = j.GetCapitalProvince();
    return capital != nullptr && capital->IsKnownTo(i.GetIndex());
}

}  // namespace

void DriftRelations() {
    // Twelve months at this limit move a relation by 5 at most.
    constexpr float kMaxDrift = 5.0f / 12.0f;
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t i = 1; i < count; ++i) {
        CKVCountry* a = GetCountryByIndex(i);
        if (a == nullptr) continue;
        // Starting past i visits a pair once per call. Contact is judged from the lower index's
        // side, and ChangeRelation is called on that country.
        for (std::int32_t j = i + 1; j < count; ++j) {
            const CKVCountry* b = GetCountryByIndex(j);
            if (b == nullptr || !HasContact(*a, *b)) continue;
            a->ChangeRelation(j, std::clamp(RelationDrift(*a, *b), -kMaxDrift, kMaxDrift));
        }
    }
}

// ----------------------------------------------------------------- money

void CKVCountry::BookIncome(std::int32_t category, float amount) {
    // Loan to DTax and the categories past the harbor fees reach the treasury at once; the others
    // gather in income.
    if ((category >= kIncomeLoan && category <= kIncomeDTax) || category > kIncomeHarborFees)
        AddTreasury(amount, true);
    else
        income += amount;
    // The money has already been booked, so a category outside the ledger still pays but leaves no
    // ledger entry.
    if (category < 0 || category >= kIncomeCategories) return;
    ledger->thisMonthIncome[category] += amount;
    ledger->thisYearIncome[category] += amount;
}

void CKVCountry::BookExpense(std::int32_t category, float amount) {
    // The ledger is written before the split below reduces the amount, so it shows the full
    // expense.
    if (category >= 0 && category < kExpenseCategories) {
        ledger->thisMonthExpenses[category] += amount;
        ledger->thisYearExpenses[category] += amount;
    }
    // Upkeep the treasury cannot cover is taken from income first. With treasury 30, income 50 and
    // upkeep 100, income gives 50 and falls to 0, and the remaining 50 takes the treasury to -20.
    if ((category == kExpenseArmyMaintenance || category == kExpenseFleetMaintenance) && amount > treasury) {
        const float fromIncome = std::min(amount - treasury, income);
        income -= fromIncome;
        amount -= fromIncome;
    }
    AddTreasury(-amount, true);
}

std::int32_t CKVCountry::CountBankLoans() const {
    std::int32_t n = 0;
    for (auto* node = loans.GetHead(); node != nullptr; node = node->next) {
        const CKVLoan* loan = AsLoan(node->item);
        if (loan != nullptr && loan->IsFromBank()) ++n;
    }
    return n;
}

void CKVCountry::CancelLoansFrom(std::int32_t lender) {
    const CKVID id{kIdTypeCountry, lender};
    for (auto* node = loans.GetHead(); node != nullptr;) {
        // The next node is read before this one is removed, because the loop cannot go on from a
        // removed node.
        auto* next = node->next;
        const CKVLoan* loan = AsLoan(node->item);
        if (loan != nullptr && loan->lender == id) {
            delete node->item;
            loans.RemoveNode(node);
        }
        node = next;
    }
}

std::int32_t CKVCountry::GetLoanInterestRate() const {
    const float n = static_cast<float>(CountBankLoans());
    const float s = GetStability();
    // Stability lowers the rate point for point, so stability 3 adds 7. The other terms are
    // weighted by the defines.
    float r = n * GetDefine(DEF_COUNTRY_NUMRUNNING_INTEREST) +
              static_cast<float>(cancelledloans) * GetDefine(DEF_COUNTRY_NUMCANCELLED_INTEREST) + (10.0f - s) +
              std::trunc(estimation) * GetDefine(DEF_COUNTRY_MONTHLYINCOME_INTEREST) / 100.0f +
              static_cast<float>(extendedloans) * GetDefine(DEF_COUNTRY_NUMEXTENDED_INTEREST);
    // The clamp comes before the cast because converting a float outside the integer range is
    // undefined.
    std::int32_t rate = static_cast<std::int32_t>(std::clamp(std::trunc(r), -1.0e9f, 1.0e9f));
    // The surcharge lasts for the defined number of months after the last bankruptcy.
    GameDate recovered = lastbankruptcy;
    AddMonthsToDate(recovered, static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_BANKRUPTCY_MONTHS))));
    if (IsDateBefore(GetCurrentDate(), recovered))
        rate += static_cast<std::int32_t>(std::trunc(GetDefine(DEF_COUNTRY_BANKRUPTCY_INTEREST)));
    return std::max(5, rate);
}

bool CKVCountry::CanAffordLoan() const {
    const std::int32_t bankLoans = CountBankLoans();
    // A country in debt may borrow whatever the interest, as long as its bank loans are within the
    // limit.
    if (treasury < 0.0f && bankLoans <= static_cast<std::int32_t>(std::trunc(GetDefine(DEF_COUNTRY_BANKLOAN_MAX_STD))))
        return true;
    float owed = 0.0f;
    for (auto* node = loans.GetHead(); node != nullptr; node = node->next)
        if (const CKVLoan* loan = AsLoan(node->item)) owed += loan->GetMonthlyInterest();
    // Dividing by 1200 turns a yearly percentage into a monthly share: 200 at 6 percent costs 1 a
    // month.
    const float next = static_cast<float>(loansize) * static_cast<float>(GetLoanInterestRate()) / 1200.0f + owed;
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    const bool saved = scenario != nullptr && scenario->saved != 0;
    // Interest may take up to three quarters of a month's income, so an income of 20 leaves room
    // for 15. A saved scenario uses the ledger's last month in place of the estimate.
    const float room = 0.75f * (saved ? ledger->lastMonthIncomeTotal : estimation);
    return next <= room;
}
