/*
 * Sets up and clears the global state around each world database test, and gives tests the log and
 * printed values as text.
 */
#include "world_data_test.h"

#include "core/keyword_text.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/countrydb.h"
#include "game/global.h"
#include "world/Culture.h"
#include "world/religion.h"
#include "world/world_databases.h"

namespace test {

void WorldDataTest::SetUp() {
    BuildKeywordLookup();
    ResetCountryTags();
    SetFantasyGame(false);
    platform::SetDialog(&dialog);
    data.StartModLog();
}

void WorldDataTest::TearDown() {
    DestroyReligionFlags();
    DestroyReligionDB();
    DestroyCultureDB();
    FreeColourScales();
    SetFantasyGame(false);
    ResetCountryTags();
    // The fixture's dialog dies with the test, so the global pointer to it is dropped.
    platform::SetDialog(nullptr);
    ResetKeywordLookup();
}

std::string WorldDataTest::TakeLog() {
    std::string log = data.TakeModLog();
    data.StartModLog();
    return log;
}

std::string WorldDataTest::Print(CLScript* value) {
    value->AddRef();
    {
        // The inner scope ends the context before the file is read back.
        ParseContext context("printed.txt", "w");
        value->WriteText(&context, 0);
    }
    value->Release();
    return data.Read("printed.txt");
}

}  // namespace test
