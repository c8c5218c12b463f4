// What the tests of a country's economy share: the countries of the
// records fixture, controller kinds and the difficulty option, defines
// read from a small db\defines.txt, a scenario header, and a few provinces
// with cities.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/defines.h"
#include "country/country_factory.h"
#include "country/revolts.h"
#include "country_records_fixture.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"
#include "ui/message_types.h"
#include "world/city.h"

namespace test {

class EconomyTest : public CountryRecordsTest {
protected:
    void SetUp() override {
        CountryRecordsTest::SetUp();
        ResetPostedMessages();
    }
    void TearDown() override {
        countries.clear();
        scenario_.reset();
        ResetPostedMessages();
        FreeControllerKinds();
        DestroyDefines();
        CountryRecordsTest::TearDown();
    }

    // Reads these lines of db\defines.txt ("province = { ... }").
    void UseDefines(const std::string& text) {
        data.Write("db/defines.txt", text);
        InitDefines();
    }

    void SetDifficulty(std::int32_t difficulty) { GetConfigRecord().difficulty = difficulty; }
    void MakeHuman(const CKVCountry& country) { SetControllerKind(country.GetIndex(), kControllerRemoteHuman); }

    CKVScenarioInformation& Scenario() {
        if (!scenario_) scenario_ = std::make_unique<CKVScenarioInformation>();
        return *scenario_;
    }

    // Province id owned and controlled by the country, with a base tax value.
    CProvince& Own(CKVCountry& country, std::int32_t id, std::int32_t income = 0) {
        if (!HasProvinceArray()) CreateProvinceArray();
        CProvince& province = *GetProvince(id);
        province.SetOwner(&country);
        province.SetController(&country);
        province.SetIncome(income);
        return province;
    }

    // A city of the population in the province, one of the country's.
    CKVCity& Found(CKVCountry& country, std::int32_t id, float population) {
        auto* city = new CKVCity();
        city->PlaceInProvince(id);
        city->SetPopulation(population);
        country.cities.AddTail(city);
        return *city;
    }

private:
    std::unique_ptr<CKVScenarioInformation> scenario_;
};

}  // namespace test
