// Events reach countries and units from the other machines of a game: any
// block a peer sends, rebuilt into its event, must be dispatched by a
// country or a unit without harm. The first byte picks the country of a
// small world and whether the country, its army or its fleet gets the
// event; the rest is the packet. Each country holds an army and a fleet
// with small identities, so that fuzzed unit events (losses among them)
// reach units through their country too; the units stand in provinces of
// a map without terrains, where moves, paths and placements take them.
// Executed diplomacy (alliances, wars, relation actions, peace offers,
// peaces and annexations) is among the kinds. A fourth receiver is the
// servers of a host: the packet is a request, from this machine or from
// a player (slot 0 plays country 1, slot 1 country 2), and every server
// decides on it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/net_event.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kind_registry.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "world/Province.h"
#include "military/diplomacy_server.h"
#include "military/domestic_server.h"
#include "military/server.h"
#include "military/unit.h"
#include "military/unit_server.h"
#include "core/game_services.h"
#include "world/path.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"

namespace {

// The country of the index with an army and a fleet of small identities in
// its own province, made again when a packet made it leave play.
void MakeCountry(std::int32_t index) {
    if (GetCountryByIndex(index) != nullptr) return;
    CreateCountry(index);
    CKVCountry* country = GetCountryByIndex(index);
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CKVGame* game = [] {
        RegisterEventKinds();
        SetCountryTag(1, "AAA");
        SetCountryTag(2, "BBB");
        SetCountryTag(3, "REB");
        GetCountryDB()->rebelsCountry = 3;
        AllocateControllerKinds();
        ResetCountryControllers();
        auto* made = new CKVGame();
        InitIdentityRegistries(CKVID{});
        CreateProvinceArray();
        InitPathHeap();
        GetGameServices().slotCountry = [](std::int32_t slot) { return slot == 0 || slot == 1 ? slot + 1 : -1; };
        return made;
    }();
    (void)game;
    if (size == 0) return 0;
    // Annexations and peaces may take countries out of play: each input
    // starts from the same three.
    for (std::int32_t index = 1; index <= 3; ++index) MakeCountry(index);
    CKVCountry* country = GetCountryByIndex(1 + data[0] % 3);
    std::unique_ptr<CKVEvent> event(EventFromPacket(data + 1, size - 1));
    if (event == nullptr || country == nullptr) return 0;
    const int receiver = data[0] / 3 % 4;  // the country, its army, its fleet, the servers
    if (receiver == 3) {
        if (data[0] >= 128) event->SetSenderSlot(data[0] % 2);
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
    // Requests the units queue (a patrol's way back, a disband) go nowhere,
    // and alliances, wars and peace offers a packet made go with it: each
    // input starts from the same lists.
    GetScheduler().Clear();
    ClearDiplomaticLists();
    for (std::int32_t index = 1; index <= 3; ++index)
        if (CKVCountry* c = GetCountryByIndex(index))
            c->units.ForEach([](CKVUnit* unit) {
                if (unit != nullptr) unit->pendingMoveUpdate = nullptr;
            });
    return 0;
}
