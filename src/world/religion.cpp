/*
 * Loads the religions from a text file into one global database and answers lookups on it by index
 * or name. Reading takes two passes: each block becomes a record with its group numbers, then
 * names that point to other religions are resolved once all are known. A record's index is its
 * position in the list, which every lookup by index relies on. A second global holds the flags
 * that enable religions and defenders; the random picks combine these flags with the pair tables
 * and subgroups.
 */
#include "world/religion.h"

#include <cstring>

#include "core/critical_error.h"
#include "core/defines.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "game/global.h"
#include "shell/DirectDraw.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "world/religion_flags.h"
#include "world/religious_relations.h"
#include "world/colour_scales.h"

namespace {

CKVReligionDB* g_religionDatabase = nullptr;
CKVReligionFlags* g_flags = nullptr;

// The position of a key is the index into db.pairs, so this order must match ReligionPairKind.
constexpr const char* kPairKeys[kReligionPairKinds] = {
    "allowed_conversion", "income_bonus", "war", "aggressiveness", "conflict", "heretic"};

// Definitions and references in the file are cut to the same length, so an overlong name still
// finds its religion. Two names that differ only past that length count as one.
std::string Clip(const std::string& text) { return text.substr(0, kReligionNameLength); }

bool SameName(const std::string& a, const std::string& b) {
    return CompareEntryNames(a.c_str(), b.c_str()) == 0;
}

// Any value other than "yes" reads as false, without a log line.
bool IsYes(association& item) { return item.get_value().text() == "yes"; }

std::string ReligionItemText(association& item) { return association_to_string(item); }

// One value key of a religion block. Answers false for a key it does not
// know.
bool ReadReligionValue(ReligionRecord& religion, const std::string& key, association& item) {
    // The two tables tie a key to the field it fills, so a further plain yes/no or number key
    // needs only a row here.
    struct Flag {
        const char* key;
        bool ReligionRecord::*field;
    };
    static constexpr Flag kFlags[] = {
        {"papacy", &ReligionRecord::papacy},
        {"predominance", &ReligionRecord::predominance},
        {"force_conversion", &ReligionRecord::forceConversion},
        {"defender", &ReligionRecord::defender},
        {"annexable", &ReligionRecord::annexable},
        {"annex_same_penalty", &ReligionRecord::annexSamePenalty},
        {"annex_other_penalty", &ReligionRecord::annexOtherPenalty},
        {"reveal_map", &ReligionRecord::revealMap},
        {"whiteman", &ReligionRecord::whiteman},
        {"defectprovinceto_penalty", &ReligionRecord::defectProvincePenalty},
        {"province_nationalism", &ReligionRecord::provinceNationalism},
        {"coastalprovince_bonus", &ReligionRecord::coastalProvinceBonus},
        {"missionary_placement_penalty", &ReligionRecord::missionaryPlacementPenalty},
        {"ai_change", &ReligionRecord::aiChange},
        {"ai_national", &ReligionRecord::aiNational},
        {"ai_mission", &ReligionRecord::aiMission},
    };
    struct Number {
        const char* key;
        float ReligionRecord::*field;
    };
    static constexpr Number kNumbers[] = {
        {"stability_bonus", &ReligionRecord::stabilityBonus},
        {"stability_cost", &ReligionRecord::stabilityCost},
        {"colonists", &ReligionRecord::colonists},
        {"diplomats", &ReligionRecord::diplomats},
        {"missionaries", &ReligionRecord::missionaries},
        {"missionary_placement_chance", &ReligionRecord::missionaryPlacementChance},
        {"land_morale", &ReligionRecord::landMorale},
        {"naval_morale", &ReligionRecord::navalMorale},
        {"trade_efficiency", &ReligionRecord::tradeEfficiency},
        {"production_efficiency", &ReligionRecord::productionEfficiency},
        {"global_tax_modifier", &ReligionRecord::globalTaxModifier},
        {"slaves_effect", &ReligionRecord::slavesEffect},
    };
    // On a block where a single value belongs, this logs and the field keeps its default. The key
    // still counts as known, so the caller does not report it a second time.
    auto simple = [&]() {
        if (item.is_simple()) return true;
        MOD_LOG("Expected simple assignment - Got this: %s\n", ReligionItemText(item).c_str());
        return false;
    };
    for (const Flag& flag : kFlags) {
        if (key != flag.key) continue;
        if (simple()) religion.*flag.field = IsYes(item);
        return true;
    }
    for (const Number& number : kNumbers) {
        if (key != number.key) continue;
        if (simple()) religion.*number.field = item.get_value().as_float();
        return true;
    }
    if (key == "group" || key == "subgroup" || key == "province_religion") {
        if (!simple()) return true;
        // Only the text is stored here. The group and subgroup get their numbers at the end of
        // ReadReligion, the province religion after the whole file is read.
        std::string text = Clip(item.get_value().as_string());
        if (key == "group")
            religion.groupName = text;
        else if (key == "subgroup")
            religion.subgroupName = text;
        else
            religion.provinceReligionName = text;
        return true;
    }
    if (key == "color") {
        if (simple()) religion.colour = ReligionColourIndex(item.get_value().as_string().c_str());
        return true;
    }
    if (key == "tech_speed") {
        // The file gives a percentage: 80 becomes 0.8.
        if (simple()) religion.techSpeed = item.get_value().as_float() * 0.01f;
        return true;
    }
    if (key == "missionary_sprite") {
        if (simple()) religion.missionarySprite = item.get_value().as_int();
        return true;
    }
    return false;
}

// The picture of a religion, while a screen exists to draw it on.
void LoadReligionPicture(ReligionRecord& religion) {
    if (!IsVideoDeviceReady()) return;
    char path[kStringSize];
    FormatString(path, "gfx\\religions\\%s.bmp", religion.name.c_str());
    religion.picture = std::make_unique<CSprite>(path);
    if (CImageNode* image = religion.picture->GetImage())
        image->SetPalette(GetPalette("palette_religions.bmp"));
    religion.picture->SetPosition(0, 0);
    religion.picture->SetClipRect(Rect{0, 0, GetScreenWidth(), GetScreenHeight()});
    religion.picture->SetHidden(false);
}

// The next free numbers, shared by all blocks of the file. Subgroup numbers run on across groups,
// so a subgroup number alone identifies its subgroup.
struct Counters {
    std::int32_t groups = 0;
    std::int32_t subgroups = 0;
};

// Builds one record and appends it. A block that is refused adds nothing, so the indices stay
// without gaps, and of two religions with the same name the first one stands.
void ReadReligion(CKVReligionDB& db, association& block, Counters& counters) {
    if (block.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", ReligionItemText(block).c_str());
        return;
    }
    const std::string name = Clip(block.name());
    for (const auto& other : db.religions) {
        if (SameName(other->name, name)) {
            MOD_LOG("Not expected already used religion name: %s\n", ReligionItemText(block).c_str());
            return;
        }
    }
    auto religion = std::make_unique<ReligionRecord>();
    // The place the record will take when it is appended at the end; nothing else may be added to
    // the list in between.
    const std::int32_t index = static_cast<std::int32_t>(db.religions.size());
    religion->name = name;
    religion->index = index;
    // Defaults for keys the block leaves out: the religion is its own group, subgroup and province
    // religion.
    religion->groupName = name;
    religion->subgroupName = name;
    religion->provinceReligion = index;
    religion->provinceReligionName = name;
    religion->stabilityCost = GetDefine(DEF_DEFAULT_STABILITY_COST);

    for (association& item : *block.get_children()) {
        const std::string key = item.name();
        // Pair keys hold a block of religion names and are handled here; other keys go to
        // ReadReligionValue.
        int pairKind = -1;
        for (int k = 0; k < kReligionPairKinds; ++k)
            if (key == kPairKeys[k]) pairKind = k;
        if (pairKind >= 0) {
            if (item.is_simple()) {
                MOD_LOG("Expected complex definition but got simple: %s\n", ReligionItemText(item).c_str());
                continue;
            }
            for (association& element : *item.get_children()) {
                if (!element.is_simple()) {
                    MOD_LOG("Expected simple assignment - Got this: %s\n",
                            ReligionItemText(element).c_str());
                    continue;
                }
                // The second religion may be defined further down the file, so only its name is
                // kept, with -1 until ReadReligionsFile resolves it. The name of the element
                // itself is not used.
                db.pairs[pairKind].push_back(
                    ReligionPair{index, -1, Clip(element.get_value().as_string())});
            }
            continue;
        }
        if (!ReadReligionValue(*religion, key, item))
            MOD_LOG("Extra information not taken in account (%s): %s\n", key.c_str(),
                    ReligionItemText(block).c_str());
    }

    // Takes the number of an earlier religion with the same group name, or else the next free one.
    // If A and B name group X and C names none, they get 0, 0 and 1.
    religion->group = -1;
    for (const auto& other : db.religions)
        if (SameName(other->groupName, religion->groupName)) {
            religion->group = other->group;
            break;
        }
    if (religion->group < 0) religion->group = counters.groups++;
    religion->subgroup = -1;
    for (const auto& other : db.religions)
        if (other->group == religion->group && SameName(other->subgroupName, religion->subgroupName)) {
            religion->subgroup = other->subgroup;
            break;
        }
    if (religion->subgroup < 0) religion->subgroup = counters.subgroups++;
    // The head is the religion its subgroup is named after, which includes one that gives no
    // subgroup at all.
    religion->subgroupHead = SameName(religion->subgroupName, religion->name);
    religion->defenderCountry = 0;
    LoadReligionPicture(*religion);
    // Appended last, so that the searches above see only earlier religions and not this one.
    db.religions.push_back(std::move(religion));
}

void ReadReligionsFile(CKVReligionDB& db) {
    ScopedLogLines logLines("db\\religions\\religions.txt");
    std::unique_ptr<association_list> list = read_hat_file("db\\religions\\religions.txt");
    if (list == nullptr) {
        MOD_LOG("religions.txt was not found!\n");
    } else {
        Counters counters;
        for (association& block : *list) ReadReligion(db, block, counters);
        // Runs after all blocks are read, so a religion may name one defined later. An unknown
        // name falls back to the religion itself.
        for (auto& religion : db.religions) {
            std::int32_t found = GetReligionIndex(religion->provinceReligionName.c_str());
            if (found >= 0) {
                religion->provinceReligion = found;
            } else {
                MOD_LOG("Unknown religion name for specific province religion name '%s'- reverted "
                        "to default: %s\n",
                        religion->provinceReligionName.c_str(), religion->name.c_str());
                religion->provinceReligionName = religion->name;
                religion->provinceReligion = religion->index;
            }
        }
        for (auto& table : db.pairs) {
            // The iterator moves on only when the pair is kept, because erase already returns the
            // next one. Afterwards each remaining pair has two valid indices.
            for (auto it = table.begin(); it != table.end();) {
                it->second = GetReligionIndex(it->secondName.c_str());
                if (it->second >= 0) {
                    ++it;
                    continue;
                }
                MOD_LOG("Unknown religion name for religion list - skipped: %s\n",
                        it->secondName.c_str());
                it = table.erase(it);
            }
        }
    }
    // Also reached when the file is missing: the game needs at least one religion.
    if (db.religions.empty()) CriticalError("Error in DB: no valid religion");
}

bool IsListed(const std::vector<std::int32_t>& list, std::int32_t religion) {
    for (std::int32_t r : list)
        if (r == religion) return true;
    return false;
}

// Null without a database or for an index outside the list, so callers may pass -1 from a failed
// name search.
ReligionRecord* MutableRecord(std::int32_t index) {
    if (g_religionDatabase == nullptr || index < 0 ||
        index >= static_cast<std::int32_t>(g_religionDatabase->religions.size()))
        return nullptr;
    return g_religionDatabase->religions[static_cast<std::size_t>(index)].get();
}

}  // namespace

// Defined here, where CSprite is a complete type, as destroying the owned picture requires.
ReligionRecord::ReligionRecord() = default;
ReligionRecord::~ReligionRecord() = default;

// Pairs have a direction: a listed with b does not mean b listed with a.
bool CKVReligionDB::HasPair(ReligionPairKind kind, std::int32_t a, std::int32_t b) const {
    for (const ReligionPair& pair : Pairs(kind))
        if (pair.first == a && pair.second == b) return true;
    return false;
}

void CreateReligionDB() {
    DestroyReligionDB();
    // The global must be set before reading, because the reader resolves names through
    // GetReligionIndex, which searches the global database. Recreating it invalidates every record
    // pointer handed out before.
    g_religionDatabase = new CKVReligionDB;
    ReadReligionsFile(*g_religionDatabase);
}

void DestroyReligionDB() {
    delete g_religionDatabase;
    // Reset to null so that later lookups give their "no database" answers and a repeated destroy
    // does nothing.
    g_religionDatabase = nullptr;
}

bool HasReligionDB() { return g_religionDatabase != nullptr; }
CKVReligionDB* GetReligionDB() { return g_religionDatabase; }

int GetReligionCount() {
    return g_religionDatabase != nullptr ? static_cast<int>(g_religionDatabase->religions.size()) : 0;
}

const ReligionRecord* GetReligionRecord(std::int32_t index) { return MutableRecord(index); }

std::int32_t GetReligionIndex(const char* name) {
    if (g_religionDatabase == nullptr || name == nullptr) return -1;
    for (const auto& religion : g_religionDatabase->religions)
        if (CompareEntryNames(religion->name.c_str(), name) == 0) return religion->index;
    return -1;
}

std::string GetReligionDisplayName(const ReligionRecord& religion) {
    char key[kShortStringSize];
    FormatShortString(key, "RELIGION_%s", religion.name.c_str());
    return GetText(key);
}

void ClearReligionDefenders() {
    if (g_religionDatabase == nullptr) return;
    for (auto& religion : g_religionDatabase->religions) religion->defenderCountry = 0;
}

std::int32_t GetReligionDefender(std::int32_t religion) {
    const ReligionRecord* record = MutableRecord(religion);
    return record != nullptr ? record->defenderCountry : 0;
}

// Needs both the global defender flag and the religion's own, and a free post, which is a
// defenderCountry of 0.
bool CanReligionTakeDefender(std::int32_t religion) {
    const ReligionRecord* record = MutableRecord(religion);
    return record != nullptr && g_flags != nullptr && g_flags->defender && record->defender &&
           record->defenderCountry == 0;
}

// Gives the defender to this religion and to those that ReligionsDiffer does not tell apart from
// it, replacing whoever held the post. Passing 0 empties it for all of them. The loop can use the
// database unchecked, since a found record proves it exists.
void SetReligionDefender(std::int32_t religion, std::int32_t country) {
    ReligionRecord* record = MutableRecord(religion);
    if (record == nullptr) return;
    record->defenderCountry = country;
    for (auto& other : g_religionDatabase->religions)
        if (!ReligionsDiffer(religion, other->index, g_religionDatabase)) other->defenderCountry = country;
}

// The first subgroup head, in file order, that does not differ from the given religion; the
// religion itself when there is none.
std::int32_t GetAllowedReligionOfGroup(const CKVReligionDB* db, std::int32_t religion) {
    if (db == nullptr) return religion;
    for (const auto& other : db->religions)
        if (!ReligionsDiffer(religion, other->index, db) && other->subgroupHead) return other->index;
    return religion;
}

std::int32_t PickRandomReligionOfGroup(std::int32_t religion) {
    return PickReligionOfGroupWith(religion, &RandomBelow);
}

// Picks among the enabled religions paired with this one under kHeresy. The random source is a
// parameter, so a caller can supply its own; it must return 0 to count - 1, as the result is used
// as an index unchecked. A pair listed twice doubles its chance.
std::int32_t PickReligionOfGroupWith(std::int32_t religion, std::int32_t (*randomBelow)(std::int32_t)) {
    if (g_religionDatabase == nullptr) return religion;
    std::vector<std::int32_t> candidates;
    for (const ReligionPair& pair : g_religionDatabase->Pairs(ReligionPairKind::kHeresy))
        if (pair.first == religion && IsReligionEnabled(pair.second))
            candidates.push_back(pair.second);
    // Returns before drawing, so an empty choice does not advance the random source.
    if (candidates.empty()) return religion;
    return candidates[static_cast<std::size_t>(
        randomBelow(static_cast<std::int32_t>(candidates.size())))];
}

// Unlike the pick above, this goes by subgroup rather than by heresy pairs. Heads are left out,
// and so are religions disabled for the computer player; the given religion may itself be drawn if
// it qualifies. With no candidate left, the answer is the head found by GetAllowedReligionOfGroup.
std::int32_t PickRandomAIReligionOfGroup(std::int32_t religion) {
    const ReligionRecord* given = MutableRecord(religion);
    if (given == nullptr) return GetAllowedReligionOfGroup(g_religionDatabase, religion);
    std::vector<std::int32_t> candidates;
    for (const auto& other : g_religionDatabase->religions)
        if (other->subgroup == given->subgroup && !other->subgroupHead &&
            IsReligionEnabled(other->index) && !IsReligionDisabledForAI(other->index))
            candidates.push_back(other->index);
    if (candidates.empty()) return GetAllowedReligionOfGroup(g_religionDatabase, religion);
    return candidates[static_cast<std::size_t>(
        RandomBelow(static_cast<std::int32_t>(candidates.size())))];
}

void CreateReligionFlags() {
    DestroyReligionFlags();
    g_flags = new CKVReligionFlags;
    ReadGlobalFlags("start", g_flags);
}

void DestroyReligionFlags() {
    delete g_flags;
    g_flags = nullptr;
}

bool HasReligionFlags() { return g_flags != nullptr; }
CKVReligionFlags* GetReligionFlags() { return g_flags; }

// A fantasy game ignores the list. Otherwise a religion must be listed, so without flags none is
// enabled.
bool IsReligionEnabled(std::int32_t religion) {
    if (IsFantasyGame()) return true;
    return g_flags != nullptr && IsListed(g_flags->enabled, religion);
}

// Here missing flags mean the opposite: nothing is disabled.
bool IsReligionDisabledForAI(std::int32_t religion) {
    return g_flags != nullptr && IsListed(g_flags->disabledForAI, religion);
}

std::int32_t ReligionColourIndex(const char* name) {
    const std::int32_t colour = FindScaleColour(kReligionColourScale, name);
    // Colour 0 is a valid find; only a negative result falls back to the default.
    return colour >= 0 ? colour : kDefaultReligionColour;
}
