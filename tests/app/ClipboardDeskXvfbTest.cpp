// Copy and paste of fixtures from the desk's screen on a real X server: in
// the patch view a row is clicked, Ctrl+C copies it, Ctrl+V pastes it after
// it and the engine holds the copy under its copy name; the edit strip's
// Copy and Paste buttons do the same, its Paste lamp lit while the
// clipboard holds items; Ctrl+Z takes a paste back and Ctrl+A selects the
// listed fixtures. Every key and click goes through xdotool; the run lives
// in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaClipboard.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/patch/ViewPatch.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_CLIPBOARD_DESK_UNDER_XVFB";
const char* const kDimmer = "\"Generic\" \"Dimmer\" \"1 channel\" \"-1\"";

const std::string kShow = desktest::ShowText("<universe label=\"Stage\" />\n", "");

using desktest::DeskRun;

std::vector<std::string> Labels(const CPrxFixtureManager* fixtures)
{
    std::vector<std::string> labels;
    for (int i = 0; i < fixtures->GetCount(false); ++i)
        labels.push_back(fixtures->GetFixture(i, false)->GetLabel());
    return labels;
}

void CopyAndPasteFromTheScreen()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr) << "the hub publishes its clipboard";
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxUniverseManager* universes = hub->GetUniverseManager();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    ASSERT_TRUE(desk.RunUntil([&] {
        return universes->GetCount() > 0 && universes->GetUniverse(0)->GetLabel() == "Stage";
    }));
    auto* patch = WindowOf<CViewPatch>(main->GetDisplay(), "CViewPatch");
    ASSERT_NE(patch, nullptr);
    CAreaClipboard* strip = main->GetEditStrip();
    ASSERT_NE(strip, nullptr);
    CAreaButtonLed* pasteButton = strip->GetButton(CAreaClipboard::kPaste);
    const auto pasteLit = [&] { return pasteButton->GetLedColour() == CAreaButtonLed::kLedOn; };
    EXPECT_FALSE(pasteLit());

    fixtures->AddFixtures(CPrxPersonalityName(kDimmer, false), 2, -1);
    ASSERT_TRUE(desk.RunUntil([&] {
        const std::vector<std::string> labels = Labels(fixtures);
        return labels.size() == 2 && !labels[0].empty() && !labels[1].empty();
    })) << fixtures->GetCount(false) << " fixtures";
    const std::vector<std::string> two = Labels(fixtures);

    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto click = [&](const CPoint& point) { return desk.Click(point); };

    ASSERT_TRUE(Xdo("key F11"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 23 && patch->IsVisible(); }))
        << "page " << dashboard->GetPage();
    CAreaGridSmart<CPrxFixture>* table = patch->GetTable();
    ASSERT_TRUE(desk.RunUntil([&] { return table->GetRowCount() == 2; }));

    // The first row, Ctrl+C, Ctrl+V: its copy stands after it.
    ASSERT_TRUE(click(CellMiddle(table, 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 1; }));
    ASSERT_TRUE(Xdo("key ctrl+c"));
    ASSERT_TRUE(desk.RunUntil([&] { return clipboard->GetCount() == 1; }));
    EXPECT_EQ(clipboard->GetItem(0).GetKind(), 1);
    EXPECT_TRUE(desk.RunUntil(pasteLit)) << "the Paste lamp lights";
    ASSERT_TRUE(Xdo("key ctrl+v"));
    const std::vector<std::string> three = {two[0], two[0] + " - Copy", two[1]};
    ASSERT_TRUE(desk.RunUntil([&] { return Labels(fixtures) == three; }))
        << testing::PrintToString(Labels(fixtures));

    // The edit strip's buttons: the second row copied and pasted after it.
    ASSERT_TRUE(desk.RunUntil([&] { return table->GetRowCount() == 3; }));
    ASSERT_TRUE(click(CellMiddle(table, 0, 2)));
    ASSERT_TRUE(desk.RunUntil([&] {
        return selection->GetCount() == 1 && selection->GetFixture(0) == fixtures->GetFixture(2, false);
    }));
    ASSERT_TRUE(click(Middle(strip->GetButton(CAreaClipboard::kCopy))));
    ASSERT_TRUE(desk.RunUntil([&] {
        return clipboard->GetCount() == 1 && clipboard->GetItem(0).GetFixture().GetLabel() == two[1];
    }));
    ASSERT_TRUE(click(Middle(pasteButton)));
    const std::vector<std::string> four = {two[0], two[0] + " - Copy", two[1], two[1] + " - Copy"};
    ASSERT_TRUE(desk.RunUntil([&] { return Labels(fixtures) == four; }))
        << testing::PrintToString(Labels(fixtures));

    // Ctrl+Z takes that paste back; Ctrl+A selects every listed fixture.
    ASSERT_TRUE(Xdo("key ctrl+z"));
    ASSERT_TRUE(desk.RunUntil([&] { return Labels(fixtures) == three; }))
        << testing::PrintToString(Labels(fixtures));
    ASSERT_TRUE(Xdo("key ctrl+a"));
    EXPECT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 3; })) << selection->GetCount();
    EXPECT_EQ(clipboard->GetCount(), 1u) << "pastes and select all leave the clipboard alone";
}

TEST(ClipboardDeskXvfb, CtrlCAndCtrlVInThePatchViewDuplicateFixturesOnTheEngine)
{
    DriveTheDeskUnderXvfb(kChildFlag, "clipboard-desk-xvfb-", "1280x800x24", "ClipboardDeskXvfb.*", false,
                          CopyAndPasteFromTheScreen);
}

} // namespace
