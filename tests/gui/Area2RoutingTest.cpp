/*
 * Feeds pointer, key, command and quit events into a small tree of probe areas and checks which
 * handlers run, in what order and in which coordinates. A test gives the probes their claims,
 * sends an event to the root and compares the journal's text, and where it matters the capture and
 * the handled flag, with what it expects. The probes share that one journal, and taking its text
 * also empties it, so entries made while building the tree have to be taken out before the event
 * under test. The sound, command and edition services are static and outlive a fixture, hence the
 * reset in its teardown.
 */
#include "gui/Area2.h"
#include "gui/AreaServices.h"

#include "InputProbe.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using gui_test::InputProbe;
using gui_test::Journal;

namespace {

// A visible 100 x 100 root with two overlapping children: "lower" at
// (10, 10) and, added after it and so lying on top, "upper" at (30, 30), both
// 40 x 40. The point (35, 35) lies on both: (25, 25) in lower, (5, 5) in upper.
class Routing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.SetVisible(true);
        lower = Add(root, "lower", CRect(10, 10, 40, 40));
        upper = Add(root, "upper", CRect(30, 30, 40, 40));
        CAreaServices::SetSoundPlayer([this](const std::string& name) { sounds.push_back(name); });
        CAreaServices::SetCommandPoster([this](int code) { posted.push_back(code); });
        // Adding and placing children journals layout and visibility entries too. Left in, they
        // would stand at the front of a test's first comparison.
        journal.Take();
    }
    void TearDown() override
    {
        // The installed lambdas hold this fixture's address, so they must be gone before it is
        // destroyed. The edition goes back to 0 because the services test at the end expects that
        // value.
        CAreaServices::SetSoundPlayer(nullptr);
        CAreaServices::SetCommandPoster(nullptr);
        CAreaServices::SetEditionNumber(0);
    }

    // The parent deletes the child later, through DeleteChild for instance, so a test must not
    // delete the returned pointer itself. The rectangle is in the parent's coordinates and is set
    // once the child is in the tree. The call leaves entries in the journal, so take them before
    // the event under test.
    InputProbe* Add(CArea2& parent, const std::string& name, const CRect& rect)
    {
        auto* child = new InputProbe(&parent, name, &journal, false, rect.GetWidth(), rect.GetHeight());
        parent.AddChild(child);
        child->SetRect(rect);
        return child;
    }
    // The name of the child holding the capture of the pointer, "" for none.
    static std::string CaptureOf(const CArea2& area, std::int64_t pointerId = 0)
    {
        const CArea2* holder = area.GetCapture(pointerId);
        return holder == nullptr ? "" : holder->GetName();
    }

    // Must stay declared before root. Members are destroyed in reverse order, and a probe writes
    // an entry when it is destroyed, so the journal has to outlive the tree.
    Journal journal;
    InputProbe root{nullptr, "root", &journal, false, 100, 100};
    InputProbe* lower = nullptr;
    InputProbe* upper = nullptr;
    std::vector<std::string> sounds;
    std::vector<int> posted;
};

const CPoint kOverlap(35, 35);

// Children are tried from the top down until one claims the press, and the root's own handler
// comes last. The claiming child gets the capture; if no child claims, an existing capture is
// removed.
TEST_F(Routing, APressGoesToTheTopmostChildUnderItWhichTakesTheCapture)
{
    struct Case
    {
        const char* what;
        CPoint point;
        std::set<std::string> lowerClaims, upperClaims;
        std::string calls;
        std::string capture;
        bool handled;
    };
    // Each point reaches a child less the child's origin: (35,35) becomes (5,5) in upper, at
    // (30,30), and (25,25) in lower, at (10,10). The right edge does not belong to the area: upper
    // starts at x = 30 and is 40 wide, so it covers 30 to 69 and x = 70 misses it. Where no child
    // lies under the point, their claims make no difference.
    const Case cases[] = {
        {"upper takes it", kOverlap, {}, {"down"}, "upper:down(5,5)", "upper", true},
        {"upper refuses, lower takes it", kOverlap, {"down"}, {}, "upper:down(5,5) lower:down(25,25)", "lower", true},
        {"nobody takes it", kOverlap, {}, {}, "upper:down(5,5) lower:down(25,25) root:down(35,35)", "", false},
        {"only lower lies under it", CPoint(15, 15), {"down"}, {"down"}, "lower:down(5,5)", "lower", true},
        {"no child lies under it", CPoint(90, 90), {"down"}, {"down"}, "root:down(90,90)", "", false},
        {"right edge of upper is outside", CPoint(70, 40), {"down"}, {"down"}, "root:down(70,40)", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lower->claims = c.lowerClaims;
        upper->claims = c.upperClaims;
        root.SetCapture(0, upper); // an earlier press; the new one replaces or removes it
        bool handled = false;
        root.PointerDown(0, c.point, 1, handled);
        EXPECT_EQ(journal.Take(), c.calls);
        EXPECT_EQ(CaptureOf(root), c.capture);
        EXPECT_EQ(handled, c.handled);
    }
}

// Captures form a chain, one link per level: the root remembers upper and upper remembers the
// knob. Later moves and releases follow these links without testing which area lies under the
// pointer, so coordinates may be negative or beyond the area's size.
TEST_F(Routing, TheCaptureKeepsMovesAndReleasesAfterThePointerLeaves)
{
    InputProbe* knob = Add(*upper, "knob", CRect(5, 5, 10, 10));
    knob->claims = {"down"};
    journal.Take();

    bool handled = false;
    // The knob's origin in the root is (30,30) + (5,5) = (35,35), so (40,40) arrives as (5,5). The
    // knob claims the press, which is why neither upper nor the root has an entry.
    root.PointerDown(0, CPoint(40, 40), 1, handled);
    EXPECT_EQ(journal.Take(), "knob:down(5,5)");
    EXPECT_EQ(CaptureOf(root), "upper");
    EXPECT_EQ(CaptureOf(*upper), "knob");

    // Off the knob and off every child: still the knob's, in its coordinates.
    root.PointerMove(0, CPoint(90, 2));
    // 90 - 35 = 55 and 2 - 35 = -33.
    EXPECT_EQ(journal.Take(), "knob:move(55,-33)");
    handled = false;
    root.PointerUp(0, CPoint(90, 2), handled);
    EXPECT_EQ(journal.Take(), "knob:up(55,-33)"); // unclaimed, and still no one else's
    EXPECT_FALSE(handled);

    // The release did not end the capture.
    root.PointerMove(0, CPoint(0, 0));
    EXPECT_EQ(journal.Take(), "knob:move(-35,-35)");

    // A press that the root handles itself removes it.
    handled = false;
    root.PointerDown(0, CPoint(90, 90), 1, handled);
    EXPECT_EQ(journal.Take(), "root:down(90,90)");
    // This point lies on both children, yet only the root hears of it: without a capture a move is
    // not offered to the children, unlike a press or a release.
    root.PointerMove(0, CPoint(36, 36));
    EXPECT_EQ(journal.Take(), "root:move(36,36)");

    // Releasing the capture by hand does the same.
    root.SetCapture(0, lower);
    root.PointerMove(0, CPoint(36, 36));
    EXPECT_EQ(journal.Take(), "lower:move(26,26)");
    root.ReleaseCapturesOf(lower);
    root.PointerMove(0, CPoint(36, 36));
    EXPECT_EQ(journal.Take(), "root:move(36,36)");
}

// The two moves are crossed on purpose: pointer 7 moves over lower and pointer 0 over upper. If
// the pointers shared one capture, or the position decided, the journal would name the wrong
// child. Upper gets 15 - 30 = -15 and lower 65 - 10 = 55.
TEST_F(Routing, EachPointerHasItsOwnCapture)
{
    lower->claims = {"down"};
    upper->claims = {"down"};
    bool handled = false;
    root.PointerDown(0, CPoint(15, 15), 1, handled);
    handled = false;
    root.PointerDown(7, CPoint(65, 65), 1, handled);
    journal.Take();
    EXPECT_EQ(CaptureOf(root, 0), "lower");
    EXPECT_EQ(CaptureOf(root, 7), "upper");

    root.PointerMove(7, CPoint(15, 15));
    root.PointerMove(0, CPoint(65, 65));
    EXPECT_EQ(journal.Take(), "upper:move(-15,-15) lower:move(55,55)");
}

// With no capture set, a release is routed like a press, from the top child down and ending at the
// root, but a child that claims it does not become the capture holder.
TEST_F(Routing, AReleaseWithoutCaptureTriesTheChildrenUnderItTopmostFirst)
{
    bool handled = false;
    root.PointerUp(0, kOverlap, handled);
    EXPECT_EQ(journal.Take(), "upper:up(5,5) lower:up(25,25) root:up(35,35)");
    EXPECT_FALSE(handled);

    upper->claims = {"up"};
    handled = false;
    root.PointerUp(0, kOverlap, handled);
    EXPECT_EQ(journal.Take(), "upper:up(5,5)");
    EXPECT_TRUE(handled);
    EXPECT_EQ(CaptureOf(root), ""); // a release takes no capture
}

// Clicks, double clicks and gestures leave the capture as it was. A wheel turn or a drop replaces
// it with the claiming child, or removes it if no child claims. The rows rely on upper holding the
// capture beforehand, so that kept, moved and removed can be told apart.
TEST_F(Routing, OrderAndCapturesOfTheOtherPointerEvents)
{
    using Fire = std::function<void(CArea2&, bool&)>;
    // The lambdas bring calls with different parameters to one signature, so a single loop can run
    // the whole table. The flag goes through by reference, because the loop checks it afterwards.
    const Fire click = [](CArea2& a, bool& h) { a.Click(0, kOverlap, 1, h); };
    const Fire doubleClick = [](CArea2& a, bool& h) { a.DoubleClick(0, kOverlap, 1, h); };
    const Fire wheel = [](CArea2& a, bool& h) { a.Wheel(0, kOverlap, -1, h); };
    const Fire drop = [](CArea2& a, bool& h) { a.Drop(0, kOverlap, nullptr, h); };
    const Fire gesture = [](CArea2& a, bool& h) { a.Gesture(kOverlap, h); };
    struct Case
    {
        const char* what;
        Fire fire;
        std::set<std::string> lowerClaims, upperClaims;
        std::string calls;
        std::string capture; // it names upper before each event
        bool handled;
    };
    // Compare "click, lower" with "wheel, lower": lower claims both, but the capture stays with
    // upper after the click and passes to lower after the wheel.
    const Case cases[] = {
        {"click, nobody", click, {}, {}, "upper:click(5,5) lower:click(25,25) root:click(35,35)", "upper", false},
        {"click, lower", click, {"click"}, {}, "upper:click(5,5) lower:click(25,25)", "upper", true},
        {"double click, nobody", doubleClick, {}, {}, "upper:dbl(5,5) lower:dbl(25,25) root:dbl(35,35)", "upper",
         false},
        {"double click, upper", doubleClick, {}, {"dbl"}, "upper:dbl(5,5)", "upper", true},
        {"wheel, nobody", wheel, {}, {}, "upper:wheel(5,5) lower:wheel(25,25) root:wheel(35,35)", "", false},
        {"wheel, lower", wheel, {"wheel"}, {}, "upper:wheel(5,5) lower:wheel(25,25)", "lower", true},
        // Drops go to the lower child first.
        {"drop, nobody", drop, {}, {}, "lower:drop(25,25) upper:drop(5,5) root:drop(35,35)", "", false},
        {"drop, lower", drop, {"drop"}, {"drop"}, "lower:drop(25,25)", "lower", true},
        {"drop, upper", drop, {}, {"drop"}, "lower:drop(25,25) upper:drop(5,5)", "upper", true},
        {"gesture, nobody", gesture, {}, {}, "upper:gesture(5,5) lower:gesture(25,25) root:gesture(35,35)", "upper",
         false},
        {"gesture, upper", gesture, {}, {"gesture"}, "upper:gesture(5,5)", "upper", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lower->claims = c.lowerClaims;
        upper->claims = c.upperClaims;
        // Needed for every row, since a wheel or drop row changes the capture and the next row
        // would otherwise start from that result.
        root.SetCapture(0, upper);
        bool handled = false;
        c.fire(root, handled);
        EXPECT_EQ(journal.Take(), c.calls);
        EXPECT_EQ(CaptureOf(root), c.capture);
        EXPECT_EQ(handled, c.handled);
    }
}

// The search runs in list order, like that of a drop and opposite to that of a press. The claiming
// child's cursor becomes the result; when nobody claims, the answer is 13.
TEST_F(Routing, DragOverAsksTheLowerChildFirstAndAnswersItsCursor)
{
    struct Case
    {
        const char* what;
        std::set<std::string> lowerClaims, upperClaims;
        std::string calls;
        int cursor;
    };
    const Case cases[] = {
        {"nobody", {}, {}, "lower:drag(25,25) upper:drag(5,5) root:drag(35,35)", 13},
        {"lower", {"drag"}, {"drag"}, "lower:drag(25,25)", 12},
        {"upper", {}, {"drag"}, "lower:drag(25,25) upper:drag(5,5)", 14},
    };
    // Gives upper a cursor other than the 12 that lower answers, so the returned number shows
    // whose answer came back.
    upper->dragCursor = 14;
    int payload = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lower->claims = c.lowerClaims;
        upper->claims = c.upperClaims;
        bool handled = false;
        EXPECT_EQ(root.DragOver(kOverlap, &payload, handled), c.cursor);
        EXPECT_EQ(journal.Take(), c.calls);
    }
    EXPECT_EQ(CaptureOf(root), ""); // drag-over takes no capture
}

TEST_F(Routing, AHiddenAreaIgnoresEveryEvent)
{
    // Every probe would claim whatever reached it. One handled flag can therefore serve all the
    // calls below: a single delivery would set it and also leave an entry in the journal.
    lower->claims = upper->claims = root.claims = {"down", "up", "dbl", "click", "wheel", "drop", "drag", "gesture",
                                                   "key", "keyup", "cmd"};
    root.SetVisible(false);
    journal.Take();
    bool handled = false;
    root.PointerDown(0, kOverlap, 1, handled);
    root.PointerMove(0, kOverlap);
    root.PointerUp(0, kOverlap, handled);
    root.DoubleClick(0, kOverlap, 1, handled);
    root.Click(0, kOverlap, 1, handled);
    root.Wheel(0, kOverlap, 1, handled);
    root.Drop(0, kOverlap, nullptr, handled);
    // A hidden area still has to return a cursor, and it is the same 13 as when nobody claims the
    // drag.
    EXPECT_EQ(root.DragOver(kOverlap, nullptr, handled), 13);
    root.Gesture(kOverlap, handled);
    root.KeyDown('a', handled);
    root.KeyUp('a', handled);
    CArea2::DispatchCommand(&root, 5, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(journal.Take(), "");
    EXPECT_EQ(CaptureOf(root), "");
}

// Upper would claim the press if asked, so lower's entry and capture prove that the search went on
// past the hidden child.
TEST_F(Routing, AHiddenChildUnderThePointIsPassedOver)
{
    upper->SetVisible(false);
    lower->claims = {"down"};
    upper->claims = {"down"};
    journal.Take();
    bool handled = false;
    root.PointerDown(0, kOverlap, 1, handled);
    EXPECT_EQ(journal.Take(), "lower:down(25,25)");
    EXPECT_EQ(CaptureOf(root), "lower");
}

// The handler changes the child list while the root is still walking it. The deleter lies on top
// and does not claim the press, so the walk has to continue: upper is still asked, lower, already
// destroyed, is not, and the root comes last.
TEST_F(Routing, AChildDeletedByAHandlerIsNotCalledAfterwards)
{
    // Pressing upper deletes lower, which lies under the same point.
    struct Deleter : InputProbe
    {
        using InputProbe::InputProbe;
        CArea2* victim = nullptr;
        void OnPointerDown(const CPoint& point, int button, bool& handled) override
        {
            // The base handler goes first so that the press is journaled before the deletion,
            // giving "deleter:down(5,5) lower:~".
            InputProbe::OnPointerDown(point, button, handled);
            GetParent()->DeleteChild(victim);
        }
    };
    auto* deleter = new Deleter(&root, "deleter", &journal, false, 40, 40);
    root.AddChild(deleter);
    deleter->SetRect(CRect(30, 30, 40, 40));
    deleter->victim = lower;
    journal.Take();

    bool handled = false;
    root.PointerDown(0, kOverlap, 1, handled);
    EXPECT_EQ(journal.Take(), "deleter:down(5,5) lower:~ upper:down(5,5) root:down(35,35)");
}

// A walk that recognised its children by address alone could take the newcomer for lower and press
// it. The newcomer has lower's old rectangle and so lies under the point too; such a mistake would
// show as "newcomer:down(25,25)".
TEST_F(Routing, ANewChildAtTheAddressOfADeletedOneIsNotTakenForIt)
{
    // Pressing the replacer deletes lower and makes a new child in its place,
    // which the allocator will most likely give lower's address.
    struct Replacer : InputProbe
    {
        using InputProbe::InputProbe;
        CArea2* victim = nullptr;
        // A local class cannot use the members of the fixture around it, so the test hands it the
        // journal for the newcomer.
        Journal* log = nullptr;
        const void* newcomer = nullptr;
        void OnPointerDown(const CPoint& point, int button, bool& handled) override
        {
            InputProbe::OnPointerDown(point, button, handled);
            CArea2* parent = GetParent();
            parent->DeleteChild(victim);
            auto* fresh = new InputProbe(parent, "newcomer", log, false, 40, 40);
            parent->AddChild(fresh);
            fresh->SetRect(CRect(10, 10, 40, 40));
            newcomer = fresh;
        }
    };
    auto* replacer = new Replacer(&root, "replacer", &journal, false, 40, 40);
    root.AddChild(replacer);
    replacer->SetRect(CRect(30, 30, 40, 40));
    replacer->victim = lower;
    replacer->log = &journal;
    // Noted before the press, because lower is destroyed during it. Both addresses are only
    // compared, never followed.
    const void* lowerAddress = lower;
    journal.Take();

    bool handled = false;
    root.PointerDown(0, kOverlap, 1, handled);
    // The newcomer's three entries come from creating, adding and placing it, not from the press.
    // The text after << is printed on failure only and tells whether the address was in fact
    // reused in that run.
    EXPECT_EQ(journal.Take(), "replacer:down(5,5) lower:~ newcomer:layout newcomer:shown newcomer:layout "
                              "upper:down(5,5) root:down(35,35)")
        << (replacer->newcomer == lowerAddress ? "the newcomer took lower's address"
                                               : "the newcomer got an address of its own");
}

// Three side-by-side children a, b and c; the key 'A' (65).
class KeyRouting : public Routing
{
protected:
    void SetUp() override
    {
        Routing::SetUp();
        // This destroys the two children the base fixture made. Its lower and upper pointers still
        // hold the old addresses, so tests of this fixture must keep to a, b and c.
        root.DeleteChildren();
        a = Add(root, "a", CRect(0, 0, 10, 10));
        b = Add(root, "b", CRect(20, 0, 10, 10));
        c = Add(root, "c", CRect(40, 0, 10, 10));
        journal.Take();
    }
    // Gives null for a name that is not found. The key test relies on this: an empty focus column
    // becomes SetFocus(nullptr), that is, no focus.
    InputProbe* ByName(const std::string& name)
    {
        for (InputProbe* probe : {a, b, c}) {
            if (probe->GetName() == name)
                return probe;
        }
        return nullptr;
    }

    InputProbe* a = nullptr;
    InputProbe* b = nullptr;
    InputProbe* c = nullptr;
};

// One child may go first: the focus child, or without a focus the last one pressed. The other
// visible children follow in list order, then the area itself, and the first claim ends the walk.
// Every row runs for key down and key up, which obey the same rule.
TEST_F(KeyRouting, KeysGoToTheFocusOrLastPressedChildThenTheOthersThenTheArea)
{
    struct Case
    {
        const char* what;
        std::string focus, pressed, hidden, claims;
        std::vector<std::string> reached;
    };
    const Case cases[] = {
        {"no focus, no press: list order", "", "", "", "", {"a", "b", "c", "root"}},
        {"focus first", "b", "", "", "", {"b", "a", "c", "root"}},
        {"last pressed child first", "", "c", "", "", {"c", "a", "b", "root"}},
        {"focus wins over the last press", "b", "c", "", "", {"b", "a", "c", "root"}},
        {"hidden focus child skipped", "b", "", "b", "", {"a", "c", "root"}},
        {"hidden other child skipped", "c", "", "a", "", {"c", "b", "root"}},
        {"focus child claims it", "b", "", "", "b", {"b"}},
        {"another child claims it", "c", "", "", "a", {"c", "a"}},
        {"the area claims it", "", "", "", "root", {"a", "b", "c", "root"}},
    };
    for (const bool down : {true, false}) {
        const std::string event = down ? "key" : "keyup";
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + " / " + event);
            for (InputProbe* probe : {&root, a, b, c}) {
                probe->claims = probe->GetName() == k.claims ? std::set<std::string>{event} : std::set<std::string>{};
                probe->SetVisible(probe->GetName() != k.hidden);
            }
            // Clears what an earlier row's press left behind, so that rows without a press start
            // from plain list order.
            root.SetCapture(0, nullptr);
            if (!k.pressed.empty()) {
                InputProbe* pressed = ByName(k.pressed);
                // The press counts only if the child claims it, so this claim is added to the
                // row's key claim instead of replacing it.
                pressed->claims.insert("down");
                bool pressHandled = false;
                // One pixel inside the child on both axes; for c, at x = 40, that is (41,1).
                root.PointerDown(0, CPoint(pressed->GetX() + 1, 1), 1, pressHandled);
            }
            // Set after the press, so the row's focus stands whatever the press did. Taking the
            // journal then drops the entries of the press and the visibility changes.
            root.SetFocus(ByName(k.focus));
            journal.Take();

            bool handled = false;
            if (down)
                root.KeyDown(65, handled);
            else
                root.KeyUp(65, handled);
            std::string expected;
            // Joins the entries with single spaces: {"c", "a"} with "key" gives "c:key=65
            // a:key=65".
            for (const std::string& name : k.reached)
                expected += (expected.empty() ? "" : " ") + name + ":" + event + "=65";
            EXPECT_EQ(journal.Take(), expected);
            EXPECT_EQ(handled, !k.claims.empty());
        }
    }
}

TEST_F(KeyRouting, EachLevelRepeatsTheRuleForItsChildren)
{
    InputProbe* b1 = Add(*b, "b1", CRect(0, 0, 5, 5));
    InputProbe* b2 = Add(*b, "b2", CRect(5, 0, 5, 5));
    b->SetFocus(b2);
    root.SetFocus(b);
    journal.Take();
    bool handled = false;
    root.KeyDown(65, handled);
    // The root starts with its focus child b, and b finishes its own round before a is asked: its
    // focus child b2, then b1, then b itself. A nested area thus comes before its parent's handler
    // at each level.
    EXPECT_EQ(journal.Take(), "b2:key=65 b1:key=65 b:key=65 a:key=65 c:key=65 root:key=65");
    EXPECT_TRUE(b2->HasFocus());
    EXPECT_FALSE(b1->HasFocus());
}

TEST_F(KeyRouting, KeysArriveAlreadyClaimedOnlyAtTheTarget)
{
    // The pump claims Ctrl+C for the copy command before routing the key:
    // it still reaches the focus child but no one else.
    root.SetFocus(b);
    bool handled = true;
    root.KeyDown('c', handled);
    EXPECT_EQ(journal.Take(), "");
    EXPECT_TRUE(handled);
}

// Focus is stored in the parent, and a child has it when its parent names it; the root has no
// parent and so never reports it. Setting the same focus twice changes nothing, and
// IsFocus(nullptr) is true when no child has the focus.
TEST_F(KeyRouting, Focus)
{
    EXPECT_EQ(root.GetFocus(), nullptr);
    EXPECT_FALSE(b->HasFocus());
    root.SetFocus(b);
    root.SetFocus(b);
    EXPECT_TRUE(root.IsFocus(b));
    EXPECT_TRUE(b->HasFocus());
    EXPECT_FALSE(a->HasFocus());
    EXPECT_FALSE(root.HasFocus()); // no parent
    root.SetFocus(nullptr);
    EXPECT_FALSE(b->HasFocus());
    EXPECT_TRUE(root.IsFocus(nullptr));
}

// The walk goes depth first, each area after its children: inner, lower, upper, root. Siblings are
// asked in list order, so lower precedes upper although upper lies on top. A hidden area is left
// out together with everything below it, which is why inner is silent when lower is hidden.
TEST_F(Routing, CommandsPassThroughTheVisibleTreeInListOrder)
{
    InputProbe* inner = Add(*lower, "inner", CRect(0, 0, 5, 5));
    struct Case
    {
        const char* what;
        std::string hidden, claims;
        std::string calls;
    };
    const Case cases[] = {
        {"nobody", "", "", "inner:cmd=5 lower:cmd=5 upper:cmd=5 root:cmd=5"},
        {"a child's child claims it", "", "inner", "inner:cmd=5"},
        {"a child claims it", "", "lower", "inner:cmd=5 lower:cmd=5"},
        {"hidden subtree skipped", "lower", "", "upper:cmd=5 root:cmd=5"},
        {"hidden root", "root", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (InputProbe* probe : {inner, lower, upper, &root})
            probe->claims = probe->GetName() == c.claims ? std::set<std::string>{"cmd"} : std::set<std::string>{};
        root.SetVisible(true);
        if (!c.hidden.empty())
            (c.hidden == "root" ? &root : lower)->SetVisible(false); // with its subtree
        journal.Take();
        bool handled = false;
        CArea2::DispatchCommand(&root, 5, handled);
        EXPECT_EQ(journal.Take(), c.calls);
        EXPECT_EQ(handled, !c.claims.empty());
    }
    bool handled = false;
    // A null tree is accepted and leaves the flag untouched.
    CArea2::DispatchCommand(nullptr, 5, handled);
    EXPECT_FALSE(handled);
}

// Unlike a command, the question goes just one level down. The first veto ends it: when lower
// objects, neither upper nor the root is asked.
TEST_F(Routing, QuitIsAskedOfTheRootsChildrenThenTheRoot)
{
    Add(*lower, "inner", CRect(0, 0, 5, 5)); // never asked
    struct Case
    {
        std::string vetoes;
        std::string calls;
    };
    const Case cases[] = {
        {"", "lower:quit=0 upper:quit=0 root:quit=0"},
        {"lower", "lower:quit=0"},
        {"upper", "lower:quit=0 upper:quit=0"},
        {"root", "lower:quit=0 upper:quit=0 root:quit=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vetoes);
        for (InputProbe* probe : {lower, upper, &root})
            probe->claims = probe->GetName() == c.vetoes ? std::set<std::string>{"quit"} : std::set<std::string>{};
        journal.Take();
        bool veto = false;
        CArea2::QueryQuitTree(&root, veto);
        EXPECT_EQ(journal.Take(), c.calls);
        EXPECT_EQ(veto, !c.vetoes.empty());
    }
}

// The point is not converted: (3,4) in upper would be (33,34) in the root's coordinates, but the
// root receives (3,4). An area without a parent does nothing.
TEST_F(Routing, AChildForwardsAPointerMoveToItsParentUnchanged)
{
    upper->ForwardPointerMoveToParent(CPoint(3, 4));
    EXPECT_EQ(journal.Take(), "root:move(3,4)");
    root.ForwardPointerMoveToParent(CPoint(3, 4));
    EXPECT_EQ(journal.Take(), "");
}

TEST_F(Routing, TextInputTellsTheTreeInTheStagorinEditionOnly)
{
    struct Case
    {
        int edition;
        std::vector<int> posted;
    };
    // In edition 0, switching text input on and then off posts 2 and 3 in that order; in edition
    // 14 it posts nothing. SDL's text input is switched in both.
    const Case cases[] = {{0, {2, 3}}, {14, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        // The same root serves both rows, so the edition has to be looked up when text input is
        // switched, not when the area is built.
        CAreaServices::SetEditionNumber(c.edition);
        posted.clear();
        root.SetTextInput(true);
        EXPECT_TRUE(SDL_IsTextInputActive());
        root.SetTextInput(false);
        EXPECT_FALSE(SDL_IsTextInputActive());
        EXPECT_EQ(posted, c.posted);
    }
    // Without a poster the command is simply not posted.
    CAreaServices::SetEditionNumber(0);
    CAreaServices::SetCommandPoster(nullptr);
    root.SetTextInput(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
}

// Runs without the fixture and so depends on the services being in their initial state, which the
// fixture's teardown restores. Sounds and commands sent while nothing is installed are dropped,
// not kept: the first "negative" does not turn up once a player is installed.
TEST(AreaServices, NothingHappensUntilTheApplicationInstallsItsServices)
{
    EXPECT_EQ(CAreaServices::GetEditionNumber(), 0);
    CAreaServices::PlaySound("negative");
    CAreaServices::PostCommand(2);

    std::vector<std::string> played;
    CAreaServices::SetSoundPlayer([&played](const std::string& name) { played.push_back(name); });
    CAreaServices::PlaySound("positive");
    // Besides testing removal, this must happen before the test ends, since the player holds a
    // reference to the local vector.
    CAreaServices::SetSoundPlayer(nullptr);
    CAreaServices::PlaySound("negative");
    EXPECT_EQ(played, std::vector<std::string>{"positive"});
}

} // namespace
