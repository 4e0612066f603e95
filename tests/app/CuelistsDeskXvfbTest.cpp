// The cuelist manager and the cuelist generator on a real X server, driven
// as an operator drives them: the desk started on a show of four dimmers
// (Art-Net to 127.0.0.1) and one empty fader bank. F8 and the sub-page
// "Cuelist" show the manager; "Wizard", "Chase", the heads picked in the
// Fixtures grid (a click and a Shift-click), ">>", Next, "Dimmer",
// "Zigzag" and Finish make the engine generate "Chase01"; its row and
// "Edit" show it in the cuelist window and Escape goes back; Record and the
// first go button assign it to fader 1, and the go button runs it: tshark
// sees the heads step 1 2 3 4 3 2 on the wire. Ctrl+C and Ctrl+V duplicate
// the cuelist; in the cuelist window the copy loses "Chase" and a double
// click on a fade-in, "2s" and Return set it, Tab shows the targets and
// Escape goes back; Delete held removes every cuelist and Ctrl+Z brings
// them back. Each run lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaFader.h"
#include "gui/windows/cues/DialogCueListGenerator.h"
#include "gui/windows/cues/DialogDuration.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "gui/windows/cues/WindowCuelistManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/time/Time.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_CUELISTS_DESK_UNDER_XVFB";

std::string Show()
{
    return desktest::ShowText(desktest::kArtNetStage, desktest::FixturesText("Generic", "Dimmer", "1 channel", "D", 4, 1, 1),
                              "<cuelists></cuelists>\n<playbacks><faders><bank label=\"Main\" /></faders>"
                              "<buttons><bank label=\"Buttons\" /></buttons></playbacks>\n");
}

CPoint RowMiddle(const CAreaGrid* grid, std::int32_t row)
{
    const CRect rect = grid->GetColumnRect(0);
    const std::int32_t y =
        grid->GetHeaderHeight() + row * grid->GetRowHeight() - grid->GetScrollOffset() + grid->GetRowHeight() / 2;
    return InWindow(grid, rect.GetX() + 20, y);
}

// Which of the four heads is the one lit (at least 200, the others at most
// 50) in each new Art-Net packet of universe 0, the repeats left out.
class ArtNetSteps
{
public:
    bool Start() { return desktest::StartArtNet(live); }
    void Read()
    {
        for (const std::string& line : live.NewLines()) {
            const std::vector<int> levels = desktest::ArtNetLevels(line, 4);
            if (levels.empty())
                continue;
            int lit = 0;
            int dark = 0;
            for (int channel = 0; channel < 4; ++channel) {
                const int level = levels[std::size_t(channel)];
                if (level >= 200)
                    lit = lit == 0 ? channel + 1 : -1;
                else if (level <= 50)
                    ++dark;
            }
            if (lit > 0 && dark == 3 && (steps.empty() || steps.back() != char('0' + lit)))
                steps += char('0' + lit);
        }
    }

    nettest::LiveFields live;
    std::string steps;
};

using desktest::DeskRun;

std::vector<std::string> Labels(const CPrxCueManager* cues)
{
    std::vector<std::string> labels;
    for (int i = 0; i < cues->GetCount(); ++i)
        labels.push_back(cues->GetCuelist(i)->GetLabel());
    return labels;
}

void GenerateAndPlayAChase()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(Show()));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxCueManager* cues = hub->GetCueManager();
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CPrxOptions* options = hub->GetOptions();
    ASSERT_TRUE(desk.RunUntil([&] {
        return fixtures->GetCount(false) == 4 && !fixtures->GetFixture(3, false)->GetLabel().empty();
    }));
    auto* manager = WindowOf<CWindowCuelistManager>(main->GetDisplay(), "CWindowCuelistManager");
    ASSERT_NE(manager, nullptr);

    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto move = [&](const CPoint& point) { return desk.At(point); };
    const auto click = [&](const CPoint& point) { return desk.Click(point); };

    // F8, then the sub-page "Cuelist" (F1): the manager, page 6.
    ASSERT_TRUE(Xdo("key F8"));
    ASSERT_TRUE(desk.RunUntil([&] { return main->GetDisplay()->GetTab(0)->GetText() == "Cuelist"; }))
        << "\"" << main->GetDisplay()->GetTab(0)->GetText() << "\"";
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 6 && manager->IsVisible(); }))
        << "page " << dashboard->GetPage();

    // "Wizard", "Chase".
    ASSERT_TRUE(click(Middle(manager->GetWizardButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetGeneratorDialog() != nullptr; }));
    CDialogCueListGenerator* wizard = manager->GetGeneratorDialog();
    desk.Frames(0.2);
    ASSERT_TRUE(click(Middle(wizard->GetChaseButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return wizard->GetPage() == CDialogCueListGenerator::kPageChaseMembers; }));
    desk.Frames(0.2);

    // The heads: the first clicked, the last Shift-clicked; ">>".
    CAreaGrid* heads = wizard->GetFixturesGrid();
    ASSERT_TRUE(desk.RunUntil([&] { return heads->GetRowCount() == 4; }));
    ASSERT_TRUE(click(RowMiddle(heads, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 1; }));
    ASSERT_TRUE(Xdo(move(RowMiddle(heads, 3)) + " keydown shift click 1 keyup shift"));
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 4; })) << selection->GetCount();
    ASSERT_TRUE(desk.RunUntil([&] { return wizard->GetSelectionAddButton()->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(wizard->GetSelectionAddButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return wizard->GetMembers().size() == 4; }));

    // Next; "Dimmer", "Zigzag" (high 1, low 0); Finish.
    ASSERT_TRUE(click(Middle(wizard->GetNextButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return wizard->GetPage() == CDialogCueListGenerator::kPageChaseParameters; }));
    desk.Frames(0.2);
    const std::vector<std::uint32_t>& attributes = wizard->GetAttributeList();
    const auto dimmer = std::find(attributes.begin(), attributes.end(), 3u);
    ASSERT_NE(dimmer, attributes.end());
    ASSERT_TRUE(click(RowMiddle(wizard->GetAttributesGrid(), std::int32_t(dimmer - attributes.begin()))));
    ASSERT_TRUE(desk.RunUntil([&] { return options->GetGeneratorAttribute() == 3; }));
    ASSERT_TRUE(click(RowMiddle(wizard->GetOrderGrid(), 2)));
    ASSERT_TRUE(desk.RunUntil([&] { return options->GetGeneratorOrder() == 2; }));
    ASSERT_TRUE(desk.RunUntil([&] {
        return options->GetGeneratorValue(0).GetFloat() == 1.0f && options->GetGeneratorValue(1).GetFloat() == 0.0f;
    }));
    ASSERT_TRUE(desk.RunUntil([&] { return wizard->GetNextButton()->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(wizard->GetNextButton())));
    ASSERT_TRUE(desk.RunUntil([&] {
        return cues->GetCount() == 1 && cues->GetCuelist(0)->GetLabel() == "Chase01" &&
               cues->GetCuelist(0)->GetCount() == 6;
    })) << cues->GetCount() << " cuelists";
    EXPECT_TRUE(desk.RunUntil([&] { return manager->GetGeneratorDialog() == nullptr; }));
    EXPECT_TRUE(desk.RunUntil([&] { return manager->GetGrid()->GetRowCount() == 1; }));

    // Its row and "Edit": the cuelist window shows it (page 7).
    ASSERT_TRUE(click(RowMiddle(manager->GetGrid(), 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetEditButton()->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(manager->GetEditButton())));
    auto* cuelist = WindowOf<CWindowCuelist>(main->GetDisplay(), "CWindowCuelist");
    ASSERT_NE(cuelist, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] {
        return dashboard->GetPage() == 7 && cuelist->IsVisible() && cuelist->GetCuelist() == cues->GetCuelist(0);
    })) << "page " << dashboard->GetPage();
    ASSERT_TRUE(desk.RunUntil([&] { return cuelist->GetCueGrid()->GetRowCount() == 6; }));
    desk.Frames(0.3);

    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 6 && manager->IsVisible(); }))
        << "page " << dashboard->GetPage();

    // Record, then go of fader 1: the selected cuelist goes onto the fader.
    CAreaButtonLed* record = nullptr;
    for (CAreaButtonLed* button : main->GetMidSection()->GetProgrammerButtons()->GetColumnOrder())
        if (button && button->GetText() == "Record")
            record = button;
    ASSERT_NE(record, nullptr);
    CPrxSelectionCuelist* chosen = hub->GetSelectionCuelist();
    ASSERT_TRUE(desk.RunUntil([&] { return chosen->GetCount() == 1 && chosen->GetItem(0) == cues->GetCuelist(0); }));
    CAreaPlaybackFader* fader = main->GetBankFader()->GetFader(0);
    CPrxDashboardPlayback* first = hub->GetDashboardFaderBank()->GetItem(0);
    ASSERT_TRUE(click(Middle(record)));
    desk.Frames(0.3);
    ASSERT_TRUE(click(Middle(fader->GetGoButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return first->GetLabel() == "Chase01"; })) << "\"" << first->GetLabel() << "\"";

    // The fader to the top and go: the chase runs over the heads.
    ArtNetSteps artNet;
    ASSERT_TRUE(artNet.Start());
    CAreaFader* control = fader->GetFader();
    const CPoint origin = InWindow(control, control->GetWidth() / 2, 0);
    const std::int32_t cap = control->GetCapHeight() / 2;
    const std::int32_t y0 = origin.GetY() + control->CapY(0.0f) + cap;
    const std::int32_t y1 = origin.GetY() + control->CapY(1.0f) + cap;
    ASSERT_TRUE(desk.Drag(CPoint(origin.GetX(), y0), CPoint(origin.GetX(), y1)));
    ASSERT_TRUE(desk.RunUntil([&] { return first->GetLevel(0) > 0.99f; })) << first->GetLevel(0);
    ASSERT_TRUE(click(Middle(fader->GetGoButton())));
    // Zigzag over four heads, round and round: 1 2 3 4 3 2 1 2 ...
    EXPECT_TRUE(desk.RunUntil(
        [&] {
            artNet.Read();
            return artNet.steps.find("1234321") != std::string::npos;
        },
        40.0))
        << "steps \"" << artNet.steps << "\"" << artNet.live.Log();
    artNet.live.Stop();

    // Back on the manager: the row clicked, Ctrl+C, Ctrl+V duplicate it.
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 6 && manager->IsVisible(); }))
        << "page " << dashboard->GetPage();
    ASSERT_TRUE(click(RowMiddle(manager->GetGrid(), 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return chosen->GetCount() == 1; }));
    ASSERT_TRUE(Xdo("key ctrl+c"));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("key ctrl+v"));
    ASSERT_TRUE(desk.RunUntil([&] {
        const std::vector<std::string> labels = Labels(cues);
        return labels.size() == 2 && labels[0] == "Chase01" && !labels[1].empty() && cues->GetCuelist(1)->GetCount() == 6;
    })) << testing::PrintToString(Labels(cues));
    const std::vector<std::string> two = Labels(cues);

    // The copy (the engine selects what it adds) in the cuelist window: a
    // chase has no times of its own, so "Chase" is switched off first; then
    // a double click on the first cue's fade-in, "2s" and Return set it.
    ASSERT_TRUE(desk.RunUntil([&] { return chosen->GetCount() == 1 && chosen->GetItem(0) == cues->GetCuelist(1); }));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetEditButton()->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(manager->GetEditButton())));
    ASSERT_TRUE(desk.RunUntil([&] {
        return dashboard->GetPage() == 7 && cuelist->IsVisible() && cuelist->GetCuelist() == cues->GetCuelist(1) &&
               cuelist->GetCueGrid()->GetRowCount() == 6;
    })) << "page " << dashboard->GetPage();
    desk.Frames(0.3);
    ASSERT_TRUE(click(Middle(cuelist->GetChaseCheckbox())));
    ASSERT_TRUE(desk.RunUntil([&] { return !cues->GetCuelist(1)->GetChase(); }));
    desk.Frames(0.7);
    // A double click on the first cue's fade-in, "2s" and Return set it.
    const CAreaGrid* cueGrid = cuelist->GetCueGrid();
    const CRect fadeIn = cueGrid->GetColumnRect(6);
    const CPoint fadeInCell = InWindow(cueGrid, fadeIn.GetX() + 13,
                                       cueGrid->GetHeaderHeight() + cueGrid->GetRowHeight() / 2 -
                                           cueGrid->GetScrollOffset());
    ASSERT_TRUE(Xdo(move(fadeInCell) + " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return cuelist->GetDurationDialog() != nullptr; }));
    desk.Frames(0.3);
    ASSERT_TRUE(click(Middle(cuelist->GetDurationDialog()->GetClearButton())));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo("type --delay 80 2s"));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo("key Return"));
    CTime twoSeconds;
    twoSeconds.SetFromSeconds(2);
    EXPECT_TRUE(desk.RunUntil([&] { return !cues->GetCuelist(1)->GetCue(0)->GetFadeIn().Differs(twoSeconds); }))
        << cues->GetCuelist(1)->GetCue(0)->GetFadeIn().ToStorageText();

    // Tab shows the targets; Escape goes back to the manager.
    ASSERT_TRUE(desk.RunUntil([&] { return cuelist->GetDurationDialog() == nullptr; }));
    ASSERT_TRUE(Xdo("key Tab"));
    EXPECT_TRUE(desk.RunUntil([&] { return cuelist->GetMode() == CWindowCuelist::kModeTargets; }));
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 6 && manager->IsVisible(); }))
        << "page " << dashboard->GetPage();
    desk.Frames(0.3);

    // Delete held: every cuelist goes; Ctrl+Z brings them back.
    ASSERT_TRUE(Xdo("keydown Delete"));
    desk.Frames(1.5);
    ASSERT_TRUE(Xdo("keyup Delete"));
    ASSERT_TRUE(desk.RunUntil([&] { return cues->GetCount() == 0; })) << cues->GetCount();
    ASSERT_TRUE(Xdo("key ctrl+z"));
    EXPECT_TRUE(desk.RunUntil([&] { return Labels(cues) == two; })) << testing::PrintToString(Labels(cues));
}

TEST(CuelistsDeskXvfb, TheWizardMakesAChaseThatRunsOnAFaderAndTheManagerCopiesRemovesAndRestores)
{
    DriveTheDeskUnderXvfb(kChildFlag, "cuelists-xvfb-", "1920x1080x24", "CuelistsDeskXvfb.*", true,
                          GenerateAndPlayAChase);
}

} // namespace
