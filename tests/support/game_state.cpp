// The game's state walked value by value (sample_game_setup.h).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_date.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "country/policy.h"
#include "country/rulers.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "military/unit.h"
#include "support/sample_game_setup.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/trading_post.h"

namespace test {

namespace {

// The start value and the prime of the 64-bit FNV-1a hash. The folds below begin at kFnvStart, so
// one that takes in no value leaves that number and not 0.
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Feeds the value's eight bytes into the hash, lowest first: 0x0102 goes in as 0x02, 0x01 and then
// six zero bytes. The zeros still multiply the hash, so a value of 0 is not skipped. The result
// depends on the order of the calls, and the shifts keep it independent of the machine's byte
// order.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= kFnvPrime;
    }
    return hash;
}

std::uint64_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A negative number is sign-extended to 64 bits, so -1 becomes sixteen hex f digits however narrow
// the field it came from.
std::uint64_t Whole(std::int64_t value) { return static_cast<std::uint64_t>(value); }

// No country gives 0, so an unowned province reads the same here as one held by the country with
// index 0.
std::uint64_t IndexOf(const CKVCountry* country) {
    return country != nullptr ? static_cast<std::uint64_t>(country->GetIndex()) : 0;
}

// One scope's values handed to the visitor.
class Walker {
public:
    using Visit = void (*)(void*, const StateEntry&);
    // The visitor is a plain function with a context pointer, so callers pass lambdas without
    // captures and reach their own object through the context.
    Walker(Visit visit, void* context) : visit_(visit), context_(context) {}

    // Sets the scope and id stamped on the entries that follow, until the next call. A walk has to
    // call this before it hands out its first value, or its entries are filed under whatever was
    // walked before.
    void Scope(StateScope scope, std::int32_t id) {
        scope_ = scope;
        id_ = id;
    }
    // The one place that calls the visitor; the other methods turn their value into 64 bits and
    // end here.
    void U(const char* field, std::uint64_t value) { visit_(context_, StateEntry{scope_, id_, field, value}); }
    void I(const char* field, std::int64_t value) { U(field, Whole(value)); }
    void F(const char* field, float value) { U(field, Bits(value)); }
    void D(const char* field, const GameDate& date) { I(field, date.DayNumber()); }
    // A list folded into one value.
    void L(const char* field, const CList<std::int32_t>& list) {
        // The count goes in ahead of the items. The items are mixed in list order, so two lists
        // with the same provinces in a different order count as a difference.
        std::uint64_t h = Mix(kFnvStart, Whole(list.GetCount()));
        list.ForEach([&](std::int32_t v) { h = Mix(h, Whole(v)); });
        U(field, h);
    }
    // The length is not mixed in, so two folds compare well only when the caller passes the same n
    // for both.
    void Floats(const char* field, const float* values, std::size_t n) {
        std::uint64_t h = kFnvStart;
        for (std::size_t i = 0; i < n; ++i) h = Mix(h, Bits(values[i]));
        U(field, h);
    }

private:
    Visit visit_;
    void* context_;
    StateScope scope_ = StateScope::kGame;
    std::int32_t id_ = 0;
};

// Sets no scope of its own: the entries fall under the country whose units are being walked.
// Nothing here names the unit, so units are matched between two states by their place in that
// country's list.
void WalkUnit(Walker& w, const CKVUnit* unit) {
    // One entry a field, so a difference names what parted.
    w.U("unit kind", Whole(unit->IsFleet() ? 1 : 0));
    w.I("unit location", unit->location);
    w.Floats("unit counts", unit->counts, 3);
    w.F("unit morale", unit->morale);
    std::uint64_t h = Mix(kFnvStart, Whole(unit->route.GetCount()));
    unit->route.ForEach([&](std::int32_t p) { h = Mix(h, Whole(p)); });
    w.U("unit route", h);
    w.U("unit in combat", Whole(unit->IsInCombat() ? 1 : 0));
}

// Hands out one country's values in a fixed order. Some names repeat, such as the five technology
// levels or the eight policy sliders, and are told apart by position alone. A part that is absent
// (monarch, ledger, diplomacy) gives no entries, which shifts those after it.
void WalkCountry(Walker& w, CKVCountry& c) {
    w.Scope(StateScope::kCountry, c.GetIndex());
    // The text is hashed, not the address it stands at. std::hash is promised to repeat within one
    // run of a program, so the result is for comparing states inside a run and not for storing.
    w.U("tag", Mix(kFnvStart, std::hash<std::string>{}(c.tag)));
    w.U("flagname", Mix(kFnvStart, std::hash<std::string>{}(c.flagname)));
    w.I("capital", c.capital);
    w.I("major", c.major);
    w.I("religion", c.GetReligion());
    w.F("treasury", c.treasury);
    w.F("income", c.income);
    w.F("estimation", c.estimation);
    w.F("inflation", c.inflation);
    w.F("badboy", c.badboy);
    w.F("warexhaustion", c.warexhaustion);
    w.I("tax", c.tax);
    w.F("manpower", c.manpower);
    w.F("manpowerpool", c.manpowerpool);
    w.F("merchants", c.merchants);
    w.F("missionaries", c.missionaries);
    w.F("colonists", c.colonists);
    w.F("diplomats", c.diplomats);
    w.D("lastbankruptcy", c.lastbankruptcy);
    w.I("extendedloans", c.extendedloans);
    w.D("lastwar", c.lastwar);
    w.D("lastpeace", c.lastpeace);
    const float shares[] = {c.navalpercentage, c.landpercentage,        c.pepercentage,
                            c.tepercentage,    c.stabilitypercentage,   c.treasurypercentage};
    w.Floats("investment shares", shares, 6);
    const CKVTechnologyBase& tech = c.GetTechnology();
    // The cast gives the braced list one pointer type, which the loop needs to deduce its element
    // type.
    for (const CKVTechnology* branch : {&tech.land, &tech.naval, &tech.infra, &tech.trade,
                                        static_cast<const CKVTechnology*>(&tech.stability)}) {
        w.I("technology level", branch->GetLevel());
        w.F("technology investment", branch->GetInvestment());
    }
    for (int slider = 0; slider < 8; ++slider) w.I("policy", c.GetPolicySlider(slider));
    if (c.monarch != nullptr) {
        w.I("monarch ADM", c.monarch->ADM);
        w.I("monarch DIP", c.monarch->DIP);
        w.I("monarch MIL", c.monarch->MIL);
    }
    if (c.ledger != nullptr) {
        w.Floats("ledger this year income", c.ledger->thisYearIncome, kIncomeCategories);
        w.Floats("ledger this year expenses", c.ledger->thisYearExpenses, kExpenseCategories);
        w.Floats("ledger last month income", c.ledger->lastMonthIncome, kIncomeCategories);
    }
    w.F("vp", c.vp[0]);
    // The second score ("vp total") is left out: it is the local player's memo of the
    // score its last rank message was written for, set by that machine's player alone
    // (each machine writes it into its own country only), so machines differ there by
    // design; saves keep it as it stands.
    w.I("activemissions", c.activemissions);
    w.I("revoltriskmodifier", c.revoltriskmodifier);
    w.I("revoltrisk modifiers", c.revoltrisk.GetCount());
    w.I("colonialattempts", c.colonialattempts);
    w.I("whiteman", c.whiteman);
    w.I("conquistadors", c.conquistadors);
    w.I("explorers", c.explorers);
    // The first element spells out std::pair and so fixes the type for the bare braces after it.
    // The name in each pair becomes the entry's field.
    for (const auto& [field, value] :
         {std::pair{"knowncountries", c.knowncountries}, {"tradeagreements", c.tradeagreements},
          {"traderefusals", c.traderefusals}, {"monopolycount", c.monopolycount}, {"citycount", c.citycount},
          {"colonycount", c.colonycount}, {"manufactorycount", c.manufactorycount},
          {"provinceincome", c.provinceincome}, {"tradingpostlevels", c.tradingpostlevels},
          {"homeports", c.homeports}, {"homeportincome", c.homeportincome}, {"cotcount", c.cotcount},
          {"coastalcores", c.coastalcores}})
        w.I(field, value);
    w.I("frontier", c.frontier);
    w.F("blockadedshare", c.blockadedshare);
    w.F("coastalshare", c.coastalshare);
    w.Floats("goodsproduced", c.goodsproduced.data(), c.goodsproduced.size());
    w.Floats("goodstraded", c.goodstraded.data(), c.goodstraded.size());
    w.L("ownedprovinces", c.ownedprovinces);
    w.L("controlledprovinces", c.controlledprovinces);
    w.L("nationalprovinces", c.nationalprovinces);
    w.L("claimedprovinces", c.claimedprovinces);
    w.L("knownprovinces", c.knownprovinces);
    w.I("cities", c.cities.GetCount());
    w.I("tradingposts", c.tradingposts.GetCount());
    w.I("units", c.units.GetCount());
    c.units.ForEach([&](CKVUnit* unit) {
        // Units marked removed are passed over here, though the "units" count above still includes
        // them.
        if (unit != nullptr && unit->removed == 0) WalkUnit(w, unit);
    });
    w.I("units in production", c.unitsinproduction.GetCount());
    // The loans are folded into one entry: the number of list items, then amount, interest, expiry
    // day and lender of each item that really is a CKVLoan.
    std::uint64_t loans = Mix(kFnvStart, Whole(c.loans.GetCount()));
    c.loans.ForEach([&](CKVObj* item) {
        if (const auto* loan = dynamic_cast<const CKVLoan*>(item)) {
            loans = Mix(loans, Whole(loan->amount));
            loans = Mix(loans, Whole(loan->interest));
            loans = Mix(loans, Whole(loan->expirydate.DayNumber()));
            loans = Mix(loans, Whole(loan->lender.id));
        }
    });
    w.U("loans", loans);
    if (const CKVDiplomacy* d = c.GetDiplomacy()) {
        w.I("atwarwithanyone", d->atwarwithanyone);
        w.I("inmilitaryalliance", d->inmilitaryalliance);
        w.I("isvassal", d->isvassal);
        std::uint64_t relations = kFnvStart;
        for (std::int32_t i = 0; i < kRelationRecordCount; ++i) {
            const CKVDipRelation& r = d->relationrecords[i];
            // A record with nothing in it is left out of the fold. The index is mixed in with
            // those that stay, so the same relation with another country gives another hash.
            if (r.value == 0.0f && r.atwar == 0 && r.trade == 0 && r.access == 0 && r.dynastic == 0 &&
                r.military == 0 && r.vassal == 0 && r.refusetrade == 0 && r.casusbellilist.GetCount() == 0)
                continue;
            relations = Mix(relations, Whole(i));
            relations = Mix(relations, Bits(r.value));
            // Packs the seven flags into one number, a bit each: at war with military access is 1
            // | 1 << 2, which is 5. The bits stay apart as long as each flag is 0 or 1.
            relations = Mix(relations, Whole(r.atwar | r.trade << 1 | r.access << 2 | r.dynastic << 3 |
                                             r.military << 4 | r.vassal << 5 | r.refusetrade << 6));
            relations = Mix(relations, Whole(r.casusbellilist.GetCount()));
        }
        w.U("relations", relations);
    }
    std::uint64_t dates = kFnvStart;
    for (std::int32_t i = 0; i < kCountryIndexCount; ++i) dates = Mix(dates, Whole(c.wardates[i].DayNumber()));
    w.U("wardates", dates);
}

// Hands out one province's values. Links to other objects are written as numbers (a country's
// index, a centre of trade's province), since addresses would differ between two runs.
void WalkProvince(Walker& w, const CProvince& p) {
    w.Scope(StateScope::kProvince, p.GetId());
    w.I("owner", IndexOf(p.GetOwner()));
    w.I("controller", IndexOf(p.GetController()));
    w.I("income", p.GetIncome());
    w.I("manpower", p.GetManpower());
    w.I("mine", p.GetMine());
    w.I("terrain", p.GetTerrain());
    w.I("religion", p.GetReligion());
    w.I("culture", p.GetCulture());
    w.I("natives", p.GetNatives());
    w.I("maxnatives", p.GetMaxNatives());
    w.I("hre", p.IsInEmpire() ? 1 : 0);
    w.I("looted", p.looted);
    w.D("nationalism", p.nationalism);
    w.I("province_revoltrisk", p.province_revoltrisk);
    w.I("cot", p.GetCOT() != nullptr ? p.GetCOT()->GetLocation() : 0);
    w.I("cot modifier", p.GetCOTModifier());
    w.I("blockaded", p.blockaded);
    w.I("storm", p.storm_active);
    w.I("pirate_value", p.pirate_value);
    w.I("supply_sources", p.supply_sources);
    w.I("port", p.HasPort() ? 1 : 0);
    std::uint64_t known = kFnvStart;
    // Mixes in the indexes of the countries that know the province, in rising order, so the fold
    // stands for the set of them.
    for (std::int32_t i = 0; i < kCountryIndexCount; ++i)
        if (p.IsKnownTo(i)) known = Mix(known, Whole(i));
    w.U("discovered by", known);
    if (p.units != nullptr) w.I("units", p.units->GetCount());
    if (const CKVCity* city = p.GetCity()) {
        w.F("city population", city->GetPopulation());
        w.F("city fortress", city->GetFortress().GetLevel());
        w.I("city capital", city->capital);
        w.I("city manufactory", city->manufactory);
        w.I("city construction", city->construction);
    }
    if (const CKVTradingPost* post = p.GetTradingPost()) w.F("trading post level", post->GetLevel());
}

// The number of centres is filed under the game, and then each centre under its own province.
// Without a manager there are no entries, not even a count of 0.
void WalkCentres(Walker& w) {
    const CKVCOTManager* centres = GetCOTManager();
    if (centres == nullptr) return;
    w.Scope(StateScope::kGame, 0);
    w.I("centres of trade", centres->GetCount());
    for (std::int32_t i = 0; i < centres->GetCount(); ++i) {
        const CKVCOT* c = centres->GetAt(i);
        if (c == nullptr) continue;
        w.Scope(StateScope::kCentreOfTrade, c->GetLocation());
        w.F("failure", c->failure);
        w.F("value", c->value);
        w.I("total_levels", c->total_levels);
        w.I("monopoly", c->monopoly);
        std::uint64_t merchants = kFnvStart;
        // Merchants are folded in list order, and of those on their way just the number is taken.
        c->merchants.ForEach([&](const CKVCOTMerchant* m) {
            merchants = Mix(merchants, Whole(m->country));
            merchants = Mix(merchants, Bits(m->GetLevel()));
            merchants = Mix(merchants, Bits(m->value));
            merchants = Mix(merchants, Whole(m->enroute.GetCount()));
        });
        w.U("merchants", merchants);
    }
}

void WalkGoods(Walker& w) {
    const CGoodsList& goods = GetGoodsList();
    for (std::int32_t g = 0; g < goods.GetCount(); ++g) {
        w.Scope(StateScope::kGoods, g);
        w.F("price", goods.At(g)->price);
        w.F("supply", goods.At(g)->supply);
        w.F("demand_level", goods.At(g)->demand_level);
        w.I("producers", goods.At(g)->producers);
    }
}

void WalkGame(Walker& w) {
    w.Scope(StateScope::kGame, 0);
    w.D("date", GetCurrentDate());
    w.I("emperor", GetEmperorIndex());
    w.I("alliances", GetAllianceList().GetCount());
    // One value for the wars: their number, then for each its end date and the member count of
    // each side present. Who the members are is not in it.
    std::uint64_t wars = Mix(kFnvStart, Whole(GetWarList().GetCount()));
    GetWarList().ForEach([&](const CKVWar* war) {
        if (war == nullptr) return;
        wars = Mix(wars, Whole(war->enddate.DayNumber()));
        if (war->Attackers() != nullptr) wars = Mix(wars, Whole(war->Attackers()->members.GetCount()));
        if (war->Defenders() != nullptr) wars = Mix(wars, Whole(war->Defenders()->members.GetCount()));
    });
    w.U("wars", wars);
    std::uint64_t countries = kFnvStart;
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (GetCountryByIndex(index) != nullptr) countries = Mix(countries, Whole(index));
    w.U("countries in play", countries);
}

}  // namespace

// Walks the parts asked for in a fixed order, calling the visitor straight away for each value.
// Hashes and snapshots both rest on that order: moving a part or a field changes every hash taken
// over it. The generator's state is read here, not drawn from.
void VisitGameState(const StateParts& parts, void (*visit)(void*, const StateEntry&), void* context) {
    Walker w(visit, context);
    if (parts.game) WalkGame(w);
    if (parts.generator) {
        w.Scope(StateScope::kGame, 0);
        w.U("game generator", GameRandom().GetState());
    }
    if (parts.countries) {
        for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
            if (CKVCountry* c = GetCountryByIndex(index)) WalkCountry(w, *c);
    }
    if (parts.provinces) {
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
            if (const CProvince* p = GetProvince(id)) WalkProvince(w, *p);
    }
    if (parts.centresOfTrade) WalkCentres(w);
    if (parts.goods) WalkGoods(w);
}

void GameStateHash::Add(std::uint64_t value) { hash_ = Mix(hash_, value); }
void GameStateHash::Add(float value) { Add(Bits(value)); }

// Adds the values alone, without names or ids. The hash carries on from what it already holds, so
// adding countries and then goods differs from the other way round.
void GameStateHash::AddParts(const StateParts& parts) {
    VisitGameState(
        parts, [](void* self, const StateEntry& entry) { static_cast<GameStateHash*>(self)->Add(entry.value); },
        this);
}

// The flags are given by position: countries, provinces, centres of trade and goods come first in
// StateParts. These four methods depend on that order of its members.
void GameStateHash::AddCountries() { AddParts(StateParts{true, false, false, false, false, false}); }
void GameStateHash::AddProvinces() { AddParts(StateParts{false, true, false, false, false, false}); }
void GameStateHash::AddCentresOfTrade() { AddParts(StateParts{false, false, true, false, false, false}); }
void GameStateHash::AddGoods() { AddParts(StateParts{false, false, false, true, false, false}); }

std::uint64_t HashGameState(const StateParts& parts) {
    GameStateHash hash;
    hash.AddParts(parts);
    return hash.Value();
}

std::uint64_t HashGameState() { return HashGameState(StateParts{}); }

std::vector<StateEntry> SnapshotGameState(const StateParts& parts) {
    std::vector<StateEntry> entries;
    VisitGameState(
        parts,
        [](void* out, const StateEntry& entry) { static_cast<std::vector<StateEntry>*>(out)->push_back(entry); },
        &entries);
    return entries;
}

namespace {
// Names the entry's place for a message. The country's tag is looked up in the game that exists at
// the time of the call, not in the snapshot, so without such a country it prints "gone".
std::string Where(const StateEntry& e) {
    char text[320];
    switch (e.scope) {
        case StateScope::kCountry: {
            const CKVCountry* c = GetCountryByIndex(e.id);
            std::snprintf(text, sizeof text, "country %d (%s)", static_cast<int>(e.id), c != nullptr ? c->tag : "gone");
            break;
        }
        case StateScope::kProvince: std::snprintf(text, sizeof text, "province %d", static_cast<int>(e.id)); break;
        case StateScope::kCentreOfTrade:
            std::snprintf(text, sizeof text, "centre of trade in province %d", static_cast<int>(e.id));
            break;
        case StateScope::kGoods: std::snprintf(text, sizeof text, "good %d", static_cast<int>(e.id)); break;
        case StateScope::kGame: std::snprintf(text, sizeof text, "the game"); break;
    }
    return text;
}
}  // namespace

// Compares two snapshots entry by entry and describes the first place where they part; an empty
// string means they are equal.
std::string DescribeFirstDifference(const std::vector<StateEntry>& a, const std::vector<StateEntry>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const StateEntry& x = a[i];
        const StateEntry& y = b[i];
        // The entries no longer line up, as when one state has a unit or a monarch more. Comparing
        // values past this point would set unlike fields against each other.
        if (x.scope != y.scope || x.id != y.id || std::strcmp(x.field, y.field) != 0)
            return Where(x) + " " + x.field + " stands where the other state has " + Where(y) + " " + y.field;
        // Values are shown as raw bits in hex, so a float of 1.0 reads 0x3f800000.
        if (x.value != y.value) {
            char values[64];
            std::snprintf(values, sizeof values, ": %#llx against %#llx", static_cast<unsigned long long>(x.value),
                          static_cast<unsigned long long>(y.value));
            return Where(x) + " " + x.field + values;
        }
    }
    // Reached when the shorter snapshot matches the start of the longer one.
    if (a.size() != b.size())
        return "one state has " + std::to_string(a.size()) + " values, the other " + std::to_string(b.size());
    return {};
}

}  // namespace test
