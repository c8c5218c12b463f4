/*
 * Checks a trading post's level and value, its saved text block and the mark it sets on its
 * province. A post and its province are tied together: placing, moving, loading and deleting a
 * post each have to keep hasTradingPost in step. The block tests therefore need the province array
 * before any post is placed.
 */
#include "world/trading_post.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/script_reader.h"
#include "core/script_test_support.h"
#include "world/Province.h"

namespace {

// The level is held between 0 and 6, and the value is 0.4 plus 0.1 for each level: 3 gives 0.7,
// while 9 is cut to 6 and gives 1.0.
TEST(TradingPostValue, FollowsTheLevelWithinItsBounds) {
    const struct {
        float level;
        float kept;
        float value;
    } cases[] = {{3.0f, 3.0f, 0.7f}, {0.0f, 0.0f, 0.4f}, {9.0f, 6.0f, 1.0f}, {-2.0f, 0.0f, 0.4f}};
    for (const auto& c : cases) {
        CKVTradingPost post;
        post.SetLevel(c.level);
        EXPECT_FLOAT_EQ(post.GetLevel(), c.kept) << c.level;
        EXPECT_FLOAT_EQ(post.GetCityValue(), c.value) << c.level;
    }
}

class TradingPostBlockTest : public test::ScriptTest {
protected:
    void SetUp() override {
        test::ScriptTest::SetUp();
        CreateProvinceArray();
    }
    // Posts clear their province's mark when they are deleted, so they must be gone before the
    // array is. Locals of a test body are, since the body ends before TearDown runs.
    void TearDown() override {
        DestroyProvinceArray();
        test::ScriptTest::TearDown();
    }
};

TEST_F(TradingPostBlockTest, RoundTripsAndMarksItsProvince) {
    auto saved = std::make_unique<CKVTradingPost>();
    saved->SetName("Fort Amber");
    saved->SetLevel(2.5f);
    saved->PlaceInProvince(40);
    EXPECT_TRUE(GetProvince(40)->mapFacts.hasTradingPost);
    const std::string text = WriteBlockText(*saved);
    // Deleted before the load, so that the mark found afterwards can only come from the loaded
    // post.
    saved.reset();
    EXPECT_FALSE(GetProvince(40)->mapFacts.hasTradingPost) << "a deleted post leaves its province";

    CKVTradingPost loaded;
    ASSERT_EQ(ReadBlockText(loaded, text.c_str()), 0) << text;
    EXPECT_STREQ(loaded.GetName(), "Fort Amber");
    EXPECT_FLOAT_EQ(loaded.GetLevel(), 2.0f) << "level 2.5 reads back as 2";
    EXPECT_EQ(loaded.GetLocation(), 40);
    EXPECT_TRUE(GetProvince(40)->mapFacts.hasTradingPost);
    // The fraction was lost in the first writing or reading; from then on the text no longer
    // changes.
    EXPECT_EQ(WriteBlockText(loaded), text) << "written again the same";

    loaded.PlaceInProvince(41);
    EXPECT_FALSE(GetProvince(40)->mapFacts.hasTradingPost) << "moving leaves the old province";
    EXPECT_TRUE(GetProvince(41)->mapFacts.hasTradingPost);
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(TradingPostBlockTest, BadBlocks) {
    // Province 0 is refused like a number past the end. In the last case there is no location, and
    // the unquoted name and the word as level are passed over without an error.
    const struct {
        const char* text;
        int result;
        const char* report;
    } cases[] = {
        {"{ location = 0 }", -2, "Location outside the provinces"},
        {"{ location = 2020 }", -2, "Location outside the provinces"},
        {"{ location = -4 }", -2, "Location outside the provinces"},
        {"{ location = 99999999999 }", -2, "Location outside the provinces"},
        {"{ location = east }", -2, "Location outside the provinces"},
        {"{ location = 3 colour = 1 }", -2, "TradingPost : Unexpected field"},
        {"{ location = 3 level = ", -2, nullptr},
        {"{ name = 12 level = high }", 0, nullptr},
    };
    for (const auto& c : cases) {
        // Several cases share one message, so the text alone could be left from an earlier case;
        // the count shows that a new box came up.
        const int shownBefore = dialog.ShownCount();
        CKVTradingPost post;
        EXPECT_EQ(ReadBlockText(post, c.text), c.result) << c.text;
        EXPECT_STREQ(post.GetName(), "") << "the name takes a quoted string only: " << c.text;
        EXPECT_FLOAT_EQ(post.GetLevel(), 0.0f) << c.text;
        if (c.report != nullptr) {
            EXPECT_GT(dialog.ShownCount(), shownBefore) << c.text;
            EXPECT_NE(dialog.LastText().find(c.report), std::string::npos) << dialog.LastText();
        }
    }
    // Two cases give the valid location 3 before they fail; no mark may remain from them.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        EXPECT_FALSE(GetProvince(id)->mapFacts.hasTradingPost) << id;
}

}  // namespace
