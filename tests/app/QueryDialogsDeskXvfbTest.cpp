// The record-method, load and dump dialogs on a real X server, reached as
// an operator reaches them: the desk started on a show of four 16-bit
// dimmers and the two-cue cuelist "Main" on fader 1 (Art-Net to 127.0.0.1),
// with a controller manager of the test's own in the engine's slot (16
// recording memories and a byte budget, as the recorder's tests use) and
// a controller-manager mirror answering 3,145,728 bytes of capacity.
// On the start page "Record" and go 1 open the record-method dialog over
// the fixture view, whose "Insert" gives the cuelist a third cue; "Load",
// go 1 and a double click on row 2 load that cue into the programmer;
// "Dump", go 1, the recording number and Return open the dump dialog,
// "20 fps" and Next run the dump to its end and the dialog goes; with a
// small budget the yellow message shows and Escape ends it. Each run lives
// in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"

#include "app/App2.h"
#include "engine/dashboards/BaseDashboardProgrammer.h"
#include "engine/dumper/BaseDumper.h"
#include "engine/vessa/VessaRecordingSink.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/dumper/DialogDump.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/operator/ViewOperator.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "gui/windows/queries/DialogQuery.h"
#include "gui/windows/queries/DialogQueryLoad.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dumper/PrxDumper.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/vessa/PrxRecordingCapacity.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

namespace {

const char* const kChildFlag = "STAGORIN_QUERY_DIALOGS_DESK_UNDER_XVFB";

std::string Show()
{
    return desktest::ShowText(desktest::kArtNetStage, desktest::FourWideDimmers(),
                              "<cuelists>" + desktest::TwoCueDimmerCuelist("Main", "1.0000", "0.2500") +
                                  "</cuelists>\n<playbacks><faders>"
                                  "<bank label=\"Main\"><playback index=\"0\" level=\"0.000000\">Main</playback></bank>"
                                  "</faders><buttons><bank label=\"Buttons\" /></buttons></playbacks>\n");
}

// The controller manager the recorder writes into: 16 memories, 100 bytes
// a frame up to a budget the test sets, 1024 bytes sent a flush. Engine
// thread, apart from the budget.
class CDeskRecorder : public CEnginePart, public CVessaRecordingSink
{
public:
    explicit CDeskRecorder(CEnginePart* parent) : CEnginePart(parent, EObjectType::VessaManager) {}
    void OnMacro(const CMacro&) override {}
    std::uint32_t GetRecordingMemoryCount() override { return 16; }
    void BeginRecording(std::uint32_t) override { m_pending = 0; }
    bool AddRecordingFrame(const FrameMasks&) override
    {
        m_pending += 100;
        return m_pending <= budget.load();
    }
    void EndRecording() override {}
    void SendRecordingHeader(std::uint32_t, const std::string&, bool, std::uint32_t) override {}
    void FlushRecording() override { m_pending -= std::min<std::uint32_t>(m_pending, 1024); }
    std::uint32_t GetPendingRecordingBytes() override { return m_pending; }
    // The dialogs never store a cue.
    void StoreCurrentAsCue(std::int32_t) override {}

    static inline std::atomic<std::uint32_t> budget{1u << 30};

private:
    std::uint32_t m_pending = 0;
};

class CDeskCapacity : public CPrxVessaManager
{
public:
    explicit CDeskCapacity(CProxy* hub) : CPrxVessaManager(hub) {}
    std::uint32_t GetRecordingCapacity() const override { return 3145728; }
};

// The middle of a row of the list on the screen; (-1, -1) when not shown.
CPoint PointOfRow(const CAreaGrid* list, std::int32_t row)
{
    for (std::int32_t y = 0; y < list->GetHeight(); ++y) {
        std::int32_t column = -1;
        std::int32_t at = -1;
        list->CellAtPoint(CPoint(20, y), column, at);
        if (at == row) {
            const CPoint origin = PointIn(list, 0.0f, 0.0f);
            return CPoint(origin.GetX() + 20, origin.GetY() + y + list->GetRowHeight() / 2);
        }
    }
    return CPoint(-1, -1);
}

using desktest::DeskRun;

void RunTheQueryDialogs()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(Show()));
    CApp2::SetSlotOverrides(
        [](EPartSlot slot, CEngine& engine) {
            CPartSlot made;
            if (slot != EPartSlot::VessaManager)
                return made;
            auto* recorder = new CDeskRecorder(&engine);
            made.object = recorder;
            made.part = recorder;
            made.destroy = [recorder] { delete recorder; };
            return made;
        },
        [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::VessaManager ? MakeProxySlot(new CDeskCapacity(&owner)) : CProxySlot{};
        });

    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    EXPECT_EQ(CPrxRecordingCapacity::Ask(hub), 3145728u);
    CAreaMain* main = desk.main;
    CAreaDisplay* display = main->GetDisplay();
    auto* view = WindowOf<CViewOperator>(display, "CViewOperator");
    ASSERT_NE(view, nullptr);
    CViewFixture* fixtureView = view->GetFixtureView();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CPrxCueManager* cues = hub->GetCueManager();
    const auto main1 = [&] { return cues->FindCuelist("Main"); };
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetFixtureManager()->GetCount(false) == 4 && main1() && main1()->GetCount() == 2 &&
               dashboard->GetPage() == 0 && fixtureView->IsVisible();
    })) << "page " << dashboard->GetPage();

    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto click = [&](const CPoint& at, int count = 1) {
        return Xdo(desk.At(at) + " click --repeat " + std::to_string(count) + " --delay 80 1");
    };
    CAreaProgrammerButtons* panel = main->GetMidSection()->GetProgrammerButtons();
    CAreaButtonLed* record = panel->GetButton(CBaseDashboardProgrammer::kRecord);
    CAreaButtonLed* load = panel->GetButton(CBaseDashboardProgrammer::kLoad);
    CAreaButtonLed* dump = panel->GetButton(CBaseDashboardProgrammer::kDump);
    ASSERT_TRUE(record && load && dump);
    const CPoint go = PointIn(main->GetBankFader()->GetFader(0)->GetGoButton(), 0.5f, 0.5f);

    // Something to record: the first dimmer at half.
    ASSERT_TRUE(Xdo("type --delay 60 '1 @ 50'"));
    ASSERT_TRUE(Xdo("key Return"));
    CPrxProgrammer* programmer = hub->GetProgrammer();
    ASSERT_TRUE(desk.RunUntil([&] { return programmer->GetCount() == 1; })) << programmer->GetCount();

    // Record and go 1: the record-method dialog over the fixture view.
    ASSERT_TRUE(click(PointIn(record, 0.5f, 0.5f)));
    ASSERT_TRUE(click(go));
    ASSERT_TRUE(desk.RunUntil([&] { return fixtureView->GetRecordDialog() != nullptr; }));
    auto* query = dynamic_cast<CDialogQuery*>(fixtureView->GetRecordDialog());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->GetMode(), 0);
    EXPECT_TRUE(desk.RunUntil([&] { return query->GetCuelist() == main1() && query->IsVisible(); }));
    ASSERT_TRUE(click(PointIn(query->GetInsertButton(), 0.5f, 0.5f)));
    EXPECT_TRUE(desk.RunUntil([&] { return main1()->GetCount() == 3 && !fixtureView->GetRecordDialog(); }))
        << main1()->GetCount() << " cues";

    // Load and go 1: the load dialog; a double click on row 2 loads that cue.
    ASSERT_TRUE(Xdo("type --delay 60 'clear'"));
    ASSERT_TRUE(Xdo("key Return"));
    desk.RunUntil([&] { return programmer->GetCount() == 0; }, 3.0);
    ASSERT_TRUE(click(PointIn(load, 0.5f, 0.5f)));
    ASSERT_TRUE(click(go));
    ASSERT_TRUE(desk.RunUntil([&] { return fixtureView->GetLoadDialog() != nullptr; }));
    auto* loader = dynamic_cast<CDialogQueryLoad*>(fixtureView->GetLoadDialog());
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return loader->GetCueList()->GetRowCount() == 3; }));
    desk.RunUntil([] { return false; }, 0.3);
    const CPoint row2 = PointOfRow(loader->GetCueList(), 1);
    ASSERT_GE(row2.GetY(), 0);
    // The cue on row 2 as the mirror has it: what the programmer then holds.
    ASSERT_NE(main1()->GetCue(1), nullptr);
    const std::uint32_t streams = main1()->GetCue(1)->CountStreams();
    EXPECT_GT(streams, 0u);
    ASSERT_TRUE(click(row2, 2));
    EXPECT_TRUE(desk.RunUntil([&] { return !fixtureView->GetLoadDialog() && programmer->GetCount() == streams; }))
        << programmer->GetCount() << " streams";

    // Dump, go 1, the recording and Return: the dump dialog.
    CPrxDumper* dumper = hub->GetDumper();
    ASSERT_TRUE(click(PointIn(dump, 0.5f, 0.5f)));
    ASSERT_TRUE(click(go));
    ASSERT_TRUE(Xdo("type --delay 60 ' 1'"));
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return display->GetRecordingDialog() != nullptr; }))
        << "state " << dumper->GetState() << " recording " << dumper->GetRecording();
    auto* dialog = dynamic_cast<CDialogDump*>(display->GetRecordingDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetWidth(), display->GetWidth() / 3);
    EXPECT_EQ(dialog->GetStatusLabel()->GetText(), "Dumping Playback Fader 1 in Recording 1.");
    desk.RunUntil([] { return false; }, 0.3);
    const CPoint fps20 = PointOfRow(dialog->GetRateGrid(), 2);
    ASSERT_GE(fps20.GetY(), 0);
    ASSERT_TRUE(click(fps20));
    ASSERT_TRUE(desk.RunUntil([&] { return dumper->GetFrameRate() == 20u; })) << dumper->GetFrameRate();
    ASSERT_TRUE(click(PointIn(dialog->GetNextButton(), 0.5f, 0.5f)));
    EXPECT_TRUE(desk.RunUntil([&] { return display->GetRecordingDialog() == nullptr; }))
        << "state " << dumper->GetState();
    EXPECT_EQ(dumper->GetRecording(), -1);

    // A small budget: the recording does not fit; Escape ends the dump.
    CDeskRecorder::budget = 250;
    ASSERT_TRUE(click(PointIn(dump, 0.5f, 0.5f)));
    ASSERT_TRUE(click(go));
    ASSERT_TRUE(Xdo("type --delay 60 ' 2'"));
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return display->GetRecordingDialog() != nullptr; }));
    dialog = dynamic_cast<CDialogDump*>(display->GetRecordingDialog());
    ASSERT_NE(dialog, nullptr);
    desk.RunUntil([] { return false; }, 0.3);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return dumper->GetState() == CBaseDumper::TooBig; })) << dumper->GetState();
    EXPECT_TRUE(desk.RunUntil([&] {
        return dialog->GetStatusLabel()->GetText() == "Recording is too big. Maximum size is 3072kB" &&
               dialog->GetStatusLabel()->IsVisible();
    })) << dialog->GetStatusLabel()->GetText();
    EXPECT_EQ(dialog->GetStatusLabel()->GetTextColour(), CColourRgba(255, 255, 0, 255));
    ASSERT_TRUE(Xdo("key Escape"));
    EXPECT_TRUE(desk.RunUntil([&] { return display->GetRecordingDialog() == nullptr; }));
    EXPECT_EQ(dumper->GetState(), CBaseDumper::Idle);
    CApp2::SetSlotOverrides(nullptr, nullptr);
}

TEST(QueryDialogsDeskXvfb, RecordLoadAndDumpFromTheDesk)
{
    DriveTheDeskUnderXvfb(kChildFlag, "querydlg-xvfb-", "1920x1080x24", "QueryDialogsDeskXvfb.*", false,
                          RunTheQueryDialogs);
}

} // namespace
