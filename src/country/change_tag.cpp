#include "country/change_tag.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/byte_order.h"
#include "core/event.h"
#include "core/mod_file.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country_block.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_game.h"
#include "country/ledger.h"
#include "country/map_symbols.h"
#include "country/rulers.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "game/scenario_information.h"
#include "game/war.h"
#include "military/unit.h"
#include "shell/network.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/construction.h"
#include "world/cot.h"
#include "world/settlement.h"

// ---- Waiting events ----------------------------------------------------------

namespace {

// The country fields of a data block by type id: fixed int32 offsets, and
// the variable kinds.
enum class Extra : std::uint8_t { kNone, kIntList, kNewOwners, kShortPair };

struct FieldRule {
    std::uint16_t first;
    std::uint16_t last;
    std::initializer_list<std::uint16_t> offsets;
    Extra extra = Extra::kNone;
};

const FieldRule kRules[] = {
    {82, 82, {16}}, {107, 108, {16}}, {154, 154, {16}}, {178, 179, {16}}, {189, 190, {16}},
    {211, 211, {16}}, {238, 238, {16}}, {250, 251, {16}}, {257, 258, {16}}, {270, 271, {16}},
    {277, 280, {16}}, {283, 284, {16}}, {291, 295, {16}}, {300, 301, {16}}, {330, 330, {16}},
    {372, 372, {16}},
    {97, 106, {20, 28, 44}},
    {131, 132, {24}}, {187, 188, {24}}, {281, 282, {24}}, {328, 328, {24}},
    {143, 146, {}, Extra::kIntList},
    {148, 148, {20, 28}},
    {153, 153, {28}}, {196, 197, {28}}, {201, 202, {28}},
    {155, 155, {28, 32}},
    {169, 171, {32}}, {348, 350, {32}},
    {172, 173, {16, 28}}, {230, 231, {16, 28}}, {242, 249, {16, 28}}, {262, 269, {16, 28}},
    {204, 204, {16, 20}}, {239, 241, {16, 20}}, {259, 261, {16, 20}}, {302, 327, {16, 20}}, {329, 329, {16, 20}},
    {229, 229, {28}},
    {232, 232, {24, 28}},
    {233, 233, {72, 76}},
    {234, 235, {40, 44}}, {237, 237, {40, 44}}, {253, 253, {40, 44}}, {273, 273, {40, 44}},
    {236, 236, {16, 44, 48}}, {254, 255, {16, 44, 48}}, {274, 275, {16, 44, 48}},
    {252, 252, {16, 36, 40}, Extra::kNewOwners}, {272, 272, {16, 36, 40}, Extra::kNewOwners},
    {296, 296, {20}},
    {366, 367, {}, Extra::kShortPair},
};

const FieldRule* RuleOf(std::uint16_t type) {
    for (const FieldRule& rule : kRules)
        if (type >= rule.first && type <= rule.last) return &rule;
    return nullptr;
}

// The int32 at the offset holds O: it becomes N (nothing outside the block).
bool RenumberInt(std::vector<std::uint8_t>& block, std::size_t offset, const TagChange& change) {
    if (offset + 4 > block.size()) return false;
    if (ReadI32LE(block.data() + offset) != change.oldIndex) return false;
    WriteI32LE(block.data() + offset, change.newIndex);
    return true;
}

bool RenumberShort(std::vector<std::uint8_t>& block, std::size_t offset, const TagChange& change) {
    if (offset + 2 > block.size() || change.oldIndex < 0 || change.oldIndex > 0xFFFF) return false;
    if (ReadU16LE(block.data() + offset) != static_cast<std::uint16_t>(change.oldIndex)) return false;
    WriteU16LE(block.data() + offset, static_cast<std::uint16_t>(change.newIndex));
    return true;
}

// `count` entries of `width` bytes from `from`, the field at `within` of
// each; the count is cut to the entries the block holds.
bool RenumberEntries(std::vector<std::uint8_t>& block, std::size_t countAt, std::size_t from, std::size_t width,
                     std::size_t within, const TagChange& change) {
    if (countAt + 2 > block.size() || from > block.size()) return false;
    const std::size_t count = std::min<std::size_t>(ReadU16LE(block.data() + countAt), (block.size() - from) / width);
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) changed |= RenumberInt(block, from + i * width + within, change);
    return changed;
}

}  // namespace

void RetargetQueuedEvent(CKVEvent* event, const TagChange& change) {
    if (event == nullptr) return;
    if (event->GetTarget() == change.oldID) event->SetTarget(change.newID);
    const FieldRule* rule = RuleOf(event->GetType());
    if (rule == nullptr) return;
    std::vector<std::uint8_t> block(event->GetDataSize());
    if (block.size() < CKVEventData::kSize) return;
    event->WriteData(block.data());
    bool changed = false;
    for (const std::uint16_t offset : rule->offsets) changed |= RenumberInt(block, offset, change);
    switch (rule->extra) {
        case Extra::kIntList: changed |= RenumberEntries(block, 24, 28, 4, 0, change); break;
        case Extra::kNewOwners: changed |= RenumberEntries(block, 68, 72, 8, 4, change); break;
        case Extra::kShortPair:
            changed |= RenumberShort(block, 26, change);
            changed |= RenumberShort(block, 28, change);
            break;
        case Extra::kNone: break;
    }
    if (changed) event->ReadData(block.data(), block.size());
}

bool IsSafeFlagName(const char* name) {
    if (name == nullptr) return false;
    for (const char* c = name; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || *c == '\\' || *c == '/' || *c == ':') return false;
    }
    return std::strstr(name, "..") == nullptr;
}

// ---- Flag names and shields ---------------------------------------------------

int CKVCountry::OnSetFlagName(CKVEvent* event) {
    auto* named = dynamic_cast<CKVFlagNameEvent*>(event);
    if (named == nullptr) return kEventTaken;
    char name[sizeof named->GetRecord().flagName + 1] = {};
    std::memcpy(name, named->GetRecord().flagName, sizeof named->GetRecord().flagName);
    // The name goes into picture paths: one that would leave the shields'
    // folder is refused.
    if (!IsSafeFlagName(name)) {
        MOD_LOG("Flag name of country %d refused: it names another folder\n", GetIndex());
        return kEventTaken;
    }
    std::snprintf(flagname, sizeof flagname, "%s", name);
    RefreshShields();
    return kEventTaken;
}

void CKVCountry::RefreshShields() {
    // The shields and map symbols (the side bar's shield is drawn from the country's own).
    LoadCountryShields(GetIndex(), *mapsymbols);
    if (CKVPlayer* player = GetLocalPlayer(); player != nullptr && player->GetIndex() == GetIndex()) player->LoadShield();
    // The units, built and building, fly the country's colours.
    for (CKVUnitList* list : {&units, &unitsinproduction})
        list->ForEach([this](CKVUnit* unit) {
            if (unit != nullptr) unit->SetOwner(this);
        });
    // So do the settlements it controls.
    controlledprovinces.ForEach([](std::int32_t id) {
        const CProvince* province = GetProvince(id);
        CKVSettlement* settlement = province != nullptr ? province->GetSettlement() : nullptr;
        if (settlement == nullptr) return;
        settlement->UpdateFlagSprite();
        settlement->UpdateShieldSprite();
    });
}

// ---- Change of tag ---------------------------------------------------------------

namespace {

// The side or alliance that O belongs to: N leads it when O led it, else
// joins at the end; O leaves. False when O is not found in it.
bool HandOverMembership(CKVAlliance& alliance, std::int32_t o, std::int32_t n) {
    auto* head = alliance.members.GetHead();
    if (head != nullptr && head->item == o) {
        alliance.members.InsertBefore(n, head);
    } else if (alliance.IsValid() && alliance.HasMember(o)) {
        alliance.members.AddTail(n);
    } else {
        return false;
    }
    alliance.members.Remove(o);
    return true;
}

}  // namespace

int CKVCountry::OnChangeTag(CKVEvent* event) {
    auto* change = dynamic_cast<CKVCountryEvent*>(event);
    if (change == nullptr) return kEventTaken;
    const std::int32_t o = GetIndex();
    const std::int32_t n = change->GetRecord().country;
    // The new index comes from an event file or a peer: only a free,
    // ordinary index is taken.
    if (n < 1 || n >= kCountryIndexCount || n == o || GetCountryByIndex(n) != nullptr || !IsOrdinaryCountryIndex(n)) {
        MOD_LOG("Change of tag of country %d to %d refused: the index is not a free country's\n", o, n);
        return kEventTaken;
    }
    // The country takes its new index and identity.
    SetCountryAtIndex(n, this);
    SetCountryAtIndex(o, nullptr);
    SetID(CKVID{kIdTypeCountry, n});
    // The new tag and name.
    std::snprintf(tag, sizeof tag, "%s", CountryTagFromIndex(n));
    SetName(GetCountryDisplayName(n));
    // Shields and flags.
    RefreshShields();
    // The controllers of the two indexes swap.
    const std::int32_t kindO = GetControllerKind(o);
    SetControllerKind(o, GetControllerKind(n));
    SetControllerKind(n, kindO);
    // Alliances hand the membership over.
    GetAllianceList().ForEach([&](CKVAlliance* alliance) {
        if (alliance != nullptr && !alliance->members.IsEmpty()) HandOverMembership(*alliance, o, n);
    });
    // Every loan C owes follows it, the bank's and other countries'.
    loans.ForEach([&](CKVObj* item) {
        if (auto* loan = dynamic_cast<CKVLoan*>(item)) loan->borrower.id = n;
    });
    // Peace offers name the new index.
    GetPeaceOfferList().ForEach([&](CKVPeaceOffer* offer) {
        if (offer == nullptr) return;
        if (offer->from == o) offer->from = n;
        if (offer->to == o) offer->to = n;
        const std::int32_t count = std::clamp<std::int32_t>(offer->provincecount, 0, kMaxPeaceProvinces);
        for (std::int32_t i = 0; i < count; ++i)
            if (offer->newowners[static_cast<std::size_t>(i)] == o) offer->newowners[static_cast<std::size_t>(i)] = n;
    });
    // Wars hand the membership and the war score over.
    GetWarList().ForEach([&](CKVWar* war) {
        if (war == nullptr) return;
        if (war->Attackers() == nullptr || !HandOverMembership(*war->Attackers(), o, n))
            if (war->Defenders() != nullptr) HandOverMembership(*war->Defenders(), o, n);
        war->attackerscore.CopyCountry(n, o);
        war->defenderscore.CopyCountry(n, o);
    });
    // A network player of the old index plays the new one.
    if (CDirectPlay* session = GetDirectPlay(); session != nullptr && session->GetPlayerCount() > 1) {
        for (std::int32_t i = 0; i < std::min(session->GetPlayerCount(), kMaxNetPlayers); ++i)
            if (NetPlayerSlot* slot = session->GetSlot(i); slot != nullptr && slot->country == o) slot->country = n;
    }
    // Every other country's relation moves to the new index.
    for (std::int32_t x = 0; x < kCountryIndexCount; ++x) {
        CKVCountry* other = GetCountryByIndex(x);
        if (other == nullptr || other == this) continue;
        CKVDipRelation& toward = other->diplomacy->relationrecords[n];
        toward.CopyFrom(other->diplomacy->relationrecords[o]);
        toward.tag = n;
    }
    // Merchants in the centres of trade, and a monopoly.
    if (CKVCOTManager* centres = GetCOTManager()) {
        for (std::int32_t slot = 0; slot < centres->GetCount(); ++slot) {
            CKVCOT* centre = centres->GetAt(slot);
            if (centre == nullptr) continue;
            CKVCOTMerchant* entry = centre->FindMerchant(o);
            if (entry != nullptr) {
                entry->country = n;
                entry->enroute.ForEach([&](CKVCOTEnRoute* route) {
                    if (route != nullptr) route->country = n;
                });
            }
            if (centre->monopoly == o) centre->monopoly = entry != nullptr && entry->GetLevel() > 5.99f ? n : 0;
        }
    }
    // Known provinces and works under way.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvince(id);
        if (province == nullptr) continue;
        if (province->IsKnownTo(o)) province->Discover(n);
        if (province->GetOwner() == this && province->constructions != nullptr)
            province->constructions->ForEach([&](CKVConstruction* work) {
                if (work != nullptr) work->owner = n;
            });
    }
    // The report's lines and the scenario's selectable nation follow the country to its new index.
    if (CKVPlayer* player = GetLocalPlayer()) player->RenameCountry(n, o);
    if (CKVScenarioInformation* header = GetScenarioInformation()) header->MoveSelectableNation(n, o);
    // Events waiting in the scheduler.
    const TagChange retag{CKVID{kIdTypeCountry, o}, CKVID{kIdTypeCountry, n}, o, n};
    GetScheduler().ForEachEvent([&](CKVEvent* waiting) { RetargetQueuedEvent(waiting, retag); });
    // The ruler stays; the tables are the new tag's.
    if (leadertable != nullptr) {
        leadertable->records.DeleteAll();
        leadertable->records.RemoveAll();
    }
    if (monarchtable != nullptr) {
        monarchtable->records.ForEach([&](CKVMonarch* entry) {
            if (entry != monarch) delete entry;
        });
        monarchtable->records.RemoveAll();
    }
    LoadLeaderFile(nullptr, *this);
    LoadMonarchFile(nullptr, *this);
    // Every country's flags follow.
    CKVDiplomacy::RecomputeAllFlags();
    return kEventTaken;
}
