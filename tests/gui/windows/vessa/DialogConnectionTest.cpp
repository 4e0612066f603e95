// The connection chooser over the program's controller and universe
// mirrors fed by hand: the ports it offers (those no universe uses, the
// first universe's own, every model's port count, sorted by address and
// letter), several ports chosen by dragging, the warnings for a controller
// that does not answer and one whose firmware is too old, a double click,
// and the keys.
#include "ChooserRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/vessa/DialogConnection.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chooser_test;

namespace {

const CColourRgba kOrange(255, 128, 0, 255);
const CVersionNumber kNew(9, 0, 0);

CUniverseAddress Port(const char* text)
{
    CUniverseAddress address;
    address.Parse(text);
    return address;
}

class DialogConnectionTest : public ::testing::Test
{
protected:
    CDialogConnection* Make(const char* current)
    {
        auto* dialog = new CDialogConnection(&o.root, &o.hub);
        Open(o.root, dialog);
        dialog->SetConnection(Port(current));
        return dialog;
    }

    // The rows' texts and second lines, "text/label" with "|" between rows.
    static std::string Rows(CDialogConnection* dialog)
    {
        std::string text;
        for (std::uint32_t row = 0; row < dialog->GetRowCount(); ++row)
            text += (row ? "|" : "") + dialog->GetRowText(std::int32_t(row)) + "/" +
                    dialog->GetRowSubText(std::int32_t(row));
        return text;
    }

    static std::string Selection(CDialogConnection* dialog)
    {
        std::string text;
        for (std::uint32_t i = 0; i < dialog->GetSelectionCount(); ++i)
            text += (i ? "|" : "") + dialog->GetSelection(i).GetText();
        return text;
    }

    // The list's rows first to last chosen, as a drag over them gives.
    static void Choose(CDialogConnection* dialog, std::int32_t first, std::int32_t last)
    {
        dialog->GetGrid()->SetSelection(CRect(0, first, 1, last - first + 1));
    }

    ChooserRig o;
};

TEST_F(DialogConnectionTest, OffersEveryFreePortAndTheFirstUniversesOwnSorted)
{
    o.Controllers({{6, "10.0.0.20", "Tessor", kNew},
                   {9, "10.0.0.3", "Pindle2", kNew},
                   {1, "9.1.1.1", "Pindle1", kNew},
                   {0, "10.0.0.3", "Twin", kNew}, // the same address as the Pindle2: found first
                   {7, "10.0.1.2", "Brendix2", kNew},
                   {8, "10.0.0.4", "Horvane", kNew}});
    // Universe 1 uses the Tessor's B, universe 2 the Brendix2's A.
    o.Universes({"10.0.0.20:B", "10.0.1.2:A", "-"});
    CDialogConnection* dialog = Make("10.0.0.20:B");
    EXPECT_EQ(Rows(dialog), "10.0.0.3:A/Pindle2|10.0.0.3:A/Pindle2|10.0.0.3:B/Pindle2|"
                            "10.0.0.20:A/Tessor|10.0.0.20:B/Tessor|10.0.0.20:C/Tessor|10.0.0.20:D/Tessor|"
                            "10.0.1.2:B/Brendix2");
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 8u);
    // The preset is the selection until the operator chooses.
    EXPECT_EQ(Selection(dialog), "10.0.0.20:B");
    bool highlighted = false;
    dialog->GetRowText(4, nullptr, &highlighted);
    EXPECT_TRUE(highlighted);
    dialog->GetRowText(3, nullptr, &highlighted);
    EXPECT_FALSE(highlighted);
}

TEST_F(DialogConnectionTest, APortOfAnUnknownControllerOrNoneIsNotAdded)
{
    o.Controllers({{9, "10.0.0.3", "Pindle2", kNew}});
    o.Universes({"10.9.9.9:C", "-"});
    struct Case
    {
        const char* current;
        const char* rows;
    };
    for (const Case c : {Case{"10.9.9.9:C", "10.0.0.3:A"}, Case{"-", "10.0.0.3:A"},
                         Case{"10.0.0.3:A", "10.0.0.3:A"}}) {
        SCOPED_TRACE(c.current);
        CDialogConnection* dialog = Make(c.current);
        std::string rows;
        for (std::uint32_t row = 0; row < dialog->GetRowCount(); ++row)
            rows += (row ? "|" : "") + dialog->GetRow(row).GetText();
        EXPECT_EQ(rows, c.rows);
        dialog->SetDialogResult(2);
        o.root.Tick(0.04);
    }
}

TEST_F(DialogConnectionTest, ADragChoosesTheRowsBetweenAndTheWarningsFollow)
{
    o.Controllers({{7, "10.0.0.5", "Old", CVersionNumber(0, 2, 0)},
                   {6, "10.0.0.6", "Silent", kNew, "0.0.0.0", "", false},
                   {6, "10.0.0.7", "Fine", kNew}});
    o.Universes({});
    CDialogConnection* dialog = Make("-");
    ASSERT_EQ(dialog->GetRowCount(), 10u);
    CAreaLabel* firmware = dialog->GetFirmwareWarning();
    CAreaLabel* silent = dialog->GetCommunicationWarning();
    EXPECT_EQ(silent->GetText(), "Can not communicate with device. IP address might be out of range.");
    struct Case
    {
        std::int32_t first;
        std::int32_t last;
        const char* selection;
        bool firmwareShown;
        bool silentShown;
    };
    const Case cases[] = {
        {6, 7, "10.0.0.7:A|10.0.0.7:B", false, false},
        {3, 3, "10.0.0.6:B", false, true},
        {1, 2, "10.0.0.5:B|10.0.0.6:A", true, false}, // too old wins over silent
        {0, 0, "10.0.0.5:A", true, false},
        {9, 12, "10.0.0.7:D", false, false}, // rows past the last are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        Choose(dialog, c.first, c.last);
        EXPECT_EQ(Selection(dialog), c.selection);
        EXPECT_EQ(firmware->IsVisible(), c.firmwareShown);
        EXPECT_EQ(silent->IsVisible(), c.silentShown);
    }
    // The silent Tessor answers: its port no longer warns.
    Choose(dialog, 2, 2);
    EXPECT_TRUE(silent->IsVisible());
    o.Answer(1, ECommand::ccGetAnswered, CArgument::CArgumentOfBool(true));
    Choose(dialog, 2, 3);
    EXPECT_FALSE(silent->IsVisible());
    dialog->Layout();
    EXPECT_EQ(silent->GetRect(), firmware->GetRect());
}

TEST_F(DialogConnectionTest, ADoubleClickChoosesOneRowOrNoneAndConfirms)
{
    o.Controllers({{6, "10.0.0.8", "Tessor", kNew}});
    o.Universes({});
    for (const auto& [row, chosen] : std::vector<std::pair<std::int32_t, const char*>>{{2, "10.0.0.8:C"}, {7, "-"}}) {
        SCOPED_TRACE(row);
        CDialogConnection* dialog = Make("10.0.0.8:A");
        Choose(dialog, 0, 3);
        dialog->OnRowDoubleClick(row);
        EXPECT_EQ(dialog->GetDialogResult(), 1);
        EXPECT_EQ(Selection(dialog), chosen);
        EXPECT_EQ(dialog->GetSelection(1).GetText(), "-");
        o.root.Tick(0.04);
    }
}

TEST_F(DialogConnectionTest, ForeignMastersAreOrangeAndKeysStayInside)
{
    o.Controllers({{6, "10.0.0.9", "Foreign", kNew, "10.0.0.77"}, {9, "10.0.0.10", "Ours", kNew, "10.0.0.1"}});
    o.Universes({});
    CDialogConnection* dialog = Make("-");
    ASSERT_EQ(dialog->GetRowCount(), 5u);
    CColourRgba colour;
    dialog->GetRowText(0, &colour);
    EXPECT_EQ(colour, kOrange);
    dialog->GetRowText(4, &colour);
    EXPECT_EQ(colour, dialog->GetTextColour());
    // Black on the chosen row: it reads on the light highlight.
    Choose(dialog, 4, 4);
    dialog->GetRowText(4, &colour);
    EXPECT_EQ(colour, CColourRgba(0, 0, 0, 255));

    for (const auto& [key, result] : std::vector<std::pair<int, std::int32_t>>{
             {SDLK_SPACE, 0}, {SDLK_ESCAPE, 2}, {SDLK_RETURN, 1}}) {
        SCOPED_TRACE(key);
        dialog->SetDialogResult(0);
        bool handled = false;
        dialog->OnKeyDown(key, handled);
        EXPECT_TRUE(handled);
        handled = false;
        dialog->OnKeyUp(key, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(dialog->GetDialogResult(), result);
    }
}

} // namespace
