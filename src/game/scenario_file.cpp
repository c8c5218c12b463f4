#include "game/scenario_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/critical_error.h"
#include "core/data_file_replace.h"
#include "core/defines.h"
#include "core/mod_file.h"
#include "core/read_budget.h"
#include "core/script_memory.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/country_block.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "game/game_event_server.h"
#include "game/global.h"
#include "game/interface_section.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "shell/network.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/province_block.h"
#include "world/moving_mecenat.h"
#include "ui/console_switches.h"

namespace {

// A fight still going with units on its sides: an ended fight only waits
// to be deleted, and one with an empty side would be dropped when read.
bool IsCombatWorthSaving(const CKVCombat& combat) {
    if (combat.IsEnded() || combat.GetAttacker().units.IsEmpty()) return false;
    return combat.IsSiege() || !combat.GetDefender().units.IsEmpty();
}

// A save (its header says `saved`) is cut short by any top-level error.
bool ReadingSave() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr && scenario->saved != 0;
}

bool ChosenCountryMissing() {
    const CKVCountryDB* db = GetCountryDB();
    for (std::int32_t index = 1; db != nullptr && index < db->GetCount() && index < kCountryIndexCount; ++index)
        if (GetControllerKind(index) == 1 && GetCountryByIndex(index) == nullptr) return true;
    return false;
}

// What the loading of one file learnt of its header: whether one was read
// whole, and whether the reading stopped on an error before it was.
struct HeaderState {
    bool read = false;
    bool broken = false;
};
HeaderState g_header;

int ReadHeader(ParseContext* context) {
    delete GetScenarioInformation();
    auto* scenario = new CKVScenarioInformation();
    const int result = scenario->Read(context);
    g_header.read = result == 0;
    // A header that does not read damages the file, scenario or save.
    if (result != 0) {
        g_header.broken = true;
        return -2;
    }
    return 0;
}

int ReadCountryEntry(ParseContext* context) {
    const int first = ReadTriple(context);
    if (first == 0) {
        context->lexer->NextToken();
        return 0;
    }
    if (first < 0) return -2;
    if (context->key.type != KW_tag) {
        ReportParseError(context, "tag HAS to be first in country");
        return -2;
    }
    const std::int32_t index = CountryIndexFromTag(context->value.text);
    if (index <= 0 || index >= kCountryIndexCount) {
        ReportParseError(context, "unknown tag");
        // The block is read past, never into another country.
        return SkipBlock(context) == 0 ? 0 : -2;
    }
    if (GetCountryByIndex(index) == nullptr) CreateCountry(index);
    CKVCountry* country = GetCountryByIndex(index);
    if (country == nullptr) return SkipBlock(context) == 0 ? 0 : -2;
    context->current = country;
    const int result = ReadCountryBlock(context, *country);
    if (const CKVScenarioInformation* scenario = GetScenarioInformation();
        scenario != nullptr && scenario->GetSelectableNation(index) != nullptr)
        country->major = 1;
    return result;
}

int ReadProvinceEntry(ParseContext* context) {
    const int first = ReadTriple(context);
    if (first == 0) {
        context->lexer->NextToken();
        return 0;
    }
    if (first < 0) return -2;
    if (context->key.type != KW_id) {
        ReportParseError(context, "id HAS to be first in province");
        return -2;
    }
    const std::int32_t id = context->value.type == kTokenNumber ? ScriptTextToInt(context->value.text) : -1;
    CProvince* province = HasProvinceArray() && id >= 0 && id <= kLastProvinceId ? GetProvinceByIndex(id) : nullptr;
    if (province == nullptr) {
        ReportParseError(context, "illegal province id");
        return SkipBlock(context) == 0 ? 0 : -2;
    }
    // A save's block says what natives the province has: one without them
    // (as saves before the natives were always written left them out when
    // none were left) has none, whatever the definition gave it.
    if (ReadingSave()) {
        province->StoreNatives(0);
        province->SetMaxNatives(0);
    }
    return ReadProvinceBlock(context, *province);
}

// A centre of trade joins the table; one that cannot be read is dropped
// (a save stops there), and one beyond the table's room is reported.
int ReadCentreOfTrade(ParseContext* context) {
    auto centre = std::make_unique<CKVCOT>();
    if (centre->Read(context) != 0) return ReadingSave() ? -2 : 0;
    CKVCOTManager* centres = GetCOTManager();
    if (centres == nullptr || !centres->AddCentreOfTrade(centre.get())) {
        ReportParseError(context, "Too many centres of trade");
        return 0;
    }
    centre.release();
    return 0;
}

// The end-of-year report's pages that keep a memory, one entry each. The
// local player's report reads them (building its pages first); a machine
// without a player checks each page name and reads past its block. A key
// that names no such page is reported and ends the file.
int ReadEndOfYearSection(ParseContext* context) {
    if (CKVPlayer* player = GetLocalPlayer()) return player->ReadReportSection(context) == 0 ? 0 : -2;
    const int result = ReadBlockTriples(context, [context]() {
        if (FindReportSectionPage(context->key.text) < 0) {
            ReportParseError(context, "unknown EYR page");
            return -2;
        }
        if (context->value.type == kTokenOpenBrace && SkipBlock(context) != 0) return -2;
        return 1;
    });
    return result == 0 ? 0 : -2;
}

int ReadInclude(ParseContext* context) {
    const char* path = context->value.text;
    if (!IsDataTreePath(path)) {
        ReportParseError(context, "File outside the data folder");
        return 0;
    }
    ParseContext included(path, "r");
    const int result = ReadScriptFile(&included);
    return result == -3 ? -3 : 0;
}

}  // namespace

int ReadTopLevelObject(ParseContext* context) {
    context->current = nullptr;
    const int triple = ReadTriple(context);
    if (triple == -1) return -1;
    if (triple == 0) {
        // A "}" where an entry should begin: reported and taken.
        context->lexer->NextToken();
        context->key = context->lexer->Current();
        ReportParseError(context, "Illegal top level object");
        return ReadingSave() ? -2 : 0;
    }
    if (triple < 0) return -2;
    const bool block = context->value.type == kTokenOpenBrace;
    switch (context->key.type) {
        case KW_history:
        case KW_sleepevent: {
            CKVGameEventServer* server = GetGameEventServer();
            CList<std::int32_t> scratch;
            CList<std::int32_t>& list =
                server == nullptr ? scratch : (context->key.type == KW_history ? server->GetHistory() : server->GetSleeping());
            if (!block) return -2;
            return ReadEventIdList(context, list) == 0 ? 0 : -2;
        }
        case KW_country:
            if (!block) return 0;
            return ReadCountryEntry(context) == 0 ? 0 : (ReadingSave() ? -2 : 0);
        case KW_province:
            if (!block) return 0;
            return ReadProvinceEntry(context) == 0 ? 0 : (ReadingSave() ? -2 : 0);
        case KW_header:
            if (!block) {
                ReportParseError(context, "No left curly");
                return 0;
            }
            return ReadHeader(context);
        case KW_globaldata:
            if (!block) {
                ReportParseError(context, "No left curly");
                return 0;
            }
            if (CKVGlobal* global = GetGlobalState()) return global->Read(context);
            return SkipBlock(context) == 0 ? 0 : -2;
        case KW_eyr:
            if (!block) {
                ReportParseError(context, "No left curly");
                return 0;
            }
            // A human country chosen on this machine that the file lacks
            // fails the load; a machine without a player reads past.
            if (GetLocalPlayer() == nullptr && ChosenCountryMissing()) return -3;
            return ReadEndOfYearSection(context);
        case KW_mecenat:
            if (!block) {
                ReportParseError(context, "No left curly");
                return 0;
            }
            return ReadMecenatBlock(context) == 0 ? 0 : -2;
        case KW_cot:
            if (!block) {
                ReportParseError(context, "No left curly");
                return 0;
            }
            return ReadCentreOfTrade(context);
        case KW_interface:
            if (!block) {
                ReportParseError(context, "No left curly");
                return 0;
            }
            return ReadInterfaceSection(context);
        case KW_combat:
            if (!block) {
                ReportParseError(context, "No left curly");
                return 0;
            }
        {
            // A fight refused for its province, kind or identity, or one with
            // a side left empty, is logged and dropped; a malformed block
            // ends the file as any other does.
            CKVCombat* combat = nullptr;
            return ReadCombatBlock(context, combat) == 0 ? 0 : -2;
        }
        case KW_event:
            if (!IsDataTreePath(context->value.text)) {
                ReportParseError(context, "File outside the data folder");
                return 0;
            }
            mod_debug_log("Reading events from %s\n", context->value.text);
            if (CKVGameEventServer* server = GetGameEventServer()) server->ReadEventFile(context->value.text);
            return 0;
        case KW_include:
            return ReadInclude(context);
        default:
            ReportParseError(context, "Illegal top level object");
            if (block) SkipBlock(context);
            return -2;
    }
}

int ReadScriptFile(ParseContext* context) {
    for (;;) {
        const int result = ReadTopLevelObject(context);
        if (result == -1) return 0;
        if (result == -3) return -3;
        if (result == -2) {
            if (!g_header.read) g_header.broken = true;
            return ReadingSave() ? -2 : 0;
        }
    }
}

namespace {

int WriteEntry(ParseContext* context, std::int32_t key, CLLiteral* value, std::int32_t breaks) {
    if (breaks > 0 && WriteTokenTimes(kTokenNewline, context, breaks) != 0) {
        delete value;
        return -2;
    }
    auto* symbol = new CLSymbol(value, key);
    symbol->AddRef();
    const int result = symbol->WriteText(context, 0);
    symbol->Release();
    return result;
}

// A province the game has not changed holds its id alone: it is written
// as its block would be ("province = { id = N }" after two line breaks),
// without building the block. A save of a new game holds two thousand of
// them: the entries of every id are put together once, one after another
// (again only when the words around the id read otherwise), and a run of
// such provinces with consecutive ids is written in one piece.
class BareProvinceEntries {
public:
    BareProvinceEntries() {
        std::string before;
        std::string after;
        for (const std::int32_t token : std::initializer_list<std::int32_t>{
                 kTokenNewline, kTokenNewline, KW_province, kTokenEquals, kTokenOpenBrace, kTokenBlank, KW_id,
                 kTokenEquals})
            known_ = Add(before, token) && known_;
        known_ = Add(after, kTokenBlank) && Add(after, kTokenCloseBrace) && known_;
        if (!known_) return;
        // Kept for the thread (a save is written on one thread).
        static thread_local Table table;
        table_ = &table;
        if (table.starts.empty() || table.before != before || table.after != after) {
            table.before = std::move(before);
            table.after = std::move(after);
            table.text.clear();
            table.starts.assign(static_cast<std::size_t>(kLastProvinceId) + 2, 0);
            for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
                table.starts[static_cast<std::size_t>(id)] = table.text.size();
                Append(table.text, table.before, id, table.after);
            }
            table.starts.back() = table.text.size();
        }
    }
    // The entries of the ids first to end - 1, each held by the province of
    // that index.
    int WriteRun(ParseContext* context, std::int32_t first, std::int32_t end) {
        if (first >= end) return 0;
        if (!known_ || first < 0 || end > kLastProvinceId + 1) return -2;
        const std::size_t from = table_->starts[static_cast<std::size_t>(first)];
        const std::size_t to = table_->starts[static_cast<std::size_t>(end)];
        return context->lexer->Write(table_->text.data() + from, to - from) ? 0 : -2;
    }
    // One entry with any id.
    int Write(ParseContext* context, std::int32_t id) {
        if (!known_) return -2;
        one_.clear();
        Append(one_, table_->before, id, table_->after);
        return context->lexer->Write(one_.data(), one_.size()) ? 0 : -2;
    }

private:
    struct Table {
        std::string before;
        std::string after;
        std::string text;
        // Where each id's entry starts in the text, and its end.
        std::vector<std::size_t> starts;
    };
    static bool Add(std::string& text, std::int32_t token) {
        const char* part = CLexer::GetTokenText(token);
        if (part != nullptr) text += part;
        return part != nullptr;
    }
    static void Append(std::string& text, const std::string& before, std::int32_t id, const std::string& after) {
        char number[16];
        const std::size_t digits = FormatScriptInt(number, sizeof number, id);
        text.append(before).append(number, digits).append(after);
    }
    Table* table_ = nullptr;
    std::string one_;
    bool known_ = true;
};

}  // namespace

int WriteSaveGame(ParseContext* context, const char* gamePath) {
    CKVScenarioInformation* scenario = GetScenarioInformation();
    CKVGlobal* global = GetGlobalState();
    if (scenario == nullptr || global == nullptr) return -2;
    // Each entry's tree is built, printed and released before the next:
    // all of them are cut from the same few blocks of memory.
    ScriptMemoryScope treeMemory;
    int result = WriteEntry(context, KW_header, scenario->WriteScript(gamePath), 0);
    if (result == 0) result = WriteEntry(context, KW_globaldata, global->WriteScript(), 2);
    BareProvinceEntries bare;
    // The run of bare provinces not yet written: ids runStart to runEnd - 1.
    std::int32_t runStart = 0;
    std::int32_t runEnd = 0;
    for (std::int32_t id = 0; result == 0 && HasProvinceArray() && id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvinceByIndex(id);
        if (province == nullptr) continue;
        const bool onlyItsId = ProvinceBlockHoldsOnlyItsId(*province);
        if (onlyItsId && province->GetId() == id) {
            if (runEnd != id) {
                result = bare.WriteRun(context, runStart, runEnd);
                runStart = id;
            }
            runEnd = id + 1;
            continue;
        }
        result = bare.WriteRun(context, runStart, runEnd);
        runStart = runEnd = 0;
        if (result == 0)
            result = onlyItsId ? bare.Write(context, province->GetId())
                               : WriteEntry(context, KW_province, WriteProvinceBlock(*province), 2);
    }
    if (result == 0) result = bare.WriteRun(context, runStart, runEnd);
    if (const CKVCOTManager* centres = GetCOTManager())
        for (std::int32_t slot = 0; result == 0 && slot < centres->GetCount(); ++slot)
            if (CKVCOT* centre = centres->GetAt(slot)) result = WriteEntry(context, KW_cot, centre->WriteScript(), 2);
    if (result == 0) result = WriteTokenTimes(kTokenNewline, context, 1);
    for (std::int32_t index = 0; result == 0 && index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index))
            result = WriteEntry(context, KW_country, WriteCountryBlock(*country), 2);
    CKVGameEventServer* server = GetGameEventServer();
    CList<std::int32_t> none;
    if (result == 0 && GetLocalPlayer() != nullptr)
        result = WriteEntry(context, KW_eyr, GetLocalPlayer()->WriteReportSection(), 2);
    if (result == 0)
        result = WriteEntry(context, KW_history, WriteEventIdList(server != nullptr ? server->GetHistory() : none), 2);
    if (result == 0)
        result = WriteEntry(context, KW_sleepevent, WriteEventIdList(server != nullptr ? server->GetSleeping() : none), 2);
    if (result == 0) result = WriteTokenTimes(kTokenNewline, context, 2);
    if (result == 0 && server != nullptr) {
        int failed = 0;
        const_cast<CList<std::string>&>(server->GetEventFiles()).ForEach([&](const std::string& file) {
            if (WriteEntry(context, KW_event, new CLString(file.c_str()), 0) != 0 ||
                WriteTokenTimes(kTokenNewline, context, 1) != 0)
                failed = -2;
        });
        result = failed;
    }
    if (result == 0 && GetLocalPlayer() != nullptr && !IsMultiplayerGame())
        result = WriteEntry(context, KW_interface, WriteInterfaceSection(), 2);
    // The travelling envoys follow the view state.
    if (result == 0) result = WriteMecenatBlocks(context);
    // The fights in progress come last.
    for (std::int32_t id = kFirstProvinceId; result == 0 && HasProvinceArray() && id <= kLastProvinceId; ++id) {
        const CKVCombatList* combats = GetProvinceByIndex(id)->combats;
        for (auto* node = combats != nullptr ? combats->GetHead() : nullptr; result == 0 && node != nullptr;
             node = node->next)
            if (node->item != nullptr && !node->deleted && IsCombatWorthSaving(*node->item))
                result = WriteEntry(context, KW_combat, WriteCombat(*node->item), 2);
    }
    return result;
}

namespace {

// What the check of a file found before the game is cleared for it.
struct FileCheck {
    bool headerRead = false;
    bool saved = false;
};

// The header's entries, one level deep: whether it reads and says `saved`.
bool CheckHeaderBlock(ParseContext* context, FileCheck& check) {
    for (;;) {
        const int triple = ReadTriple(context);
        if (triple == 0) {
            context->lexer->NextToken();
            check.headerRead = true;
            return true;
        }
        if (triple != 1) return false;
        if (context->key.type == KW_saved) check.saved = true;
        if (context->value.type == kTokenOpenBrace && SkipBlock(context) != 0) return false;
    }
}

bool IsTopLevelKey(std::int32_t key) {
    switch (key) {
        case KW_history: case KW_sleepevent: case KW_country: case KW_province: case KW_header:
        case KW_globaldata: case KW_eyr: case KW_mecenat: case KW_cot: case KW_interface:
        case KW_combat: case KW_event: case KW_include:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool CheckGameFile(const char* path) {
    if (path == nullptr || path[0] == '\0' || std::string(path) == ".kvs") return true;
    // A file that does not open is left to the loading, which says so in
    // its box (and reads nothing).
    std::FILE* file = OpenBudgetedFile(path, "r", kTextFileBudget, "script");
    if (file == nullptr) return true;
    std::fclose(file);
    ParseContext context(path, "r");
    FileCheck check;
    const char* fault = nullptr;
    bool anything = false;
    bool twice = false;
    for (;;) {
        const int triple = ReadTriple(&context);
        if (triple == -1) {
            // An empty file is no scenario: it would load as an empty world.
            if (anything) break;
            MOD_LOG("%s holds nothing; the file is damaged and is not loaded\n", path);
            CriticalError("The file %s is damaged and was not loaded", path);
            return false;
        }
        anything = true;
        if (triple == 0) {
            context.lexer->NextToken();
            fault = "a \"}\" where an entry should begin";
        } else if (triple < 0) {
            fault = "an entry without \"=\"";
        } else if (!IsTopLevelKey(context.key.type)) {
            fault = "an entry of no known kind";
        } else if (context.key.type == KW_header && check.headerRead && check.saved) {
            // A save holds one game: a second header is a save joined to
            // another (its blocks would stand twice). A scenario may add to
            // its header further on.
            fault = "a second header";
            twice = true;
        } else if (context.key.type == KW_header && context.value.type == kTokenOpenBrace) {
            if (!CheckHeaderBlock(&context, check)) fault = "a header that does not read";
        } else if (context.value.type == kTokenOpenBrace) {
            if (SkipBlock(&context) != 0) fault = "a block the file ends inside";
        } else if (context.key.type == KW_history || context.key.type == KW_sleepevent) {
            fault = "an event list without its block";
        }
        if (fault == nullptr) continue;
        // As the reading itself: an error ends a scenario whose header is
        // read, keeping what came before; anything else is damage.
        if (check.headerRead && !check.saved && !twice) break;
        MOD_LOG("%s line %d: %s; the file is damaged and is not loaded\n", path, context.lexer->GetLine() + 1,
                fault);
        CriticalError("The file %s is damaged and was not loaded", path);
        return false;
    }
    return true;
}

bool LoadGameFile(const char* path) {
    ClearConsoleSwitches();
    // A game made without a chosen scenario (tools, the map harness) has
    // nothing to read.
    if (path == nullptr || path[0] == '\0' || std::string(path) == ".kvs") return true;
    g_header = HeaderState{};
    ParseContext context(path, "r");
    const int result = ReadScriptFile(&context);
    if (result == -3) return false;
    // A file that stops on an error before its header has been read whole
    // (a broken header, or bytes that are no scenario at all) would load as
    // an empty world: it is refused as a damaged save is.
    if (result == -2 || g_header.broken) {
        CriticalError("The file %s is damaged and was not loaded", path);
        return false;
    }
    if (CKVScenarioInformation* header = GetScenarioInformation()) header->ApplyFlagNames();
    CheckScenarioConsistency();
    return true;
}

std::string SaveFailureReason(int error) {
    switch (error) {
        case 0: return "";
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return ": the disk is full";
        case EROFS: case EACCES: case EPERM: return ": the folder cannot be written to (it is read-only)";
        case EFBIG: return ": the file would be larger than the system allows";
        default: return std::string(": ") + std::strerror(error);
    }
}

bool SaveGameFile(const char* path, CKVGame* /*game*/) {
    if (path == nullptr || path[0] == '\0') return false;
    const std::string temporary = std::string(path) + ".tmp";
    int result = -2;
    int error = 0;
    errno = 0;
    if (CreateFolderOfDataFile(path)) {
        ParseContext context(temporary.c_str(), "w");
        result = WriteSaveGame(&context, path);
        if (result == 0 && !context.lexer->Flush()) result = -2;
        error = context.lexer->GetError();
    } else {
        error = errno;
    }
    if (result == 0) {
        errno = 0;
        if (!ReplaceDataFile(temporary.c_str(), path)) {
            result = -2;
            error = errno;
        }
    }
    if (result != 0) {
        DeleteDataFile(temporary.c_str());
        CriticalError("The game could not be saved to %s%s", path, SaveFailureReason(error).c_str());
        return false;
    }
    return true;
}

void CheckScenarioConsistency() {
    if (!HasProvinceArray()) return;
    const auto colonialCity = static_cast<float>(static_cast<std::int32_t>(GetDefine(DEF_PROV_COLONIAL_CITY_POP)));
    const bool savedGame = ReadingSave();
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvinceByIndex(id);
        if (province == nullptr) continue;
        const CKVCountry* owner = province->GetOwner();
        const CKVCountry* controller = province->GetController();
        if (owner != nullptr && !province->HasCity() && !province->mapFacts.hasTradingPost)
            CriticalError("Province %d is specified as owned by %s but without a settlement", id, owner->GetName());
        if (owner != nullptr && province->HasCity()) province->GetCity()->InitCulture(savedGame);
        if (owner != nullptr && controller == nullptr)
            CriticalError("Province %d is specified as owned by %s but nobody is specified as controller", id,
                          owner->GetName());
        if (owner == nullptr && controller != nullptr)
            CriticalError("Province %d is specified as controlled by %s but nobody is specified as owner", id,
                          controller->GetName());
        // A scenario's city past the colonial size has no natives left
        // around it. A save keeps what it holds: play leaves the natives of
        // a city that grows past that size alone, so clearing them at the
        // load would make a loaded game differ from the one that saved it.
        if (!savedGame && province->HasCity() && province->GetCity()->GetPopulation() >= colonialCity) {
            province->SetNatives(0);
            province->SetMaxNatives(0);
        }
    }
    if (const CKVCOTManager* centres = GetCOTManager())
        for (std::int32_t slot = 0; slot < centres->GetCount(); ++slot)
            if (const CKVCOT* centre = centres->GetAt(slot)) {
                const CProvince* seat = GetProvince(centre->GetLocation());
                if (seat == nullptr || seat->GetOwner() == nullptr)
                    CriticalError("COT specified at %d but no owner of province", centre->GetLocation());
            }
}
