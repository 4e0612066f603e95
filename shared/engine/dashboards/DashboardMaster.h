#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardMaster.h"
#include "engine/units/MasterControl.h"

#include <cstdint>

class CEngine;
class CFixtureManager;

// The desk's grand master (object type DashboardMaster): a level that
// scales every intensity and a button that toggles blackout. The intensity,
// colour and shutter units of every fixture consult it as they output; a
// change makes every fixture and sub-fixture output again and is reported
// to show control as a "Dashboard Master" event.
//
// Engine thread only.
class CDashboardMaster : public CEnginePart, public CBaseDashboardMaster, public CMasterControl
{
public:
    static constexpr int32_t kCommandLit = 488;
    static constexpr int32_t kCommandPressed = 489;
    static constexpr int32_t kCommandPress = 490;

    explicit CDashboardMaster(CEngine* engine);

    void Connect();
    void Disconnect();

    void OnMacro(const CMacro& macro) override;
    void SetPressed(int32_t entry, bool state) override;
    // Entries other than 0 are ignored; the level is kept as given.
    void SetLevel(int32_t entry, float level);
    void SetOn(int32_t entry, bool on);

    // The level becomes 0 in blackout, else is scaled by a level below 1.
    float ApplyToIntensity(float value) const;
    // The shutter closes in blackout.
    bool ApplyToShutter(bool closed) const;

    float GetMasterLevel() const override { return m_level; }
    bool IsBlackout() const override { return m_on; }

private:
    // Every fixture and, after each, its sub-fixtures output the attribute again.
    void RefreshFixtures(int32_t attribute);

    CEngine* m_engine;
    CFixtureManager* m_fixtures = nullptr;
    bool m_connected = false;
};
