// A country's block of scenario and save files: the writer emits every key
// in a fixed order; the reader takes a scenario's few keys or a save's
// whole state.
#pragma once

class CKVCountry;
class CLSList;
class ParseContext;

// The block after its `tag` entry (the country is chosen by the caller),
// up to and including its "}". 0, or -2 at an unexpected key, a negative
// envoy stock, a province id outside 1..2019 or the end of the file.
// After the block the country settles its capital and investment shares.
int ReadCountryBlock(ParseContext* context, CKVCountry& country);
// The whole block, `tag` first.
CLSList* WriteCountryBlock(CKVCountry& country);

// The country's data files, read on demand: db\monarchs\monarchs_<TAG>.txt
// into its monarch table, db\leaders\leaders_<TAG>.txt into its leader
// table (each the body of a table block). A missing file reads nothing.
void LoadMonarchFile(ParseContext* context, CKVCountry& country);
void LoadLeaderFile(ParseContext* context, CKVCountry& country);
// A named file (a table entry's quoted value) read into the monarch or
// leader table; a name leaving the data tree is refused with a report.
void ReadCountryDataFile(ParseContext* context, CKVCountry& country, const char* path, bool monarchs);
// On the authority: the AI preference file the country names, if any.
void LoadAIFileIfHost(CKVCountry& country);

// True for a relative path inside the data tree: not empty, no drive or
// root, no ".." part.
bool IsDataTreePath(const char* path);
