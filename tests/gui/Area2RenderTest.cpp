/*
 * Builds small trees of areas under one root, renders them onto a 6 by 4 image and checks which
 * pixels changed, which areas were drawn in what order, and which rectangle was reported painted.
 * Each colour is written as one letter, so a screen is compared as rows of letters. The areas of a
 * test write to one shared journal, and taking its text empties it, so a test takes it just before
 * the step it wants to check. Tests driven by a table empty the root and build the tree again for
 * each case.
 */
#include "gui/Area2.h"
#include "gui/TextureAdapter.h"

#include "AreaProbe.h"
#include "utils/image/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

using gui_test::AreaProbe;
using gui_test::Journal;
using namespace image_test;

namespace {

// A small screen, a root area covering it and helpers to render and scribble.
class RenderPass : public ::testing::Test
{
protected:
    // The 'z' fill makes a pixel that no area painted stand out. The journal is emptied last, so
    // that what the root wrote while being set up does not appear in a test's expected text.
    void SetUp() override
    {
        screen.Fill(Px('z'), false);
        root.SetBackgroundColour(Px('a'));
        root.SetVisible(true);
        journal.Take();
    }

    // The new area belongs to its parent once added: DeleteChild and DeleteChildren destroy it,
    // and the returned pointer must not be used after that. The size goes to the constructor as
    // well as into the rectangle, and the area is fully set up before the parent gets it.
    AreaProbe* Add(CArea2& parent, const std::string& name, const CRect& rect, char background,
                   bool buffered = false)
    {
        auto* child = new AreaProbe(&parent, name, &journal, buffered, rect.GetWidth(), rect.GetHeight());
        child->SetRect(rect);
        child->SetBackgroundColour(Px(background));
        parent.AddChild(child);
        return child;
    }
    // An unforced pass over the same screen image: what it does not draw keeps the pixels of
    // earlier passes, or those of Scribble.
    void Render()
    {
        CTextureAdapter whole(screen);
        root.Render(whole, CPoint(0, 0), false);
    }
    // Renders and returns the rectangle the pass reported painted.
    CRect Paint()
    {
        // Starts from an empty rectangle, which is also the answer when nothing was drawn. The
        // report must be asked for before Render, because only views made from the adapter
        // afterwards take part in it.
        CTextureAdapter whole(screen);
        CRect painted(0, 0, 0, 0);
        whole.ReportPaintingTo(&painted);
        root.Render(whole, CPoint(0, 0), false);
        return painted;
    }
    std::string Screen() const { return Describe(screen); }
    // The letter 'y' is no area's colour in these tests, so wherever it is still there after a
    // pass, the pass wrote nothing.
    void Scribble() { screen.Fill(Px('y'), false); }

    // Declared before the root on purpose: members are destroyed in reverse order, and areas still
    // write to the journal when they are destroyed, so it has to outlive the whole tree.
    Journal journal;
    CQuorvixImage screen{6, 4};
    AreaProbe root{nullptr, "root", &journal, false, 6, 4};
    // These three are set anew for each case of the painted rectangle test, whose table of changes
    // is built before the areas exist and reaches them through the fixture. Other tests have
    // locals of the same names that hide them.
    AreaProbe* left = nullptr;
    AreaProbe* inner = nullptr;
    AreaProbe* corner = nullptr;
};

TEST_F(RenderPass, PaintsTheWholeTreeTheFirstTime)
{
    Add(root, "child", CRect(1, 1, 3, 2), 'b');
    ASSERT_TRUE(root.NeedsRedraw());
    Render();
    EXPECT_EQ(Screen(), Expected(6, 4, {"a a a a a a", "a b b b a a", "a b b b a a", "a a a a a a"}));
    EXPECT_FALSE(root.NeedsRedraw());
    // The layout and shown entries of the added child come before any drawing. A parent is drawn
    // before its child, since its background would otherwise cover the child.
    EXPECT_EQ(journal.Take(), "child:layout child:shown child:layout root:draw child:draw");

    // Nothing is dirty: nothing is drawn.
    Scribble();
    Render();
    EXPECT_EQ(Screen(), Expected(6, 4, {"y y y y y y", "y y y y y y", "y y y y y y", "y y y y y y"}));
    EXPECT_EQ(journal.Take(), "");
}


// A clean tree is not searched again until something changes; each change
// that makes a part of it want drawing is seen at the next question.
TEST_F(RenderPass, ACleanTreeNeedsDrawingAgainAfterEveryKindOfChange)
{
    AreaProbe* child = Add(root, "child", CRect(1, 1, 3, 2), 'b');
    AreaProbe* deep = Add(*child, "deep", CRect(0, 0, 1, 1), 'c');
    AreaProbe* hidden = Add(*child, "hidden", CRect(1, 0, 1, 1), 'd');
    hidden->SetVisible(false);
    Render();
    // Asked twice because the second question is put to a tree already found clean: it must get
    // the same answer, and the changes below must still be noticed after it.
    ASSERT_FALSE(root.NeedsRedraw());
    ASSERT_FALSE(root.NeedsRedraw());

    // The changes build on each other and must stay in this order. The area shown by the fourth is
    // deleted by the ninth, the dialog opened by the seventh is the modal child deleted by the
    // eighth, and the fifth leaves "deep" hidden for the checks after the loop.
    const std::function<void()> changes[] = {
        [&] { deep->Invalidate(); },
        [&] { deep->InvalidateIfLookChanged(); },
        [&] { child->Invalidate(); },
        [&] { hidden->SetVisible(true); },
        [&] { deep->SetVisible(false); },
        [&] { Add(*child, "late", CRect(2, 1, 1, 1), 'e'); },
        [&] { child->OpenDialog(new AreaProbe(child, "dialog", &journal, false, 2, 1), false); },
        [&] { child->DeleteChild(child->GetModalChild()); },
        [&] { child->DeleteChild(hidden); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        // The index, counted from zero, tells which change failed: 6 is the opening of the dialog.
        EXPECT_TRUE(root.NeedsRedraw()) << i;
        Render();
        EXPECT_FALSE(root.NeedsRedraw()) << i;
    }
    // A change in a hidden subtree wants no drawing, until it is shown.
    deep->Invalidate();
    // "deep" has been hidden since the fifth change, so its mark must not reach the root.
    EXPECT_FALSE(root.NeedsRedraw());
    deep->SetVisible(true);
    EXPECT_TRUE(root.NeedsRedraw());
    Render();
    EXPECT_FALSE(root.NeedsRedraw());
    // Marked again below an area found clean with it hidden.
    deep->Invalidate();
    EXPECT_TRUE(root.NeedsRedraw());
    EXPECT_TRUE(child->NeedsRedraw());
}
// What an area's drawing marks, anywhere in the tree, is drawn by the end of
// the next frame, and a frame after that draws nothing: the walk that found
// a part clean must not have missed a mark set behind it.
TEST_F(RenderPass, WhatADrawingMarksInTheTreeIsDrawnByTheNextFrame)
{
    // Declared ahead of the table because its functions capture these variables by reference: they
    // are still null when the table is built and point to the current round's areas when a
    // function runs.
    AreaProbe* first = nullptr;
    AreaProbe* deep = nullptr;
    AreaProbe* hidden = nullptr;
    AreaProbe* third = nullptr;
    struct Case
    {
        const char* name;
        std::function<void()> mark;
        // The journal of the frame in which "second" sets the mark, and then that of the frame
        // after it.
        const char* sameFrame;
        const char* nextFrame;
    };
    // The walk goes first, deep, hidden, second, third. A mark set on an area still ahead of
    // "second" is drawn in the same frame, while one set behind it, or on the root, waits for the
    // next. Hiding or removing a child makes the parent repaint its place, and with it all the
    // shown children. The last case destroys a sibling while the walk is still among the root's
    // children.
    const Case cases[] = {
        {"an earlier sibling", [&] { first->Invalidate(); }, "second:draw", "first:draw deep:draw"},
        {"an area below an earlier sibling", [&] { deep->Invalidate(); }, "second:draw", "deep:draw"},
        {"a later sibling", [&] { third->Invalidate(); }, "second:draw third:draw", ""},
        {"the parent", [&] { root.Invalidate(); }, "second:draw",
         "root:draw first:draw deep:draw second:draw third:draw"},
        {"an earlier sibling hidden", [&] { first->SetVisible(false); }, "second:draw deep:hidden first:hidden",
         "root:draw second:draw third:draw"},
        {"an area below an earlier sibling shown", [&] { hidden->SetVisible(true); }, "second:draw hidden:layout hidden:shown",
         "hidden:draw"},
        {"a child added to an earlier sibling", [&] { Add(*first, "late", CRect(1, 1, 1, 1), 'e'); },
         "second:draw late:layout late:shown late:layout", "late:draw"},
        {"a later sibling removed", [&] { root.DeleteChild(third); }, "second:draw third:~",
         "root:draw first:draw deep:draw second:draw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.DeleteChildren();
        first = Add(root, "first", CRect(0, 0, 2, 2), 'b');
        deep = Add(*first, "deep", CRect(0, 0, 1, 1), 'c');
        hidden = Add(*first, "hidden", CRect(1, 0, 1, 1), 'd');
        hidden->SetVisible(false);
        AreaProbe* second = Add(root, "second", CRect(2, 0, 2, 2), 'f');
        third = Add(root, "third", CRect(4, 0, 2, 2), 'g');
        Render();
        ASSERT_FALSE(root.NeedsRedraw());
        journal.Take();

        // Lets "second" make its change only once. Some changes cause it to be drawn again in the
        // next frame, and marking the root from there each time would keep the tree dirty for
        // ever, so the last pass could not be empty.
        bool marked = false;
        second->onDraw = [&](CBaseImage&) {
            if (!marked) {
                marked = true;
                c.mark();
            }
        };
        second->Invalidate();
        Render();
        EXPECT_EQ(journal.Take(), c.sameFrame);
        Render();
        EXPECT_EQ(journal.Take(), c.nextFrame);
        EXPECT_FALSE(root.NeedsRedraw());
        Render();
        EXPECT_EQ(journal.Take(), "");
    }
}

// An area told of changes more often than its picture changes: the frame
// asks it once whether what it shows changed, and draws it only then.
class LampProbe : public AreaProbe
{
public:
    // The picture is one flat colour. Drawing it records the colour in "shown", so the comparison
    // in LookChanged is always with what was last drawn, not with what was last told.
    LampProbe(CArea2* parent, std::string name, Journal* journal) : AreaProbe(parent, std::move(name), journal)
    {
        onDraw = [this](CBaseImage& view) {
            view.FillRows(Px(look), false);
            shown = look;
        };
    }
    bool LookChanged() override
    {
        // Counts the questions, so that a test can tell one question per frame from one per
        // notice.
        ++asked;
        return look != shown;
    }
    char look = 'c';
    // Zero is none of the looks used, so a lamp that was never drawn counts as changed.
    char shown = 0;
    int asked = 0;
};

TEST_F(RenderPass, AnAreaToldOfAChangeIsDrawnOnlyWhenItsLookChangedAndShowsWhatAWholeDrawingShows)
{
    auto* lamp = new LampProbe(&root, "lamp", &journal);
    lamp->SetRect(CRect(1, 1, 2, 2));
    root.AddChild(lamp);
    auto* other = new LampProbe(&root, "other", &journal);
    other->SetRect(CRect(4, 0, 2, 2));
    root.AddChild(other);
    Paint();
    ASSERT_EQ(lamp->shown, 'c');
    // Draws the whole tree by force onto an image of its own, leaving the screen alone. This draws
    // the lamp too, which is why it is called after the counts are checked and why they are reset
    // at the start of each case.
    const auto wholeDrawing = [&] {
        CQuorvixImage image(6, 4);
        image.Fill(Px('z'), false);
        CTextureAdapter whole(image);
        root.Render(whole, CPoint(0, 0), true);
        return Describe(image);
    };
    struct Case
    {
        const char* name;
        std::function<void()> change;
        // The rectangle is that of the whole pass, while the two counts below are the lamp's
        // alone. In the last case the other area is painted and the lamp is neither asked nor
        // drawn.
        CRect painted;
        int asked;
        int draws;
    };
    const Case cases[] = {
        {"told of a change that shows", [&] { lamp->look = 'd'; lamp->InvalidateIfLookChanged(); },
         CRect(1, 1, 2, 2), 1, 1},
        {"told of a change that does not show", [&] { lamp->InvalidateIfLookChanged(); }, CRect(0, 0, 0, 0), 1, 0},
        {"told three times in one frame",
         [&] {
             lamp->look = 'e';
             for (int i = 0; i < 3; ++i)
                 lamp->InvalidateIfLookChanged();
         },
         CRect(1, 1, 2, 2), 1, 1},
        {"told with no change, and marked dirty",
         [&] {
             // The dirty mark is enough by itself: the question is still put once, but the answer
             // that nothing changed does not hold the drawing back.
             lamp->InvalidateIfLookChanged();
             lamp->Invalidate();
         },
         CRect(1, 1, 2, 2), 1, 1},
        {"told with no change while its parent is drawn",
         [&] {
             lamp->InvalidateIfLookChanged();
             root.Invalidate();
         },
         CRect(0, 0, 6, 4), 1, 1},
        {"told while hidden, drawn when shown",
         [&] {
             lamp->SetVisible(false);
             // Repaints the root where the lamp was, so that the pass checked afterwards has only
             // the lamp left to paint. The hidden lamp is neither asked nor drawn here, so the
             // counts stay at zero.
             Paint();
             lamp->InvalidateIfLookChanged();
             EXPECT_FALSE(root.NeedsRedraw()) << "nothing shown changed";
             lamp->SetVisible(true);
         },
         CRect(1, 1, 2, 2), 1, 1},
        {"another area told", [&] { other->look = 'g'; other->InvalidateIfLookChanged(); }, CRect(4, 0, 2, 2), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The looks carry over from case to case, but the counts must not: each case expects its
        // own numbers.
        lamp->asked = 0;
        lamp->draws = 0;
        c.change();
        EXPECT_EQ(Paint(), c.painted);
        EXPECT_EQ(lamp->asked, c.asked);
        EXPECT_EQ(lamp->draws, c.draws);
        EXPECT_FALSE(root.NeedsRedraw());
        const std::string shown = Screen();
        EXPECT_EQ(shown, wholeDrawing()) << "the screen shows what a whole drawing shows";
    }
}

TEST_F(RenderPass, RepaintsOnlyTheDirtySubtree)
{
    AreaProbe* left = Add(root, "left", CRect(0, 0, 2, 4), 'b');
    AreaProbe* inner = Add(*left, "inner", CRect(0, 1, 1, 1), 'c');
    Add(root, "right", CRect(3, 0, 2, 4), 'd');
    Render();
    journal.Take();

    Scribble();
    // A dirty area takes its children with it, because its background covers them: "inner" is
    // drawn again although nobody marked it.
    left->Invalidate();
    Render();
    EXPECT_EQ(journal.Take(), "left:draw inner:draw");
    EXPECT_EQ(Screen(), Expected(6, 4, {"b b y y y y", "c b y y y y", "b b y y y y", "b b y y y y"}));

    Scribble();
    // The other way round nothing spreads: the parent is not drawn for a child's sake, and a
    // single pixel changes.
    inner->Invalidate();
    Render();
    EXPECT_EQ(journal.Take(), "inner:draw");
    EXPECT_EQ(Screen(), Expected(6, 4, {"y y y y y y", "c y y y y y", "y y y y y y", "y y y y y y"}));
}

// The pass leaves clean subtrees out; what is dirty deep under clean areas
// is still found, and so is an area that a drawing earlier in the same pass
// marks dirty.
TEST_F(RenderPass, DirtyAreasUnderCleanOnesAreFoundAndCleanSubtreesLeftOut)
{
    AreaProbe* left = Add(root, "left", CRect(0, 0, 3, 4), 'b');
    AreaProbe* middle = Add(*left, "middle", CRect(0, 0, 3, 3), 'c');
    AreaProbe* deep = Add(*middle, "deep", CRect(1, 1, 1, 1), 'd');
    AreaProbe* right = Add(root, "right", CRect(3, 0, 3, 4), 'e');
    // Placed in "right", which starts at column 3, so on the screen this is the pixel at column 4,
    // row 2.
    AreaProbe* far = Add(*right, "far", CRect(1, 2, 1, 1), 'f');
    Render();
    journal.Take();

    Scribble();
    deep->Invalidate();
    CRect painted = Paint();
    EXPECT_EQ(journal.Take(), "deep:draw");
    EXPECT_EQ(Screen(), Expected(6, 4, {"y y y y y y", "y d y y y y", "y y y y y y", "y y y y y y"}));
    EXPECT_EQ(painted, CRect(1, 1, 1, 1));

    // The first drawing marks an area of the other subtree dirty: both are
    // drawn in the one pass, as the tree's order has them.
    Scribble();
    // "right" and all below it are clean when the pass starts. "far" comes later in the tree's
    // order than "deep", so the walk still reaches it and no second pass is needed.
    deep->onDraw = [&](CBaseImage&) { far->Invalidate(); };
    deep->Invalidate();
    Render();
    EXPECT_EQ(journal.Take(), "deep:draw far:draw");
    EXPECT_EQ(Screen(), Expected(6, 4, {"y y y y y y", "y d y y y y", "y y y y f y", "y y y y y y"}));
    EXPECT_FALSE(root.NeedsRedraw());

    // A forced pass still draws every area.
    deep->onDraw = nullptr;
    CTextureAdapter whole(screen);
    root.Render(whole, CPoint(0, 0), true);
    EXPECT_EQ(journal.Take(), "root:draw left:draw middle:draw deep:draw right:draw far:draw");
}

TEST_F(RenderPass, HiddenAreasAreNeitherDrawnNorWaitedFor)
{
    AreaProbe* child = Add(root, "child", CRect(1, 1, 3, 2), 'b');
    Render();
    child->SetVisible(false);
    EXPECT_TRUE(root.NeedsRedraw()); // the parent repaints where the child was
    Render();
    EXPECT_EQ(Screen(), Expected(6, 4, {"a a a a a a", "a a a a a a", "a a a a a a", "a a a a a a"}));
    journal.Take();

    child->Invalidate();
    EXPECT_FALSE(root.NeedsRedraw());
    child->SetVisible(true);
    Render();
    // Showing costs less than hiding: the child covers its own place, so the root is not drawn
    // again. The mark set while it was hidden adds no second drawing.
    EXPECT_EQ(journal.Take(), "child:layout child:shown child:draw");
}

TEST_F(RenderPass, UnbufferedAreasFillBufferedOnesCopyTheirImage)
{
    AreaProbe* clear = Add(root, "clear", CRect(0, 0, 2, 1), 'b');
    // The zero colour replaces the root's 'a' and shows as 'T' on the screen: the background is
    // written over what is there, not blended with it.
    clear->SetBackgroundColour(CColourRgba(0u));
    AreaProbe* buffered = Add(root, "buffered", CRect(3, 1, 2, 2), 'b', true);
    // The own image starts with what lies beneath (the root's background) ...
    EXPECT_EQ(Describe(buffered->GetOwnImage()), Expected(2, 2, {"a a", "a a"}));
    // Pixel 1, 0 of an image placed at 3, 1 comes out at column 4, row 1 of the screen.
    buffered->GetOwnImage().SetPixelXY(1, 0, Px('e'));
    Render();
    EXPECT_EQ(Screen(), Expected(6, 4, {"T T a a a a", "a a a a e a", "a a a a a a", "a a a a a a"}));
}

TEST_F(RenderPass, ABufferedChildTakesItsBufferedParentsPixels)
{
    AreaProbe* parent = Add(root, "parent", CRect(0, 0, 4, 3), 'b', true);
    // Filled with a running alphabet, so that each pixel tells where it came from: the rows are "a
    // b c d", "e f g h" and "i j k l". A child at 1, 1 therefore begins with "f g" and "j k".
    CQuorvixImage& own = parent->GetOwnImage();
    for (std::uint32_t i = 0; i < 12; ++i)
        own.SetPixelAt(i, Px(char('a' + i)));
    AreaProbe* child = Add(*parent, "child", CRect(1, 1, 2, 3), 'c', true);
    // The row below the parent's image keeps what the child's image held.
    EXPECT_EQ(Describe(child->GetOwnImage()), Expected(2, 3, {"f g", "j k", "B B"}));
    // Moving the child takes the parent's pixels again from the new place, one column further
    // right.
    child->SetX(2);
    EXPECT_EQ(Describe(child->GetOwnImage()), Expected(2, 3, {"g h", "k l", "B B"}));
}

TEST_F(RenderPass, AreasDrawInTheirOwnCoordinates)
{
    AreaProbe* child = Add(root, "child", CRect(2, 1, 3, 3), 'b');
    AreaProbe* grandchild = Add(*child, "grandchild", CRect(1, 1, 2, 2), 'c');
    // The view's 0, 0 is the grandchild's corner: 2 + 1 and 1 + 1 put the 'd' at column 3, row 2
    // of the screen. The other three pixels stay 'c', so the background was filled before this
    // ran.
    grandchild->onDraw = [](CBaseImage& view) {
        EXPECT_EQ(view.GetWidth(), 2);
        EXPECT_EQ(view.GetHeight(), 2);
        view.SetPixelXY(0, 0, Px('d'));
    };
    Render();
    EXPECT_EQ(Screen(), Expected(6, 4, {"a a a a a a", "a a b b b a", "a a b d c a", "a a b c c a"}));
}

// Children that lie partly or wholly outside their parent, or off the screen,
// are cut to their parent: nothing is written outside it, or outside the screen,
// whatever they draw.
TEST_F(RenderPass, ChildrenAreCutToTheirParentAndTheScreen)
{
    struct Case
    {
        const char* name;
        CRect parent;
        CRect child; // relative to the parent
        std::vector<std::string> rows;
    };
    // The expected cut follows from adding the two positions. In "left and above" the child starts
    // at 1 - 3 = -2 and is 5 wide, so it ends before column 3. The parent starts at column 1,
    // which leaves columns 1 and 2, and the rows come out alike.
    const Case cases[] = {
        {"inside", CRect(1, 1, 4, 2), CRect(1, 0, 2, 1),
         {"a a a a a a", "a b c c b a", "a b b b b a", "a a a a a a"}},
        {"left and above", CRect(1, 1, 4, 2), CRect(-3, -3, 5, 5),
         {"a a a a a a", "a c c b b a", "a c c b b a", "a a a a a a"}},
        {"right and below", CRect(1, 1, 4, 2), CRect(2, 1, 9, 9),
         {"a a a a a a", "a b b b b a", "a b b c c a", "a a a a a a"}},
        {"parent off the screen", CRect(-2, 2, 9, 9), CRect(1, 1, 20, 20),
         {"a a a a a a", "a a a a a a", "b b b b b b", "c c c c c c"}},
        {"child off the left", CRect(-2, 0, 4, 2), CRect(1, 0, 2, 1),
         {"c b a a a a", "b b a a a a", "a a a a a a", "a a a a a a"}},
        {"outside the parent", CRect(1, 1, 4, 2), CRect(4, 0, 3, 3),
         {"a a a a a a", "a b b b b a", "a b b b b a", "a a a a a a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.DeleteChildren();
        AreaProbe* parent = Add(root, "parent", CRect(0, 0, 1, 1), 'b');
        parent->SetRect(c.parent);
        AreaProbe* child = Add(*parent, "child", c.child, 'c');
        // Goes through the view's different ways of drawing, since each has to do its own cutting.
        // All use the child's colour, so a 'c' outside the expected place shows that one of them
        // wrote too far.
        child->onDraw = [](CBaseImage& view) {
            // Draw everything, far past every edge: only the visible part may change.
            const CQuorvixImage big = [] {
                // Laid at -20, -20, an image of 60 by 60 reaches up to 39 in both directions, past
                // the far edge of even the 20 by 20 child.
                CQuorvixImage image(60, 60);
                image.Fill(Px('c'), false);
                return image;
            }();
            view.FillRows(Px('c'), false);
            view.CopyImageAt(CPoint(-20, -20), big, false);
            view.BlendImageAt(CPoint(-20, -20), big);
            view.FillRect(Px('c'), CRect(-20, -20, 60, 60));
            view.DrawLine(-30, -30, 40, 40, Px('c'));
            for (int y = -30; y < 40; ++y)
                for (int x = -30; x < 40; ++x)
                    view.SetPixelAtPoint(CPoint(x, y), Px('c'));
        };
        screen.Fill(Px('z'), false);
        root.Invalidate();
        Render();
        EXPECT_EQ(Screen(), Expected(6, 4, c.rows));
    }
}

// An area whose Draw sets every pixel no child paints over, in its own
// colour: its parent's background is not filled under it.
class OwnBackground : public AreaProbe
{
public:
    using AreaProbe::AreaProbe;
    // A promise with a duty: nothing is filled under this area, so any pixel its Draw leaves out
    // keeps what the screen held before.
    bool PaintsOwnBackground() const override { return true; }
    void Draw(CBaseImage& view) override
    {
        // The gaps are filled last. They leave out the places of shown children only, so the place
        // of a hidden child gets the 'f' as well.
        AreaProbe::Draw(view);
        for (const CRect& rect : GetUncoveredRects(view))
            view.FillRect(Px('f'), rect);
    }
};

// A whole repaint leaves the background out where a child paints over it
// anyway: whatever the screen held before, every pixel comes out as the
// areas painted one over the other would leave it.
TEST_F(RenderPass, AWholeRepaintLeavesNothingOfWhatWasUnderIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> build;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"no child", [] {}, {"a a a a a a", "a a a a a a", "a a a a a a", "a a a a a a"}},
        {"side by side with a gap",
         [this] {
             Add(root, "b", CRect(0, 0, 2, 4), 'b');
             Add(root, "c", CRect(3, 0, 3, 2), 'c');
         },
         {"b b a c c c", "b b a c c c", "b b a a a a", "b b a a a a"}},
        {"one over the other",
         [this] {
             Add(root, "b", CRect(0, 0, 4, 3), 'b');
             Add(root, "c", CRect(2, 1, 4, 3), 'c');
         },
         {"b b b b a a", "b b c c c c", "b b c c c c", "a a c c c c"}},
        {"a hidden child leaves its place to the parent",
         [this] {
             Add(root, "b", CRect(0, 0, 6, 4), 'b')->SetVisible(false);
             Add(root, "c", CRect(1, 1, 2, 2), 'c');
         },
         {"a a a a a a", "a c c a a a", "a c c a a a", "a a a a a a"}},
        {"partly outside the parent",
         [this] {
             Add(root, "b", CRect(-2, -1, 4, 3), 'b');
             Add(root, "c", CRect(4, 2, 5, 5), 'c');
         },
         {"b b a a a a", "b b a a a a", "a a a a c c", "a a a a c c"}},
        {"grandchildren over their parent",
         [this] {
             AreaProbe* b = Add(root, "b", CRect(0, 0, 6, 4), 'b');
             Add(*b, "d", CRect(0, 0, 3, 4), 'd');
             Add(*b, "e", CRect(3, 0, 3, 2), 'e');
         },
         {"d d d e e e", "d d d e e e", "d d d b b b", "d d d b b b"}},
        {"a buffered child",
         [this] {
             // The image is copied as it is, zero pixel included: its pixel 1, 1 replaces the
             // root's background at column 2, row 2 and shows as 'T'.
             AreaProbe* b = Add(root, "b", CRect(1, 1, 2, 2), 'b', true);
             b->GetOwnImage().Fill(Px('e'), false);
             b->GetOwnImage().SetPixelXY(1, 1, CColourRgba(0u));
         },
         {"a a a a a a", "a e e a a a", "a e T a a a", "a a a a a a"}},
        {"a child with an open dialog",
         [this] {
             // The holder covers the whole root, yet it must not count as covering it: with the
             // dialog open neither the holder nor its child is drawn, so the root has to fill
             // everything around the dialog.
             AreaProbe* holder = Add(root, "holder", CRect(0, 0, 6, 4), 'b');
             Add(*holder, "child", CRect(0, 0, 6, 1), 'c');
             auto* dialog = new AreaProbe(holder, "dialog", &journal, false, 2, 2);
             dialog->SetBackgroundColour(Px('d'));
             holder->OpenDialog(dialog, false);
         },
         {"a a a a a a", "a a d d a a", "a a d d a a", "a a a a a a"}},
        {"a child that paints its own background",
         [this] {
             auto* own = new OwnBackground(&root, "own", &journal, false, 4, 3);
             own->SetRect(CRect(1, 1, 4, 3));
             // This colour must not turn up in the expected rows, because nothing fills the
             // background of an area that paints its own.
             own->SetBackgroundColour(Px('b'));
             root.AddChild(own);
             Add(*own, "c", CRect(1, 0, 2, 2), 'c');
             Add(*own, "d", CRect(3, 2, 1, 1), 'd')->SetVisible(false);
         },
         {"a a a a a a", "a f c c f a", "a f c c f a", "a f f f f a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.DeleteChildren();
        c.build();
        // Two different grounds, so that a pixel nobody painted cannot match the expected letter
        // by chance.
        for (const char under : {'y', 'z'}) {
            screen.Fill(Px(under), false);
            CTextureAdapter whole(screen);
            root.Render(whole, CPoint(0, 0), true);
            EXPECT_EQ(Screen(), Expected(6, 4, c.rows)) << "over " << under;
        }
    }
}

TEST_F(RenderPass, UncoveredRectsAreThePartsNoShownChildPaints)
{
    struct Case
    {
        const char* name;
        std::vector<CRect> children;
        // One entry for each child, in the same order: the loop below reads both lists with one
        // index.
        std::vector<bool> shown;
        // 'o' where the parent itself must paint, '.' under a child.
        std::vector<std::string> rows;
    };
    // In the overlapping case the first child, cut to the root, covers columns 0 and 1 of rows 0
    // and 1, and the second covers columns 1 and 2 of rows 1 and 2. Row 1 is therefore covered up
    // to column 2 and reads "...ooo".
    const Case cases[] = {
        {"none", {}, {}, {"oooooo", "oooooo", "oooooo", "oooooo"}},
        {"all", {CRect(0, 0, 6, 4)}, {true}, {"......", "......", "......", "......"}},
        {"a hidden one", {CRect(0, 0, 6, 4)}, {false}, {"oooooo", "oooooo", "oooooo", "oooooo"}},
        {"a grid with gaps",
         {CRect(0, 0, 2, 2), CRect(3, 0, 2, 2), CRect(0, 3, 2, 1), CRect(3, 3, 3, 1)},
         {true, true, true, true},
         {"..o..o", "..o..o", "oooooo", "..o..."}},
        {"overlapping and past the edges",
         {CRect(-3, -3, 5, 5), CRect(1, 1, 2, 2), CRect(4, 2, 9, 9)},
         {true, true, true},
         {"..oooo", "...ooo", "o..o..", "oooo.."}},
        {"empty rectangles", {CRect(1, 1, 0, 3), CRect(2, 0, 3, 0)}, {true, true}, {"oooooo", "oooooo", "oooooo", "oooooo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.DeleteChildren();
        for (std::size_t i = 0; i < c.children.size(); ++i)
            Add(root, "child", c.children[i], 'b')->SetVisible(c.shown[i]);
        // The image serves as a tally: 'u' means not yet claimed, and each returned rectangle
        // turns its pixels into 'o'.
        CQuorvixImage marks(6, 4);
        marks.Fill(Px('u'), false);
        CTextureAdapter whole(marks);
        const std::vector<CRect> open = root.GetUncoveredRects(whole);
        for (const CRect& rect : open)
            for (std::int32_t y = rect.GetY(); y < rect.GetY() + rect.GetHeight(); ++y)
                for (std::int32_t x = rect.GetX(); x < rect.GetX() + rect.GetWidth(); ++x) {
                    // Must come before the pixel is touched: the coordinates are turned into
                    // unsigned ones below, where a negative one would become huge.
                    ASSERT_TRUE(x >= 0 && y >= 0 && x < 6 && y < 4) << x << ", " << y;
                    // A pixel that is already 'o' lies in two rectangles, and the parent would
                    // paint it twice.
                    EXPECT_EQ(marks.GetPixelXY(std::uint32_t(x), std::uint32_t(y)), Px('u'))
                        << "twice at " << x << ", " << y;
                    marks.SetPixelXY(std::uint32_t(x), std::uint32_t(y), Px('o'));
                }
        std::vector<std::string> rows;
        for (const std::string& row : c.rows) {
            // Brings the drawing into the form that Expected takes: "..o" becomes "u u o".
            std::string spaced;
            for (const char mark : row)
                spaced += std::string(spaced.empty() ? "" : " ") + (mark == '.' ? 'u' : mark);
            rows.push_back(spaced);
        }
        EXPECT_EQ(Describe(marks), Expected(6, 4, rows));
    }
}

TEST_F(RenderPass, AnOpenDialogIsDrawnAloneOverItsHolder)
{
    AreaProbe* holder = Add(root, "holder", CRect(0, 0, 6, 4), 'b');
    Add(*holder, "child", CRect(0, 0, 6, 1), 'c');
    // A dialog of 2 by 2 in a holder of 6 by 4 lands in the middle, at 2, 1.
    auto* dialog = new AreaProbe(holder, "dialog", &journal, false, 2, 2);
    dialog->SetBackgroundColour(Px('d'));
    holder->OpenDialog(dialog, false);
    Render();
    journal.Take();
    // Only the dialog is drawn; the holder stays dirty while it is open.
    EXPECT_EQ(Screen(), Expected(6, 4, {"a a a a a a", "a a d d a a", "a a d d a a", "a a a a a a"}));
    EXPECT_TRUE(holder->IsDirty());

    Scribble();
    // The holder's mark has no effect while the dialog is open, and the dialog itself is clean, so
    // the pass draws nothing.
    holder->Invalidate();
    Render();
    EXPECT_EQ(journal.Take(), "");
    EXPECT_EQ(Screen(), Expected(6, 4, {"y y y y y y", "y y y y y y", "y y y y y y", "y y y y y y"}));

    // A forced repaint of an ancestor covers the holder; the dialog is drawn over it.
    root.Invalidate();
    Render();
    EXPECT_EQ(journal.Take(), "root:draw dialog:draw");
    EXPECT_EQ(Screen(), Expected(6, 4, {"a a a a a a", "a a d d a a", "a a d d a a", "a a a a a a"}));

    dialog->SetDialogResult(1);
    // With a result set, one tick closes the dialog. What that writes to the journal is dropped,
    // as only the drawing that follows matters here.
    root.Tick(0.04);
    journal.Take();
    ASSERT_TRUE(root.NeedsRedraw());
    Render();
    // The holder is drawn again with its child and covers the dialog's place by itself, so the
    // root is left out.
    EXPECT_EQ(journal.Take(), "holder:draw child:draw");
    EXPECT_EQ(Screen(), Expected(6, 4, {"c c c c c c", "b b b b b b", "b b b b b b", "b b b b b b"}));
}

// The painted rectangle is what the screen image takes of a frame: it must
// hold every pixel a pass changed, and no more than the areas it drew.
TEST_F(RenderPass, APassReportsTheSmallestRectangleHoldingWhatItPainted)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        CRect painted;
    };
    // One rectangle has to hold all that was painted. "inner" at 0, 1 and "corner", cut to columns
    // 4 and 5 of rows 2 and 3, together give columns 0 to 5 and rows 1 to 3, clean pixels between
    // them included.
    const Case cases[] = {
        {"nothing dirty", [] {}, CRect(0, 0, 0, 0)},
        {"one nested area", [this] { inner->Invalidate(); }, CRect(0, 1, 1, 1)},
        {"a subtree", [this] { left->Invalidate(); }, CRect(0, 0, 2, 4)},
        {"two areas apart", [this] { inner->Invalidate(); corner->Invalidate(); },
         CRect(0, 1, 6, 3)},
        {"cut to the screen", [this] { corner->Invalidate(); }, CRect(4, 2, 2, 2)},
        {"the whole tree", [this] { root.Invalidate(); }, CRect(0, 0, 6, 4)},
        {"a dialog opened over its holder",
         [this] { left->OpenDialog(new AreaProbe(left, "dialog", &journal, false, 2, 2), false); },
         CRect(0, 1, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.DeleteChildren();
        left = Add(root, "left", CRect(0, 0, 2, 4), 'b');
        inner = Add(*left, "inner", CRect(0, 1, 1, 1), 'c');
        corner = Add(root, "corner", CRect(4, 2, 5, 5), 'd');
        // Paints the new tree whole and leaves it clean, so that the next pass reports the change
        // alone.
        EXPECT_EQ(Paint(), CRect(0, 0, 6, 4));
        c.change();
        EXPECT_EQ(Paint(), c.painted);
    }
    // A view made before the report is asked for stays silent.
    CTextureAdapter whole(screen);
    CRect painted(0, 0, 0, 0);
    CTextureAdapter before(CRect(1, 1, 2, 2), whole);
    whole.ReportPaintingTo(&painted);
    before.MarkPainted();
    EXPECT_EQ(painted, CRect(0, 0, 0, 0));
    // A view made after the request does report, and its rectangle is given in the coordinates of
    // the adapter it was made from.
    CTextureAdapter(CRect(1, 1, 2, 2), whole).MarkPainted();
    EXPECT_EQ(painted, CRect(1, 1, 2, 2));
}

TEST_F(RenderPass, StippleBackgroundLaysACheckerboard)
{
    // The pattern goes straight into the image passed in, with no pass and no child involved.
    // Where column and row add up to an odd number the pixel is the root's background 'a', and
    // elsewhere it is 'B'.
    CQuorvixImage image(4, 3);
    root.StippleBackground(image);
    EXPECT_EQ(Describe(image), Expected(4, 3, {"B a B a", "a B a B", "B a B a"}));
}

} // namespace
