// The goods table from db\goods.txt.
#include "world/goods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/data_folder.h"

namespace {

// The goods table is global, so it is destroyed after each test. Within one test Load may run
// several times without that, and each load has to replace what the previous one left.
class GoodsTest : public test::DataFolderTest {
protected:
    void TearDown() override { DestroyGoodsTables(); }

    // Logging starts only after the file is written, and the notes about files are taken out, so
    // an accepted file gives an empty string and tests can compare whole logs.
    std::string Load(const std::string& file) {
        data.Write("db/goods.txt", file);
        data.StartModLog();
        LoadGoods();
        return test::WithoutFileNotes(data.TakeModLog());
    }
};

// The loader adds "nothing" by itself, so even without a file the table has one good, found at
// index 0 without regard to case. Its price and maximum demand are 0, and its picture paths are
// built from its name.
TEST_F(GoodsTest, MissingFileLeavesNothingAlone) {
    data.StartModLog();
    LoadGoods();
    EXPECT_NE(data.TakeModLog().find("goods.txt was not found!\n"), std::string::npos);
    ASSERT_EQ(GetGoodsList().GetCount(), 1);
    EXPECT_EQ(GetGoodsIndex("NOTHING"), 0);
    const CGoods* nothing = GetGoods(0);
    EXPECT_EQ(nothing->base_price, 0);
    EXPECT_EQ(nothing->price, 0.0f);
    EXPECT_EQ(nothing->max_demand, 0.0f);
    EXPECT_EQ(nothing->manufactory_type, CGoods::kWeapons);
    EXPECT_EQ(nothing->picture, "gfx\\goods\\nothing.bmp");
    EXPECT_EQ(nothing->small_picture, "gfx\\goods\\small\\small_nothing.bmp");
    EXPECT_EQ(GetGoods(1), nullptr);
}

TEST_F(GoodsTest, ReadsEveryKeyAndAppendsNothingLast) {
    const std::string log = Load(
        "grain = { base_price = 5 inflation = yes slaves = 0.5 slaves_demand = 2 land_support = yes\n"
        "  naval_support = no min_demand = 0.2 max_demand = 3 barrack = 0.1 cityrights = 0.2 courthouse = 0.3\n"
        "  shipyard = 0.4 luxury = 0.5 weapons = 0.6 navalequipment = 0.7 refinery = 0.8 goods = 0.9\n"
        "  manufactory = { type = refinery income = yes } }\n"
        "gold = { base_price = -4 }\n");
    // An empty log shows that each key in the file was recognised and each value accepted, the
    // negative price of gold included, since that is corrected without a message.
    EXPECT_EQ(log, "");
    ASSERT_EQ(GetGoodsList().GetCount(), 3);
    const CGoods* grain = GetGoods(0);
    EXPECT_STREQ(grain->name, "grain");
    EXPECT_EQ(grain->base_price, 5);
    EXPECT_EQ(grain->price, 5.0f);
    EXPECT_EQ(grain->inflation, 1);
    EXPECT_FLOAT_EQ(grain->slaves, 0.5f);
    EXPECT_EQ(grain->slaves_demand, 2);
    EXPECT_EQ(grain->land_support, 1);
    EXPECT_EQ(grain->naval_support, 0);
    EXPECT_FLOAT_EQ(grain->min_demand, 0.2f);
    EXPECT_FLOAT_EQ(grain->max_demand, 3.0f);
    // Several weights are checked through one sum: 0.1 + 0.2 + 0.3 + 0.4 gives 1.0, and the five
    // below, 0.5 to 0.9, give 3.5.
    EXPECT_FLOAT_EQ(grain->barrack + grain->cityrights + grain->courthouse + grain->shipyard, 1.0f);
    EXPECT_FLOAT_EQ(grain->luxury + grain->weapons + grain->navalequipment + grain->refinery + grain->goods, 3.5f);
    EXPECT_EQ(grain->manufactory_type, CGoods::kRefinery);
    EXPECT_EQ(grain->manufactory_income, 1);
    EXPECT_EQ(GetGoods(1)->base_price, 0) << "a negative price becomes 0";
    // Gold sets neither limit, so these are the defaults for a good read from the file. They
    // differ from "nothing", whose maximum demand is 0.
    EXPECT_FLOAT_EQ(GetGoods(1)->min_demand, 0.1f);
    EXPECT_FLOAT_EQ(GetGoods(1)->max_demand, 1.5f);
    // "nothing" follows the goods of the file, so its index is the number of goods read, here 2.
    EXPECT_EQ(GetGoodsIndex("Nothing"), 2);
    EXPECT_EQ(GetGoodsIndex("GOLD"), 1);
    EXPECT_EQ(GetGoodsIndex("silk"), -1);
}

// The expected count tells the two kinds of error apart. A refused entry, such as a reserved name
// or a plain value, leaves only "nothing" and gives 1. An error inside the block costs just that
// key, so wine stays and the count is 2. A repeated WINE also gives 2, because the first wine is
// kept.
TEST_F(GoodsTest, RefusesBadEntriesAndLogsThem) {
    struct Case {
        const char* file;
        const char* message;
        int goods;  // "nothing" included
    } cases[] = {
        {"nothing = { base_price = 3 }\n", "Not expected reserved goods name: nothing", 1},
        {"wine = { }\nWINE = { base_price = 3 }\n", "Not expected already used goods name: WINE", 2},
        {"wine = 4\n", "Expected complex definition but got simple: wine", 1},
        {"wine = { colour = red }\n", "Extra information not taken in account (colour): wine", 2},
        {"wine = { base_price = { 3 } }\n", "Expected simple assignment - Got this: base_price", 2},
        {"wine = { demand = 3 }\n", "Expected complex definition but got simple: demand", 2},
        {"wine = { demand = { wine = 0.5 } }\n", "Not expected current defined goods name for demand: wine", 2},
        {"wine = { demand = { beer = 0 } }\n", "Expected demand change: beer", 2},
        {"wine = { manufactory = { type = ships income = yes } }\n", "Not expected manufactory type", 2},
        {"wine = { manufactory = { type = luxury } }\n", "Missing information for manufactory definition", 2},
        {"wine = { manufactory = { income = no size = 3 } }\n", "Extra information not taken in account (size)", 2},
    };
    for (const Case& c : cases) {
        const std::string log = Load(c.file);
        EXPECT_NE(log.find(c.message), std::string::npos) << c.file << log;
        EXPECT_EQ(GetGoodsList().GetCount(), c.goods) << c.file;
        // The loader's own "nothing" must not be reported as a duplicate, even in the first case,
        // where the file tries to define that name itself.
        EXPECT_EQ(log.find("already used goods name: nothing"), std::string::npos) << c.file;
    }
}

// The three goods cover no block at all, a block without income, and a plain value where a block
// belongs. An incomplete block is logged as missing information, but it is not rolled back, so b
// keeps luxury while its income stays 0.
TEST_F(GoodsTest, AManufactoryBlockWithoutTypeKeepsWeaponsWithoutIncome) {
    Load("a = { }\nb = { manufactory = { type = luxury } }\nc = { manufactory = 3 }\n");
    EXPECT_EQ(GetGoods(0)->manufactory_type, CGoods::kWeapons);
    EXPECT_EQ(GetGoods(0)->manufactory_income, 0);
    EXPECT_EQ(GetGoods(1)->manufactory_type, CGoods::kLuxury) << "what was read stays";
    EXPECT_EQ(GetGoods(1)->manufactory_income, 0);
    EXPECT_EQ(GetGoods(2)->manufactory_type, CGoods::kWeapons);
}

// Names of demand targets can only be resolved once the whole file is read, because cloth at index
// 0 refers to wool at index 1, which is defined after it. Of the four changes written, "nothing"
// is reserved and silk is never defined, so two remain, in file order.
TEST_F(GoodsTest, DemandChangesResolveLaterGoodsAndDropNothingAndUnknowns) {
    const std::string log =
        Load("cloth = { demand = { wool = 0.5 nothing = 1 silk = 2 } }\nwool = { demand = { cloth = -0.25 } }\n");
    const auto& changes = GetGoodsList().GetDemandChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].source, 0);
    EXPECT_EQ(changes[0].target, 1) << "a good defined later in the file";
    EXPECT_FLOAT_EQ(changes[0].change, 0.5f);
    EXPECT_EQ(changes[1].source, 1);
    EXPECT_EQ(changes[1].target, 0);
    EXPECT_NE(log.find("Unknown or reserved goods name for specific demand - skipped: nothing"), std::string::npos);
    EXPECT_NE(log.find("Unknown or reserved goods name for specific demand - skipped: silk"), std::string::npos);
}

// A second load over the kept table must not add to it. The count stays at 3, for wine, fish and
// "nothing", and there is one demand change rather than two. Equal logs also show that names left
// from the first load are not taken for duplicates.
TEST_F(GoodsTest, EveryGameStartReadsTheSameTable) {
    const std::string file = "wine = { demand = { fish = 1 } }\nfish = { }\n";
    const std::string first = Load(file);
    const std::string second = Load(file);
    EXPECT_EQ(first, second);
    EXPECT_EQ(GetGoodsList().GetCount(), 3);
    EXPECT_EQ(GetGoodsList().GetDemandChanges().size(), 1u);
}

// The indices of the supporting goods kept by the table match each good's
// flags after every read, a read of other flags over a kept table included.
TEST_F(GoodsTest, SupportGoodsFollowEveryRead) {
    // The expected lists are rebuilt from the flags of the goods themselves, in rising index
    // order, and compared with the lists the table keeps. The argument selects the list: false for
    // land and true for naval support.
    const auto expectMatchesFlags = [] {
        std::vector<std::int32_t> land;
        std::vector<std::int32_t> naval;
        for (std::int32_t g = 0; g < GetGoodsList().GetCount(); ++g) {
            if (GetGoods(g)->land_support != 0) land.push_back(g);
            if (GetGoods(g)->naval_support != 0) naval.push_back(g);
        }
        EXPECT_EQ(GetGoodsList().GetSupportGoods(false), land);
        EXPECT_EQ(GetGoodsList().GetSupportGoods(true), naval);
    };
    // Grain and iron support land, giving 0 and 3, while wood and iron support naval, giving 1 and
    // 3. Iron shows that a good may stand in both lists.
    Load("grain = { land_support = yes }\nwood = { naval_support = yes }\nfur = { }\n"
         "iron = { land_support = yes naval_support = yes }\n");
    expectMatchesFlags();
    EXPECT_EQ(GetGoodsList().GetSupportGoods(false), (std::vector<std::int32_t>{0, 3}));
    // No destroy comes between the two reads, and the order of the goods changes as well as their
    // flags. Grain moves from 0 to 2 and fur is now 0, so an index left over from the first read
    // would show up here.
    Load("fur = { naval_support = yes }\niron = { land_support = no }\ngrain = { land_support = yes }\n");
    expectMatchesFlags();
    EXPECT_EQ(GetGoodsList().GetSupportGoods(false), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(GetGoodsList().GetSupportGoods(true), (std::vector<std::int32_t>{0}));
    // Destroying the tables has to empty the kept lists too, as their indices would otherwise
    // point at goods that are gone.
    DestroyGoodsTables();
    EXPECT_TRUE(GetGoodsList().GetSupportGoods(false).empty());
    EXPECT_TRUE(GetGoodsList().GetSupportGoods(true).empty());
}

// Each text key is a fixed prefix followed by the good's name as written in the file. The test
// supplies no texts, so the key itself comes back and shows how it was built.
TEST_F(GoodsTest, TextsFollowTheGoodsName) {
    Load("wine = { }\n");
    EXPECT_STREQ(GetGoodsDisplayName(*GetGoods(0)), "GOODS_wine") << "a missing key gives the key";
    EXPECT_STREQ(GetGoodsDescription(*GetGoods(0)), "GOODSDESC_wine");
    EXPECT_STREQ(GetGoodsDemandText(*GetGoods(0)), "GOODSDMD_wine");
}

}  // namespace
