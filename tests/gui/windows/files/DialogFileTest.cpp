// The file dialog over the engine's file browser on a temporary folder:
// the cells it shows, what each mode accepts, the name typed in "Save as",
// double clicks, and the section filter of "Import".
#include "FileDialogRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using filedialog_test::FileDialogRig;

// One cell as the dialog describes it for drawing, gathered in one value so that a check can name
// just the part it is about.
struct Cell
{
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
};

// As the tests below show, column 0 is the name, 1 the date, 2 the time and 3 the size. The cell
// is read afresh on each call, so it can be used inside a wait.
Cell CellOf(CDialogFile& dialog, std::int32_t column, std::int32_t row)
{
    Cell cell;
    dialog.GetCell(column, row, cell.text, cell.colour, cell.highlighted);
    return cell;
}

// Types through the dialog and not into the field, so the dialog's own key handling is tested too.
// The cast keeps bytes above 0x7F from turning into negative key codes. Capitals are sent as their
// own codes, and the text is added to what the field already holds.
void Type(CDialogFile& dialog, const std::string& text)
{
    for (const char c : text) {
        bool handled = false;
        dialog.KeyDown(static_cast<unsigned char>(c), handled);
        handled = false;
        dialog.KeyUp(static_cast<unsigned char>(c), handled);
    }
}

// Works on a disabled button as well, where it must have no effect. A press that closes the dialog
// reaches the opener later, so callers run a frame before they look at the result.
void Press(CAreaButtonSoft* button)
{
    button->SimulatePress();
    button->SimulateRelease();
}

TEST(DialogFile, CellsShowFoldersReadOnlyShowsSizesAndTimes)
{
    FileDialogRig rig;
    CDialogFile* dialog = rig.Open("Open");
    ASSERT_TRUE(rig.Listed());
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), rig.files.GetCount());

    // Rows are looked up by name throughout, so the tests don't depend on the order in which the
    // browser sorts the folder.
    const std::int32_t shows = rig.Row("Shows");
    EXPECT_EQ(CellOf(*dialog, 0, shows).text, "<Shows>");
    EXPECT_EQ(CellOf(*dialog, 3, shows).text, "<DIR>");
    EXPECT_EQ(CellOf(*dialog, 0, rig.Row("..")).text, "<..>");
    // The mark is waited for, unlike the other cells, since it may come later than the name. The
    // row is looked up again on each pass in case the list changes meanwhile.
    EXPECT_TRUE(rig.Until([&] { return CellOf(*dialog, 0, rig.Row("beta.xml")).text == "beta.xml [read only]"; }))
        << CellOf(*dialog, 0, rig.Row("beta.xml")).text;
    EXPECT_EQ(CellOf(*dialog, 0, rig.Row("alpha.xml")).text, "alpha.xml");
    // Past 1023 bytes the size is in kB.
    EXPECT_EQ(CellOf(*dialog, 3, rig.Row("big.xml")).text, "2kB");
    // Below 1024 bytes the size is the bare number without a unit, so no character other than a
    // digit may be found.
    EXPECT_EQ(CellOf(*dialog, 3, rig.Row("alpha.xml")).text.find_first_not_of("0123456789"), std::string::npos);
    // Date and time are padded with zeros to a fixed width: March is 03 and seven minutes past
    // nine is 09:07.
    EXPECT_EQ(CellOf(*dialog, 1, rig.Row("alpha.xml")).text, "2026-03-04");
    EXPECT_EQ(CellOf(*dialog, 2, rig.Row("alpha.xml")).text, "09:07");
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(0), rig.folder.Path().string());
    // Without a translator the header keeps its case.
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(3), "size");
}

// What the action button allows, and how the text file is drawn, in the
// modes that take only shows and in those that take any file.
TEST(DialogFile, ShowModesDimAndRefuseOtherFilesSelectModesTakeThem)
{
    struct Case
    {
        // The caption does more than name the dialog: it is the only thing that differs between
        // these cases, and it decides which files are accepted. The action button carries the same
        // text.
        const char* caption;
        bool refuses;
    };
    for (const Case& c : {Case{"Open", true}, Case{"Import", true}, Case{"Save as", true}, Case{"Select File", false}}) {
        SCOPED_TRACE(c.caption);
        // A new rig for each mode, so the selection and the count of closed dialogs start from
        // nothing.
        FileDialogRig rig;
        CDialogFile* dialog = rig.Open(c.caption);
        EXPECT_EQ(dialog->RefusesOtherFiles(), c.refuses);
        EXPECT_EQ(dialog->GetActionButton()->GetText(), c.caption);
        const std::int32_t text = rig.Row("notes.txt");
        const std::int32_t show = rig.Row("alpha.xml");
        const CColourRgba normal = dialog->GetTextColour();
        // Colours are compared before anything is pressed, because a selected row is drawn in
        // another colour. Dimmed means the normal text colour scaled by one half.
        EXPECT_EQ(CellOf(*dialog, 0, text).colour, c.refuses ? normal.Scaled(0.5f) : normal);
        EXPECT_EQ(CellOf(*dialog, 0, show).colour, normal);

        dialog->PressRow(text);
        // A press only asks the browser to select the file. The button follows the browser's
        // report, so it is read after the wait.
        ASSERT_TRUE(rig.Selected("notes.txt"));
        EXPECT_EQ(dialog->GetActionButton()->IsEnabled(), !c.refuses);
        // The selected row is drawn in the background colour.
        EXPECT_TRUE(CellOf(*dialog, 0, text).highlighted);
        EXPECT_EQ(CellOf(*dialog, 0, text).colour, dialog->GetBackgroundColour());
        // Only "Select File" comes through here: it takes the text file, closes with result 1 and
        // skips the checks on refusal below.
        if (!c.refuses) {
            Press(dialog->GetActionButton());
            rig.Frames(1);
            EXPECT_EQ(rig.opener->lastResult, 1);
            EXPECT_EQ(rig.opener->lastPath, (rig.folder / "notes.txt").string());
            continue;
        }
        // Going from a refused file to a show must switch the button on again, and going on to a
        // folder must switch it off.
        dialog->PressRow(show);
        ASSERT_TRUE(rig.Selected("alpha.xml"));
        EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
        // A folder is not a file to open.
        dialog->PressRow(rig.Row("Shows"));
        ASSERT_TRUE(rig.Selected("Shows"));
        EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
        // Pressing rows, even that of a show, selects without closing.
        EXPECT_EQ(rig.opener->closed, 0);
    }
}

// A task may run the program chosen here: only a regular file this user
// may run can be taken, every other file is dimmed.
TEST(DialogFile, SelectProgramTakesOnlyFilesThatRun)
{
    FileDialogRig rig;
    {
        // The stream is a temporary that ends with this statement, so the file is written and
        // closed before its permissions are changed.
        std::ofstream(rig.folder / "run.sh") << "#!/bin/sh\n";
    }
    // This sets read, write and execute for the owner. The execute right is what sets run.sh apart
    // from the other files in the folder.
    std::filesystem::permissions(rig.folder / "run.sh", std::filesystem::perms::owner_all);
    CDialogFile* dialog = rig.Open("Select Program");
    ASSERT_TRUE(rig.Listed());
    // The script was added after the rig had set up its folder, so a list that has arrived need
    // not contain it yet.
    ASSERT_TRUE(rig.Until([&] { return rig.Row("run.sh") >= 0; }));
    const CColourRgba normal = dialog->GetTextColour();
    EXPECT_EQ(CellOf(*dialog, 0, rig.Row("notes.txt")).colour, normal.Scaled(0.5f));
    // A show is refused in this mode just like the text file: what counts is whether the file can
    // be run, not its ending.
    EXPECT_EQ(CellOf(*dialog, 0, rig.Row("alpha.xml")).colour, normal.Scaled(0.5f));
    EXPECT_EQ(CellOf(*dialog, 0, rig.Row("run.sh")).colour, normal);
    dialog->PressRow(rig.Row("notes.txt"));
    ASSERT_TRUE(rig.Selected("notes.txt"));
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
    dialog->PressRow(rig.Row("run.sh"));
    ASSERT_TRUE(rig.Selected("run.sh"));
    ASSERT_TRUE(dialog->GetActionButton()->IsEnabled());
    Press(dialog->GetActionButton());
    rig.Frames(1);
    EXPECT_EQ(rig.opener->lastResult, 1);
    EXPECT_EQ(rig.opener->lastPath, (rig.folder / "run.sh").string());
}

TEST(DialogFile, SaveAsCompletesTheTypedNameThenClosesWithThePathInTheFolder)
{
    struct Case
    {
        // A name without an ending gets ".xml", another ending is replaced, and an ending that
        // differs only in case is kept as typed: "Ready.XML" stays "Ready.XML".
        const char* typed;
        const char* completed;
    };
    for (const Case& c : {Case{"rack", "rack.xml"}, Case{"show.txt", "show.xml"}, Case{"Ready.XML", "Ready.XML"}}) {
        SCOPED_TRACE(c.typed);
        FileDialogRig rig;
        CDialogFile* dialog = rig.Open("Save as");
        ASSERT_NE(dialog->GetNameField(), nullptr);
        EXPECT_EQ(dialog->GetNameField()->GetText(), "");
        Type(*dialog, c.typed);
        EXPECT_TRUE(dialog->IsNameTyped());
        EXPECT_EQ(dialog->GetNameField()->GetText(), c.typed);
        EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
        bool handled = false;
        // Return behaves in two ways. If the name has to be completed, it only does that and
        // leaves the dialog open, so the operator sees the final name before confirming it. If the
        // name is complete already, it closes the dialog.
        dialog->KeyDown(SDLK_RETURN, handled);
        EXPECT_TRUE(handled);
        handled = false;
        dialog->KeyUp(SDLK_RETURN, handled);
        rig.Frames(1);
        EXPECT_EQ(dialog->GetNameField()->GetText(), c.completed);
        // One side is made a std::string so that the texts are compared; two char pointers would
        // be compared by address.
        if (std::string(c.typed) != c.completed) {
            EXPECT_EQ(rig.opener->closed, 0);
            Press(dialog->GetActionButton());
            rig.Frames(1);
        }
        EXPECT_EQ(rig.opener->lastResult, 1);
        EXPECT_EQ(rig.opener->lastPath, (rig.folder / c.completed).string());
    }
}

// Only a plain name in the browsed folder is taken; anything that would
// leave it is shown red and the action button stays off.
TEST(DialogFile, SaveAsRefusesNamesThatLeaveTheFolderInRed)
{
    FileDialogRig rig;
    CDialogFile* dialog = rig.Open("Save as");
    const CColourRgba red(255, 0, 0, 255);
    for (const std::string& typed : std::vector<std::string>{"../x", "/tmp/evil.xml", "..", "a/b.xml", "."}) {
        SCOPED_TRACE(typed);
        // The field is emptied first, since Type adds to what is there and the names of earlier
        // turns would pile up.
        dialog->GetNameField()->SetText("", false);
        Type(*dialog, typed);
        // A refused name is still kept as typed, so it can be corrected. It shows in the colour
        // and in the empty path, not in lost characters.
        EXPECT_EQ(dialog->GetNameField()->GetText(), typed);
        EXPECT_EQ(dialog->GetNameField()->GetTextColour(), red);
        EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
        EXPECT_EQ(dialog->GetPath(), "");
        // The button is pressed although it is disabled, to show that no dialog closes with such a
        // name.
        Press(dialog->GetActionButton());
        rig.Frames(1);
        EXPECT_EQ(rig.opener->closed, 0);
    }
    // Backspace back to a plain name takes it again.
    dialog->GetNameField()->SetText("", false);
    // Three characters, so three backspaces empty the field. Only the key down is sent, which
    // shows that deleting happens on the press and not on the release.
    Type(*dialog, "../");
    for (int i = 0; i < 3; ++i) {
        bool handled = false;
        dialog->KeyDown(SDLK_BACKSPACE, handled);
    }
    Type(*dialog, "x");
    EXPECT_EQ(dialog->GetNameField()->GetText(), "x");
    EXPECT_NE(dialog->GetNameField()->GetTextColour(), red);
    EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
    // The path is the browsed folder joined with the name as typed. The ending is missing because
    // it is added on confirming, not while typing.
    EXPECT_EQ(dialog->GetPath(), (rig.folder / "x").string());
}

TEST(DialogFile, APlainNameHasNoSeparatorNoDotsAloneAndNoControlCharacter)
{
    struct Case
    {
        std::string name;
        bool plain;
    };
    // Dots are refused only when "." or ".." is the whole name, so "a..b.xml" and "..xml" pass.
    // The backslash counts as a separator too, and 0x7F as a control character. The last name
    // holds UTF-8 bytes above 0x7F, which would be negative as signed chars and must not be taken
    // for control characters.
    for (const Case& c : {Case{"rig.xml", true}, Case{"a..b.xml", true}, Case{"..xml", true}, Case{"", false},
                          Case{".", false}, Case{"..", false}, Case{"../x", false}, Case{"a/b", false},
                          Case{"a\\b", false}, Case{std::string("a\x01b"), false}, Case{"tab\there", false},
                          Case{"del\x7f", false}, Case{"M\xC3\xBCller.xml", true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDialogFile::IsPlainName(c.name), c.plain);
    }
}

TEST(DialogFile, PressingAFileFillsTheNameAndNameExistsIgnoresCase)
{
    FileDialogRig rig;
    CDialogFile* dialog = rig.Open("Save as");
    // The name is filled in at once by the press, before the browser reports the selection. It
    // doesn't count as typed.
    dialog->PressRow(rig.Row("beta.xml"));
    EXPECT_EQ(dialog->GetNameField()->GetText(), "beta.xml");
    EXPECT_FALSE(dialog->IsNameTyped());
    EXPECT_TRUE(dialog->NameExists());
    ASSERT_TRUE(rig.Selected("beta.xml"));
    EXPECT_EQ(dialog->GetPath(), (rig.folder / "beta.xml").string());
    dialog->GetNameField()->SetText("", false);
    Type(*dialog, "ALPHA.xml");
    EXPECT_TRUE(dialog->NameExists());
    // Adds one letter to make "ALPHA.xmlx", which no file in the folder matches, whatever the
    // case.
    Type(*dialog, "x");
    EXPECT_FALSE(dialog->NameExists());
    // A folder's row leaves the name as it was.
    dialog->PressRow(rig.Row("Shows"));
    EXPECT_EQ(dialog->GetNameField()->GetText(), "ALPHA.xmlx");
}

TEST(DialogFile, DoubleClicks)
{
    // On the selected show: closes at once.
    {
        FileDialogRig rig;
        CDialogFile* dialog = rig.Open("Open");
        dialog->SetPath((rig.folder / "alpha.xml").string());
        ASSERT_TRUE(rig.Selected("alpha.xml"));
        dialog->DoubleClickRow(rig.Row("alpha.xml"));
        // The result is set during the double click itself; the opener is told about it in the
        // next frame.
        EXPECT_EQ(dialog->GetDialogResult(), 1);
        rig.Frames(1);
        EXPECT_EQ(rig.opener->lastPath, (rig.folder / "alpha.xml").string());
    }
    // On another show: closes when the browser reports it selected.
    {
        FileDialogRig rig;
        CDialogFile* dialog = rig.Open("Open");
        dialog->SetPath((rig.folder / "alpha.xml").string());
        ASSERT_TRUE(rig.Selected("alpha.xml"));
        dialog->DoubleClickRow(rig.Row("big.xml"));
        // The file is not selected yet, so the dialog stays open with result 0 and remembers the
        // double click until the browser's report arrives.
        EXPECT_EQ(dialog->GetDialogResult(), 0);
        EXPECT_TRUE(dialog->IsDoubleClickPending());
        ASSERT_TRUE(rig.Until([&] { return rig.opener->closed == 1; }));
        EXPECT_EQ(rig.opener->lastResult, 1);
        EXPECT_EQ(rig.opener->lastPath, (rig.folder / "big.xml").string());
    }
    // On "..": the parent folder, still open; on a folder: into it.
    {
        FileDialogRig rig;
        CDialogFile* dialog = rig.Open("Open");
        dialog->DoubleClickRow(rig.Row("Shows"));
        ASSERT_TRUE(rig.Until([&] { return rig.files.GetPath() == (rig.folder / "Shows").string(); }));
        // The path may change before the new list is in, so the count is waited for as well. With
        // one entry left, row 0 used below can only be "..".
        ASSERT_TRUE(rig.Until([&] { return rig.files.GetCount() == 1; }));
        dialog->DoubleClickRow(0);
        ASSERT_TRUE(rig.Until([&] { return rig.files.GetPath() == rig.folder.Path().string(); }))
            << rig.files.GetPath();
        // A few extra frames give a late report the chance to close the dialog by mistake.
        rig.Frames(5);
        EXPECT_EQ(rig.opener->closed, 0);
        EXPECT_FALSE(dialog->IsDoubleClickPending());
    }
    // On a refused file, then into a folder: the dialog stays open.
    {
        FileDialogRig rig;
        CDialogFile* dialog = rig.Open("Open");
        dialog->DoubleClickRow(rig.Row("notes.txt"));
        // A refused file must leave no double click waiting, or the next report from the browser
        // could close the dialog.
        EXPECT_FALSE(dialog->IsDoubleClickPending());
        ASSERT_TRUE(rig.Selected("notes.txt"));
        dialog->DoubleClickRow(rig.Row("Shows"));
        ASSERT_TRUE(rig.Until([&] { return rig.files.GetPath() == (rig.folder / "Shows").string(); }));
        rig.Frames(5);
        EXPECT_EQ(rig.opener->closed, 0);
    }
    // A press after a double click takes its place: the report of the
    // double-clicked show no longer closes.
    {
        FileDialogRig rig;
        CDialogFile* dialog = rig.Open("Open");
        dialog->DoubleClickRow(rig.Row("big.xml"));
        dialog->PressRow(rig.Row("Shows"));
        EXPECT_FALSE(dialog->IsDoubleClickPending());
        ASSERT_TRUE(rig.Selected("Shows"));
        rig.Frames(5);
        EXPECT_EQ(rig.opener->closed, 0);
    }
}

TEST(DialogFile, ImportChecksTheSectionLettersAndKeepsTheOthersInOrder)
{
    FileDialogRig rig;
    CDialogFile* dialog = rig.Open("Import");
    // The check boxes don't exist until the sections are set, so a caller must be ready for a null
    // pointer.
    EXPECT_EQ(dialog->GetCheckbox(0), nullptr);
    dialog->SetSections("ufcamplbg");
    EXPECT_EQ(dialog->GetWidth(), CDialogFile::kSectionWidth);
    for (int i = 0; i < CDialogFile::kSectionCount; ++i)
        EXPECT_TRUE(dialog->GetCheckbox(i)->IsChecked()) << i;
    // The boxes have an order of their own: "Cues" is box 6, while its letter c stands third in
    // the string. An index into one can't be used for the other.
    CAreaCheckbox* cues = dialog->GetCheckbox(6);
    EXPECT_EQ(cues->GetName(), "Cues");
    // The box changes on the press already, so no release is needed here. Unchecking takes out the
    // c and leaves the other letters in place; checking again puts it at the end, not back where
    // it was.
    cues->SimulatePress();
    EXPECT_FALSE(cues->IsChecked());
    EXPECT_EQ(dialog->GetSections(), "ufamplbg");
    cues->SimulatePress();
    EXPECT_EQ(dialog->GetSections(), "ufamplbgc");
    // Unchecked, then checked again from outside the letters.
    dialog->SetSections("ub");
    EXPECT_TRUE(dialog->GetCheckbox(0)->IsChecked());
    EXPECT_FALSE(dialog->GetCheckbox(1)->IsChecked());
    dialog->PressRow(rig.Row("alpha.xml"));
    ASSERT_TRUE(rig.Selected("alpha.xml"));
    bool handled = false;
    dialog->KeyDown(SDLK_RETURN, handled);
    handled = false;
    dialog->KeyUp(SDLK_RETURN, handled);
    rig.Frames(1);
    EXPECT_EQ(rig.opener->lastResult, 1);
    // The opener gets the letters as they were set last, together with the path.
    EXPECT_EQ(rig.opener->lastSections, "ub");
    EXPECT_EQ(rig.opener->lastPath, (rig.folder / "alpha.xml").string());
}

TEST(DialogFile, EscapeCancels)
{
    // No name has been typed and no file chosen: cancelling needs neither. It reports result 2,
    // where accepting reports 1.
    FileDialogRig rig;
    CDialogFile* dialog = rig.Open("Save as");
    bool handled = false;
    dialog->KeyDown(SDLK_ESCAPE, handled);
    EXPECT_TRUE(handled);
    handled = false;
    dialog->KeyUp(SDLK_ESCAPE, handled);
    rig.Frames(1);
    EXPECT_EQ(rig.opener->lastResult, 2);
}

TEST(DialogFile, LayoutKeepsTheColumnsInsideTheDialog)
{
    FileDialogRig rig;
    CDialogFile* dialog = rig.Open("Import");
    // The dialog is fitted to a narrow shape before the sections are set, so the layout has to
    // find room for the check boxes after that.
    dialog->FitAspect(0.5f);
    dialog->SetSections("ufcamplbg");
    dialog->Layout();
    const std::int32_t w = dialog->GetWidth();
    // The action button starts 300 from the right edge. The list must end at least 4 before it and
    // the filter label begin after it: in a dialog 900 wide the button would be at 600 and the
    // list would end at 596 or earlier.
    EXPECT_EQ(dialog->GetActionButton()->GetX(), w - 300);
    EXPECT_LE(dialog->GetGrid()->GetRect().GetRight(), dialog->GetActionButton()->GetX() - 4);
    EXPECT_GE(dialog->GetFilterLabel()->GetX(), dialog->GetActionButton()->GetRect().GetRight());
    for (int i = 0; i < CDialogFile::kSectionCount; ++i)
        EXPECT_LE(dialog->GetCheckbox(i)->GetRect().GetRight(), w);
    EXPECT_EQ(dialog->GetCancelButton()->GetBottom(), dialog->GetHeight());
}

} // namespace
