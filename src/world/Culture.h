// Cultures: the program-wide culture database read from db\cultures.txt
// (index 0 is the reserved culture "none"), and a country's list of
// accepted cultures, the first its primary culture.
#pragma once

#include <cstdint>
#include <string>

#include "core/list.h"
#include "core/script_value.h"

class ParseContext;

struct CultureRecord {
    std::string name;
    std::int32_t index = 0;
    // The column of the cultures colour scale; 26 the default colour.
    std::int32_t colour = 26;
    // Country indices whose city pictures and building pictures it borrows.
    std::int32_t city = 0;
    std::int32_t buildings = 0;
};

// Makes the database and reads db\cultures.txt (start-up,
// re-initialisation; after the country database and the colour scales).
void CreateCultureDB();
void DestroyCultureDB();
bool HasCultureDB();

// Records in the table, "none" included (0 without a database).
std::int32_t GetCultureCount();
// The record of an index; null outside the table.
const CultureRecord* GetCultureRecord(std::int32_t index);
// The first record of that name, ignoring case ("none" gives 0); -1 when
// none.
std::int32_t GetCultureIndex(const char* name);
// 0 < i <= count - 1: the reserved culture is no valid culture.
bool IsValidCultureIndex(std::int32_t index);
// "CULTURE_<name>" in the text database.
std::string GetCultureDisplayName(const CultureRecord& culture);
// The first column 0 to 25 of the cultures colour scale with that name,
// ignoring case; 26 when none.
std::int32_t CultureColourIndex(const char* name);

// A country's cultures, saved as a block of `type = "name"` keys.
class CKVCulture : public CLScripter {
public:
    CLSList* WriteScript() override;
    // Reads the block after its "{": 0 after the "}", -2 at a key that is
    // not `type`, -1 at the end of the file.
    int Read(ParseContext* context);

    // The first culture; 0 ("none") for an empty list.
    std::int32_t GetPrimary() const;
    bool HasCulture(std::int32_t index) const { return cultures_.Contains(index); }
    // Appends unless the list holds it already.
    void AddCulture(std::int32_t index);
    void RemoveCulture(std::int32_t index) { cultures_.Remove(index); }
    const CList<std::int32_t>& GetList() const { return cultures_; }

private:
    CList<std::int32_t> cultures_;
};
