/*
 * Keeps one controller kind per country index and turns that kind into a concrete country object.
 * The kind is read at the moment the object is built, so it has to be set first; changing it later
 * leaves a standing country as it is. CreateCountry guards the index, MakeCountry picks the class,
 * and EnterNewCountry puts the object in the country table, fills it from the database and adds it
 * to the game's object list. An index without an entry reads as the computer's, so countries can
 * be made before the kinds exist.
 */
#include "country/country_factory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ai/ai_country.h"
#include "ai/preferences.h"
#include "core/event_routes.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/countrydb.h"
#include "country/map_symbols.h"
#include "country/special_countries.h"
#include "game/game.h"
#include "frontend/tutorial_player.h"
#include "game/scenario_information.h"
#include "ui/player.h"

namespace {

// Set and cleared together with the table: the setters test this flag, while GetControllerKind
// looks at the vector's size alone.
bool g_controllerKinds = false;
std::vector<std::int32_t> g_kinds;

// At least 1, so that index 0 has an entry even while the country count is 0.
std::size_t KindTableSize() {
    return static_cast<std::size_t>(std::max<std::int32_t>(GetCountryCount(), 1));
}

CKVCountry* MakeCountry(std::int32_t index) {
    switch (GetControllerKind(index)) {
        case kControllerComputer:
            // The class depends on the machine: where there is no authority a computer country is
            // a plain CKVCountry, so a cast to CKVAI can fail there.
            if (IsAuthority()) return new CKVAI();
            return new CKVCountry();
        case kControllerLocalHuman: {
            const CKVScenarioInformation* scenario = GetScenarioInformation();
            // The tutorial steps load before EnterNewCountry gives the country its tag and name.
            if (scenario != nullptr && scenario->tutorial != 0) {
                auto* tutorial = new CKVTutorial();
                LoadTutorialSteps(*tutorial, scenario->tutorialFile.c_str());
                return tutorial;
            }
            return new CKVPlayer();
        }
        case kControllerRebels: return new CKVRebels();
        case kControllerNatives: return new CKVNatives();
        case kControllerPirates: return new CKVPirates();
        case kControllerMercenaries: return new CKVMercenaries();
        default: return new CKVCountry();
    }
}

}  // namespace

void AllocateControllerKinds() {
    g_controllerKinds = true;
    // Overwrites the whole table, so a second call drops kinds set earlier.
    g_kinds.assign(KindTableSize(), kControllerComputer);
}

void FreeControllerKinds() {
    g_controllerKinds = false;
    g_kinds.clear();
}

bool HasControllerKinds() { return g_controllerKinds; }

void ResetCountryControllers() {
    if (!g_controllerKinds) return;
    // The fill comes before the reserved kinds, which it would otherwise wipe out.
    std::fill(g_kinds.begin(), g_kinds.end(), kControllerComputer);
    const std::pair<std::int32_t, std::int32_t> reserved[] = {
        {GetRebelsCountryIndex(), kControllerRebels},
        {GetNativesCountryIndex(), kControllerNatives},
        {GetPiratesCountryIndex(), kControllerPirates},
        {GetMercenariesCountryIndex(), kControllerMercenaries}};
    for (const auto& [index, kind] : reserved)
        if (index > 0) SetControllerKind(index, kind);
}

std::int32_t GetControllerKind(std::int32_t country) {
    // The negative test must come first, because the cast would turn -1 into a huge index.
    if (country < 0 || static_cast<std::size_t>(country) >= g_kinds.size()) return kControllerComputer;
    return g_kinds[static_cast<std::size_t>(country)];
}

void SetControllerKind(std::int32_t country, std::int32_t kind) {
    if (!g_controllerKinds) AllocateControllerKinds();
    if (country < 0) return;
    // A session may name an index the database grew to after the kinds
    // were made (re-initialisation): the table follows, within the
    // country table.
    if (static_cast<std::size_t>(country) >= g_kinds.size()) {
        if (country >= kCountryTableSize) return;
        // With 10 entries, setting index 14 grows the table to 15, and 10 to 13 become the
        // computer's.
        g_kinds.resize(static_cast<std::size_t>(country) + 1, kControllerComputer);
    }
    g_kinds[static_cast<std::size_t>(country)] = kind;
}

void CreateCountry(std::int32_t index) {
    if (index < 1 || index >= kCountryTableSize) {
        MOD_LOG("No country can be made for index %d\n", index);
        return;
    }
    if (GetCountryByIndex(index) != nullptr) {
        MOD_LOG("Country index %d already has its country\n", index);
        return;
    }
    // A new country enters the game.
    EnterNewCountry(index, MakeCountry(index));
}

// Expects the country's mapsymbols, diplomacy, policy and preferences to be built already.
void EnterNewCountry(std::int32_t index, CKVCountry* country) {
    SetCountryAtIndex(index, country);
    // Its tag and name.
    const char* tag = CountryTagFromIndex(index);
    std::snprintf(country->tag, sizeof country->tag, "%s", tag);
    country->SetName(GetCountryDisplayName(index));
    // Its identity.
    country->SetID(CKVID{kIdTypeCountry, index});
    // Its shields and relations.
    LoadCountryShields(index, *country->mapsymbols);
    country->diplomacy->ResetRelations();
    // Countries get global events after every object appended later,
    // the oldest country first.
    if (CKVGame* game = GetCurrentGame()) game->GetObjectList().AddHead(country);
    // No monarch yet; its policy and technology group from the database.
    delete country->monarch;
    // Without a monarch the skill getters answer from their default and GetRulerName gives the
    // country's own name.
    country->monarch = nullptr;
    if (const CKVCountryDB* db = GetCountryDB()) {
        if (const CountryRecord* record = db->GetRecord(index)) {
            // Sliders stay within 0 to 10, so a record value of 12 is stored as 10.
            for (int i = 0; i < 8; ++i)
                country->policy->sliders[i] = std::clamp(record->policy[i], 0, 10);
            country->SetTechGroup(record->techGroup);
        }
    }
    // The authority loads the computer player's preferences.
    if (IsAuthority() && country->aifile[0] != '\0')
        LoadAIPreferencesFile(country->aifile, *country->preferences);
}

void CreateReservedCountries() {
    // Testing for a standing country here spares CreateCountry its refusal log entry.
    for (std::int32_t index : {GetRebelsCountryIndex(), GetPiratesCountryIndex(), GetNativesCountryIndex(),
                               GetMercenariesCountryIndex()})
        if (index > 0 && GetCountryByIndex(index) == nullptr) CreateCountry(index);
}
