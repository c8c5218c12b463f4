// Alliances and wars made by their handlers in the sample game, written
// out and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "game/diplomatic_lists.h"
#include "support/block_text.h"
#include "support/sample_game.h"
#include "world/areas.h"
#include "world/religion.h"

namespace {

// Adds to the sample game what alliances and wars need here: identity registries to find them by
// id, and the keyword lookup for reading their texts.
class SampleDiplomacy : public test::SampleGameTest {
protected:
    SampleDiplomacy() {
        InitIdentityRegistries(kNullID);
        BuildKeywordLookup();
    }
    // This body runs before the base fixture's teardown, so the lists are emptied while the game
    // still stands. They also go before the registries through which their entries are looked up.
    ~SampleDiplomacy() override {
        ClearDiplomaticLists();
        ResetKeywordLookup();
        FreeIdentityRegistries();
    }

    // The index is not checked against the size, so a test must first assert that enough countries
    // exist.
    std::int32_t Nth(std::size_t n) const { return game.Countries()[n]; }

    // Founds an alliance and brings in a second country by passing three events straight to the
    // founder's handler, with no scheduler in between. Creation comes first because the other two
    // events name the alliance by its id. The returned id is what ResolveAlliance takes later.
    CKVID Ally(std::int32_t founder, std::int32_t joiner, std::int32_t type) {
        const CKVID id = NewDynamicID();
        CKVCountry& f = *GetCountryByIndex(founder);
        CKVCreateAllianceEvent create(f.GetID(), id, founder, GetCurrentDate(), type);
        f.HandleEvent(&create);
        CKVAllianceEvent join(_CKVEVT_EXEC_JOIN_ALLIANCE_, f.GetID(), id, joiner);
        f.HandleEvent(&join);
        CKVAllianceEvent answered(_CKVEVT_ALLIANCE_SUB_OFFER_, f.GetID(), id, joiner);
        f.HandleEvent(&answered);
        return id;
    }

    std::string Text(CLScripter& block) { return test::WriteBlockText(data, block); }
    template <typename Block>
    int ReadText(Block& block, const std::string& text) {
        return test::ReadBlockText(data, block, text);
    }
};

// Builds two alliances and a war, keeps their texts, drops the objects and rebuilds them from the
// texts. Writing each rebuilt object again must give the same text. Each alliance and the war use
// their own countries, so a relation flag can come from one source only.
TEST_F(SampleDiplomacy, TwoAlliancesAndAWarReadBackAsTheyWereWritten) {
    ASSERT_GE(game.Countries().size(), 8u);
    const CKVID marriage = Ally(Nth(0), Nth(1), kAllianceDynastic);
    const CKVID league = Ally(Nth(2), Nth(3), kAllianceMilitary);
    CKVCountry& attacker = *GetCountryByIndex(Nth(4));
    // The id is kept because the handler creates the war itself, and ResolveWar is then the way to
    // reach it.
    const CKVID warId = NewDynamicID();
    CKVWarEvent setup(_CKVEVT_EXEC_SETUP_WAR_, attacker.GetID(), warId, NewDynamicID(), NewDynamicID(), Nth(4),
                      Nth(5));
    attacker.HandleEvent(&setup);
    CKVWar* war = ResolveWar(warId);
    ASSERT_NE(war, nullptr);
    CKVCountry& joiner = *GetCountryByIndex(Nth(6));
    // The joiner picks its side by naming the identity of the attackers' alliance. That puts it at
    // war with Nth(5), as the atwar check below confirms.
    CKVWarEvent join(_CKVEVT_JOIN_WAR_, joiner.GetID(), warId, war->Attackers()->GetIdentity(), kNullID, Nth(6),
                     Nth(5));
    joiner.HandleEvent(&join);
    // One entry is led by an attacker and the other by a defender, so the text has to carry scores
    // for both sides.
    war->AddPoints(Nth(4), Nth(5), 12);
    war->AddPoints(Nth(5), Nth(6), 3);
    // Just the two alliances count here: the war's two sides are alliances as well, but they are
    // not kept in this list.
    ASSERT_EQ(GetAllianceList().GetCount(), 2);
    EXPECT_TRUE(GetCountryByIndex(Nth(0))->diplomacy->relationrecords[Nth(1)].dynastic);
    EXPECT_TRUE(GetCountryByIndex(Nth(3))->diplomacy->relationrecords[Nth(2)].military);
    EXPECT_TRUE(GetCountryByIndex(Nth(5))->diplomacy->relationrecords[Nth(6)].atwar);

    // The order matters to the reading below: 0 is the marriage, 1 the league and 2 the war.
    std::vector<std::string> written;
    for (const CKVID& id : {marriage, league}) written.push_back(Text(*ResolveAlliance(id)));
    written.push_back(Text(*war));
    // Everything goes, then comes back from the texts alone.
    ClearDiplomaticLists();
    for (std::size_t i = 0; i < 2; ++i) {
        // Built with type 0 and a null id, so a correct type, id and membership can only have come
        // from the text.
        auto* alliance = new CKVAlliance(0, kNullID);
        ASSERT_EQ(ReadText(*alliance, written[i]), 0) << written[i];
        GetAllianceList().AddTail(alliance);
        EXPECT_EQ(Text(*alliance), written[i]);
    }
    auto* read = new CKVWar(kNullID);
    ASSERT_EQ(ReadText(*read, written[2]), 0) << written[2];
    GetWarList().AddTail(read);
    EXPECT_EQ(Text(*read), written[2]);
    EXPECT_EQ(read->GetIdentity(), warId);
    // Finding the league by its old id shows that reading also made the new object known under
    // that id, with its founder still leading.
    EXPECT_EQ(ResolveAlliance(league)->GetLeader(), Nth(2));
    // The relation flags are derived from the lists, so this has to follow the adding of both
    // alliances and the war.
    CKVDiplomacy::RecomputeAllFlags();
    EXPECT_TRUE(GetCountryByIndex(Nth(0))->diplomacy->relationrecords[Nth(1)].dynastic);
    EXPECT_TRUE(GetCountryByIndex(Nth(5))->diplomacy->relationrecords[Nth(6)].atwar);
    EXPECT_EQ(read->attackerscore.Get(Nth(4), Nth(5)), 12);
}

TEST_F(SampleDiplomacy, TheSampleWorldHasWhatTheDiplomacyRulesRead) {
    const CKVGeographyDB& geography = *GetGeographyDB();
    bool whiteman = false, noWhiteman = false, badboy = false, noBadboy = false;
    // Each conditional yields one of two variables to set, so a continent ticks one flag of each
    // pair. All four must end up true, which takes at least two continents that differ.
    for (std::int32_t i = 0; i < geography.GetContinentCount(); ++i) {
        const ContinentRecord* c = geography.GetContinent(i);
        (c->whiteman_penalty ? whiteman : noWhiteman) = true;
        (c->badboy_penalty ? badboy : noBadboy) = true;
    }
    EXPECT_TRUE(whiteman && noWhiteman && badboy && noBadboy);
    EXPECT_FALSE(GetCountryDB()->religiousLeaders.empty());
    EXPECT_GT(GetCountryDB()->noDynastic.GetCount(), 0);
    bool annexable = false, notAnnexable = false;
    for (std::int32_t r = 0; r < GetReligionCount(); ++r) (GetReligionRecord(r)->annexable ? annexable : notAnnexable) = true;
    EXPECT_TRUE(annexable && notAnnexable);
}

}  // namespace
