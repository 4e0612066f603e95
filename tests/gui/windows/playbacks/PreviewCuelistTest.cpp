// The cuelist preview over the real engine and the cue mirrors: ">" on the
// current cue following the engine, bars that fill while a cue runs (also
// for a chase, whose time cells read "Chase"), the shared fraction rules
// for zero times, a double click that makes the engine jump, and a hidden
// or released cuelist forgotten.
#include "PlaybackDialogRig.h"

#include "gui/AreaServices.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/GridColumns.h"
#include "gui/windows/playbacks/PreviewCuelist.h"
#include "proxy/WatchSet.h"
#include "utils/image/QuorvixImage.h"
#include "utils/time/Time.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using playback_dialog_test::PlaybackDialogRig;

namespace {

const CColourRgba kText(200, 200, 200, 255);

struct SCueTimes
{
    double delay;
    double fadeIn;
    double fadeOut;
    uint32_t condition;
};

class PreviewCuelistTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.root.SetTextColour(kText);
        preview = CPreviewCuelist::CreateInto(&rig.root, &rig.rig.hub);
        preview->SetRect(CRect(10, 20, 400, 300));
        // Halt with a long fade-in and an equal fade-out; Follow; Wait with
        // no delay and no fade-in.
        list = rig.AddCuelist("Look", {}, 3);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(Times(0, {0.0, 30.0, 30.0, 0}));
        ASSERT_TRUE(Times(1, {0.5, 1.0, 3.0, 1}));
        ASSERT_TRUE(Times(2, {0.0, 0.0, 30.0, 2}));
        // The playback whose window shows the preview runs the cuelist.
        ASSERT_TRUE(rig.Assign(rig.Playback(1, 0, 0), list));
        rig.rig.hub.ClearHistory();
    }

    bool Times(uint32_t position, const SCueTimes& times)
    {
        CPrxCue* cue = list->GetCue(position);
        cue->SetDelay(CTime(times.delay));
        cue->SetFadeIn(CTime(times.fadeIn));
        cue->SetFadeOut(CTime(times.fadeOut));
        cue->SetCondition(times.condition);
        return rig.Until([&] {
            return cue->GetDelay().GetTotalSeconds() == times.delay &&
                   cue->GetFadeIn().GetTotalSeconds() == times.fadeIn &&
                   cue->GetFadeOut().GetTotalSeconds() == times.fadeOut && cue->GetCondition() == times.condition;
        });
    }

    std::string Text(int32_t column, int32_t row) const
    {
        std::string text;
        CColourRgba colour;
        float progress = 0;
        preview->GetCellContent(column, row, text, colour, progress);
        return text;
    }
    CColourRgba Colour(int32_t column, int32_t row) const
    {
        std::string text;
        CColourRgba colour;
        float progress = 0;
        preview->GetCellContent(column, row, text, colour, progress);
        return colour;
    }
    float Bar(int32_t column, int32_t row) const
    {
        std::string text;
        CColourRgba colour;
        float progress = -1;
        preview->GetCellContent(column, row, text, colour, progress);
        return progress;
    }

    // Draws the preview, so that what it marks for redrawing afterwards shows.
    void Render()
    {
        CQuorvixImage screen(1280, 800);
        CTextureAdapter whole(screen);
        preview->Render(whole, CPoint(0, 0), true);
    }

    void DoubleClickRow(int32_t row)
    {
        auto* grid = preview->GetGrid();
        const CPoint at(preview->GetX() + grid->GetX() + 10, preview->GetY() + grid->GetY() + grid->GetHeaderHeight() +
                                                                row * grid->GetRowHeight() + grid->GetRowHeight() / 2);
        bool handled = false;
        rig.root.DoubleClick(1, at, 1, handled);
    }

    PlaybackDialogRig rig;
    CPreviewCuelist* preview = nullptr;
    CPrxCuelist* list = nullptr;
};

TEST_F(PreviewCuelistTest, ShowsEachCueWithItsConditionAndTimes)
{
    preview->SetCuelist(list);
    EXPECT_EQ(preview->GetGrid()->GetRowCount(), 3u);
    EXPECT_EQ(preview->GetWatchSet().GetCount(), 3u);
    CAreaServices::SetTranslator([](const std::string& text, bool upper) {
        std::string out = text;
        if (upper)
            for (char& c : out)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    });
    const std::vector<std::string> titles = {"CUE", "LABEL", "CONDITION", "DELAY", "FADE IN", "FADE OUT"};
    for (int32_t column = 0; column < 6; ++column)
        EXPECT_EQ(preview->GetColumnTitle(column), titles[size_t(column)]);
    CAreaServices::SetTranslator(nullptr);

    struct Row
    {
        std::string condition;
        CColourRgba conditionColour;
        std::string delay, fadeIn, fadeOut;
        bool fadeOutDimmed;
    };
    const Row rows[] = {
        {"Halt", CColourRgba(255, 255, 0, 255), CTime(0.0).ToDurationText(), CTime(30.0).ToDurationText(),
         CTime(30.0).ToDurationText(), true},
        {"Follow", CColourRgba(0, 255, 0, 255), CTime(0.5).ToDurationText(), CTime(1.0).ToDurationText(),
         CTime(3.0).ToDurationText(), false},
        {"Wait", CColourRgba(0, 255, 0, 255), CTime(0.0).ToDurationText(), CTime(0.0).ToDurationText(),
         CTime(30.0).ToDurationText(), false},
    };
    for (int32_t row = 0; row < 3; ++row) {
        const Row& expected = rows[row];
        const CCueNumber number = list->GetCue(uint32_t(row))->GetNumber();
        const std::string text = std::to_string(number.GetMajor()) + "." + std::to_string(number.GetMinor());
        const std::string cueText = Text(0, row);
        EXPECT_EQ(cueText.substr(0, text.size()), text) << row;
        EXPECT_EQ(Text(2, row), expected.condition) << row;
        EXPECT_EQ(Colour(2, row), expected.conditionColour) << row;
        EXPECT_EQ(Text(3, row), expected.delay) << row;
        EXPECT_EQ(Text(4, row), expected.fadeIn) << row;
        EXPECT_EQ(Text(5, row), expected.fadeOut) << row;
        EXPECT_EQ(Colour(5, row), expected.fadeOutDimmed ? kText.Scaled(0.5f) : kText) << row;
        EXPECT_EQ(Colour(4, row), kText) << row;
        // Nothing runs: no bars.
        for (int32_t column = 0; column < 6; ++column)
            EXPECT_EQ(Bar(column, row), 0.0f) << row << " " << column;
    }
    // Beyond the list: empty cells.
    EXPECT_EQ(Text(0, 3), "");
    EXPECT_EQ(Text(1, -1), "");
}

TEST_F(PreviewCuelistTest, ADoubleClickJumpsAndTheMarkerAndBarsFollowTheEngine)
{
    preview->SetCuelist(list);
    // The cue the engine runs is marked; a double click on the first row
    // makes it jump there and run.
    DoubleClickRow(0);
    ASSERT_TRUE(rig.Until([&] { return list->GetState() == 0 && list->GetCue(0)->GetPosition().GetTotalSeconds() > 0; }))
        << list->GetState();
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    EXPECT_EQ(Text(0, 0).back(), '>');
    EXPECT_NE(Text(0, 1).back(), '>');
    // The fade-in bar grows frame by frame while the cue runs; the delay
    // of 0 is full as soon as it started.
    const float first = Bar(4, 0);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    EXPECT_EQ(Bar(3, 0), 1.0f);
    ASSERT_TRUE(rig.Until([&] { return Bar(4, 0) > first; }));
    EXPECT_LT(Bar(4, 0), 1.0f);
    EXPECT_EQ(Bar(5, 0), Bar(4, 0)) << "equal fade-in and fade-out";

    // Jumping to the Wait cue of no delay and no fade-in: ">" moves when the engine
    // reports the index (92), and the preview redraws for it.
    Render();
    ASSERT_FALSE(preview->GetGrid()->IsDirty());
    DoubleClickRow(2);
    ASSERT_TRUE(rig.Until([&] { return list->GetCurrentIndex() == 2; }));
    EXPECT_TRUE(preview->GetGrid()->IsDirty());
    EXPECT_EQ(Text(0, 2).back(), '>');
    EXPECT_NE(Text(0, 0).back(), '>');
    // Zero times: once the cue's position is past 0 the bars of its zero
    // delay and fade-in are full; its fade-out bar has begun.
    ASSERT_TRUE(rig.Until([&] { return list->GetCue(2)->GetPosition().GetTotalSeconds() > 0; }));
    for (int32_t column : {3, 4})
        EXPECT_EQ(Bar(column, 2), 1.0f) << column;
    EXPECT_GT(Bar(5, 2), 0.0f);
    EXPECT_LT(Bar(5, 2), 1.0f);
    // A double click below the rows sends nothing.
    const size_t steps = rig.rig.hub.GetUndoCount();
    DoubleClickRow(5);
    rig.Frames(5);
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    EXPECT_EQ(rig.rig.hub.GetUndoCount(), steps) << "a jump is no undo step";
}

TEST_F(PreviewCuelistTest, AChaseShowsChaseWhileTheBarsStillMove)
{
    preview->SetCuelist(list);
    list->SetChase(true);
    ASSERT_TRUE(rig.Until([&] { return list->GetChase(); }));
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column : {2, 3, 4, 5}) {
            EXPECT_EQ(Text(column, row), "Chase") << row << " " << column;
            EXPECT_EQ(Colour(column, row), column == 5 && row == 0 ? kText.Scaled(0.5f) : kText) << row << " " << column;
        }
    preview->OnCellDoubleClick(0);
    ASSERT_TRUE(rig.Until([&] { return Bar(4, 0) > 0.0f; }));
    const float first = Bar(4, 0);
    EXPECT_TRUE(rig.Until([&] { return Bar(4, 0) > first; }));
}

TEST_F(PreviewCuelistTest, AHiddenPreviewForgetsItsCuelist)
{
    preview->SetCuelist(list);
    preview->SetVisible(true);
    preview->OnVisibilityChanged();
    ASSERT_EQ(preview->GetCuelist(), list);
    preview->SetVisible(false);
    preview->OnVisibilityChanged();
    EXPECT_EQ(preview->GetCuelist(), nullptr);
    EXPECT_EQ(preview->GetGrid()->GetRowCount(), 0u);
    EXPECT_EQ(preview->GetWatchSet().GetCount(), 0u);
    EXPECT_FALSE(preview->IsObserving(list));
    // Shown again it stays empty until a cuelist is handed.
    preview->SetVisible(true);
    preview->OnVisibilityChanged();
    EXPECT_EQ(preview->GetCuelist(), nullptr);
    EXPECT_EQ(Text(0, 0), "");
    preview->OnCellDoubleClick(0);
    preview->SetCuelist(list);
    EXPECT_EQ(preview->GetGrid()->GetRowCount(), 3u);
    // Handing the same cuelist again changes nothing.
    preview->SetCuelist(list);
    EXPECT_EQ(preview->GetWatchSet().GetCount(), 3u);
}

TEST_F(PreviewCuelistTest, RowsFollowTheCuesAndARemovedCuelistIsForgotten)
{
    preview->SetCuelist(list);
    list->AddCue(false);
    ASSERT_TRUE(rig.Until([&] { return preview->GetGrid()->GetRowCount() == 4u; }));
    EXPECT_EQ(preview->GetWatchSet().GetCount(), 4u);
    list->RemoveCues({list->GetCue(0)});
    ASSERT_TRUE(rig.Until([&] { return preview->GetGrid()->GetRowCount() == 3u; }));
    EXPECT_EQ(preview->GetWatchSet().GetCount(), 3u);
    // A cue's label change redraws the preview.
    Render();
    list->GetCue(1)->SetLabel("Blue");
    ASSERT_TRUE(rig.Until([&] { return Text(1, 1) == "Blue"; }));
    EXPECT_TRUE(preview->GetGrid()->IsDirty());
    // The cuelist going while shown: forgotten, never read.
    rig.cues.RemoveCuelists({list});
    ASSERT_TRUE(rig.Until([&] { return rig.cues.GetCount() == 0; }));
    EXPECT_EQ(preview->GetCuelist(), nullptr);
    EXPECT_EQ(preview->GetGrid()->GetRowCount(), 0u);
    Render();
}

TEST_F(PreviewCuelistTest, ColumnWidthsFollowTheWidthAndTheTitles)
{
    // The table's widths (narrow up to 450) where they hold the titles,
    // more where a title needs it; the label column takes the rest. Too
    // narrow for every need, the columns share the width by their needs;
    // too narrow for the six titles in the smallest size that reads (305
    // at 1024 x 768), the delay column is left out and the others share it:
    // every title shows whole, none shortened, none past the grid's edge.
    struct Case
    {
        int32_t width;
        std::vector<int32_t> table; // columns 0, 2, 3, 4, 5
        bool delay;
    };
    // The titles upper-cased, as the desk's translator gives them.
    CAreaServices::SetTranslator([](const std::string& text, bool upper) {
        std::string out = text;
        if (upper)
            for (char& c : out)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    });
    const Case cases[] = {{305, {30, 65, 60, 55, 60}, false},
                          {400, {30, 65, 60, 55, 60}, true},
                          {450, {30, 65, 60, 55, 60}, true},
                          {451, {35, 80, 80, 80, 80}, true},
                          {800, {35, 80, 80, 80, 80}, true}};
    for (const Case& c : cases) {
        preview->SetRect(CRect(0, 0, c.width, 300));
        auto* grid = preview->GetGrid();
        EXPECT_EQ(grid->GetRect(), CRect(0, 0, c.width, 300)) << c.width;
        const int32_t inner = c.width - grid->GetScrollbarWidth() - 2;
        int32_t needs = 0;
        int32_t titles = 0;
        for (uint32_t column = 0; column < CPreviewCuelist::kColumnCount; ++column) {
            needs += grid_columns::NeededWidth(*grid, column);
            titles += grid_columns::TitleWidth(*grid, preview->GetColumnTitle(int32_t(column)),
                                               CPreviewCuelist::kSmallestTitleSize);
        }
        EXPECT_EQ(preview->IsDelayShown(), c.delay) << c.width;
        EXPECT_EQ(preview->IsDelayShown(), titles <= inner) << c.width;
        int32_t sum = 0;
        for (uint32_t column = 0; column < CPreviewCuelist::kColumnCount; ++column) {
            sum += grid->GetColumnWidth(column);
            if (column == CPreviewCuelist::kDelayColumn && !c.delay) {
                EXPECT_EQ(grid->GetColumnWidth(column), 0) << c.width;
                continue;
            }
            EXPECT_GT(grid->GetColumnWidth(column), 0) << c.width << " " << column;
            if (needs <= inner) {
                EXPECT_GE(grid->GetColumnWidth(column), grid_columns::NeededWidth(*grid, column))
                    << c.width << " " << column;
            }
        }
        EXPECT_LE(sum, inner) << c.width;

        // The titles as the grid draws them: each whole.
        std::vector<std::string> drawn;
        CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) {
            if (text.area == grid)
                drawn.push_back(text.text);
        });
        CQuorvixImage image(uint32_t(c.width), 300);
        CTextureAdapter view(image);
        preview->Render(view, CPoint(), true);
        CArea2::SetTextObserver(nullptr);
        std::vector<std::string> expected;
        for (int32_t column = 0; column < int32_t(CPreviewCuelist::kColumnCount); ++column)
            if (c.delay || column != int32_t(CPreviewCuelist::kDelayColumn))
                expected.push_back(preview->GetColumnTitle(column));
        EXPECT_EQ(drawn, expected) << c.width;

        if (!c.delay)
            continue;
        int32_t wanted = 0;
        const uint32_t columns[] = {0, 2, 3, 4, 5};
        for (size_t i = 0; i < 5; ++i)
            wanted += std::max(c.table[i], grid_columns::NeededWidth(*grid, columns[i]));
        if (wanted + grid_columns::NeededWidth(*grid, 1) > inner)
            continue;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(grid->GetColumnWidth(columns[i]),
                      std::max(c.table[i], grid_columns::NeededWidth(*grid, columns[i])))
                << c.width << " " << columns[i];
        EXPECT_EQ(grid->GetColumnWidth(1), inner - wanted) << c.width;
    }
    CAreaServices::SetTranslator(nullptr);
}

} // namespace
