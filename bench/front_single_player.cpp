// Choosing the campaign on the single-player page (aim under 50 ms, so
// that the click answers at once): its header read, the shield row, the
// log's lines, the victory panel loaded, then one frame of the page drawn
// on a 1024 x 768 screen. Measured on the sample world with its country
// database and texts.
#include <benchmark/benchmark.h>

#include "front_end_setup.h"
#include "core/defines.h"
#include "core/keyword_text.h"
#include "core/new_text.h"
#include "shell/winmain.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "frontend/front_entries.h"
#include "frontend/front_single_player.h"
#include "game/scenario_information.h"
#include "world/colour_scales.h"
#include "world/technology.h"

namespace {

void BM_ChooseCampaign(benchmark::State& state) {
    FrontEndScreenSetup setup(1024, 768);
    if (!setup.loaded) state.SkipWithError("the sample world's fonts are missing");
    InitDefines();
    LoadColourScales();
    CreateTechGroupTable();
    CreateCountryDB();
    BuildKeywordLookup();
    AllocateControllerKinds();
    const bool ownTexts = GetTextDatabase() == nullptr;
    if (ownTexts) LoadTextDatabase();
    {
        CFrontEndSinglePlayer page;
        CFrontEndEntry* campaign = nullptr;
        for (auto* node = page.GetScenarioList().GetHead(); node != nullptr; node = node->next)
            if (std::string(node->item->GetText()) == "campaign") campaign = dynamic_cast<CFrontEndEntry*>(node->item);
        if (campaign == nullptr) state.SkipWithError("the sample world has no campaign");
        if (campaign != nullptr) {
            page.ChooseFile(*campaign);
            if (page.GetScenarioPanel()->GetShieldCount() != 8) state.SkipWithError("the campaign's header was not read");
        }
        for (auto _ : state) {
            page.ChooseFile(*campaign);
            page.Draw(0);
            benchmark::ClobberMemory();
        }
    }
    delete GetScenarioInformation();
    if (ownTexts) DestroyTextDatabase();
    FreeControllerKinds();
    ResetKeywordLookup();
    DestroyCountryDB();
    DestroyTechGroupTable();
    FreeColourScales();
    DestroyDefines();
}
BENCHMARK(BM_ChooseCampaign)->Unit(benchmark::kMillisecond);

}  // namespace
