/*
 * Checks sprites from loading to drawing: how pictures are shared through the image cache, how
 * ticks move the frames, and where a sprite is drawn and hit. Most tests write small bitmaps or
 * make pictures at a size, draw into a 16-bit target and compare single pixels. Event tests pass
 * animation ticks to a sprite directly, or run the clock so that the ticks arrive through the
 * event routes and the display list. The last test uses recording members to follow the order in
 * which a list draws, asks and deletes them.
 */
#include "shell/sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/timer.h"
#include "picture_fixture.h"
#include "shell/route_setup.h"
#include "support/bmp_builder.h"
#include "support/engine_state.h"

namespace {

using test::Pixel16;
using test::Pixel8;

class SpriteTest : public test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        CreateImageCache();
    }
    // Undoes SetUp in reverse order, so the cache is emptied before the base fixture is taken
    // down.
    void TearDown() override {
        ClearImageCache();
        PictureTest::TearDown();
    }

    // A 16-bit picture file of one colour.
    void WritePicture(const std::string& path, int width, int height, std::uint16_t colour) {
        std::vector<std::vector<std::uint16_t>> rows(static_cast<std::size_t>(height),
                                                     std::vector<std::uint16_t>(static_cast<std::size_t>(width), colour));
        data.Write(path, test::MakeBmp16(rows));
    }

    // A target of the given size, filled with one colour.
    std::unique_ptr<CImage> Target(int width = 200, int height = 200) {
        return test::MakeImage16(width, height, kBackground);
    }

    static constexpr std::uint16_t kBackground = 0x1111;
    static constexpr std::uint16_t kInk = 0xF800;
};

// A sprite that reports its deletion.
class CountedSprite : public CSprite {
public:
    // The counter is borrowed and must outlive the sprite, whose destructor writes to it.
    CountedSprite(int width, int height, int* deleted)
        : CSprite(width, height, 16), deleted_(deleted) {}
    ~CountedSprite() override { ++*deleted_; }

private:
    int* deleted_;
};

// The cached picture counts its sprites. Deleting one of two lowers the count to 1 and keeps the
// entry; deleting the last one removes the picture from the cache.
TEST_F(SpriteTest, SpritesOfOneFileShareOnePicture) {
    WritePicture("gfx/unit.bmp", 8, 4, kInk);
    auto* first = new CSprite("gfx\\unit.bmp");
    auto* second = new CSprite("gfx\\unit.bmp");
    ASSERT_NE(first->GetImage(), nullptr);
    EXPECT_EQ(first->GetImage(), second->GetImage());
    EXPECT_EQ(first->GetImage()->GetRefCount(), 2);
    EXPECT_EQ(CountCachedImages(), 1);
    EXPECT_EQ(first->GetImage()->GetWidth(), 8);

    delete first;
    CImageNode* shared = second->GetImage();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(FindCachedImage("gfx\\unit.bmp"), shared);
    delete second;
    EXPECT_EQ(FindCachedImage("gfx\\unit.bmp"), nullptr);
    EXPECT_EQ(CountCachedImages(), 0);

    // A missing file shows gfx\empty.bmp but is cached under its own name.
    WritePicture("gfx/empty.bmp", 2, 2, kInk);
    CSprite missing("gfx\\missing.bmp");
    EXPECT_STREQ(missing.GetImage()->GetName(), kEmptyImageName);
    EXPECT_EQ(FindCachedImage("gfx\\missing.bmp"), missing.GetImage());
}

// The bucket follows from the sum of the name's bytes, and within a bucket letter case is ignored.
// "Ab" and "aB" both add up to 163, so they share a picture. "A" and "a" differ by 32 and do not.
// Raising the eight letters of gfx\ab.bmp changes the sum by 8 × 32 = 256, which a sum kept in one
// byte would miss.
TEST_F(SpriteTest, LetterCaseChangesTheBucketUnlessTheByteSumStays) {
    WritePicture("gfx/ab.bmp", 2, 2, kInk);
    struct Case {
        const char* loaded;
        const char* asked;
        bool shared;
    } cases[] = {
        {"gfx\\A.bmp", "gfx\\a.bmp", false},   // one letter lowered: another bucket
        {"gfx\\Ab.bmp", "gfx\\aB.bmp", true},  // one raised, one lowered: same sum
        {"gfx\\ab.bmp", "GFX\\AB.BMP", false},
        {"gfx\\ab.bmp", "gfx\\ab.bmp", true},
    };
    WritePicture("gfx/a.bmp", 2, 2, kInk);
    for (const Case& c : cases) {
        CSprite loaded(c.loaded);
        CSprite asked(c.asked);
        EXPECT_EQ(loaded.GetImage() == asked.GetImage(), c.shared) << c.loaded << " " << c.asked;
        EXPECT_EQ(CountCachedImages(), c.shared ? 1 : 2) << c.asked;
        // Both are real pictures of the file, whatever the bucket.
        EXPECT_EQ(asked.GetImage()->GetWidth(), 2);
    }
    EXPECT_EQ(CountCachedImages(), 0);
}

// With no cache, loading still works, but the two sprites get separate pictures, and lookup and
// removal report that nothing was found.
TEST_F(SpriteTest, WithoutACacheEveryPictureIsPrivate) {
    ClearImageCache();
    WritePicture("gfx/unit.bmp", 4, 4, kInk);
    CSprite a("gfx\\unit.bmp"), b("gfx\\unit.bmp");
    EXPECT_NE(a.GetImage(), b.GetImage());
    EXPECT_EQ(FindCachedImage("gfx\\unit.bmp"), nullptr);
    EXPECT_FALSE(RemoveCachedImage(a.GetImage()));
}

TEST_F(SpriteTest, PrivatePicturesStayOutOfTheCache) {
    WritePicture("gfx/button.bmp", 6, 2, kInk);
    CSprite shared("gfx\\button.bmp");
    CSprite own("gfx\\button.bmp");
    // Reloading swaps the shared picture for a private one read from the same file. The sprite
    // gives up its share, so the cached picture's count falls from 2 to 1.
    ASSERT_TRUE(own.ReloadImage());
    EXPECT_NE(own.GetImage(), shared.GetImage());
    EXPECT_EQ(own.GetImage()->GetRefCount(), 1);
    EXPECT_EQ(shared.GetImage()->GetRefCount(), 1);
    EXPECT_EQ(FindCachedImage("gfx\\button.bmp"), shared.GetImage());
    // Drawing onto the private copy leaves the shared picture alone.
    own.GetImage()->FillColour(0x0001);
    EXPECT_EQ(Pixel16(*shared.GetImage(), 0, 0), kInk);

    // Pictures made at a size: 8-bit ones index 0, 16-bit ones pure green;
    // they have no file to be reloaded from.
    CSprite made8(5, 3, 8), made16(5, 3, 16);
    EXPECT_EQ(Pixel8(*made8.GetImage(), 4, 2), 0);
    EXPECT_EQ(Pixel16(*made16.GetImage(), 4, 2), kGreenMask565);
    EXPECT_EQ(made16.GetFrameWidth(), 5);
    EXPECT_FALSE(made16.ReloadImage());
    made16.CreateImage(7, 7, 16);
    EXPECT_EQ(made16.GetImage()->GetWidth(), 7);
    EXPECT_EQ(CountCachedImages(), 1);

    // The first call drops the last share, which also empties the cache. The second finds no
    // picture to release and returns false.
    EXPECT_TRUE(shared.ReleaseImage());
    EXPECT_FALSE(shared.ReleaseImage());
    EXPECT_EQ(CountCachedImages(), 0);
}

TEST_F(SpriteTest, FramesAreCutFromTheStrip) {
    CSprite strip(100, 4, 16);
    strip.SetFrameCount(3);
    // 100 / 3 is rounded down to 33, so the last pixel column belongs to no frame. Frame 2 covers
    // columns 66 to 98, as the right edge of a rectangle is exclusive.
    EXPECT_EQ(strip.GetFrameWidth(), 33);
    strip.SetFrame(2);
    EXPECT_EQ(strip.GetSourceRect(), (Rect{66, 0, 99, 4}));
    strip.SetFrameCount(0);  // counts below 1 are taken as 1
    EXPECT_EQ(strip.GetFrameCount(), 1);
    EXPECT_EQ(strip.GetFrameWidth(), 100);

    // Without a picture only the number changes.
    CSprite none(1, 1, 16);
    // Sizes are read as 0 and hits are refused once the picture is gone. The final Draw has
    // neither picture nor target and must simply return.
    none.ReleaseImage();
    none.SetFrameCount(4);
    none.SetFrame(3);
    EXPECT_EQ(none.GetFrame(), 3);
    EXPECT_EQ(none.GetFrameWidth(), 0);
    EXPECT_EQ(none.GetHeight(), 0);
    EXPECT_FALSE(none.HitTest(0, 0));
    none.Draw(0);
}

TEST_F(SpriteTest, AnimationAdvancesByTicks) {
    struct Case {
        int frame, accumulator, ticks;
        bool playOnce;
        int wantFrame, wantAccumulator, wantTicksPerFrame;
        bool wantFinished;
    } cases[] = {
        {3, 0, 25, false, 1, 5, 10, true},  // past the last frame: loops on
        {3, 0, 25, true, 0, 0, 0, true},    // play once: stops on frame 0
        {0, 0, 9, false, 0, 9, 10, false},
        {1, 9, 1, false, 2, 0, 10, false},
        {2, 5, 14, true, 3, 9, 10, false},
        {3, 0, 10, false, 0, 0, 10, true},
        {0, 0, 0, false, 0, 0, 10, false},
        {0, 0, 1000, false, 0, 0, 10, true},
        {1, 3, -5, false, 1, 3, 10, false},  // time does not run back
    };
    // Ticks add up, and every 10 of them move one frame on. From frame 3 of 4, 25 ticks wrap to
    // frame 0, which marks the animation finished, go on to frame 1 and leave 5. With play once
    // the wrap ends it: the frame, the accumulator and the ticks per frame are all set to 0.
    for (const Case& c : cases) {
        CSprite sprite(40, 2, 16);
        sprite.SetFrameCount(4);
        sprite.SetTicksPerFrame(10);
        sprite.SetPlayOnce(c.playOnce);
        sprite.SetFrame(c.frame);
        // Preloads the accumulator. The values in the table stay below 10, so this call moves no
        // frame by itself.
        sprite.AdvanceFrames(c.accumulator);
        sprite.AdvanceFrames(c.ticks);
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " +" << c.ticks);
        EXPECT_EQ(sprite.GetFrame(), c.wantFrame);
        EXPECT_EQ(sprite.GetTickAccumulator(), c.wantAccumulator);
        EXPECT_EQ(sprite.GetTicksPerFrame(), c.wantTicksPerFrame);
        EXPECT_EQ(sprite.IsFinished(), c.wantFinished);
        EXPECT_EQ(sprite.GetSourceRect().left, c.wantFrame * 10);
    }

    // One tick at a time: the frame moves when the ticks per frame are
    // reached, and wrapping to frame 0 finishes the animation.
    CSprite stepped(20, 2, 16);
    stepped.SetFrameCount(2);
    stepped.SetTicksPerFrame(2);
    // NextFrame counts as one tick, so with 2 ticks per frame it takes two calls to move and four
    // to wrap.
    stepped.NextFrame();
    EXPECT_EQ(stepped.GetFrame(), 0);
    stepped.NextFrame();
    EXPECT_EQ(stepped.GetFrame(), 1);
    EXPECT_FALSE(stepped.IsFinished());
    stepped.NextFrame();
    stepped.NextFrame();
    EXPECT_EQ(stepped.GetFrame(), 0);
    EXPECT_TRUE(stepped.IsFinished());

    // A sprite that is not animated does not move.
    CSprite still(20, 2, 16);
    // The ticks per frame are left unset, which is what keeps this sprite still.
    still.SetFrameCount(2);
    still.AdvanceFrames(100);
    still.NextFrame();
    EXPECT_EQ(still.GetFrame(), 0);
}

TEST_F(SpriteTest, TheTickAsksForRemovalOnceTheAnimationHasFinished) {
    CKVAnimTickEvent tick(10);
    CKVIntEvent other(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID, 10);

    CSprite once(30, 2, 16);
    once.SetFrameCount(3);
    once.SetTicksPerFrame(10);
    once.SetPlayOnce(true);
    once.SetRemoveWhenFinished(true);
    EXPECT_EQ(once.HandleEvent(&other), kEventNotTaken);
    EXPECT_EQ(once.GetFrame(), 0);
    EXPECT_EQ(once.HandleEvent(&tick), kEventNotTaken);
    EXPECT_EQ(once.HandleEvent(&tick), kEventNotTaken);
    EXPECT_EQ(once.GetFrame(), 2);
    EXPECT_EQ(once.HandleEvent(&tick), kEventRemoveAndDelete);
    // Not acted on: it stays, on frame 0, and no longer asks.
    EXPECT_EQ(once.GetFrame(), 0);
    // Finishing a play-once animation set the ticks per frame to 0, so a later tick moves nothing
    // and asks for nothing.
    EXPECT_EQ(once.HandleEvent(&tick), kEventNotTaken);

    CSprite looping(30, 2, 16);
    looping.SetFrameCount(3);
    looping.SetTicksPerFrame(10);
    looping.SetRemoveWhenFinished(true);
    // 30 ticks cover the 3 frames of 10 in one event. A looping sprite stays marked as finished
    // after its first lap, so later ticks repeat the request.
    CKVAnimTickEvent lap(30);
    EXPECT_EQ(looping.HandleEvent(&lap), kEventRemoveAndDelete);
    EXPECT_EQ(looping.HandleEvent(&tick), kEventRemoveAndDelete) << "asks again on every tick";

    CSprite kept(30, 2, 16);
    kept.SetFrameCount(3);
    kept.SetTicksPerFrame(10);
    EXPECT_EQ(kept.HandleEvent(&lap), kEventNotTaken);
    EXPECT_TRUE(kept.IsFinished());
}

class SpriteClockTest : public test::EngineStateTest {};

TEST_F(SpriteClockTest, TheClocksTicksAnimateSpritesInTheDisplayList) {
    test::DataFolder data;
    CreateImageCache();
    ConnectEventRoutes();
    CDisplayList list;
    int deleted = 0;
    // Made with new because the display list deletes it when it asks for removal. The flag can
    // live on the stack, as it does not ask for that.
    auto* explosion = new CountedSprite(40, 2, &deleted);
    explosion->SetFrameCount(4);
    explosion->SetTicksPerFrame(3);
    explosion->SetPlayOnce(true);
    explosion->SetRemoveWhenFinished(true);
    CSprite flag(20, 2, 16);
    flag.SetFrameCount(2);
    flag.SetTicksPerFrame(5);
    AddToDisplayList(explosion, 401, 0);
    AddToDisplayList(&flag, 251, 0);

    ASSERT_TRUE(StartClock(kClockPeriodMs));
    timer.Fire(7);
    UpdateClock();
    // 7 ticks at 3 per frame give frame 2 with 1 left over; the flag, at 5 per frame, reaches
    // frame 1 with 2 left over.
    EXPECT_EQ(explosion->GetFrame(), 2);
    EXPECT_EQ(flag.GetFrame(), 1);
    timer.Fire(6);
    UpdateClock();
    // The 13 ticks so far exceed the explosion's 4 × 3 = 12, so it has been deleted and its
    // pointer must not be used again. The remaining entry is the flag.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(list.CountEntries(), 1);
    StopClock();
    ClearImageCache();
}

TEST_F(SpriteTest, TheFrameIsDrawnAtPositionMinusOrigin) {
    auto target = Target();
    CSprite sprite(4, 4, 16);
    sprite.GetImage()->FillColour(kInk);
    sprite.SetTargetImage(target.get());
    sprite.SetClipRect(Rect{0, 0, 200, 200});
    sprite.SetOrigin(10, 10);
    sprite.SetPosition(100, 100);
    sprite.Draw(0);
    // 100 - 10 puts the 4 × 4 sprite on pixels 90 to 93. The loop goes two pixels further on each
    // side to catch drawing outside it.
    for (int y = 88; y < 96; ++y)
        for (int x = 88; x < 96; ++x) {
            const bool inside = x >= 90 && x < 94 && y >= 90 && y < 94;
            EXPECT_EQ(Pixel16(*target, x, y), inside ? kInk : kBackground) << x << "," << y;
        }

    // The offset moves the drawing and the screen position; hidden
    // sprites draw nothing.
    sprite.SetOffset(20, 0);
    // The origin does not count in the screen position: 100 + 20 gives 120, while the drawing
    // starts at 110.
    EXPECT_EQ(sprite.GetScreenPosition(), (Point{120, 100}));
    sprite.MoveBy(0, 50);
    sprite.SetHidden(true);
    sprite.Draw(0);
    EXPECT_EQ(Pixel16(*target, 110, 140), kBackground);
    sprite.SetHidden(false);
    sprite.Draw(0);
    EXPECT_EQ(Pixel16(*target, 110, 140), kInk);

    // The clip rectangle holds.
    auto clipped = Target(40, 40);
    sprite.SetTargetImage(clipped.get());
    // The sprite covers columns 10 to 13 and the clip's right edge is exclusive, so columns 10 and
    // 11 are drawn and 12 is not.
    sprite.SetClipRect(Rect{0, 0, 12, 40});
    sprite.SetOffset(0, 0);
    sprite.SetPosition(20, 20);
    sprite.Draw(0);
    EXPECT_EQ(Pixel16(*clipped, 10, 10), kInk);
    EXPECT_EQ(Pixel16(*clipped, 12, 10), kBackground);
}

TEST_F(SpriteTest, ZoomShiftsAreDrawnBetweenZeroAndFour) {
    CSprite sprite(32, 32, 16);
    sprite.GetImage()->FillColour(kInk);
    auto target = Target(64, 64);
    sprite.SetTargetImage(target.get());
    sprite.SetClipRect(Rect{0, 0, 64, 64});
    // A shift of 7 is cut to 4, and 32 >> 4 leaves 2 pixels a side. Below, -3 is raised to 0,
    // which is full size.
    sprite.SetZoomShift(7);
    EXPECT_EQ(sprite.GetWidth(), 2);
    EXPECT_EQ(sprite.GetHeight(), 2);
    sprite.Draw(0);
    EXPECT_EQ(Pixel16(*target, 1, 1), kInk);
    EXPECT_EQ(Pixel16(*target, 2, 0), kBackground);
    EXPECT_EQ(Pixel16(*target, 0, 2), kBackground);
    sprite.SetZoomShift(-3);
    EXPECT_EQ(sprite.GetWidth(), 32);
}

TEST_F(SpriteTest, TheHitTestFollowsTheFramesTransparency) {
    // Two 4 × 2 frames: frame 0 has ink at its left half, frame 1 at its
    // right half; index 1 (shadow) counts as transparent.
    CSprite sprite(8, 2, 8);
    CImage& picture = *sprite.GetImage();
    const std::uint8_t rows[2][8] = {{5, 5, 0, 1, 0, 1, 7, 7}, {5, 5, 1, 0, 0, 0, 7, 7}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) test::SetPixel8(picture, x, y, rows[y][x]);
    sprite.SetFrameCount(2);
    sprite.SetOrigin(10, 10);
    sprite.SetPosition(100, 100);

    struct Case {
        int frame, x, y;
        bool box, hit;
    } cases[] = {
        {0, 90, 90, false, true},   {0, 91, 91, false, true},  {0, 92, 90, false, false},
        {0, 93, 90, false, false},  {0, 94, 90, false, false}, {0, 89, 90, false, false},
        {0, 90, 92, false, false},  {1, 90, 90, false, false}, {1, 92, 91, false, true},
        {1, 93, 90, false, true},   {0, 92, 90, true, true},   {0, 94, 90, true, false},
        {0, 90, 89, true, false},
    };
    // With the origin taken off, the sprite starts at (90, 90). At x = 92, frame 0 reads column 2,
    // index 0, a miss; frame 1 reads column 4 + 2 = 6, index 7, a hit. At x = 94, frame 0 must
    // miss even though the strip goes on. Box mode skips the pixel test but keeps the frame's
    // bounds.
    for (const Case& c : cases) {
        sprite.SetFrame(c.frame);
        sprite.SetBoxHitTest(c.box);
        EXPECT_EQ(sprite.HitTest(c.x, c.y), c.hit)
            << "frame " << c.frame << " at " << c.x << "," << c.y << (c.box ? " box" : "");
    }

    // A zoomed sprite is tested where it is drawn: at half size, (91, 90)
    // shows the picture's pixel (2, 0) of the frame.
    CSprite zoomed(8, 8, 8);
    test::SetPixel8(*zoomed.GetImage(), 2, 0, 9);
    zoomed.SetPosition(90, 90);
    zoomed.SetZoomShift(1);
    EXPECT_TRUE(zoomed.HitTest(91, 90));
    EXPECT_FALSE(zoomed.HitTest(90, 90));
    // At half size the 8 pixels take up 4, columns 90 to 93, so 94 is just outside.
    EXPECT_FALSE(zoomed.HitTest(94, 90));
}

TEST_F(SpriteTest, RunLengthPicturesTakeTheSpritesOpacity) {
    CSprite sprite(4, 2, 8);
    sprite.GetImage()->FillIndex(9);
    sprite.GetImage()->SetPalette(palette.get());
    ASSERT_TRUE(sprite.GetImage()->EncodeRunLengths(1));
    auto target = Target(8, 8);
    sprite.SetTargetImage(target.get());
    sprite.SetClipRect(Rect{0, 0, 8, 8});

    // Drawing leaves the blit mode and alpha set on the picture itself. An opaque draw therefore
    // has to put both back, or the earlier translucency would remain.
    sprite.SetOpacity(10);
    sprite.Draw(0);
    EXPECT_EQ(sprite.GetImage()->GetBlitMode(), kBlitTranslucent);
    EXPECT_EQ(sprite.GetImage()->GetAlpha(), 10);
    sprite.SetOpacity(CSprite::kOpaque);
    sprite.Draw(0);
    EXPECT_EQ(sprite.GetImage()->GetBlitMode(), kBlitSystemSurface);
    EXPECT_EQ(sprite.GetImage()->GetAlpha(), 0);
    EXPECT_EQ(Pixel16(*target, 0, 0), Colour(9));
    // Lighten and darken modes are the picture's own.
    sprite.GetImage()->SetBlitMode(kBlitDarkenMask);
    sprite.SetOpacity(5);
    sprite.Draw(0);
    EXPECT_EQ(sprite.GetImage()->GetBlitMode(), kBlitDarkenMask);
}

// A drawable that records what it was asked and answers as it is told.
std::vector<std::string> g_journal;
// Journal entries are the name with the pass for a draw ("A3"), with a question mark for an event
// ("A?") and after a tilde for a deletion ("~A").
class Member : public CDrawable {
public:
    Member(std::string name, int answer) : name_(std::move(name)), answer_(answer) {}
    ~Member() override { g_journal.push_back("~" + name_); }
    int Draw(std::int32_t pass) override {
        g_journal.push_back(name_ + std::to_string(pass));
        return 0;
    }
    int HandleEvent(CKVEvent* /*event*/) override {
        g_journal.push_back(name_ + "?");
        return answer_;
    }

private:
    std::string name_;
    int answer_;
};

// Drawing runs from head to tail, so the tail ends up on top. Events run the other way and stop at
// the first member that does not answer kEventNotTaken.
TEST(SpriteListTest, MembersDrawInOrderAndAnswerFromTheTop) {
    g_journal.clear();
    CKVAnimTickEvent tick(1);
    {
        CWindowList list;
        list.AddTail(new Member("A", kEventBringToTop));
        list.AddTail(new Member("B", kEventNotTaken));
        list.AddTail(new Member("C", kEventNotTaken));
        EXPECT_EQ(list.Draw(3), 0);
        EXPECT_EQ(std::exchange(g_journal, {}), (std::vector<std::string>{"A3", "B3", "C3"}));

        // A answers 2: it moves to the tail and draws last.
        EXPECT_EQ(list.HandleEvent(&tick), kEventTaken);
        EXPECT_EQ(std::exchange(g_journal, {}), (std::vector<std::string>{"C?", "B?", "A?"}));
        list.DrawMembers(0);
        EXPECT_EQ(std::exchange(g_journal, {}), (std::vector<std::string>{"B0", "C0", "A0"}));

        // A member answering 1 is deleted; one answering 5 is taken.
        list.AddTail(new Member("D", kEventRemoveAndDelete));
        // D was added at the tail, so it is asked first. Its answer ends the round, and B, C and A
        // are not asked.
        EXPECT_EQ(list.HandleEvent(&tick), kEventTaken);
        EXPECT_EQ(std::exchange(g_journal, {}), (std::vector<std::string>{"D?", "~D"}));
        list.AddTail(new Member("E", 5));
        EXPECT_EQ(list.HandleEvent(&tick), kEventTaken);
        EXPECT_EQ(list.GetCount(), 4);
        // Drops the entry of E's event, so that what follows holds the deletions made when the
        // list goes out of scope, from head to tail.
        g_journal.clear();

        CSpriteList empty;
        EXPECT_EQ(empty.HandleEvent(&tick), kEventNotTaken);
    }
    // The list deletes its members.
    EXPECT_EQ(g_journal, (std::vector<std::string>{"~B", "~C", "~A", "~E"}));
}

}  // namespace
