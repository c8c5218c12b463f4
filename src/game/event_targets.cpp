/*
 * Turns the target code of each command in an action into a concrete province or country, then
 * tests whether the command can be carried out on it. ResolveActionTargets walks the commands in
 * order, trying the acting country's provinces first and other countries second.
 * IsCommandApplicable reads the resolved which and value, so it has to come afterwards: a code
 * left negative is refused for nearly every type. The commands share the last chosen target, which
 * code -3 repeats, and the list of used ones, which code -4 avoids. Picks draw on
 * NextEventTriggerRandom, so reordering loops or adding draws changes the results.
 */
#include "game/event_targets.h"

#include <vector>

#include "core/defines.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/event_commands.h"
#include "game/game_event.h"
#include "game/trigger.h"
#include "military/leader_server.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

// Outlives a single action: ResolveActionTargets clears only g_usedTargets, so a -3 in the first
// command of an action still means a target chosen earlier, until ResetEventTargets puts this back
// to 0.
std::int32_t g_lastChosenTarget = 0;
// The provinces and countries chosen while resolving the current action.
std::vector<std::int32_t> g_usedTargets;

bool WasUsed(std::int32_t target) {
    for (std::int32_t used : g_usedTargets)
        if (used == target) return true;
    return false;
}

// Sets the command's target and both shared variables together. Code that assigns which directly
// (-3, -6, -7, the random sea zone or undiscovered province) leaves the shared ones alone, so a
// later -3 or -4 does not see those targets.
void Choose(CKVCommand& command, std::int32_t target) {
    command.which = target;
    g_lastChosenTarget = target;
    g_usedTargets.push_back(target);
}

float ColonialCityPopulation() { return GetDefine(DEF_PROV_COLONIAL_CITY_POP); }

// A city that is not below the colonial city population.
bool HasGrownCity(const CProvince& p) {
    return p.GetCity() != nullptr && p.GetCity()->GetPopulation() >= ColonialCityPopulation();
}

bool EventTargetsHasTradingPost(const CProvince& p) { return p.mapFacts.hasTradingPost; }

bool Differ(std::int32_t a, std::int32_t b) { return ReligionsDiffer(a, b, GetReligionDB()); }

bool HoldsArmyOf(const CProvince& p, const CKVCountry* c) {
    if (p.units == nullptr) return false;
    for (auto it = p.units->Begin(); it.IsValid(); it.Advance()) {
        const CKVUnit* unit = it.Get();
        // The unit's owner counts here, not who controls the province; fleets and units already
        // marked as removed are passed over.
        if (unit != nullptr && unit->owner == c && !unit->IsFleet() && unit->removed == 0) return true;
    }
    return false;
}

// A value of -1 stands for the country's own primary culture; without a country the -1 is returned
// unchanged.
std::int32_t CountryCulture(const CKVCountry* c, std::int32_t value) {
    return value == -1 && c != nullptr ? c->GetPrimaryCulture() : value;
}

// The province a centre of trade is seated in, and one that trades in a
// centre.
bool IsCentreOfTradeSeat(const CProvince& p) { return p.IsCOTSeat(); }
bool BelongsToCentreOfTrade(const CProvince& p) { return p.HasCOT(); }

bool NoDynastic(std::int32_t index) {
    const CKVCountryDB* db = GetCountryDB();
    return db != nullptr && db->noDynastic.Contains(index);
}

// Gives the record that from keeps about to. The other direction is a separate record: for
// vassalage, case 16 reads the one w keeps about c and case 95 the one c keeps about w. Null comes
// back for a missing country, missing diplomacy or an index outside the table, so callers test
// before reading.
const CKVDipRelation* Relation(const CKVCountry* from, std::int32_t to) {
    if (from == nullptr || from->GetDiplomacy() == nullptr || to < 0 || to >= kRelationRecordCount)
        return nullptr;
    return &from->GetDiplomacy()->relationrecords[to];
}

// Either a shared border or capitals less than 6.0 apart is enough; a distance of exactly 6.0 is
// not near.
bool IsNear(const CKVCountry& c, std::int32_t w) {
    return c.neighbours[w] != 0 || c.capitaldistances[w] < 6.0f;
}

bool IsVassal(const CKVCountry* w) { return w->GetDiplomacy() != nullptr && w->GetDiplomacy()->isvassal != 0; }
bool InMilitaryAlliance(const CKVCountry* w) {
    return w->GetDiplomacy() != nullptr && w->GetDiplomacy()->inmilitaryalliance != 0;
}

// Table A: whether an owned province P fits the command in the province
// pass (L the highest fortress level C may build).
bool ProvinceFits(CKVCommand& command, CProvince& p, CKVCountry* c, std::int32_t code, std::int32_t maxFort) {
    const CKVCity* city = p.GetCity();
    const std::int32_t v = command.value;
    switch (command.type) {
        case 0: case 43: case 44: case 45: case 67: case 92:
            return p.GetController() == c;
        case 1: case 4:
            return !EventTargetsHasTradingPost(p) && Differ(p.GetReligion(), c->GetReligion());
        case 2:
            return p.IsColony();
        case 3: {
            // The pick may return the province's own religion, in which case the province does not
            // fit. Otherwise the religion picked is left in command.value, where ProvincePass
            // collects it for this candidate.
            const std::int32_t other = PickReligionOfGroupWith(p.GetReligion(), &EventRandomBelow);
            if (other == p.GetReligion()) return false;
            command.value = other;
            return true;
        }
        case 5: case 103:
            return p.GetReligion() != GetReligionIndex(command.text.c_str());
        case 30:
            return true;
        case 31: case 46: case 47: case 48:
            return p.GetController() == c && p.HasPort();
        case 36:
            return city != nullptr && city->CanStartManufactory() && HasGrownCity(p);
        case 37:
            return city != nullptr && city->manufactory != CKVCity::kNoManufactory;
        case 38:
            return CanEventAddFacility(p.GetId(), v, c) && HasGrownCity(p);
        case 39:
            return city != nullptr && city->HasBuilding(v);
        case 40:
            return HoldsArmyOf(p, c);
        case 41:
            // A negative value takes fortress levels away, so there must be at least one to lose;
            // the upper limit and the size of the city matter only when building.
            if (v < 0) return p.GetCity() != nullptr && city->GetFortressLevel() > 0;
            // Code -4 drops the demand for a grown city, so a small city can also be picked there.
            return city != nullptr && city->GetFortressLevel() < maxFort && (code == -4 || HasGrownCity(p));
        case 42: case 96:
            return city != nullptr;
        case 49:
            // The result must stay at 2 or more: with an income of 5, a change of -3 leaves 2 and
            // fits, while -4 leaves 1 and does not.
            return HasGrownCity(p) && p.GetIncome() + v > 1;
        case 50:
            return HasGrownCity(p) && p.GetManpower() + v > 1;
        case 51:
            // A mine at 0 never fits, however large the gain, because the command only changes a
            // mine that is already there; tolerance in case 57 works the same way.
            return city != nullptr && p.GetMine() != 0 && p.GetMine() + v > 1;
        case 57:
            return p.GetTolerance() != 0 && p.GetTolerance() + v > 1;
        case 58:
            return p.GetCulture() != CountryCulture(c, v);
        case 83:
            return IsCentreOfTradeSeat(p);
        case 94:
            return p.IsColony() || EventTargetsHasTradingPost(p);
        case 98:
            // The value here is the new fortress level itself, not a change as in case 41, so it
            // is compared directly with the present level, the country's limit and the province's
            // income.
            return city != nullptr && v != city->GetFortressLevel() && v <= maxFort && p.GetIncome() >= v;
        case 104:
            return city != nullptr && city->GetCulture() != CountryCulture(c, v);
        default:
            return false;
    }
}

// Must list the same types as the cases of ProvinceFits: a type missing here is never tried on a
// province, even if it has a case there.
bool HasProvincePass(std::int32_t type) {
    switch (type) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 30: case 31: case 36: case 37: case 38:
        case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48:
        case 49: case 50: case 51: case 57: case 58: case 67: case 83: case 92: case 94: case 96:
        case 98: case 103: case 104:
            return true;
        default:
            return false;
    }
}

bool InGeography(const CProvince& p, std::int32_t number) {
    return p.GetContinent() == number || p.GetRegion() == number || p.GetArea() == number;
}

// Picks evenly among the owned provinces that fit. If none does, which keeps its negative code,
// and that is how ResolveCommand knows to go on to the country pass for -1 and -4.
void ProvincePass(CKVCommand& command, CKVCountry* c, std::int32_t code, std::int32_t maxFort) {
    if (!HasProvincePass(command.type)) return;
    std::vector<std::int32_t> candidates;
    // Table A may set the value (a heresy) while testing: the candidate
    // chosen keeps the value it was tested with.
    std::vector<std::int32_t> values;
    const std::int32_t readValue = command.value;
    for (auto it = c->GetOwnedProvinces().Begin(); it.IsValid(); it.Advance()) {
        CProvince* p = CommandProvince(it.Get());
        if (p == nullptr) continue;
        // A code below -1000 carries a continent, region or area number: -1012 gives -1000 + 1012
        // = 12.
        if (code < -1000 && (EventTargetsHasTradingPost(*p) || !p->IsColony()) && !InGeography(*p, -1000 - code)) continue;
        // Code -4 wants a target not yet chosen in this action and -5 one that is not a capital;
        // -1 takes whatever fits.
        if (code == -4 && WasUsed(p->GetId())) continue;
        if (code == -5 && p->IsCapital()) continue;
        // Without this reset, a religion picked while testing one province would be the starting
        // value for the next.
        command.value = readValue;
        if (!ProvinceFits(command, *p, c, code, maxFort)) continue;
        candidates.push_back(p->GetId());
        values.push_back(command.value);
    }
    // Undoes the last test's change, so that a command for which nothing fits keeps the value it
    // was read with.
    command.value = readValue;
    if (candidates.empty()) return;
    // The two vectors grow in step, so one index gives the province and the value it was tested
    // with. The empty check above has to come first, since EventRandomBelow returns 0 for an empty
    // range.
    const std::size_t pick = static_cast<std::size_t>(EventRandomBelow(static_cast<std::int32_t>(candidates.size())));
    command.value = values[pick];
    Choose(command, candidates[pick]);
}

// Table B: whether country W fits the command in the country pass.
bool CountryFits(const CKVCommand& command, CKVCountry* c, CKVCountry* w) {
    const std::int32_t wi = w->GetIndex();
    const std::int32_t ci = c->GetIndex();
    const CKVDipRelation* toW = Relation(c, wi);
    const CKVDipRelation* fromW = Relation(w, ci);
    switch (command.type) {
        case 13:
            return !NoDynastic(ci) && !NoDynastic(wi) && IsNear(*c, wi);
        case 35: case 55:
            return IsNear(*c, wi);
        case 14:
            return c->neighbours[wi] != 0 ||
                   (c->capitaldistances[wi] < 6.0f && !IsVassal(w) && (fromW == nullptr || fromW->vassal == 0));
        case 15:
            return toW != nullptr && toW->dynastic != 0;
        case 16:
            return fromW != nullptr && fromW->vassal != 0;
        case 17:
            return !InMilitaryAlliance(w);
        case 18:
            // Only a partner with strictly fewer owned provinces than c qualifies.
            return w->ownedprovincecount < c->ownedprovincecount && toW != nullptr && toW->dynastic != 0;
        case 95:
            return toW != nullptr && toW->vassal != 0;
        default:
            return false;
    }
}

bool IsReservedCountry(std::int32_t index) {
    return index == GetNativesCountryIndex() || index == GetPiratesCountryIndex() ||
           index == GetRebelsCountryIndex() || index == GetMercenariesCountryIndex() ||
           index == GetHiddenCountryIndex();
}

// Looks for a country other than c, starting at index 1 and leaving out the reserved ones. As in
// the province pass, which stays at its code when nothing fits.
void CountryPass(CKVCommand& command, CKVCountry* c, std::int32_t code) {
    std::vector<std::int32_t> candidates;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        CKVCountry* w = GetCountryByIndex(index);
        if (w == nullptr || w == c || IsReservedCountry(index)) continue;
        if (code == -4 && WasUsed(index)) continue;
        const CProvince* capital = w->GetCapitalProvince();
        // A country whose capital c has not discovered cannot be picked, nor can one without a
        // capital province.
        if (capital == nullptr || !capital->IsKnownTo(c->GetIndex())) continue;
        if (!CountryFits(command, c, w)) continue;
        candidates.push_back(index);
    }
    if (candidates.empty()) return;
    Choose(command, candidates[static_cast<std::size_t>(NextEventTriggerRandom() % candidates.size())]);
}

// Collects the provinces c does not know that border at least one it does, so a discovery always
// extends the known map.
std::int32_t RandomUndiscoveredProvince(const CKVCountry* c) {
    std::vector<std::int32_t> candidates;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || p->IsKnownTo(c->GetIndex())) continue;
        for (std::int32_t n = 0; n < p->GetNeighbourCount(); ++n) {
            const CProvince* neighbour = GetProvince(p->GetNeighbour(n));
            if (neighbour != nullptr && neighbour->IsKnownTo(c->GetIndex())) {
                candidates.push_back(id);
                // Stops at the first known neighbour, so a province is listed once and a longer
                // known border does not raise its odds.
                break;
            }
        }
    }
    // The -1 is refused later by IsCommandApplicable, as it is for the sea zone and elector picks
    // below.
    if (candidates.empty()) return -1;
    return candidates[static_cast<std::size_t>(EventRandomBelow(static_cast<std::int32_t>(candidates.size())))];
}

std::int32_t RandomSeaZone() {
    std::vector<std::int32_t> candidates;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->IsSea()) candidates.push_back(id);
    }
    if (candidates.empty()) return -1;
    return candidates[static_cast<std::size_t>(EventRandomBelow(static_cast<std::int32_t>(candidates.size())))];
}

std::int32_t RandomElector() {
    std::vector<std::int32_t> candidates;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        CKVCountry* w = GetCountryByIndex(index);
        if (w != nullptr && w->IsElector() > 0) candidates.push_back(index);
    }
    if (candidates.empty()) return -1;
    return candidates[static_cast<std::size_t>(EventRandomBelow(static_cast<std::int32_t>(candidates.size())))];
}

// Starts again from the values as read, so an action can be resolved repeatedly without an earlier
// result being taken for a fixed target. Without a country the codes stay unresolved.
void ResolveCommand(CKVCommand& command, CKVCountry* c, std::int32_t maxFort) {
    const std::int32_t type = command.type;
    // Types 6, 7 and 8 hold a change of monarch skill in which, not a target, so their fields are
    // left as they stand.
    if (type != 6 && type != 7 && type != 8) {
        command.which = command.readWhich;
        command.value = command.readValue;
    }
    const std::int32_t code = command.readWhich;
    if (c == nullptr) return;
    // The capital counts as chosen: a following -3 repeats it and a following -4 avoids it.
    if (code == -2) Choose(command, c->capital);
    else if (code == -3) command.which = g_lastChosenTarget;
    else if (code == -1 || code == -4 || code == -5 || code < -1000) ProvincePass(command, c, code, maxFort);

    // Has to follow the choice of province, because a negative value is replaced by the
    // manufactory type of that province's goods.
    if (type == 36 && command.which >= 0 && command.value < 0) {
        const CProvince* p = CommandProvince(command.which);
        if (p != nullptr && p->GetGoods() != nullptr) command.value = p->GetGoods()->manufactory_type;
    }
    // Runs after the codes above, so a province already found is kept; only a which that is still
    // negative gets a random one.
    if (type == 84 && command.which < 0) command.which = RandomUndiscoveredProvince(c);
    if ((type == 101 || type == 102) && command.which < 0) command.which = RandomSeaZone();
    // An emperor index of 0 means there is none and becomes -1, since 0 would pass the check for
    // negative targets.
    if (code == -6) command.which = GetEmperorIndex() > 0 ? GetEmperorIndex() : -1;
    if (code == -7) command.which = RandomElector();
    // Only the codes that ask for one pick a country: an emperor or an
    // elector that does not exist leaves -1, and the command inapplicable.
    if ((code == -1 || code == -4) && command.which == code) CountryPass(command, c, code);
}

// ---- Applicability ----------------------------------------------------------------

bool OwnsCity(const CProvince* p, const CKVCountry* c) {
    return p != nullptr && p->GetOwner() == c && p->HasCity();
}

bool ReligionKnown(const std::string& name) { return GetReligionIndex(name.c_str()) >= 0; }

bool LeaderKnown(std::int32_t id) {
    // The range is tested before the lookup, so FindLeaderInTable is not asked for an id outside
    // its table.
    return id >= 0 && id < kLeaderTableSize && FindLeaderInTable(id) != nullptr;
}

bool CanGiveFleet(const CKVCommand& command, const CProvince* p, const CKVCountry* c) {
    if (p == nullptr) return false;
    // On naval terrain neither the number of ships nor the ownership is checked. On land it takes
    // a port with a city that c both owns and controls, and a positive value.
    if (p->HasNavalTerrain()) return true;
    return p->HasPort() && command.value > 0 && p->GetOwner() == c && p->GetController() == c && p->HasCity();
}

}  // namespace

std::int32_t GetLastChosenTarget() { return g_lastChosenTarget; }

// Clears the used targets and also what -3 refers to, which resolving a new action does not do.
void ResetEventTargets() {
    g_lastChosenTarget = 0;
    g_usedTargets.clear();
}

// Gives a number from 0 to n - 1: a draw of 17 with n = 5 gives 2. For n of 0 or less it returns 0
// without using up a draw.
std::int32_t EventRandomBelow(std::int32_t n) {
    if (n <= 0) return 0;
    return static_cast<std::int32_t>(NextEventTriggerRandom() % static_cast<std::uint64_t>(n));
}

// Checks the range first, so that unresolved negative codes and stray ids give null instead of
// reaching GetProvince.
CProvince* CommandProvince(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

CKVCountry* CommandCountry(std::int32_t index) {
    return index >= 0 && index < kCountryIndexCount ? GetCountryByIndex(index) : nullptr;
}

bool CanEventAddFacility(std::int32_t province, std::int32_t building, const CKVCountry* country) {
    const CProvince* p = CommandProvince(province);
    // The test for a null country matters because an unowned province would otherwise match a
    // missing country.
    if (p == nullptr || p->GetOwner() != country || country == nullptr || !p->HasCity()) return false;
    const CKVCity* city = p->GetCity();
    switch (building) {
        case CKVCity::kShipyard:
            return p->HasPort() && !city->HasBuilding(CKVCity::kShipyard);
        case CKVCity::kBarrack:
        case CKVCity::kBailiff:
        case CKVCity::kCityRights:
            return !city->HasBuilding(building);
        case CKVCity::kCourthouse:
            // A courthouse builds on the bailiff, so an action that gives both is refused the
            // courthouse if this is tested before the bailiff has been added.
            return city->HasBuilding(CKVCity::kBailiff) && !city->HasBuilding(CKVCity::kCourthouse);
        default:
            return false;
    }
}

std::int32_t CountOwnedCities(CKVCountry& country) {
    std::int32_t cities = 0;
    for (auto it = country.GetOwnedProvinces().Begin(); it.IsValid(); it.Advance()) {
        const CProvince* p = GetProvince(it.Get());
        if (p != nullptr && p->HasCity()) ++cities;
    }
    return cities;
}

// Order matters, since -3 and -4 depend on the commands before them. The used list starts empty
// for each action, and the fortress limit is read once for all its commands.
void ResolveActionTargets(CKVGameEvent& event, CKVCommandList& action) {
    CKVCountry* c = event.currentCountry;
    const std::int32_t maxFort = c != nullptr ? c->GetMaxFortressLevel() : 0;
    g_usedTargets.clear();
    for (auto it = action.Begin(); it.IsValid(); it.Advance()) ResolveCommand(*it.Get(), c, maxFort);
}

// Not a pure test: cases 93 and 98 also correct the command's fields, and the corrected values
// remain in the command afterwards.
bool IsCommandApplicable(CKVGameEvent& event, CKVCommand& command) {
    CKVCountry* c = event.currentCountry;
    const std::int32_t type = command.type;
    const std::int32_t which = command.which;
    const std::int32_t v = command.value;
    // For types 6, 7 and 8 a negative which is a loss of skill and therefore valid.
    if (which < 0 && type != 6 && type != 7 && type != 8) return false;
    CProvince* p = CommandProvince(which);
    CKVCountry* w = CommandCountry(which);
    switch (type) {
        case 0: case 1: case 2: case 3: case 4: case 36: case 37: case 42: case 49: case 50: case 51:
        case 58: case 96: case 97: case 104: case 56: case 67:
            return OwnsCity(p, c);
        case 5:
            return OwnsCity(p, c) && ReligionKnown(command.text) && GetReligionIndex(command.text.c_str()) != p->GetReligion();
        case 103:
            return p != nullptr && ReligionKnown(command.text) && GetReligionIndex(command.text.c_str()) != p->GetReligion();
        case 6: case 7: case 8: {
            if (c == nullptr || c->monarch == nullptr) return false;
            const std::int32_t skill =
                type == 6 ? c->monarch->GetADM() : (type == 7 ? c->monarch->GetDIP() : c->monarch->GetMIL());
            // The skill may fall to 0 but not below: with a skill of 2, a change of -2 is accepted
            // and -3 refused.
            return which + skill >= 0;
        }
        case 9:
            return which <= 7;
        case 10: {
            const std::int32_t religion = GetReligionIndex(command.text.c_str());
            return religion >= 0 && c != nullptr && religion != c->GetReligion();
        }
        case 13:
            return c != nullptr && w != nullptr && !NoDynastic(c->GetIndex()) && !NoDynastic(which) &&
                   c->GetDiplomacy() != nullptr && !c->GetDiplomacy()->HasDynasticAllianceWith(which);
        case 14: {
            if (c == nullptr || w == nullptr || IsVassal(w)) return false;
            const CKVDipRelation* fromW = Relation(w, c->GetIndex());
            return fromW == nullptr || fromW->vassal == 0;
        }
        case 15: case 35: case 55:
            return w != nullptr;
        case 16: {
            const CKVDipRelation* fromW = c != nullptr ? Relation(w, c->GetIndex()) : nullptr;
            return w != nullptr && fromW != nullptr && fromW->vassal != 0;
        }
        case 17:
            return w != nullptr && !InMilitaryAlliance(w);
        case 18: case 88:
            // Holds on the authority alone, and only for a country whose controller kind is 0;
            // other machines get false.
            return w != nullptr && GetControllerKind(which) == 0 && IsAuthority();
        case 30: case 31:
            return p != nullptr && p->GetOwner() != nullptr;
        case 32: case 33: case 68: case 69:
            return LeaderKnown(which);
        case 34: case 77:
            // The reverse of most country checks: the index must be valid but no country may exist
            // there yet.
            return which >= 1 && which < kCountryIndexCount && w == nullptr;
        case 38:
            // CanEventAddFacility goes first because it has already refused a null province by the
            // time p is read.
            return CanEventAddFacility(which, v, c) && p->GetOwner() != nullptr;
        case 39:
            return p != nullptr && p->GetCity() != nullptr && p->GetCity()->HasBuilding(v) && p->GetOwner() != nullptr;
        case 40:
            return p != nullptr && HoldsArmyOf(*p, c);
        case 41:
            // The income must cover the fortress level after the change: an income of 4 and level
            // 3 allow +1 but not +2.
            return OwnsCity(p, c) && p->GetIncome() >= p->GetCity()->GetFortressLevel() + v;
        case 43: case 44: case 45:
            return p != nullptr && v > 0;
        case 46: case 47: case 48:
            return CanGiveFleet(command, p, c);
        case 57: case 59: case 60: case 61: case 62: case 63: case 64:
            return p != nullptr;
        case 65:
            return p != nullptr && BelongsToCentreOfTrade(*p) && !IsCentreOfTradeSeat(*p) && p->HasCity() &&
                   p->GetOwner() != nullptr;
        case 66: {
            CProvince* ceded = CommandProvince(v);
            if (ceded == nullptr || ceded->GetOwner() != c || c == nullptr || w == nullptr) return false;
            // The target country is in which and the ceded province in the value. Colonies can be
            // ceded freely, but a capital with a city only if c has another city left.
            return !ceded->HasCity() || !ceded->IsCapital() || CountOwnedCities(*c) > 1;
        }
        case 74:
            return false;
        case 75:
            return c != nullptr && w != nullptr && c->CanDeclareWar(which);
        case 76:
            return which < GetTechGroupCount();
        case 83:
            // Accepts a province that is already a seat or one that trades in no centre at all;
            // one that merely trades in a centre is left to case 65.
            return p != nullptr && (IsCentreOfTradeSeat(*p) || !BelongsToCentreOfTrade(*p)) && p->HasCity() &&
                   p->GetOwner() != nullptr;
        case 84:
            return p != nullptr && c != nullptr && !p->IsKnownTo(c->GetIndex());
        case 85:
            // With the value 78 the province must be outside the empire, with any other value
            // inside it, so that the command changes something.
            return p != nullptr && (v == 78) != p->IsInEmpire();
        case 86: {
            const std::int32_t goods = GetGoodsIndex(command.text.c_str());
            return p != nullptr && goods >= 0 && (p->GetGoods() == nullptr || p->GetGoods()->index != goods);
        }
        case 87: {
            const std::int32_t terrain = FindTerrainIndex(command.text.c_str());
            return p != nullptr && terrain >= 0 && terrain != p->GetTerrain();
        }
        case 89: {
            if (c == nullptr || w == nullptr) return false;
            const CKVDipRelation* fromW = Relation(w, c->GetIndex());
            return (fromW == nullptr || fromW->access == 0) && !c->IsAtWarWith(which);
        }
        case 90:
            return c != nullptr && w != nullptr && c->GetDiplomacy() != nullptr && Relation(c, which)->trade == 0 &&
                   !c->GetDiplomacy()->RefusesTradeWith(which) && !c->GetDiplomacy()->IsTradeRefusedBy(which);
        case 91:
            return c != nullptr && w != nullptr && Relation(c, which) != nullptr && Relation(c, which)->trade != 0;
        case 92: {
            CKVCountry* to = CommandCountry(v);
            // The value names the enemy country: it must be at war with c and must not already
            // control the province, which c has to own.
            return to != nullptr && c != nullptr && c->IsAtWarWith(v) && p != nullptr && p->GetOwner() == c &&
                   p->GetController() != to;
        }
        case 93: {
            if (command.value < 0) command.value = 0;
            // A which read as 0 means the acting country itself. The elector is then looked up
            // from command.which, because the local which still holds the old 0.
            if (command.readWhich == 0 && c != nullptr) command.which = c->GetIndex();
            CKVCountry* elector = CommandCountry(command.which);
            // IsElector is reduced to 0 or 1 before comparing, so giving the status to an elector
            // or taking it from a non-elector is refused.
            return elector != nullptr && command.value != (elector->IsElector() > 0 ? 1 : 0);
        }
        case 94:
            return p != nullptr && p->GetOwner() == c && c != nullptr;
        case 95: {
            const CKVDipRelation* toW = c != nullptr ? Relation(c, which) : nullptr;
            return w != nullptr && toW != nullptr && toW->vassal != 0;
        }
        case 98:
            // The level is held between 0 and 6 and stored back, so 9 becomes 6. The checks below
            // use command.value because v keeps the uncorrected number.
            command.value = v < 0 ? 0 : (v > 6 ? 6 : v);
            return OwnsCity(p, c) && command.value != p->GetCity()->GetFortressLevel() &&
                   p->GetIncome() >= command.value;
        case 99: {
            // Reads the access w has recorded for c, while case 100 reads the one c has recorded
            // for w.
            const CKVDipRelation* fromW = c != nullptr ? Relation(w, c->GetIndex()) : nullptr;
            return w != nullptr && fromW != nullptr && fromW->access != 0;
        }
        case 100: {
            const CKVDipRelation* toW = c != nullptr ? Relation(c, which) : nullptr;
            return w != nullptr && toW != nullptr && toW->access != 0;
        }
        case 101:
            return v >= 0 && p != nullptr && p->IsSea();
        case 102:
            return p != nullptr && p->IsSea();
        // Types without a case need nothing beyond a target that is not negative; numbers outside
        // 0 to 104 are refused.
        default:
            // 11, 12, 19-29, 52, 53, 54, 57, 70-73, 78-82: always.
            return type >= 0 && type <= 104;
    }
}
