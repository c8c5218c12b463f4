// What the tests of a country's records share: a database of countries
// (AAA, BBB, CCC, DDD and the reserved rebels, natives and pirates), the
// countries themselves, a date, and writing a block out and reading it
// back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/event_routes.h"
#include "core/scheduler.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "game/diplomatic_lists.h"
#include "shell/route_setup.h"
#include "world/Province.h"
#include "world/province_definitions.h"
#include "world/religion.h"
#include "../core/script_test_support.h"

namespace test {

// Takes a fixture's cities out of every country's list of cities before the
// fixture deletes them (a country deletes the cities it lists, and a change
// of owner lists a city with its new owner).
template <typename Cities>
void UnlistCities(const Cities& cities) {
    for (std::int32_t i = 0; i < kCountryIndexCount; ++i)
        if (CKVCountry* country = GetCountryByIndex(i))
            for (const auto& city : cities) country->cities.Remove(city.get());
}

inline constexpr std::int32_t kRebels = 5;
inline constexpr std::int32_t kNatives = 6;
inline constexpr std::int32_t kPirates = 7;

class CountryRecordsTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The records name countries by their tags: the game answers the
        // engine's questions, not the script tests' stand-in game.
        ConnectGameServices();
        const char* tags[] = {"AAA", "BBB", "CCC", "DDD", "REB", "NAT", "PIR"};
        for (std::int32_t i = 0; i < 7; ++i) SetCountryTag(i + 1, tags[i]);
        CKVCountryDB& db = *GetCountryDB();
        db.rebelsCountry = kRebels;
        db.nativesCountry = kNatives;
        db.piratesCountry = kPirates;
        StorePiratesID();
        GetConfigRecord() = ConfigRecord{};
        SetCurrentDate(GameDate{0, 0, 1500});
        GetEventRoutes().country = [](std::int32_t index) -> CKVStaticObject* { return GetCountryByIndex(index); };
    }
    void TearDown() override {
        // What a test's rules posted (a random monarch's successor, for
        // one) does not reach the next test.
        GetScheduler().Clear();
        ClearDiplomaticLists();
        countries.clear();
        DestroyProvinceArray();
        ClearReligiousCasusBelli();
        DestroyReligionFlags();
        DestroyReligionDB();
        ResetEventRoutes();
        GetConfigRecord() = ConfigRecord{};
        SetCurrentDate(GameDate{});
        ScriptTest::TearDown();
    }

    // Four religions in as many groups: r1 holds a casus belli against r2,
    // r3 is aggressive toward r2.
    void UseReligions() {
        data.Write("db/religions/religions.txt",
                   "r0 = { group = g0 subgroup = s0 }\n"
                   "r1 = { group = g1 subgroup = s1 }\n"
                   "r2 = { group = g2 subgroup = s2 }\n"
                   "r3 = { group = g3 subgroup = s3 aggressiveness = { r2 } }\n");
        data.Write("db/religions/global_flags.txt",
                   "flag_start = { enable_religion = { r0 r1 r2 r3 } casusbelli = { r1 = { r2 } } }\n");
        CreateReligionDB();
        CreateReligionFlags();
    }

    // A country at the index, its relations reset and its sliders neutral.
    template <typename Country = CKVCountry>
    Country& Make(std::int32_t index) {
        auto country = std::make_unique<Country>(index);
        country->diplomacy->ResetRelations();
        for (std::int32_t& slider : country->policy->sliders) slider = 5;
        Country& made = *country;
        countries.push_back(std::move(country));
        return made;
    }

    // Writes a block and hands back the file's text.
    std::string Write(CLScripter& block, const char* file = "block.txt") {
        CLSList* list = block.WriteScript();
        list->AddRef();
        {
            ParseContext out(file, "w");
            EXPECT_EQ(list->WriteText(&out, 0), 0);
        }
        list->Release();
        return data.Read(file);
    }

    // Reads a block's text (from its "{") with the reader given.
    template <typename Reader>
    int Read(const std::string& text, Reader&& reader, void* current = nullptr) {
        data.Write("read.txt", text);
        ParseContext in("read.txt", "r");
        in.current = current;
        if (!in.lexer->NextToken()) return -1;
        return reader(&in);
    }

    // A war of the countries on its two sides, in the global list.
    static CKVWar* AddWar(std::initializer_list<std::int32_t> attackers,
                          std::initializer_list<std::int32_t> defenders) {
        auto* war = new CKVWar();
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
        for (const std::int32_t a : attackers) war->Attackers()->members.AddTail(a);
        for (const std::int32_t d : defenders) war->Defenders()->members.AddTail(d);
        GetWarList().AddTail(war);
        return war;
    }

    // The last report of the error box contains the text.
    bool Reported(const std::string& text) const { return dialog.LastText().find(text) != std::string::npos; }

    std::vector<std::unique_ptr<CKVCountry>> countries;
};

}  // namespace test
