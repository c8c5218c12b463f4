/*
 * Saves and restores the flags of taken prizes, which live in the geography records. Writing walks
 * the database and emits a tag and a flag for each record whose prize is above 0. Reading goes
 * through one shared template that looks the tags up, gathers the result in an EntryRead and, at
 * the entry's closing brace, passes it to a callback that sets the flag. Reading never clears a
 * flag, so a saved "no" leaves a flag that is already set standing.
 */
#include "game/discovery_prizes.h"

#include <cstring>

#include "core/script_reader.h"
#include "world/areas.h"

namespace {

// Accepts both the yes keyword and a boolean token spelled "yes"; any other value counts as not
// taken.
bool DiscoveryPrizesIsYes(const ScriptToken& token) {
    return token.type == KW_yes || (token.type == kTokenBool && std::strcmp(token.text, "yes") == 0);
}

CLSList* Entry(std::int32_t partKey, const GeographyRecord& record, bool taken) {
    auto* entry = new CLSList();
    entry->Append(new CLSymbol(new CLString(record.tag), partKey));
    entry->Append(new CLSymbol(new CLBool(taken), KW_value));
    return entry;
}

// Which part of the world an entry names and whether its prize is taken.
struct EntryRead {
    // -1 marks a part that was not named or not found, and the callbacks pass over it.
    std::int32_t continent = -1;
    std::int32_t region = -1;
    std::int32_t area = -1;
    bool taken = false;
};

// The entries of a `discoveries` or `establishments` block whose "{" was
// just read. `entryKey` names each entry; areas are read only for
// discoveries.
template <typename Mark>
int ReadPrizeBlock(ParseContext* context, std::int32_t entryKey, bool withAreas, const char* blockError,
                   const char* entryError, Mark&& mark) {
    CKVGeographyDB* db = GetGeographyDB();
    // Two readers are nested: the outer one steps through the entries, the inner one through the
    // keys of one entry. In both, 1 asks for the next key and a negative result stops the reading.
    return ReadBlockTriples(context, [&]() -> int {
        if (context->key.type != entryKey) {
            ReportParseError(context, blockError);
            return -2;
        }
        if (context->value.type != kTokenOpenBrace) {
            ReportParseError(context, "No left curly");
            // An entry without a block is reported and passed over, so the entries after it are
            // still read.
            return 1;
        }
        // Made anew for each entry, so a part named in one cannot carry over into the next.
        EntryRead read;
        const int r = ReadBlockTriples(context, [&]() -> int {
            const char* name = context->value.text;
            switch (context->key.type) {
                case KW_continent: read.continent = db != nullptr ? db->FindContinentIndex(name) : -1; return 1;
                case KW_region: read.region = db != nullptr ? db->FindRegionIndex(name) : -1; return 1;
                case KW_area:
                    // In an establishments block this break leaves the switch, and the area key
                    // ends in the entry error below.
                    if (!withAreas) break;
                    read.area = db != nullptr ? db->FindAreaIndex(name) : -1;
                    return 1;
                case KW_value: read.taken = DiscoveryPrizesIsYes(context->value); return 1;
                default: break;
            }
            ReportParseError(context, entryError);
            return -2;
        });
        // Only 0, the entry's closing brace, goes on; an error or the end of the file inside an
        // entry ends the outer block with the same result.
        if (r != 0) return r;
        // Marking waits for the whole entry because the value key may come before the key that
        // names the part.
        if (read.taken && db != nullptr) mark(*db, read);
        return 1;
    });
}

}  // namespace

CLSList* CKVDiscoveries::WriteScript() {
    auto* list = new CLSList();
    const CKVGeographyDB* db = GetGeographyDB();
    if (db == nullptr) return list;
    for (std::int32_t i = 0; i < db->GetContinentCount(); ++i)
        if (const GeographyRecord* r = db->GetContinent(i); r->discoveryValue > 0)
            list->Append(new CLSymbol(Entry(KW_continent, *r, r->discoveredFirst), KW_discovery));
    for (std::int32_t i = 0; i < db->GetRegionCount(); ++i)
        if (const GeographyRecord* r = db->GetRegion(i); r->discoveryValue > 0)
            list->Append(new CLSymbol(Entry(KW_region, *r, r->discoveredFirst), KW_discovery));
    for (std::int32_t i = 0; i < db->GetAreaCount(); ++i)
        if (const GeographyRecord* r = db->GetArea(i); r->discoveryValue > 0)
            list->Append(new CLSymbol(Entry(KW_area, *r, r->discoveredFirst), KW_discovery));
    return list;
}

int CKVDiscoveries::Read(ParseContext* context) {
    // One entry marks one part at most: the continent is tried first, then the region, then the
    // area. A tag that was not found marks nothing.
    return ReadPrizeBlock(context, KW_discovery, true, "Discoveries : Unexpected field",
                          "Discovery : Unexpected field", [](CKVGeographyDB& db, const EntryRead& read) {
                              if (read.continent >= 0) db.GetContinent(read.continent)->discoveredFirst = true;
                              else if (read.region >= 0) db.GetRegion(read.region)->discoveredFirst = true;
                              else if (read.area >= 0) db.GetArea(read.area)->discoveredFirst = true;
                          });
}

CLSList* CKVEstablishments::WriteScript() {
    auto* list = new CLSList();
    const CKVGeographyDB* db = GetGeographyDB();
    if (db == nullptr) return list;
    for (std::int32_t i = 0; i < db->GetContinentCount(); ++i)
        if (const ContinentRecord* r = db->GetContinent(i); r->vp_first_establishment > 0)
            list->Append(new CLSymbol(Entry(KW_continent, *r, r->firstEstablishment), KW_establishment));
    for (std::int32_t i = 0; i < db->GetRegionCount(); ++i)
        if (const RegionRecord* r = db->GetRegion(i); r->vp_first_establishment > 0)
            list->Append(new CLSymbol(Entry(KW_region, *r, r->firstEstablishment), KW_establishment));
    return list;
}

int CKVEstablishments::Read(ParseContext* context) {
    // Areas are refused, in step with WriteScript, which writes only continents and regions here.
    return ReadPrizeBlock(context, KW_establishment, false, "Establishments : Unexpected field",
                          "Establishment : Unexpected field", [](CKVGeographyDB& db, const EntryRead& read) {
                              if (read.continent >= 0) db.GetContinent(read.continent)->firstEstablishment = true;
                              else if (read.region >= 0) db.GetRegion(read.region)->firstEstablishment = true;
                          });
}
