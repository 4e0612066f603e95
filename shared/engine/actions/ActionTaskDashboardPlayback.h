#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

class CDashboardPlayback;

// Task kinds "Dashboard Playback Fader" (21), "Dashboard Playback Button"
// (23) and "Dashboard Playback Global" (25): work the levels and buttons of
// one playback entry of the fader or button bank dashboard, or of all eight.
// The identifier names the entry as text, "1".."8", or "x" for all eight.
// Kind 25 has no target yet and does nothing.
class CActionTaskDashboardPlayback : public CActionTask
{
public:
    static constexpr std::int32_t kKindFader = 21;
    static constexpr std::int32_t kKindButton = 23;
    static constexpr std::int32_t kKindGlobal = 25;
    static constexpr std::int32_t kEntryCount = 8;
    // The level a level feature acts on, by feature.
    static constexpr std::int32_t kLevelPrimair = 10;
    static constexpr std::int32_t kLevelQuadruple = 13;
    static constexpr std::int32_t kIntensityPickup = 72;
    static constexpr std::int32_t kButtonPrimair = 15;
    static constexpr std::int32_t kButtonQuadruple = 18;
    // How near the present level a pickup value must come.
    static constexpr double kPickupWindow = 0.05;

    CActionTaskDashboardPlayback(CAction* action, std::int32_t objectType, std::int32_t kind);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
    // An "Unsigned" n names entry n (the text becomes n + 1); a text read
    // as a number names that entry counted from 1 (0 counts as 1, above 8
    // as 8) and stays as written; any other text names all eight entries
    // and becomes "x".
    void SetIdentifier(const CArgument& value) override;

    bool TargetsAll() const { return m_all; }
    // 0..7; a larger number addresses nothing.
    std::uint32_t GetEntry() const { return m_entry; }

private:
    void RunOn(CDashboardPlayback& entry, const CArgument& value);
    void RunLevel(CDashboardPlayback& entry, std::int32_t level, const CArgument& value);
    void RunPickup(CDashboardPlayback& entry, const CArgument& value);

    bool m_all = false;
    std::uint32_t m_entry = 0;
};
