#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardProgrammer.h"
#include "engine/dashboards/PressTimer.h"
#include "engine/programmer/ProgrammerPanel.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

class CCommandLine;
class CDashboardDisplay;
class CDashboardProgWheel;
class CEngine;
class CProgrammer;
class CSelectionFixture;

// The programmer controls of remote panels and of the desk's keypad
// (object type DashboardProgrammer): the eleven modes and functions, Clear,
// the eight attribute pages and the fourteen wheels whose labels and
// attributes follow the page. The programmer, the fixture selection and
// the command line consult and switch its modes through CProgrammerPanel;
// every change is reported to show control as a "Dashboard Programmer"
// event. The wheels and the active flags are refreshed at most once a tick,
// on the tick after a change of page, programmer or selection.
//
// Every state is stored before the event that reports it is raised, so an
// actionlist that presses another element sees the new state.
//
// Engine thread only.
class CDashboardProgrammer : public CEnginePart, public CBaseDashboardProgrammer, public CProgrammerPanel
{
public:
    // Both bases name these buttons alike.
    using CBaseDashboardProgrammer::kDump;
    using CBaseDashboardProgrammer::kKnockout;
    using CBaseDashboardProgrammer::kRecord;
    using CBaseDashboardProgrammer::kShift;
    using CBaseDashboardProgrammer::kSwap;

    static constexpr int32_t kWheelCount = 14;
    static constexpr int32_t kCommandWheelValue = 144;
    static constexpr int32_t kCommandGroup = 386;
    static constexpr int32_t kCommandSetGroup = 387;
    static constexpr int32_t kCommandLit = 488;
    static constexpr int32_t kCommandPressed = 489;
    static constexpr int32_t kCommandPress = 490;

    explicit CDashboardProgrammer(CEngine* engine);
    ~CDashboardProgrammer() override;

    // Looks the parts up, lights the Beam page and builds and lays out the wheels.
    void Connect();
    void Disconnect();
    void Tick(double seconds);

    void OnMacro(const CMacro& macro) override;
    void SetPressed(int32_t button, bool state) override;
    // The keyboard's Shift: the desk's Shift is lit while the key is down
    // and goes back as it was when it comes up. It never latches, so that a
    // character typed with Shift or a Shift-click leaves the lamp alone.
    void HoldShift(bool down);

    // CProgrammerPanel
    bool GetButton(int32_t button) const override { return CBaseDashboardProgrammer::GetButton(button); }
    int32_t GetAttributeGroup() const override { return CBaseDashboardProgrammer::GetAttributeGroup(); }
    void SetButton(int32_t button, bool on) override;
    void ReleaseButton(int32_t button) override { SetButton(button, false); }
    void MarkForRefresh() override { MarkDirty(); }

    void MarkDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }

    void SetAttributeGroup(int32_t group);
    void NextAttributeGroup();
    void PreviousAttributeGroup();

    // The wheel at first-shown + index; null past the fourteenth.
    CDashboardProgWheel* GetWindowWheel(int32_t index) const;
    CDashboardProgWheel* GetWheel(int32_t number) const;
    void ScrollWheels(int32_t delta, uint32_t size);
    int32_t GetWheelPosition(const CDashboardProgWheel* wheel) const;
    int32_t GetFirstWheelShown() const { return m_firstWheel; }
    uint32_t GetWheelsPerWindow() const { return m_wheelsPerWindow; }
    uint32_t GetWheelsInUse() const { return m_wheelsInUse; }

    void RefreshActive();
    void RefreshWheels();

private:
    void RaisePress(int32_t button);
    void Invert(int32_t button) { SetButton(button, !GetButton(button)); }
    void SetActive(int32_t button, bool active);
    void LayoutPage(int32_t group);
    void ClampWindow();
    void ReleaseAllPlaybacks();
    void PressRename();
    void PressDump();
    void PressEdit();
    void PressLoad();
    // The current cue of the first selected cuelist into the programmer.
    void LoadCurrentCue();
    void PressRecord();
    void SetValueFor(const CMacro& macro);
    // The attributes the programmer holds for some selected fixture, found
    // in one pass over its streams.
    std::bitset<64> ProgrammedForSelection() const;

    CEngine* m_engine;
    CProgrammer* m_programmer = nullptr;
    CSelectionFixture* m_selection = nullptr;
    CCommandLine* m_commandLine = nullptr;
    CDashboardDisplay* m_display = nullptr;
    bool m_connected = false;

    std::vector<std::unique_ptr<CDashboardProgWheel>> m_wheels;
    std::array<CPressTimer, kButtonCount> m_timers{};
    int32_t m_firstWheel = 0;
    uint32_t m_wheelsPerWindow = 3;
    uint32_t m_wheelsInUse = 0;
    bool m_releaseLong = false;
    bool m_shiftLong = false;
    // The keyboard's Shift lit the lamp and has not let go yet.
    bool m_shiftHeld = false;
    bool m_highlightLong = false;
    bool m_dirty = true;
};
