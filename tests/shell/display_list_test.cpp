#include "shell/display_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "shell/route_setup.h"
#include "support/engine_state.h"

namespace {

// What the drawables did, in order: "A0" is A drawing pass 0, "A?" is A
// offered an event, "~A" is A deleted.
std::vector<std::string> g_displayListJournal;

class Probe : public CDrawable {
public:
    explicit Probe(std::string name, int answer = 0) : name_(std::move(name)), answer_(answer) {}
    ~Probe() override { g_displayListJournal.push_back("~" + name_); }

    int Draw(std::int32_t pass) override {
        g_displayListJournal.push_back(name_ + std::to_string(pass));
        if (onDraw) onDraw();
        return 0;
    }
    int HandleEvent(CKVEvent* /*event*/) override {
        g_displayListJournal.push_back(name_ + "?");
        if (onEvent) onEvent();
        return answer_;
    }

    std::function<void()> onDraw;
    std::function<void()> onEvent;

private:
    std::string name_;
    int answer_;
};

class DisplayListTest : public test::EngineStateTest {
protected:
    DisplayListTest() { g_displayListJournal.clear(); }
    std::vector<std::string> TakeJournal() { return std::exchange(g_displayListJournal, {}); }

    CDisplayList list;
    CKVAnimTickEvent tick{1};
};

TEST_F(DisplayListTest, EntriesDrawInOrderNewestFirstAmongEquals) {
    Probe a("A"), b("B"), c("C");
    AddToDisplayList(&a, 100, 0);
    AddToDisplayList(&b, 100, 0);
    AddToDisplayList(&c, 50, 0);
    EXPECT_EQ(GetDisplayList(), &list);
    EXPECT_EQ(list.Draw(), 0);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"C0", "B0", "A0"}));

    // A drawable may stand in the list several times; only its pass-0
    // entry receives events.
    Probe map("M");
    AddToDisplayList(&map, 250, 2);
    AddToDisplayList(&map, 10, 0);
    list.Draw();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"M0", "C0", "B0", "A0", "M2"}));
    EXPECT_EQ(list.OfferEvent(&tick), 0);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A?", "B?", "C?", "M?"}));

    // Removal of one entry, of all entries, and of what is not there.
    EXPECT_TRUE(RemoveDisplayEntry(&map, 2));
    EXPECT_FALSE(RemoveDisplayEntry(&map, 2));
    RemoveFromDisplayList(&b);
    Probe stranger("S");
    RemoveFromDisplayList(&stranger);
    list.Draw();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"M0", "C0", "A0"}));
    EXPECT_EQ(list.CountEntries(), 3);
}

TEST_F(DisplayListTest, TheTickGoesThroughTheEventRoutes) {
    ConnectEventRoutes();
    Probe a("A");
    AddToDisplayList(&a, 1, 0);
    EXPECT_EQ(CKVAnimTickEvent(3).Dispatch(), 0);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A?"}));
}

TEST_F(DisplayListTest, ADrawableAnsweringOneIsDeletedAndEndsTheWalk) {
    Probe keep("K");
    auto* first = new Probe("F", kEventRemoveAndDelete);
    auto* second = new Probe("S", kEventRemoveAndDelete);
    Probe moved("T", kEventBringToTop);
    AddToDisplayList(&keep, 10, 0);
    AddToDisplayList(first, 20, 0);
    AddToDisplayList(first, 30, 2);  // its other entry goes with it
    AddToDisplayList(second, 40, 0);
    AddToDisplayList(&moved, 50, 0);

    // The one nearer the end is deleted; the walk stops there.
    EXPECT_EQ(list.OfferEvent(&tick), kEventTaken);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"T?", "S?", "~S"}));
    EXPECT_EQ(list.OfferEvent(&tick), kEventTaken);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"T?", "F?", "~F"}));
    list.Draw();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"K0", "T0"})) << "2 moves nothing";
    EXPECT_EQ(list.OfferEvent(&tick), 0);
}

TEST_F(DisplayListTest, DrawablesMayChangeTheListWhileItWalks) {
    Probe a("A"), c("C");
    auto* b = new Probe("B");
    Probe late("L");
    AddToDisplayList(&a, 1, 0);
    AddToDisplayList(b, 2, 0);
    AddToDisplayList(&c, 3, 0);
    // A deletes B (which leaves the list by itself) and removes its own
    // entry; C adds a drawable at the end of the list.
    a.onDraw = [&] {
        delete b;
        RemoveDisplayEntry(&a, 0);
    };
    c.onDraw = [&] { AddToDisplayList(&late, 9, 0); };
    list.Draw();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A0", "~B", "C0", "L0"}));
    EXPECT_EQ(list.CountEntries(), 2);

    // While events are offered, a handler may delete the drawable that
    // would be asked next.
    auto* victim = new Probe("V");
    Probe killer("X");
    AddToDisplayList(victim, 0, 0);
    killer.onEvent = [&] { delete victim; };
    AddToDisplayList(&killer, 100, 0);
    EXPECT_EQ(list.OfferEvent(&tick), 0);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"X?", "~V", "L?", "C?"}));

    // Emptying the whole list while it draws ends the drawing.
    Probe wiper("W");
    wiper.onDraw = [&] { list.RemoveAll(); };
    AddToDisplayList(&wiper, -1, 0);
    list.Draw();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"W0"}));
    EXPECT_EQ(list.CountEntries(), 0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(DisplayListTest, WithoutAListNothingHappens) {
    Probe a("A");
    {
        CDisplayList other;  // the newest list is the current one
        AddToDisplayList(&a, 1, 0);
        EXPECT_EQ(other.CountEntries(), 1);
        EXPECT_EQ(list.CountEntries(), 0);
    }
    EXPECT_EQ(GetDisplayList(), nullptr);
    AddToDisplayList(&a, 1, 0);
    RemoveFromDisplayList(&a);
    EXPECT_FALSE(RemoveDisplayEntry(&a, 0));
    EXPECT_FALSE(DeleteDisplayEntry(&a, 0, nullptr));
    EXPECT_EQ(a.ReadDefinition(nullptr), -2);
    EXPECT_EQ(static_cast<CDrawable&>(a).CDrawable::Draw(0), 0);
}

}  // namespace
