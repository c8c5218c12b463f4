// The country, vassal and financial panels with 1,000 countries, country 1
// the local player, on the sample world's interface style:
//
//   BM_SetCountryOf1000      the country panel shows a country: the rank
//                            walks all 1,000 (aim: under 0.2 ms); /0 the
//                            made-up tags (no shield picture found), /1
//                            the countries given the sample world's
//                            shield tags
//   BM_VassalRefresh         the vassal panel built again with the
//                            countries the player may release (aim: under
//                            1 ms); the scene holds no country that may be
//                            released, so it lists no entry
//   BM_VassalEntries         the twenty entries a refresh builds when
//                            twenty countries may be released (lines
//                            wrapped, shields loaded) in a fresh list: /0
//                            with the scene's made-up tags, whose shields
//                            are missing, /1 with the tags of the sample
//                            world's shields
//   BM_FinancialStatement    the statement worked out and drawn, as every
//                            frame does (aim: under 0.2 ms)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/country_creation.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/revolts.h"
#include "country_tags.h"
#include "fonts_setup.h"
#include "game/country_creation_table.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/country_window.h"
#include "windows/financial_window.h"
#include "windows/vassal_window.h"

namespace {

constexpr std::int32_t kStateWindowCountries = 1000;

struct StateWindowCountries {
    StateWindowCountries() {
        MakeTags(kStateWindowCountries);
        AllocateControllerKinds();
        SetControllerKind(1, kControllerLocalHuman);
        SetInterfaceStyle("sorvel");
        CVideo::GetBackBuffer()->Resize(16, 1024, 768);
        game = new CKVGame();
        // Every second country in play, scores spread.
        for (std::int32_t index = 1; index <= kStateWindowCountries; ++index) {
            if (index > 1 && index % 2 == 0) continue;
            CreateCountry(index);
            GetCountryByIndex(index)->vp[0] = static_cast<float>((index * 37) % 500);
        }
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(1));
    }
    ~StateWindowCountries() {
        ClearDiplomaticLists();
        delete game;
        FreeControllerKinds();
        ResetCountryTags();
        SetInterfaceStyle("");
    }
    FontsSetup fonts;
    CKVGame* game = nullptr;
    CKVPlayer* player = nullptr;
};

// Gives the countries of the indices the tags of the sample world's small
// shields, so that their pictures are found; answers how many were given.
std::int32_t UseTagsWithShields(const std::vector<std::int32_t>& indices) {
    if (indices.empty()) return 0;
    std::string folder = GetSmallShieldPath(indices.front());
    folder.erase(folder.find_last_of('\\'));
    const std::string prefix = "smallshield_";
    std::vector<std::string> tags;
    for (const std::string& name : platform::ListDataFolder(folder))
        if (name.size() == prefix.size() + 7 && name.compare(0, prefix.size(), prefix) == 0)
            tags.push_back(name.substr(prefix.size(), 3));
    std::size_t used = 0;
    for (; used < indices.size() && used < tags.size(); ++used) SetCountryTag(indices[used], tags[used].c_str());
    return static_cast<std::int32_t>(used);
}

void BM_SetCountryOf1000(benchmark::State& state) {
    StateWindowCountries world;
    auto* window = dynamic_cast<CCountryWindow*>(world.player->GetSidebarPanels().Get(21));
    // Every country in play, or (/1) those given the tags of shields found.
    std::vector<std::int32_t> shown;
    for (std::int32_t index = 1; index <= kStateWindowCountries; index += 2) shown.push_back(index);
    if (state.range(0) != 0) {
        shown.erase(shown.begin());  // the player's own tag stays
        shown.resize(static_cast<std::size_t>(UseTagsWithShields(shown)));
        state.counters["shields_found"] = static_cast<double>(shown.size());
    }
    if (shown.empty()) {
        state.SkipWithError("no country to show");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        window->SetCountry(shown[next]);
        next = next + 1 == shown.size() ? 0 : next + 1;
    }
    state.counters["rank"] = static_cast<double>(window->GetShownRank());
}

void BM_VassalRefresh(benchmark::State& state) {
    StateWindowCountries world;
    // Twenty countries not in play that the player could release (records
    // without provinces: each is judged, none is listed).
    for (std::int32_t index = 2; index <= 40; index += 2) {
        CKVCountryCreationInfo* record = GetCountryCreationInfo(index);
        if (record != nullptr) record->Reset();
    }
    auto* window = dynamic_cast<CVassalWindow*>(world.player->GetSidebarPanels().Get(27));
    for (auto _ : state) window->Refresh();
    state.counters["entries"] = window->GetList() != nullptr ? static_cast<double>(window->GetList()->GetCount()) : 0;
}

void BM_VassalEntries(benchmark::State& state) {
    StateWindowCountries world;
    std::vector<std::int32_t> released;
    for (std::int32_t index = 2; index <= 40; index += 2) released.push_back(index);
    if (state.range(0) != 0) state.counters["shields_found"] = UseTagsWithShields(released);
    constexpr std::int32_t kWidth = 300, kHeight = 179;
    std::int32_t listed = 0;
    for (auto _ : state) {
        // Each entry appends itself to the list, which owns it.
        CNewListBox list(kWidth, kHeight, 0);
        for (std::int32_t index : released) new CPossibleVassal(index, *world.player, &list);
        listed = list.GetCount();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["entries"] = listed;
}

void BM_FinancialStatement(benchmark::State& state) {
    StateWindowCountries world;
    auto* window = dynamic_cast<CFinancialWindow*>(world.player->GetSidebarPanels().Get(20));
    world.player->ShowSidebarPanel(20);
    for (auto _ : state) window->Draw(0);
}

}  // namespace

BENCHMARK(BM_SetCountryOf1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VassalRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VassalEntries)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinancialStatement)->Unit(benchmark::kMicrosecond);
