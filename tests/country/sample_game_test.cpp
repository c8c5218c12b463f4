/*
 * Tests that the sample world loads into a consistent state, that country records survive being
 * written and read, and that a month's events and drift behave. The first group inspects
 * ownership, settlements and event order in a game supplied by the shared fixture. The teardown
 * test builds its own folder and game instead, so that it can look at what is left once the game
 * is destroyed. The record tests fill each country with values computed from its index, pass every
 * block through a text file into a fresh country and compare the two. The keyword lookup has to be
 * built before any of those blocks is read.
 */
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/keyword_text.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "world/Province.h"

namespace {

// Notes which country a month event reached, through the country's cities.
struct MonthWitness : CKVObj {
    // Keeps a reference to the caller's vector, so no month may be offered once that vector is
    // gone.
    MonthWitness(std::vector<std::int32_t>& seen, std::int32_t index) : seen(seen), index(index) {}
    // Returns 0 for every event, so the witness doesn't claim the month and the offer can go on to
    // the countries that follow.
    int HandleEvent(CKVEvent* event) override {
        if (event->GetType() == _CKVEVT_TIMER_MONTH_) seen.push_back(index);
        return 0;
    }
    std::vector<std::int32_t>& seen;
    std::int32_t index;
};

using SampleGameCountries = test::SampleGameTest;

TEST_F(SampleGameCountries, EveryCountryOwnsItsNationalProvincesAlone) {
    ASSERT_GE(game.Countries().size(), 100u);
    // Shared by all countries: inserting a province a second time reports false, which exposes two
    // owners even when they are far apart in the order.
    std::set<std::int32_t> owned;
    int landless = 0;
    for (std::int32_t index : game.Countries()) {
        CKVCountry* country = GetCountryByIndex(index);
        ASSERT_NE(country, nullptr) << index;
        EXPECT_STREQ(country->tag, CountryTagFromIndex(index));
        if (country->ownedprovinces.IsEmpty()) ++landless;
        country->ownedprovinces.ForEach([&](std::int32_t id) {
            EXPECT_TRUE(owned.insert(id).second) << "province " << id << " has two owners";
            const CProvince* province = GetProvince(id);
            EXPECT_TRUE(province->IsLand()) << id;
            EXPECT_EQ(province->GetOwner(), country) << id;
            EXPECT_EQ(province->GetController(), country) << id;
            // A trading post abroad holds a province of no national claim.
            if (!province->mapFacts.hasTradingPost) {
                EXPECT_TRUE(province->IsNationalProvinceOf(index)) << id;
            }
        });
    }
    EXPECT_GT(landless, 0) << "some countries start landless";
    const CKVCountryDB& db = *GetCountryDB();
    // The database names both special countries, but only the rebels have a country object behind
    // their index.
    EXPECT_EQ(GetCountryByIndex(db.hiddenCountry), nullptr);
    EXPECT_NE(GetCountryByIndex(db.rebelsCountry), nullptr);
    EXPECT_GT(db.defaultEmperor, 0);
    EXPECT_EQ(db.electionBonus.GetCount(), 7);
}

TEST_F(SampleGameCountries, SettlementsCapitalsNativesAndTheEmperorStandReadyForPlay) {
    for (std::int32_t index : game.Countries()) {
        CKVCountry* country = GetCountryByIndex(index);
        country->ownedprovinces.ForEach([&](std::int32_t id) {
            const CProvince* province = GetProvince(id);
            // A city or a trading post is enough, since a post abroad also counts as an owned
            // province.
            EXPECT_TRUE(province->HasCity() || province->GetTradingPost() != nullptr) << id;
        });
        // A country that starts without land has no capital to check.
        if (country->ownedprovinces.IsEmpty()) continue;
        const CProvince* capital = GetProvince(country->capital);
        ASSERT_NE(capital, nullptr) << index;
        EXPECT_EQ(capital->GetOwner(), country) << index;
    }
    bool natives = false;
    // The loop must stop at the first hit, because natives is assigned anew for each province and
    // a later one would turn it back to false.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && !natives; ++id) {
        const CProvince* province = GetProvince(id);
        natives = province->IsLand() && province->GetOwner() == nullptr && province->GetNatives() > 0;
    }
    EXPECT_TRUE(natives) << "land with natives is left to colonise";
    EXPECT_EQ(GetEmperorIndex(), GetCountryDB()->defaultEmperor);
}

TEST_F(SampleGameCountries, AMonthReachesEachCountryOnceInCreationOrder) {
    std::vector<std::int32_t> seen;
    // The witness sits among the country's cities, so it hears of the month only if the country
    // passes the event on to them.
    for (std::int32_t index : game.Countries())
        GetCountryByIndex(index)->cities.AddTail(new MonthWitness(seen, index));
    CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, kGlobalID);
    EXPECT_EQ(game.Game().GetObjectList().OfferEvent(&month), 0);
    // Comparing whole vectors catches a country that was missed, reached twice or reached out of
    // turn. With countries 1, 2, 3, a record of 1, 3, 2 fails.
    EXPECT_EQ(seen, game.Countries());
}

// A plain test rather than a fixture test, because the game has to end in the middle of the body.
TEST(SampleGameTeardown, LoadsWithoutComplaintAndLeavesNoCountryBehind) {
    test::DataFolder data;
    std::vector<std::int32_t> countries;
    // Logging starts before the game is built and is read after it is destroyed, so complaints
    // from loading and from teardown are both caught.
    data.StartModLog();
    {
        // The inner scope destroys the game while the data folder lives on. The country list is
        // copied out because it would go with the game.
        test::SampleGame game(data);
        countries = game.Countries();
    }
    const std::string log = data.TakeModLog();
    // The search is case-sensitive, which is why "not found" is listed in two spellings.
    for (const char* problem : {"not found", "Not found", "Expected", "Unknown", "Not expected", "Extra", "Error"})
        EXPECT_EQ(log.find(problem), std::string::npos) << problem << "\n" << log;
    for (std::int32_t index = 0; index <= 1000; ++index) EXPECT_EQ(GetCountryByIndex(index), nullptr) << index;
    EXPECT_EQ(GetCountryDB(), nullptr);
    // Without this, a game that loaded no countries would pass the checks above.
    EXPECT_FALSE(countries.empty());
}

}  // namespace

namespace {

using SampleGameRecords = test::SampleGameTest;

// Writes a block into the data folder and reads it back with the reader.
template <typename Reader>
int RoundTrip(CLScripter& block, Reader&& reader, void* current = nullptr) {
    // Returns -3 if writing fails, -1 if the file holds no token, and otherwise the reader's own
    // result, where 0 means success. The list is held by a reference from here until its text has
    // been written.
    CLSList* list = block.WriteScript();
    list->AddRef();
    {
        // The scope ends the writing context before the same file is opened for reading.
        ParseContext out("block.txt", "w");
        if (list->WriteText(&out, 0) != 0) return -3;
    }
    list->Release();
    ParseContext in("block.txt", "r");
    // Gives the reader the object its block belongs to. The monarch is read this way, with the
    // fresh country as its owner.
    in.current = current;
    // The first token is fetched here, so each reader starts with the lexer already on it.
    if (!in.lexer->NextToken()) return -1;
    return reader(&in);
}

TEST_F(SampleGameRecords, EveryCountrysRecordsReadBackIntoAFreshCountry) {
    BuildKeywordLookup();
    SetCurrentDate(GameDate{0, 0, 1500});
    const std::vector<std::int32_t>& all = game.Countries();
    for (const std::int32_t index : all) {
        CKVCountry& country = *GetCountryByIndex(index);
        ASSERT_NE(country.monarch, nullptr) << index;
        // The values vary by country and category, so a mix-up shows. For index 2 and category 3,
        // (62 + 21) % 97 is 83, giving 20.75. Quarters are exact in a float and need just two
        // decimals in the text.
        for (int c = 0; c < kExpenseCategories; ++c)
            country.ledger->thisYearExpenses[c] = static_cast<float>((index * 31 + c * 7) % 97) / 4.0f;
        for (int c = 0; c < kIncomeCategories; ++c)
            country.ledger->lastYearIncome[c] = static_cast<float>((index * 13 + c) % 53);
        auto* loan = new CKVLoan(CKVID{kIdTypeCountry, index});
        // Every third index borrows from the pirates and the others from a country, so both kinds
        // of lender are written and read.
        loan->lender = index % 3 == 0 ? GetPiratesID() : CKVID{kIdTypeCountry, all[(index * 5) % all.size()]};
        loan->amount = 100 + index;
        loan->interest = 1 + index % 20;
        country.loans.AddTail(loan);
        // The remainder keeps each slider from 0 to 10 and gives neighbouring sliders different
        // values.
        for (int s = 0; s < kPolicySliderCount; ++s) country.policy->sliders[s] = (index + s) % 11;
        const std::int32_t other = all[(index * 3) % all.size()];
        // Gives values from -200 to 199, so negative relations are covered too. Index 150 gives
        // -50.
        country.diplomacy->relationrecords[other].value = static_cast<float>(index % 400 - 200);
        country.diplomacy->relationrecords[other].trade = index % 2;
    }

    for (const std::int32_t index : all) {
        CKVCountry& saved = *GetCountryByIndex(index);
        CKVCountry fresh;
        // The relations are reset before the read, since a reset afterwards would wipe what the
        // text supplied. The comparison below covers every country, not only the one record set
        // above.
        fresh.diplomacy->ResetRelations();
        ASSERT_EQ(RoundTrip(*saved.ledger, [&](ParseContext* in) { return fresh.ledger->Read(in); }), 0);
        ASSERT_EQ(RoundTrip(*saved.policy, [&](ParseContext* in) { return fresh.policy->Read(in); }), 0);
        ASSERT_EQ(RoundTrip(*saved.diplomacy, [&](ParseContext* in) { return fresh.diplomacy->Read(in); }), 0);
        auto* savedLoan = static_cast<CKVLoan*>(saved.loans.GetHeadItem());
        CKVLoan* loan = nullptr;
        // The loan reader returns a pointer, so the lambda turns it into a result code. That code
        // is ignored because the pointer itself is asserted next.
        RoundTrip(*savedLoan, [&](ParseContext* in) { return (loan = ReadLoanBlock(in, fresh)) ? 0 : -2; });
        ASSERT_NE(loan, nullptr) << index;
        auto* ruler = static_cast<CKVRandomMonarch*>(saved.monarch);
        CKVRandomMonarch freshRuler;
        ASSERT_EQ(RoundTrip(*ruler, [&](ParseContext* in) { return freshRuler.Read(in); }, &fresh), 0);

        for (int c = 0; c < kExpenseCategories; ++c)
            EXPECT_FLOAT_EQ(fresh.ledger->thisYearExpenses[c], saved.ledger->thisYearExpenses[c]) << index;
        for (int c = 0; c < kIncomeCategories; ++c)
            EXPECT_FLOAT_EQ(fresh.ledger->lastYearIncome[c], saved.ledger->lastYearIncome[c]) << index;
        for (int s = 0; s < kPolicySliderCount; ++s) EXPECT_EQ(fresh.policy->sliders[s], saved.policy->sliders[s]);
        for (const std::int32_t other : all) {
            EXPECT_FLOAT_EQ(fresh.diplomacy->relationrecords[other].value,
                            saved.diplomacy->relationrecords[other].value)
                << index << " " << other;
            EXPECT_EQ(fresh.diplomacy->relationrecords[other].trade, saved.diplomacy->relationrecords[other].trade);
        }
        EXPECT_EQ(loan->lender, savedLoan->lender);
        EXPECT_EQ(loan->amount, savedLoan->amount);
        EXPECT_EQ(loan->interest, savedLoan->interest);
        EXPECT_EQ(freshRuler.CIdentity::GetID(), ruler->CIdentity::GetID());
        EXPECT_EQ(freshRuler.ADM, ruler->ADM);
        EXPECT_EQ(freshRuler.DIP, ruler->DIP);
        EXPECT_EQ(freshRuler.MIL, ruler->MIL);
        EXPECT_STREQ(freshRuler.GetName(), ruler->GetName());
        EXPECT_EQ(freshRuler.country, &fresh);
        // The fresh ruler took over the id of the saved ruler, who is still alive, so its
        // registration is withdrawn before it goes out of scope.
        freshRuler.CIdentity::Unregister();
    }
    ResetKeywordLookup();
}

TEST_F(SampleGameRecords, AMonthOfDiplomacyAndDrift) {
    const std::vector<std::int32_t>& all = game.Countries();
    // Everybody knows everybody's capital.
    for (const std::int32_t j : all) {
        const CKVCountry& country = *GetCountryByIndex(j);
        if (CProvince* capital = country.GetCapitalProvince())
            for (const std::int32_t i : all) capital->Discover(i);
    }
    for (const std::int32_t i : all) GetCountryByIndex(i)->badboy = static_cast<float>(i % 30);
    CKVDiplomacy::RecomputeAllFlags();
    for (const std::int32_t index : all) {
        CKVCountry& country = *GetCountryByIndex(index);
        CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, CKVID{kIdTypeCountry, index});
        country.diplomacy->HandleEvent(&month);
        // A country's record of itself must stand at 200 after its month. That is far above the
        // drift bound tested below, which is why the pair loop skips i == j.
        EXPECT_FLOAT_EQ(country.diplomacy->relationrecords[index].value, 200.0f);
    }
    DriftRelations();
    int drifted = 0;
    for (const std::int32_t i : all) {
        for (const std::int32_t j : all) {
            if (i == j) continue;
            const float a = GetCountryByIndex(i)->diplomacy->relationrecords[j].value;
            // Drift must leave both directions of a pair equal, although the two countries can
            // have different badboy values.
            EXPECT_FLOAT_EQ(a, GetCountryByIndex(j)->diplomacy->relationrecords[i].value) << i << " " << j;
            // One drift may move a relation by at most 5/12, about 0.417, either way. The small
            // addition allows for float rounding.
            EXPECT_LE(std::abs(a), 5.0f / 12.0f + 1e-6f);
            if (a != 0.0f) ++drifted;
        }
    }
    // A drift that did nothing would satisfy both checks above, so at least one relation must have
    // moved.
    EXPECT_GT(drifted, 0);
}

}  // namespace
