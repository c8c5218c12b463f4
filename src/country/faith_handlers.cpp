// The country handlers of its faith, cultures and technology group: an
// executed change of state religion with its costs, anger and income
// bonus; new tolerances; cultures accepted and dropped; the technology
// group. The events come from peers: religion, culture and group indices
// are checked against their tables and a bad one is logged and refused.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/boostable.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/leave_requests.h"
#include "country/revolts.h"
#include "country/war_exits.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/scenario_information.h"
#include "ui/message_types.h"
#include "world/Culture.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/technology.h"

namespace {

// Message numbers for the two audiences of TellOfReligionChange; the trailing names are the text
// keys.
enum : std::int32_t {
    kMessageOtherReligion = 157,  // OTHERRELIGION
    kMessageWeReligion = 158,     // WERELIGION
};

// Turned into months where it is used: 12 * 10 = 120.
constexpr std::int32_t kReligionBoostLockYears = 10;

// Drops the fraction toward zero, so a define of 2.9 counts as 2 and one of -2.9 as -2.
std::int32_t FaithDefineInt(int entry) { return static_cast<std::int32_t>(std::trunc(GetDefine(entry))); }

// The table runs from 0 to the count minus one. The handler applies this to the old religion as
// well as the new one, since a country's present religion may lie outside the table.
bool IsReligionIndex(std::int32_t index) { return index >= 0 && index < GetReligionCount(); }

// Alike: the same religion, or one group and subgroup.
bool Alike(std::int32_t a, std::int32_t b) { return !ReligionsDiffer(a, b, GetReligionDB()); }

// A religion without a record counts as 0, so TellOfReligionChange can still compare before and
// after.
float NavalMorale(std::int32_t religion) {
    const ReligionRecord* record = GetReligionRecord(religion);
    return record != nullptr ? record->navalMorale : 0.0f;
}

std::string DisplayName(std::int32_t religion) {
    const ReligionRecord* record = GetReligionRecord(religion);
    return record != nullptr ? GetReligionDisplayName(*record) : std::string();
}

// Tells the local player, either as the ruler of the changed country or as an onlooker. Both
// religions come in as arguments, because the handler calls this while the country still holds the
// old one.
void TellOfReligionChange(const CKVCountry& country, std::int32_t old, std::int32_t now, bool differs) {
    const std::string name = DisplayName(now);
    if (country.IsLocalPlayer()) {
        const float before = NavalMorale(old);
        const float after = NavalMorale(now);
        const char* change = GetText(after > before   ? "WERELIGIONINCREASE"
                                     : after < before ? "WERELIGIONDECREASE"
                                                      : "WERELIGIONSAME");
        std::string cb;
        // Only a change to an unlike religion carries the extra text; otherwise cb stays empty and
        // is still passed as the third argument.
        if (differs) {
            const std::string allowed = DisplayName(GetAllowedReligionOfGroup(GetReligionDB(), old));
            cb = GetText("WERELIGIONCB");
            // The text may name the religion up to twice. Each pass fills the first "%s" left, and
            // a text with fewer is left as it is.
            for (int i = 0; i < 2; ++i) {
                const std::size_t at = cb.find("%s");
                if (at != std::string::npos) cb.replace(at, 2, allowed);
            }
        }
        PostProvinceMessage(kMessageWeReligion, country.GetIndex(), country.capital,
                            {name.c_str(), change, cb.c_str()});
        return;
    }
    // Index 0 is not a playable slot here, so the search starts at 1 and ends at the first local
    // player found. With no local country, or a capital the player doesn't know, no message is
    // posted.
    const CKVCountry* local = nullptr;
    for (std::int32_t i = 1; i < kCountryIndexCount && local == nullptr; ++i)
        if (const CKVCountry* c = GetCountryByIndex(i); c != nullptr && c->IsLocalPlayer()) local = c;
    if (local == nullptr || !LocalPlayerKnowsCapitalOf(country)) return;
    const std::int32_t theirs = local->GetReligion();
    const ReligionRecord* theirRecord = GetReligionRecord(theirs);
    const ReligionRecord* newRecord = GetReligionRecord(now);
    // The order decides: sharing the new religion's subgroup gives OTHERFRIEND even if the
    // onlooker also holds the old religion. Only then does holding exactly the old one give
    // OTHERHERETIC, and everything else is OTHERNEUTRAL.
    const char* stance = theirRecord != nullptr && newRecord != nullptr && theirRecord->subgroup == newRecord->subgroup
                             ? "OTHERFRIEND"
                         : theirs == old ? "OTHERHERETIC"
                                         : "OTHERNEUTRAL";
    PostProvinceMessage(kMessageOtherReligion, country.GetIndex(), country.capital,
                        {GetCountryDisplayName(country.GetIndex()), name.c_str(), GetText(stance)});
}

}  // namespace

// Applies the change in one pass: costs and anger are worked out against the old religion, then
// the new one is set and whatever depends on it is refreshed. GetReligion() on this country
// returns the old religion until SetStateReligion runs, so new steps must be placed with that in
// mind.
int CKVCountry::OnExecChangeReligion(CKVEvent* event) {
    CKVChangeReligionEventData data;
    ReadEventAs(*event, data);
    const std::int32_t now = data.religion;
    if (!IsReligionIndex(now)) {
        MOD_LOG("Change of religion refused: religion %d is not in the database\n", now);
        return kEventTaken;
    }
    const std::int32_t old = GetReligion();
    // Repeating the present religion ends here, before the boost date, the costs or
    // changedreligion are touched.
    if (now == old) return kEventTaken;

    // The boost date moves 120 months ahead for every real change, even between two alike
    // religions.
    GameDate lock = GetCurrentDate();
    AddMonthsToDate(lock, 12 * kReligionBoostLockYears);
    technology->stability.SetBoostDate(lock);

    const bool differs = !Alike(old, now);
    if (differs) {
        // The event's flag waives the stability loss alone; badboy and relations are still
        // charged.
        if (data.noStabilityCost == 0) LoseStability(FaithDefineInt(DEF_COUNTRY_STAB_CHANGERELIGION));
        // Held at zero from below, so a negative define can lower badboy but not push it under 0.
        badboy = std::max(0.0f, badboy + static_cast<float>(FaithDefineInt(DEF_COUNTRY_BB_CHANGERELIGION)));
        for (std::int32_t i = 1; i < kCountryIndexCount; ++i) {
            const CKVCountry* other = GetCountryByIndex(i);
            if (other == nullptr || other == this) continue;
            // Countries alike to the old religion lose 100, while a gain of 50 needs exactly the
            // new religion. One that is merely alike to the new religion is left unchanged.
            if (Alike(other->GetReligion(), old))
                ChangeRelation(i, -100.0f);
            else if (other->GetReligion() == now)
                ChangeRelation(i, 50.0f);
        }
        // Gives up the defender's title of the religion being left; index 0 stands for no
        // defender.
        if (IsReligionIndex(old) && GetReligionDefender(old) == GetIndex()) SetReligionDefender(old, 0);
        // Identities are gathered first and handed over after the walk, so the alliance list is
        // not changed while ForEach runs over it.
        std::vector<CKVID> leave;
        GetAllianceList().ForEach([&](CKVAlliance* alliance) {
            if (alliance == nullptr || !alliance->HasMember(GetIndex()) || alliance->type == kAllianceVassalization)
                return;
            // An alliance is left only if some other member is alike to the old religion; the
            // country itself is not counted, as it still holds that religion here.
            bool brethren = false;
            alliance->members.ForEach([&](std::int32_t m) {
                const CKVCountry* member = m != GetIndex() ? GetCountryByIndex(m) : nullptr;
                if (member != nullptr && Alike(member->GetReligion(), old)) brethren = true;
            });
            if (brethren) leave.push_back(alliance->CKVDynamicObject::GetID());
        });
        QueueLeaveAlliances(*this, leave);
    }

    const CKVScenarioInformation* scenario = GetScenarioInformation();
    const std::int32_t startYear = scenario != nullptr ? scenario->absoluteStartYear : kDefaultAbsoluteStartYear;
    // changedreligion still holds the date of the previous change. With a start year of 1500, a
    // date in 1490 allows the bonus; once a change in 1505 is recorded, 1505 < 1500 fails and
    // later changes earn nothing.
    if (IsReligionIndex(old) && HasIncomeBonusFrom(old, now) && changedreligion.year < startYear) {
        // Grows with the number of owned provinces: a define of 10 and 12 provinces give 120.
        const float bonus = GetDefine(DEF_RELIGIONCHANGE_BONUSINCOME) * static_cast<float>(ownedprovinces.GetCount());
        // A gift reaches the treasury as it is booked.
        BookIncome(kIncomeGift, bonus);
    }

    TellOfReligionChange(*this, old, now, differs);

    // Tolerances are reset after the new religion is in place, and the notice, revolt check and
    // diplomacy flags follow, so they find the new state.
    religion.SetStateReligion(now);
    religion.ResetTolerance();
    NotifyReligionChanged(this);
    // Only the authority checks for revolts, and only after a change between unlike religions.
    if (IsAuthority() && differs) CheckRevolts(*this, 5);
    // Must stay below the income bonus, which tests the previous date.
    changedreligion = GetCurrentDate();
    CKVDiplomacy::RecomputeAllFlags();
    return kEventTaken;
}

// Copies the event's tolerances over the country's and checks for revolts only if one of them
// differs.
int CKVCountry::OnExecChangeTolerance(CKVEvent* event) {
    CKVToleranceEventData data;
    ReadEventAs(*event, data);
    // The smaller of the religion table and the event's slots, so neither is read past its end.
    const std::int32_t count =
        std::min<std::int32_t>(GetReligionCount(), static_cast<std::int32_t>(CKVToleranceEventData::kReligionSlots));
    bool changed = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const float value = static_cast<float>(data.tolerance[i]);
        // Compared before the new value overwrites the old one; afterwards the difference would be
        // lost.
        if (religion.GetTolerance(i) != value) changed = true;
        religion.SetTolerance(i, value);
    }
    // A loop of its own, so propagation starts only when all the slots hold their new values.
    for (std::int32_t i = 0; i < count; ++i) religion.PropagateTolerance(i);
    if (changed && IsAuthority()) CheckRevolts(*this, 0);
    return kEventTaken;
}

int CKVCountry::OnAddCulture(CKVEvent* event) {
    CKVIntData data;
    ReadEventAs(*event, data);
    // Culture 0 is refused too, although it is not below the table's start; valid values run from
    // 1 to the count minus one.
    if (data.value < 1 || data.value >= GetCultureCount()) {
        MOD_LOG("Culture %d refused: it is not in the culture table\n", data.value);
        return kEventTaken;
    }
    culture->AddCulture(data.value);
    return kEventTaken;
}

int CKVCountry::OnRemoveCulture(CKVEvent* event) {
    CKVIntData data;
    ReadEventAs(*event, data);
    culture->RemoveCulture(data.value);
    return kEventTaken;
}

// A peer's group is checked as any other: one outside the table is refused.
int CKVCountry::OnSetTechGroup(CKVEvent* event) {
    CKVIntData data;
    ReadEventAs(*event, data);
    // Unlike cultures, group 0 is accepted.
    if (data.value < 0 || data.value >= GetTechGroupCount()) {
        MOD_LOG("Technology group %d refused: it is not in the table\n", data.value);
        return kEventTaken;
    }
    SetTechGroup(data.value);
    return kEventTaken;
}
