// A small world for the province rules: terrains plains and ocean, the
// continents "home" and "far" (far: colonies grow slowly there and centres
// of trade rarely draw provinces), the land area "ground" and the sea area
// "deep", three religions ("faith" and "creed" of one group, "idol"
// annexable without nationalism), countries made on demand, and texts
// added by the test. Every neighbour record is written on both sides.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/new_text.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "military/unit.h"
#include "support/data_folder.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/religion.h"
#include "world/terrain.h"

namespace test {

class ProvinceRulesTest : public DataFolderTest {
protected:
    ProvinceRulesTest() {
        data.Write("db/map/terrains.txt", "plains = { type = land attrition_limit = 3 }\nocean = { type = naval }\n");
        data.Write("db/natives.txt", "tribes = { }\n");
        data.Write("db/map/geography.txt",
                   "continent = { tag = home }\n"
                   "continent = { tag = far popgrowth_penalty = yes cot_assign_penalty = yes "
                   "popgrowth_continent_colony = 2 popgrowth_island_colony = 1 }\n"
                   "region = { tag = r }\narea = { tag = ground }\narea = { tag = deep type = sea }\n");
        data.Write("db/religions/religions.txt",
                   "faith = { group = west subgroup = faith }\ncreed = { group = east subgroup = creed }\n"
                   "idol = { group = pagan subgroup = idol annexable = yes province_nationalism = no }\n");
        CreateProvinceArray();
        LoadTerrains();
        CreateGeographyDB();
        CreateReligionDB();
        CreateTextDatabase();
        SetCurrentDate(GameDate{0, 0, 1500});
        faith = GetReligionIndex("faith");
        creed = GetReligionIndex("creed");
        idol = GetReligionIndex("idol");
    }
    ~ProvinceRulesTest() override {
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
            CProvince* p = GetProvinceByIndex(id);
            p->units->RemoveAll();
            p->SetCity(nullptr);
            p->SetOwner(nullptr);
            p->SetController(nullptr);
        }
        fleets_.clear();
        countries_.clear();
        cities_.clear();
        SetCurrentDate(GameDate{});
        DestroyTextDatabase();
        DestroyReligionDB();
        DestroyGeographyDB();
        DestroyTerrains();
        DestroyProvinceArray();
        ResetCountryTags();
    }

    static CProvince* P(std::int32_t id) { return GetProvince(id); }

    // A land province of the continent (0 home, 1 far) with its base tax,
    // owned and controlled by the country (none for null), of its religion.
    CProvince* Land(std::int32_t id, CKVCountry* owner, std::int32_t income = 4, std::int32_t continent = 0) {
        CProvince* p = P(id);
        p->SetTerrain(FindTerrainIndex("plains"));
        p->SetGeography(continent, 0, GetAreaIndex("ground"));
        p->SetIncome(income);
        p->SetClimate(CProvince::kTemperate);
        p->SetReligion(owner != nullptr ? owner->GetReligion() : faith);
        p->SetCulture(1);
        p->SetOwner(owner);
        p->SetController(owner);
        return p;
    }
    CProvince* Sea(std::int32_t id) {
        CProvince* p = P(id);
        p->SetTerrain(FindTerrainIndex("ocean"));
        p->SetGeography(0, 0, GetAreaIndex("deep"));
        return p;
    }
    static void Link(std::int32_t a, std::int32_t b) {
        P(a)->AddAdjacency(AdjacencyRecord{b, 0, 0});
        P(b)->AddAdjacency(AdjacencyRecord{a, 0, 0});
    }
    // A country of the religion and culture 1, stability +3.
    CKVCountry* Country(std::int32_t index, std::int32_t religion = -2) {
        std::string tag = "T";
        tag += std::to_string(10 + index % 90);
        SetCountryTag(index, tag.c_str());
        countries_.push_back(std::make_unique<CKVCountry>(index));
        CKVCountry* c = countries_.back().get();
        c->GetReligionState().SetStateReligion(religion == -2 ? faith : religion);
        c->GetCultures().AddCulture(1);
        return c;
    }
    // A city of the population in the province (5000 and above: a full
    // city; below 1000: a colony).
    CKVCity* City(std::int32_t id, float population) {
        cities_.push_back(std::make_unique<CKVCity>());
        CKVCity* city = cities_.back().get();
        city->SetPopulation(population);
        P(id)->SetCity(city);
        return city;
    }
    // A fleet of warships, galleys and transports lying in the sea zone.
    CKVUnit* Fleet(std::int32_t sea, CKVCountry* owner, float warships, float galleys = 0, float transports = 0) {
        fleets_.push_back(std::make_unique<CKVUnit>(sea, true));
        CKVUnit* fleet = fleets_.back().get();
        fleet->owner = owner;
        fleet->counts[0] = warships;
        fleet->counts[1] = galleys;
        fleet->counts[2] = transports;
        P(sea)->units->AddTail(fleet);
        return fleet;
    }
    static void Text(const char* key, const std::string& text) {
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        GetTextDatabase()->Add(key, copy);
    }
    static CKVDipRelation& Toward(CKVCountry* from, std::int32_t index) {
        return from->GetDiplomacy()->relationrecords[index];
    }
    static void AtWar(CKVCountry* a, CKVCountry* b) {
        a->GetDiplomacy()->SetAtWar(b->GetIndex(), true);
        b->GetDiplomacy()->SetAtWar(a->GetIndex(), true);
    }

    std::int32_t faith = -1, creed = -1, idol = -1;

private:
    std::vector<std::unique_ptr<CKVCity>> cities_;
    std::vector<std::unique_ptr<CKVUnit>> fleets_;
    std::vector<std::unique_ptr<CKVCountry>> countries_;
};

}  // namespace test
