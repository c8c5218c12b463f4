#include "ai/ai_country.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/ai_decisions.h"
#include "ai/generals.h"
#include "ai/king.h"
#include "ai/preferences.h"
#include "ai/proposal_answers.h"
#include "ai/unit_orders.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "core/event_record.h"
#include "frontend/config_record.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/owner_area.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

std::int32_t g_kingsStarted = 0;

// The victory-point bonus by r mod 11.
constexpr float kBonusTable[11] = {30, 20, 20, 30, 15, 50, 5, 5, 5, 10, 2};
constexpr std::int32_t kLedgerGift = 7;

bool KingRuns(const CAIKing* king) { return king != nullptr && king->IsActive(); }

// The computer's decisions reach the game at the start of the next frame,
// as a player's input does, so every machine takes them at the same point
// of its frame: a request to a server stays on the authority, a decision
// goes to every machine.
void PostDecision(CKVEvent* event, bool everyMachine) {
    event->SetFlags(everyMachine, true);
    GetScheduler().PostInputEvent(event);
}

}  // namespace

std::int32_t GetKingsStartedCount() { return g_kingsStarted; }

void ResetComputerPlayerState() {
    ClearOwnStopMarks();
    g_kingsStarted = 0;
    ResetDeletedAgentCount();
    ResetTransportsNotMadeCount();
    ResetRevoltsAnsweredCount();
}

CKVAI::CKVAI() { MakeKing(); }
CKVAI::CKVAI(std::int32_t index) : CKVCountry(index) { MakeKing(); }

namespace {

// The king's generals and every plan under them are deleted at once (the
// country leaves play or takes its king down; no kill event would reach
// them), each child before its parent.
void DeleteGeneralsOf(CAIKing* king) {
    if (king == nullptr) return;
    for (CAIAgent* general : king->GetGenerals()) {
        king->EraseChild(general);
        king->Generals().Remove(general);
        std::vector<CAIAgent*> tree{general};
        for (std::size_t i = 0; i < tree.size(); ++i)
            for (CAIAgent* child : tree[i]->GetChildren())
                if (child != nullptr && std::find(tree.begin(), tree.end(), child) == tree.end()) tree.push_back(child);
        for (std::size_t i = tree.size(); i-- > 0;) delete tree[i];
    }
}

}  // namespace

CKVAI::~CKVAI() {
    ForgetAIDecisionsOf(*this);
    kingReleased_ = 1;
    // A country leaving play mid-game: the king's plans end first, so none
    // outlives the king it asks.
    DeleteGeneralsOf(king);
    if (king != nullptr && king->IsActive()) king->Stop();
    // What the stop released waits for its kill: it goes now, with the
    // country.
    DeleteAgentsOf(this, king);
    delete king;
    king = nullptr;
}

void CKVAI::MakeKing() {
    kingReleased_ = 0;
    king = new CAIKing(this);
    king->AssignNewID();
}

int CKVAI::Start() {
    ClearRejectCause();
    if (king != nullptr && !king->IsActive()) {
        // A king made before the game's registries existed is registered
        // now, so its events reach it.
        if (ResolveIdentity(king->GetID()) != king) king->AssignNewID();
        king->Start();
        ++g_kingsStarted;
    }
    return CKVCountry::Start();
}

int CKVAI::ReleaseAI() {
    ForgetAIDecisionsOf(*this);
    kingReleased_ = 1;
    DeleteGeneralsOf(king);
    DeleteAgentsOf(this, king);
    delete king;
    king = nullptr;
    units.ForEach([](CKVUnit* unit) {
        if (unit == nullptr) return;
        unit->followers.RemoveAll();
        unit->owningAgent = nullptr;
    });
    return 0;
}

void CKVAI::CancelKing() {
    if (king == nullptr) return;
    CAIKing* cancelled = king;
    king = nullptr;
    // Without a parent the king releases itself: its kill is queued.
    cancelled->Cancel();
    units.ForEach([](CKVUnit* unit) {
        if (unit != nullptr) unit->owningAgent = nullptr;
    });
}

void CKVAI::RestartKing() {
    kingReleased_ = 1;
    if (king != nullptr) {
        CAIKing* old = king;
        king = nullptr;
        old->Cancel();
        // The cancel queued the old king's kill; it goes now instead.
        delete old;
    }
    units.ForEach([](CKVUnit* unit) {
        if (unit == nullptr) return;
        unit->followers.RemoveAll();
        unit->owningAgent = nullptr;
    });
    kingReleased_ = 0;
    king = new CAIKing(this);
    king->AssignNewID();
    king->Start();
    ++g_kingsStarted;
}

void CKVAI::OnUnitRemoved(const CKVID& id) {
    CKVUnit* unit = ResolveUnit(id);
    const bool land = unit != nullptr && unit->IsLand();
    RemoveUnit(id, false);
    if (king == nullptr || ResolveUnit(id) != unit || unit == nullptr) return;
    if (land)
        king->RemoveArmy(unit);
    else
        king->RemoveFleet(unit);
}

// ---- Resources -----------------------------------------------------------------

void CKVAI::AddManpower(float amount) {
    const float before = manpower;
    CKVCountry::AddManpower(amount);
    if (KingRuns(king) && manpower - before > 0.0f) king->AddManpower(manpower - before);
}

void CKVAI::AddMerchants(float amount) {
    const float before = merchants;
    CKVCountry::AddMerchants(amount);
    if (KingRuns(king) && merchants - before > 0.0f) king->AddMerchants(merchants - before);
}

void CKVAI::AddColonists(float amount) {
    const float before = colonists;
    CKVCountry::AddColonists(amount);
    if (KingRuns(king) && colonists - before > 0.0f) king->AddColonists(colonists - before);
}

void CKVAI::AddDiplomats(float amount) {
    const float before = diplomats;
    CKVCountry::AddDiplomats(amount);
    if (KingRuns(king) && diplomats - before > 0.0f) king->AddDiplomats(diplomats - before);
}

void CKVAI::AddTreasury(float amount, bool book) {
    if (amount == 0.0f) return;
    CKVCountry::AddTreasury(amount, book);
    if (!book || !KingRuns(king)) return;
    if (amount > 0.0f)
        king->AddMoney(amount);
    else
        king->TakeMoney(-amount);
}

void CKVAI::AddLandArea(CKVLandArea* area) {
    CKVCountry::AddLandArea(area);
    if (KingRuns(king)) {
        king->CreateGeneral(area);
        king->QueueAddOwnerArea();
    }
}

void CKVAI::RemoveLandArea(CKVLandArea* area) {
    if (KingRuns(king)) king->CancelAreaGenerals(area);
    CKVCountry::RemoveLandArea(area);
}

int CKVAI::OnSwitchAllegiance(CKVEvent* event) {
    const int answer = CKVCountry::OnSwitchAllegiance(event);
    CKVUnitEventData data;
    ReadEventAs(*event, data);
    if (CKVUnit* unit = ResolveUnit(data.unit); unit != nullptr && unit->owner == this)
        HandUnitToKingOf(unit, this);
    return answer;
}

void ReleaseUnitHolder(CKVUnit* unit) {
    if (unit == nullptr) return;
    if (CAIAgent* old = unit->owningAgent) {
        unit->owningAgent = nullptr;
        if (unit->IsLand())
            old->RemoveArmy(unit);
        else
            old->RemoveFleet(unit);
    }
}

void HandUnitToKingOf(CKVUnit* unit, CKVCountry* country) {
    if (unit == nullptr) return;
    ReleaseUnitHolder(unit);
    CAIKing* king = GetKingOf(country);
    if (king != nullptr && king->IsActive() && unit->removed == 0) GiveUnitToAgent(king, unit);
}

// ---- Monthly and yearly habits ----------------------------------------------------

int CKVAI::OnTimerMonth(CKVEvent* event) {
    RunMonthlyHabits(RandomAbsInt());
    return CKVCountry::OnTimerMonth(event);
}

std::int32_t MissionaryScoreOf(std::int32_t chance, bool otherContinent, bool favoured, bool unfit) {
    if (unfit) return -2;
    std::int32_t m = 8;
    if (chance <= 50) m -= 5;
    if (chance <= 30) m -= 2;
    if (otherContinent) m += 4;
    if (favoured) m += 2;
    return m;
}

std::int32_t CKVAI::MissionaryScore(std::int32_t id) {
    const CProvince* p = id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
    if (p == nullptr) return 0;
    const CKVCity* city = p->GetCity();
    const bool unfit = p->GetTradingPost() != nullptr || city == nullptr || city->IsColony();
    const CProvince* capitalProvince = GetCapitalProvince();
    const bool other = capitalProvince != nullptr && p->GetContinent() != capitalProvince->GetContinent();
    const ReligionRecord* faith = GetReligionRecord(p->GetReligion());
    return MissionaryScoreOf(unfit ? 0 : GetMissionaryChance(id), other, faith != nullptr && faith->aiMission, unfit);
}

void CKVAI::RunMonthlyHabits(std::int32_t drawn) {
    // The remainders are those of the absolute value: the lowest draw
    // counts as 2147483648, never as a negative.
    const std::uint32_t r = static_cast<std::uint32_t>(drawn < 0 ? -static_cast<std::int64_t>(drawn) : drawn);
    // Victory points: one event to every machine.
    const std::int64_t bar = std::int64_t{GetAIAggressiveness()} + GetDifficultySetting() / 2 + 2;
    if (GetMissionsSetting() != 0 && std::int64_t{r % 1000} < bar)
        PostDecision(new CKVVpEvent(GetID(), kBonusTable[r % 11], 6), true);
    // Defender of the faith.
    const float cost = std::trunc(GetDefine(DEF_DOF_COST));
    if (CanReligionTakeDefender(GetReligion()) && treasury > 1.5f * cost &&
        std::int64_t{r % 100} < std::int64_t{ownedprovinces.GetCount()} - 10)
        PostDecision(new CKVCountryEvent(_CKVEVT_REQ_DOF_, kDomesticServerID, GetIndex()), false);
    // A missionary.
    if (missionaries > 0.999f && !IsAtWarWithAnyone()) {
        std::int32_t best = -1;
        std::int32_t bestScore = 0;
        std::int64_t sum = 0;
        std::vector<std::int32_t> owned;
        ownedprovinces.ForEach([&](std::int32_t id) { owned.push_back(id); });
        for (std::int32_t id : owned) {
            if (!CanConvertProvince(id)) continue;
            const std::int32_t score = MissionaryScore(id);
            sum += score;
            if (score > 0 && score > bestScore) {
                best = id;
                bestScore = score;
            }
        }
        if (sum > 0 && best >= 0 && static_cast<std::int64_t>(NextRandom() % 2500) < sum) {
            PostDecision(new CKVMoneyEvent(_CKVEVT_GAINMONEY_, GetID(), GetMissionaryCost(best) + 1.0f, kLedgerGift),
                         true);
            PostDecision(new CKVColonisationEvent(_CKVEVT_SEND_MISSIONARY_, GetID(), best, NewDynamicID()), true);
        }
    }
}

void CKVAI::ConsiderReligionChange() {
    // Not within six years of the last change, nor in war.
    const std::int64_t days = GetCurrentDate().DayNumber() - changedreligion.DayNumber();
    if (days / GameDate::kDaysPerYear < 6 || IsAtWarWithAnyone()) return;
    // A roll against the monarch's administration.
    const std::int32_t adm = GetMonarchADM();
    if (10 - adm > 0 && static_cast<std::int64_t>(NextRandom() % 10) < 10 - adm) return;
    // Only from a religion the computer player may leave, with a conversion allowed.
    const std::int32_t current = GetReligion();
    const ReligionRecord* faith = GetReligionRecord(current);
    if (faith == nullptr) return;
    if (!(faith->aiChange || IsReligionDisabledForAI(current)) || !HasAllowedConversion(current)) return;
    // Each religion weighed by the provinces that hold it.
    const std::int32_t count = GetReligionCount();
    std::vector<float> weight(static_cast<std::size_t>(count), 0.0f);
    auto add = [&](std::int32_t religion, float amount) {
        if (religion >= 0 && religion < count) weight[static_cast<std::size_t>(religion)] += amount;
    };
    ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) return;
        float w = p->GetYearlyIncome();
        if (culture != nullptr && culture->HasCulture(p->GetCulture())) w += 10.0f;
        add(p->GetReligion(), w);
    });
    nationalprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->GetController() == this) add(p->GetReligion(), 2.0f * p->GetYearlyIncome() + 50.0f);
    });
    // The heaviest religion.
    std::int32_t candidate = current;
    float heaviest = 0.0f;
    for (std::int32_t i = 0; i < count; ++i)
        if (weight[static_cast<std::size_t>(i)] > heaviest) {
            heaviest = weight[static_cast<std::size_t>(i)];
            candidate = i;
        }
    // A religion few countries follow is taken only on a roll.
    if (candidate != current) {
        std::int32_t followers = 0;
        for (std::int32_t index = 1; index < kCountryIndexCount; ++index)
            if (const CKVCountry* other = GetCountryByIndex(index); other != nullptr && other->GetReligion() == candidate)
                ++followers;
        if (followers < 4 && static_cast<std::int64_t>(NextRandom() % 10) < 10 - followers) return;
    }
    // Within a group: an allowed religion, or a random one by the country's taste.
    if (IsReligionDisabledForAI(current)) {
        candidate = GetAllowedReligionOfGroup(GetReligionDB(), current);
    } else if (const ReligionRecord* chosen = GetReligionRecord(candidate);
               chosen != nullptr && chosen->aiChange && preferences != nullptr && preferences->sreligion) {
        candidate = PickRandomAIReligionOfGroup(candidate);
    }
    // No change to the same religion, into heresy as its leader, or where not allowed.
    if (candidate == current) return;
    if (IsReligiousLeader() && IsHereticTo(candidate, current)) return;
    if (!IsConversionAllowed(current, candidate)) return;
    // Asked for on a roll of 5 in 100.
    if (NextRandom() % 100 < 5)
        PostDecision(new CKVChangeReligionEvent(_CKVEVT_REQ_CHANGE_RELIGION_, kDomesticServerID, GetIndex(), candidate, 0),
                     false);
}

// Only under the global flags' switch of national provinces (enable_tot),
// for a country whose database entry lists national provinces.
bool CKVAI::RefusesNonNationalProvince(std::int32_t province) const {
    const CKVReligionFlags* flags = GetReligionFlags();
    if (flags == nullptr || !flags->enableTot) return false;
    const ReligionRecord* faith = GetReligionRecord(GetReligion());
    if (faith == nullptr || !faith->aiNational) return false;
    const CKVCountryDB* db = GetCountryDB();
    const CountryRecord* record = db != nullptr ? db->GetRecord(GetIndex()) : nullptr;
    if (record == nullptr || record->nationalProvinces.IsEmpty()) return false;
    const CProvince* p = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    return p != nullptr && !p->IsNationalProvinceOf(GetIndex());
}

bool CKVAI::CanColoniseProvince(std::int32_t province) {
    const CProvince* p = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (p != nullptr && p->GetOwner() == this && p->GetController() == this &&
        (p->GetCity() == nullptr || !p->GetCity()->IsFullCity()))
        return true;
    if (RefusesNonNationalProvince(province)) return false;
    return CKVCountry::CanColoniseProvince(province);
}

bool CKVAI::CanPlaceTradingPost(std::int32_t province) {
    if (RefusesNonNationalProvince(province)) return false;
    return CKVCountry::CanPlaceTradingPost(province);
}
