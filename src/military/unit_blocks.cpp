// The landunit and navalunit blocks of saves and scenarios: writing a unit
// and reading it back, a moving unit resuming its leg where it was.
#include <cmath>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/script_value.h"
#include "core/string_helpers.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "game/date_block.h"
#include "military/leader_server.h"
#include "military/unit.h"
#include "military/unit_pictures.h"
#include "world/Province.h"

namespace {

// The key comes first here so the lists in Write read in file order; CLSymbol itself takes the
// value first.
CLSymbol* UnitBlockPair(std::int32_t key, CLLiteral* value) { return new CLSymbol(value, key); }

bool UnitBlocksIsNumberToken(const ScriptToken& token) { return token.type == kTokenNumber || token.type == kTokenDecimal; }

// The days from today to the date, both counted as day + 30 × month + 360 × year.
std::int32_t DaysFromToday(const GameDate& date) {
    // The difference is negative for a date already past. With today on 1 March and the date on 11
    // April of the same year it gives (11 + 120) - (1 + 90) = 40.
    return static_cast<std::int32_t>(date.DayNumber() - GetCurrentDate().DayNumber());
}

// A value that is not a number leaves the field as it was, so the unit keeps the count it had
// before the block was read.
void SetNumber(const ScriptToken& value, float& field) {
    if (UnitBlocksIsNumberToken(value)) field = ParseFloat(value.text);
}

// A leader block attached to the unit.
// A unit takes a new leader at the head of its list; those of a save come
// in list order, so each goes to the tail and the list reads back as it
// was written (a save loaded and saved again is the same file).
void AttachInSavedOrder(CKVUnit& unit, CKVLeader* leader) {
    // Attaching puts the best leader first; the saved order is put back
    // (the commander is picked from the list whenever it is asked for).
    std::vector<CKVLeader*> order;
    // The order is copied before attaching, because AttachLeader may move the leaders already
    // held.
    unit.leaders.ForEach([&](CKVLeader* held) { order.push_back(held); });
    unit.AttachLeader(leader);
    // AttachLeader may leave the leader out. The list then stays as that call left it, and the
    // leader is not forced in.
    if (!unit.leaders.Contains(leader)) return;
    order.push_back(leader);
    // The list is emptied and refilled from the copy, with the new leader last: [A, B] plus C ends
    // as [A, B, C], wherever AttachLeader had put C. This relies on RemoveAll dropping the nodes
    // and not the leaders, whose pointers are used again at once.
    unit.leaders.RemoveAll();
    for (CKVLeader* held : order) unit.leaders.AddTail(held);
}

// Answers in the terms of the ReadBlockTriples callback in CKVUnit::Read: 1 goes on with the next
// key, -2 gives up the whole unit. A value that is not a block is reported and passed over.
int ReadLeader(ParseContext* context, CKVUnit& unit, bool historical) {
    if (context->value.type != kTokenOpenBrace) {
        ReportParseError(context, "No left curly");
        return 1;
    }
    CKVLeader* leader = historical ? new CKVHistoricalLeader() : new CKVLeader();
    const int result = leader->Read(context);
    if (result != 0) {
        delete leader;
        return -2;
    }
    // The index is set before RegisterLeader and AttachInSavedOrder run, so both see a leader who
    // already belongs to the unit's country.
    if (unit.owner != nullptr) leader->countryIndex = unit.owner->GetIndex();
    if (historical) {
        // Placed already: no arrival is scheduled for him.
        leader->scheduled = 1;
        // A refused registration costs the unit this leader but not the rest of its block: he is
        // deleted before he is attached, and reading goes on.
        if (!RegisterLeader(leader)) {
            delete leader;
            return 1;
        }
        AttachInSavedOrder(unit, leader);
        return 1;
    }
    AttachInSavedOrder(unit, leader);
    // Other leaders get a death event that names them by identity, not by pointer. The historical
    // branch has returned by now, so no such event is posted here for those leaders.
    auto* death = new CKVLeaderEvent(_CKVEVT_KILL_LEADER_, unit.owner != nullptr ? unit.owner->GetID() : kNullID);
    death->GetRecord().leader = leader->CIdentity::GetID();
    // Without a set death date there is no day to post the event on, and as nothing else has taken
    // it, it is deleted here.
    if (leader->deathdate.IsDated()) PostEventAt(death, leader->deathdate);
    else delete death;
    return 1;
}

// A fleet's army block: an army of the owner, aboard.
int ReadArmyAboard(ParseContext* context, CKVNavalUnit& fleet) {
    if (context->value.type != kTokenOpenBrace) {
        ReportParseError(context, "No left curly");
        return 1;
    }
    auto* army = new CKVLandUnit(fleet.owner);
    army->unfinished = 0;
    if (army->Read(context) != 0) {
        delete army;
        return -2;
    }
    // Cleared a second time, since a development key in the army's block may have set it during
    // Read.
    army->unfinished = 0;
    // The army joins its owner's list first, then the fleet, and is counted last, when both links
    // are in place.
    if (fleet.owner != nullptr) fleet.owner->units.AddTail(army);
    fleet.EmbarkArmy(army);
    army->AddToOwnerCounters();
    return 1;
}

}  // namespace

// Builds the block that Read takes back, with the keys of its switch. The calls run on the unit as
// it stands now, and times are stored relative to the current date where Read works them out
// again.
CLSList* CKVUnit::Write() {
    auto* list = new CLSList();
    list->Append(UnitBlockPair(KW_id, NewCLID(CKVDynamicObject::GetID())));
    list->Append(UnitBlockPair(KW_name, new CLString(GetName())));
    list->Append(UnitBlockPair(KW_location, new CLInteger(location)));
    list->Append(UnitBlockPair(KW_date, WriteDate(createdDate)));
    // While this is yes, the date written above is also the day for which Read sends the finished
    // event.
    list->Append(UnitBlockPair(KW_development, new CLBool(unfinished != 0)));
    list->Append(UnitBlockPair(KW_morale, new CLFloat(morale)));
    for (auto* node = leaders.GetHead(); node != nullptr; node = node->next) {
        CKVLeader* leader = node->item;
        if (leader == nullptr) continue;
        // The key records the leader's class: ReadLeader creates a CKVHistoricalLeader for one key
        // and a plain CKVLeader for the other.
        list->Append(UnitBlockPair(leader->IsHistorical() ? KW_historicalleader : KW_leader, leader->WriteScript()));
    }
    if (!route.IsEmpty()) {
        // The days left on the current leg are stored, not its end date. A leg ending on 11 March
        // and saved on 1 March writes 10, and Read adds those 10 days to its own current date.
        list->Append(UnitBlockPair(KW_movetime, new CLInteger(DaysFromToday(GetLegEndDate()))));
        auto* steps = new CLSList();
        for (auto* node = route.GetHead(); node != nullptr; node = node->next) steps->Append(new CLInteger(node->item));
        list->Append(UnitBlockPair(KW_movement, steps));
        // A retreat is written with a route alone; a unit standing still saves no retreat key.
        if (IsRetreating()) list->Append(UnitBlockPair(KW_retreat, new CLBool(true)));
    }
    if (naval_) {
        auto* fleet = AsNavalUnit();
        // The three count slots change meaning with the kind of unit: 0, 1 and 2 are warships,
        // galleys and transports for a fleet, but artillery, cavalry and infantry for an army.
        // Read must use the same slots.
        list->Append(UnitBlockPair(KW_warships, new CLFloat(counts[0])));
        list->Append(UnitBlockPair(KW_galleys, new CLFloat(counts[1])));
        list->Append(UnitBlockPair(KW_transports, new CLFloat(counts[2])));
        if (patrolling != 0) list->Append(UnitBlockPair(KW_patrol, new CLBool(true)));
        // The range is checked before the lookup, so a fleet with no province on the map writes no
        // port date.
        const CProvince* here = location >= kFirstProvinceId && location <= kLastProvinceId ? GetProvince(location) : nullptr;
        if (here != nullptr && here->HasNavalTerrain()) list->Append(UnitBlockPair(KW_port, WriteDate(fleet->putToSeaDate)));
        fleet->cargo.ForEach([&](CKVUnit* army) {
            // Armies aboard are nested in the fleet's block by the same method, which takes the
            // land branch for them. Those already marked removed are left out of the save.
            if (army != nullptr && army->removed == 0) list->Append(UnitBlockPair(KW_landunit, army->Write()));
        });
    } else {
        list->Append(UnitBlockPair(KW_inf, new CLFloat(counts[2])));
        list->Append(UnitBlockPair(KW_cav, new CLFloat(counts[1])));
        list->Append(UnitBlockPair(KW_art, new CLFloat(counts[0])));
    }
    return list;
}

// Fills the unit as the keys arrive, in whatever order, and returns 0 or -2. Identity, path and
// events wait until the block has ended, because they depend on several keys together. After -2
// the unit may be half filled; ReadArmyAboard deletes it in that case.
int CKVUnit::Read(ParseContext* context) {
    unfinished = 0;
    readLocation = 0;
    bool hasPath = false;
    bool malformed = false;
    CList<std::int32_t> path;
    CKVID id = kNullID;
    CKVNavalUnit* fleet = AsNavalUnit();
    const int answer = ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& value = context->value;
        const bool block = value.type == kTokenOpenBrace;
        switch (context->key.type) {
        case KW_id:
            // An id that is not a block is passed over. The identity then stays null and a fresh
            // one is assigned below.
            if (!block) return 1;
            return ReadIDBlock(context, id) == 0 ? 1 : -2;
        case KW_name:
            if (value.type == kTokenString) SetName(value.text);
            return 1;
        case KW_location: {
            // Text that is not a number becomes -1 and so falls into the same out-of-range branch
            // as a bad number.
            const std::int32_t place = UnitBlocksIsNumberToken(value) ? ScriptTextToInt(value.text) : -1;
            if (place < 0 || place > kLastProvinceId) {
                MOD_LOG("Unit block: location %s lies outside the map\n", value.text);
                // The value -1 marks a location that was given but unusable, as distinct from the
                // 0 set at the start. Reading goes on in both cases, and location itself is not
                // touched here.
                readLocation = -1;
                return 1;
            }
            readLocation = place;
            if (fleet != nullptr && place >= kFirstProvinceId) {
                const CProvince* province = GetProvince(place);
                // A coastal province's port comes with its city, which a
                // later country's block may hold.
                if (province != nullptr && province->IsLand() && !province->HasPort() &&
                    province->GetSeaAdjacency() == 0)
                    MOD_LOG("%s has ships in %s (#%d), which does not have a port\n",
                            owner != nullptr ? owner->GetName() : "", province->GetName(), static_cast<int>(place));
            }
            return 1;
        }
        case KW_date:
            if (!block) return 1;
            return ReadDate(context, createdDate) == 0 ? 1 : -2;
        case KW_development:
            if (value.type == KW_yes) {
                unfinished = 1;
            } else if (value.type != KW_no) {
                // Any word other than yes or no is reported, but the unit is kept and unfinished
                // stays as it was.
                ReportParseError(context, "Illegal Argument");
            }
            return 1;
        case KW_morale: morale = ParseFloat(value.text); return 1;
        case KW_leader: return ReadLeader(context, *this, false);
        case KW_historicalleader: return ReadLeader(context, *this, true);
        case KW_movetime: {
            // The resumed leg starts today and ends after the saved number of days. The cast drops
            // a fraction, so 10.7 counts as 10 days.
            const GameDate today = GetCurrentDate();
            GameDate arrival = today;
            AddDaysToDate(arrival, static_cast<std::int64_t>(ParseFloat(value.text)));
            SetMoveLeg(today, arrival);
            return 1;
        }
        case KW_movement: {
            if (!block) return 1;
            CList<int> ids;
            ReadIntList(ids, context);
            hasPath = true;
            ids.ForEach([&](int step) {
                // A single step outside the map fails the unit, so a shortened path that skips a
                // province is not used.
                if (step < kFirstProvinceId || step > kLastProvinceId) malformed = true;
                else path.AddTail(step);
            });
            if (malformed) {
                MOD_LOG("Unit block: a movement list names a province outside the map\n");
                return -2;
            }
            return 1;
        }
        case KW_retreat:
            if (value.type == KW_yes) retreating = 1;
            return 1;
        // Both spellings are read, though Write uses the short one. The test on naval_ matters
        // because the slots are shared: without it, inf in a fleet's block would overwrite its
        // transports.
        case KW_inf: case KW_infantry: if (!naval_) SetNumber(value, counts[2]); return 1;
        case KW_cav: case KW_cavalry: if (!naval_) SetNumber(value, counts[1]); return 1;
        case KW_art: case KW_artillery: if (!naval_) SetNumber(value, counts[0]); return 1;
        case KW_warships: if (naval_) SetNumber(value, counts[0]); return 1;
        case KW_galleys: if (naval_) SetNumber(value, counts[1]); return 1;
        case KW_transports: if (naval_) SetNumber(value, counts[2]); return 1;
        case KW_patrol:
            if (naval_ && value.type == KW_yes) patrolling = 1;
            return 1;
        case KW_port:
            if (!block) return 1;
            // An army has no field for this date, but the block must still be consumed to bring
            // the parser to the next key.
            if (fleet == nullptr) return SkipBlock(context) == 0 ? 1 : -2;
            return ReadDate(context, fleet->putToSeaDate) == 0 ? 1 : -2;
        case KW_landunit:
            if (fleet == nullptr) return block ? (SkipBlock(context) == 0 ? 1 : -2) : 1;
            return ReadArmyAboard(context, *fleet);
        default:
            // Keys a unit does not know are read past.
            if (block) return SkipBlock(context) == 0 ? 1 : -2;
            return 1;
        }
    });
    if (answer != 0) return -2;
    // An identity from the block, else a fresh one.
    if (id.IsSet())
        CKVDynamicObject::SetID(id);
    else
        CKVDynamicObject::AssignNewID();
    // The path is applied after the loop, when movetime and retreat have been read wherever they
    // stood in the block. The identity is settled just above because the events below carry it.
    if (hasPath && !path.IsEmpty()) {
        // A unit saved in retreat goes on showing it.
        if (retreating != 0 && GetPictures().flagPicture != kRetreatFlagPicture) ShowRetreatFlag();
        SetPath(true, path);
        // The authority alone schedules the arrival. The event falls on the end of the leg set by
        // movetime and names the first province of the path; pendingMoveUpdate keeps hold of it.
        if (IsAuthority()) {
            auto* update = new CKVUnitServerMoveUpdateEvent();
            update->GetRecord().unit = CKVDynamicObject::GetID();
            update->GetRecord().province = static_cast<std::int16_t>(path.GetHeadItem());
            update->SetFlags(false, true);
            pendingMoveUpdate = update;
            PostEventAt(update, GetLegEndDate());
        }
    }
    // An unfinished unit needs its completion scheduled again, as the save holds the flag and the
    // date but not the event.
    if (unfinished != 0 && IsAuthority()) {
        auto* finished = new CKVUnitFinishedEvent(CKVDynamicObject::GetID());
        SendEventAt(finished, createdDate);
    }
    return 0;
}
