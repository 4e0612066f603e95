#pragma once
#include "engine/dashboards/BaseDashboardProgrammer.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CMacro;
class CObserver;
class CProxy;
class CPrxDashboardProgWheel;
class CPrxPersManager;
class CStreamPreview;

// One line of a fixture's preview: an attribute and the value it takes.
struct CProgrammerChangeLine
{
    int32_t attribute = 0;
    CArgument value;
};

// The user interface's mirror of the programmer controls and their fourteen
// wheels. Observers hear 600 + button, 700 + button and 1000 + button when
// a lamp, held or active flag changes and 171 when the attribute page
// changes; the wheel mirrors have observers of their own. Nothing it sends
// is an undo step.
//
// User-interface thread only.
class CPrxDashboardProgrammer : public CSubject, public CBaseDashboardProgrammer
{
public:
    static constexpr int32_t kWheelCount = 14;
    static constexpr uint32_t kNotifyGroup = 171;

    // The personality-manager mirror turns the wheels' personality texts
    // into references; it may be null.
    CPrxDashboardProgrammer(CProxy* hub, const CPrxPersManager* personalities);
    ~CPrxDashboardProgrammer() override;

    // Macros of object types DashboardProgrammer and DashboardProgWheel.
    void OnMacro(const CMacro& macro);

    void SetPressed(int32_t button, bool state) override;
    // The keyboard's Shift key went down or up: the desk's Shift is lit only
    // while it is held (CDashboardProgrammer::HoldShift).
    void HoldShift(bool down);
    // Sets the attribute for every selected fixture.
    void SetValue(int32_t attribute, const CArgument& value);
    // One value for all, or the n-th value for the n-th selected fixture.
    void SetValues(int32_t attribute, const std::vector<CArgument>& values);
    // Each fixture's lines, the n-th list for the n-th selected fixture.
    void SetChanges(const std::vector<std::vector<CProgrammerChangeLine>>& previews);
    // The same from the clipboard's stream previews: every line of the n-th
    // preview for the n-th selected fixture, in one batch without undo.
    void PastePreviews(const std::vector<CStreamPreview>& previews);

    CPrxDashboardProgWheel* GetWheel(int32_t index) const;
    // The first wheel carrying the attribute, or null.
    CPrxDashboardProgWheel* FindWheel(int32_t attribute) const;
    bool IsWheelActive(int32_t attribute) const;
    bool IsWheelEnabled(int32_t attribute) const;
    int32_t GetWheelPosition(const CPrxDashboardProgWheel* wheel) const;
    // The area stops observing what the set holds; then it observes the
    // fourteen wheels, which the set records.
    void ObserveWheels(CObserver* area, std::set<CSubject*>& observed);
    // Each wheel's personality reference binds the library mirrors that
    // appeared since the engine named it, or lets go of one that goes.
    void RelinkWheels();
    void ForgetPersonalityMirror(const CSubject* mirror);
    // The wheels whose personality is that model hear that it filled in.
    void RefreshWheelsOfModel(const CSubject* model);

private:
    void Requests(uint32_t n);

    CProxy* m_hub;
    std::vector<std::unique_ptr<CPrxDashboardProgWheel>> m_wheels;
};
