// A country comes into play from provinces of another (a revolt, a
// release, a historical event): every machine runs this on the country
// that gives the provinces up. The new country takes its creation record's
// group, AI file, core and claimed provinces, capital, culture and
// religion, the giver's discoveries and technology, and a monarch.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ai/preferences.h"
#include "core/event.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/country_block.h"
#include "country/country_creation.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/war_exits.h"
#include "game/country_creation_table.h"
#include "game/scenario_information.h"
#include "military/leader_server.h"
#include "ui/message_types.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/religion.h"

namespace {

constexpr std::int32_t kMessageNewNation = 95;  // NEWNATION

// Keeps a province list free of duplicates, so a province named by both the record's minimum and
// extra lists is entered once.
void AddOnce(CList<std::int32_t>& list, std::int32_t value) {
    if (!list.Contains(value)) list.AddTail(value);
}

// Copies the ids out first, so the loops below walk a snapshot and not an iterator into a live
// list.
std::vector<std::int32_t> CreationIds(const CList<std::int32_t>& list) {
    std::vector<std::int32_t> ids;
    for (auto it = list.Begin(); it.IsValid(); it.Advance()) ids.push_back(it.Get());
    return ids;
}

}  // namespace

// Returns kEventTaken on every path, refusals included. The order matters: provinces change hands
// first, because the split into national and claimed provinces and the choice of capital both read
// the new country's owned provinces; the capital in turn supplies the fallback culture and
// religion.
int CKVCountry::OnCreateCountry(CKVEvent* event) {
    CKVCreateCountryEventData data;
    ReadEventAs(*event, data);
    const std::int32_t x = data.newCountry;
    // A country made over one in play would leave that one without its
    // place in the table: only a free ordinary index is taken.
    if (x < 1 || x >= kCountryIndexCount || !IsOrdinaryCountryIndex(x) || GetCountryByIndex(x) != nullptr) {
        MOD_LOG("Creation of country %d refused: the index is not free for a new country\n", x);
        return kEventTaken;
    }
    // May be null; each later use then has a fallback, such as the capital's own culture and
    // religion.
    const CKVCountryCreationInfo* record = GetCountryCreationInfo(x);
    CreateCountry(x);
    // The result is looked up in the country table. A failure is caught here, before any province
    // has left the giver.
    CKVCountry* made = GetCountryByIndex(x);
    if (made == nullptr) {
        MOD_LOG("Creation of country %d failed\n", x);
        return kEventTaken;
    }

    // Only the giver's own provinces are handed over.
    std::int32_t given = 0;
    // Each entry is judged alone, so a refused province does not stop the rest. With three entries
    // of which one belongs to someone else, given ends at 2, and that count later lowers badboy.
    for (std::size_t i = 0; i < data.EntryCount(); ++i) {
        const std::int32_t id = data.entries[i];
        CProvince* p = id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr;
        if (p == nullptr || p->GetOwner() != this) {
            MOD_LOG("Creation of country %d: province %d is not its giver's and stays\n", x, id);
            continue;
        }
        p->TransferOwnership(made, false);
        p->nationalism = GameDate{};
        p->province_revoltrisk = 0;
        ++given;
    }
    if (CKVScenarioInformation* header = GetScenarioInformation()) header->AddCountryInPlay(x);

    if (record != nullptr) {
        made->SetTechGroup(record->group);
        std::snprintf(made->aifile, sizeof made->aifile, "%s", record->ai.c_str());
        // Only the authority reads the preferences; other machines just keep the file name, cut to
        // fit the buffer.
        if (IsAuthority() && made->aifile[0] != '\0') LoadAIPreferencesFile(made->aifile, *made->preferences);
        for (const std::int32_t id : CreationIds(record->minimum)) AddOnce(made->nationalprovinces, id);
        // Extra provinces are split by who holds them now: if the record lists 10 and 11 and only
        // 10 was handed over, 10 becomes national and 11 a claim. The minimum provinces above
        // become national whether owned or not.
        for (const std::int32_t id : CreationIds(record->extra)) {
            if (made->ownedprovinces.Contains(id))
                AddOnce(made->nationalprovinces, id);
            else
                AddOnce(made->claimedprovinces, id);
        }
    }

    for (const std::int32_t id : CreationIds(knownprovinces)) {
        CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        AddOnce(made->knownprovinces, id);
        p->Discover(x);
        if (made->IsLocalPlayer()) p->SetKnown(true);
    }

    CreateRandomMonarch(*made);

    // The record's capital counts only if the new country owns it and it has a city. One that
    // stayed with the giver fails the test, and ChooseCapital decides instead.
    const std::int32_t wanted = record != nullptr ? record->capital : 0;
    CProvince* capital = GetProvince(wanted);
    if (wanted >= 1 && wanted <= kLastProvinceId && capital != nullptr && made->ownedprovinces.Contains(wanted) &&
        capital->GetCity() != nullptr) {
        made->SetCapital(wanted);
        capital->GetCity()->SetCapital();
    } else {
        made->ChooseCapital();
        // Without a city the choice falls on a province of another
        // country (the map centre): the new country's first province is
        // its seat instead.
        if (!made->ownedprovinces.Contains(made->capital) && !made->ownedprovinces.IsEmpty())
            made->SetCapital(made->ownedprovinces.GetHeadItem());
    }
    const CProvince* seat = GetProvince(made->capital);

    // Cultures are accepted from 1 but religions from 0, so -1 stands for no record in both cases
    // and leads to the seat's own value.
    const std::int32_t culture = record != nullptr ? record->culture : -1;
    if (culture >= 1 && culture < GetCultureCount())
        made->GetCultures().AddCulture(culture);
    else if (seat != nullptr && seat->GetCulture() > 0)
        made->GetCultures().AddCulture(seat->GetCulture());

    const std::int32_t faith = record != nullptr ? record->religion : -1;
    if (faith >= 0 && faith < GetReligionCount())
        made->GetReligionState().SetStateReligion(faith);
    else if (seat != nullptr)
        made->GetReligionState().SetStateReligion(seat->GetReligion());
    made->GetReligionState().ResetTolerance();

    made->Start();
    made->diplomacy->ResetRelations();

    // The giver's four levels are written after Start, so they are the ones that stand.
    CKVTechnologyBase& theirs = made->GetTechnology();
    const CKVTechnologyBase& ours = GetTechnology();
    theirs.land.SetLevel(ours.land.GetLevel());
    theirs.infra.SetLevel(ours.infra.GetLevel());
    theirs.trade.SetLevel(ours.trade.GetLevel());
    theirs.naval.SetLevel(ours.naval.GetLevel());

    // Slot x in every existing country's relations, the new one's included, must name x and its
    // holder before the flags are recomputed.
    for (std::int32_t i = 1; i < kCountryIndexCount; ++i)
        if (CKVCountry* c = GetCountryByIndex(i)) {
            c->diplomacy->relationrecords[x].tag = x;
            c->diplomacy->relationrecords[x].owner = c;
        }
    CKVDiplomacy::RecomputeAllFlags();

    if (LocalPlayerKnowsCapitalOf(*made))
        PostProvinceMessage(kMessageNewNation, x, made->capital,
                            {GetCountryDisplayName(x), GetCountryDisplayName(GetIndex())});

    LoadLeaderFile(nullptr, *made);
    LoadMonarchFile(nullptr, *made);
    LoadAIFileIfHost(*made);

    // The giver loses one badboy per province handed over, never going below zero: 5.5 with three
    // provinces becomes 2.5, and 2.0 becomes 0. Nothing is taken off when the new country's
    // religion is annexable.
    const ReligionRecord* faithRecord = GetReligionRecord(made->GetReligion());
    if (faithRecord == nullptr || !faithRecord->annexable)
        badboy = std::max(0.0f, badboy - static_cast<float>(given));
    // The giver's whiteman value passes on only if its own religion has the whiteman flag;
    // otherwise the new country gets 100.
    const ReligionRecord* ourFaith = GetReligionRecord(GetReligion());
    made->whiteman = ourFaith != nullptr && ourFaith->whiteman ? whiteman : 100;
    made->diplomacy->SymmetrizeAllRelations();
    return kEventTaken;
}
