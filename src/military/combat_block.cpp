// The "combat" block of saves: a battle or siege in progress, written with
// its sides and read back into a running combat.
#include <cmath>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/script_value.h"
#include "core/string_helpers.h"
#include "country/event_kinds_military.h"
#include "game/date_block.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "world/city_siege_state.h"
#include "world/Province.h"

namespace {

constexpr std::int32_t kKindKeywordIds[] = {KW_land, KW_naval, KW_cover, KW_siege, KW_assault};

CLSymbol* CombatPair(std::int32_t key, CLLiteral* value) { return new CLSymbol(value, key); }

bool IsNumberToken(const ScriptToken& token) { return token.type == kTokenNumber || token.type == kTokenDecimal; }

CLSList* WriteUnitIds(const CKVUnitList& units) {
    auto* list = new CLSList();
    for (auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->removed == 0)
            list->Append(CombatPair(KW_id, NewCLID(node->item->CKVDynamicObject::GetID())));
    return list;
}

std::int32_t KindOfToken(const ScriptToken& token) {
    for (std::int32_t k = 0; k < 5; ++k)
        if (token.type == kKindKeywordIds[k]) return k + 1;
    if (token.type == kTokenString) return CombatKindOfKeyword(token.text);
    if (IsNumberToken(token)) return ScriptTextToInt(token.text);
    return 0;
}

// A list of unit identities { id = { type = N id = M } ... }; units that
// no longer exist are kept in `missing` (a siege's garrison is not saved as
// a unit: its identity is raised again with the siege). 0, or -2 for a
// malformed list.
int ReadUnitIds(ParseContext* context, std::vector<CKVUnit*>& out, std::vector<CKVID>& missing) {
    return ReadBlockTriples(context, [&]() -> int {
        if (context->key.type != KW_id || context->value.type != kTokenOpenBrace) return -2;
        CKVID id = kNullID;
        if (ReadIDBlock(context, id) != 0) return -2;
        if (auto* unit = dynamic_cast<CKVUnit*>(ResolveID(id)))
            out.push_back(unit);
        else
            missing.push_back(id);
        return 1;
    });
}

void LogMissingUnits(const std::vector<CKVID>& missing) {
    for (const CKVID& id : missing)
        MOD_LOG("Combat block: unit {%d %d} does not exist and is left out\n", static_cast<int>(id.type),
                static_cast<int>(id.id));
}

// Two floats and the closing brace. 0, or -2.
int ReadMorale(ParseContext* context, float (&morale)[2]) {
    CLexer& lexer = *context->lexer;
    for (float& value : morale) {
        if (!lexer.NextToken() || !IsNumberToken(lexer.Current())) return -2;
        value = ParseFloat(lexer.Current().text);
        if (!std::isfinite(value)) return -2;
    }
    if (!lexer.NextToken() || lexer.Current().type != kTokenCloseBrace) return -2;
    return 0;
}

struct SavedCombat {
    CKVID id = kNullID;
    std::int32_t kind = 0;
    std::int32_t province = 0;
    GameDate date;
    float morale[2] = {0.0f, 0.0f};
    bool hasMorale = false;
    std::vector<CKVUnit*> attackers;
    std::vector<CKVUnit*> defenders;
    std::vector<CKVID> missingAttackers;
    std::vector<CKVID> missingDefenders;
    float fortress[3] = {0.0f, 0.0f, 0.0f};  // infantry, cavalry, artillery
    bool hasFortress = false;
    std::int32_t siegeProgress = 0;
    float siegeDamage = 0.0f;
    std::int32_t breaches = 0;
    // Days to the siege's next siege or assault day; -1 when not saved.
    std::int32_t nextDay = -1;
};

int ReadFortress(ParseContext* context, SavedCombat& saved) {
    saved.hasFortress = true;
    return ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& value = context->value;
        if (!IsNumberToken(value)) return -2;
        // Troops are counted: a negative or endless number is no count.
        const float count = ParseFloat(value.text);
        if (!std::isfinite(count) || count < 0.0f || count > 1.0e7f) return -2;
        switch (context->key.type) {
        case KW_inf: case KW_infantry: saved.fortress[0] = count; return 1;
        case KW_cav: case KW_cavalry: saved.fortress[1] = count; return 1;
        case KW_art: case KW_artillery: saved.fortress[2] = count; return 1;
        default: return -2;
        }
    });
}

}  // namespace

CLSList* WriteCombat(const CKVCombat& combat) {
    auto* list = new CLSList();
    list->Append(CombatPair(KW_id, NewCLID(combat.GetID())));
    const std::int32_t kind = combat.kind >= kCombatLand && combat.kind <= kCombatAssault ? combat.kind : kCombatLand;
    list->Append(CombatPair(KW_type, new CLIdentifier(kKindKeywordIds[kind - 1])));
    list->Append(CombatPair(KW_province, new CLInteger(combat.provinceId)));
    list->Append(CombatPair(KW_date, WriteDate(combat.startDate)));
    auto* morale = new CLSList();
    morale->Append(new CLFloat(combat.GetAttacker().morale));
    morale->Append(new CLFloat(combat.GetDefender().morale));
    list->Append(CombatPair(KW_morale, morale));
    list->Append(CombatPair(KW_attackers, WriteUnitIds(combat.GetAttacker().units)));
    // A siege's garrison is listed too: raised again on loading, it keeps
    // its identity, so a game loaded and saved at once writes the same file.
    list->Append(CombatPair(KW_defenders, WriteUnitIds(combat.GetDefender().units)));
    if (combat.IsSiege()) {
        const CKVUnitList& garrison = combat.GetDefender().units;
        auto* fortress = new CLSList();
        fortress->Append(CombatPair(KW_inf, new CLInteger(garrison.TotalInfantry())));
        fortress->Append(CombatPair(KW_cav, new CLInteger(garrison.TotalCavalry())));
        fortress->Append(CombatPair(KW_art, new CLInteger(garrison.TotalArtillery())));
        list->Append(CombatPair(KW_fortress, fortress));
        const CKVSiegeCombat* siege = const_cast<CKVCombat&>(combat).AsSiegeCombat();
        const CKVCitySiegeState* state = siege != nullptr ? siege->GetCityState() : nullptr;
        list->Append(CombatPair(KW_siege_p, new CLInteger(state != nullptr ? state->progress : 0)));
        list->Append(CombatPair(KW_siege_d, new CLFloat(state != nullptr ? state->damage : 0.0f)));
        list->Append(CombatPair(KW_siege_breaches, new CLInteger(state != nullptr ? state->breaches : 0)));
        // The wait for the next siege or assault day, so that a loaded
        // siege rolls on the day it would have rolled.
        if (siege != nullptr && combat.kind != kCombatCover)
            if (const std::int32_t days = siege->DaysToNextSiegeDay(); days >= 0)
                list->Append(CombatPair(KW_movetime, new CLInteger(days)));
    }
    return list;
}

int ReadCombatBlock(ParseContext* context, CKVCombat*& made) {
    made = nullptr;
    SavedCombat saved;
    const int answer = ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& value = context->value;
        const bool block = value.type == kTokenOpenBrace;
        switch (context->key.type) {
        case KW_id:
            if (!block) return -2;
            return ReadIDBlock(context, saved.id) == 0 ? 1 : -2;
        case KW_type:
            saved.kind = KindOfToken(value);
            return 1;
        case KW_province:
            if (!IsNumberToken(value)) return -2;
            saved.province = ScriptTextToInt(value.text);
            return 1;
        case KW_date:
            if (!block) return -2;
            return ReadDate(context, saved.date) == 0 ? 1 : -2;
        case KW_morale:
            if (!block || ReadMorale(context, saved.morale) != 0) return -2;
            saved.hasMorale = true;
            return 1;
        case KW_attackers:
        case KW_defenders:
            if (!block) return -2;
            if (context->key.type == KW_attackers)
                return ReadUnitIds(context, saved.attackers, saved.missingAttackers) == 0 ? 1 : -2;
            return ReadUnitIds(context, saved.defenders, saved.missingDefenders) == 0 ? 1 : -2;
        case KW_fortress:
            if (!block) return -2;
            return ReadFortress(context, saved) == 0 ? 1 : -2;
        case KW_siege_p:
            if (!IsNumberToken(value)) return -2;
            saved.siegeProgress = ScriptTextToInt(value.text);
            return 1;
        case KW_siege_d:
            if (!IsNumberToken(value)) return -2;
            saved.siegeDamage = ParseFloat(value.text);
            return std::isfinite(saved.siegeDamage) ? 1 : -2;
        case KW_siege_breaches:
            if (!IsNumberToken(value)) return -2;
            saved.breaches = ScriptTextToInt(value.text);
            return 1;
        case KW_movetime:
            if (!IsNumberToken(value)) return -2;
            saved.nextDay = ScriptTextToInt(value.text);
            if (saved.nextDay < 0 || saved.nextDay > kMaxSiegeDayWait) {
                MOD_LOG("Combat block: a siege day %d days on lies outside 0..%d and is taken anew\n",
                        static_cast<int>(saved.nextDay), static_cast<int>(kMaxSiegeDayWait));
                saved.nextDay = -1;
            }
            return 1;
        default:
            MOD_LOG("Combat : Unexpected field %s\n", context->key.text);
            return -2;
        }
    });
    if (answer != 0) {
        MOD_LOG("Combat block refused: it is malformed\n");
        return -2;
    }
    if (saved.province < kFirstProvinceId || saved.province > kLastProvinceId) {
        MOD_LOG("Combat block refused: province %d lies outside 1..%d\n", static_cast<int>(saved.province),
                static_cast<int>(kLastProvinceId));
        return 0;
    }
    if (saved.kind < kCombatLand || saved.kind > kCombatAssault) {
        MOD_LOG("Combat block refused: kind %d is none of 1..5\n", static_cast<int>(saved.kind));
        return 0;
    }
    // A siege is made in cover mode. One saved in its siege or assault mode
    // with the wait for its next day takes that mode back below; a block
    // without the wait (a scenario's, an older save's) returns to the siege
    // mode as soon as a siege force joins it.
    const std::int32_t kind = saved.kind >= kCombatCover ? kCombatCover : saved.kind;
    const CKVID id = saved.id.IsSet() ? saved.id : NewDynamicID();
    // A saved siege names its garrison: raised again here under that
    // identity on every machine, without a new order or a new general.
    CKVID garrisonId = kNullID;
    if (kind == kCombatCover && saved.hasFortress && !saved.missingDefenders.empty() &&
        saved.missingDefenders.front().IsSet())
        garrisonId = saved.missingDefenders.front();
    if (garrisonId.IsSet()) saved.missingDefenders.erase(saved.missingDefenders.begin());
    LogMissingUnits(saved.missingAttackers);
    LogMissingUnits(saved.missingDefenders);
    CKVCombat* combat = CreateCombat(id, saved.date, kind, saved.province, !garrisonId.IsSet());
    if (combat == nullptr) {
        MOD_LOG("Combat block refused: no combat of kind %d in province %d under id {%d %d}\n",
                static_cast<int>(saved.kind), static_cast<int>(saved.province), static_cast<int>(id.type),
                static_cast<int>(id.id));
        return 0;
    }
    CKVSiegeCombat* siege = combat->IsSiege() ? combat->AsSiegeCombat() : nullptr;
    // The siege resumes in the mode it was saved in, before its besiegers
    // join again: a siege force would post the siege mode anew, its first
    // day a month on, and fewer men (some lost since the last roll) would
    // leave it in cover, where no day rolls.
    const bool resumes = siege != nullptr && saved.kind != kCombatCover && saved.nextDay >= 0;
    if (resumes) {
        siege->kind = saved.kind;
        siege->resumedInSiegeMode = saved.kind == kCombatSiege;
    }
    if (combat->IsSiege()) {
        if (siege != nullptr && garrisonId.IsSet()) {
            const auto count = [](float value) { return static_cast<std::int32_t>(std::ceil(value)); };
            siege->GetGarrison().CreateGarrison(garrisonId, kNullID, count(saved.fortress[0]), count(saved.fortress[1]),
                                                count(saved.fortress[2]));
        }
        if (saved.hasFortress && !combat->GetDefender().units.IsEmpty()) {
            CKVUnit* garrison = combat->GetDefender().units.GetHeadItem();
            garrison->counts[2] = saved.fortress[0];
            garrison->counts[1] = saved.fortress[1];
            garrison->counts[0] = saved.fortress[2];
        }
        if (siege != nullptr) siege->RestoreCityState(saved.siegeProgress, saved.siegeDamage, saved.breaches);
    }
    bool emptySide = false;
    if (IsAuthority()) {
        for (CKVUnit* unit : saved.attackers) combat->PostJoinAttacker(unit);
        for (CKVUnit* unit : saved.defenders) combat->PostJoinDefender(unit);
        emptySide = combat->GetAttacker().units.IsEmpty() || combat->GetDefender().units.IsEmpty();
        if (!emptySide) {
            combat->restoring = 1;
            combat->ExecuteOwnEvent(new CKVCombatEvent(_CKVEVT_COMBAT_STARTED_, combat->GetID(), combat->kind,
                                                       combat->GetID(), GetCurrentDate()));
            combat->restoring = 0;
            // Its next day comes when it would have come.
            if (resumes) siege->ResumeSiegeDays(saved.nextDay);
        }
    } else {
        // Every machine reads the same file: a client joins the sides it
        // names here, on its own, sending nothing (a fight read without its
        // units would differ from the authority's).
        const auto join = [combat](const std::vector<CKVUnit*>& units, std::uint8_t attacker) {
            for (CKVUnit* unit : units) {
                if (unit == nullptr || unit->removed != 0) continue;
                CKVCombatUnitEvent event(kCombatEventJoinUnit, combat->GetID());
                event.GetRecord().combat = combat->GetID();
                event.GetRecord().unit = unit->CKVDynamicObject::GetID();
                event.GetRecord().attacker = attacker;
                combat->HandleEvent(&event);
            }
        };
        join(saved.attackers, 1);
        join(saved.defenders, 0);
        if (!combat->GetAttacker().units.IsEmpty() && !combat->GetDefender().units.IsEmpty()) {
            CKVCombatEvent started(_CKVEVT_COMBAT_STARTED_, combat->GetID(), combat->kind, combat->GetID(),
                                   GetCurrentDate());
            combat->restoring = 1;
            combat->HandleEvent(&started);
            combat->restoring = 0;
        }
    }
    if (siege != nullptr) siege->resumedInSiegeMode = false;
    if (saved.hasMorale) {
        combat->GetAttacker().morale = saved.morale[0];
        combat->GetDefender().morale = saved.morale[1];
    }
    if (emptySide) {
        MOD_LOG("Combat %d in province %d has a side without units and is dropped\n",
                static_cast<int>(combat->GetID().id), static_cast<int>(saved.province));
        // Taken off the province's list and deleted there.
        if (CProvince* where = GetProvince(saved.province)) where->RemoveCombat(combat);
        return 0;
    }
    made = combat;
    return 0;
}

CKVCombat* ReadCombat(ParseContext* context) {
    CKVCombat* combat = nullptr;
    ReadCombatBlock(context, combat);
    return combat;
}
