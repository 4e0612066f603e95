// A grid that keeps its cells draws, at every step, the same pixels as the
// same grid drawing every cell anew: scrolled a row or a page either way,
// gliding through offsets between rows, past either end, with a selection,
// a highlight that moves, a running row whose progress and text change each
// frame, a new colour or size, a background seen through, turned off, and
// hidden and shown again. The grid that keeps its cells paints its own
// background and places its rows straight on the screen; the other has the
// background filled under it and its rows put together on its canvas.
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaGridSmart.h"

#include "gui/widgets/GuardedScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

struct Row
{
    int id;
};

// What the cells show: a cuelist's cells, in short.
struct Sources
{
    std::vector<Row> rows;
    int current = -1;
    int running = -1;
    float progress = 0.0f;
    std::vector<int> highlighted;
    CColourRgba iconColour{255, 255, 255, 255};
    CColourRgba runningColour{0, 200, 0, 255};

    Sources()
    {
        for (int i = 0; i < 60; ++i)
            rows.push_back({i});
    }

    static std::int32_t Count(void* o, CAreaGridSmart<Row>*)
    {
        return static_cast<std::int32_t>(static_cast<Sources*>(o)->rows.size());
    }
    static Row* At(void* o, CAreaGridSmart<Row>*, std::int32_t row)
    {
        return &static_cast<Sources*>(o)->rows[static_cast<std::size_t>(row)];
    }
    static void Cell(void* o, CAreaGridSmart<Row>*, std::int32_t column, std::int32_t row, std::string& text,
                     CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons, float& progress)
    {
        const auto& self = *static_cast<Sources*>(o);
        if (row < 0 || row >= static_cast<std::int32_t>(self.rows.size()))
            return;
        highlighted = std::find(self.highlighted.begin(), self.highlighted.end(), row) != self.highlighted.end();
        switch (column) {
        case 0: text = std::to_string(row + 1) + ".0" + (row == self.current ? ">" : ""); break;
        case 1:
            if (row == self.running) {
                text = std::to_string(static_cast<int>(self.progress * 100.0f)) + "%";
                colour = self.runningColour;
                progress = self.progress;
            } else {
                text = "0.00";
            }
            break;
        case 2:
            text = "Step " + std::to_string(row + 1);
            if (row % 4 == 0) {
                CQuorvixImage icon(12, 12);
                icon.Fill(self.iconColour, false);
                icon.SetPixelXY(3, 3, CColourRgba(255, 0, 0, 255));
                icons.push_back(icon);
            }
            break;
        default: text = row % 3 == 0 ? "Follow" : "Halt"; break;
        }
    }
    static void Detail(void*, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour)
    {
        if (column == 2 && row % 5 == 0) {
            text = "note " + std::to_string(row);
            colour = CColourRgba(90, 160, 255, 255);
        }
    }
};

// The same grid twice over the same sources: one keeps its cells, the
// other draws every cell at every drawing, as grids always did.
class KeptCells : public ::testing::Test
{
protected:
    KeptCells()
    {
        for (int i = 0; i < 2; ++i) {
            auto* grid = new CAreaGridSmart<Row>(nullptr, true);
            grid->SetSize(560, 400);
            grid->SetColumnCount(4);
            grid->m_countOwner = grid->m_itemOwner = grid->m_typedCellOwner = &sources;
            grid->m_count = &Sources::Count;
            grid->m_item = &Sources::At;
            grid->m_typedCell = &Sources::Cell;
            grid->SetDetailCallback(&sources, &Sources::Detail);
            grid->SetHeaderCallback(nullptr, [](void*, CAreaGrid*, std::int32_t c, std::string& text) {
                text = "Column " + std::to_string(c);
            });
            screens[i].Place(grid);
            grid->SetRowCount(static_cast<std::uint32_t>(sources.rows.size()));
            grid->SetBackgroundColour(CColourRgba(20, 20, 24, 255));
            grid->SetTextColour(CColourRgba(220, 220, 200, 255));
            grids[i] = grid;
        }
        grids[0]->SetKeepsCells(true);
    }

    void Each(const std::function<void(CAreaGridSmart<Row>&)>& change)
    {
        for (CAreaGridSmart<Row>* grid : grids)
            change(*grid);
    }

    // Both drawn; false, with a note, where they differ. The grid that
    // keeps its cells fills its own background: its place on the screen is
    // made a colour no drawing uses first, so that a pixel it leaves unset
    // shows.
    ::testing::AssertionResult DrawnAlike()
    {
        screens[0].screen.FillRect(CColourRgba(255, 0, 255, 255), grids[0]->GetRect());
        for (GuardedScreen& screen : screens)
            screen.Render();
        const CQuorvixImage& kept = screens[0].screen;
        const CQuorvixImage& whole = screens[1].screen;
        int differing = 0;
        CPoint first(-1, -1);
        for (std::uint32_t y = 0; y < kept.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < kept.GetWidth(); ++x)
                if (kept.GetPixelXY(x, y) != whole.GetPixelXY(x, y) && differing++ == 0)
                    first = CPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        if (differing != 0)
            return ::testing::AssertionFailure()
                   << differing << " pixels differ, the first at " << first.GetX() << ", " << first.GetY()
                   << " (offset " << grids[0]->GetScrollOffset() << ")";
        const auto& a = grids[0]->GetHighlightsShown();
        const auto& b = grids[1]->GetHighlightsShown();
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << a.size() << " highlights noted against " << b.size();
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i].cell == b[i].cell) || a[i].texts != b[i].texts)
                return ::testing::AssertionFailure() << "highlight " << i << " noted elsewhere";
        return ::testing::AssertionSuccess();
    }

    // Glides both to their targets, drawn and compared at every frame; a
    // running row moves on each frame.
    void GlideComparing(const char* step)
    {
        for (int frame = 0; frame < 40; ++frame) {
            Each([](CAreaGridSmart<Row>& grid) { grid.OnTick(0.04); });
            if (sources.running >= 0)
                sources.progress = static_cast<float>((frame * 7) % 100) / 100.0f;
            ASSERT_TRUE(DrawnAlike()) << step << ", frame " << frame;
            if (grids[0]->GetScrollOffset() == grids[0]->GetScrollTarget() && sources.running < 0)
                return;
        }
    }

    WidgetServices services;
    Sources sources;
    GuardedScreen screens[2]{GuardedScreen(560, 400), GuardedScreen(560, 400)};
    CAreaGridSmart<Row>* grids[2] = {nullptr, nullptr};
};

struct Step
{
    const char* name;
    std::function<void(Sources&, CAreaGridSmart<Row>&)> change;
    // Whether a glide follows, drawn frame by frame.
    bool glide;
};

TEST_F(KeptCells, EveryStepDrawsWhatTheWholeDrawingDraws)
{
    const auto wheel = [](int amount) {
        return [amount](Sources&, CAreaGridSmart<Row>& grid) {
            bool handled = false;
            grid.OnWheel(CPoint(10, 100), amount, handled);
        };
    };
    const auto toRow = [](int row) {
        return [row](Sources&, CAreaGridSmart<Row>& grid) { grid.ScrollToRow(row, false); };
    };
    const std::vector<Step> steps = {
        {"first drawing", [](Sources&, CAreaGridSmart<Row>&) {}, false},
        {"a row down", wheel(-1), true},
        {"two rows down", [&](Sources& s, CAreaGridSmart<Row>& g) { wheel(-1)(s, g); wheel(-1)(s, g); }, true},
        {"a row up", wheel(1), true},
        {"a page down", toRow(20), true},
        {"a page up", toRow(8), true},
        {"beyond the end", toRow(500), true},
        {"beyond the top", toRow(-40), true},
        {"at once far down", [](Sources&, CAreaGridSmart<Row>& g) { g.ScrollToRow(33, true); }, false},
        {"a selection", [](Sources&, CAreaGridSmart<Row>& g) { g.SetSelection(CRect(1, 30, 2, 3)); }, false},
        {"the selection moves", [](Sources&, CAreaGridSmart<Row>& g) { g.SetSelection(CRect(0, 31, 1, 1)); },
         false},
        {"rows highlighted", [](Sources& s, CAreaGridSmart<Row>&) { s.highlighted = {30, 32, 35}; }, false},
        {"the highlight moves", [](Sources& s, CAreaGridSmart<Row>&) { s.highlighted = {31}; }, false},
        {"a running cue", [](Sources& s, CAreaGridSmart<Row>&) { s.running = s.current = 34; }, true},
        {"the next cue runs while scrolling down",
         [&](Sources& s, CAreaGridSmart<Row>& g) {
             s.running = s.current = 35;
             toRow(45)(s, g);
         },
         true},
        {"a see-through bar on the running cue",
         [](Sources& s, CAreaGridSmart<Row>&) { s.runningColour = CColourRgba(0, 200, 0, 90); }, true},
        {"columns of their own widths, one of none",
         [](Sources&, CAreaGridSmart<Row>& g) {
             g.SetFixedColumns(false);
             g.SetColumnWidth(0, 90);
             g.SetColumnWidth(1, 0);
             g.SetColumnWidth(2, 210);
         },
         true},
        {"the running cue leaves the screen", toRow(5), true},
        {"the icons change colour",
         [](Sources& s, CAreaGridSmart<Row>&) {
             s.running = s.current = -1;
             s.iconColour = CColourRgba(200, 200, 200, 255);
         },
         false},
        {"a new text colour", [](Sources&, CAreaGridSmart<Row>& g) { g.SetTextColour(CColourRgba(255, 160, 0, 255)); },
         false},
        {"a new background", [](Sources&, CAreaGridSmart<Row>& g) { g.SetBackgroundColour(CColourRgba(0, 0, 0, 0)); },
         false},
        {"fewer rows", [](Sources& s, CAreaGridSmart<Row>& g) {
             s.rows.resize(12);
             g.SetRowCount(12);
         },
         true},
        {"more rows again", [](Sources& s, CAreaGridSmart<Row>& g) {
             for (int i = 12; i < 60; ++i)
                 s.rows.push_back({i});
             g.SetRowCount(60);
             g.ScrollToRow(50, false);
         },
         true},
        {"a see-through background",
         [](Sources&, CAreaGridSmart<Row>& g) { g.SetBackgroundColour(CColourRgba(30, 60, 90, 128)); }, true},
        {"an opaque background again",
         [](Sources&, CAreaGridSmart<Row>& g) { g.SetBackgroundColour(CColourRgba(20, 20, 24, 255)); }, true},
        {"turned off", [](Sources&, CAreaGridSmart<Row>& g) { g.SetEnabled(false); }, false},
        {"turned on", [](Sources&, CAreaGridSmart<Row>& g) { g.SetEnabled(true); }, false},
        {"a taller grid", [](Sources&, CAreaGridSmart<Row>& g) { g.SetSize(560, 330); }, false},
        {"hidden and shown", [](Sources&, CAreaGridSmart<Row>& g) {
             g.SetVisible(false);
             g.SetVisible(true);
         },
         false},
    };
    for (const Step& step : steps) {
        // The sources change once; the grids each take the change.
        bool sourcesChanged = false;
        Each([&](CAreaGridSmart<Row>& grid) {
            Sources scratch = sources;
            step.change(sourcesChanged ? scratch : sources, grid);
            sourcesChanged = true;
        });
        ASSERT_TRUE(DrawnAlike()) << step.name;
        if (step.glide)
            GlideComparing(step.name);
    }
}

TEST_F(KeptCells, AStillGridDrawsNothingAnewAndARowScrolledInIsAllThatIsDrawn)
{
    ASSERT_TRUE(DrawnAlike());
    const std::uint32_t whole = grids[1]->GetCellsDrawnLastTime();
    EXPECT_EQ(grids[0]->GetCellsDrawnLastTime(), whole) << "the first drawing draws every cell";
    ASSERT_TRUE(DrawnAlike());
    EXPECT_EQ(grids[0]->GetCellsDrawnLastTime(), 0u) << "nothing changed";
    // Its rows go straight onto the screen: of the canvas and the row image
    // it holds the row image alone, an eighth of what the other holds.
    EXPECT_LT(grids[0]->GetRowImagePixelCount() * 4, grids[1]->GetRowImagePixelCount());
    // A row further: the row brought in is drawn, and the rows kept only move.
    Each([](CAreaGridSmart<Row>& grid) { grid.ScrollToRow(static_cast<std::int32_t>(grid.GetVisibleRowCount()) / 2 + 1, true); });
    ASSERT_TRUE(DrawnAlike());
    EXPECT_EQ(grids[0]->GetCellsDrawnLastTime(), 4u);
    EXPECT_GE(grids[1]->GetCellsDrawnLastTime(), whole) << "every row shown, a part row below included";
    // A running row: its moving cell alone.
    sources.running = 3;
    sources.progress = 0.25f;
    ASSERT_TRUE(DrawnAlike());
    EXPECT_EQ(grids[0]->GetCellsDrawnLastTime(), 1u);
    sources.progress = 0.5f;
    ASSERT_TRUE(DrawnAlike());
    EXPECT_EQ(grids[0]->GetCellsDrawnLastTime(), 1u);
    // Hidden, it keeps no pictures.
    EXPECT_GT(grids[0]->GetKeptCellPixelCount(), 0u);
    EXPECT_EQ(grids[1]->GetKeptCellPixelCount(), 0u);
    grids[0]->SetVisible(false);
    EXPECT_EQ(grids[0]->GetKeptCellPixelCount(), 0u);
}

} // namespace
