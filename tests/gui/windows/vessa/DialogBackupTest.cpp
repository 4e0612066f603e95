// The backup dialog over the backup list's mirrors fed by hand, with a
// backup folder of the test's own: names given the ".xml" extension before
// they are taken, the overwrite question (also when the file's status
// cannot be read), names that are no plain file name, open mode with rows
// of the model and of other models, the section boxes per model and the
// mask they give, the keys and the layout.
#include "VessaDialogRig.h"

#include "engine/controllers/BaseVessa.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/vessa/DialogBackup.h"
#include "proxy/backups/PrxBackupManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace vessa_dialog_test;
namespace fs = std::filesystem;

namespace {

// The text colours the tests expect: grey for list rows saved from another model than the
// dialog's, red for a file name the dialog refuses.
const CColourRgba kGrey(127, 127, 127, 255);
const CColourRgba kRed(255, 0, 0, 255);

// The tests drive the dialog through its own calls and keys and read back its name, result and
// question. Two sources feed it: the list rows come from the mirrors that FillList() fills, while
// the overwrite question depends on real files in the rig's folder. A test that needs both must
// set up both, since a listed backup does not exist on disk until the test writes it.
class DialogBackupTest : public ::testing::Test
{
protected:
    // Three saved configurations: rack2.xml of a Brendix1, stage.xml of a
    // Tessor and Setup.XML of a Brendix1, listed as the engine names them.
    void FillList()
    {
        // The count goes first, then the entries by index. Entry 0 carries a full path and the
        // others a bare name, so the list has to cut a path down to its last part. 2023 is no leap
        // year, so entry 1 has a date that does not exist.
        rig.Backups(3);
        rig.Backup(0, (rig.BackupFolder() / "rack2.xml").string(), 0, CVersionNumber(1, 5, 0), CDate(2016, 3, 8),
                   4000);
        rig.Backup(1, "stage.xml", 6, CVersionNumber(1, 25, 0), CDate(2023, 2, 29), 2000000);
        rig.Backup(2, "Setup.XML", 0, CVersionNumber(2, 0, 0), CDate(2020, 12, 31), 12);
        rig.Posted();
    }
    CDialogBackup* Open(std::int32_t model, bool save)
    {
        // Puts a new dialog on the rig's opener, which collects the results of closed dialogs. The
        // tests do not delete the dialog, and after a frame that follows its result they read the
        // opener's results or open a new one.
        return rig.Open(CDialogBackup::CreateInto(rig.opener, rig.hub.GetBackupManager(), model, save));
    }
    static void Type(CDialogBackup* dialog, const std::string& text)
    {
        // Sends the text as key presses and releases to the dialog itself, not to its name field,
        // so it also works in open mode where the field is hidden. The cast keeps characters above
        // 127 from becoming negative key codes.
        for (const char c : text) {
            bool handled = false;
            dialog->OnKeyDown(static_cast<unsigned char>(c), handled);
            // A refused character is reported but does not stop the loop. A bad character such as
            // "/" must be handled too: it enters the name, which then turns red.
            EXPECT_TRUE(handled) << c;
            handled = false;
            dialog->OnKeyUp(static_cast<unsigned char>(c), handled);
        }
    }
    std::string Cell(CDialogBackup* dialog, std::int32_t column, std::int32_t row, CColourRgba* colour = nullptr,
                     bool* highlighted = nullptr)
    {
        std::string text;
        // Starts from a colour that no test expects, so a cell whose colour GetCell() leaves unset
        // fails the comparison instead of matching by chance.
        CColourRgba shown(1, 2, 3, 4);
        bool lit = false;
        dialog->GetCell(column, row, text, shown, lit);
        if (colour)
            *colour = shown;
        if (highlighted)
            *highlighted = lit;
        return text;
    }
    std::string Folder() const { return rig.BackupFolder().string(); }

    // GoogleTest builds a new fixture for every test, so the opener's results, the list and the
    // open dialogs start afresh. The tests that count results rely on this.
    VessaDialogRig rig;
};

TEST_F(DialogBackupTest, ANameWithoutTheExtensionGetsItFirstThenIsTakenWhenNothingIsThere)
{
    // Names as typed, what the first press makes of them, and whether that
    // press already confirms.
    struct Case
    {
        const char* typed;
        const char* after;
        bool confirmed;
    };
    // Only the last extension counts, and it is replaced rather than added to: "setup.txt" becomes
    // "setup.xml" and "a.b.c" becomes "a.b.xml". A trailing dot is an empty extension, so "trail."
    // becomes "trail.xml". An extension that is already "xml" in any case stays as typed, as
    // "LOUD.XML" shows.
    const Case cases[] = {
        {"rack2", "rack2.xml", false},  {"setup.txt", "setup.xml", false}, {"a.b.xml", "a.b.xml", true},
        {"LOUD.XML", "LOUD.XML", true}, {"trail.", "trail.xml", false},    {"a.b.c", "a.b.xml", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CDialogBackup* dialog = Open(0, true);
        Type(dialog, c.typed);
        EXPECT_EQ(dialog->GetFileName(), c.typed);
        EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
        ClickButton(dialog->GetActionButton());
        EXPECT_EQ(dialog->GetFileName(), c.after);
        // A press that changes the name must not confirm as well, so that the user sees the final
        // name before it is used. Result 0 means still open, 1 confirmed.
        EXPECT_EQ(dialog->GetDialogResult(), c.confirmed ? 1 : 0);
        if (!c.confirmed) {
            ClickButton(dialog->GetActionButton());
            EXPECT_EQ(dialog->GetDialogResult(), 1);
        }
        EXPECT_EQ(dialog->GetPath(), (rig.BackupFolder() / c.after).string());
        EXPECT_EQ(dialog->GetQuestion(), nullptr);
        // Lets the confirmed dialog close and hand its result to the opener before the next one is
        // opened; the count after the loop depends on it.
        rig.Frame();
    }
    // One result per case: a dialog that reported twice, or not at all, would show up here.
    EXPECT_EQ(rig.opener->results.size(), std::size(cases));
}

TEST_F(DialogBackupTest, AnExistingFileIsOverwrittenOnlyAfterOk)
{
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the dialog looks for it.
    std::ofstream(rig.BackupFolder() / "rack2.xml") << "<backup/>";
    CDialogBackup* dialog = Open(0, true);
    Type(dialog, "rack2");
    // The first press only turns "rack2" into "rack2.xml"; the second finds that file and asks.
    // The result stays 0 while the question is open.
    ClickButton(dialog->GetActionButton());
    ClickButton(dialog->GetActionButton());
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    CDialogNotification* question = dialog->GetQuestion();
    ASSERT_NE(question, nullptr);
    // The question is modal to the backup dialog, not to the opener, so answering it leads back to
    // the dialog.
    EXPECT_EQ(dialog->GetModalChild(), question);
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "The file rack2.xml already exists.");
    EXPECT_EQ(question->GetDetailLabel()->GetText(), "Do you want to overwrite the old backup file?");
    EXPECT_EQ(question->GetCaptionBar()->GetCaption(), "Overwrite?");
    EXPECT_EQ(question->GetTextColour(), CColourRgba(255, 255, 0, 255));
    // Cancelled: the backup dialog stays open with its name.
    ClickButton(question->GetCancelButton());
    rig.Frame();
    EXPECT_EQ(dialog->GetQuestion(), nullptr);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    EXPECT_EQ(dialog->GetFileName(), "rack2.xml");
    EXPECT_EQ(rig.opener->GetModalChild(), dialog);
    // Asked again and answered with OK: confirmed.
    ClickButton(dialog->GetActionButton());
    ASSERT_NE(dialog->GetQuestion(), nullptr);
    ClickButton(dialog->GetQuestion()->GetOkButton());
    // The answer travels two steps, from the question to the backup dialog and from there to the
    // opener, so two frames run before the results are read. The earlier cancel must have left no
    // result, or the vector would hold more than the single 1.
    rig.Frame();
    rig.Frame();
    EXPECT_EQ(rig.opener->results, (std::vector<std::int32_t>{1}));
}

TEST_F(DialogBackupTest, AStatusThatCannotBeReadAsksAsWell)
{
    // A name the file system refuses as too long, and a backup "folder"
    // that is a file: neither status says "not there".
    CDialogBackup* dialog = Open(0, true);
    // 304 characters, more than the 255 that common file systems allow for one name. The name
    // already ends in ".xml", so the first press goes straight to the file check. Length is not
    // part of the name rule, which is why the button is enabled.
    dialog->SetFileName(std::string(300, 'n') + ".xml");
    ASSERT_TRUE(dialog->GetActionButton()->IsEnabled());
    ClickButton(dialog->GetActionButton());
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    EXPECT_NE(dialog->GetQuestion(), nullptr);
    rig.Frame();

    // The folder has to go first, because a file stream cannot be opened on a path that is a
    // directory.
    fs::remove_all(rig.BackupFolder());
    std::ofstream(rig.BackupFolder()) << "not a folder";
    dialog = Open(0, true);
    dialog->SetFileName("rack3.xml");
    ClickButton(dialog->GetActionButton());
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    EXPECT_NE(dialog->GetQuestion(), nullptr);
}

TEST_F(DialogBackupTest, ANameThatIsNoPlainFileNameIsRedAndNeverTaken)
{
    CDialogBackup* dialog = Open(0, true);
    // Either kind of slash, a control character such as a tab, and the whole names "." and ".."
    // are refused, so a name cannot lead out of the backup folder.
    for (const char* name : {"../rack2.xml", "sub/rack2.xml", "..", ".", "a\\b.xml", "tab\tname.xml", "/etc/x.xml"}) {
        SCOPED_TRACE(name);
        dialog->SetFileName(name);
        EXPECT_FALSE(dialog->IsNameValid());
        EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
        EXPECT_EQ(dialog->GetNameField()->GetTextColour(), kRed);
        // A refused name gives an empty path instead of one built from it, so a caller that reads
        // the path anyway gets no location outside the folder.
        EXPECT_EQ(dialog->GetPath(), "");
        // A click on the disabled button must do nothing at all: neither the extension step nor
        // the confirmation may run, so both name and result stay as they were.
        ClickButton(dialog->GetActionButton());
        EXPECT_EQ(dialog->GetFileName(), name);
        EXPECT_EQ(dialog->GetDialogResult(), 0);
    }
    // A separator typed at the end turns a good name bad; backspace mends it.
    dialog->SetFileName("");
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled()) << "an empty name";
    Type(dialog, "ok/");
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
    Key(*dialog, SDLK_BACKSPACE);
    EXPECT_EQ(dialog->GetFileName(), "ok");
    EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
    EXPECT_EQ(dialog->GetNameField()->GetTextColour(), dialog->GetTextColour());
    // Near misses that must pass: two dots are refused only as the whole name, not at its start or
    // inside it, and spaces are allowed.
    for (const char* name : {"..x.xml", "x..xml", "name with spaces.xml"}) {
        dialog->SetFileName(name);
        EXPECT_TRUE(dialog->IsNameValid()) << name;
        EXPECT_EQ(dialog->GetPath(), Folder() + "/" + name);
    }
}

TEST_F(DialogBackupTest, SaveModeListsEveryEntryAndHighlightsTheNamedOne)
{
    FillList();
    CDialogBackup* dialog = Open(0, true);
    const std::vector<std::string> posted = rig.Posted();
    // Opening the dialog must post this request. It is searched for among all that was posted, so
    // other requests around it do not matter.
    EXPECT_NE(std::find(posted.begin(), posted.end(), "111/44"), posted.end()) << ::testing::PrintToString(posted);
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "SAVE AS");
    EXPECT_EQ(dialog->GetActionButton()->GetText(), "Save As");
    EXPECT_TRUE(dialog->GetNameField()->IsVisible());
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 3u);
    const char* headers[] = {"FILENAME", "DEVICE", "FIRMWARE", "DATE", "SIZE"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(c), headers[c]);
    struct Row
    {
        const char* cells[5];
    };
    // Sizes are cut, not rounded: 4000 / 1024 is 3.9 and shows as "3kB", 2000000 / 1048576 is 1.9
    // and shows as "1MB", and 12 stays a bare number. A version loses its last part, 1.5.0 showing
    // as "1.5", and the impossible date shows as text instead of failing.
    const Row rows[] = {
        {{"rack2.xml", "Brendix1", "1.5", "2016-03-08", "3kB"}},
        {{"stage.xml", "Tessor", "1.25", "not-a-date-time", "1MB"}},
        {{"Setup.XML", "Brendix1", "2.0", "2020-12-31", "12"}},
    };
    for (std::int32_t r = 0; r < 3; ++r)
        for (std::int32_t c = 0; c < 5; ++c)
            EXPECT_EQ(Cell(dialog, c, r), rows[r].cells[c]) << r << ":" << c;

    // A press names the entry; the named row is lit, letters in any case.
    dialog->PressRow(1);
    EXPECT_EQ(dialog->GetFileName(), "stage.xml");
    EXPECT_TRUE(dialog->GetActionButton()->IsEnabled()) << "save mode takes another model's name";
    dialog->SetFileName("setup.xml");
    CColourRgba colour;
    bool highlighted = false;
    Cell(dialog, 0, 2, &colour, &highlighted);
    EXPECT_TRUE(highlighted);
    // The highlighted row is written in the dialog's background colour, to read against the
    // highlight. Of the others, a row of another model is grey and one of the dialog's own model
    // has the normal text colour.
    EXPECT_EQ(colour, dialog->GetBackgroundColour());
    Cell(dialog, 0, 1, &colour, &highlighted);
    EXPECT_FALSE(highlighted);
    EXPECT_EQ(colour, kGrey);
    Cell(dialog, 0, 0, &colour, &highlighted);
    EXPECT_EQ(colour, dialog->GetTextColour());
    // The list has three rows, so 7 is a press below the last one: it clears the name and thereby
    // disables the button.
    dialog->PressRow(7);
    EXPECT_EQ(dialog->GetFileName(), "");
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());

    // A double click on an entry of the model asks before overwriting it.
    std::ofstream(rig.BackupFolder() / "rack2.xml") << "<backup/>";
    // The listed name already has its extension, so the double click reaches the file check at
    // once, without a first step that completes the name.
    dialog->DoubleClickRow(0);
    EXPECT_EQ(dialog->GetFileName(), "rack2.xml");
    ASSERT_NE(dialog->GetQuestion(), nullptr);
    EXPECT_EQ(dialog->GetQuestion()->GetMessageLabel()->GetText(), "The file rack2.xml already exists.");
}

TEST_F(DialogBackupTest, OpenModeTakesOnlyEntriesOfTheModel)
{
    FillList();
    CDialogBackup* dialog = Open(0, false);
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "OPEN");
    EXPECT_EQ(dialog->GetActionButton()->GetText(), "Open");
    EXPECT_FALSE(dialog->GetNameField()->IsVisible());
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());

    // A grey row fills the hidden name, "Open" stays off, a double click
    // does not close.
    dialog->PressRow(1);
    EXPECT_EQ(dialog->GetFileName(), "stage.xml");
    // Open mode enables the button when the name, with or without its extension, matches an entry
    // of the dialog's model. Entry 1 is of model 6 while the dialog is for model 0.
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
    dialog->DoubleClickRow(1);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    // A typed name no entry has.
    dialog->SetFileName("");
    Type(dialog, "nothing");
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());

    // "rack2" when rack2.xml is listed: on, then the extension, then taken.
    dialog->SetFileName("");
    Type(dialog, "rack2");
    EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
    // As in save mode, the first Return completes the name and the second confirms. This test
    // never writes rack2.xml to the folder, so opening goes by the list and not by the disk.
    EXPECT_EQ(Key(*dialog, SDLK_RETURN), std::make_pair(true, true));
    EXPECT_EQ(dialog->GetFileName(), "rack2.xml");
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    EXPECT_EQ(Key(*dialog, SDLK_RETURN), std::make_pair(true, true));
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(dialog->GetPath(), Folder() + "/rack2.xml");
    rig.Frame();

    // A double click on an entry of the model confirms; the file exists,
    // but nothing is asked when opening.
    std::ofstream(rig.BackupFolder() / "Setup.XML") << "<backup/>";
    dialog = Open(0, false);
    // Entry 2 is of model 0 and "XML" counts as the extension, so one double click is enough. The
    // path keeps the capitals of the listed name.
    dialog->DoubleClickRow(2);
    EXPECT_EQ(dialog->GetQuestion(), nullptr);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(dialog->GetPath(), Folder() + "/Setup.XML");
    rig.Frame();
    // Escape cancels.
    dialog = Open(6, false);
    EXPECT_EQ(Key(*dialog, SDLK_ESCAPE), std::make_pair(true, true));
    // Result 2 is a cancelled dialog, as opposed to 1 for a confirmed one.
    EXPECT_EQ(dialog->GetDialogResult(), 2);
}

TEST_F(DialogBackupTest, SectionBoxesFollowTheModel)
{
    struct Case
    {
        std::int32_t model;
        const char* third;
        const char* fourth;
    };
    // The third and fourth boxes come as a pair: a model names both or, like 1, 8 and 9, neither.
    const Case cases[] = {
        {0, "Console", "Recorder"}, {1, nullptr, nullptr},      {2, "Cuelist", "Patch"},   {3, "Cuelist", "Patch"},
        {4, "Playback", "Track"},   {5, "Playback", "Track"},   {6, "Playback", "Track"},  {7, "Playback", "Track"},
        {8, nullptr, nullptr},      {9, nullptr, nullptr},      {10, "Playback", "Track"}, {13, "Playback", "Track"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CDialogBackup* dialog = Open(c.model, true);
        EXPECT_TRUE(dialog->GetCheckbox(0)->IsVisible());
        EXPECT_TRUE(dialog->GetCheckbox(1)->IsVisible());
        EXPECT_EQ(dialog->GetCheckbox(0)->GetLabel()->GetText(), "Settings");
        EXPECT_EQ(dialog->GetCheckbox(1)->GetLabel()->GetText(), "Show Control");
        EXPECT_EQ(dialog->GetCheckbox(2)->IsVisible(), c.third != nullptr);
        EXPECT_EQ(dialog->GetCheckbox(3)->IsVisible(), c.fourth != nullptr);
        if (c.third) {
            EXPECT_EQ(dialog->GetCheckbox(2)->GetLabel()->GetText(), c.third);
            EXPECT_EQ(dialog->GetCheckbox(3)->GetLabel()->GetText(), c.fourth);
        }
        // Hidden boxes are checked here too. They start ticked, and that is what makes the mask
        // all ones even for a model that shows only two boxes.
        for (int i = 0; i < CDialogBackup::kSectionCount; ++i)
            EXPECT_TRUE(dialog->GetCheckbox(i)->IsChecked());
        EXPECT_EQ(static_cast<std::uint32_t>(dialog->GetSections()), 0xFFFFFFFFu);
        rig.Frame();
    }
}

TEST_F(DialogBackupTest, APindleShowsTwoBoxesAndItsHiddenBitsStaySet)
{
    for (const std::int32_t model : {1, 8, 9}) {
        SCOPED_TRACE(model);
        CDialogBackup* dialog = Open(model, true);
        dialog->SetFileName("pindle.xml");
        EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
        dialog->GetCheckbox(0)->SetChecked(false);
        // The ticks are set from code, so UpdateControls() is called to work out the button's
        // state again before it is read.
        dialog->UpdateControls();
        EXPECT_TRUE(dialog->GetActionButton()->IsEnabled()) << "Show Control is still ticked";
        dialog->GetCheckbox(1)->SetChecked(false);
        dialog->UpdateControls();
        EXPECT_FALSE(dialog->GetActionButton()->IsEnabled()) << "no shown box is ticked";
        // The two shown boxes clear bits 0 and 1. The hidden third and fourth stay ticked and keep
        // their bits, which leaves 0xFFFFFFFC. They still do not enable the button, because it
        // counts shown boxes only.
        EXPECT_EQ(static_cast<std::uint32_t>(dialog->GetSections()), 0xFFFFFFFCu);
        rig.Frame();
    }
    // A model with four boxes: the hidden ones do not count there either
    // way, but its own third and fourth do.
    CDialogBackup* dialog = Open(0, true);
    dialog->SetFileName("b.xml");
    dialog->GetCheckbox(0)->SetChecked(false);
    dialog->GetCheckbox(1)->SetChecked(false);
    dialog->UpdateControls();
    EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
    dialog->GetCheckbox(2)->SetChecked(false);
    dialog->GetCheckbox(3)->SetChecked(false);
    dialog->UpdateControls();
    EXPECT_FALSE(dialog->GetActionButton()->IsEnabled());
    // With four boxes off, bits 0 to 4 are clear: one bit for each of the first three boxes and
    // two, 3 and 4, for the fourth. The bits above them stay set whatever is ticked.
    EXPECT_EQ(static_cast<std::uint32_t>(dialog->GetSections()), 0xFFFFFFE0u);
}

TEST_F(DialogBackupTest, TheMaskEqualsTheSectionMaskWithTheFourthBoxTwice)
{
    CDialogBackup* dialog = Open(0, true);
    // Every tick of the four boxes.
    for (int ticks = 0; ticks < 16; ++ticks) {
        // Bit i of the counter is box i, so 0 to 15 covers every combination. For example, 5 ticks
        // the first and third boxes; bits 1, 3 and 4 are then clear and the mask is 0xFFFFFFE5.
        const bool on[4] = {(ticks & 1) != 0, (ticks & 2) != 0, (ticks & 4) != 0, (ticks & 8) != 0};
        for (int i = 0; i < 4; ++i)
            dialog->GetCheckbox(i)->SetChecked(on[i]);
        EXPECT_EQ(dialog->GetSections(), CBaseVessa::MakeSectionMask(on[0], on[1], on[2], on[3], on[3])) << ticks;
    }
    struct Case
    {
        bool on[4];
        std::uint32_t mask;
    };
    // Written-out masks, so that a change to MakeSectionMask() cannot go unnoticed by altering
    // both sides of the comparison above. In the last case the fourth box alone sets bits 3 and 4
    // while bits 0 to 2 are clear, giving 0xFFFFFFF8.
    const Case cases[] = {
        {{true, true, true, true}, 0xFFFFFFFFu},
        {{false, true, true, true}, 0xFFFFFFFEu},
        {{true, false, false, false}, 0xFFFFFFE1u},
        {{false, false, false, true}, 0xFFFFFFF8u},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            dialog->GetCheckbox(i)->SetChecked(c.on[i]);
        EXPECT_EQ(static_cast<std::uint32_t>(dialog->GetSections()), c.mask);
    }
}

TEST_F(DialogBackupTest, TheLayoutPutsTheBoxesAndButtonsInTheRightColumn)
{
    CDialogBackup* dialog = Open(0, true);
    EXPECT_EQ(dialog->GetWidth(), 700);
    EXPECT_EQ(dialog->GetHeight(), 350);
    const CAreaButtonSoft* action = dialog->GetActionButton();
    const CAreaButtonSoft* cancel = dialog->GetCancelButton();
    // The right column is 150 wide and starts at 700 - 150 = 550. The grid ends at 546, which
    // leaves the same gap of 4 that separates the two buttons, and the grid from the name field.
    EXPECT_EQ(cancel->GetX(), 550);
    EXPECT_EQ(cancel->GetWidth(), 150);
    EXPECT_EQ(cancel->GetBottom(), 350);
    EXPECT_EQ(dialog->GetCheckbox(0)->GetY(), 0);
    EXPECT_EQ(dialog->GetCheckbox(0)->GetX(), 550);
    EXPECT_LT(dialog->GetCheckbox(3)->GetBottom(), action->GetY());
    EXPECT_EQ(cancel->GetY() - action->GetBottom(), 4);
    const CAreaGrid* grid = dialog->GetGrid();
    const CAreaEditField* field = dialog->GetNameField();
    EXPECT_EQ(grid->GetX(), dialog->GetCaptionBar()->GetWidth() + 4);
    EXPECT_EQ(grid->GetX() + grid->GetWidth(), 546);
    EXPECT_EQ(field->GetX(), grid->GetX());
    EXPECT_EQ(field->GetWidth(), grid->GetWidth());
    EXPECT_EQ(field->GetBottom(), 350);
    EXPECT_EQ(field->GetY() - grid->GetBottom(), 4);
    // Device, firmware and size 80 pixels wide; the date at least that.
    for (std::uint32_t c : {1u, 2u, 4u})
        EXPECT_EQ(grid->GetColumnWidth(c), 80) << c;
    EXPECT_GE(grid->GetColumnWidth(3), 80);
    std::int32_t sum = 0;
    for (std::uint32_t c = 0; c < 5; ++c)
        sum += grid->GetColumnWidth(c);
    // The columns must fill the grid exactly, without running under the scrollbar. Three of them
    // take 3 * 80 = 240, and the file name and the date share what is left.
    EXPECT_EQ(sum, grid->GetWidth() - 6 - grid->GetScrollbarWidth());
}

TEST_F(DialogBackupTest, OnAnOpenerLowerThanItselfItKeepsInsideAndLaysOutThere)
{
    // The display of a 1024 x 600 screen is 330 pixels high: the opener
    // makes the dialog lower, and it lays itself out there.
    auto* low = new COpener(&rig.root);
    rig.root.AddChild(low);
    // The opener gets its size before the dialog is opened on it, since that height is what the
    // dialog has to fit. The fixture's Open() is not used because it always opens on the rig's own
    // opener.
    low->SetRect(CRect(0, 0, 904, 330));
    auto* dialog = CDialogBackup::CreateInto(low, rig.hub.GetBackupManager(), 0, true);
    low->OpenDialog(dialog, false);
    rig.Frame();
    EXPECT_LT(dialog->GetHeight(), 330);
    // Only the height gives way: 700 still fits into the opener's 904, so the width stays.
    EXPECT_EQ(dialog->GetWidth(), 700);
    EXPECT_GE(dialog->GetY(), 0);
    EXPECT_LE(dialog->GetBottom(), 330);
    // Measured against the dialog's actual height, not the usual 350: a layout made before the
    // dialog was lowered would put the button and the field below its edge.
    EXPECT_EQ(dialog->GetCancelButton()->GetBottom(), dialog->GetHeight());
    EXPECT_EQ(dialog->GetNameField()->GetBottom(), dialog->GetHeight());
    EXPECT_LT(dialog->GetCheckbox(3)->GetBottom(), dialog->GetActionButton()->GetY());
    // The grid takes up the lost height, but must keep enough of it to show the list.
    EXPECT_GT(dialog->GetGrid()->GetHeight(), 200);
}

} // namespace
