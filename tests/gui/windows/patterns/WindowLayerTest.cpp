// The layer window over the program's matrix, layer selection, options and
// clipboard on the real engine thread: which buttons work when, what each
// press does to the saved "matrix" section and how undo brings it back, the
// number dialogs of the grid's columns (shown from 1, stored from 0; width
// and height asked once and kept within the shorter side), copy, cut and
// paste, the mix rows, the sketch of the layers and the mask thumbnails
// beside ImageMagick's bilinear resize.
#include "ImageMagickResize.h"
#include "LayerWindowsRig.h"

#include "engine/matrix/MatrixMixNames.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaUpDownDual.h"
#include "gui/windows/patterns/AreaLayer.h"
#include "gui/windows/patterns/WindowLayer.h"
#include "proxy/clipboard/PrxClipboard.h"

#include <SDL.h>

#include <cstdlib>

namespace {

using pattern_windows_test::LayerWindowsRig;

constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;

class WindowLayerTest : public ::testing::Test
{
protected:
    WindowLayerTest()
    {
        window = new CWindowLayer(&o.root, &o.rig.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1180, 480));
        o.root.SetVisible(true);
    }

    void Click(CAreaButtonSoft* button)
    {
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    }

    std::string Cell(std::int32_t column, std::int32_t row, std::vector<CQuorvixImage>* icons = nullptr)
    {
        std::string text;
        CColourRgba colour;
        bool selected = false;
        std::vector<CQuorvixImage> images;
        window->GetLayerCell(column, row, text, colour, selected, images);
        if (icons)
            *icons = images;
        return text;
    }

    // Change over the cells; the number dialog it opened, or null.
    CDialogUnsigned* ChangeOver(const CRect& cells)
    {
        window->GetLayerGrid()->SetSelection(cells);
        Click(window->GetChangeButton());
        return window->GetNumberDialog();
    }

    static std::string CaptionOf(CArea2& dialog)
    {
        for (int i = 0; i < dialog.GetChildCount(); ++i)
            if (auto* bar = dynamic_cast<CAreaCaptionBar*>(dialog.GetChild(i)))
                return bar->GetCaption();
        return {};
    }

    void Answer(CArea2* dialog, std::int32_t result)
    {
        dialog->SetDialogResult(result);
        o.Frames(2);
    }

    LayerWindowsRig o;
    CWindowLayer* window = nullptr;
};

TEST_F(WindowLayerTest, ButtonsFollowTheLayersAndTheSelection)
{
    o.rig.RunFrames(5);
    o.Frames(1);
    EXPECT_TRUE(window->GetAddButton()->IsEnabled());
    for (CAreaButtonSoft* button : {window->GetRemoveButton(), window->GetRenameButton(), window->GetChangeButton(),
                                    window->GetFullSizeButton(), window->GetClearButton(), window->GetUpButton(),
                                    window->GetDownButton()})
        EXPECT_FALSE(button->IsEnabled()) << "no layer: " << button->GetName();

    ASSERT_TRUE(o.AddLayers(3));
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> selected;
        bool edits, up, down;
    };
    const Case cases[] = {
        {"nothing", {}, false, false, false},
        {"the first", {0}, true, false, true},
        {"the middle", {1}, true, true, true},
        {"the last", {2}, true, true, false},
        {"two", {0, 2}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(o.SelectLayers(c.selected));
        o.Frames(1);
        EXPECT_EQ(window->GetLayerGrid()->GetRowCount(), 3u);
        EXPECT_TRUE(window->GetAddButton()->IsEnabled());
        for (CAreaButtonSoft* button : {window->GetRemoveButton(), window->GetRenameButton(),
                                        window->GetChangeButton(), window->GetFullSizeButton(),
                                        window->GetClearButton()})
            EXPECT_EQ(button->IsEnabled(), c.edits) << button->GetName();
        EXPECT_EQ(window->GetUpButton()->IsEnabled(), c.up);
        EXPECT_EQ(window->GetDownButton()->IsEnabled(), c.down);
    }

    // 32 layers stop Add, and Insert with it.
    ASSERT_TRUE(o.AddLayers(29));
    o.Frames(1);
    EXPECT_FALSE(window->GetAddButton()->IsEnabled());
    bool handled = false;
    window->OnKeyDown(SDLK_INSERT, handled);
    window->OnKeyUp(SDLK_INSERT, handled);
    o.Frames(20);
    EXPECT_EQ(o.matrix.GetLayerCount(), 32u);
}

TEST_F(WindowLayerTest, EachPressIsUndoneAndActsOnEverySelectedLayer)
{
    ASSERT_TRUE(o.SetGrid(16, 8));
    ASSERT_TRUE(o.AddLayers(3));
    for (std::int32_t i : {0, 2})
        o.Layer(i)->SetWidth(4);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(0)->GetWidth() == 4 && o.Layer(2)->GetWidth() == 4; }));
    ASSERT_TRUE(o.SelectLayers({0, 2}));
    o.Frames(1);

    o.CheckUndone("full size", 2, [&] { Click(window->GetFullSizeButton()); },
                  [&] { return o.Layer(0)->GetWidth() == 16 && o.Layer(2)->GetWidth() == 16; });
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(0)->GetWidth() == 4 && o.Layer(2)->GetWidth() == 4; }));

    // Clear makes the masks white again.
    CQuorvixImage dark(4, 8);
    for (std::int32_t i : {0, 2})
        o.Layer(i)->SetMaskImage(dark);
    ASSERT_TRUE(o.UntilPatiently([&] {
        return o.Layer(0)->GetMaskImage().GetPixelXY(1, 1) == CColourRgba(0, 0, 0, 255) &&
               o.Layer(2)->GetMaskImage().GetPixelXY(1, 1) == CColourRgba(0, 0, 0, 255);
    }));
    const CColourRgba white(255, 255, 255, 255);
    o.CheckUndone("clear", 2, [&] { Click(window->GetClearButton()); }, [&] {
        return o.Layer(0)->GetMaskImage().GetPixelXY(1, 1) == white &&
               o.Layer(2)->GetMaskImage().GetPixelXY(3, 7) == white && o.Layer(0)->GetMaskImage().GetWidth() == 4;
    });
    ASSERT_TRUE(o.UntilPatiently(
        [&] { return o.Layer(2)->GetMaskImage().GetPixelXY(1, 1) == CColourRgba(0, 0, 0, 255); }));

    // Change on the width column asks once and sets both.
    CDialogUnsigned* dialog = ChangeOver(CRect(3, 0, 1, 1));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(CaptionOf(*dialog), "Set Width");
    EXPECT_EQ(dialog->GetValue(), 4u);
    dialog->SetValue(6);
    o.hub.ClearHistory();
    Answer(dialog, 1);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(0)->GetWidth() == 6 && o.Layer(2)->GetWidth() == 6; }));
    EXPECT_EQ(o.Layer(1)->GetWidth(), 16);
    EXPECT_EQ(o.hub.GetUndoCount(), 2u);

    // Rename opens one dialog over both.
    Click(window->GetRenameButton());
    ASSERT_NE(window->GetRenameDialog(), nullptr);
    Answer(window->GetRenameDialog(), 2);
    EXPECT_EQ(window->GetRenameDialog(), nullptr);

    // Remove takes both in one step and clears the selection at once.
    const CPrxMatrixLayer* middle = o.Layer(1);
    const std::string label = middle->GetLabel();
    o.CheckUndone("remove", 1, [&] {
        Click(window->GetRemoveButton());
        EXPECT_EQ(o.layers.GetCount(), 0u);
    }, [&] { return o.matrix.GetLayerCount() == 1 && o.Layer(0)->GetLabel() == label; });
    ASSERT_TRUE(o.UntilPatiently([&] { return o.matrix.GetLayerCount() == 3 && o.LayersMirrored(); }));

    // Up and Down move the one selected layer, and the arrow keys the first.
    ASSERT_TRUE(o.SelectLayers({1}));
    o.Frames(1);
    const std::string first = o.Layer(0)->GetLabel();
    o.CheckUndone("up", 1, [&] { Click(window->GetUpButton()); }, [&] { return o.Layer(0)->GetLabel() == label; });
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(0)->GetLabel() == first; }));
    bool handled = false;
    window->OnKeyDown(SDLK_DOWN, handled);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(2)->GetLabel() == label; }));
}

TEST_F(WindowLayerTest, NumbersAreShownFromOneAndWidthAndHeightAskedOnce)
{
    ASSERT_TRUE(o.SetGrid(64, 32));
    ASSERT_TRUE(o.AddLayers(1));
    ASSERT_TRUE(o.SelectLayers({0}));
    o.Frames(1);
    EXPECT_EQ(Cell(1, 0), "1");
    EXPECT_EQ(Cell(2, 0), "1");
    EXPECT_EQ(Cell(3, 0), "64");
    EXPECT_EQ(Cell(4, 0), "32");

    struct Case
    {
        const char* what;
        CRect cells;
        const char* caption;
        std::int32_t maximum;
        std::uint32_t preset;
    };
    const Case cases[] = {
        {"x", CRect(1, 0, 1, 1), "Set X", 64, 1},
        {"y", CRect(2, 0, 1, 1), "Set Y", 32, 1},
        {"width", CRect(3, 0, 1, 1), "Set Width", 64, 64},
        {"height", CRect(4, 0, 1, 1), "Set Height", 32, 32},
        // One value for both: no more than the shorter side.
        {"width and height", CRect(3, 0, 2, 1), "Set Width & Height", 32, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialogUnsigned* dialog = ChangeOver(c.cells);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CaptionOf(*dialog), c.caption);
        EXPECT_EQ(dialog->GetSpinner()->GetMinimum(), 1);
        EXPECT_EQ(dialog->GetSpinner()->GetMaximum(), c.maximum);
        EXPECT_EQ(dialog->GetValue(), std::min<std::uint32_t>(c.preset, std::uint32_t(c.maximum)));
        Answer(dialog, 2);
    }

    // 1 for X is the first column: unchanged, nothing sent.
    o.hub.ClearHistory();
    CDialogUnsigned* dialog = ChangeOver(CRect(1, 0, 1, 1));
    ASSERT_NE(dialog, nullptr);
    dialog->SetValue(1);
    Answer(dialog, 1);
    o.Frames(10);
    EXPECT_EQ(o.hub.GetUndoCount(), 0u);
    dialog = ChangeOver(CRect(1, 0, 1, 1));
    ASSERT_NE(dialog, nullptr);
    dialog->SetValue(5);
    Answer(dialog, 1);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(0)->GetPosition().GetX() == 4; }));
    EXPECT_EQ(Cell(1, 0), "5");

    // Width and height from one answer, each its own step.
    o.hub.ClearHistory();
    dialog = ChangeOver(CRect(3, 0, 2, 1));
    ASSERT_NE(dialog, nullptr);
    dialog->SetValue(32);
    Answer(dialog, 1);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(0)->GetWidth() == 32 && o.Layer(0)->GetHeight() == 32; }));
    EXPECT_EQ(o.hub.GetUndoCount(), 1u) << "the height was 32 already";

    // The mask has nothing to set; a span over other columns asks nothing.
    for (const CRect& cells : {CRect(5, 0, 1, 1), CRect(2, 0, 2, 1), CRect(0, 0, 2, 1)}) {
        SCOPED_TRACE(cells.GetX());
        EXPECT_EQ(ChangeOver(cells), nullptr);
        EXPECT_EQ(window->GetRenameDialog(), nullptr);
    }
    // A label cell renames that layer.
    EXPECT_EQ(ChangeOver(CRect(0, 0, 1, 1)), nullptr);
    ASSERT_NE(window->GetRenameDialog(), nullptr);
    Answer(window->GetRenameDialog(), 2);
}

TEST_F(WindowLayerTest, CopyCutAndPasteAtTheEnd)
{
    ASSERT_TRUE(o.SetGrid(16, 8));
    ASSERT_TRUE(o.AddLayers(2));
    o.Layer(0)->SetWidth(7);
    o.Layer(0)->SetY(3);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(0)->GetWidth() == 7 && o.Layer(0)->GetPosition().GetY() == 3; }));
    ASSERT_TRUE(o.SelectLayers({0}));
    o.Frames(1);
    CPrxClipboard& clipboard = *CPrxClipboard::Get();
    bool handled = false;
    window->OnCommand(kCommandCopy, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(clipboard.GetCount(), 1u);
    EXPECT_EQ(clipboard.GetItem(0).GetKind(), ClipboardKind::MatrixLayer);

    o.CheckUndone("paste", 1, [&] { window->OnCommand(kCommandPaste, handled); },
                  [&] { return o.matrix.GetLayerCount() == 3; });
    window->OnCommand(kCommandPaste, handled);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.matrix.GetLayerCount() == 3 && o.LayersMirrored(); }));
    // Cut copies the second layer and takes it away.
    ASSERT_TRUE(o.SelectLayers({1}));
    window->OnCommand(kCommandCut, handled);
    // The pasted copy, named and placed as the first, moves up.
    EXPECT_TRUE(o.UntilPatiently([&] {
        return o.matrix.GetLayerCount() == 2 && o.Layer(0)->GetLabel() == "Layer01" &&
               o.Layer(1)->GetLabel() == "Layer01" && o.Layer(1)->GetWidth() == 7 &&
               o.Layer(1)->GetPosition().GetY() == 3;
    })) << o.Layer(0)->GetLabel() << ", " << o.Layer(1)->GetLabel();
    EXPECT_EQ(o.EngineLayers(), (std::vector<std::string>{"Layer01 0,3 7 x 8", "Layer01 0,3 7 x 8"}));
    ASSERT_EQ(clipboard.GetCount(), 1u);
    EXPECT_EQ(clipboard.GetItem(0).GetKind(), ClipboardKind::MatrixLayer);
}

// A pasted layer takes the copied place, size and name in the engine, also
// when the paste follows an undo or a removal the mirrors have not caught up
// with, and its undo takes away that layer alone.
TEST_F(WindowLayerTest, PasteKeepsThePlaceAndSizeOfTheCopy)
{
    ASSERT_TRUE(o.SetGrid(16, 8));
    ASSERT_TRUE(o.AddLayers(3));
    // X and Y travel as one point: Y waits for X to come back.
    o.Layer(0)->SetX(2);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(0)->GetPosition().GetX() == 2; }));
    o.Layer(0)->SetY(3);
    o.Layer(0)->SetWidth(7);
    o.Layer(0)->SetHeight(5);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.EngineLayers().front() == "Layer01 2,3 7 x 5"; }));
    ASSERT_TRUE(o.SelectLayers({0}));
    o.Frames(1);
    bool handled = false;
    window->OnCommand(kCommandCopy, handled);
    ASSERT_EQ(CPrxClipboard::Get()->GetCount(), 1u);
    const std::string copied = "Layer01 2,3 7 x 5";
    const std::vector<std::string> three = o.EngineLayers();

    struct Case
    {
        const char* what;
        std::function<void()> before;
        std::size_t count;
    };
    const Case cases[] = {
        {"at once", [] {}, 4},
        {"right after an undone add", [&] {
             o.matrix.AddLayer();
             ASSERT_TRUE(o.UntilPatiently([&] { return o.matrix.GetLayerCount() == 4 && o.LayersMirrored(); }));
             o.hub.Undo();
         }, 4},
        {"right after a removal", [&] { o.matrix.RemoveLayers({o.Layer(2)}); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(o.UntilPatiently([&] { return o.matrix.GetLayerCount() == 3 && o.LayersMirrored(); }));
        o.hub.ClearHistory();
        c.before();
        // Pasted with no frame in between: the mirrors still count the layers
        // as they were.
        window->OnCommand(kCommandPaste, handled);
        std::vector<std::string> now;
        EXPECT_TRUE(o.UntilPatiently([&] {
            now = o.EngineLayers();
            return now.size() == c.count && o.matrix.GetLayerCount() == c.count && o.LayersMirrored();
        })) << now.size();
        ASSERT_EQ(now.size(), c.count);
        EXPECT_EQ(now.back(), copied);
        // The layers before it are those the matrix held, untouched.
        EXPECT_EQ(std::vector<std::string>(now.begin(), now.end() - 1),
                  std::vector<std::string>(three.begin(), three.begin() + std::ptrdiff_t(c.count - 1)));
        CPrxMatrixLayer* pasted = o.Layer(std::int32_t(c.count) - 1);
        ASSERT_NE(pasted, nullptr);
        EXPECT_TRUE(o.UntilPatiently([&] { return pasted->GetWidth() == 7 && pasted->GetHeight() == 5; }));
        EXPECT_EQ(pasted->GetPosition(), CPoint(2, 3));
        // Undone, the pasted layer goes and the others stay as they were.
        o.hub.Undo();
        EXPECT_TRUE(o.UntilPatiently([&] { return o.EngineLayers().size() == c.count - 1; }));
        now = o.EngineLayers();
        EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + std::ptrdiff_t(std::min(now.size(), std::size_t(2)))),
                  std::vector<std::string>(three.begin(), three.begin() + 2));
        // Back to three for the next case.
        while (o.hub.GetUndoCount() > 0)
            o.hub.Undo();
        ASSERT_TRUE(o.UntilPatiently([&] { return o.EngineLayers() == three; }));
    }
}

// After a removal the grid never shows the removed layer, not even for the
// frames the mirrors take to catch up.
TEST_F(WindowLayerTest, ARemovedLayerNeverShows)
{
    ASSERT_TRUE(o.SetGrid(16, 8));
    const std::vector<std::string> labels = {"Alpha", "Beta", "Gamma", "Delta"};
    struct Case
    {
        const char* what;
        std::int32_t removed;
    };
    const Case cases[] = {{"the first", 0}, {"a middle one", 1}, {"another middle one", 2}, {"the last", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(o.AddLayers(std::uint32_t(labels.size()) - o.matrix.GetLayerCount()));
        for (std::size_t i = 0; i < labels.size(); ++i) {
            o.Layer(std::int32_t(i))->SetLabel(labels[i]);
            o.Layer(std::int32_t(i))->SetWidth(std::uint32_t(i + 1));
        }
        ASSERT_TRUE(o.UntilPatiently([&] {
            for (std::size_t i = 0; i < labels.size(); ++i)
                if (o.Layer(std::int32_t(i))->GetLabel() != labels[i] || o.Layer(std::int32_t(i))->GetWidth() != std::int32_t(i + 1))
                    return false;
            return true;
        }));
        o.Frames(1);
        std::vector<std::string> expected = labels;
        expected.erase(expected.begin() + c.removed);
        o.matrix.RemoveLayers({o.Layer(c.removed)});
        std::vector<std::string> shown;
        bool seen = false;
        // Every frame until the engine and the grid agree: once the grid has
        // lost a row, the rows shown are labels of layers still there, each
        // with its own width.
        ASSERT_TRUE(o.UntilPatiently([&] {
            shown.clear();
            const std::uint32_t rows = window->GetLayerGrid()->GetRowCount();
            if (rows == labels.size())
                return false;
            for (std::uint32_t row = 0; row < rows; ++row) {
                shown.push_back(Cell(0, std::int32_t(row)));
                if (shown.back() == labels[std::size_t(c.removed)])
                    seen = true;
                if (CPrxMatrixLayer* layer = o.Layer(std::int32_t(row))) {
                    const auto at = std::find(labels.begin(), labels.end(), layer->GetLabel());
                    if (at != labels.end() && layer->GetWidth() != std::int32_t(at - labels.begin()) + 1)
                        seen = true;
                }
            }
            return shown == expected && o.matrix.GetLayerCount() == 3;
        }));
        EXPECT_FALSE(seen);
    }
}

TEST_F(WindowLayerTest, MixRowsShowAndSetTheMatrixMix)
{
    o.rig.RunFrames(5);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.matrix.GetMix() == MatrixMix::Blend; }));
    o.Frames(1);
    CAreaGrid& mix = *window->GetMixGrid();
    EXPECT_EQ(mix.GetHeaderTitle(0), "Mix Mode");
    const auto row = [&](std::int32_t r, bool& selected) {
        std::string text;
        CColourRgba colour;
        window->GetMixCell(r, text, colour, selected);
        return text;
    };
    bool selected = false;
    EXPECT_EQ(row(0, selected), "Blend");
    EXPECT_TRUE(selected);
    EXPECT_EQ(row(1, selected), "Priority");
    EXPECT_FALSE(selected);

    const auto press = [&](std::int32_t r) {
        bool handled = false;
        const CPoint at(5, mix.GetHeaderHeight() + r * mix.GetRowHeight() + mix.GetRowHeight() / 2);
        mix.OnPointerDown(at, 1, handled);
        mix.OnPointerUp(at, handled);
    };
    o.CheckUndone("priority", 1, [&] { press(1); }, [&] { return o.matrix.GetMix() == MatrixMix::Priority; });
    ASSERT_TRUE(o.UntilPatiently([&] { return o.matrix.GetMix() == MatrixMix::Blend; }));
    press(1);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.matrix.GetMix() == MatrixMix::Priority; }));
    row(1, selected);
    EXPECT_TRUE(selected);
    o.hub.ClearHistory();
    press(1);
    o.Frames(10);
    EXPECT_EQ(o.hub.GetUndoCount(), 0u) << "the mix was Priority already";
}

TEST_F(WindowLayerTest, ThePreviewIsTheMatrixShapeWithItsLayersCentred)
{
    CAreaLayer& preview = *window->GetPreview();
    preview.SetRect(CRect(preview.GetX(), 0, 300, 300));
    // Before the engine answered, the matrix has no size: background only.
    preview.Rebuild();
    EXPECT_EQ(preview.GetPreview().GetWidth(), 0);

    ASSERT_TRUE(o.SetGrid(64, 32));
    ASSERT_TRUE(o.AddLayers(2));
    o.Layer(0)->SetWidth(32);
    o.Layer(0)->SetHeight(16);
    o.Layer(1)->SetX(32);
    o.Layer(1)->SetWidth(32);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(1)->GetPosition().GetX() == 32 && o.Layer(0)->GetHeight() == 16; }));
    ASSERT_TRUE(o.SelectLayers({0}));
    o.Frames(2);
    ASSERT_EQ(preview.GetPreview().GetWidth(), 300);
    ASSERT_EQ(preview.GetPreview().GetHeight(), 150);

    CQuorvixImage drawn(300, 300);
    preview.Draw(drawn);
    const struct
    {
        std::uint32_t x, y;
        CColourRgba colour;
    } probes[] = {
        {150, 10, CColourRgba(0, 0, 0, 255)},  // above the matrix
        {150, 290, CColourRgba(0, 0, 0, 255)}, // below it
        {10, 80, CAreaLayer::kSelectedColour}, // the first layer, selected
        {149, 149, CAreaLayer::kSelectedColour},
        {10, 151, CAreaLayer::kMatrixColour}, // under the first layer
        {151, 80, CAreaLayer::kLayerColour},  // the second layer
        {299, 224, CAreaLayer::kLayerColour},
        {150, 225, CColourRgba(0, 0, 0, 255)},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(drawn.GetPixelXY(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
}

TEST_F(WindowLayerTest, MaskThumbnailsAreCloseToImageMagicksBilinearResize)
{
    ASSERT_TRUE(o.SetGrid(16, 8));
    ASSERT_TRUE(o.AddLayers(1));
    // A smooth mask: brighter to the right, a darker band across the middle.
    CQuorvixImage mask(16, 8);
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            const std::uint8_t level = std::uint8_t(x * 16 + (y >= 3 && y <= 4 ? 0 : 15));
            mask.SetPixelXY(x, y, CColourRgba(level, level, level, 255));
        }
    o.Layer(0)->SetMaskImage(mask);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(0)->GetMaskImage().Equals(mask); }));

    std::vector<CQuorvixImage> icons;
    Cell(CWindowLayer::kColumnMask, 0, &icons);
    ASSERT_EQ(icons.size(), 1u);
    const CQuorvixImage& thumbnail = icons.front();
    ASSERT_EQ(thumbnail.GetWidth(), 64);
    ASSERT_EQ(thumbnail.GetHeight(), 64);
    const CQuorvixImage reference = imagemagick_resize::Resized(mask, 64, 32, "Triangle");
    ASSERT_EQ(reference.GetWidth(), 64) << "ImageMagick's convert did not answer";

    // Black above and below the mask's 64 x 32, the mask between.
    long total = 0;
    int worst = 0;
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) {
            const CColourRgba got = thumbnail.GetPixelXY(x, y);
            if (y < 16 || y >= 48) {
                ASSERT_EQ(got, CColourRgba(0, 0, 0, 255)) << x << "," << y;
                continue;
            }
            const int difference = std::abs(int(got.GetRed()) - int(reference.GetPixelXY(x, y - 16).GetRed()));
            total += difference;
            worst = std::max(worst, difference);
        }
    EXPECT_LE(double(total) / (64.0 * 32.0), 6.0);
    EXPECT_LE(worst, 24);
}

TEST(WindowLayerThumbnail, AnEmptyLayerIsABlackSquare)
{
    // A matrix that has not heard its size: its layers have none either.
    CPrxMatrix matrix(nullptr, nullptr);
    CPrxMatrixLayer layer(&matrix);
    ASSERT_EQ(layer.GetWidth(), 0);
    const CQuorvixImage thumbnail = CWindowLayer::MakeThumbnail(layer);
    ASSERT_EQ(thumbnail.GetWidth(), CWindowLayer::kThumbnailSide);
    ASSERT_EQ(thumbnail.GetHeight(), CWindowLayer::kThumbnailSide);
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(thumbnail.GetPixelXY(x, y), CColourRgba(0, 0, 0, 255));
}

} // namespace
