// A broken country, the emperor's title, a change of tag, flag names and
// the map symbols, on the sample game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/change_tag.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/elimination.h"
#include "country/event_kinds_diplomacy.h"
#include "country/map_symbols.h"
#include "country/relation_actions.h"
#include "country/rulers.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "shell/route_setup.h"
#include "support/sample_game.h"
#include "ui/interface.h"
#include "world/Province.h"
#include "world/cot.h"

namespace test {
namespace {

// Runs on the sample game with the event routes connected. Wars, alliances and the emperor's title
// are global, so the destructor clears them; left in place they would show up in the next test.
class BrokenCountryTest : public SampleGameTest {
protected:
    BrokenCountryTest() { ConnectEventRoutes(); }
    ~BrokenCountryTest() override {
        ClearDiplomaticLists();
        SetEmperorIndex(0);
    }

    CKVCountry& Nth(std::size_t n) { return *GetCountryByIndex(game.Countries().at(n)); }
    static std::vector<std::int32_t> Owned(const CKVCountry& c) {
        std::vector<std::int32_t> ids;
        c.ownedprovinces.ForEach([&](std::int32_t id) { ids.push_back(id); });
        return ids;
    }
    // Builds a war from two one-member alliances, one for each side, and hands it to the war list.
    // It sends no event, so the relation flags must be brought up to date with Recompute before
    // they are read.
    static CKVWar* War(std::int32_t attacker, std::int32_t defender) {
        auto* war = new CKVWar(NewDynamicID());
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->Attackers()->members.AddTail(attacker);
        war->Defenders()->members.AddTail(defender);
        GetWarList().AddTail(war);
        return war;
    }
    // The relation flags of the whole game come first, then the at-war mark of each country passed
    // in.
    static void Recompute(std::initializer_list<CKVCountry*> countries) {
        CKVDiplomacy::RecomputeAllFlags();
        for (CKVCountry* c : countries) c->GetDiplomacy()->RecomputeAtWar();
    }
};

// The country must own at least four provinces for the occupation.
CKVCountry* FindCountryWithProvinces(SampleGame& game, std::size_t at) {
    // Takes the first ordinary country owning at least that many provinces; null when none does,
    // which the caller asserts against.
    for (const std::int32_t index : game.Countries()) {
        CKVCountry* c = GetCountryByIndex(index);
        if (IsOrdinaryCountryIndex(index) && c->ownedprovinces.GetCount() >= static_cast<std::int32_t>(at)) return c;
    }
    return nullptr;
}

// The broken country attacks in one war and defends in another, since both must end. Its own
// provinces fall into four cases by who holds them and with what claim, and one foreign province
// under its control forms the fifth.
TEST_F(BrokenCountryTest, ABrokenCountryEndsItsWarsLosesWhatIsOccupiedAndStartsAnew) {
    CKVCountry* found = FindCountryWithProvinces(game, 5);
    ASSERT_NE(found, nullptr);
    CKVCountry& c = *found;
    CKVCountry* others[3] = {};
    std::size_t k = 0;
    for (const std::int32_t index : game.Countries()) {
        if (k < 3 && index != c.GetIndex() && IsOrdinaryCountryIndex(index)) others[k++] = GetCountryByIndex(index);
    }
    CKVCountry& occupier = *others[0];
    CKVCountry& enemy = *others[1];
    CKVCountry& neighbour = *others[2];
    War(c.GetIndex(), occupier.GetIndex());
    War(enemy.GetIndex(), c.GetIndex());
    // Set both ways to show which side is lifted: C's own refusal goes, the occupier's stays.
    occupier.GetDiplomacy()->relationrecords[c.GetIndex()].refusetrade = 1;
    c.GetDiplomacy()->relationrecords[occupier.GetIndex()].refusetrade = 1;

    // The occupier holds C's capital, one of its own cores and one other;
    // the pirates hold a fourth; C holds a province of a third country.
    std::vector<std::int32_t> owned = Owned(c);
    // Kept apart because, of the three provinces the occupier holds, the capital is the one C gets
    // back.
    const std::int32_t capital = c.capital;
    std::vector<std::int32_t> rest;
    for (const std::int32_t id : owned)
        if (id != capital) rest.push_back(id);
    // Capital plus three roles makes four; with five owned, C also has one province that nobody
    // occupies.
    ASSERT_GE(rest.size(), 3u);
    const std::int32_t core = rest[0], plain = rest[1], pirate = rest[2];
    occupier.nationalprovinces.AddTail(core);
    for (const std::int32_t id : {capital, core, plain}) GetProvince(id)->SetController(&occupier);
    GetProvince(pirate)->SetController(GetCountryByIndex(GetPiratesCountryIndex()));
    const std::int32_t held = Owned(neighbour).front();
    // This one is not C's own: its control must return to the neighbour, who is in none of the
    // wars.
    GetProvince(held)->SetController(&c);
    Recompute({&c, &occupier, &enemy});
    // Guards the later check that the mark is 0, which would mean nothing if it had never been
    // set.
    ASSERT_NE(c.GetDiplomacy()->atwarwithanyone, 0);

    auto* ruler = new CKVRandomMonarch();
    // Values above and below 3, so raising and lowering to 3 are both seen.
    ruler->ADM = 7;
    ruler->DIP = 2;
    ruler->MIL = 5;
    // The country owns its monarch: the old one is deleted before the pointer is replaced. The
    // test reads ruler again after the event, so the same object must still be alive then.
    delete c.monarch;
    c.monarch = ruler;
    c.GetTechnology().stability.SetLevel(-3);
    const float badboy = occupier.badboy;
    const float diplomacyPoints = c.basevp.values[kVpDiplomacy];

    CKVGenericEvent broken(_CKVEVT_COUNTRY_BROKEN_, c.GetID());
    EXPECT_EQ(c.HandleEvent(&broken), kEventTaken);

    EXPECT_EQ(GetProvince(core)->GetOwner(), &occupier);
    EXPECT_EQ(GetProvince(plain)->GetOwner(), &occupier);
    EXPECT_FLOAT_EQ(occupier.badboy, badboy + 2.0f);
    EXPECT_EQ(GetProvince(capital)->GetOwner(), &c);
    EXPECT_EQ(GetProvince(capital)->GetController(), &c);
    EXPECT_EQ(GetProvince(capital)->control.DayNumber(), GetCurrentDate().DayNumber());
    EXPECT_EQ(GetProvince(pirate)->GetController(), GetCountryByIndex(GetPiratesCountryIndex()));
    EXPECT_EQ(GetProvince(held)->GetController(), &neighbour);

    EXPECT_TRUE(GetWarList().IsEmpty());
    for (CKVCountry* x : {&occupier, &enemy}) {
        EXPECT_EQ(x->wardates[c.GetIndex()].DayNumber(), GetCurrentDate().DayNumber());
        EXPECT_EQ(c.wardates[x->GetIndex()].DayNumber(), GetCurrentDate().DayNumber());
        EXPECT_EQ(x->GetDiplomacy()->relationrecords[c.GetIndex()].atwar, 0);
    }
    EXPECT_EQ(c.GetDiplomacy()->atwarwithanyone, 0);
    EXPECT_EQ(c.GetDiplomacy()->relationrecords[occupier.GetIndex()].refusetrade, 0);
    EXPECT_EQ(occupier.GetDiplomacy()->relationrecords[c.GetIndex()].refusetrade, 1);
    EXPECT_EQ((std::vector<std::int32_t>{ruler->ADM, ruler->DIP, ruler->MIL}), (std::vector<std::int32_t>{3, 3, 3}));
    EXPECT_EQ(c.GetTechnology().stability.GetLevel(), 3);
    EXPECT_FLOAT_EQ(c.basevp.values[kVpDiplomacy], diplomacyPoints - 100.0f);
}

TEST_F(BrokenCountryTest, TheTitleMovesWithNewShieldsOnlyWhenItChangesHands) {
    CKVCountry& old = Nth(0);
    CKVCountry& elected = Nth(1);
    SetEmperorIndex(old.GetIndex());
    const float points = elected.basevp.values[kVpDiplomacy];
    // A shield picture that does not match the flag name shows a redraw.
    auto stale = [](CKVCountry& c) {
        c.mapsymbols->SetShieldPicture(CountryMapSymbols::kShield, "stale");
    };
    auto redrawn = [](CKVCountry& c) { return c.mapsymbols->GetPicture(CountryMapSymbols::kShield) != "stale"; };
    stale(old);
    stale(elected);

    CKVGenericEvent emperor(_CKVEVT_NEW_EMPEROR_, elected.GetID());
    EXPECT_EQ(elected.HandleEvent(&emperor), kEventTaken);
    EXPECT_EQ(GetEmperorIndex(), elected.GetIndex());
    EXPECT_TRUE(redrawn(old));
    EXPECT_TRUE(redrawn(elected));
    // Moving the title queues nothing to be sent to other machines.
    EXPECT_TRUE(GetScheduler().GetOutgoingEvents().IsEmpty());

    stale(old);
    stale(elected);
    elected.HandleEvent(&emperor);
    EXPECT_FALSE(redrawn(old));
    EXPECT_FALSE(redrawn(elected));
    // The points are paid for both events, although the second moved nothing: hence the factor 2.
    EXPECT_FLOAT_EQ(elected.basevp.values[kVpDiplomacy], points + 2.0f * GetDefine(DEF_VP_EMPEROR));
}

TEST_F(BrokenCountryTest, FlagNamesAreKeptWholeAndNeverLeaveTheShieldsFolder) {
    CKVCountry& c = Nth(0);
    // 63 characters and the terminator take 64 bytes; both the event's field and flagname have to
    // hold them without a cut.
    const std::string whole(63, 'x');
    struct Case {
        std::string name;
        bool taken;
    };
    // The name becomes part of a picture path, so slashes, backslashes and colons are refused; an
    // empty name is accepted and means no suffix.
    const Case cases[] = {{whole, true},     {"b", true},        {"..\\..\\x", false}, {"a/b", false},
                          {"c:evil", false}, {"a\\b", false},    {"", true}};
    for (const Case& k : cases) {
        // Resets the name for each case, so a refusal shows by the old text staying put. A refused
        // name still answers kEventTaken.
        std::snprintf(c.flagname, sizeof c.flagname, "%s", "before");
        CKVFlagNameEvent event(c.GetID());
        CopyEventText(event.GetRecord().flagName, k.name);
        EXPECT_EQ(c.HandleEvent(&event), kEventTaken);
        EXPECT_EQ(std::string(c.flagname), k.taken ? k.name : std::string("before")) << k.name;
    }
    // The name is already in place, so the event must load the shield anew even when the name does
    // not change.
    std::snprintf(c.flagname, sizeof c.flagname, "%s", whole.c_str());
    CKVFlagNameEvent event(c.GetID());
    CopyEventText(event.GetRecord().flagName, whole);
    c.HandleEvent(&event);
    EXPECT_EQ(c.mapsymbols->GetPicture(CountryMapSymbols::kShield),
              std::string("gfx\\map\\shields\\classic\\shield_") + c.tag + whole + ".bmp");
}

TEST_F(BrokenCountryTest, MapSymbolsFollowTheStyleTagAndFlagName) {
    SetInterfaceStyle("");
    {
        CountryMapSymbols symbols;
        // Without a style, the marker symbols fall back to the empty picture and get no sprite.
        for (std::int32_t s = CountryMapSymbols::kDynasticMarker; s < CountryMapSymbols::kSymbolCount; ++s) {
            EXPECT_EQ(symbols.GetPicture(static_cast<CountryMapSymbols::Symbol>(s)), "gfx\\empty.bmp") << s;
            EXPECT_FALSE(symbols.HasSprite(static_cast<CountryMapSymbols::Symbol>(s)));
        }
    }
    SetInterfaceStyle("sorvel");
    // Built after the style is set, because the pictures are chosen in the constructor.
    CountryMapSymbols styled;
    EXPECT_EQ(styled.GetPicture(CountryMapSymbols::kMilitaryMarker), "gfx\\interface\\sorvel\\map\\modes\\millitary_coop.bmp");
    // The war marker has a palette of its own; the vassal marker uses the plain modes palette.
    // Palette names lack the leading gfx folder that picture names carry.
    EXPECT_EQ(styled.GetPaletteName(CountryMapSymbols::kWarMarker), "interface\\sorvel\\palette_map_modes_war.bmp");
    EXPECT_EQ(styled.GetPaletteName(CountryMapSymbols::kVassalMarker), "interface\\sorvel\\palette_map_modes.bmp");
    SetInterfaceStyle("");

    SetCountryTag(Nth(0).GetIndex(), "ABC");
    for (const auto& [flag, shield, small] :
         {std::tuple{"b", "gfx\\map\\shields\\classic\\shield_ABCb.bmp",
                     "gfx\\map\\shields\\classic\\small\\smallshield_ABCb.bmp"},
          std::tuple{"", "gfx\\map\\shields\\classic\\shield_ABC.bmp",
                     "gfx\\map\\shields\\classic\\small\\smallshield_ABC.bmp"}}) {
        // The file name is the prefix, the tag and the flag name run together: ABC and b give
        // ABCb, ABC and nothing give ABC.
        std::snprintf(Nth(0).flagname, sizeof Nth(0).flagname, "%s", flag);
        CountryMapSymbols symbols;
        LoadCountryShields(Nth(0).GetIndex(), symbols);
        EXPECT_EQ(symbols.GetPicture(CountryMapSymbols::kShield), shield);
        EXPECT_EQ(symbols.GetPicture(CountryMapSymbols::kSmallShield), small);
    }
}

class ChangeOfTagTest : public BrokenCountryTest {};

// The change keeps the country object and gives it another index. Pointers to it stay good, so the
// test looks at the places that store an index: alliance and war members, relation records,
// monopolies, merchants and events still waiting in the scheduler.
TEST_F(ChangeOfTagTest, EverythingNamingTheOldIndexNamesTheNewOne) {
    CKVCountry& c = Nth(0);
    const std::int32_t o = c.GetIndex();
    // N (the last ordinary country, whose tag has leader and monarch
    // files) leaves play first.
    std::int32_t n = 0;
    for (const std::int32_t index : game.Countries())
        if (IsOrdinaryCountryIndex(index)) n = index;
    ASSERT_TRUE(IsOrdinaryCountryIndex(n));
    EliminateCountry(&Nth(6) != GetCountryByIndex(n) ? &Nth(6) : &Nth(7), n, 0, 1, 0, 1);
    // The index must be free before the change, so the deletion is carried out here rather than
    // left for later.
    DeleteEliminatedCountries();
    ASSERT_EQ(GetCountryByIndex(n), nullptr);
    CKVCountry& x = Nth(1);
    CKVCountry& y = Nth(2);

    // C leads a military alliance and is the first attacker of a war.
    auto* alliance = new CKVAlliance(kAllianceMilitary, NewDynamicID());
    alliance->members.AddTail(o);
    alliance->members.AddTail(x.GetIndex());
    GetAllianceList().AddTail(alliance);
    CKVWar* war = War(o, y.GetIndex());
    // X thinks well of C and holds a casus belli against it.
    x.GetDiplomacy()->relationrecords[o].value = 150.0f;
    x.GiveCasusBelli(o, 12.0f);
    const std::int32_t casusBelli = x.GetDiplomacy()->relationrecords[o].casusbellilist.GetCount();
    ASSERT_GT(casusBelli, 0);
    // Centres of trade: a monopoly held with level 6, and one with level 4.
    CKVCOTManager* centres = GetCOTManager();
    ASSERT_GE(centres->GetCount(), 2);
    CKVCOT* strong = centres->GetAt(0);
    CKVCOT* weak = centres->GetAt(1);
    // The two levels lie on either side of what a monopoly needs: the one at 6 moves to N, the one
    // at 4 ends with no holder.
    strong->RestartMerchant(o)->SetLevel(6.0f);
    strong->monopoly = o;
    weak->RestartMerchant(o)->SetLevel(4.0f);
    weak->monopoly = o;
    // Waiting: a relation change naming C and a dated event for C.
    PushUndatedEvent(new CKVRelationEvent(_CKVEVT_EXEC_RELATION_, x.GetID(), 5.0f, 0.0f, 18,
                                          static_cast<std::int16_t>(x.GetIndex()), static_cast<std::int16_t>(o)));
    GameDate later = GetCurrentDate();
    AddDaysToDate(later, 10);
    // Ten days ahead, so it is still queued when the change is made.
    PostEventAt(new CKVGenericEvent(_CKVEVT_COUNTRY_BROKEN_, CKVID{kIdTypeCountry, o}), later);
    CKVMonarch* ruler = c.monarch;

    CKVCountryEvent change(_CKVEVT_CHANGE_TAG_, c.GetID(), n);
    EXPECT_EQ(c.HandleEvent(&change), kEventTaken);

    EXPECT_EQ(GetCountryByIndex(n), &c);
    EXPECT_EQ(GetCountryByIndex(o), nullptr);
    EXPECT_EQ(c.GetIndex(), n);
    EXPECT_STREQ(c.tag, CountryTagFromIndex(n));
    EXPECT_EQ(alliance->members.GetHeadItem(), n);
    EXPECT_FALSE(alliance->HasMember(o));
    EXPECT_EQ(war->Attackers()->members.GetHeadItem(), n);
    EXPECT_FALSE(war->Attackers()->HasMember(o));
    EXPECT_FLOAT_EQ(x.GetDiplomacy()->relationrecords[n].value, 150.0f);
    EXPECT_EQ(x.GetDiplomacy()->relationrecords[n].casusbellilist.GetCount(), casusBelli);
    EXPECT_EQ(strong->monopoly, n);
    EXPECT_EQ(weak->monopoly, 0);
    EXPECT_NE(strong->FindMerchant(n), nullptr);
    // The ruler carries over as the same object, while the monarch table holds the two records
    // that belong to the new tag.
    EXPECT_EQ(c.monarch, ruler);
    ASSERT_NE(c.monarchtable, nullptr);
    EXPECT_EQ(c.monarchtable->records.GetCount(), 2);

    // The two marks prove that both events were still queued; without them an empty scheduler
    // would skip the checks inside the lambda and pass.
    bool sawRelation = false, sawDated = false;
    GetScheduler().ForEachEvent([&](CKVEvent* e) {
        if (e->GetType() == _CKVEVT_EXEC_RELATION_) {
            sawRelation = true;
            EXPECT_EQ(static_cast<CKVRelationEvent*>(e)->GetRecord().otherCountry, n);
        }
        if (e->GetType() == _CKVEVT_COUNTRY_BROKEN_) {
            sawDated = true;
            EXPECT_EQ(e->GetTarget(), (CKVID{kIdTypeCountry, n}));
        }
    });
    EXPECT_TRUE(sawRelation);
    EXPECT_TRUE(sawDated);
    GetScheduler().Clear();
}

TEST_F(ChangeOfTagTest, AnIndexThatIsNotAFreeCountrysIsRefused) {
    CKVCountry& c = Nth(0);
    const std::int32_t o = c.GetIndex();
    // A live country, numbers with no free country behind them, the rebels and C itself. Each is
    // refused quietly: the event is taken and nothing moves.
    for (const std::int32_t n : {Nth(1).GetIndex(), 0, -4, 1001, 5000, GetRebelsCountryIndex(), o}) {
        CKVCountryEvent change(_CKVEVT_CHANGE_TAG_, c.GetID(), n);
        EXPECT_EQ(c.HandleEvent(&change), kEventTaken) << n;
        EXPECT_EQ(c.GetIndex(), o) << n;
        EXPECT_EQ(GetCountryByIndex(o), &c) << n;
    }
}

TEST(RetargetQueuedEvent, RenumbersOnlyFieldsInsideTheBlock) {
    // Old and new id, then old and new index: 7 becomes 9.
    const TagChange change{CKVID{kIdTypeCountry, 7}, CKVID{kIdTypeCountry, 9}, 7, 9};
    // 366's two 16-bit countries; the target follows too.
    CKVRelationEvent relation(_CKVEVT_REQ_RELATION_, CKVID{kIdTypeCountry, 7}, 1.0f, 2.0f, 18, 7, 7);
    RetargetQueuedEvent(&relation, change);
    EXPECT_EQ(relation.GetTarget(), (CKVID{kIdTypeCountry, 9}));
    EXPECT_EQ(relation.GetRecord().country, 9);
    EXPECT_EQ(relation.GetRecord().otherCountry, 9);
    EXPECT_FLOAT_EQ(relation.GetRecord().price, 2.0f);
    // A kind without country fields, and one whose block is only the head:
    // nothing read past it.
    CKVGenericEvent bare(_CKVEVT_EXEC_GETLOAN_, CKVID{kIdTypeCountry, 3});
    RetargetQueuedEvent(&bare, change);
    EXPECT_EQ(bare.GetTarget(), (CKVID{kIdTypeCountry, 3}));
    // 330 names the index at 16.
    CKVCountryEvent tag(_CKVEVT_CHANGE_TAG_, CKVID{kIdTypeCountry, 1}, 7);
    RetargetQueuedEvent(&tag, change);
    EXPECT_EQ(tag.GetRecord().country, 9);
}

}  // namespace
}  // namespace test
