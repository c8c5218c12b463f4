// The sample world's campaign loads without a parse error or a consistency
// finding, and starts the world of the sample-game fixture: every country
// in play on its national provinces, the first its capital, each owned
// land province with a city of the fixture's population.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/keyword_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/global.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "platform/dialog.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

class RecordingDialog : public platform::Dialog {
public:
    platform::DialogAnswer Show(std::string_view, std::string_view text, platform::DialogButtons) override {
        texts.emplace_back(text);
        return platform::DialogAnswer::Ignore;
    }
    std::vector<std::string> texts;
};

class CampaignScenarioTest : public test::EngineStateTest {
protected:
    CampaignScenarioTest() : world(data, test::SampleGame::WorldOnly{}) {
        std::error_code ec;
        std::filesystem::create_directories(data.Root() / "scenarios", ec);
        std::filesystem::copy_file(std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "scenarios" / "campaign.kvs",
                                   data.Root() / "scenarios" / "campaign.kvs", ec);
        platform::SetDialog(&errors);
        BuildKeywordLookup();
    }
    ~CampaignScenarioTest() override {
        delete GetScenarioInformation();
        platform::SetDialog(&dialog);
    }

    test::DataFolder data;
    test::SampleGame world;
    RecordingDialog errors;
    CKVGlobal global;
};

TEST_F(CampaignScenarioTest, LoadsCleanlyIntoTheFixturesWorld) {
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    const CKVScenarioInformation* header = GetScenarioInformation();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->startYear, 1419);
    EXPECT_EQ(header->endYear, 1819);
    EXPECT_EQ(header->GetSelectableNationCount(), 8);
    EXPECT_EQ(header->GetOption(kOptionMissions), 1);

    const CKVCountryDB& db = *GetCountryDB();
    int inPlay = 0, ordinary = 0;
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        const CountryRecord& record = *db.GetRecord(index);
        if (index == db.hiddenCountry || index == db.rebelsCountry || index == db.nativesCountry ||
            index == db.piratesCountry || index == db.mercenariesCountry)
            continue;
        ++ordinary;
        if (record.nationalProvinces.IsEmpty()) continue;
        ++inPlay;
        const CKVCountry* country = GetCountryByIndex(index);
        ASSERT_NE(country, nullptr) << record.tag;
        EXPECT_EQ(country->capital, record.nationalProvinces.GetHead()->item) << record.tag;
        const_cast<CountryRecord&>(record).nationalProvinces.ForEach([&](std::int32_t id) {
            const CProvince* province = GetProvince(id);
            EXPECT_EQ(province->GetOwner(), country) << id;
            EXPECT_EQ(province->GetController(), country) << id;
            if (!province->IsLand()) return;
            ASSERT_NE(province->GetCity(), nullptr) << id;
            EXPECT_EQ(province->GetCity()->GetPopulation(),
                      std::min(test::SampleGame::PopulationOfTax(province->GetIncome()),
                               GetCitySizeThreshold(6)))
                << id;
        });
    }
    EXPECT_GE(inPlay * 5, ordinary * 4 - 5) << "about four fifths of the countries are in play";
}

TEST_F(CampaignScenarioTest, EveryUnitOfTheScenarioLoads) {
    // Each landunit and navalunit entry of the file, aboard or not.
    std::ifstream file(data.Root() / "scenarios" / "campaign.kvs");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int entries = 0;
    for (const char* key : {"landunit", "navalunit"})
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++entries;
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    int units = 0;
    for (std::int32_t index = 0; index <= kMaxCountryIndex; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        units += country->units.GetCount() + country->unitsinproduction.GetCount();
        country->units.ForEach([&](CKVUnit* unit) {
            EXPECT_NE(unit->CKVDynamicObject::GetID(), kNullID) << unit->GetName();
            if (unit->IsFleet() || unit->AsLandUnit()->carrier == nullptr) {
                EXPECT_GE(unit->location, 1) << unit->GetName();
                EXPECT_TRUE(GetProvince(unit->location)->units->Contains(unit)) << unit->GetName();
            }
        });
    }
    EXPECT_EQ(units, entries);
}

}  // namespace
