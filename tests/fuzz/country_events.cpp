// Events reach countries, units and provinces from the other machines of a
// game: any block a peer sends, rebuilt into its event, must be dispatched
// by a country, a unit, a server or a province without harm. An input is a
// sequence of packets on a world made afresh for it; before each packet a
// byte picks the country of a small world and whether the country, its
// army, its fleet, the servers or its own province (which holds a city)
// gets the event. Each country holds an army and a fleet
// with small identities, so that fuzzed unit events (losses among them)
// reach units through their country too; the units stand in provinces of
// a map without terrains, where moves, paths and placements take them.
// Executed diplomacy (alliances, wars, relation actions, peace offers,
// peaces and annexations) is among the kinds. A fourth receiver is the
// servers of a host: the packet is a request, from this machine or from
// a player (slot 0 plays country 1, slot 1 country 2), and every server
// decides on it. Country 2's king is started, so what reaches it is
// answered by the computer player: its answers (and acts) leave with the
// next frame's input, which runs after each packet. Every input starts from the same world
// (the countries are made again where the last input's stood).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "ai/subscriptions.h"
#include "core/event_ids.h"
#include "core/net_event.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/elimination.h"
#include "country/event_kind_registry.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/scheduler.h"
#include "world/Province.h"
#include "world/owner_area.h"
#include "world/city.h"
#include "military/combat.h"
#include "military/diplomacy_server.h"
#include "military/leader_server.h"
#include "military/domestic_server.h"
#include "military/server.h"
#include "military/unit.h"
#include "military/unit_server.h"
#include "core/game_services.h"
#include "world/path.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "fuzz_folder.h"
#include "fuzz_state.h"
#include "pristine_countries.h"
#include "pristine_provinces.h"

namespace {

fuzz::PristineCountries g_countries;
constexpr std::int32_t kComputerCountry = 2;

// The country of the index with an army and a fleet of small identities in
// its own province, made again when a packet made it leave play.
void MakeCountry(std::int32_t index) {
    if (GetCountryByIndex(index) != nullptr) return;
    CKVCountry* country = g_countries.Make(index);
    if (country == nullptr) return;
    auto* army = new CKVLandUnit(country);
    army->infantry() = 5000;
    army->cavalry() = 1000;
    army->artillery() = 10;
    army->SetID(CKVID{4712, index * 2});
    auto* fleet = new CKVNavalUnit(country);
    fleet->warships() = 10;
    fleet->galleys() = 5;
    fleet->transports() = 20;
    fleet->SetID(CKVID{4712, index * 2 + 1});
    army->location = index;
    fleet->location = index;
    country->units.AddTail(army);
    country->units.AddTail(fleet);
    // The second country is run by the computer from the start, as in a
    // game: its king holds the army and the fleet and answers the
    // proposals, loans and offers that reach it.
    if (index == kComputerCountry) country->Start();
}

// Every input starts from the same world: the countries, their units, the
// provinces and cities, the identities and the lists an input made go at
// its end, and the registry starts afresh, so an input found replays as it
// ran. An input frees what it made: the fuzzer runs an input again and
// searches the heap for leaks after every input that leaves more blocks
// than it found, which would cost each input as much again.
// The objects an input removed wait for their _CKVEVT_KILL_ in the queue:
// they go, then the queue and the lists the packets made.
void ClearQueue() {
    std::vector<CKVID> killed;
    GetScheduler().ForEachEvent([&](CKVEvent* event) {
        if (event != nullptr && event->GetType() == _CKVEVT_KILL_) killed.push_back(event->GetTarget());
    });
    for (const CKVID& id : killed)
        if (CKVDynamicObject* object = ResolveID(id)) delete object;
    GetScheduler().Clear();
    ClearDiplomaticLists();
}

fuzz::PristineProvinces g_pristine;

// What an input made goes, as the game's teardown frees it; the provinces
// an input changed are made again, the rest are as they were made, which
// is checked, not assumed.
void TearDownWorld(CKVGame& game) {
    ClearQueue();
    ClearDiplomaticLists();
    ClearSubscriberLists();
    DestroyOwnerAreas();
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        if (index < fuzz::PristineCountries::kIndices) {
            g_countries.TakeDown(index, game);
        } else if (CKVCountry* country = GetCountryByIndex(index)) {
            game.GetObjectList().Remove(country);
            delete country;
        }
    }
    DeleteEliminatedCountries();
    DeleteRegisteredLeaders();
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        if (CProvince* province = GetProvince(id); province != nullptr) {
            if (province->GetCity() != nullptr) delete province->GetCity();
        }
    GetScheduler().Clear();
    g_pristine.Restore();
}

void BuildWorld() {
    InitIdentityRegistries(CKVID{});
    static const GameDate start = GetCurrentDate();
    SetCurrentDate(start);
    SeedGameRandom(1);
    SeedLocalRandom(1);
    ResetCountryControllers();
    // Provinces 1 to 3 hold a city each (for the city's events); a change
    // of owner may hand it to a country, whose end deletes it.
    for (std::int32_t id = 1; id <= 3; ++id) {
        auto* city = new CKVCity();
        city->SetPopulation(3000.0f);
        city->PlaceInProvince(id);
    }
    for (std::int32_t index = 1; index <= 3; ++index) MakeCountry(index);
}

// Hands one packet to its receiver: the first byte picks the country and
// whether the country, its army, its fleet, the servers or its own
// province gets the event.
void Deliver(std::uint8_t choice, const std::uint8_t* packet, std::size_t size) {
    CKVCountry* country = GetCountryByIndex(1 + choice % 3);
    std::unique_ptr<CKVEvent> event(EventFromPacket(packet, size, nullptr));
    if (event == nullptr || country == nullptr) return;
    // The country, its army, its fleet, the servers; below 128 every other
    // dozen of the servers' first bytes (21 to 23, 45 to 47, ...) goes to
    // the country's own province instead.
    const int receiver = choice / 3 % 4;
    const bool toProvince = receiver == 3 && choice < 128 && choice / 12 % 2 == 1;
    if (toProvince) {
        if (CProvince* province = GetProvince(country->GetIndex())) {
            if (province->GetCity() == nullptr) {
                auto* city = new CKVCity();
                city->SetPopulation(3000.0f);
                city->PlaceInProvince(province->GetId());
            }
            province->HandleEvent(event.get());
            delete province->combats;
            province->combats = nullptr;
        }
    } else if (receiver == 3) {
        if (choice >= 128) event->SetSenderSlot(choice % 2);
        HandleTroopRequest(event.get());
        HandleUnitServerEvent(event.get());
        HandleDomesticRequest(event.get());
        HandleDiplomacyRequest(event.get());
    } else if (receiver == 0) {
        country->HandleEvent(event.get());
    } else {
        auto* node = country->units.GetHead();
        if (receiver == 2 && node != nullptr) node = node->next;
        if (node != nullptr && node->item != nullptr) node->item->HandleEvent(event.get());
    }
    // Requests the units queue (a patrol's way back, a disband) go nowhere.
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index)
        if (CKVCountry* c = GetCountryByIndex(index))
            c->units.ForEach([](CKVUnit* unit) {
                if (unit != nullptr) unit->pendingMoveUpdate = nullptr;
            });
}

}  // namespace

// The input is a sequence of packets, each a byte of choice and then the
// packet, as long as its own length field says (the rest of the input when
// it says more): the packets of one input act on one world in turn.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CKVGame* game = [] {
        // A data folder of its own, empty: the files a new country looks
        // for (its AI preferences) are missed at once, never searched for
        // in whatever folder the target runs in.
        fuzz::OwnDataFolder("vastmere-fuzz-country-events");
        RegisterEventKinds();
        SetCountryTag(1, "AAA");
        SetCountryTag(2, "BBB");
        SetCountryTag(3, "REB");
        GetCountryDB()->rebelsCountry = 3;
        AllocateControllerKinds();
        auto* made = new CKVGame();
        CreateProvinceArray();
        // Provinces 1 to 3 take a city at every input's start.
        for (std::int32_t id = 1; id <= 3; ++id) g_pristine.KeepWritable(id);
        g_pristine.Restore();
        InitPathHeap();
        GetGameServices().slotCountry = [](std::int32_t slot) { return slot == 0 || slot == 1 ? slot + 1 : -1; };
        return made;
    }();
    if (size == 0) return 0;
    BuildWorld();
    constexpr int kMaxPackets = 16;
    std::size_t at = 0;
    for (int packets = 0; packets < kMaxPackets && at < size; ++packets) {
        const std::uint8_t choice = data[at++];
        std::size_t length = size - at;
        if (length >= 2) {
            const std::size_t said = kPacketHeadSize + (data[at] | (data[at + 1] << 8)) - 2;
            length = std::min(length, std::max<std::size_t>(said, 2));
        }
        Deliver(choice, data + at, length);
        // The computer's answers go out, as at the next frame's start.
        GetScheduler().RunInputEvents();
        at += length;
    }
    GetScheduler().DropInputEvents();
    ClearQueue();
    fuzz::RecordState(data, size);
    TearDownWorld(*game);
    return 0;
}
