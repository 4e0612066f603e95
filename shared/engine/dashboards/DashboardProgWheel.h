#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardProgWheel.h"
#include "utils/fixtures/PersReference.h"

#include <cstdint>
#include <string>

class CDashboardProgrammer;
class CEngine;
class CProgrammer;
class CSelectionFixture;

// One of the fourteen programmer wheels (object type DashboardProgWheel), a
// child of the programmer dashboard whose list position is its number. Its
// page writes label and attribute; the dashboard's refresh writes the
// flags, the personality of the first selected fixture and the values.
// Setting, turning or resetting it changes the attribute in the programmer
// for the selected fixtures. Label, active and value changes are reported
// to show control as "Dashboard Programmer" events.
//
// Engine thread only.
class CDashboardProgWheel : public CEnginePart, public CBaseDashboardProgWheel
{
public:
    static constexpr int32_t kCommandVisible = 143;

    CDashboardProgWheel(CDashboardProgrammer* owner, CEngine* engine);

    void OnMacro(const CMacro& macro) override;

    // Each does nothing for the value already held.
    void SetLabel(const std::string& label);
    void SetAttribute(int32_t attribute);
    void SetActive(bool active);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    void SetPersonality(const CPersReference& personality);
    void RefreshValues();

    void SetValue(const CArgument& value);
    void Turn(int32_t steps);
    void Reset();

    // The engine is closing: the wheel lets go of the parts it looked up.
    void Forget();

    int32_t GetPosition() const;
    const CPersReference& GetPersonality() const { return m_personality; }

    // The component of a compound value the wheel number selects, as a
    // "Float"; the value as it is when the number selects none.
    static CArgument ComponentOf(int32_t attribute, int32_t wheel, const CArgument& value);
    // Whether the wheel number selects a component of the attribute.
    static bool SelectsComponent(int32_t attribute, int32_t wheel);

private:
    void Send(int32_t command, const CArgument& value1, const CArgument* value2 = nullptr);
    void Raise(int32_t type, const CArgument& eventValue);

    CDashboardProgrammer* m_owner;
    CEngine* m_engine;
    CProgrammer* m_programmer = nullptr;
    CSelectionFixture* m_selection = nullptr;
    CPersReference m_personality;
};
