// The sample world's campaign loads without a parse error or a consistency
// finding, and starts the world of the sample-game fixture: every country
// in play on its national provinces, the first its capital, each owned
// land province with a city of the fixture's population (one of them
// occupied by an enemy). Its rulers, alliances, war, emperor and centres
// of trade are in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/identity.h"
#include "core/keyword_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/revolts.h"
#include "game/country_creation_table.h"
#include "country/rulers.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "game/global.h"
#include "game/war.h"
#include "game/white_peace_rule.h"
#include "world/cot.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "military/unit.h"
#include "platform/dialog.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/technology.h"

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
        ClearDiplomaticLists();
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
            // The one province the war's attacker holds.
            const CKVWar* war = GetWarList().IsEmpty() ? nullptr : GetWarList().GetHead()->item;
            if (war == nullptr || province->GetController() == nullptr ||
                !war->IsAttacker(province->GetController()->GetIndex())) {
                EXPECT_EQ(province->GetController(), country) << id;
            }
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

// Whether a reign covers the day (its end day belongs to the next).
bool Reigns(const CKVMonarch& monarch, const GameDate& day) {
    const CKVLeader* person = const_cast<CKVMonarch&>(monarch).GetPerson();
    return person != nullptr && !IsDateBefore(day, person->startdate) && IsDateBefore(day, person->deathdate);
}

TEST_F(CampaignScenarioTest, RulersDiplomacyWarAndCentresAreInPlace) {
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();

    // Every country in play: its first monarch reigning, a line of monarchs
    // without gaps to 1819 and its leaders; every id once, below 1,001,000.
    std::set<std::int32_t> ids;
    int countries = 0;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || country->capital == 0) continue;
        ++countries;
        ASSERT_NE(country->monarch, nullptr) << country->tag;
        ASSERT_NE(country->monarchtable, nullptr) << country->tag;
        ASSERT_NE(country->leadertable, nullptr) << country->tag;
        EXPECT_FALSE(country->leadertable->records.IsEmpty()) << country->tag;
        for (std::int16_t year = 1419; year <= 1819; year += 1) {
            GameDate day;
            day.Set(0, 6, year);
            int reigning = 0;
            country->monarchtable->records.ForEach([&](CKVMonarch* m) { reigning += Reigns(*m, day) ? 1 : 0; });
            EXPECT_EQ(reigning, 1) << country->tag << " " << year;
        }
        country->monarchtable->records.ForEach([&](CKVMonarch* m) {
            const std::int32_t id = m->GetIdentity().id;
            EXPECT_LT(id, 1001000);
            EXPECT_TRUE(ids.insert(id).second) << id;
        });
        country->leadertable->records.ForEach([&](CKVLeader* l) {
            EXPECT_LT(l->CIdentity::GetID().id, 1001000);
            EXPECT_TRUE(ids.insert(l->CIdentity::GetID().id).second) << l->CIdentity::GetID().id;
        });
    }
    EXPECT_GT(countries, 20);

    // The emperor is an elector with land in the Empire.
    CKVCountry* emperor = GetCountryByIndex(GetEmperorIndex());
    ASSERT_NE(emperor, nullptr);
    EXPECT_GT(emperor->IsElector(), 0);
    bool inEmpire = false;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id)
        inEmpire = inEmpire || (GetProvince(id)->GetOwner() == emperor && GetProvince(id)->IsInEmpire());
    EXPECT_TRUE(inEmpire);

    // Two military alliances, two dynastic links, a vassal; one war whose
    // attacker occupies a province of the defender, which keeps it going.
    std::map<std::int32_t, int> kinds;
    GetAllianceList().ForEach([&](CKVAlliance* a) {
        ++kinds[a->type];
        EXPECT_GE(a->members.GetCount(), 2);
    });
    EXPECT_EQ(kinds[kAllianceMilitary], 2);
    EXPECT_EQ(kinds[kAllianceDynastic], 2);
    EXPECT_EQ(kinds[kAllianceVassalization], 1);
    ASSERT_EQ(GetWarList().GetCount(), 1);
    const CKVWar* war = GetWarList().GetHead()->item;
    EXPECT_TRUE(IsSideOccupiedBy(war->Defenders(), war->Attackers()));

    // The centres of trade stand in owned capitals.
    const CKVCOTManager* centres = GetCOTManager();
    ASSERT_NE(centres, nullptr);
    EXPECT_EQ(centres->GetCount(), 8);
    for (std::int32_t slot = 0; slot < centres->GetCount(); ++slot) {
        const CProvince* seat = GetProvince(centres->GetAt(slot)->GetLocation());
        ASSERT_NE(seat->GetOwner(), nullptr);
        EXPECT_EQ(seat->GetOwner()->capital, seat->GetId());
    }
}

// The selectable nations start far enough on for the first orders of the
// side bar: the first nation may appoint a bailiff in a city of its own,
// send colonists and merchants and build warships in its ports, its
// treasury pays the bailiff, and it knows its neighbours and their capitals.
TEST_F(CampaignScenarioTest, TheFirstNationMayOrderABailiffInACityOfItsOwn) {
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    const CKVScenarioInformation* header = GetScenarioInformation();
    ASSERT_NE(header, nullptr);
    CKVCountry* first = nullptr;
    for (std::int32_t index = 1; index < kCountryIndexCount && first == nullptr; ++index)
        if (header->GetSelectableNation(index) != nullptr) first = GetCountryByIndex(index);
    ASSERT_NE(first, nullptr);

    const CKVTechnologyBase& technology = first->GetTechnology();
    EXPECT_TRUE(technology.AllowsBailiff());
    EXPECT_TRUE(technology.AllowsFeature(kFeatureColonists));
    EXPECT_TRUE(technology.AllowsFeature(kFeatureMerchants));
    EXPECT_TRUE(technology.AllowsFeature(kFeatureTradingPosts));
    EXPECT_TRUE(technology.AllowsFeature(kFeatureWarships));
    EXPECT_GE(first->treasury, static_cast<float>(first->GetBailiffPrice()));
    // Envoys of every kind to send from the first day.
    for (const float envoys : {first->diplomats, first->merchants, first->colonists, first->missionaries})
        EXPECT_GE(envoys, 1.0f);

    std::int32_t bailiffSites = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (GetProvince(id)->GetOwner() == first && first->CanBuildFacility(id, CKVCity::kBailiff, false)) ++bailiffSites;
    EXPECT_GT(bailiffSites, 0);
    // Its ports may build warships, on the continent that holds the fleets
    // of countries with too few contacts beyond it back too.
    std::int32_t shipyards = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (GetProvince(id)->GetOwner() == first && first->CanBuildWarshipInProvince(id)) ++shipyards;
    EXPECT_GT(shipyards, 0);
    // It knows its neighbours' land and their capitals.
    std::int32_t knownCapitals = 0;
    for (auto* node = first->ownedprovinces.GetHead(); node != nullptr; node = node->next) {
        const CProvince* own = GetProvince(node->item);
        for (std::int32_t i = 0; i < own->GetNeighbourCount(); ++i) {
            const CProvince* next = GetProvince(own->GetNeighbour(i));
            EXPECT_TRUE(next->IsKnownTo(first->GetIndex())) << next->GetId();
            const CKVCountry* owner = next->GetOwner();
            if (owner != nullptr && owner != first && GetProvince(owner->capital)->IsKnownTo(first->GetIndex()))
                ++knownCapitals;
        }
    }
    EXPECT_GT(knownCapitals, 0);
}

// The first nation's road has work in it from the first day: a country it
// may release from its own land, an own town of another faith for a
// missionary, and free land a colonist may reach.
TEST_F(CampaignScenarioTest, TheFirstNationMayReleaseAVassalConvertATownAndSettleFreeLand) {
    // The revolt table, where the fixture's world has not linked it in
    // already (a copy over a link to the same file would fail).
    std::error_code ec;
    std::filesystem::create_directories(data.Root() / "db", ec);
    const std::filesystem::path revolts = data.Root() / "db" / "revolt.txt";
    if (!std::filesystem::exists(revolts))
        std::filesystem::copy_file(std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "db" / "revolt.txt", revolts, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    LoadRevoltFile();
    const CKVScenarioInformation* header = GetScenarioInformation();
    ASSERT_NE(header, nullptr);
    CKVCountry* first = nullptr;
    for (std::int32_t index = 1; index < kCountryIndexCount && first == nullptr; ++index)
        if (header->GetSelectableNation(index) != nullptr) first = GetCountryByIndex(index);
    ASSERT_NE(first, nullptr);

    EXPECT_TRUE(HasCreatableCountries(*first));
    std::int32_t otherFaith = 0, freeLand = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        if (first->MaySendMissionary(id)) ++otherFaith;
        if (first->CanSendColonist(id)) ++freeLand;
    }
    EXPECT_GT(otherFaith, 0) << "an own town of another faith";
    EXPECT_GT(freeLand, 0) << "free land a colonist reaches";
    ResetCountryCreationInfo();
}

}  // namespace

namespace {

// The campaign built as a game, saved, loaded from its save and saved
// again: the two saves are the same bytes.
TEST_F(CampaignScenarioTest, TheCampaignSavedLoadedAndSavedAgainIsTheSameFile) {
    auto read = [&](const char* name) {
        std::ifstream in(data.Root() / "scenarios" / "save games" / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::error_code ec;
    std::filesystem::create_directories(data.Root() / "gfx" / "palettes", ec);
    std::filesystem::copy(std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "gfx" / "palettes",
                          data.Root() / "gfx" / "palettes", std::filesystem::copy_options::recursive, ec);
    std::string first, second;
    {
        CKVGame game(3, "scenarios\\campaign.kvs");
        ASSERT_FALSE(game.IsFailed());
        ASSERT_TRUE(SaveGameFile("scenarios\\save games\\one.kvs", &game));
        first = read("one.kvs");
        game.RequestLoad("scenarios\\save games\\one.kvs");
        game.ProcessSaveLoadRequests();
        ASSERT_FALSE(game.IsFailed());
        ASSERT_TRUE(SaveGameFile("scenarios\\save games\\one.kvs", &game));
        second = read("one.kvs");
    }
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    EXPECT_TRUE(first == second) << "first difference at " << at << ":\n"
                                 << first.substr(at > 200 ? at - 200 : 0, 300) << "\n---\n"
                                 << second.substr(at > 200 ? at - 200 : 0, 300);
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

// Every country knows its home waters: the seas beside its own provinces,
// where its fleets may sail from the first day (a fleet enters no sea its
// country has not discovered), and its neighbours' capitals, so that its
// computer player may choose a neighbour for a war. A nation that is not
// selectable knows no more of its neighbours' land than that.
TEST_F(CampaignScenarioTest, EveryCountryKnowsTheSeasBesideItsOwnProvinces) {
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    const CKVScenarioInformation* header = GetScenarioInformation();
    ASSERT_NE(header, nullptr);
    std::int32_t coastal = 0;
    std::int32_t unknownForeignLand = 0;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || country->ownedprovinces.GetCount() == 0) continue;
        bool seas = false;
        for (auto* node = country->ownedprovinces.GetHead(); node != nullptr; node = node->next) {
            const CProvince* own = GetProvince(node->item);
            for (std::int32_t i = 0; i < own->GetNeighbourCount(); ++i) {
                const CProvince* next = GetProvince(own->GetNeighbour(i));
                if (next->IsSea()) {
                    seas = true;
                    EXPECT_TRUE(next->IsKnownTo(index)) << country->tag << " does not know the sea " << next->GetId();
                    continue;
                }
                const CKVCountry* neighbour = next->GetOwner();
                if (neighbour == nullptr || neighbour == country) continue;
                const CProvince* capital = neighbour->GetCapitalProvince();
                EXPECT_TRUE(capital != nullptr && capital->IsKnownTo(index))
                    << country->tag << " does not know the capital of its neighbour " << neighbour->tag;
                if (header->GetSelectableNation(index) == nullptr && next->IsLand() && !next->IsKnownTo(index))
                    ++unknownForeignLand;
            }
        }
        if (seas) ++coastal;
    }
    EXPECT_GT(coastal, 10);
    EXPECT_GT(unknownForeignLand, 0);
}

// The war comes with a siege in progress: the attacker's army, the one unit
// the scenario names by identity, stands before a fortified city that the
// defender holds, its garrison raised as the game reads the siege. The
// header's identity block keeps the game's own identities clear of it, in
// every file that carries the siege; the tutorial's peaceful world has
// neither the siege nor its army.
TEST_F(CampaignScenarioTest, TheWarsAttackerBesiegesAFortifiedCityOfTheDefender) {
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    auto* army = dynamic_cast<CKVUnit*>(ResolveID(CKVID{4712, 1}));
    ASSERT_NE(army, nullptr) << "the named army";
    EXPECT_EQ(std::string(army->GetName()).rfind("Siege Army of ", 0), 0u) << army->GetName();
    const CKVWar* war = GetWarList().IsEmpty() ? nullptr : GetWarList().GetHead()->item;
    ASSERT_NE(war, nullptr);
    ASSERT_NE(army->owner, nullptr);
    EXPECT_TRUE(war->IsAttacker(army->owner->GetIndex()));
    const CProvince* where = GetProvince(army->location);
    ASSERT_NE(where, nullptr);
    ASSERT_NE(where->GetController(), nullptr);
    EXPECT_TRUE(war->IsDefender(where->GetController()->GetIndex()));
    const CKVCity* city = where->GetCity();
    ASSERT_NE(city, nullptr);
    EXPECT_GT(city->GetFortressLevel(), 0);
    ASSERT_TRUE(city->IsBesieged());
    const CKVCombat* siege = city->GetSiegeCombat();
    ASSERT_NE(siege, nullptr);
    EXPECT_TRUE(siege->IsSiege());
    EXPECT_TRUE(siege->GetAttacker().units.Contains(army));
    EXPECT_EQ(army->siege, siege);
    EXPECT_FALSE(siege->GetDefender().units.IsEmpty()) << "the garrison is raised";
    EXPECT_EQ(siege->CKVDynamicObject::GetID(), (CKVID{4712, 2}));
    EXPECT_EQ(siege->GetDefender().units.GetHeadItem()->CKVDynamicObject::GetID(), (CKVID{4712, 3}));
    // Every other unit took an identity after the scenario's own.
    int units = 0;
    for (std::int32_t index = 0; index <= kMaxCountryIndex; ++index)
        if (CKVCountry* country = GetCountryByIndex(index))
            country->units.ForEach([&](CKVUnit* unit) {
                ++units;
                if (unit != army) {
                    EXPECT_GT(unit->CKVDynamicObject::GetID().id, 3) << unit->GetName();
                }
            });
    EXPECT_GT(units, 1);

    const auto read = [&](const char* file) {
        std::ifstream in(std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string idBlock = "\tid = { type = 4712 id = 3 }\n";
    for (const char* file : {"scenarios/campaign.kvs", "scenarios/a_month_of_crowns.kvs",
                             "scenarios/save games/Campaign 1419.kvs", "scenarios/save games/Duel 1419.kvs"}) {
        const std::string text = read(file);
        const std::size_t header = text.find("\nglobaldata");
        ASSERT_NE(header, std::string::npos) << file;
        EXPECT_LT(text.find(idBlock), header) << file << ": the header resumes the identities";
        EXPECT_NE(text.find("\ncombat = {"), std::string::npos) << file;
    }
    for (int chapter = 1; chapter <= 9; ++chapter) {
        const std::string text = read(("Tutorial/Chapter" + std::to_string(chapter) + ".kvs").c_str());
        ASSERT_FALSE(text.empty()) << chapter;
        EXPECT_EQ(text.find("\ncombat = {"), std::string::npos) << chapter;
        EXPECT_EQ(text.find("Siege Army of "), std::string::npos) << chapter;
    }
}

}  // namespace
