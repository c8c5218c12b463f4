// Any bytes as a computer player's preference file and as the inline block
// of a country: each record read is written, the text read back into a new
// record and written again, and the two texts must be the same (floats
// are written with three decimals, so a value settles at its first write).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ai/preferences.h"
#include "core/defines.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/countrydb.h"
#include "script_fuzz_support.h"
#include "shell/route_setup.h"
#include "world/Culture.h"
#include "world/areas.h"
#include "world/religion.h"

namespace {

void Write(const std::filesystem::path& root, const char* name, const std::string& text) {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream out(root / name, std::ios::binary | std::ios::trunc);
    out << text;
}

void PrepareWorld(const std::filesystem::path& root) {
    Write(root, "db/countries.txt", "AAA = { } BBB = { elector = 1 } CCC = { }\nREB = { } NAT = { } PIR = { } MER = { } HID = { }\n");
    Write(root, "db/countries_special.txt",
          "reserved = { REB = rebels NAT = natives PIR = pirates MER = mercenaries HID = hidden }");
    Write(root, "db/religions/religions.txt", "catholic = { papacy = yes } pagan = { }");
    Write(root, "db/religions/religions_special.txt", "hre = { default_emperor = AAA }");
    Write(root, "db/religions/global_flags.txt", "flag_start = { }");
    Write(root, "db/cultures.txt", "first = { city = AAA buildings = AAA } second = { city = BBB buildings = BBB }");
    Write(root, "db/natives.txt", "tribes = { }\n");
    Write(root, "db/map/geography.txt",
          "continent = { tag = europe } continent = { tag = novaterra }\nregion = { tag = r } region = { tag = far }\n"
          "area = { tag = west } area = { tag = east } area = { tag = deep type = sea }\n");
    InitDefines();
    ConnectGameServices();
    CreateCountryDB();
    CreateCultureDB();
    CreateReligionDB();
    CreateGeographyDB();
}

std::string Text(CKVPreferences& record, const char* path) {
    CLSList* list = record.WriteScript();
    list->AddRef();
    {
        ParseContext out(path, "w");
        list->WriteText(&out, 0);
    }
    list->Release();
    std::ifstream in(platform::GetDataRoot() / path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record written, read back (the written text is a block) and written
// again: the same text.
void RoundTrip(CKVPreferences& record) {
    const std::string first = Text(record, "first.txt");
    CKVPreferences back;
    {
        ParseContext in("first.txt", "r");
        in.lexer->NextToken();  // the "{"
        back.Read(&in);
    }
    const std::string second = Text(back, "second.txt");
    if (first != second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto dir = fuzz::PrepareScriptFolder("ai_preferences");
        PrepareWorld(dir);
        return dir;
    }();
    // As a file: the keys without braces, up to the end.
    fuzz::WriteInput(root, data, size);
    {
        CKVPreferences record;
        {
            ParseContext in("input.txt", "r");
            record.Read(&in);
        }
        RoundTrip(record);
    }
    // As a country's inline block.
    {
        std::string block = "{ ";
        block.append(reinterpret_cast<const char*>(data), size);
        block += "\n}";
        Write(root, "block.txt", block);
        CKVPreferences record;
        {
            ParseContext in("block.txt", "r");
            in.lexer->NextToken();
            record.Read(&in);
        }
        RoundTrip(record);
    }
    return 0;
}
