#include "core/identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/event_routes.h"
#include "core/identity_registry.h"
#include "core/kv_object.h"
#include "support/core_state.h"

namespace {

struct IdentityUnit : CKVObj, CKVDynamicObject {
    explicit IdentityUnit(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~IdentityUnit() override {
        if (destroyed_ != nullptr) ++*destroyed_;
    }
    int* destroyed_;
};

struct IdentityAgent : CKVObj, CIdentity {};

class IdentityTest : public test::CoreStateTest {
protected:
    std::string BoxText(const std::string& message) const {
        return "Assertion failed: " + message + "\nDo you want to continue?";
    }
};

TEST_F(IdentityTest, NewIdsCarryTheLocalPlayersTypeSoMachinesNeverCollide) {
    struct Case {
        std::int32_t localPlayer;
        CKVID first;
        CKVID second;
    };
    for (const Case& c : {Case{0, {4712, 1}, {4712, 2}}, Case{2, {4714, 1}, {4714, 2}},
                          Case{31, {4743, 1}, {4743, 2}}}) {
        game.localPlayerIndex = c.localPlayer;
        InitIdentityRegistries(kNullID);
        EXPECT_EQ(NewDynamicID(), c.first) << "player " << c.localPlayer;
        EXPECT_EQ(NewDynamicID(), c.second) << "player " << c.localPlayer;
    }
}

TEST_F(IdentityTest, ASavesHeaderResumesOnlyThisMachinesCounter) {
    InitIdentityRegistries(kNullID);
    InitIdentityRegistries(CKVID{4713, 900});  // another player's block
    InitIdentityRegistries(CKVID{4712, 350});
    EXPECT_EQ(NewDynamicID(), (CKVID{4712, 351}));

    // A new game starts the counter afresh.
    InitIdentityRegistries(kNullID);
    EXPECT_EQ(NewDynamicID(), (CKVID{4712, 1}));
}

TEST_F(IdentityTest, DuplicateDynamicObjectsAreReportedAndTheLaterOneIsFound) {
    InitIdentityRegistries(kNullID);
    IdentityUnit first;
    auto* second = new IdentityUnit;
    first.SetID(4712, 5);
    EXPECT_EQ(dialog.ShownCount(), 0);
    second->SetID(4712, 5);
    EXPECT_EQ(dialog.LastText(), BoxText("Database Mismatch (type = 4712 / id 5 ) already used!"));
    EXPECT_EQ(ResolveID(CKVID{4712, 5}), second);
    EXPECT_EQ(ResolveDynamicObject(CKVID{4712, 5}), static_cast<CKVObj*>(second));
    EXPECT_EQ(GetDynamicObjectRegistryCount(), 2);

    // The one that goes takes only its own registration with it.
    delete second;
    EXPECT_EQ(ResolveID(CKVID{4712, 5}), &first);
    EXPECT_EQ(GetDynamicObjectRegistryCount(), 1);
}

TEST_F(IdentityTest, ADynamicObjectUnderAnAgentsTypeIsFoundWhileItIsRegistered) {
    // An agent's event looks among the dynamic objects first only while
    // one of them holds an agent's type (a save or packet could give one).
    InitIdentityRegistries(kNullID);
    IdentityAgent agent;
    agent.SetID(kIdTypeAgent, 3);
    EXPECT_EQ(ResolveID(CKVID{kIdTypeAgent, 3}), nullptr);
    EXPECT_EQ(ResolveIdentity(CKVID{kIdTypeAgent, 3}), &agent);
    {
        IdentityUnit unit;
        unit.SetID(kIdTypeAgent, 3);
        EXPECT_EQ(ResolveID(CKVID{kIdTypeAgent, 3}), &unit);
        unit.SetID(4712, 9);
        EXPECT_EQ(ResolveID(CKVID{kIdTypeAgent, 3}), nullptr) << "it left the agent's type";
        unit.SetID(kIdTypeAgent, 4);
        EXPECT_EQ(ResolveID(CKVID{kIdTypeAgent, 4}), &unit);
    }
    EXPECT_EQ(ResolveID(CKVID{kIdTypeAgent, 4}), nullptr) << "gone with its object";
    auto* kept = new IdentityUnit;
    kept->SetID(kIdTypeAgent, 5);
    InitIdentityRegistries(kNullID);
    EXPECT_EQ(ResolveID(CKVID{kIdTypeAgent, 5}), nullptr) << "a new game empties the registries";
    delete kept;
    IdentityUnit later;
    later.SetID(kIdTypeAgent, 6);
    EXPECT_EQ(ResolveID(CKVID{kIdTypeAgent, 6}), &later) << "an object gone after the emptying counts nothing";
    agent.Unregister();
}

TEST_F(IdentityTest, DuplicateIdentitiesAreReportedAndTheLaterOneIsFound) {
    InitIdentityRegistries(kNullID);
    IdentityAgent first;
    IdentityAgent second;
    first.SetID(7, 3);
    second.SetID(7, 3);
    EXPECT_EQ(dialog.LastText(), BoxText("Database mismatch error: type = 7, id = 3"));
    EXPECT_EQ(ResolveIdentity(CKVID{7, 3}), &second);
    EXPECT_EQ(ResolveIdentityOwner(CKVID{7, 3}), &second);

    // Setting an object's own identity again is no duplicate.
    const int boxes = dialog.ShownCount();
    second.SetID(7, 3);
    EXPECT_EQ(dialog.ShownCount(), boxes);
}

// A null or released identity (as a packet may carry) is stored but never
// registered: the object that goes leaves nothing behind that a lookup
// could hand out.
TEST_F(IdentityTest, ANullOrReleasedIdentityLeavesNothingBehind) {
    InitIdentityRegistries(kNullID);
    for (const CKVID id : {kNullID, CKVID{kIdTypeReleased, 5}, CKVID{kIdTypeReleased, 0}}) {
        auto* unit = new IdentityUnit;
        unit->SetID(id);
        auto* agent = new IdentityAgent;
        agent->SetID(CKVID{7, 9});
        agent->SetID(CKVID{kIdTypeReleased, id.id});
        EXPECT_EQ(GetDynamicObjectRegistryCount(), 0) << id.type << " " << id.id;
        EXPECT_EQ(GetIdentityRegistryCount(), 0) << id.type << " " << id.id;
        delete unit;
        delete agent;
        EXPECT_EQ(ResolveID(id), nullptr);
        EXPECT_EQ(ResolveDynamicObject(id), nullptr);
        EXPECT_EQ(ResolveIdentity(CKVID{kIdTypeReleased, id.id}), nullptr);
    }
    // A duplicate refused in its box still leaves nothing once both go.
    auto* first = new IdentityUnit;
    auto* second = new IdentityUnit;
    first->SetID(4712, 8);
    second->SetID(4712, 8);
    second->SetID(kNullID);
    EXPECT_EQ(ResolveID(CKVID{4712, 8}), first);
    delete first;
    delete second;
    EXPECT_EQ(GetDynamicObjectRegistryCount(), 0);
    EXPECT_EQ(ResolveID(CKVID{4712, 8}), nullptr);
}

TEST_F(IdentityTest, UnregisteringReleasesTheIdentityOnce) {
    InitIdentityRegistries(kNullID);
    IdentityAgent agent;
    ASSERT_TRUE(agent.AssignNewID());
    const CKVID id = agent.GetID();
    EXPECT_EQ(ResolveIdentity(id), &agent);

    EXPECT_TRUE(agent.Unregister());
    EXPECT_EQ(agent.GetID(), (CKVID{kIdTypeReleased, id.id}));
    EXPECT_EQ(ResolveIdentity(id), nullptr);
    EXPECT_FALSE(agent.Unregister()) << "already released";
    EXPECT_EQ(agent.GetID(), (CKVID{kIdTypeReleased, id.id}));

    IdentityUnit unit;
    unit.AssignNewID();
    EXPECT_TRUE(unit.Unregister());
    EXPECT_EQ(unit.GetID(), kNullID);
    EXPECT_FALSE(unit.Unregister());
}

TEST_F(IdentityTest, AnObjectThatTakesAStaticIdentityLeavesTheRegistry) {
    InitIdentityRegistries(kNullID);
    auto* agent = new IdentityAgent;
    agent->SetID(7, 4);
    agent->SetID(kIdTypeProvince, 9);
    EXPECT_EQ(GetIdentityRegistryCount(), 0);
    delete agent;
    EXPECT_EQ(ResolveIdentity(CKVID{7, 4}), nullptr);
}

TEST_F(IdentityTest, StaticTypesAreFoundThroughTheirTablesOnly) {
    static IdentityAgent province;
    static IdentityAgent leader;
    EventRoutes& routes = GetEventRoutes();
    routes.province = [](std::int32_t id) -> CIdentity* { return id == 12 ? &province : nullptr; };
    routes.leader = [](std::int32_t id) -> CIdentity* { return id == 77 ? &leader : nullptr; };
    InitIdentityRegistries(kNullID);

    EXPECT_EQ(ResolveIdentity(CKVID{kIdTypeProvince, 12}), &province);
    EXPECT_EQ(ResolveIdentity(CKVID{kIdTypeLeader, 77}), &leader);
    for (CKVID id : {CKVID{3, 5}, CKVID{2, 1}, CKVID{8, 1}, CKVID{4, -1}, CKVID{4, 2024},
                     CKVID{6, -1}, CKVID{6, 1001000}, kNullID, kGlobalID})
        EXPECT_EQ(ResolveIdentity(id), nullptr) << id.type << "/" << id.id;
}

TEST_F(IdentityTest, WithoutRegistriesNothingDynamicIsFoundOrRegistered) {
    IdentityUnit unit;
    IdentityAgent agent;
    EXPECT_TRUE(unit.SetID(4712, 1));
    EXPECT_TRUE(agent.SetID(7, 1));
    EXPECT_EQ(ResolveID(CKVID{4712, 1}), nullptr);
    EXPECT_EQ(ResolveIdentity(CKVID{7, 1}), nullptr);
    EXPECT_FALSE(unit.Unregister());
    EXPECT_FALSE(agent.Unregister());

    // Registries freed under live objects: they go quietly afterwards.
    InitIdentityRegistries(kNullID);
    auto* late = new IdentityUnit;
    late->AssignNewID();
    FreeIdentityRegistries();
    EXPECT_EQ(GetLocalDynamicType(), 0);
    EXPECT_EQ(NewDynamicID(), (CKVID{0, 1}));
    delete late;
}

TEST_F(IdentityTest, TheTypeTableHoldsTheHighestIdOfEachPlayer) {
    InitIdentityRegistries(kNullID);
    IdentityUnit a, b, c;
    IdentityAgent d;
    a.SetID(4712, 40);
    b.SetID(4712, 7);
    c.SetID(4714, 3);
    d.SetID(4712, 41);
    IdentityAgent outside;
    outside.SetID(4712 + 4711, 5);  // beyond the table

    std::vector<CKVID> table(4711);
    InitRegistryTypeTable(table.data(), 4711);
    EXPECT_EQ(table[0], (CKVID{4712, 41}));
    EXPECT_EQ(table[1], (CKVID{4713, 0}));
    EXPECT_EQ(table[2], (CKVID{4714, 3}));
    EXPECT_EQ(table[4710], (CKVID{9422, 0}));
}

// The table a save's header is written from keeps, for this machine's own
// type, the last id handed out even when nothing holds it any more (an
// offer replaced, an id sent in a request that made nothing): a game
// loaded from it hands out the ids the saving game would have, and writes
// the same table again. Another player's type keeps its highest id in use.
TEST_F(IdentityTest, TheTypeTableLetsALoadedGameContinueTheSavingGamesIds) {
    struct Case {
        const char* what;
        std::int32_t made;      // ids handed out, the first kept by an object
        std::int32_t kept;      // the highest of them still held
        std::int32_t expected;  // this machine's entry
    };
    for (const Case& c : {Case{"the last id held", 3, 3, 3}, Case{"the last id's object gone", 5, 2, 5},
                          Case{"only a request's id", 4, 0, 4}, Case{"no id handed out", 0, 0, 0}}) {
        SCOPED_TRACE(c.what);
        InitIdentityRegistries(kNullID);
        std::vector<std::unique_ptr<IdentityUnit>> held;
        for (std::int32_t id = 1; id <= c.made; ++id) {
            const CKVID next = NewDynamicID();
            if (id > c.kept) continue;
            held.push_back(std::make_unique<IdentityUnit>());
            held.back()->SetID(next);
        }
        IdentityUnit other;
        other.SetID(4713, 9);
        std::vector<CKVID> table(4);
        InitRegistryTypeTable(table.data(), 4);
        EXPECT_EQ(table[0], (CKVID{4712, c.expected}));
        EXPECT_EQ(table[1], (CKVID{4713, 9}));
        const CKVID saving = NewDynamicID();

        // The load: the objects come back under their ids, the header's
        // blocks resume the counter.
        held.clear();
        InitIdentityRegistries(kNullID);
        for (const CKVID& entry : table)
            if (entry.id > 0) InitIdentityRegistries(entry);
        std::vector<CKVID> again(4);
        InitRegistryTypeTable(again.data(), 4);
        EXPECT_EQ(again[0], table[0]);
        EXPECT_EQ(NewDynamicID(), saving);
    }
}

TEST_F(IdentityTest, KilledLeadersLoseTheirTableEntry) {
    static std::vector<std::int32_t> cleared;
    cleared.clear();
    GetEventRoutes().clearLeader = [](std::int32_t id) { cleared.push_back(id); };
    {
        CKVStaticObject monarch;
        monarch.SetID(kIdTypeLeader, 12);
        IdentityAgent leader;
        leader.SetID(kIdTypeLeader, 13);
        EXPECT_TRUE(leader.Unregister());
        EXPECT_EQ(leader.GetID().type, kIdTypeReleased);
    }
    EXPECT_EQ(cleared, (std::vector<std::int32_t>{13, 12}));
}

TEST(IdentityRegistry, BucketsWrapInUnsigned32BitArithmetic) {
    EXPECT_EQ(IdentityRegistry<IdentityUnit>::BucketOf(CKVID{4712, 1}), ((4712u << 16) + 1u) % 8191u);
    EXPECT_EQ(IdentityRegistry<IdentityUnit>::BucketOf(kGlobalID), (0xFFFF0000u + 0xFFFFFFFFu) % 8191u);
}

TEST(IdentityRegistry, ChainsKeepEveryObjectOfABucket) {
    IdentityRegistry<IdentityUnit> table;
    IdentityUnit a, b, c;
    const CKVID ia{4712, 1}, ib{4712, 1 + 8191}, ic{4712, 1 + 2 * 8191};
    ASSERT_EQ(table.BucketOf(ia), table.BucketOf(ib));
    table.Insert(&a, ia);
    table.Insert(&b, ib);
    table.Insert(&c, ic);
    EXPECT_TRUE(table.Remove(&b, ib));
    EXPECT_FALSE(table.Remove(&b, ib));
    EXPECT_FALSE(table.Remove(&a, ib)) << "only the object registered under the identity";
    EXPECT_EQ(table.Find(ia), &a);
    EXPECT_EQ(table.Find(ib), nullptr);
    EXPECT_EQ(table.Find(ic), &c);
    EXPECT_EQ(table.GetCount(), 2);
}

// Emptying visits only the buckets that held nodes: a bucket emptied by
// removals, one filled again after an emptying and one never used all
// come out empty, and the table takes objects again afterwards.
TEST(IdentityRegistry, EmptyingFreesEveryBucketThatHeldANode) {
    IdentityRegistry<IdentityUnit> table;
    IdentityUnit a, b, c;
    const CKVID ia{4712, 1}, ib{4712, 2}, ic{4712, 1 + 8191};
    for (int round = 0; round < 3; ++round) {
        table.Insert(&a, ia);
        table.Insert(&b, ib);
        table.Insert(&c, ic);
        EXPECT_TRUE(table.Remove(&b, ib));
        table.Insert(&b, ib);
        EXPECT_EQ(table.GetCount(), 3);
        table.FreeNodes();
        EXPECT_EQ(table.GetCount(), 0);
        for (const CKVID& id : {ia, ib, ic, CKVID{4712, 77}}) EXPECT_EQ(table.Find(id), nullptr) << round;
        int left = 0;
        table.ForEach([&](const IdentityUnit*, const CKVID&) { ++left; });
        EXPECT_EQ(left, 0) << round;
    }
    table.Insert(&c, ic);
    EXPECT_EQ(table.Find(ic), &c);
    table.FreeNodes();
}

TEST(IdentityRegistry, ClearingAnOwningTableDeletesEveryObject) {
    IdentityRegistry<IdentityUnit> table;
    int destroyed = 0;
    for (int i = 0; i < 20000; ++i) table.Insert(new IdentityUnit(&destroyed), CKVID{4712, i});
    ClearHashTableOwning(table);
    EXPECT_EQ(destroyed, 20000);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find(CKVID{4712, 5}), nullptr);
    // The emptied table takes objects and empties again.
    IdentityUnit unit;
    table.Insert(&unit, CKVID{4712, 5});
    EXPECT_EQ(table.Find(CKVID{4712, 5}), &unit);
    table.FreeNodes();
    EXPECT_EQ(table.Find(CKVID{4712, 5}), nullptr);
}

// The chained table the flat one replaced (8191 buckets, each a chain
// searched from the newest), kept here as the model whose lookups and walk
// order the registry must reproduce: the walk decides which identities a
// saved game's table holds and which a machine hands out next.
class ChainedIdentityModel {
public:
    void Insert(IdentityUnit* object, const CKVID& key) {
        buckets_[IdentityRegistry<IdentityUnit>::BucketOf(key)].push_back({key, object});
    }
    IdentityUnit* Find(const CKVID& key) const {
        const auto& bucket = buckets_[IdentityRegistry<IdentityUnit>::BucketOf(key)];
        for (auto node = bucket.rbegin(); node != bucket.rend(); ++node)
            if (node->first == key) return node->second;
        return nullptr;
    }
    bool Remove(const IdentityUnit* object, const CKVID& key) {
        auto& bucket = buckets_[IdentityRegistry<IdentityUnit>::BucketOf(key)];
        for (auto node = bucket.rbegin(); node != bucket.rend(); ++node) {
            if (node->second == object && node->first == key) {
                bucket.erase(std::next(node).base());
                return true;
            }
        }
        return false;
    }
    std::vector<std::pair<const IdentityUnit*, CKVID>> Walk() const {
        std::vector<std::pair<const IdentityUnit*, CKVID>> order;
        for (const auto& bucket : buckets_)
            for (auto node = bucket.rbegin(); node != bucket.rend(); ++node) order.emplace_back(node->second, node->first);
        return order;
    }
    void Clear() {
        for (auto& bucket : buckets_) bucket.clear();
    }

private:
    std::vector<std::vector<std::pair<CKVID, IdentityUnit*>>> buckets_ =
        std::vector<std::vector<std::pair<CKVID, IdentityUnit*>>>(IdentityRegistry<IdentityUnit>::kBucketCount);
};

std::vector<std::pair<const IdentityUnit*, CKVID>> WalkOf(const IdentityRegistry<IdentityUnit>& table) {
    std::vector<std::pair<const IdentityUnit*, CKVID>> order;
    table.ForEach([&](const IdentityUnit* object, const CKVID& key) { order.emplace_back(object, key); });
    return order;
}

// Random registrations and removals, with identities of a few types that
// share buckets, duplicates, objects registered twice, removals of what was
// never there, emptyings and the growth of the table past many thousands:
// every lookup, removal, count and walk answers as the chained table did.
TEST(IdentityRegistry, AnswersAndWalksAsTheChainedTableDid) {
    IdentityRegistry<IdentityUnit> table;
    ChainedIdentityModel model;
    std::vector<IdentityUnit> objects(64);
    std::vector<std::pair<IdentityUnit*, CKVID>> live;
    std::mt19937 draws(20261217);
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(draws() % n); };
    const std::uint16_t types[] = {7, 4712, 4713, kIdTypeAgent};
    const auto anyId = [&](std::int32_t span) {
        // Ids 8191 apart share a bucket within a type.
        return CKVID{types[pick(4)], static_cast<std::int32_t>(pick(static_cast<std::uint32_t>(span))) +
                                         8191 * static_cast<std::int32_t>(pick(3))};
    };
    std::int32_t count = 0;
    for (int step = 0; step < 24000; ++step) {
        // A long stretch of registrations makes the table grow, then the
        // removals catch up.
        const std::int32_t span = step < 12000 ? 20000 : 300;
        const std::uint32_t what = pick(100);
        if (what < 50 || live.empty()) {
            IdentityUnit* object = &objects[pick(64)];
            // Now and then an identity that is registered already.
            const CKVID key = !live.empty() && pick(20) == 0 ? live[pick(static_cast<std::uint32_t>(live.size()))].second
                                                             : anyId(span);
            table.Insert(object, key);
            model.Insert(object, key);
            live.emplace_back(object, key);
            ++count;
        } else if (what < 85) {
            const std::size_t at = pick(static_cast<std::uint32_t>(live.size()));
            const auto [object, key] = live[at];
            ASSERT_EQ(table.Remove(object, key), model.Remove(object, key)) << step;
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            --count;
        } else if (what < 92) {
            // A removal that matches the identity but maybe not the object.
            const CKVID key = anyId(span);
            IdentityUnit* object = &objects[pick(64)];
            const bool removed = model.Remove(object, key);
            ASSERT_EQ(table.Remove(object, key), removed) << step;
            if (removed) {
                for (std::size_t i = live.size(); i-- > 0;) {
                    if (live[i].first == object && live[i].second == key) {
                        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
                        break;
                    }
                }
                --count;
            }
        } else {
            const CKVID key = pick(2) == 0 && !live.empty() ? live[pick(static_cast<std::uint32_t>(live.size()))].second
                                                           : anyId(span);
            ASSERT_EQ(table.Find(key), model.Find(key)) << step << " " << key.type << " " << key.id;
        }
        ASSERT_EQ(table.GetCount(), count) << step;
        if (step % 3000 == 2999) {
            ASSERT_EQ(WalkOf(table), model.Walk()) << step;
        }
        if (step == 18000) {
            table.FreeNodes();
            model.Clear();
            live.clear();
            count = 0;
            ASSERT_TRUE(WalkOf(table).empty());
        }
    }
    for (const auto& [object, key] : live) ASSERT_EQ(table.Find(key), model.Find(key));
    ASSERT_EQ(WalkOf(table), model.Walk());
}

// An owning table deletes in the walk's order; an object whose destructor
// deletes another registered one (which unregisters itself) does not have
// it deleted twice.
TEST(IdentityRegistry, AnOwningTableDeletesInTheWalksOrder) {
    static IdentityRegistry<IdentityUnit>* table = nullptr;
    static std::vector<CKVID>* deleted = nullptr;
    struct Owned : IdentityUnit {
        Owned(CKVID key, Owned* partner) : key_(key), partner_(partner), partnerKey_(partner ? partner->key_ : kNullID) {}
        ~Owned() override {
            deleted->push_back(key_);
            table->Remove(this, key_);
            // A partner already deleted is no longer found.
            if (partner_ != nullptr && table->Find(partnerKey_) == partner_) delete partner_;
        }
        CKVID key_;
        Owned* partner_;
        CKVID partnerKey_;
    };
    const auto less = [](const CKVID& a, const CKVID& b) { return a.type != b.type ? a.type < b.type : a.id < b.id; };
    for (const bool partners : {false, true}) {
        IdentityRegistry<IdentityUnit> owning;
        ChainedIdentityModel model;
        std::vector<CKVID> order;
        table = &owning;
        deleted = &order;
        Owned* last = nullptr;
        for (std::int32_t i = 0; i < 300; ++i) {
            // Identities of three types, 8191 apart, some twice.
            const CKVID key{static_cast<std::uint16_t>(4712 + i % 3), i % 40 + 8191 * (i % 4)};
            // With partners every tenth object takes the one before it along.
            auto* object = new Owned(key, partners && i % 10 == 9 ? last : nullptr);
            owning.Insert(object, key);
            model.Insert(object, key);
            last = object;
        }
        std::vector<CKVID> walk;
        for (const auto& entry : model.Walk()) walk.push_back(entry.second);
        ClearHashTableOwning(owning);
        EXPECT_EQ(owning.GetCount(), 0);
        if (!partners) {
            EXPECT_EQ(order, walk);
        } else {
            std::sort(order.begin(), order.end(), less);
            std::sort(walk.begin(), walk.end(), less);
            EXPECT_EQ(order, walk) << "every object deleted once";
        }
    }
    table = nullptr;
    deleted = nullptr;
}

TEST(CKVID, TheRecordIsEightLittleEndianBytes) {
    std::uint8_t bytes[CKVID::kRecordSize];
    std::fill(std::begin(bytes), std::end(bytes), 0xAA);
    CKVID{0x1268, -2}.WriteTo(bytes);
    const std::uint8_t expected[] = {0x68, 0x12, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), std::begin(expected)));
    EXPECT_EQ(CKVID::ReadFrom(bytes), (CKVID{0x1268, -2}));
    EXPECT_FALSE(kNullID.IsSet());
    EXPECT_TRUE(kGlobalID.IsSet());
}

}  // namespace
