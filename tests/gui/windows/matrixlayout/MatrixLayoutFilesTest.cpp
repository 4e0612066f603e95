// Exporting and importing the matrix layout from the layout page: the file
// dialog over the engine's own file browser listing a temporary folder, the
// names it takes and refuses, the question before an existing file is
// replaced, and the file the engine writes, read back by python3's csv
// module and imported again.
#include "MatrixLayoutRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/dialogs/DialogMessage.h"
#include "gui/windows/matrixlayout/DialogLayoutExport.h"
#include "gui/windows/matrixlayout/ViewLayout.h"
#include "proxy/files/PrxFile.h"
#include "proxy/files/PrxFileBrowser.h"
#include "support/RunCommand.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace matrixlayout_test;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, the same as an empty file, so callers that need the file wait for it first.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class MatrixLayoutFilesTest : public ::testing::Test
{
protected:
    // The true passed to the rig makes the engine's file browser list the rig's temporary folder.
    // The view is added to the rig's root, so the rig's frames drive it along with any dialog it
    // opens.
    MatrixLayoutFilesTest() : rig(true), files(*rig.hub.GetFileBrowser())
    {
        rig.root.SetVisible(true);
        view = new CViewLayout(&rig.root, &rig.hub);
        view->SetRect(CRect(0, 0, 1280, 500));
        rig.root.AddChild(view);
    }

    // Three dimmers on a 16 x 8 grid, placed with coordinates that count from 0: member 2 at (15,
    // 7) sits in the last cell. Member 1 takes the default rotation of 0.
    void SetUp() override
    {
        ASSERT_TRUE(rig.Size(16, 8));
        ASSERT_TRUE(rig.AddAll({{kDimmer, 3}}));
        ASSERT_TRUE(rig.Place(0, 2, 3, 90));
        ASSERT_TRUE(rig.Place(1, 5, 0));
        ASSERT_TRUE(rig.Place(2, 15, 7, 180));
    }

    // Presses the page's own button and waits until the browser reports the temporary folder.
    // Fatal assertions can't be used in a function that returns a value, so a missing dialog comes
    // back as null and each caller must check it.
    CDialogLayoutExport* Open(bool exporting)
    {
        CAreaButtonSoft* button = view->GetButton(exporting ? "Export" : "Import");
        button->SimulatePress();
        button->SimulateRelease();
        CDialogLayoutExport* dialog = exporting ? view->GetExportDialog() : view->GetImportDialog();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(rig.Until([&] { return files.GetPath() == Folder().string(); })) << files.GetPath();
        return dialog;
    }
    // Sends each character to the dialog as a key press and release, not to the name field, so the
    // dialog's own key handling is tested too. The cast keeps characters above 127 from becoming
    // negative key codes.
    void Type(CDialogLayoutExport& dialog, const std::string& text)
    {
        for (char c : text) {
            bool handled = false;
            dialog.OnKeyDown(static_cast<unsigned char>(c), handled);
            dialog.OnKeyUp(static_cast<unsigned char>(c), handled);
        }
    }
    static void Press(CDialogLayoutExport& dialog, int key)
    {
        bool handled = false;
        dialog.OnKeyDown(key, handled);
        dialog.OnKeyUp(key, handled);
    }
    std::filesystem::path Folder() const { return rig.folder.Path(); }
    // Once this returns true the view no longer holds either dialog, so a pointer got from Open
    // must not be used again.
    bool Closed() { return rig.Until([&] { return !view->GetExportDialog() && !view->GetImportDialog(); }); }

    // Must stay declared before files: members are constructed in declaration order, and files is
    // bound to the browser of the rig's hub.
    MatrixLayoutRig rig;
    CPrxFileBrowser& files;
    CViewLayout* view = nullptr;
};

TEST_F(MatrixLayoutFilesTest, ATypedNameGetsTheExtensionAndASecondPressExports)
{
    CDialogLayoutExport* dialog = Open(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
    Type(*dialog, "stage");
    // The first Return only completes the name and enables the button; the dialog stays open for
    // the second.
    Press(*dialog, SDLK_RETURN);
    EXPECT_EQ(dialog->GetNameField()->GetText(), "stage.csv");
    EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
    EXPECT_EQ(dialog->GetChosenPath(), (Folder() / "stage.csv").string());
    Press(*dialog, SDLK_RETURN);
    ASSERT_TRUE(Closed());
    const std::filesystem::path written = Folder() / "stage.csv";
    ASSERT_TRUE(rig.Until([&] { return std::filesystem::exists(written); }));

    // python3's csv module: one row per member, the name, x + 1, y + 1 and
    // the turn, and the empty field the separator leaves on every line but
    // the last.
    const std::string script =
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
        "print(';'.join('|'.join(r) for r in rows))\n";
    const std::filesystem::path program = Folder() / "read.py";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // python3 starts.
    std::ofstream(program) << script;
    const std::filesystem::path out = Folder() / "rows.txt";
    ASSERT_TRUE(RunCommand("python3 '" + program.string() + "' '" + written.string() + "' > '" + out.string() + "'"));
    // Member 0 was placed at (2, 3) turned by 90, which is written as 3|4|90. The bar after it is
    // the empty fourth field, absent from the last row, and the final newline comes from print.
    const std::string expected = rig.Member(0).GetFixtureName() + "|3|4|90|;" + rig.Member(1).GetFixtureName() +
                                 "|6|1|0|;" + rig.Member(2).GetFixtureName() + "|16|8|180\n";
    EXPECT_EQ(ReadAll(out), expected);

    // Importing it brings the places back.
    ASSERT_TRUE(rig.Place(0, 0, 0));
    // Members 0 and 2 are moved away first, otherwise the final check would pass without the
    // import doing anything.
    ASSERT_TRUE(rig.Place(2, 1, 1, 0));
    dialog = Open(false);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(rig.Until([&] { return files.FindByName("stage.csv") != nullptr; }));
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
    // The script and its output lie in the same folder, so the row is looked up, not assumed to be
    // the first.
    const int32_t row = files.IndexOf(files.FindByName("stage.csv"));
    dialog->PressRow(row);
    ASSERT_TRUE(rig.Until([&] { return files.GetSelection() == row && dialog->GetActionButton()->IsEnabled(); }));
    Press(*dialog, SDLK_RETURN);
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(rig.Until([&] {
        return rig.Member(0).GetX() == 2 && rig.Member(0).GetY() == 3 && rig.Member(2).GetX() == 15 &&
               rig.Member(2).GetRotation() == 180;
    }));
}

TEST_F(MatrixLayoutFilesTest, AnUpperCaseExtensionIsTakenAsItIs)
{
    CDialogLayoutExport* dialog = Open(true);
    ASSERT_NE(dialog, nullptr);
    // The extension is matched without regard to case, so this name doesn't become Layout.CSV.csv.
    Type(*dialog, "Layout.CSV");
    Press(*dialog, SDLK_RETURN);
    EXPECT_EQ(dialog->GetNameField()->GetText(), "Layout.CSV");
    // The typed flag is set by the first press; the name already ends in
    // the extension, so the same press exports.
    Press(*dialog, SDLK_RETURN);
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(rig.Until([&] { return std::filesystem::exists(Folder() / "Layout.CSV"); }));
}

TEST_F(MatrixLayoutFilesTest, NamesThatLeaveTheFolderAreRefusedInRed)
{
    struct Case
    {
        std::string name;
        bool plain;
    };
    // Both kinds of slash, a control character and the empty name are refused, and so are two dots
    // in a row even inside a name such as a..b.csv. The longest accepted name lies somewhere from
    // 200 to 299 characters.
    const Case cases[] = {
        {"stage.csv", true},         {"../x.csv", false},       {"/tmp/x.csv", false},      {"a/b.csv", false},
        {"..", false},               {"a..b.csv", false},       {"bell\a.csv", false},      {"", false},
        {std::string(200, 'n'), true}, {std::string(300, 'n'), false}, {"back\\slash.csv", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDialogLayoutExport::IsPlainName(c.name), c.plain) << c.name.size() << " " << c.name.substr(0, 20);

    // The name typed to climb out is the rig's own folder's name with a
    // tail, so nothing already beside that folder can stand for it.
    const std::string outside = Folder().filename().string() + "-outside";
    CDialogLayoutExport* dialog = Open(true);
    ASSERT_NE(dialog, nullptr);
    for (const std::string& typed : {"../" + outside, std::string(300, 'n')}) {
        // Emptied for each round, since the refused name stays in the field and the next one would
        // be typed after it.
        dialog->GetNameField()->SetText("", false);
        Type(*dialog, typed);
        Press(*dialog, SDLK_RETURN);
        EXPECT_EQ(dialog->GetChosenPath(), "") << typed.substr(0, 10);
        EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
        EXPECT_EQ(dialog->GetNameField()->GetTextColour(), CColourRgba(255, 0, 0, 255));
    }
    Press(*dialog, SDLK_ESCAPE);
    ASSERT_TRUE(Closed());
    // A file that should not appear can't be waited for, so the engine gets some frames in which a
    // wrong write would show.
    rig.Frames(10);
    EXPECT_FALSE(std::filesystem::exists(Folder().parent_path() / (outside + ".csv")));
    EXPECT_FALSE(std::filesystem::exists(Folder().parent_path() / outside));
}

TEST_F(MatrixLayoutFilesTest, AnExistingFileIsReplacedOnlyAfterTheQuestion)
{
    const std::filesystem::path kept = Folder() / "kept.csv";
    std::ofstream(kept) << "theirs\n";
    CDialogLayoutExport* dialog = Open(true);
    ASSERT_NE(dialog, nullptr);
    // The file must be in the browser's listing before the name is typed.
    ASSERT_TRUE(rig.Until([&] { return files.FindByName("kept.csv") != nullptr; }));
    Type(*dialog, "kept");
    Press(*dialog, SDLK_RETURN);
    // The first Return made the name kept.csv; this one raises the question instead of exporting.
    Press(*dialog, SDLK_RETURN);
    CDialogMessage* question = dialog->GetOverwriteQuestion();
    ASSERT_NE(question, nullptr);
    bool handled = false;
    question->OnKeyDown(SDLK_ESCAPE, handled);
    question->OnKeyUp(SDLK_ESCAPE, handled);
    // Refusing closes only the question: the same export dialog stays open with its name, ready
    // for another try.
    rig.Frames(3);
    EXPECT_EQ(view->GetExportDialog(), dialog);
    EXPECT_EQ(dialog->GetOverwriteQuestion(), nullptr);
    rig.Frames(10);
    EXPECT_EQ(ReadAll(kept), "theirs\n");

    // Asked again and agreed: the layout replaces it.
    Press(*dialog, SDLK_RETURN);
    // A single Return is enough this time, because the name is already complete.
    question = dialog->GetOverwriteQuestion();
    ASSERT_NE(question, nullptr);
    question->OnKeyDown(SDLK_RETURN, handled);
    question->OnKeyUp(SDLK_RETURN, handled);
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(rig.Until([&] { return ReadAll(kept) != "theirs\n"; }));
    // The first row starts with member 0's fixture name, which is enough to tell the layout from
    // the old text.
    EXPECT_EQ(ReadAll(kept).substr(0, rig.Member(0).GetFixtureName().size()), rig.Member(0).GetFixtureName());
}

} // namespace
