// The controller chooser over the program's controller mirrors fed by hand:
// which controllers each source, task and model filter lists, one row per
// DMX input port under "Dmx Input", the firmware warning, the orange of a
// controller another computer masters, the filters resetting each other,
// a controller that goes while chosen, and the keys.
#include "ChooserRig.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/vessa/DialogSelectVessa.h"
#include "proxy/vessa/PrxVessa.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chooser_test;

namespace {

// The colour GetRowText must give for a controller whose master is another address. It is compared
// exactly, all four channels, so a changed shade in the dialog fails here.
const CColourRgba kOrange(255, 128, 0, 255);
// 9.0.0 lies above every version in the firmware test's table, so a controller fed with it gets no
// warning unless its model never passes, as the Keltor.
const CVersionNumber kNew(9, 0, 0);

// GoogleTest builds a fresh fixture for each test, so no controller or dialog carries over between
// tests. Within one test the dialogs share the same root, which is why the loops close each dialog
// before they make the next.
class DialogSelectVessaTest : public ::testing::Test
{
protected:
    // Opening alone is not relied on to fill the list: tests that read rows first set a filter or
    // call RefreshList. The pointer is not used again once a result is set and the root has
    // ticked.
    CDialogSelectVessa* Make(std::int32_t model = CPrxVessaManager::kAnyModel)
    {
        auto* dialog = new CDialogSelectVessa(&o.root, &o.hub, model);
        Open(o.root, dialog);
        return dialog;
    }

    // The labels of the rows, "|" between them.
    static std::string Labels(CDialogSelectVessa* dialog)
    {
        // Row 0 gets no bar, so two rows read "Pindle1|Pindle2" and an empty list reads "". A
        // single row with an empty label would read "" too, so the count is the surer check for
        // emptiness.
        std::string text;
        for (std::uint32_t row = 0; row < dialog->GetRowCount(); ++row)
            text += (row ? "|" : "") + dialog->GetRowText(std::int32_t(row));
        return text;
    }

    // The index is the place in the manager's current list, not a lasting name: when the front
    // controller goes, the one that was at 1 is found at 0. Keep the pointer to follow one
    // controller across such a change.
    CPrxVessa* Vessa(std::uint32_t n) { return o.hub.GetVessaManager()->GetVessa(n); }

    bool Key(CDialogSelectVessa* dialog, int key, bool down)
    {
        // Starts false, so a true result can only come from the handler having taken the key.
        bool handled = false;
        if (down)
            dialog->OnKeyDown(key, handled);
        else
            dialog->OnKeyUp(key, handled);
        return handled;
    }

    ChooserRig o;
};

// One controller of each model that answers to anything, and a Wexo-1.
const std::vector<Controller> kEveryModel = {
    {0, "10.0.0.10", "Brendix1", kNew},  {1, "10.0.0.11", "Pindle1", kNew}, {2, "10.0.0.12", "Vandro", kNew},
    {3, "10.0.0.13", "Keltor", kNew},    {6, "10.0.0.16", "Tessor", kNew},  {7, "10.0.0.17", "Brendix2", kNew},
    {8, "10.0.0.18", "Horvane", kNew},   {9, "10.0.0.19", "Pindle2", kNew}, {4, "10.0.0.14", "Wexo-1", kNew},
};

TEST_F(DialogSelectVessaTest, EachFilterListsTheControllersThatAnswerToIt)
{
    o.Controllers(kEveryModel);
    // A source or task of -1 means that filter is left alone; 0 cannot serve for this, since task
    // 0 is a real filter.
    struct Case
    {
        const char* what;
        std::int32_t model;
        std::int32_t source;
        std::int32_t task;
        const char* labels;
    };
    // Labels come in the order the controllers were fed, not by model number, so Wexo-1 (model 4)
    // stands last. The source and task forms of one kind can differ: the GPI source lists the
    // Keltor, the GPI task does not. Wexo-2 is empty because no controller of model 5 was fed.
    const Case cases[] = {
        {"Dmx Input", 14, 1, -1, ""}, // no controller has input letters yet
        {"MIDI source", 14, 3, -1, "Brendix1|Brendix2|Horvane"},
        {"GPI source", 14, 6, -1, "Brendix1|Pindle1|Vandro|Keltor|Brendix2|Horvane|Pindle2"},
        {"Serial source", 14, 9, -1, "Pindle1|Pindle2"},
        {"Art-Net source", 14, 2, -1, ""},
        {"GPO task", 14, -1, 0, "Pindle1|Pindle2"},
        {"DMX task", 14, -1, 1, "Brendix1|Pindle1|Tessor|Brendix2|Pindle2"},
        {"MIDI task", 14, -1, 2, "Brendix1|Brendix2|Horvane"},
        {"Serial task", 14, -1, 13, "Pindle1|Pindle2"},
        {"Led task", 14, -1, 14, "Vandro"},
        {"GPI task", 14, -1, 15, "Brendix1|Pindle1|Vandro|Brendix2|Horvane|Pindle2"},
        {"every model", 14, -1, -1, "Brendix1|Pindle1|Vandro|Keltor|Tessor|Brendix2|Horvane|Pindle2|Wexo-1"},
        {"Tessors", 6, -1, -1, "Tessor"},
        {"Wexo-1s", 4, -1, -1, "Wexo-1"},
        {"Wexo-2s", 5, -1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialogSelectVessa* dialog = Make(c.model);
        // The source is looked at first, so a case should set at most one of the two. With neither
        // set no filter call builds the rows, and the list has to be refreshed by hand.
        if (c.source >= 0)
            dialog->SetSourceFilter(c.source);
        else if (c.task >= 0)
            dialog->SetTaskFilter(c.task);
        else
            dialog->RefreshList();
        EXPECT_EQ(Labels(dialog), c.labels);
        // The grid keeps its own row count, which must follow the dialog's after each build.
        EXPECT_EQ(dialog->GetGrid()->GetRowCount(), dialog->GetRowCount());
        // A result only marks the dialog as finished; the tick after it takes the dialog off the
        // root. The assertion below stops the test if it is still there, as the next case would
        // open on top of it.
        dialog->SetDialogResult(2);
        o.root.Tick(0.04);
        ASSERT_EQ(o.root.GetModalChild(), nullptr);
    }
}

TEST_F(DialogSelectVessaTest, DmxInputListsOneRowPerPortLetterAndGivesThePressedLetter)
{
    // The letters give 2 + 0 + 1 = 3 rows, so row and controller numbers part: rows 0 and 1 are
    // both controller 0, and row 2 is controller 2.
    o.Controllers({{7, "192.168.1.20", "Stage", kNew, "0.0.0.0", "AB"},
                   {6, "192.168.1.30", "Rack", kNew, "0.0.0.0", ""},
                   {0, "192.168.1.5", "Booth", kNew, "0.0.0.0", "A"}});
    CDialogSelectVessa* dialog = Make();
    dialog->SetSourceFilter(CDialogSelectVessa::kSourceDmxInput);
    // The Tessor has no input letters, so no row.
    ASSERT_EQ(dialog->GetRowCount(), 3u);
    EXPECT_EQ(dialog->GetRowText(0), "Stage");
    EXPECT_EQ(dialog->GetRowSubText(0), "192.168.1.20:A");
    EXPECT_EQ(dialog->GetRowText(1), "Stage");
    EXPECT_EQ(dialog->GetRowSubText(1), "192.168.1.20:B");
    EXPECT_EQ(dialog->GetRowSubText(2), "192.168.1.5:A");

    // Row 1 is port B of controller 0, so the press has to settle both the controller and the
    // letter.
    dialog->OnRowPress(1);
    bool highlighted = false;
    dialog->GetRowText(1, nullptr, &highlighted);
    EXPECT_TRUE(highlighted);
    // The flag still holds true from row 1, so this passes only if the call writes false for a row
    // that is not chosen.
    dialog->GetRowText(0, nullptr, &highlighted);
    EXPECT_FALSE(highlighted);
    EXPECT_TRUE(Key(dialog, SDLK_RETURN, true));
    EXPECT_TRUE(Key(dialog, SDLK_RETURN, false));
    // The root is not ticked after this, so the finished dialog stays open and can still be asked
    // for its choice and sent new letters.
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(dialog->GetSelected(), Vessa(0));
    EXPECT_EQ(dialog->GetSelectedPort(), 'B');
    EXPECT_EQ(dialog->GetSelectedAddress().GetHostOrder(), Ip("192.168.1.20").GetHostOrder());
    EXPECT_EQ(dialog->GetSelectedAddress().GetPort(), ChooserRig::kControllerPort);

    // The controller's letters change: the rows follow, the choice of B
    // goes with its row.
    o.Answer(0, ECommand::ccGetDmxInputPorts, CArgument::CArgumentOfString("B"));
    // Stage now has only B and Booth still has A: 1 + 1 = 2 rows.
    ASSERT_EQ(dialog->GetRowCount(), 2u);
    EXPECT_EQ(dialog->GetRowSubText(0), "192.168.1.20:B");
    // B moved from row 1 to row 0 when A's row went. The choice is found again by controller and
    // letter; keeping the old row number would have landed on Booth.
    EXPECT_EQ(dialog->GetSelectedRow(), 0);
    EXPECT_EQ(dialog->GetSelectedPort(), 'B');
}

TEST_F(DialogSelectVessaTest, APresetFindsItsPortRowAndOtherRowsKeepTheController)
{
    // Booth is given no letters, so the Dmx Input list holds only Stage's A at row 0 and B at row
    // 1.
    o.Controllers({{7, "192.168.1.20", "Stage", kNew, "0.0.0.0", "AB"}, {0, "192.168.1.5", "Booth", kNew}});
    CDialogSelectVessa* dialog = Make();
    dialog->SetSourceFilter(CDialogSelectVessa::kSourceDmxInput);
    dialog->Select(Vessa(0), 'B');
    EXPECT_EQ(dialog->GetSelectedRow(), 1);
    EXPECT_EQ(dialog->GetSelectedPort(), 'B');
    // A letter the controller does not have: chosen, but no row.
    dialog->Select(Vessa(0), 'C');
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_EQ(dialog->GetSelected(), Vessa(0));
    // With no row chosen the port reads back as 'A', not as the 'C' that was asked for, so only
    // the controller tells that a choice exists.
    EXPECT_EQ(dialog->GetSelectedPort(), 'A');
    // A GPI list: one row per controller, whatever the letter.
    dialog->SetSourceFilter(6);
    // The controller was kept while it had no row, so building the new list finds it again at row
    // 0.
    EXPECT_EQ(dialog->GetSelectedRow(), 0);
    // The ":A" ending belongs to the Dmx Input list alone; here the address stands by itself.
    EXPECT_EQ(dialog->GetRowSubText(0), "192.168.1.20");
}

TEST_F(DialogSelectVessaTest, TheFirmwareWarningFollowsTheChosenController)
{
    struct Case
    {
        std::int32_t model;
        CVersionNumber firmware;
        bool warned;
    };
    // Most models have a pair on either side of their limit: for model 0, 1.70.9 is too old and
    // 1.71.0 passes, so a high build number does not make up for a lower minor one.
    const Case cases[] = {
        {3, kNew, true}, // a Keltor never passes
        {0, CVersionNumber(1, 70, 9), true},  {0, CVersionNumber(1, 71, 0), false},
        {1, CVersionNumber(1, 25, 0), true},  {1, CVersionNumber(1, 26, 0), false},
        {2, CVersionNumber(0, 9, 9), true},   {2, CVersionNumber(1, 0, 0), false},
        {7, CVersionNumber(0, 2, 9), true},   {7, CVersionNumber(0, 3, 0), false},
        {8, CVersionNumber(0, 3, 0), false},  {9, CVersionNumber(0, 0, 9), true},
        {9, CVersionNumber(0, 1, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " firmware " << c.firmware.GetMajor() << "."
                                        << c.firmware.GetMinor() << "." << c.firmware.GetBuild());
        o.Controllers({{c.model, "10.0.0.40", "Unit", c.firmware}});
        CDialogSelectVessa* dialog = Make();
        // The GPI source lists every model in the table, so each case gets exactly one row to
        // press.
        dialog->SetSourceFilter(6);
        ASSERT_EQ(dialog->GetRowCount(), 1u);
        // An old controller in the list is not enough: the warning waits until it is chosen.
        EXPECT_FALSE(dialog->GetFirmwareWarning()->IsVisible());
        dialog->OnRowPress(0);
        EXPECT_EQ(dialog->GetFirmwareWarning()->IsVisible(), c.warned);
        // The text is the same whether or not the warning shows, so visibility is what tells the
        // two states apart.
        EXPECT_EQ(dialog->GetFirmwareWarning()->GetText(), "This device is too old, please upgrade firmware");
        // A press below the last row takes the choice, and the warning, away.
        dialog->OnRowPress(3);
        EXPECT_EQ(dialog->GetSelected(), nullptr);
        EXPECT_FALSE(dialog->GetFirmwareWarning()->IsVisible());
        dialog->SetDialogResult(2);
        o.root.Tick(0.04);
    }
}

TEST_F(DialogSelectVessaTest, SettingOneFilterResetsTheOtherAndTheSameValueRebuildsNothing)
{
    o.Controllers(kEveryModel);
    CDialogSelectVessa* dialog = Make();
    EXPECT_EQ(dialog->GetSourceFilter(), CDialogSelectVessa::kNoSource);
    EXPECT_EQ(dialog->GetTaskFilter(), CDialogSelectVessa::kNoTask);
    dialog->SetTaskFilter(14);
    EXPECT_EQ(Labels(dialog), "Vandro");
    dialog->SetSourceFilter(9);
    EXPECT_EQ(dialog->GetTaskFilter(), CDialogSelectVessa::kNoTask);
    EXPECT_EQ(Labels(dialog), "Pindle1|Pindle2");
    dialog->SetTaskFilter(0);
    EXPECT_EQ(dialog->GetSourceFilter(), CDialogSelectVessa::kNoSource);
    EXPECT_EQ(dialog->GetTaskFilter(), 0);
    // Counts are compared with this starting value, so the builds made above do not matter.
    const std::uint32_t builds = dialog->GetRefreshCount();
    dialog->SetTaskFilter(0);
    EXPECT_EQ(dialog->GetRefreshCount(), builds);
    dialog->SetSourceFilter(6);
    dialog->SetSourceFilter(6);
    // Two equal calls add one build. The first also clears the task filter, and that reset must
    // not cost a build of its own.
    EXPECT_EQ(dialog->GetRefreshCount(), builds + 1);
    EXPECT_EQ(dialog->GetTaskFilter(), CDialogSelectVessa::kNoTask);
}

TEST_F(DialogSelectVessaTest, AControllerAnotherComputerMastersIsOrange)
{
    o.Controllers({{7, "10.0.0.50", "Foreign", kNew, "10.0.0.9"},
                   {7, "10.0.0.51", "Ours", kNew, "10.0.0.1"},
                   {7, "10.0.0.52", "Free", kNew, "0.0.0.0"}});
    CDialogSelectVessa* dialog = Make();
    dialog->RefreshList();
    ASSERT_EQ(dialog->GetRowCount(), 3u);
    CColourRgba colour;
    dialog->GetRowText(0, &colour);
    EXPECT_EQ(colour, kOrange);
    dialog->GetRowText(1, &colour);
    EXPECT_EQ(colour, dialog->GetTextColour());
    dialog->GetRowText(2, &colour);
    EXPECT_EQ(colour, dialog->GetTextColour());
    // On the chosen row the normal text is black, which reads on the light
    // highlight (the gallery measures it as shown); the orange stays.
    const CColourRgba black(0, 0, 0, 255);
    dialog->OnRowPress(1);
    dialog->GetRowText(1, &colour);
    EXPECT_EQ(colour, black);
    dialog->OnRowPress(0);
    dialog->GetRowText(0, &colour);
    EXPECT_EQ(colour, kOrange);
    // The master changes to this computer: normal again.
    o.Answer(0, ECommand::ccGetMaster, CArgument::CArgumentOfIpAddress(Ip("10.0.0.1", 5)));
    // No refresh is called: the colour is worked out from the master as it now stands. Row 0 is
    // still the chosen one, so normal here means black and not the dialog's text colour.
    dialog->GetRowText(0, &colour);
    EXPECT_EQ(colour, black);
}

TEST_F(DialogSelectVessaTest, AChosenControllerThatGoesIsForgotten)
{
    // The one that leaves is a Keltor because it warns at any firmware, so the warning is showing
    // beforehand and its disappearance can be seen.
    o.Controllers({{3, "10.0.0.61", "Leaving", kNew}, {7, "10.0.0.60", "Staying", kNew}});
    CDialogSelectVessa* dialog = Make();
    dialog->SetSourceFilter(6);
    dialog->OnRowPress(0);
    // Kept only to compare addresses while the mirror exists; after the list shrinks this pointer
    // must not be followed.
    CPrxVessa* leaving = Vessa(0);
    CPrxVessa* staying = Vessa(1);
    ASSERT_EQ(dialog->GetSelected(), leaving);
    EXPECT_TRUE(dialog->GetFirmwareWarning()->IsVisible());
    EXPECT_EQ(dialog->GetWatchSet().GetCount(), 2u);
    // The engine's list shrinks; the mirror list drops its front: the
    // chosen Keltor's mirror goes.
    o.FromEngine(proxytest::Reply(EObjectType::VessaManager, ECommand::GetCount, {},
                                  CArgument::CArgumentOfUnsigned(1)));
    // The survivor is the same object, moved from index 1 to index 0, which proves that the front
    // was dropped and not the back.
    ASSERT_EQ(Vessa(0), staying);
    EXPECT_EQ(dialog->GetSelected(), nullptr);
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_FALSE(dialog->GetFirmwareWarning()->IsVisible());
    // The test asks for no refresh: the dialog drops the row by itself when the mirror goes.
    EXPECT_EQ(Labels(dialog), "Staying");
    EXPECT_EQ(dialog->GetWatchSet().GetCount(), 1u);
    // Drawing the list after it reads only what is there.
    o.root.Tick(0.04);
    CQuorvixImage screen(1280, 800);
    o.root.Render(CTextureAdapter(screen), CPoint(), true);
    // A new controller is watched and listed.
    o.Controllers({{7, "10.0.0.60", "Staying", kNew}, {9, "10.0.0.62", "Third", kNew}});
    // The source filter set at the start still holds, and Third, a model 9, passes it.
    EXPECT_EQ(Labels(dialog), "Staying|Third");
    EXPECT_EQ(dialog->GetWatchSet().GetCount(), 2u);
}

TEST_F(DialogSelectVessaTest, EscapeCancelsReturnConfirmsAndEveryKeyStaysInside)
{
    o.Controllers({{7, "10.0.0.70", "Only", kNew}});
    struct Case
    {
        int key;
        std::int32_t result;
    };
    // A result of 0 means the dialog is still open. F1 and 'a' must be taken without ending it, or
    // they would reach what lies behind.
    for (const Case c : {Case{SDLK_ESCAPE, 2}, Case{SDLK_RETURN, 1}, Case{SDLK_F1, 0}, Case{'a', 0}}) {
        SCOPED_TRACE(c.key);
        CDialogSelectVessa* dialog = Make();
        EXPECT_TRUE(Key(dialog, c.key, true));
        EXPECT_TRUE(Key(dialog, c.key, false));
        EXPECT_EQ(dialog->GetDialogResult(), c.result);
        dialog->SetDialogResult(2);
        o.root.Tick(0.04);
    }
}

TEST_F(DialogSelectVessaTest, ADoubleClickConfirmsOnlyWithAChoiceAndAnEmptyListStillConfirms)
{
    o.Controllers({{7, "10.0.0.80", "Only", kNew}});
    CDialogSelectVessa* dialog = Make();
    dialog->RefreshList();
    // Row 4 is past the only row and nothing was pressed before, so the double click has no choice
    // to confirm.
    dialog->OnRowDoubleClick(4);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    dialog->OnRowPress(0);
    dialog->OnRowDoubleClick(0);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    o.root.Tick(0.04);

    // Nothing passes the filter: Ok gives no controller, 0.0.0.0:0 and 'A'.
    CDialogSelectVessa* empty = Make();
    // Of the models only the Vandro answers to task 14, and the one controller here is a model 7,
    // so the list is empty.
    empty->SetTaskFilter(14);
    EXPECT_EQ(empty->GetRowCount(), 0u);
    empty->GetOkButton()->SimulatePress();
    empty->GetOkButton()->SimulateRelease();
    EXPECT_EQ(empty->GetDialogResult(), 1);
    EXPECT_EQ(empty->GetSelected(), nullptr);
    EXPECT_EQ(empty->GetSelectedAddress().GetHostOrder(), 0u);
    EXPECT_EQ(empty->GetSelectedAddress().GetPort(), 0u);
    EXPECT_EQ(empty->GetSelectedPort(), 'A');
}

TEST_F(DialogSelectVessaTest, TheFrameHasItsCaptionHeaderAndButtonsInPlace)
{
    CDialogSelectVessa* dialog = Make();
    EXPECT_EQ(dialog->GetWidth(), 500);
    EXPECT_EQ(dialog->GetHeight(), 400);
    EXPECT_EQ(dialog->GetBackgroundColour(), CColourRgba(48, 48, 48, 255));
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "SELECT DEVICE");
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(0), "DEVICES");
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(1), "");
    // The rectangles are read only after an explicit layout, so they do not depend on a frame
    // having been drawn.
    dialog->Layout();
    const CRect ok = dialog->GetOkButton()->GetRect();
    const CRect cancel = dialog->GetCancelButton()->GetRect();
    // The 500 x 400 frame keeps a margin of 4: the buttons end at 500 - 4 = 496 and so start at
    // 396, Cancel ends at 400 - 4 = 396 down, and Ok sits 4 above it.
    EXPECT_EQ(ok.GetX() + ok.GetWidth(), 496);
    EXPECT_EQ(ok.GetWidth(), 100);
    EXPECT_EQ(cancel.GetX(), ok.GetX());
    EXPECT_EQ(cancel.GetY() + cancel.GetHeight(), 396);
    EXPECT_EQ(cancel.GetY() - ok.GetY() - ok.GetHeight(), 4);
    const CRect list = dialog->GetGrid()->GetRect();
    EXPECT_EQ(list.GetY(), 4);
    // The list fills what the button column leaves: 396 - 4 = 392 is its right edge.
    EXPECT_EQ(list.GetX() + list.GetWidth(), ok.GetX() - 4);
    const CRect warning = dialog->GetFirmwareWarning()->GetRect();
    EXPECT_EQ(warning.GetX(), ok.GetX());
    EXPECT_EQ(warning.GetWidth(), 100);
    // The warning shares the buttons' column and may touch Ok's top edge, but must not overlap it.
    EXPECT_LE(warning.GetY() + warning.GetHeight(), ok.GetY());
}

} // namespace
