// Events reach countries from the other machines of a game: any block a
// peer sends, rebuilt into its event, must be dispatched by a country
// without harm. The first byte picks the country of a small world; the
// rest is the packet.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/net_event.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kind_registry.h"
#include "game/game.h"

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
        for (std::int32_t index = 1; index <= 3; ++index) CreateCountry(index);
        return made;
    }();
    (void)game;
    if (size == 0) return 0;
    CKVCountry* country = GetCountryByIndex(1 + data[0] % 3);
    std::unique_ptr<CKVEvent> event(EventFromPacket(data + 1, size - 1));
    if (event == nullptr || country == nullptr) return 0;
    country->HandleEvent(event.get());
    return 0;
}
