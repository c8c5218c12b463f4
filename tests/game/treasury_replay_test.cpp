// A country's treasury below zero in a network game: the bank's loan, or
// the bankruptcy with its revolt roll and the computer's gift, happens on
// a client at the point of the frame where the authority did it, so both
// hold the same state at the end of every frame (a month's end among them).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "support/headless_game.h"
#include "support/sample_game_setup.h"
#include "support/temp_folder.h"

namespace test {
namespace {

constexpr std::int32_t kFrames = 8;

// The first computer-run ordinary country that owns land (asked of the
// authority: a client runs no country's computer player).
CKVCountry* FirstComputerCountry() {
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country != nullptr && IsOrdinaryCountryIndex(index) && country->IsAIControlled() &&
            country->ownedprovinces.GetCount() > 1)
            return country;
    }
    return nullptr;
}

void AddBankLoan(CKVCountry& country) {
    auto* loan = new CKVLoan(country.GetID());
    loan->lender = GetPiratesID();
    loan->amount = 100;
    loan->interest = 10;
    loan->expirydate = GetCurrentDate();
    AddMonthsToDate(loan->expirydate, 60);
    country.loans.AddTail(loan);
}

struct TreasuryCase {
    const char* name;
    // Bank loans the country owes already (over two, with no income, no
    // bank lends again).
    std::int32_t bankLoans;
};

struct PlayedFrames {
    std::vector<std::uint64_t> hashes;
    std::vector<RecordedPacket> record;
    std::int64_t clientSends = 0;
    float treasury = 0.0f;
    std::int32_t bankLoans = 0;
    bool bankrupt = false;
    std::int32_t country = 0;
};

// Builds the game in the role, empties the treasury of the country (0: the
// authority's choice; the same change on every machine) and plays the
// frames, hashing the shared state after each.
PlayedFrames Play(const HeadlessOptions& options, const TreasuryCase& c, std::int32_t chosen) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), options);
    PlayedFrames run;
    CKVCountry* country = chosen == 0 ? FirstComputerCountry() : GetCountryByIndex(chosen);
    EXPECT_NE(country, nullptr);
    if (!game.Built() || country == nullptr) return run;
    const std::int32_t index = country->GetIndex();
    run.country = index;
    for (std::int32_t i = 0; i < c.bankLoans; ++i) AddBankLoan(*country);
    if (c.bankLoans > 0) country->estimation = 0.0f;
    country->treasury = -5.0f;
    StateParts shared;
    shared.generator = false;
    for (std::int32_t f = 0; f < kFrames; ++f) {
        game.RunFrame();
        run.hashes.push_back(HashGameState(shared));
    }
    country = GetCountryByIndex(index);
    EXPECT_NE(country, nullptr);
    if (country == nullptr) return run;
    run.treasury = country->treasury;
    run.bankLoans = country->CountBankLoans();
    run.bankrupt = country->lastbankruptcy.IsDated();
    run.record = game.Record();
    run.clientSends = game.ClientSends();
    return run;
}

TEST(TreasuryReplay, TheAuthoritysLoanOrBankruptcyReachesAClientInTheSameFrame) {
    const TreasuryCase cases[] = {
        {"a bank lends", 0},
        {"no bank lends: bankrupt", 3},
    };
    for (const TreasuryCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessOptions host;
        host.seed = 3;
        host.role = HeadlessRole::kRecordingHost;
        const PlayedFrames authority = Play(host, c, 0);
        ASSERT_EQ(authority.hashes.size(), std::size_t{kFrames});

        HeadlessOptions client = host;
        client.role = HeadlessRole::kReplayClient;
        client.replay = &authority.record;
        const PlayedFrames replayed = Play(client, c, authority.country);
        ASSERT_EQ(replayed.hashes.size(), std::size_t{kFrames});
        EXPECT_EQ(replayed.clientSends, 0);
        for (std::size_t f = 0; f < authority.hashes.size(); ++f)
            EXPECT_EQ(authority.hashes[f], replayed.hashes[f]) << "frame " << f + 1;

        EXPECT_EQ(replayed.treasury, authority.treasury);
        EXPECT_EQ(replayed.bankLoans, authority.bankLoans);
        if (c.bankLoans == 0) {
            EXPECT_GT(authority.treasury, 0.0f) << "the loan was taken";
            EXPECT_EQ(authority.bankLoans, 1);
            EXPECT_FALSE(authority.bankrupt);
        } else {
            EXPECT_TRUE(authority.bankrupt);
            EXPECT_TRUE(replayed.bankrupt);
            EXPECT_EQ(authority.bankLoans, 0) << "a bankruptcy cancels the bank's loans";
            EXPECT_GE(authority.treasury, 1000.0f) << "the computer's gift after a bankruptcy";
        }
    }
}

}  // namespace
}  // namespace test
