/*
 * Opens a modal dialog on an area tree, fires pointer, key, command and tick events at the top
 * area, and compares the log of who saw what with an expected string. Each probe writes its events
 * to one shared journal as name:event(x,y) in its own coordinates, and a probe's claims decide
 * which events it takes. Reading the journal with Take empties it, so a test takes it after any
 * preparation whose entries it does not want to compare. A dialog closes in the tick after its
 * result is set, and its probes are destroyed then.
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

// Given to the areas behind the dialog, so that an event leaking past it would be taken there and
// show up in the journal.
const std::set<std::string> kEverything{"down", "up",  "dbl",   "click", "wheel", "drop",
                                        "drag", "gesture", "key", "keyup", "cmd"};

// A visible 1024 x 600 root whose child "under" covers it and would take any
// event; a 300 x 200 dialog opened on the root sits at (362, 200) and holds a
// "field" at (10, 10), so that the root's (372, 210) is the field's (0, 0).
class DialogInput : public ::testing::Test
{
protected:
    // The child under the dialog gets pointer 0's capture and the focus before the dialog opens.
    // The dialog therefore has to win against both, not just against an idle tree.
    void SetUp() override
    {
        // Dialogs are placed within the display; the dummy video driver's
        // display must hold the whole root for the placements below.
        SDL_DisplayMode mode{};
        ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0) << SDL_GetError();
        ASSERT_GE(mode.w, 1024);
        ASSERT_GE(mode.h, 600);

        root.SetVisible(true);
        under = new InputProbe(&root, "under", &journal, false, 1024, 600);
        root.AddChild(under);
        under->claims = kEverything;
        root.claims = kEverything;
        root.SetCapture(0, under);
        root.SetFocus(under);

        dialog = new InputProbe(&root, "dialog", &journal, false, 300, 200);
        field = new InputProbe(dialog, "field", &journal, false, 50, 20);
        dialog->AddChild(field);
        field->SetRect(CRect(10, 10, 50, 20));
        root.OpenDialog(dialog, false);
        // The player captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        CAreaServices::SetSoundPlayer([this](const std::string& name) { sounds.push_back(name); });
        journal.Take();
    }
    void TearDown() override { CAreaServices::SetSoundPlayer(nullptr); }

    // Declared before the root on purpose: members are destroyed in reverse order, and probes
    // still write a "~" entry while they are being destroyed.
    Journal journal;
    InputProbe root{nullptr, "root", &journal, false, 1024, 600};
    // Plain pointers into the root's tree. Once a tick has closed the dialog, dialog and field
    // point at destroyed objects and must not be used.
    InputProbe* under = nullptr;
    InputProbe* dialog = nullptr;
    InputProbe* field = nullptr;
    std::vector<std::string> sounds;
};

// Outside the dialog but still inside both the root and the child under it, so something would
// answer there if the dialog did not block it.
const CPoint kOutside(10, 10);
const CPoint kOnField(372, 210);

TEST_F(DialogInput, TheDialogIsPlacedInTheMiddle)
{
    // Centred on the root: (1024 - 300) / 2 = 362 and (600 - 200) / 2 = 200.
    EXPECT_EQ(dialog->GetRect(), CRect(362, 200, 300, 200));
    EXPECT_EQ(root.GetModalChild(), dialog);
}

TEST_F(DialogInput, PointerEventsReachOnlyTheDialogAndPressesOutsideItAreRefused)
{
    using Fire = std::function<void(CArea2&, const CPoint&, bool&)>;
    const Fire down = [](CArea2& a, const CPoint& p, bool& h) { a.PointerDown(0, p, 1, h); };
    const Fire doubleClick = [](CArea2& a, const CPoint& p, bool& h) { a.DoubleClick(0, p, 1, h); };
    const Fire click = [](CArea2& a, const CPoint& p, bool& h) { a.Click(0, p, 1, h); };
    const Fire wheel = [](CArea2& a, const CPoint& p, bool& h) { a.Wheel(0, p, 1, h); };
    const Fire drop = [](CArea2& a, const CPoint& p, bool& h) { a.Drop(0, p, nullptr, h); };
    // The answer of DragOver is checked inside the lambda because the table has no column for it.
    // 13 is expected outside the dialog even though the areas beneath claim drags; the end of this
    // test gets 12 from a field that claims them.
    const Fire dragOver = [](CArea2& a, const CPoint& p, bool& h) { EXPECT_EQ(a.DragOver(p, nullptr, h), 13); };
    struct Case
    {
        const char* what;
        Fire fire;
        CPoint point;
        std::vector<std::string> sounds;
        std::string calls;
    };
    const std::vector<std::string> negative{"negative"};
    // Outside the dialog, presses and double clicks play the "negative" sound, while clicks, wheel
    // turns, drops and drags are swallowed silently. In the last row (372, 390) less the dialog's
    // (362, 200) gives (10, 190), well below the field, which ends at y = 30.
    const Case cases[] = {
        {"press outside", down, kOutside, negative, ""},
        {"double click outside", doubleClick, kOutside, negative, ""},
        {"click outside", click, kOutside, {}, ""},
        {"wheel outside", wheel, kOutside, {}, ""},
        {"drop outside", drop, kOutside, {}, ""},
        {"drag-over outside", dragOver, kOutside, {}, ""},
        {"press on the field", down, kOnField, {}, "field:down(0,0)"},
        {"double click on the field", doubleClick, kOnField, {}, "field:dbl(0,0)"},
        {"click on the field", click, kOnField, {}, "field:click(0,0)"},
        {"wheel on the field", wheel, kOnField, {}, "field:wheel(0,0)"},
        {"drop on the field", drop, kOnField, {}, "field:drop(0,0)"},
        {"press on the dialog beside the field", down, CPoint(372, 390), {}, "dialog:down(10,190)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->claims = kEverything;
        sounds.clear();
        bool handled = false;
        c.fire(root, c.point, handled);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(journal.Take(), c.calls);
        EXPECT_EQ(root.GetCapture(0), under); // the dialog's own presses never touch the holder's captures
    }

    field->claims = {"drag"};
    bool handled = false;
    EXPECT_EQ(root.DragOver(kOnField, nullptr, handled), 12);
}

TEST_F(DialogInput, MovesReleasesAndGesturesGoToTheDialogWherever)
{
    bool handled = false;
    // No area inside the dialog has captured the pointer yet, so the dialog itself gets these
    // events, with negative coordinates: 10 - 362 = -352 and 10 - 200 = -190.
    root.PointerMove(0, kOutside);
    root.PointerUp(0, kOutside, handled);
    root.Gesture(kOutside, handled);
    EXPECT_EQ(journal.Take(), "dialog:move(-352,-190) dialog:up(-352,-190) dialog:gesture(-352,-190)");
    EXPECT_TRUE(sounds.empty());

    // A press on the field gives it the dialog's capture of the pointer.
    field->claims = {"down"};
    root.PointerDown(0, kOnField, 1, handled);
    root.PointerMove(0, kOutside);
    handled = false;
    root.PointerUp(0, kOutside, handled);
    // The captured field keeps getting the events outside its own area, relative to its corner at
    // (372, 210): 10 - 372 = -362 and 10 - 210 = -200.
    EXPECT_EQ(journal.Take(), "field:down(0,0) field:move(-362,-200) field:up(-362,-200)");
    // The release does not end the capture; the field still holds it.
    EXPECT_EQ(dialog->GetCapture(0), field);
}

TEST_F(DialogInput, KeysGoToTheDialogOnlyAndAreClaimedByItsHolder)
{
    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "key down" : "key up");
        const std::string event = down ? "key" : "keyup";
        bool handled = false;
        if (down)
            root.KeyDown(27, handled);
        else
            root.KeyUp(27, handled);
        // Neither the focus child under the dialog nor the holder sees it.
        EXPECT_EQ(journal.Take(), "field:" + event + "=27 dialog:" + event + "=27");
        // Field and dialog were both asked, so neither took the key. It still counts as handled,
        // which keeps a caller from offering it elsewhere.
        EXPECT_TRUE(handled);
    }
}

TEST_F(DialogInput, CommandsAskTheDialogFirstWithoutBlockingTheAreasUnderIt)
{
    struct Case
    {
        const char* what;
        std::set<std::string> fieldClaims, dialogClaims;
        std::string calls;
    };
    // Unlike a key, a command the dialog leaves goes on to the areas under it. Each row claims one
    // step later, so the list of calls grows by one name.
    const Case cases[] = {
        {"the dialog's field takes it", {"cmd"}, {}, "field:cmd=6"},
        {"the dialog takes it", {}, {"cmd"}, "field:cmd=6 dialog:cmd=6"},
        {"the dialog leaves it", {}, {}, "field:cmd=6 dialog:cmd=6 under:cmd=6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->claims = c.fieldClaims;
        dialog->claims = c.dialogClaims;
        bool handled = false;
        CArea2::DispatchCommand(&root, 6, handled);
        EXPECT_EQ(journal.Take(), c.calls);
        EXPECT_TRUE(handled);
    }

    // With no claim left below it, the root is asked last.
    under->claims.clear();
    bool handled = false;
    CArea2::DispatchCommand(&root, 6, handled);
    EXPECT_EQ(journal.Take(), "field:cmd=6 dialog:cmd=6 under:cmd=6 root:cmd=6");
}

TEST_F(DialogInput, ADialogOnADialogTakesTheInputOfBoth)
{
    auto* inner = new InputProbe(dialog, "inner", &journal, false, 100, 50);
    dialog->OpenDialog(inner, false);
    // Relative to the outer dialog: (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75. In root
    // coordinates that is (462, 275), the point pressed below.
    EXPECT_EQ(inner->GetRect(), CRect(100, 75, 100, 50));
    journal.Take();

    bool handled = false;
    root.PointerDown(0, kOnField, 1, handled); // on the outer dialog, beside the inner one
    EXPECT_EQ(sounds, std::vector<std::string>{"negative"});
    root.PointerDown(0, CPoint(462, 275), 1, handled);
    // The journal was not emptied after the refused press, so this also shows that the outer
    // dialog's field never saw it.
    EXPECT_EQ(journal.Take(), "inner:down(0,0)");

    handled = false;
    root.KeyDown('x', handled);
    EXPECT_EQ(journal.Take(), "inner:key=120");
    EXPECT_TRUE(handled);
    EXPECT_EQ(sounds.size(), 1u);
}

// While hidden, the root does not even refuse the press with a sound, and it leaves handled false.
// Showing it again brings back the same dialog, still open and taking keys.
TEST_F(DialogInput, AHiddenHolderPassesNothingToItsDialog)
{
    root.SetVisible(false);
    journal.Take();
    bool handled = false;
    root.PointerDown(0, kOutside, 1, handled);
    root.KeyDown('x', handled);
    EXPECT_EQ(journal.Take(), "");
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(handled);

    root.SetVisible(true);
    EXPECT_TRUE(dialog->IsVisible());
    journal.Take();
    root.KeyDown('x', handled);
    EXPECT_EQ(journal.Take(), "field:key=120 dialog:key=120");
}

// A desk area "main" holding a window "holder" and a sibling "other"; the
// holder has a child "inner" and opens a dialog over itself.
class DialogKeysInATree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.SetVisible(true);
        holder = Add(main, "holder", CRect(0, 0, 400, 300));
        other = Add(main, "other", CRect(400, 0, 400, 300));
        inner = Add(*holder, "inner", CRect(0, 0, 50, 50));
        dialog = new InputProbe(holder, "dialog", &journal, false, 100, 100);
        holder->OpenDialog(dialog, false);
        journal.Take();
    }
    InputProbe* Add(CArea2& parent, const std::string& name, const CRect& rect)
    {
        auto* child = new InputProbe(&parent, name, &journal, false, rect.GetWidth(), rect.GetHeight());
        parent.AddChild(child);
        child->SetRect(rect);
        return child;
    }
    // A name not in the list, such as the empty one in the tables, gives null, which the tests
    // pass to SetFocus for no focus.
    InputProbe* ByName(const std::string& name)
    {
        for (InputProbe* probe : {holder, other, inner}) {
            if (probe->GetName() == name)
                return probe;
        }
        return nullptr;
    }

    Journal journal;
    InputProbe main{nullptr, "main", &journal, false, 800, 300};
    InputProbe* holder = nullptr;
    InputProbe* other = nullptr;
    InputProbe* inner = nullptr;
    InputProbe* dialog = nullptr;
};

TEST_F(DialogKeysInATree, AKeyTheDialogLeavesGoesNoFurther)
{
    struct Case
    {
        const char* what;
        std::string mainFocus, holderFocus;
        std::string calls;
    };
    // Here the dialog belongs to a child of the area that receives the key. It shields its holder
    // and the holder's child whatever the focus, but a focused sibling is asked first, and the
    // dialog only gets what that sibling leaves.
    const Case cases[] = {
        {"no focus", "", "", "dialog:key=97"},
        {"the holder has the focus", "holder", "", "dialog:key=97"},
        {"the holder's child has the holder's focus", "", "inner", "dialog:key=97"},
        // The focus child of the desk comes before the dialog's holder.
        {"the holder's sibling has the focus", "other", "", "other:key=97 dialog:key=97"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main.SetFocus(ByName(c.mainFocus));
        holder->SetFocus(ByName(c.holderFocus));
        bool handled = false;
        main.KeyDown('a', handled);
        EXPECT_EQ(journal.Take(), c.calls);
        EXPECT_TRUE(handled);
    }

    // Once the dialog has closed, keys reach the areas again.
    dialog->SetDialogResult(2);
    // The tick goes in at the desk area and still closes the dialog held one level down.
    main.Tick(0.04);
    main.SetFocus(nullptr);
    holder->SetFocus(nullptr);
    journal.Take();
    bool handled = false;
    main.KeyDown('a', handled);
    // Without a dialog or focus, children are asked before their parent: inner before holder, then
    // other, and main last.
    EXPECT_EQ(journal.Take(), "inner:key=97 holder:key=97 other:key=97 main:key=97");
}

// ---- Closing ------------------------------------------------------------------

TEST_F(DialogInput, AResultSetInTheDialogsSubtreeClosesItInTheSameTick)
{
    field->onTick = [this](double) { dialog->SetDialogResult(1); };
    root.Tick(0.04);
    // The dialog's subtree ticks before its holder. The result set in the field's tick is thus
    // seen at once: the root is told of the closing, the probes are destroyed, and only then do
    // the root and its child tick.
    EXPECT_EQ(journal.Take(), "dialog:tick field:tick root:closed:dialog=1 dialog:~ field:~ root:tick under:tick");
    EXPECT_EQ(root.GetModalChild(), nullptr);
    EXPECT_TRUE(root.IsDirty());

    root.Tick(0.04);
    EXPECT_EQ(journal.Take(), "root:tick under:tick");
}

TEST_F(DialogInput, AButtonThatClosesTheDialogHandsTheInputBackAtTheNextTick)
{
    // The field acts as the dialog's OK button: its click sets the result.
    struct OkButton : InputProbe
    {
        using InputProbe::InputProbe;
        // Logs the click through the base class first, then sets the result on the parent, which
        // is the dialog. The button survives its own handler because closing waits for the tick.
        void OnClick(const CPoint& point, int button, bool& handled) override
        {
            InputProbe::OnClick(point, button, handled);
            GetParent()->SetDialogResult(1);
            handled = true;
        }
    };
    auto* ok = new OkButton(dialog, "ok", &journal, false, 50, 20);
    dialog->AddChild(ok);
    ok->SetRect(CRect(200, 150, 50, 20));
    journal.Take();

    bool handled = false;
    root.Click(0, CPoint(562, 350), 1, handled);
    EXPECT_EQ(journal.Take(), "ok:click(0,0)");
    EXPECT_EQ(root.GetModalChild(), dialog); // closed only by the tick

    handled = false;
    // A second click before the tick still reaches the button, at (362 + 200, 200 + 150), so a
    // closing handler can run more than once.
    root.Click(0, CPoint(562, 350), 1, handled);
    EXPECT_EQ(journal.Take(), "ok:click(0,0)");

    root.Tick(0.04);
    EXPECT_EQ(root.GetModalChild(), nullptr);
    journal.Take();
    handled = false;
    root.Click(0, CPoint(562, 350), 1, handled);
    // After the tick the same point belongs to the child under the dialog again.
    EXPECT_EQ(journal.Take(), "under:click(562,350)");
    EXPECT_TRUE(sounds.empty());
}

} // namespace
