// The file options page over the engine's options, browser and file
// manager on a temporary data folder: saving under a typed name, the
// question before overwriting another file, "New" only after OK, opening a
// saved show again, importing chosen sections, and the field following the
// options' show file. Every show written is checked with xmllint.
#include "OptionsFileRig.h"

#include "gui/dialogs/DialogNotification.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/windows/files/DialogFile.h"
#include "proxy/files/PrxFile.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "support/RunCommand.h"
#include "support/TestPersonalities.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using optionsfile_test::OptionsFileRig;

// Sends both halves of a click, so a test need not know on which of them a button acts.
void Press(CAreaButton* button)
{
    button->SimulatePress();
    button->SimulateRelease();
}

void Key(CArea2& area, int key)
{
    bool handled = false;
    area.KeyDown(key, handled);
    // Cleared again so that the release does not start out as handled because the press was.
    handled = false;
    area.KeyUp(key, handled);
}

void Type(CArea2& area, const std::string& text)
{
    // SDL's key codes for lower-case letters and digits equal their characters, so a character can
    // be sent as a key. The cast keeps a byte above 127 from turning negative.
    for (const char c : text)
        Key(area, static_cast<unsigned char>(c));
}

bool PassesXmllint(const std::string& path)
{
    // Tells that the file is well-formed XML, not that its content is right; tests look for a
    // fixture's name in it for that. The quotes let the path hold spaces.
    return RunCommand("xmllint --noout '" + path + "' 2>&1");
}

// Each test gets a rig of its own with four RGB Pars patched and a show file name known. The
// engine does the saving and loading, so tests press a button and then wait for the file, the
// proxy or the field to change.
class WindowOptionsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a failed assertion in SetUp keeps the test's body from running.
        if (!RunCommand("command -v xmllint >/dev/null 2>&1"))
            GTEST_SKIP() << "xmllint is not installed";
        // These four fixtures are the count the tests compare with: 4 means the saved patch, 0 an
        // emptied one.
        ASSERT_TRUE(rig.Patch({{testpersonalities::kRgbPar, 4}}));
        // The first test compares the page's field with this name at once, so it has to have
        // arrived.
        ASSERT_TRUE(rig.Until([&] { return !rig.options.GetShowFile().empty(); }));
    }

    // Read from the proxy, which follows the engine with a delay, so a change is waited for with
    // Until.
    int Patched() { return rig.hub.GetFixtureManager()->GetCount(false); }

    // Opens the save-as dialog and waits until it lists the data folder.
    CDialogFile* OpenSaveAs()
    {
        Press(rig.page->GetSaveAsButton());
        CDialogFile* dialog = rig.page->GetSaveAsDialog();
        // EXPECT and not ASSERT, since an ASSERT cannot stand in a function that returns a value.
        // A null is handed on, and callers check it themselves.
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            // The dialog is there straight after the press, but the browser's path comes from the
            // engine and takes a while.
            EXPECT_TRUE(rig.Until([&] { return rig.hub.GetFileBrowser()->GetPath() == rig.folder.Path().string(); }));
        }
        return dialog;
    }

    // Saves the patch under the typed name, as Return twice does.
    void SaveTyped(const std::string& name)
    {
        CDialogFile* dialog = OpenSaveAs();
        ASSERT_NE(dialog, nullptr);
        // The keys go to the dialog, not to its name field, so the way typing reaches the field is
        // tested as well.
        Type(*dialog, name);
        Key(*dialog, SDLK_RETURN);
        Key(*dialog, SDLK_RETURN);
        // A closed dialog does not yet mean a written file: callers go on to wait for the show
        // file's name or the file itself. A failed assertion in here ends this helper, not the
        // test that called it.
        ASSERT_TRUE(rig.Until([&] { return rig.page->GetSaveAsDialog() == nullptr; }));
    }

    OptionsFileRig rig;
};

TEST_F(WindowOptionsFileTest, SaveAsATypedNameWritesTheShowAndTheFieldFollows)
{
    EXPECT_EQ(rig.page->GetCaptionBar()->GetCaption(), "File menu");
    EXPECT_EQ(rig.page->GetField()->GetText(), rig.options.GetShowFile());
    SaveTyped("rig");
    // "rig" was typed without an ending, so the ".xml" has to be added on the way.
    const std::string path = rig.Path("rig.xml");
    ASSERT_TRUE(rig.Until([&] { return rig.page->GetField()->GetText() == path; })) << rig.page->GetField()->GetText();
    EXPECT_EQ(rig.page->GetOverwriteDialog(), nullptr);
    // Checked without a wait: once the field shows the new path, the file must already be there.
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(PassesXmllint(path));
    // Shows that the patch was written, which an empty but well-formed show would not.
    EXPECT_NE(ReadWholeFile(path).find("RGB Par"), std::string::npos);
}

TEST_F(WindowOptionsFileTest, SaveAsOntoAnotherShowAsksAndSavesOnlyAfterOk)
{
    SaveTyped("rig");
    // The copy below needs the finished file, and other.xml counts as another show only once
    // rig.xml is the current one.
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetShowFile() == rig.Path("rig.xml"); }));
    const std::string other = rig.Path("other.xml");
    std::filesystem::copy_file(rig.Path("rig.xml"), other);
    // The patch changes, so that a save shows in the file.
    ASSERT_TRUE(rig.Patch({{testpersonalities::kSpot16, 1}}));
    // The copy still holds the old patch, without a Spot 16, so finding that name later proves a
    // new save.
    const std::string before = ReadWholeFile(other);

    // Cancel goes first, because OK changes the file that the Cancel round compares with.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        CDialogFile* dialog = OpenSaveAs();
        ASSERT_NE(dialog, nullptr);
        // The file was copied behind the program's back, so the browser has to notice it before
        // its row can be looked up.
        ASSERT_TRUE(rig.Until([&] { return rig.hub.GetFileBrowser()->FindByName("other.xml") != nullptr; }));
        // Choosing the row puts its name into the field: a typed name is not needed.
        CPrxFileBrowser& browser = *rig.hub.GetFileBrowser();
        const std::int32_t row = browser.IndexOf(browser.FindByName("other.xml"));
        dialog->PressRow(row);
        // The selection goes through the engine and back; pressing the action button earlier could
        // act on the row selected before.
        ASSERT_TRUE(rig.Until([&] { return browser.GetSelection() == row; }));
        Press(dialog->GetActionButton());
        ASSERT_TRUE(rig.Until([&] { return rig.page->GetOverwriteDialog() != nullptr; }));
        CDialogNotification* question = rig.page->GetOverwriteDialog();
        EXPECT_EQ(question->GetCaptionBar()->GetCaption(), "OVERWRITE FILE");
        EXPECT_EQ(question->GetTextColour(), CColourRgba(255, 255, 0, 255));
        // The question alone must not write anything, so a few frames pass before the file is
        // compared.
        rig.Frames(3);
        EXPECT_EQ(ReadWholeFile(other), before);
        Press(confirm ? question->GetOkButton() : question->GetCancelButton());
        if (!confirm) {
            rig.Frames(5);
            EXPECT_EQ(rig.page->GetOverwriteDialog(), nullptr);
            EXPECT_EQ(ReadWholeFile(other), before);
            continue;
        }
        ASSERT_TRUE(rig.Until([&] { return ReadWholeFile(other).find("Spot 16") != std::string::npos; }));
        EXPECT_TRUE(PassesXmllint(other));
        EXPECT_TRUE(rig.Until([&] { return rig.page->GetField()->GetText() == other; }));
    }
}

TEST_F(WindowOptionsFileTest, SaveAsOfTheCurrentShowAndOfANewNameAskNothing)
{
    SaveTyped("rig");
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetShowFile() == rig.Path("rig.xml"); }));
    // Gives the second save something new to write; without it the file would look the same
    // whether or not it was saved.
    ASSERT_TRUE(rig.Patch({{testpersonalities::kSpot16, 1}}));
    // The dialog opens on the current show, selected: its action saves it again.
    CDialogFile* dialog = OpenSaveAs();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(rig.Until([&] { return dialog->GetPath() == rig.Path("rig.xml"); }));
    // No name is typed here: the path comes from the selection the dialog opened with.
    Press(dialog->GetActionButton());
    ASSERT_TRUE(rig.Until([&] { return ReadWholeFile(rig.Path("rig.xml")).find("Spot 16") != std::string::npos; }));
    // Looked at after the new content is in the file, so the save is known to have gone through
    // without a question.
    EXPECT_EQ(rig.page->GetOverwriteDialog(), nullptr);
    EXPECT_TRUE(PassesXmllint(rig.Path("rig.xml")));
}

// The browser keeps its selection from one dialog to the next: with the
// show's own file gone, "Save as" opens on another show, and its action
// button would write over that show. It asks first.
TEST_F(WindowOptionsFileTest, SaveAsOntoTheBrowsersSelectionOfAnotherShowAsks)
{
    SaveTyped("rig");
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetShowFile() == rig.Path("rig.xml"); }));
    const std::string other = rig.Path("other.xml");
    std::filesystem::copy_file(rig.Path("rig.xml"), other);
    const std::string before = ReadWholeFile(other);
    CPrxFileBrowser& browser = *rig.hub.GetFileBrowser();
    // The open dialog serves to move the browser's selection onto other.xml; Cancel then closes it
    // without loading that show.
    Press(rig.page->GetOpenButton());
    CDialogFile* open = rig.page->GetOpenDialog();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(rig.Until([&] { return browser.FindByName("other.xml") != nullptr; }));
    const std::int32_t row = browser.IndexOf(browser.FindByName("other.xml"));
    open->PressRow(row);
    ASSERT_TRUE(rig.Until([&] { return browser.GetSelection() == row; }));
    Press(open->GetCancelButton());
    ASSERT_TRUE(rig.Until([&] { return rig.page->GetOpenDialog() == nullptr; }));
    // With this file gone, "Save as" cannot select the current show and the earlier selection
    // stays.
    std::filesystem::remove(rig.Path("rig.xml"));

    CDialogFile* dialog = OpenSaveAs();
    ASSERT_NE(dialog, nullptr);
    // Time for a selection of the current show to arrive if there were one, so that the path
    // checked next is the settled one.
    rig.Frames(10);
    ASSERT_EQ(dialog->GetPath(), other);
    // The path to write to is set while the name field is empty, so a check of typed names alone
    // would miss this overwrite.
    EXPECT_EQ(dialog->GetNameField()->GetText(), "");
    Press(dialog->GetActionButton());
    ASSERT_TRUE(rig.Until([&] { return rig.page->GetOverwriteDialog() != nullptr; }));
    Press(rig.page->GetOverwriteDialog()->GetCancelButton());
    rig.Frames(5);
    // Cancel must leave the other show as it was, byte for byte.
    EXPECT_EQ(ReadWholeFile(other), before);
}

TEST_F(WindowOptionsFileTest, NewClearsThePatchOnlyAfterOk)
{
    // Cancel comes first because it has to leave the four fixtures in place for the OK round.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        Press(rig.page->GetNewButton());
        CDialogNotification* question = rig.page->GetNewDialog();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetCaptionBar()->GetCaption(), "New Show File");
        rig.Frames(5);
        // Opening the question has not cleared anything yet.
        EXPECT_EQ(Patched(), 4);
        Press(confirm ? question->GetOkButton() : question->GetCancelButton());
        if (confirm)
            EXPECT_TRUE(rig.Until([&] { return Patched() == 0; }));
        else {
            rig.Frames(10);
            EXPECT_EQ(Patched(), 4);
        }
        // Both answers close the question.
        EXPECT_EQ(rig.page->GetNewDialog(), nullptr);
    }
    // The new show has a name of its own, which the field shows.
    EXPECT_TRUE(rig.Until([&] { return rig.page->GetField()->GetText() == rig.options.GetShowFile(); }));
}

TEST_F(WindowOptionsFileTest, OpenLoadsTheDoubleClickedShow)
{
    SaveTyped("rig");
    ASSERT_TRUE(rig.Until([&] { return std::filesystem::exists(rig.Path("rig.xml")); }));
    // Empties the patch first, so that the four fixtures seen at the end can have come from the
    // opened file alone.
    Press(rig.page->GetNewButton());
    Press(rig.page->GetNewDialog()->GetOkButton());
    ASSERT_TRUE(rig.Until([&] { return Patched() == 0; }));
    Press(rig.page->GetOpenButton());
    CDialogFile* dialog = rig.page->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    CPrxFileBrowser& browser = *rig.hub.GetFileBrowser();
    ASSERT_TRUE(rig.Until([&] {
        const CPrxFile* entry = browser.FindByName("rig.xml");
        // An entry can be listed before it is known to match the filter, so both are waited for.
        return entry && entry->MatchesFilter();
    }));
    // The row is looked up after the wait, since an index taken earlier could belong to a shorter
    // list.
    dialog->DoubleClickRow(browser.IndexOf(browser.FindByName("rig.xml")));
    ASSERT_TRUE(rig.Until([&] { return Patched() == 4; }));
    EXPECT_EQ(rig.page->GetOpenDialog(), nullptr);
    EXPECT_TRUE(rig.Until([&] { return rig.page->GetField()->GetText() == rig.Path("rig.xml"); }));
}

TEST_F(WindowOptionsFileTest, ImportBringsTheCheckedSectionsOnly)
{
    SaveTyped("rig");
    ASSERT_TRUE(rig.Until([&] { return std::filesystem::exists(rig.Path("rig.xml")); }));
    // The import starts from an empty patch, so fixtures that appear must come from the file.
    Press(rig.page->GetNewButton());
    Press(rig.page->GetNewDialog()->GetOkButton());
    ASSERT_TRUE(rig.Until([&] { return Patched() == 0; }));

    // Without "f" the fixtures stay out; with "uf" they come.
    for (const bool fixtures : {false, true}) {
        SCOPED_TRACE(fixtures ? "uf" : "u");
        Press(rig.page->GetImportButton());
        CDialogFile* dialog = rig.page->GetImportDialog();
        ASSERT_NE(dialog, nullptr);
        // The dialog opens with the sections the file manager holds at that moment.
        EXPECT_EQ(dialog->GetSections(), rig.manager.GetSections());
        for (int i = 0; i < CDialogFile::kSectionCount; ++i) {
            CAreaCheckbox* box = dialog->GetCheckbox(i);
            const bool wanted = box->GetName() == "Universes" || (fixtures && box->GetName() == "Fixtures");
            // A press flips the box, so it is given just to those that differ from what is wanted.
            if (box->IsChecked() != wanted)
                box->SimulatePress();
        }
        std::string letters = dialog->GetSections();
        // Sorted because the order of the letters does not matter here, only which ones are there.
        std::sort(letters.begin(), letters.end());
        // The "b" is expected in both rounds, although the loop leaves just "Universes" and, in
        // the second, "Fixtures" checked.
        EXPECT_EQ(letters, fixtures ? "bfu" : "bu");
        CPrxFileBrowser& browser = *rig.hub.GetFileBrowser();
        ASSERT_TRUE(rig.Until([&] { return browser.FindByName("rig.xml") && browser.FindByName("rig.xml")->MatchesFilter(); }));
        const std::int32_t row = browser.IndexOf(browser.FindByName("rig.xml"));
        dialog->PressRow(row);
        // The path read next belongs to the chosen row only after the selection has come back, and
        // the button has to be enabled for the press to count.
        ASSERT_TRUE(rig.Until([&] { return browser.GetSelection() == row && dialog->GetActionButton()->IsEnabled(); }));
        const std::string imported = dialog->GetPath();
        EXPECT_EQ(imported, rig.Path("rig.xml"));
        Press(dialog->GetActionButton());
        ASSERT_TRUE(rig.Until([&] { return rig.page->GetImportDialog() == nullptr; }));
        if (fixtures) {
            EXPECT_TRUE(rig.Until([&] { return Patched() == 4; })) << Patched();
        } else {
            // A count that should stay 0 gives nothing to wait for, so forty frames are given for
            // a wrong import to show.
            rig.Frames(40);
            EXPECT_EQ(Patched(), 0);
        }
        // The next import waits for this one to end.
        EXPECT_TRUE(rig.Until([&] { return rig.manager.GetProgress() < 0.0f; })) << rig.manager.GetProgress();
    }
}

} // namespace
