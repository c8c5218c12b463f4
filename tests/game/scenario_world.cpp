/*
 * Gives each test a tiny world to run scenario scripts against. Construction writes a set of
 * definition files and then loads them, and destruction unloads them again. In between, a test can
 * parse script text through a file under the same data root and compare what is on disk byte for
 * byte.
 */
#include "scenario_world.h"

#include <fstream>
#include <sstream>

#include "support/sample_world_setup.h"

#include "core/defines.h"
#include "core/keyword_text.h"
#include "core/script_reader.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/scenario_file.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/terrain.h"

namespace test {

ScenarioWorldTest::ScenarioWorldTest() {
    // Installed before the load so that it is already the current dialog while the databases are
    // read.
    platform::SetDialog(&errors);
    data.Write("db/countries.txt",
               "AAA = { } BBB = { elector = 1 } CCC = { }\n"
               "REB = { } NAT = { } PIR = { } MER = { } HID = { }\n");
    data.Write("db/countries_special.txt",
               "reserved = { REB = rebels NAT = natives PIR = pirates MER = mercenaries HID = hidden }");
    data.Write("db/religions/religions.txt", "catholic = { papacy = yes } pagan = { }");
    data.Write("db/religions/religions_special.txt", "hre = { default_emperor = AAA }");
    data.Write("db/religions/global_flags.txt", "flag_start = { }");
    data.Write("db/cultures.txt", "first = { city = AAA buildings = AAA } second = { city = BBB buildings = BBB }");
    data.Write("db/map/terrains.txt", "plains = { type = land }\nhills = { type = land }\nocean = { type = naval }\n");
    data.Write("db/natives.txt", "tribes = { }\n");
    data.Write("db/map/geography.txt",
               "continent = { tag = europe hre_election = yes }\nregion = { tag = r }\n"
               "area = { tag = west } area = { tag = deep type = sea }\n");
    // Names here must match the files above: terrain, area, region, continent and culture are all
    // references. Provinces 1 to 3 are land in west, while 4 is ocean in deep, the area typed sea.
    // Only 3 names a culture.
    data.Write("db/map/provinces.txt",
               "a = { id = 1 terrain = plains area = west region = r continent = europe income = 4 manpower = 2 }\n"
               "b = { id = 2 terrain = plains area = west region = r continent = europe income = 3 }\n"
               "c = { id = 3 terrain = hills area = west region = r continent = europe income = 2 culture = first }\n"
               "s = { id = 4 terrain = ocean area = deep region = r }\n");
    // Read as the sample game reads its world.
    LoadSampleDatabases();
}

ScenarioWorldTest::~ScenarioWorldTest() {
    UnloadSampleDatabases();
    // Replaces the pointer to errors set in the constructor, so it is not left installed once this
    // object is gone.
    platform::SetDialog(&dialog);
}

int ScenarioWorldTest::ReadText(const std::string& text, const char* path) {
    // The text must be on disk first, because the parser is given a path and not the string.
    data.Write(path, text);
    ParseContext context(path, "r");
    return ReadScriptFile(&context);
}

std::string ScenarioWorldTest::ReadBack(const char* path) const {
    // Binary mode keeps line endings as stored. A file that cannot be opened yields an empty
    // string, the same as an empty file.
    std::ifstream in(data.Root() / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test
