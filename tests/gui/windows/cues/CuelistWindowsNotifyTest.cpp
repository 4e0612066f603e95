// The cuelist window and the cuelist manager side by side over the
// program's cue manager and playbacks on the real engine thread: each
// cuelist and cue setting is changed by a macro straight to the engine,
// never through a window, and both windows must show the new value once
// the mirrors have heard of it. The windows are drawn before each change,
// so a grid cell counts only when the notification made the grid draw again.
#include "CuelistWindowsRig.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaRadio.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "gui/windows/cues/WindowCuelistManager.h"
#include "proxy/cues/PrxCue.h"
#include "utils/cues/CueNumber.h"
#include "utils/time/Time.h"

#include <functional>
#include <string>

namespace {

using cuelist_windows_test::CuelistWindowsRig;

// Commands of the cuelist, the cue and the playback that have no name in
// the vocabulary.
constexpr std::int32_t kSetChase = 195;
constexpr std::int32_t kSetLink = 229;
constexpr std::int32_t kRenumber = 231;
constexpr std::int32_t kSetRepeat = 595;
constexpr std::int32_t kSetPrecedence = 597;
constexpr std::int32_t kAssignCuelist = 311;

CTime Seconds(double seconds)
{
    CTime time;
    time.SetFromSeconds(seconds);
    return time;
}

class CuelistWindowsNotifyTest : public ::testing::Test
{
protected:
    CuelistWindowsNotifyTest()
    {
        cuelist = new CWindowCuelist(&o.root, &o.rig.hub);
        o.root.AddChild(cuelist);
        cuelist->SetRect(CRect(0, 0, 1280, 500));
        manager = new CWindowCuelistManager(&o.root, &o.rig.hub);
        o.root.AddChild(manager);
        manager->SetRect(CRect(0, 500, 1280, 300));
        o.root.SetVisible(true);
    }

    // "Main" with three cues, made by the engine, shown in the cuelist window.
    void SetUpCuelist()
    {
        ASSERT_TRUE(o.AddCuelists({"Main"}));
        CMacroBatch batch;
        for (int i = 0; i < 3; ++i) {
            CMacro add(EObjectType::CueList, ECommand::Add);
            add.SetIndex0(0);
            add.SetIndex1(-1);
            add.SetValue(CArgument::CArgumentOfBool(false));
            batch.Add(add);
        }
        o.rig.engine.Post(batch);
        CPrxCuelist* list = o.cues.GetCuelist(0);
        ASSERT_TRUE(o.Until([&] {
            return list->GetCount() == 3 && list->GetCue(2)->GetNumber().GetMajor() != 0 &&
                   manager->GetGrid()->GetRowCount() == 1;
        }));
        ASSERT_TRUE(o.SelectCuelists({0}));
        ASSERT_TRUE(
            o.Until([&] { return cuelist->GetCuelist() == list && cuelist->GetCueGrid()->GetRowCount() == 3; }));
    }

    void ToEngine(const CMacro& macro)
    {
        CMacroBatch batch;
        batch.Add(macro);
        o.rig.engine.Post(batch);
    }
    static CMacro ToCuelist(std::int32_t command, const CArgument& value)
    {
        CMacro macro(EObjectType::CueList, command);
        macro.SetIndex0(0);
        macro.SetValue(value);
        return macro;
    }
    static CMacro ToCue(std::int32_t command, const CArgument& value)
    {
        CMacro macro(EObjectType::Cue, command);
        macro.SetIndex0(0);
        macro.SetIndex1(1);
        macro.SetValue(value);
        return macro;
    }

    // Both windows drawn, so that only what comes after marks them again.
    void Render()
    {
        for (CArea2* window : {static_cast<CArea2*>(cuelist), static_cast<CArea2*>(manager)}) {
            CQuorvixImage image(std::uint32_t(window->GetWidth()), std::uint32_t(window->GetHeight()));
            CTextureAdapter view(image);
            window->Render(view, CPoint(-window->GetX(), -window->GetY()), true);
        }
    }

    // Draws both windows until frames over more than an engine tick leave
    // both grids clean: what the previous change sent may still be on its
    // way on a busy machine. False when they never rest.
    bool Settle(CAreaGrid& first, CAreaGrid& second)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            Render();
            o.rig.RunFrames(20);
            if (!first.IsDirty() && !second.IsDirty())
                return true;
        }
        return false;
    }

    std::string CueCell(std::int32_t column, std::int32_t row)
    {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        float progress = 0;
        cuelist->GetCueCell(column, row, text, colour, highlighted, progress);
        return text;
    }
    std::string ManagerCell(std::int32_t column, std::int32_t row)
    {
        std::string text;
        CColourRgba colour;
        bool selected = false;
        std::vector<CQuorvixImage> icons;
        manager->GetCell(column, row, text, colour, selected, icons);
        return text;
    }

    CuelistWindowsRig o;
    CWindowCuelist* cuelist = nullptr;
    CWindowCuelistManager* manager = nullptr;
};

TEST_F(CuelistWindowsNotifyTest, EverySettingTheEngineChangesReachesBothWindows)
{
    SetUpCuelist();
    CPrxCuelist& list = *o.cues.GetCuelist(0);
    CAreaGrid& cueGrid = *cuelist->GetCueGrid();
    CAreaGrid& managerGrid = *manager->GetGrid();

    // The playback that carries "Main": its speed sets the tempo divider,
    // which has no request of its own.
    CMacro bank(EObjectType::PlaybackManager, ECommand::Add);
    bank.SetIndex0(0);
    bank.SetValue(CArgument::CArgumentOfUnsigned(0));
    ToEngine(bank);
    CMacro assign(EObjectType::PlaybackFader, kAssignCuelist);
    assign.SetIndex0(0);
    assign.SetIndex1(0);
    assign.SetValue(CArgument::CArgumentOfString("Main"));
    ToEngine(assign);
    CMacro speed(EObjectType::PlaybackFader, ECommand::SetSpeed);
    speed.SetIndex0(0);
    speed.SetIndex1(0);
    speed.SetValue(CArgument::CArgumentOfFloat(0.95f));

    const CTime release = Seconds(4.5);
    struct Case
    {
        const char* what;
        CMacro macro;
        // The mirror holds the new value.
        std::function<bool()> mirrored;
        // The cuelist window shows it: a control, or a cell of its cue grid.
        std::function<bool()> window;
        bool cueGridRedrawn;
        // The manager's row shows it (none: the manager has no column for it).
        std::function<bool()> managerRow;
    };
    const Case cases[] = {
        {"precedence", ToCuelist(kSetPrecedence, CArgument::CArgumentOfUnsigned(0)),
         [&] { return list.GetPrecedence() == 0; },
         [&] { return cuelist->GetPrecedenceRadio()->GetSelection() == 0; }, false, nullptr},
        // The windows have no place for the divider: the mirror alone holds it.
        {"tempo divider", speed, [&] { return list.GetTempoDivider() == 0; }, nullptr, false, nullptr},
        {"release time", ToCuelist(ECommand::ccSetReleaseTime, CArgument::CArgumentOfTime(release)),
         [&] { return !list.GetReleaseTime().Differs(release); },
         [&] { return cuelist->GetReleaseLabel()->GetText() == release.ToDurationText(); }, false,
         [&] { return ManagerCell(5, 0) == release.ToText(false, true, true); }},
        {"loop mode", ToCuelist(kSetRepeat, CArgument::CArgumentOfUnsigned(2)), [&] { return list.GetRepeat() == 2; },
         [&] { return cuelist->GetLoopRadio()->GetSelection() == 2; }, false,
         [&] { return ManagerCell(4, 0) == "Random"; }},
        {"cuelist label", ToCuelist(ECommand::SetLabel, CArgument::CArgumentOfString("Front")),
         [&] { return list.GetLabel() == "Front"; },
         [&] { return cuelist->GetCaption() == "Front" && cuelist->GetCaptionBar()->GetCaption() == "Front"; },
         false, [&] { return ManagerCell(0, 0) == "Front"; }},
        {"cue number", ToCue(kRenumber, CArgument::CArgumentOfCueNumber(CCueNumber(7, 5))),
         [&] { return list.GetCue(1)->GetNumber().ToText() == "7.5"; }, [&] { return CueCell(0, 1) == "7.5"; }, true,
         nullptr},
        {"cue wait", ToCue(ECommand::SetWait, CArgument::CArgumentOfTime(Seconds(2.5))),
         [&] { return list.GetCue(1)->GetWait().GetTotalSeconds() == 2.5; },
         [&] { return CueCell(4, 1) == Seconds(2.5).ToDurationText(); }, true, nullptr},
        {"cue delay", ToCue(ECommand::SetDelay, CArgument::CArgumentOfTime(Seconds(1.5))),
         [&] { return list.GetCue(1)->GetDelay().GetTotalSeconds() == 1.5; },
         [&] { return CueCell(5, 1) == Seconds(1.5).ToDurationText(); }, true, nullptr},
        {"cue fade-in", ToCue(ECommand::SetFadeIn, CArgument::CArgumentOfTime(Seconds(3))),
         [&] { return list.GetCue(1)->GetFadeIn().GetTotalSeconds() == 3.0; },
         [&] { return CueCell(6, 1) == Seconds(3).ToDurationText(); }, true, nullptr},
        {"cue fade-out", ToCue(ECommand::SetFadeOut, CArgument::CArgumentOfTime(Seconds(2))),
         [&] { return list.GetCue(1)->GetFadeOut().GetTotalSeconds() == 2.0; },
         [&] { return CueCell(7, 1) == Seconds(2).ToDurationText(); }, true, nullptr},
        {"cue link", ToCue(kSetLink, CArgument::CArgumentOfCueNumber(CCueNumber(3, 0))),
         [&] { return list.GetCue(1)->GetLink().ToText() == "3.0"; }, [&] { return CueCell(9, 1) == "3.0"; }, true,
         nullptr},
        {"cue condition", ToCue(ECommand::SetCondition, CArgument::CArgumentOfCueCondition(2)),
         [&] { return list.GetCue(1)->GetCondition() == 2; }, [&] { return CueCell(3, 1) == "Wait"; }, true, nullptr},
        {"cue label", ToCue(ECommand::SetLabel, CArgument::CArgumentOfString("Spot")),
         [&] { return list.GetCue(1)->GetLabel() == "Spot"; }, [&] { return CueCell(2, 1) == "Spot"; }, true, nullptr},
        // Last: a chase reads "Chase" in the condition and time columns.
        {"chase", ToCuelist(kSetChase, CArgument::CArgumentOfBool(true)), [&] { return list.GetChase(); },
         [&] { return cuelist->GetChaseCheckbox()->IsChecked() && CueCell(3, 1) == "Chase"; }, true, nullptr},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        ASSERT_FALSE(each.mirrored()) << "already so before the change";
        if (each.window) {
            ASSERT_FALSE(each.window()) << "shown before the change";
        }
        ASSERT_TRUE(Settle(cueGrid, managerGrid)) << "nothing changed yet";
        ToEngine(each.macro);
        ASSERT_TRUE(o.Until(each.mirrored));
        o.rig.RunFrames(2);
        if (each.window) {
            EXPECT_TRUE(each.window());
        }
        if (each.cueGridRedrawn) {
            EXPECT_TRUE(cueGrid.IsDirty()) << "the cue grid was not drawn again";
        }
        if (each.managerRow) {
            EXPECT_TRUE(each.managerRow());
            EXPECT_TRUE(managerGrid.IsDirty()) << "the manager's grid was not drawn again";
        }
    }
}

} // namespace
