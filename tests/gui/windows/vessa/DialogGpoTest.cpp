// The GPO dialog over the controller mirrors fed by hand: the buttons lit
// from the target's output mask, a press sending the switch and waiting
// for the controller's report, the target following the opener's
// selection and its controllers going, the keys and the layout.
#include "VessaDialogRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/windows/vessa/DialogGpo.h"
#include "proxy/Selection.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using namespace vessa_dialog_test;

namespace {

class DialogGpoTest : public ::testing::Test
{
protected:
    DialogGpoTest()
    {
        // Two Pindle2s, the first with outputs 1 and 3 on (mask 5), the
        // second with output 8 on.
        rig.Controllers(2);
        for (std::int32_t n = 0; n < 2; ++n)
            rig.Answer(EObjectType::Vessa, ECommand::ccGetModel, n, CArgument::CArgumentOfUnsigned(9));
        rig.Outputs(0, 5);
        rig.Outputs(1, 0x80);
        rig.Posted();
    }
    CPrxVessa* Vessa(std::uint32_t n) { return rig.hub.GetVessaManager()->GetVessa(n); }
    CDialogGpo* Open() { return rig.Open(CDialogGpo::CreateInto(rig.opener, rig.hub.GetVessaManager(), &selection)); }
    // "1" for a lit button, "0" for a dark one, output 1 first.
    static std::string Lit(const CDialogGpo* dialog)
    {
        std::string text;
        for (int i = 0; i < CDialogGpo::kOutputCount; ++i)
            text += dialog->GetOutputButton(i)->IsOn() ? '1' : '0';
        return text;
    }
    // The switches the dialog sent: "94/420@controller.output".
    std::vector<std::string> Switches()
    {
        std::vector<std::string> switches;
        for (const std::string& line : rig.Posted())
            if (line.rfind("94/420@", 0) == 0)
                switches.push_back(line.substr(0, line.find(' ')));
        return switches;
    }

    VessaDialogRig rig;
    CSelection<CPrxVessa> selection;
};

TEST_F(DialogGpoTest, MaskFiveLightsOneAndThreeAndAPressWaitsForTheReport)
{
    selection.Set(Vessa(0));
    CDialogGpo* dialog = Open();
    EXPECT_EQ(dialog->GetTarget(), Vessa(0));
    EXPECT_EQ(Lit(dialog), "10100000");
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "GPO");
    for (int i = 0; i < CDialogGpo::kOutputCount; ++i)
        EXPECT_EQ(dialog->GetOutputButton(i)->GetText(), std::to_string(i + 1));

    // "2": output 1 is switched at the controller; the button waits.
    ClickButton(dialog->GetOutputButton(1));
    EXPECT_EQ(Switches(), (std::vector<std::string>{"94/420@0.1"}));
    EXPECT_EQ(Lit(dialog), "10100000");
    rig.Outputs(0, 7);
    EXPECT_EQ(Lit(dialog), "11100000");
    // A switch the controller does not carry out leaves the button as reported.
    ClickButton(dialog->GetOutputButton(7));
    EXPECT_EQ(Switches(), (std::vector<std::string>{"94/420@0.7"}));
    EXPECT_EQ(Lit(dialog), "11100000");
}

TEST_F(DialogGpoTest, TheTargetFollowsTheSelectionAndAGoneControllerLeavesTheButtonsDead)
{
    selection.Set(Vessa(0));
    CDialogGpo* dialog = Open();
    selection.Set(Vessa(1));
    EXPECT_EQ(dialog->GetTarget(), Vessa(1));
    EXPECT_EQ(Lit(dialog), "00000001");
    ClickButton(dialog->GetOutputButton(0));
    EXPECT_EQ(Switches(), (std::vector<std::string>{"94/420@1.0"}));
    // Reports of the old target no longer reach the buttons.
    rig.Outputs(0, 0xff);
    EXPECT_EQ(Lit(dialog), "00000001");

    // An empty selection: the buttons keep their states and send nothing.
    selection.Clear();
    EXPECT_EQ(dialog->GetTarget(), nullptr);
    EXPECT_EQ(Lit(dialog), "00000001");
    ClickButton(dialog->GetOutputButton(2));
    EXPECT_TRUE(Switches().empty());

    // Both selected; the list shrinks from the front and the first goes:
    // the selection drops it and the dialog takes the new first entry.
    selection.SetList({Vessa(0), Vessa(1)});
    EXPECT_EQ(dialog->GetTarget(), Vessa(0));
    EXPECT_EQ(Lit(dialog), "11111111");
    CPrxVessa* second = Vessa(1);
    rig.Controllers(1);
    rig.Posted();
    ASSERT_EQ(Vessa(0), second);
    EXPECT_EQ(dialog->GetTarget(), second);
    EXPECT_EQ(Lit(dialog), "00000001");
    // The last one goes: no target, the buttons as they were.
    rig.Controllers(0);
    rig.Posted();
    EXPECT_EQ(dialog->GetTarget(), nullptr);
    EXPECT_EQ(Lit(dialog), "00000001");
    ClickButton(dialog->GetOutputButton(0));
    EXPECT_TRUE(Switches().empty());
}

TEST_F(DialogGpoTest, DigitKeysWorkTheOutputsAndReturnOrEscapeClose)
{
    selection.Set(Vessa(0));
    for (const int closing : {SDLK_RETURN, SDLK_ESCAPE}) {
        CDialogGpo* dialog = Open();
        // "4" and keypad "6" press the buttons without being taken; "9" is no output.
        EXPECT_EQ(Key(*dialog, SDLK_4), std::make_pair(false, false));
        EXPECT_EQ(Key(*dialog, SDLK_KP_6), std::make_pair(false, false));
        EXPECT_EQ(Key(*dialog, SDLK_9), std::make_pair(false, false));
        EXPECT_EQ(Switches(), (std::vector<std::string>{"94/420@0.3", "94/420@0.5"}));
        EXPECT_EQ(Key(*dialog, closing), std::make_pair(true, true));
        EXPECT_EQ(dialog->GetDialogResult(), 1);
        rig.Frame();
    }
    EXPECT_EQ(rig.opener->results, (std::vector<std::int32_t>{1, 1}));
    CDialogGpo* dialog = Open();
    ClickButton(dialog->GetOkButton());
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST_F(DialogGpoTest, TheOutputRowIsCentredRightOfTheCaptionAndOkSitsInTheCorner)
{
    CDialogGpo* dialog = Open();
    EXPECT_EQ(dialog->GetTarget(), nullptr);
    EXPECT_EQ(dialog->GetWidth(), 700);
    EXPECT_EQ(dialog->GetHeight(), 250);
    const std::int32_t bar = dialog->GetCaptionBar()->GetWidth();
    EXPECT_EQ(dialog->GetCaptionBar()->GetHeight(), 250);
    const CAreaButtonSoft* first = dialog->GetOutputButton(0);
    const CAreaButtonSoft* last = dialog->GetOutputButton(7);
    EXPECT_EQ(first->GetHeight(), 80);
    EXPECT_EQ(first->GetY(), 85);
    EXPECT_EQ(first->GetX(), bar + 4);
    EXPECT_EQ(last->GetX() + last->GetWidth(), 700 - 4);
    for (int i = 1; i < CDialogGpo::kOutputCount; ++i)
        EXPECT_EQ(dialog->GetOutputButton(i)->GetX(),
                  dialog->GetOutputButton(i - 1)->GetX() + dialog->GetOutputButton(i - 1)->GetWidth() + 4);
    const CAreaButtonSoft* ok = dialog->GetOkButton();
    EXPECT_EQ(ok->GetX() + ok->GetWidth(), 696);
    EXPECT_EQ(ok->GetBottom(), 246);
    EXPECT_EQ(ok->GetWidth(), 100);
    EXPECT_EQ(ok->GetHeight(), 40);
}

} // namespace
