// Shared pieces of the technology tests: a data folder with the keyword
// lookup and a quiet error box (for the save block), level files written
// from short descriptions, and clean tables and countries around each test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/script_test_support.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "shell/route_setup.h"
#include "ui/message_types.h"
#include "world/stability.h"
#include "world/technology.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/religion.h"
#include "world/trading_post.h"

namespace test {

// One land level block with every required key; `extra` adds keys.
inline std::string LandBlock(int id, int years, const std::string& extra = "", int era = 0) {
    return "technology = { id = " + std::to_string(id) + " average_years = " +
           std::to_string(years) +
           " infantry_fire = 50 cavalry_fire = 40 artillery_fire = 30 infantry_shock = 20"
           " cavalry_shock = 120 artillery_shock = 10 land_attrition = 0.5 land_morale = 1.5"
           " sprite_level = 2 era = " +
           std::to_string(era) + " " + extra + " }\n";
}

inline std::string NavalBlock(int id, int years, const std::string& extra = "") {
    return "technology = { id = " + std::to_string(id) + " average_years = " +
           std::to_string(years) +
           " warship_fire = 100 galley_fire = 50 warship_shock = 80 galley_shock = 60"
           " naval_attrition = 0.9 naval_morale = 1.2 wind = 1.5 low_wind = 6 sprite_level = 3"
           " era = 1 " + extra + " }\n";
}

inline std::string SimpleBlock(const char* efficiencyKey, int id, int years,
                               const std::string& extra = "") {
    return "technology = { id = " + std::to_string(id) + " average_years = " +
           std::to_string(years) + " " + efficiencyKey + " = 0.5 " + extra + " }\n";
}

class TechnologyTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The game's own answers to the engine, not the script tests' stand-in.
        ConnectGameServices();
        SetCurrentDate(GameDate{0, 0, 1419});
    }
    void TearDown() override {
        SetCurrentDate(GameDate{});
        countries.clear();
        FreeTechnologyTables();
        DestroyTechGroupTable();
        DestroyReligionDB();
        DestroyGeographyDB();
        if (HasProvinceArray()) DestroyProvinceArray();
        ResetPostedMessages();
        SetEmperorIndex(0);
        ResetCountryTags();
        DeleteAllOptions();
        ScriptTest::TearDown();
    }

    // Writes land.txt with `count` levels, average years 10 apart.
    void WriteLandLevels(int count, const std::string& featureAt = "", int featureLevel = -1) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += LandBlock(i, 10 * i, i == featureLevel ? featureAt : "");
        data.Write("db/technologies/land.txt", text);
    }

    void WriteGroups(const std::string& text) {
        data.Write("db/technologies/techgroups.txt", text);
        CreateTechGroupTable();
    }

    // A country with neutral research terms: cost factor 1 (8 cities that
    // are no colonies, the isolation penalty out of reach) and neutral
    // sliders.
    CKVCountry& MakeCountry(int index) {
        countries.push_back(std::make_unique<CKVCountry>(index));
        CKVCountry& country = *countries.back();
        for (std::int32_t& slider : country.policy->sliders) slider = 5;
        country.citycount = 8;
        country.knowncountries = 100;
        country.ledger->lastMonthIncomeTotal = 100.0f;
        return country;
    }

    // Reads these religions as db\religions\religions.txt.
    void WriteReligions(const std::string& text) {
        data.Write("db/religions/religions.txt", text);
        CreateReligionDB();
    }

    // One of the country's cities (a colony below 1000 people) in a
    // province of the religion (-1: none); provinces from 1 up.
    CKVCity& AddCity(CKVCountry& country, float population, std::int32_t religion = -1) {
        if (!HasProvinceArray()) CreateProvinceArray();
        const std::int32_t id = ++lastProvince_;
        GetProvince(id)->SetReligion(religion);
        auto* city = new CKVCity();
        city->PlaceInProvince(id);
        city->SetPopulation(population);
        country.cities.AddTail(city);
        return *city;
    }
    static void AddTradingPost(CKVCountry& country) { country.tradingposts.AddTail(new CKVTradingPost()); }

    std::vector<std::unique_ptr<CKVCountry>> countries;

private:
    std::int32_t lastProvince_ = 0;
};

// The country's ruling monarch, made when it has none.
inline CKVMonarch& RulingMonarch(CKVCountry& country) {
    if (country.monarch == nullptr) country.monarch = new CKVMonarch();
    return *country.monarch;
}

}  // namespace test
