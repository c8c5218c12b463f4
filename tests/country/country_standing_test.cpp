// Victory points, the derived values and how two countries stand.
#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/event_kinds_game.h"
#include "country/victory_points.h"
#include "country_records_fixture.h"
#include "game/scenario_information.h"

namespace {

// Extends the shared records fixture with one setup helper and one reader. Contact goes through
// GetProvince, so a test that uses it builds the province array first, as RelationsDrift does.
class StandingTest : public test::CountryRecordsTest {
protected:
    // Country i has discovered j's capital.
    void Contact(CKVCountry& i, CKVCountry& j, std::int32_t capital) {
        // Contact takes two halves: j must own a capital id, and i must have discovered that
        // province. It is one-way, since j learns nothing about i's capital here.
        j.capital = capital;
        GetProvince(capital)->Discover(i.GetIndex());
    }
    // The value is directional: it comes from the record that `from` keeps about `to`. To prove a
    // change is mutual, a test has to read both directions.
    float Value(std::int32_t from, std::int32_t to) {
        return GetCountryByIndex(from)->diplomacy->relationrecords[to].value;
    }
};

TEST_F(StandingTest, VictoryPointsNeedTheOptionAndAnOrdinaryCountry) {
    CreateProvinceArray();
    CKVCountry& country = Make(1);
    CKVCountry& rebels = Make(test::kRebels);
    // AddPoints feeds two places, the category's own slot and the running total in vp[0], so both
    // must read 1.5.
    country.basevp.AddPoints(2, 1.5f);
    EXPECT_FLOAT_EQ(country.basevp.values[2], 1.5f);
    EXPECT_FLOAT_EQ(country.vp[0], 1.5f);
    rebels.basevp.AddPoints(2, 1.5f);
    EXPECT_FLOAT_EQ(rebels.vp[0], 0.0f);
    // Category 7 has no slot of its own, so its point must not leak into the total, which stays
    // 1.5.
    country.basevp.AddPoints(7, 1.0f);
    EXPECT_FLOAT_EQ(country.vp[0], 1.5f);

    GetConfigRecord().baseVP = 0;
    country.basevp.AddPoints(2, 1.0f);
    country.basevp.AwardMonthly();
    EXPECT_FLOAT_EQ(country.basevp.values[2], 1.5f) << "option off: nothing moves";
    EXPECT_FLOAT_EQ(country.vp[0], 1.5f);
    GetConfigRecord().baseVP = 1;

    // Four provinces held by the rebels, stability 0, at war.
    country.GetTechnology().stability.SetLevel(0);
    // The war flag holds back the peace award for the first month, leaving the revolt penalty as
    // the sole change. Clearing it below lets category 3 earn its first award.
    country.diplomacy->atwarwithanyone = 1;
    for (std::int32_t id = 10; id < 14; ++id) {
        country.ownedprovinces.AddTail(id);
        GetProvince(id)->SetController(&rebels);
    }
    // The fifth province is held by its owner and costs nothing: four rebel-held ones give -0.4,
    // or -0.1 for each.
    country.ownedprovinces.AddTail(14);
    GetProvince(14)->SetController(&country);
    country.basevp.AwardMonthly();
    EXPECT_NEAR(country.basevp.values[0], -0.4f, 1e-6f);
    EXPECT_NEAR(country.vp[0], 1.5f - 0.4f, 1e-6f);
    country.diplomacy->atwarwithanyone = 0;
    country.basevp.AwardMonthly();
    EXPECT_NEAR(country.basevp.values[3], 1.1f / 12.0f, 1e-6f);

    // A bad category from a peer is dropped.
    CKVVpEvent event(CKVID{kIdTypeCountry, 1});
    event.GetRecord().points = 3.0f;
    event.GetRecord().category = 9;
    // The event still counts as taken although its category 9 is refused; the 3 points show up
    // nowhere. The total is 1.5 - 0.4 - 0.4 + 0.0917, about 0.79.
    EXPECT_EQ(country.HandleEvent(&event), kEventTaken);
    EXPECT_NEAR(country.vp[0], 1.1f - 0.4f + 1.1f / 12.0f, 1e-5f) << "the second month of revolts and one of peace";
}

TEST_F(StandingTest, TheMonthlyLeadersAreOrdinaryCountries) {
    CKVCountry& a = Make(1);
    CKVCountry& b = Make(2);
    CKVCountry& pirates = Make(test::kPirates);
    // Both sides tie on purpose. Manufactories are 3 to 3, and the armies weigh 10 * 100 = 1000
    // against 1000 infantry, so index 1 wins both and collects 0.041666 twice.
    a.manufactorycount = 3;
    b.manufactorycount = 3;
    pirates.unitcounts[CKVCountry::kWarshipCount] = 50;
    b.unitcounts[CKVCountry::kWarshipCount] = 10;
    b.unitcounts[CKVCountry::kInfantryCount] = 1000;
    a.unitcounts[CKVCountry::kArtilleryCount] = 10;  // weighs 100 each
    FindMonthlyLeaders();
    EXPECT_NEAR(a.basevp.values[0], 0.041666f + 0.041666f, 1e-6f) << "manufactories (lower index) and army";
    EXPECT_FLOAT_EQ(b.basevp.values[0], 0.0f) << "the pirates lead the navies: nobody earns it";
    EXPECT_FLOAT_EQ(pirates.vp[0], 0.0f);
}

TEST_F(StandingTest, TheBaseVPListReadsBack) {
    CKVCountry& country = Make(1);
    // The pattern runs -2, -0.75, 0.5 and so on: all distinct and partly negative, so a swapped
    // slot or a lost sign would fail the comparison.
    for (int c = 0; c < kVictoryPointCategories; ++c) country.basevp.values[c] = 1.25f * static_cast<float>(c) - 2.0f;
    CKVBaseVP back(nullptr);
    EXPECT_EQ(Read(Write(country.basevp), [&](ParseContext* in) { return back.Read(in); }), 0);
    for (int c = 0; c < kVictoryPointCategories; ++c) EXPECT_FLOAT_EQ(back.values[c], country.basevp.values[c]);
    CKVBaseVP part(nullptr);
    part.values[5] = 9.0f;
    // The comma takes up no slot, so the third number lands in index 2. Slots the list doesn't
    // reach keep what they had, which the 9 in slot 5 proves.
    Read("{ 1 , 2 3 }", [&](ParseContext* in) { return part.Read(in); });
    EXPECT_FLOAT_EQ(part.values[2], 3.0f);
    EXPECT_FLOAT_EQ(part.values[5], 9.0f);
    // A surplus value and an unknown word are both reported, yet Read still returns 0, so callers
    // can't detect them from the result.
    EXPECT_EQ(Read("{ 1 2 3 4 5 6 7 8 } ", [&](ParseContext* in) { return part.Read(in); }), 0);
    EXPECT_TRUE(Reported("Too many values for basevp"));
    EXPECT_EQ(Read("{ 1 x }", [&](ParseContext* in) { return part.Read(in); }), 0);
    EXPECT_TRUE(Reported("basevp: Unexpected field"));
}

TEST_F(StandingTest, DerivedValues) {
    CKVCountry& country = Make(1);
    country.traderefusals = 500;
    country.policy->sliders[CKVDomesticPolicy::kSerfdom] = 10;
    EXPECT_FLOAT_EQ(country.GetTradeEfficiency(), 0.01f);
    EXPECT_FLOAT_EQ(country.GetProductionEfficiency(), 0.01f);

    // The years sit on both sides of a step: 1579 still allows 2 and 1580 already allows 3.
    const std::pair<int, int> limits[] = {{1500, 2}, {1579, 2}, {1580, 3}, {1620, 5}, {1640, 7}};
    for (const auto& [year, expected] : limits) {
        SetCurrentDate(GameDate{0, 0, static_cast<std::int16_t>(year)});
        EXPECT_EQ(GetSafeManufactoryLimit(), expected) << year;
    }

    // Naval and land already add up to 1.0, and the other four bring the sum to 1.8. The excess is
    // taken from those four, not spread: scaling by 1/1.8 would cut land to about 0.28.
    country.navalpercentage = 0.5f;
    country.landpercentage = 0.5f;
    country.stabilitypercentage = 0.2f;
    country.tepercentage = 0.2f;
    country.pepercentage = 0.2f;
    country.treasurypercentage = 0.2f;
    country.NormaliseInvestmentShares();
    EXPECT_FLOAT_EQ(country.landpercentage, 0.5f);
    EXPECT_FLOAT_EQ(country.stabilitypercentage, 0.0f);
    EXPECT_FLOAT_EQ(country.tepercentage, 0.0f);
    EXPECT_FLOAT_EQ(country.pepercentage, 0.0f);
    EXPECT_FLOAT_EQ(country.treasurypercentage, 0.0f);

    EXPECT_FALSE(country.HasMerchantPolicyBonus());
    country.policy->sliders[CKVDomesticPolicy::kMercantilism] = 4;
    EXPECT_TRUE(country.HasMerchantPolicyBonus());
}

TEST_F(StandingTest, RelationQueries) {
    CKVCountry& a = Make(1);
    Make(test::kNatives);
    Make(2);
    // The natives count as an enemy without any war on record: the country's own query says yes
    // while its diplomacy object says no. Code that asks the diplomacy object directly misses this
    // case.
    EXPECT_TRUE(a.IsAtWarWith(test::kNatives));
    EXPECT_FALSE(a.diplomacy->IsAtWarWith(test::kNatives));
    EXPECT_FALSE(a.IsAtWarWith(1));
    EXPECT_FALSE(a.IsAtWarWith(2));
    a.diplomacy->SetAtWar(2, true);
    EXPECT_TRUE(a.IsAtWarWith(2));
    // A country counts as its own war ally, so index 1 passes when asked of itself.
    EXPECT_TRUE(a.IsWarAllyOrVassal(1));
    // The overlord mark makes the two queries disagree: it is enough for HasAnyAllianceWith but
    // not for IsWarAllyOrVassal.
    a.diplomacy->relationrecords[2].overlord = 1;
    EXPECT_TRUE(a.HasAnyAllianceWith(2));
    EXPECT_FALSE(a.IsWarAllyOrVassal(2));
    // The change of 250 is capped at 200 and written to both countries' records.
    a.ChangeRelation(2, 250.0f);
    EXPECT_FLOAT_EQ(Value(1, 2), 200.0f);
    EXPECT_FLOAT_EQ(Value(2, 1), 200.0f);
}

TEST_F(StandingTest, RelationsDrift) {
    CreateProvinceArray();
    CKVCountry& a = Make(1);
    CKVCountry& b = Make(2);
    a.SetBorderShare(2, 0.4f);  // a natural relation of about 50
    DriftRelations();
    EXPECT_FLOAT_EQ(Value(1, 2), 0.0f) << "no contact, no drift";
    Contact(a, b, 20);
    // A month's change is bounded by 5/12, about 0.4167. A vassal would gain 0.05 + 0.5 = 0.55 and
    // gets the bound instead; the badboy row hits the same bound from below.
    const struct {
        const char* name;
        float value;
        float badboy;
        bool vassal;
        float expected;  // the change
    } cases[] = {
        {"toward a friendly natural relation", 0.0f, 0.0f, false, 0.05f},
        {"above the natural value: a positive change becomes 0", 60.0f, 0.0f, true, 0.0f},
        {"vassal", 0.0f, 0.0f, true, 0.55f > 5.0f / 12.0f ? 5.0f / 12.0f : 0.55f},
        {"badboy 25 on both: -1.5, clamped", 0.0f, 25.0f, false, -5.0f / 12.0f},
    };
    for (const auto& c : cases) {
        // DriftRelations writes both records, so each row restores both before it runs; otherwise
        // the previous row's result would be its starting value.
        a.diplomacy->relationrecords[2].value = c.value;
        b.diplomacy->relationrecords[1].value = c.value;
        a.diplomacy->relationrecords[2].vassal = c.vassal ? 1 : 0;
        a.badboy = b.badboy = c.badboy;
        DriftRelations();
        EXPECT_NEAR(Value(1, 2) - c.value, c.expected, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(Value(2, 1), Value(1, 2)) << c.name;
    }
    // Above the natural value the change falls by 0.02.
    a.SetBorderShare(2, 1.0f);  // a natural relation of -100
    // The last row left badboy at 25 on both sides. Kept, it would push the change to the -5/12
    // bound and hide the -0.02 expected here.
    a.badboy = b.badboy = 0.0f;
    a.diplomacy->relationrecords[2].vassal = 0;
    a.diplomacy->relationrecords[2].value = 0.0f;
    DriftRelations();
    EXPECT_NEAR(Value(1, 2), -0.02f, 1e-6f);
}

}  // namespace
