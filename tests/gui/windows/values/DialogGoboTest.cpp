// The gobo dialog over the user interface's gobo libraries read from a
// resource folder of shipped pictures: rows of three gobos, library 0
// chosen at first, keys found without regard to case and scrolled to,
// another library or an empty cell dropping the gobo, Ok only with a gobo,
// keys that name nothing (paths among them) choosing nothing, and pictures
// read only for the rows drawn.
#include "GoboRig.h"
#include "ValueDialogTestSupport.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/values/DialogGobo.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/libraries/PrxGoboLibrary.h"
#include "proxy/libraries/PrxGoboManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gobo_test;
using namespace value_dialog_test;

namespace {

// Builds a temporary resource folder of gobo libraries, reads it through a hub and opens dialogs
// over it. MakeLibraries has to come before Open and Library; a test that leaves it out gets a
// dialog with no hub, which is the case without libraries.
class DialogGoboTest : public ::testing::Test
{
protected:
    DialogGoboTest() : root(nullptr, false, 1280, 800) { root.SetVisible(true); }

    // Breakups (4), Many (120, prefix "MN_"), Patterns (6), Seven (7, "SV_"), Standard (3).
    void MakeLibraries()
    {
        const fs::path gobos = resources.Path() / "glyphs" / "gobo";
        fs::create_directories(gobos);
        CopyShipped(gobos, "Breakups");
        MakeNumbered(gobos, "Many", "MN_", "G", 120);
        CopyShipped(gobos, "Patterns");
        MakeNumbered(gobos, "Seven", "SV_", "S", 7);
        CopyShipped(gobos, "Standard");
        // Made only after the folders are filled, so that the hub finds all five. The tests count
        // on their order: Breakups is library 0 and Many is library 1.
        rig = std::make_unique<GoboHub>(resources.Path());
        manager = rig->hub.GetGoboManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->GetLibraryCount(), 5u);
    }

    CDialogGobo* Open()
    {
        // Before MakeLibraries there is no rig, and the dialog is given a null hub.
        auto* dialog = new CDialogGobo(&root, rig ? &rig->hub : nullptr);
        root.OpenDialog(dialog, false);
        return dialog;
    }

    // Goes through `manager`, which is null until MakeLibraries has run.
    CPrxGoboLibrary* Library(const char* name) const { return manager->FindLibraryByFolder(name); }

    // Asks the grid for one cell as drawing would. The highlight and the number of pictures are
    // handed back only to callers that pass a pointer for them.
    static std::string CellText(CAreaGrid& grid, std::int32_t column, std::int32_t row, bool* chosen = nullptr,
                                std::size_t* icons = nullptr)
    {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        std::vector<CQuorvixImage> images;
        grid.GetCellContent(column, row, text, colour, highlighted, images);
        if (chosen)
            *chosen = highlighted;
        if (icons)
            *icons = images.size();
        return text;
    }

    // The gobo names of the Gobo list, row by row, "-" for an empty cell.
    static std::vector<std::string> GoboRows(CDialogGobo& dialog)
    {
        std::vector<std::string> rows;
        CAreaGrid& list = *dialog.GetGoboList();
        for (std::int32_t r = 0; r < std::int32_t(list.GetRowCount()); ++r) {
            std::string row;
            for (std::int32_t c = 0; c < 3; ++c) {
                const std::string name = CellText(list, c, r);
                // Joins the three names with spaces: a last row holding only Water becomes "Water
                // - -".
                row += (c ? " " : "") + (name.empty() ? std::string("-") : name);
            }
            rows.push_back(row);
        }
        return rows;
    }

    widget_test::InstalledResources installed;
    TemporaryFolder resources{"stagorin-gobo-dialog-"};
    // Members are destroyed in reverse order, so `root` goes before the hub that its dialogs use,
    // and the hub goes before the folder it was read from.
    std::unique_ptr<GoboHub> rig;
    CPrxGoboManager* manager = nullptr;
    CArea2 root;
};

TEST_F(DialogGoboTest, GobosAreListedThreeToARowWithTheirPictures)
{
    MakeLibraries();
    CDialogGobo* dialog = Open();
    // Library 0 is chosen at first, with no gobo.
    EXPECT_EQ(dialog->GetLibrary(), manager->GetLibrary(0));
    EXPECT_EQ(dialog->GetGobo(), nullptr);
    EXPECT_EQ(dialog->GetValue(), "");
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog->GetLibraryList()->GetRowCount(), 5u);
    EXPECT_EQ(CellText(*dialog->GetLibraryList(), 0, 1), "Many");
    EXPECT_EQ(dialog->GetLibraryList()->GetHeaderTitle(0), "LIBRARY");
    EXPECT_EQ(dialog->GetGoboList()->GetHeaderTitle(0), "GOBO");
    EXPECT_EQ(GoboRows(*dialog), (std::vector<std::string>{"Cloud Fire Leaves", "Water - -"}));

    struct Case
    {
        const char* library;
        std::vector<std::string> rows;
    };
    // The row count is the number of gobos divided by three, rounded down, plus one: 7 gobos give
    // 3 rows, 6 give 3 with the last one empty, and 3 give 2.
    const Case cases[] = {
        {"Patterns", {"Bars Cross Dots", "Rings Star Stars", "- - -"}},
        {"Seven", {"S000 S001 S002", "S003 S004 S005", "S006 - -"}},
        {"Standard", {"CLOSED OPEN UNKNOWN", "- - -"}},
    };
    for (const Case& c : cases) {
        // The index is looked up by folder name, so the cases don't depend on where a library
        // stands in the list.
        dialog->PressLibrary(Library(c.library)->GetIndex());
        EXPECT_EQ(GoboRows(*dialog), c.rows) << c.library;
    }
    // Each gobo cell carries its picture, read from the shipped file.
    std::size_t icons = 0;
    // The last case left Standard chosen, so this cell is OPEN, and the cell read below is CLOSED.
    CellText(*dialog->GetGoboList(), 1, 0, nullptr, &icons);
    ASSERT_EQ(icons, 1u);
    std::string text;
    CColourRgba colour;
    bool chosen = false;
    std::vector<CQuorvixImage> pictures;
    dialog->GetGoboList()->GetCellContent(0, 0, text, colour, chosen, pictures);
    EXPECT_EQ(pictures.at(0).GetWidth(), 64u);
}

TEST_F(DialogGoboTest, ALowerCaseKeyOfTheSecondLibraryIsFoundAndScrolledTo)
{
    MakeLibraries();
    auto* dialog = new CDialogGobo(&root, &rig->hub);
    // Preset before the dialog is shown, as the openers do.
    dialog->SetValue("mn_g045");
    root.OpenDialog(dialog, false);
    root.Tick(0.04);
    EXPECT_EQ(dialog->GetLibrary(), Library("Many"));
    ASSERT_NE(dialog->GetGobo(), nullptr);
    EXPECT_EQ(dialog->GetGobo()->GetName(), "G045");
    EXPECT_EQ(dialog->GetValue(), "MN_G045");
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    CAreaGrid& gobos = *dialog->GetGoboList();
    // 120 gobos fill 40 rows, and one empty row follows.
    EXPECT_EQ(gobos.GetRowCount(), 41u);
    ASSERT_GT(gobos.GetVisibleRowCount(), 2u);
    // The gobo's row in the middle of the list.
    const std::int32_t first = 15 - std::int32_t(gobos.GetVisibleRowCount()) / 2;
    // The scroll offset is in pixels, so the first row is multiplied by the row height.
    EXPECT_EQ(gobos.GetScrollOffset(), first * gobos.GetRowHeight());
    EXPECT_TRUE(gobos.IsRowVisible(15));
    EXPECT_FALSE(gobos.IsRowVisible(first - 1));
    // The selection is the single cell of the gobo, not its whole row; the library's cell is
    // highlighted as well.
    EXPECT_EQ(gobos.GetSelection(), CRect(0, 15, 1, 1));
    bool chosen = false;
    EXPECT_EQ(CellText(gobos, 0, 15, &chosen), "G045");
    EXPECT_TRUE(chosen);
    EXPECT_EQ(CellText(*dialog->GetLibraryList(), 0, 1, &chosen), "Many");
    EXPECT_TRUE(chosen);
    Key(root, SDLK_RETURN);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST_F(DialogGoboTest, KeysThatNameNoLoadedGoboChooseNothing)
{
    MakeLibraries();
    // A picture beside the libraries that a path-like key could reach.
    fs::copy_file(ShippedGobos() / "Patterns" / "Star.gif", resources.Path() / "glyphs" / "Loose.gif");
    // Among them are a key without its underscore, a prefix without a name, an unknown prefix, a
    // name with its file ending, relative and absolute paths, and S007, one past the last of the
    // seven gobos S000 to S006.
    const char* keys[] = {
        "",
        "PASTARS",
        "PA_",
        "ZZ_STARS",
        "PA_Stars.gif",
        "PA_../Patterns/Stars",
        "PA_../../Loose",
        "../glyphs/gobo/Patterns/Stars",
        "/etc/passwd",
        "SV_S007",
    };
    CDialogGobo* dialog = Open();
    for (const char* key : keys) {
        // Each key starts from a valid choice, so a gobo or library left over from before would be
        // noticed.
        dialog->SetValue("PA_STARS");
        ASSERT_EQ(dialog->GetValue(), "PA_STARS");
        dialog->SetValue(key);
        EXPECT_EQ(dialog->GetGobo(), nullptr) << key;
        // The library is dropped along with the gobo, which is why the gobo list below has no rows
        // at all.
        EXPECT_EQ(dialog->GetLibrary(), nullptr) << key;
        EXPECT_EQ(dialog->GetValue(), "") << key;
        EXPECT_EQ(dialog->GetGoboList()->GetRowCount(), 0u) << key;
        EXPECT_FALSE(dialog->GetOkButton()->IsEnabled()) << key;
    }
    // Letter case does not matter for either part.
    dialog->SetValue("Sv_s006");
    EXPECT_EQ(dialog->GetValue(), "SV_S006");
}

TEST_F(DialogGoboTest, AnotherLibraryOrAPressBelowTheListDropsTheGobo)
{
    MakeLibraries();
    CDialogGobo* dialog = Open();
    dialog->SetValue("PA_DOTS");
    ASSERT_TRUE(dialog->GetOkButton()->IsEnabled());
    // Pressing the chosen library again keeps the gobo.
    PressCell(root, *dialog->GetLibraryList(), 0, Library("Patterns")->GetIndex());
    EXPECT_EQ(dialog->GetValue(), "PA_DOTS");
    PressCell(root, *dialog->GetLibraryList(), 0, Library("Seven")->GetIndex());
    EXPECT_EQ(dialog->GetLibrary(), Library("Seven"));
    EXPECT_EQ(dialog->GetValue(), "");
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog->GetGoboList()->GetRowCount(), 3u);
    // Return confirms nothing without a gobo.
    Key(root, SDLK_RETURN);
    // Result 0 means the dialog has not been answered, so it is still open for the presses that
    // follow.
    EXPECT_EQ(dialog->GetDialogResult(), 0);

    // Column 2 of row 1 is gobo 1 * 3 + 2 = 5, S005.
    PressCell(root, *dialog->GetGoboList(), 2, 1);
    EXPECT_EQ(dialog->GetValue(), "SV_S005");
    dialog->Layout();
    // The five libraries take rows 0 to 4, so row 5 lies just below the last one.
    PressCell(root, *dialog->GetLibraryList(), 0, 5);
    EXPECT_EQ(dialog->GetLibrary(), nullptr);
    EXPECT_EQ(dialog->GetGobo(), nullptr);
    EXPECT_EQ(dialog->GetGoboList()->GetRowCount(), 0u);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // Without a library a press in the Gobo list chooses nothing.
    PressCell(root, *dialog->GetGoboList(), 0, 0);
    EXPECT_EQ(dialog->GetGobo(), nullptr);
}

TEST_F(DialogGoboTest, AnEmptyCellDropsTheGoboAndItsDoubleClickDoesNothing)
{
    MakeLibraries();
    CDialogGobo* dialog = Open();
    dialog->PressLibrary(Library("Seven")->GetIndex());
    // Seven gobos leave only S006 in row 2, at column 0; columns 1 and 2 are the empty cells
    // pressed below.
    PressCell(root, *dialog->GetGoboList(), 0, 2);
    EXPECT_EQ(dialog->GetValue(), "SV_S006");
    PressCell(root, *dialog->GetGoboList(), 1, 2);
    EXPECT_EQ(dialog->GetGobo(), nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // The first click of the pair finds no gobo, so the second has nothing to confirm.
    DoubleClickCell(root, *dialog->GetGoboList(), 2, 2);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    EXPECT_EQ(dialog->GetValue(), "");
    // A double click on a gobo chooses it and confirms.
    DoubleClickCell(root, *dialog->GetGoboList(), 1, 1);
    EXPECT_EQ(dialog->GetValue(), "SV_S004");
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST_F(DialogGoboTest, OnlyReturnAndEscapeAreTaken)
{
    MakeLibraries();
    struct Case
    {
        int key;
        bool handled;
        int result;
    };
    // Return and Escape are taken both down and up. The right arrow is refused, unlike in the
    // coordinate dialog, where it moves the pad.
    const Case cases[] = {{SDLK_RETURN, true, 1}, {SDLK_ESCAPE, true, 2}, {SDLK_a, false, 0}, {SDLK_RIGHT, false, 0}};
    for (const Case& c : cases) {
        CDialogGobo* dialog = Open();
        // Return gives result 1 only with a gobo chosen, so one is set first. Each key gets a
        // dialog of its own, because a result stays set.
        dialog->SetValue("GB_OPEN");
        const KeyAnswer answer = Key(*dialog, c.key);
        EXPECT_EQ(answer.down, c.handled) << c.key;
        EXPECT_EQ(answer.up, c.handled) << c.key;
        EXPECT_EQ(dialog->GetDialogResult(), c.result) << c.key;
    }
}

TEST_F(DialogGoboTest, PicturesAreReadOnlyForTheRowsDrawn)
{
    MakeLibraries();
    CDialogGobo* dialog = Open();
    dialog->PressLibrary(Library("Many")->GetIndex());
    CPrxGoboLibrary& many = *Library("Many");
    // Lists the indices of the gobos whose picture has been read, in rising order, so front() is
    // the lowest and back() the highest.
    auto loaded = [&] {
        std::vector<int> read;
        for (std::size_t i = 0; i < many.GetGoboCount(); ++i)
            if (many.GetGobo(i)->GetFile().IsLoaded())
                read.push_back(int(i));
        return read;
    };
    // Choosing a library must not read any picture yet; drawing does that.
    EXPECT_TRUE(loaded().empty());
    widget_test::RenderAlone(*dialog);
    const std::vector<int> first = loaded();
    const std::uint32_t shown = dialog->GetGoboList()->GetVisibleRowCount();
    ASSERT_GT(shown, 0u);
    EXPECT_FALSE(first.empty());
    // One row more than the visible count is allowed for a row cut off at the edge: with 10
    // visible, at most 33 pictures are read, all with an index below 33.
    EXPECT_LE(first.size(), 3 * (shown + 1));
    EXPECT_EQ(first.front(), 0);
    EXPECT_LT(first.back(), int(3 * (shown + 1)));
    // Scrolled to the end, the last rows are read as they are drawn.
    dialog->GetGoboList()->ScrollToEnd();
    widget_test::RenderAlone(*dialog);
    const std::vector<int> after = loaded();
    // Index 119 is the last of the 120 gobos. Gobo 60 stands in row 20, between the rows drawn at
    // the top and those drawn at the end, so it must stay unread.
    EXPECT_EQ(after.back(), 119);
    EXPECT_FALSE(many.GetGobo(60)->GetFile().IsLoaded());
}

TEST_F(DialogGoboTest, WithoutLibrariesTheListsAreEmpty)
{
    // MakeLibraries is not called, so the dialog has no hub; a valid key must then leave it empty
    // as well.
    CDialogGobo* dialog = Open();
    EXPECT_EQ(dialog->GetLibraryList()->GetRowCount(), 0u);
    EXPECT_EQ(dialog->GetGoboList()->GetRowCount(), 0u);
    dialog->SetValue("PA_STARS");
    EXPECT_EQ(dialog->GetValue(), "");
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
}

TEST_F(DialogGoboTest, TheListsFillTheSpaceBesideTheButtons)
{
    MakeLibraries();
    CDialogGobo* dialog = Open();
    dialog->Layout();
    // The button height is taken from the laid-out dialog, and the positions follow from it:
    // Cancel ends at 600, and Ok stands above it with a gap of 4.
    const std::int32_t bh = dialog->GetCancelButton()->GetHeight();
    EXPECT_EQ(dialog->GetCancelButton()->GetRect(), CRect(800, 600 - bh, 100, bh));
    EXPECT_EQ(dialog->GetOkButton()->GetRect(), CRect(800, 600 - 2 * bh - 4, 100, bh));
    const CRect caption = dialog->GetCaptionBar()->GetRect();
    EXPECT_EQ(caption.GetHeight(), 600);
    const CRect libraries = dialog->GetLibraryList()->GetRect();
    EXPECT_EQ(libraries, CRect(caption.GetRight() + 4, 0, 150, 600));
    // The gobo list takes the width that is left, up to 4 before the buttons at 800. If the
    // libraries ended at 200, it would start at 204 and be 592 wide, ending at 796.
    EXPECT_EQ(dialog->GetGoboList()->GetRect(),
              CRect(libraries.GetRight() + 4, 0, 800 - 4 - libraries.GetRight() - 4, 600));
    EXPECT_EQ(dialog->GetBackgroundColour(), CColourRgba(64, 64, 64, 255));
}

} // namespace
