// The font chooser over a folder of fonts-dejavu-core's TrueType files and
// one file with two dots: rows named without the extension, the row marked
// by its exact name, and "Ok" only for a pressed font.
#include "gui/FontManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/patterns/DialogFont.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Checks the font chooser against real font files. Each test fills the "fonts" subfolder of a
// temporary folder, loads a CFontManager from the folder above it, and only then builds the dialog
// on a bare root area. Rows are read back through the dialog and its grid, a row is pressed, and
// keys close the dialog so that its result can be read. Folder and manager are declared before the
// root, so they outlive it.
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

std::vector<std::string> Rows(const CDialogFont& dialog)
{
    std::vector<std::string> rows;
    for (std::int32_t i = 0; i < dialog.GetRowCount(); ++i)
        rows.push_back(dialog.GetRowText(i));
    return rows;
}

TEST(DialogFont, ListsTheFontsWithoutTheirExtension)
{
    ASSERT_TRUE(fs::exists(kDejaVu / "DejaVuSans.ttf")) << "fonts-dejavu-core is needed";
    TemporaryFolder folder("dialog-font");
    fs::create_directories(folder.Path() / "fonts");
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(kDejaVu))
        if (entry.path().extension() == ".ttf") {
            fs::copy_file(entry.path(), folder.Path() / "fonts" / entry.path().filename());
            expected.push_back(entry.path().stem().string());
        }
    // A name with two dots: cut at the last dot it gives "Serif.Book", cut at the first it would
    // give just "Serif".
    fs::copy_file(kDejaVu / "DejaVuSerif.ttf", folder.Path() / "fonts" / "Serif.Book.ttf");
    expected.push_back("Serif.Book");

    CFontManager fonts;
    fonts.Load(folder.Path().string());
    CArea2 root(nullptr, false, 800, 600);
    auto* dialog = new CDialogFont(&root, &fonts);
    root.AddChild(dialog);
    std::vector<std::string> rows = Rows(*dialog);
    // Directory iteration has no specified order, so both lists are sorted before they are
    // compared.
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "DejaVuSans"), rows.end());
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), expected.size());

    // Presetting marks the row of exactly that name and leaves "Ok" off.
    dialog->SetFontName("dejavusans");
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // The row is looked up by its text, as its position is not fixed; -1 means not found and stops
    // the test before it serves as an index.
    std::int32_t sans = -1;
    for (std::int32_t i = 0; i < dialog->GetRowCount(); ++i)
        if (dialog->GetRowText(i) == "DejaVuSans")
            sans = i;
    ASSERT_GE(sans, 0);
    std::string text;
    CColourRgba colour;
    // Starts as true so that the first check passes only if GetCellContent really writes false.
    bool marked = true;
    std::vector<CQuorvixImage> icons;
    dialog->GetGrid()->GetCellContent(0, sans, text, colour, marked, icons);
    EXPECT_FALSE(marked) << "marked by exact bytes only";
    dialog->SetFontName("DejaVuSans");
    dialog->GetGrid()->GetCellContent(0, sans, text, colour, marked, icons);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());

    // The press, unlike the preset name above, is what turns "Ok" on.
    dialog->PressRow(sans);
    EXPECT_EQ(dialog->GetFontName(), "DejaVuSans");
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    bool handled = false;
    dialog->OnKeyDown(SDLK_RETURN, handled);
    dialog->OnKeyUp(SDLK_RETURN, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST(DialogFont, AnEmptyFolderListsNothingAndKeepsOkOff)
{
    TemporaryFolder folder("dialog-font-empty");
    fs::create_directories(folder.Path() / "fonts");
    CFontManager fonts;
    fonts.Load(folder.Path().string());
    CArea2 root(nullptr, false, 800, 600);
    auto* dialog = new CDialogFont(&root, &fonts);
    root.AddChild(dialog);
    EXPECT_EQ(dialog->GetRowCount(), 0);
    // With no rows, index 0 is already one past the end; the press must select nothing.
    dialog->PressRow(0);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    bool handled = false;
    dialog->OnKeyDown(SDLK_ESCAPE, handled);
    dialog->OnKeyUp(SDLK_ESCAPE, handled);
    // Escape ends with 2, where Return with a pressed font ends with 1.
    EXPECT_EQ(dialog->GetDialogResult(), 2);
}

} // namespace
