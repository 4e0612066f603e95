/*
 * Exercises an area tree through its public calls: inherited defaults, visibility, dirty marks,
 * lookup, deletion, geometry, ticks and dialogs. Probe areas write short entries such as
 * "child:layout" or "a:~" to a shared journal, and the tests compare the text that Take returns,
 * so the order of events is checked along with the events themselves. Take also empties the
 * journal, which is why many tests call it just before the step they examine. Tests about dirty
 * marks first paint the tree, since a new area starts out dirty.
 */
#include "gui/Area2.h"
#include "gui/TextureAdapter.h"

#include "AreaProbe.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using gui_test::AreaProbe;
using gui_test::Journal;

namespace {

// What an area without a parent starts with. The subtree test also uses this grey as a text colour
// that differs from red.
constexpr CColourRgba kGrey(208, 208, 208, 255);
constexpr CColourRgba kDim(166, 166, 166, 255);

// Draws the tree once, which leaves every visible area clean.
void Paint(CArea2& root)
{
    CQuorvixImage screen(64, 64);
    CTextureAdapter view(screen);
    root.Render(view, CPoint(0, 0), false);
}

// Gives each test a fresh journal and a root of 40 by 30 that has no parent and starts hidden.
// Tests that need visible areas must show the root first.
class AreaTree : public ::testing::Test
{
protected:
    // Makes a probe and puts it in the parent's list. The probe is allocated with new because the
    // parent deletes its children, so a test must not delete the returned pointer itself.
    AreaProbe* Add(CArea2& parent, const std::string& name, bool hidden = false, std::int32_t width = 10,
                   std::int32_t height = 10, bool buffered = false)
    {
        auto* child = new AreaProbe(&parent, name, &journal, buffered, width, height);
        parent.AddChild(child, hidden);
        return child;
    }

    // Must stay declared before the root. Members are destroyed in reverse order, and the root and
    // its subtree still write their "~" entries while they are being destroyed.
    Journal journal;
    AreaProbe root{nullptr, "root", &journal, false, 40, 30};
};

TEST(Area, StartsWithTheDefaultsOrWhatItsParentHas)
{
    CArea2 plain(nullptr, false);
    EXPECT_EQ(plain.GetWidth(), 100);
    EXPECT_EQ(plain.GetHeight(), 100);
    EXPECT_FALSE(plain.IsVisible());
    EXPECT_TRUE(plain.IsEnabled());
    EXPECT_TRUE(plain.IsDirty());
    EXPECT_EQ(plain.GetTextColour(), kGrey);
    EXPECT_EQ(plain.GetBackgroundColour(), CColourRgba(0u));
    EXPECT_EQ(plain.GetDimColour(), kDim);
    EXPECT_EQ(plain.GetFontSize(), 14);
    EXPECT_EQ(plain.GetFontName(), "arial");
    EXPECT_NE(plain.GetFont(), nullptr);
    // An area made without a buffer has an own image of width 0, although the area itself is 100
    // wide.
    EXPECT_EQ(plain.GetOwnImage().GetWidth(), 0);
    EXPECT_EQ(plain.GetPosition(), CPoint(0, 0));

    plain.SetTextColour(CColourRgba(1, 2, 3, 4));
    plain.SetBackgroundColour(CColourRgba(5, 6, 7, 8));
    plain.SetDimColour(CColourRgba(9, 10, 11, 12));
    plain.SetFontSize(20);
    // Colours and font size are taken over from the parent in the constructor, before any
    // AddChild. With the buffer flag set, the own image gets the size of the area, here 7 by 5.
    CArea2 child(&plain, true, 7, 5);
    EXPECT_EQ(child.GetTextColour(), CColourRgba(1, 2, 3, 4));
    EXPECT_EQ(child.GetBackgroundColour(), CColourRgba(5, 6, 7, 8));
    EXPECT_EQ(child.GetDimColour(), CColourRgba(9, 10, 11, 12));
    EXPECT_EQ(child.GetFontSize(), 20);
    EXPECT_EQ(child.GetOwnImage().GetWidth(), 7);
    EXPECT_EQ(child.GetOwnImage().GetHeight(), 5);
    EXPECT_EQ(plain.GetChildCount(), 0); // made, not added
}

TEST_F(AreaTree, ChildrenAreAsVisibleAsTheirParent)
{
    AreaProbe* child = Add(root, "child");
    EXPECT_FALSE(child->IsVisible());
    // Under a hidden root the new child is laid out but not shown, so there is no "shown" entry.
    EXPECT_EQ(journal.Take(), "child:layout");

    root.SetVisible(true);
    EXPECT_TRUE(child->IsVisible());
    // Layout runs from the root down, while the "shown" entries come from the child up: the root
    // reports only after its child has.
    EXPECT_EQ(journal.Take(), "root:layout child:layout child:shown root:shown");

    AreaProbe* hidden = Add(root, "hidden", true);
    EXPECT_FALSE(hidden->IsVisible());
    AreaProbe* shown = Add(root, "shown");
    EXPECT_TRUE(shown->IsVisible());
    journal.Take();

    // The flag goes to every child even when the parent's does not change.
    root.SetVisible(true);
    EXPECT_TRUE(hidden->IsVisible());
    // The root and its two visible children do not change, so only the hidden child reports
    // anything.
    EXPECT_EQ(journal.Take(), "hidden:layout hidden:shown");

    // A null child is ignored, so the count stays at the three added above.
    root.AddChild(nullptr);
    EXPECT_EQ(root.GetChildCount(), 3);
}

// A hidden child uncovers what lies beneath it, which the parent has to repaint. A child that is
// shown again only has to draw itself.
TEST_F(AreaTree, HidingMarksTheParentDirtyShowingDoesNot)
{
    root.SetVisible(true);
    AreaProbe* child = Add(root, "child");
    Paint(root);
    // Without a clean tree here, the dirty checks below would prove nothing.
    ASSERT_FALSE(root.NeedsRedraw());

    child->SetVisible(false);
    EXPECT_TRUE(root.IsDirty());
    EXPECT_FALSE(child->IsDirty());
    Paint(root);
    child->SetVisible(true);
    EXPECT_FALSE(root.IsDirty());
    EXPECT_TRUE(child->IsDirty());
}

TEST_F(AreaTree, EnabledAndColoursReachTheWholeSubtree)
{
    root.SetVisible(true);
    AreaProbe* child = Add(root, "child");
    AreaProbe* grandchild = Add(*child, "grandchild");
    // Clears the dirty marks left from construction, so the grandchild's mark below can only come
    // from SetEnabled.
    Paint(root);

    root.SetEnabled(false);
    EXPECT_FALSE(grandchild->IsEnabled());
    EXPECT_TRUE(grandchild->IsDirty());
    Paint(root);
    // Each area hands its own flag down, whether or not it changed.
    child->SetEnabled(true);
    EXPECT_TRUE(child->IsEnabled());
    EXPECT_TRUE(grandchild->IsEnabled());
    // The flag travels downwards only: enabling the child leaves its disabled parent as it was.
    EXPECT_FALSE(root.IsEnabled());

    const CColourRgba red(255, 0, 0, 255);
    root.SetTextColour(red);
    root.SetBackgroundColour(red);
    root.SetDimColour(red);
    EXPECT_EQ(grandchild->GetTextColour(), red);
    EXPECT_EQ(grandchild->GetBackgroundColour(), red);
    EXPECT_EQ(grandchild->GetDimColour(), red);

    // An unchanged colour marks nothing, but is still handed down.
    Paint(root);
    // Makes the grandchild differ from the root, which stays red. Setting red on the root again is
    // then no change for the root but is one for the grandchild. The paint in between removes the
    // mark that this line itself causes.
    grandchild->SetTextColour(kGrey);
    Paint(root);
    root.SetTextColour(red);
    EXPECT_FALSE(root.IsDirty());
    EXPECT_TRUE(grandchild->IsDirty());
    EXPECT_EQ(grandchild->GetTextColour(), red);
}

TEST_F(AreaTree, FontSizeStaysWithTheAreaItIsSetOn)
{
    root.SetVisible(true);
    AreaProbe* child = Add(root, "child");
    Paint(root);
    // Kept for comparison: a new size must bring another font object, not just another number.
    TTF_Font* before = root.GetFont();
    root.SetFontSize(28);
    EXPECT_EQ(root.GetFontSize(), 28);
    EXPECT_NE(root.GetFont(), before);
    EXPECT_NE(root.GetFont(), nullptr);
    EXPECT_TRUE(root.IsDirty());
    // Unlike the colours, the size is not handed down. The child keeps the 14 it took at
    // construction and needs no repaint.
    EXPECT_EQ(child->GetFontSize(), 14);
    EXPECT_FALSE(child->IsDirty());
}

TEST_F(AreaTree, ChildLookup)
{
    AreaProbe* a = Add(root, "a", false, 10, 10);
    AreaProbe* b = Add(root, "b", false, 10, 10);
    // Moves b so that it overlaps a: a covers 0 to 9 on both axes and b covers 5 to 14. The point
    // (7, 7) lies in both, (12, 12) only in b.
    b->SetRect(CRect(5, 5, 10, 10));
    EXPECT_EQ(root.GetChild(0), a);
    EXPECT_EQ(root.GetChild(2), nullptr);
    EXPECT_EQ(root.GetChild(-1), nullptr);
    EXPECT_EQ(root.IndexOfChild(b), 1);
    // An area that is not in the list has index -1, and that includes the root itself.
    EXPECT_EQ(root.IndexOfChild(&root), -1);
    EXPECT_EQ(b->GetIndexInParent(), 1);
    // Without a parent the index is 0, so 0 alone does not prove that an area is a first child.
    EXPECT_EQ(root.GetIndexInParent(), 0);
    // Has the root as its parent but was not added to the root's list, hence -1.
    CArea2 loose(&root, false);
    EXPECT_EQ(loose.GetIndexInParent(), -1);

    EXPECT_EQ(root.GetChildAt(CPoint(7, 7)), a); // first in the list wins
    EXPECT_EQ(root.GetChildAt(CPoint(12, 12)), b);
    // Where no child is hit, the area that was asked returns itself.
    EXPECT_EQ(root.GetChildAt(CPoint(30, 3)), &root);
    // The left and top edges belong to the area, the right edge does not: b starts at 5 and is 10
    // wide, so 15 is already outside.
    EXPECT_TRUE(b->HitTest(CPoint(5, 5)));
    EXPECT_FALSE(b->HitTest(CPoint(15, 5)));
}

TEST_F(AreaTree, DeletingAChildClearsCapturesAndFocus)
{
    AreaProbe* a = Add(root, "a");
    AreaProbe* b = Add(root, "b");
    root.SetCapture(0, a);
    root.SetCapture(3, b);
    root.SetFocus(b);
    EXPECT_TRUE(b->HasFocus());
    EXPECT_FALSE(a->HasFocus());
    journal.Take();

    // Deleting a also drops the capture and the focus that b holds, although b lives on. Code that
    // deletes one child must set the captures of the others again if they are still wanted.
    root.DeleteChild(a);
    EXPECT_EQ(journal.Take(), "a:~");
    EXPECT_EQ(root.GetCapture(3), nullptr);
    EXPECT_EQ(root.GetFocus(), nullptr);
    EXPECT_EQ(root.GetChildCount(), 1);
    EXPECT_TRUE(root.IsDirty());

    root.SetCapture(1, b);
    root.SetCapture(2, b);
    // Passing null empties a single slot. ReleaseCapturesOf below instead goes by the holder and
    // empties slot 2 without being given its number.
    root.SetCapture(1, nullptr);
    EXPECT_EQ(root.GetCapture(1), nullptr);
    root.ReleaseCapturesOf(b);
    EXPECT_EQ(root.GetCapture(2), nullptr);
}

TEST_F(AreaTree, DeletesEachChildOnceAndOnlyItsOwn)
{
    // The same pointer is entered twice on purpose, so that plain deletion of each entry would
    // destroy the object twice.
    AreaProbe* twice = Add(root, "twice");
    root.AddChild(twice);
    Add(root, "other");
    // Lives on the stack and is not a child of the root, so DeleteChild has to leave it alone. The
    // empty journal shows that it was not destroyed.
    AreaProbe stranger(nullptr, "stranger", &journal);
    journal.Take();

    root.DeleteChild(&stranger);
    EXPECT_EQ(journal.Take(), "");
    root.DeleteChild(nullptr);
    // Three entries for two objects: "twice" counts double.
    EXPECT_EQ(root.GetChildCount(), 3);

    root.DeleteChildren();
    // The last child goes first, and "twice" is destroyed only once in spite of its two entries.
    EXPECT_EQ(journal.Take(), "other:~ twice:~");
    EXPECT_EQ(root.GetChildCount(), 0);

    AreaProbe* again = Add(root, "again");
    root.AddChild(again);
    journal.Take();
    // Deleting a child that is listed twice must remove both entries. One left behind would point
    // to a destroyed area, and the root would delete it again later.
    root.DeleteChild(again);
    EXPECT_EQ(journal.Take(), "again:~");
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST_F(AreaTree, DestroyingAnAreaDestroysItsSubtree)
{
    auto* parent = new AreaProbe(nullptr, "parent", &journal);
    auto* child = new AreaProbe(parent, "child", &journal);
    parent->AddChild(child);
    child->AddChild(new AreaProbe(child, "grandchild", &journal));
    // The dialog is held apart from the child list, yet it is destroyed together with its holder.
    parent->OpenDialog(new AreaProbe(parent, "dialog", &journal), false);
    journal.Take();
    delete parent;
    // Each area is logged before what it holds, and the dialog goes before the children.
    EXPECT_EQ(journal.Take(), "parent:~ dialog:~ child:~ grandchild:~");
}

TEST_F(AreaTree, MovingAndSizing)
{
    root.SetVisible(true);
    AreaProbe* plain = Add(root, "plain");
    AreaProbe* buffered = Add(root, "buffered", false, 10, 10, true);
    Paint(root);
    journal.Take();

    struct Case
    {
        std::int32_t given, x, y;
    };
    // The two axes have different limits. X is held between 0 and 5000, so -3 becomes 0 and 6000
    // becomes 5000. Y is cut to 2500 at the top, but -3 stays -3.
    for (const Case& c : {Case{-3, 0, -3}, Case{6000, 5000, 2500}, Case{40, 40, 40}}) {
        plain->SetX(c.given);
        plain->SetY(c.given);
        EXPECT_EQ(plain->GetPosition(), CPoint(c.x, c.y)) << c.given;
    }
    // Moving an unbuffered area repaints nothing; its size alone does.
    plain->SetRect(CRect(3, 4, 10, 10));
    EXPECT_FALSE(root.NeedsRedraw());
    EXPECT_EQ(journal.Take(), "");
    // Only the width changes, from 10 to 12, and that is enough for a new layout and a dirty mark.
    plain->SetRect(CRect(3, 4, 12, 10));
    EXPECT_EQ(plain->GetRect(), CRect(3, 4, 12, 10));
    EXPECT_EQ(plain->GetBottom(), 14);
    EXPECT_TRUE(plain->IsDirty());
    EXPECT_EQ(journal.Take(), "plain:layout");

    // A buffered area takes its new background whenever it moves.
    buffered->SetX(5);
    EXPECT_TRUE(buffered->IsDirty());
    EXPECT_EQ(journal.Take(), "buffered:layout");
    buffered->SetSize(6, 4);
    EXPECT_EQ(buffered->GetOwnImage().GetWidth(), 6);
    EXPECT_EQ(buffered->GetOwnImage().GetHeight(), 4);
    buffered->SetWidth(8);
    buffered->SetHeight(3);
    EXPECT_EQ(buffered->GetOwnImage().GetWidth(), 8);
    EXPECT_EQ(buffered->GetOwnImage().GetHeight(), 3);
    // Takes over the image's 2 by 9 but keeps the position (5, 0) from the move above.
    buffered->SetSizeFromImage(CQuorvixImage(2, 9));
    EXPECT_EQ(buffered->GetRect(), CRect(5, 0, 2, 9));
    // One layout for each of the four calls that changed the size. The own image follows the size
    // every time.
    EXPECT_EQ(journal.Take(), "buffered:layout buffered:layout buffered:layout buffered:layout");
    // The area already has this size, so it is not laid out again.
    buffered->SetSize(2, 9);
    EXPECT_EQ(journal.Take(), "");
}

TEST(Area, PositionsAreKeptOnTheDisplay)
{
    SDL_DisplayMode mode{};
    // The limits come from the real display, so the test needs a working SDL video setup and stops
    // here with SDL's message if there is none.
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0) << SDL_GetError();
    CArea2 area(nullptr, false);
    area.SetPositionClamped(CPoint(-5, 12));
    EXPECT_EQ(area.GetPosition(), CPoint(0, 12));
    // The position itself is limited, not the far edge: the result is the full display width and
    // height, whatever the size of the area.
    area.SetPositionClamped(CPoint(mode.w + 50, mode.h + 50));
    EXPECT_EQ(area.GetPosition(), CPoint(mode.w, mode.h));
}

TEST(Area, ContentRectAndAspect)
{
    struct Case
    {
        std::int32_t side;
        CRect content;
    };
    // The border is 4 on each edge, so a side of 10 leaves 10 - 8 = 2. A side of 6 cannot give 8,
    // so the border shrinks to half the side, 3, and nothing is left. For a side of 1 that half
    // rounds down to 0 and the whole pixel remains.
    for (const Case& c : {Case{10, CRect(4, 4, 2, 2)}, Case{6, CRect(3, 3, 0, 0)}, Case{1, CRect(0, 0, 1, 1)}}) {
        CArea2 area(nullptr, false, c.side, c.side);
        EXPECT_EQ(area.GetContentRect(), c.content) << c.side;
    }

    struct AspectCase
    {
        std::int32_t width, height;
        float ratio;
        std::int32_t newWidth, newHeight;
    };
    // The ratio is height divided by width, and only the side that is too long is cut. For 200 by
    // 100 at 1.0 the width drops to 100. For 90 by 30 at 0.25 the height becomes 22.5, cut to 22.
    // An area of width 0 stays as it is.
    const AspectCase aspects[] = {
        {200, 100, 1.0f, 100, 100}, {100, 200, 1.0f, 100, 100}, {100, 50, 0.5f, 100, 50},
        {0, 50, 2.0f, 0, 50},       {90, 30, 0.25f, 90, 22},
    };
    for (const AspectCase& c : aspects) {
        CArea2 area(nullptr, false, c.width, c.height);
        area.FitAspect(c.ratio);
        EXPECT_EQ(area.GetWidth(), c.newWidth) << c.width << "x" << c.height;
        EXPECT_EQ(area.GetHeight(), c.newHeight) << c.width << "x" << c.height;
    }
    EXPECT_EQ(CArea2::ScaledDialogSize(300, 200), CRect(0, 0, 300, 200));
}

TEST(Area, DistributeAreasSharesARectangle)
{
    struct Case
    {
        const char* name;
        int count;
        CRect rect;
        std::int32_t gap;
        bool horizontal;
        std::vector<CRect> cells; // empty: nothing is laid out
    };
    // Cell edges are computed as fractions and then rounded, so widths may differ by one while the
    // cells still fill the rectangle. Three cells in 100 have edges at 33.3 and 66.7, giving 33,
    // 34 and 33. With gaps, (102 - 3 * 4) / 4 is 22.5, and an edge on a half goes to the even
    // number: the starts 36.5 and 89.5 become 36 and 90.
    const Case cases[] = {
        {"three in a row", 3, CRect(0, 0, 100, 20), 0, true,
         {CRect(0, 0, 33, 20), CRect(33, 0, 34, 20), CRect(67, 0, 33, 20)}},
        {"row with gaps", 4, CRect(10, 5, 102, 20), 4, true,
         {CRect(10, 5, 22, 20), CRect(36, 5, 23, 20), CRect(63, 5, 23, 20), CRect(90, 5, 22, 20)}},
        {"one in a row", 1, CRect(3, 4, 50, 20), 9, true, {CRect(3, 4, 50, 20)}},
        {"column", 3, CRect(0, 10, 30, 50), 2, false,
         {CRect(0, 10, 30, 15), CRect(0, 27, 30, 16), CRect(0, 45, 30, 15)}},
        {"one in a column", 1, CRect(3, 4, 50, 20), 9, false, {CRect(3, 4, 50, 20)}},
        {"too wide", 2, CRect(0, 0, 2560, 20), 0, true, {}},
        {"too low", 2, CRect(0, 0, 100, 5), 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Owns the areas for the length of the case, since DistributeAreas is given plain
        // pointers.
        std::vector<std::unique_ptr<CArea2>> owned;
        std::vector<CArea2*> areas;
        for (int i = 0; i < c.count; ++i) {
            owned.push_back(std::make_unique<CArea2>(nullptr, false, 1, 1));
            areas.push_back(owned.back().get());
        }
        CArea2::DistributeAreas(areas, c.rect, c.gap, c.horizontal);
        // Where nothing may be laid out, each area must still have the 1 by 1 it was made with.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(areas[i]->GetRect(), c.cells.empty() ? CRect(0, 0, 1, 1) : c.cells[i]) << i;
    }

    // A null entry keeps its slot empty.
    CArea2 first(nullptr, false, 1, 1);
    CArea2 last(nullptr, false, 1, 1);
    // The width is divided by three entries, not by two areas: 90 / 3 = 30, so the last area
    // starts at 60 and the space from 30 to 59 stays free.
    CArea2::DistributeAreas({&first, nullptr, &last}, CRect(0, 0, 90, 10), 0, true);
    EXPECT_EQ(first.GetRect(), CRect(0, 0, 30, 10));
    EXPECT_EQ(last.GetRect(), CRect(60, 0, 30, 10));
}

TEST_F(AreaTree, TickReachesEveryAreaAfterItsOwnTick)
{
    AreaProbe* a = Add(root, "a", true);
    Add(*a, "a1");
    AreaProbe* b = Add(root, "b");
    double seen = 0;
    // Adds to the root's child list while the root is walking that list, so the walk has to cope
    // with the list growing under it.
    b->onTick = [&](double seconds) {
        seen = seconds;
        Add(root, "late");
    };
    journal.Take();
    root.Tick(0.04);
    EXPECT_EQ(seen, 0.04);
    // Hidden areas tick too, and a child added during the pass is ticked in it.
    EXPECT_EQ(journal.Take(), "root:tick a:tick a1:tick b:tick late:layout late:tick");
}

// Plain areas have nothing to do per frame: the pass leaves out a subtree of
// them after it found it resting once, and ticks it again as soon as a child
// or a dialog arrives in it.
TEST_F(AreaTree, APassLeavesOutRestingSubtreesUntilAChildOrDialogArrives)
{
    // The root of this tree is a plain area with two branches: quiet and deep have no work, while
    // busy is plain itself but holds a probe that ticks.
    CArea2 plain(nullptr, false, 40, 30);
    auto* quiet = new CArea2(&plain, false, 10, 10);
    plain.AddChild(quiet);
    auto* deep = new CArea2(quiet, false, 10, 10);
    quiet->AddChild(deep);
    auto* busy = new CArea2(&plain, false, 10, 10);
    plain.AddChild(busy);
    auto* ticking = new AreaProbe(busy, "ticking", &journal);
    busy->AddChild(ticking);
    journal.Take();

    for (int pass = 0; pass < 3; ++pass) {
        plain.Tick(0.04);
        EXPECT_EQ(journal.Take(), "ticking:tick") << pass;
    }
    EXPECT_TRUE(quiet->IsSubtreeResting());
    // Asks about the area alone, whereas IsSubtreeResting also covers everything beneath it.
    EXPECT_TRUE(deep->IsRestingFromTicks());
    // One ticking probe keeps all areas above it from resting, here busy and the root of the tree.
    EXPECT_FALSE(busy->IsSubtreeResting());
    EXPECT_FALSE(plain.IsSubtreeResting());

    // A child added deep in the resting subtree is ticked from the next pass on.
    auto* late = new AreaProbe(deep, "late", &journal);
    // The arrival has to wake the areas above deep as well. If quiet still counted as resting, the
    // pass would leave out its whole branch and never reach the new probe.
    deep->AddChild(late);
    journal.Take();
    plain.Tick(0.04);
    EXPECT_EQ(journal.Take(), "late:tick ticking:tick");
    EXPECT_FALSE(quiet->IsSubtreeResting());
    deep->DeleteChild(late);
    journal.Take();
    plain.Tick(0.04);
    plain.Tick(0.04);
    EXPECT_TRUE(quiet->IsSubtreeResting());

    // A dialog opened on a resting area is ticked and closes at its result.
    auto* dialog = new AreaProbe(deep, "dialog", &journal);
    deep->OpenDialog(dialog, false);
    journal.Take();
    plain.Tick(0.04);
    EXPECT_EQ(journal.Take(), "dialog:tick ticking:tick");
    // The result is picked up in the next pass, right after the dialog's own tick. The holder is a
    // plain area and writes nothing, so the journal shows only the tick and the destruction.
    dialog->SetDialogResult(1);
    plain.Tick(0.04);
    EXPECT_EQ(journal.Take(), "dialog:tick dialog:~ ticking:tick");
    EXPECT_EQ(deep->GetModalChild(), nullptr);
    plain.Tick(0.04);
    plain.Tick(0.04);
    EXPECT_TRUE(quiet->IsSubtreeResting());

    // With every area resting the whole tree rests.
    busy->DeleteChild(ticking);
    journal.Take();
    plain.Tick(0.04);
    plain.Tick(0.04);
    EXPECT_TRUE(plain.IsSubtreeResting());
    EXPECT_EQ(journal.Take(), "");
}

// Counts the passes that reach it.
class PassCounter : public CArea2
{
public:
    using CArea2::CArea2;
    // Counts first and then calls the base, which carries the tick on to the children and finds
    // out whether the subtree rests. Without that call the areas below would not be reached.
    void Tick(double seconds) override
    {
        ++passes;
        CArea2::Tick(seconds);
    }
    int passes = 0;
};

// An area that ticks at every pass does not pass over its resting children
// again until something wakes; a child that arrives is ticked in the same pass.
TEST_F(AreaTree, AnAreaThatTicksLeavesItsRestingChildrenOutUntilSomethingWakes)
{
    CArea2 plain(nullptr, false, 40, 30);
    auto* busy = new AreaProbe(&plain, "busy", &journal);
    plain.AddChild(busy);
    std::vector<PassCounter*> quiet;
    for (int i = 0; i < 3; ++i) {
        quiet.push_back(new PassCounter(busy, false, 5, 5));
        busy->AddChild(quiet.back());
        // Gives each counter a plain child, so that a whole subtree has to come to rest and not
        // just a single area.
        quiet.back()->AddChild(new CArea2(quiet.back(), false, 2, 2));
    }
    plain.Tick(0.04);
    for (PassCounter* child : quiet)
        EXPECT_EQ(child->passes, 1);
    journal.Take();
    for (int pass = 0; pass < 3; ++pass) {
        plain.Tick(0.04);
        EXPECT_EQ(journal.Take(), "busy:tick") << pass;
    }
    for (PassCounter* child : quiet) {
        EXPECT_EQ(child->passes, 1) << "found resting in the first pass, then left out";
        EXPECT_TRUE(child->IsSubtreeResting());
    }
    // The probe has a tick of its own at every pass, so it does not rest even though everything
    // below it does.
    EXPECT_FALSE(busy->IsSubtreeResting());

    // A child arriving during the busy area's own tick is ticked in the same
    // pass; its siblings are passed over once more to find them resting.
    PassCounter* late = nullptr;
    busy->onTick = [&](double) {
        busy->onTick = nullptr;
        late = new PassCounter(busy, false, 2, 2);
        busy->AddChild(late);
    };
    // The new child wakes the branch in the middle of the pass: it gets its first tick, and the
    // older siblings go from one pass to two.
    plain.Tick(0.04);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->passes, 1);
    for (PassCounter* child : quiet)
        EXPECT_EQ(child->passes, 2);
    // Only one of these two passes reaches the children. It brings the late one to 2 and the
    // others to 3, and with no wake since then they are left out again.
    plain.Tick(0.04);
    plain.Tick(0.04);
    EXPECT_EQ(late->passes, 2);
    for (PassCounter* child : quiet)
        EXPECT_EQ(child->passes, 3) << "resting again at the same count of wakes";

    // A dialog opened deep under a resting child is reached at the next pass.
    auto* dialog = new AreaProbe(quiet[1]->GetChild(0), "dialog", &journal);
    quiet[1]->GetChild(0)->OpenDialog(dialog, false);
    journal.Take();
    plain.Tick(0.04);
    EXPECT_EQ(journal.Take(), "busy:tick dialog:tick");
}

// Turns the root into a visible holder of 1024 by 600, large enough to show how dialogs are
// placed.
class AreaDialogs : public AreaTree
{
protected:
    void SetUp() override
    {
        root.SetSize(1024, 600);
        root.SetVisible(true);
        // Drops the entries from sizing and showing the root, so each test starts with an empty
        // journal.
        journal.Take();
    }
    // Only makes the dialog. It belongs to the root once OpenDialog has been called with it.
    AreaProbe* MakeDialog(const std::string& name, std::int32_t width, std::int32_t height)
    {
        return new AreaProbe(&root, name, &journal, false, width, height);
    }
};

TEST_F(AreaDialogs, DialogsAreCentredShrunkOrCovering)
{
    struct Case
    {
        std::int32_t width, height;
        bool cover;
        CRect placed;
    };
    // Centring puts a width of 300 at (1024 - 300) / 2 = 362. A dialog that is too high is cut to
    // 600 - 20 = 580 and starts at 10. One that is too wide keeps its 2000 and starts at 0 instead
    // of at a negative x. A covering dialog ignores its own size.
    const Case cases[] = {
        {300, 200, false, CRect(362, 200, 300, 200)},
        {300, 700, false, CRect(362, 10, 300, 580)},
        {2000, 100, false, CRect(0, 250, 2000, 100)},
        {300, 200, true, CRect(0, 0, 1024, 600)},
    };
    for (const Case& c : cases) {
        AreaProbe* dialog = MakeDialog("dialog", c.width, c.height);
        root.OpenDialog(dialog, c.cover);
        EXPECT_EQ(root.GetModalChild(), dialog);
        EXPECT_EQ(dialog->GetRect(), c.placed) << c.width << "x" << c.height;
        EXPECT_TRUE(dialog->IsVisible());
        // A dialog is not entered in the child list and does not count as a child.
        EXPECT_EQ(root.GetChildCount(), 0);
    }
    // Null is ignored and does not close the open dialog, which is still the one from the last
    // case.
    root.OpenDialog(nullptr, false);
    EXPECT_NE(root.GetModalChild(), nullptr);

    // A holder too low for the margin leaves the dialog's height alone.
    CArea2 low(nullptr, false, 100, 10);
    auto* dialog = new CArea2(&low, false, 20, 30);
    low.OpenDialog(dialog, false);
    // Taking 20 from a holder of height 10 would give -10, so the dialog keeps its 30.
    EXPECT_EQ(dialog->GetHeight(), 30);
}

TEST_F(AreaDialogs, ADialogClosesAtTheTickAfterItSetsItsResult)
{
    AreaProbe* dialog = MakeDialog("dialog", 300, 200);
    root.OpenDialog(dialog, false);
    // Cleans the root, so that its dirty mark at the end of the test comes from closing the
    // dialog.
    Paint(root);
    journal.Take();

    root.Tick(0.04);
    EXPECT_EQ(root.GetModalChild(), dialog);
    EXPECT_EQ(journal.Take(), "dialog:tick root:tick");

    dialog->onTick = [dialog](double) { dialog->SetDialogResult(2); };
    root.Tick(0.04);
    // The dialog ticks before its holder, so a result set in that tick is seen within the same
    // pass. The holder is told while the dialog still exists, then the dialog is destroyed, and
    // only then does the holder run its own tick.
    EXPECT_EQ(journal.Take(), "dialog:tick root:closed:dialog=2 dialog:~ root:tick");
    EXPECT_EQ(root.GetModalChild(), nullptr);
    EXPECT_TRUE(root.IsDirty());
}

TEST_F(AreaDialogs, OpeningASecondDialogClosesTheFirst)
{
    root.OpenDialog(MakeDialog("first", 10, 10), false);
    journal.Take();
    root.OpenDialog(MakeDialog("second", 10, 10), false);
    // A dialog that is pushed out reports the result 0, because it never set one, and it is gone
    // before the second is laid out.
    EXPECT_EQ(journal.Take(), "root:closed:first=0 first:~ second:layout second:shown");

    // Deleting the dialog as a child tells nobody.
    root.DeleteChild(root.GetModalChild());
    EXPECT_EQ(journal.Take(), "second:~");
    EXPECT_EQ(root.GetModalChild(), nullptr);
}

TEST_F(AreaDialogs, AHiddenHolderOpensItsDialogHiddenAndStillClosesIt)
{
    root.SetVisible(false);
    AreaProbe* dialog = MakeDialog("dialog", 10, 10);
    root.OpenDialog(dialog, false);
    EXPECT_FALSE(dialog->IsVisible());
    root.SetVisible(true);
    EXPECT_TRUE(dialog->IsVisible());
    root.SetVisible(false);

    dialog->SetDialogResult(1);
    journal.Take();
    // A hidden holder still ticks, and with it the dialog, so the result is not left waiting until
    // the holder is shown.
    root.Tick(0.04);
    EXPECT_EQ(journal.Take(), "dialog:tick root:closed:dialog=1 dialog:~ root:tick");
}

TEST_F(AreaDialogs, AChildAlreadyInTheListBecomesOnlyTheDialog)
{
    AreaProbe* child = Add(root, "child", false, 10, 10);
    root.SetFocus(child);
    // The child moves out of the list into the dialog's place. Kept in both, it would have two
    // owners and be deleted twice. The focus it held is dropped as well.
    root.OpenDialog(child, false);
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(root.GetFocus(), nullptr);
    root.OpenDialog(child, true); // the same dialog again is only placed again
    EXPECT_EQ(child->GetRect(), CRect(0, 0, 1024, 600));
    journal.Take();
    // DeleteChildren takes the open dialog along even though the child list is empty, and the
    // single "~" shows that it is destroyed once.
    root.DeleteChildren();
    EXPECT_EQ(journal.Take(), "child:~");
}

} // namespace
