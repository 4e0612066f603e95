#pragma once
#include "engine/dashboards/BaseDashboardProgWheel.h"
#include "proxy/Subject.h"
#include "proxy/personality/PrxPersReference.h"

#include <cstdint>

class CMacro;
class CMacroBatch;
class CPrxDashboardProgrammer;
class CPrxPersManager;

// The user interface's mirror of one programmer wheel, owned by the
// programmer dashboard's mirror. Observers hear 1100 for the label, 500 for
// the attribute, 303 for the visible flag, 1000 for the active flag, 19 for
// the enabled flag, 32 for the personality and 84 when the values change.
//
// User-interface thread only.
class CPrxDashboardProgWheel : public CSubject, public CBaseDashboardProgWheel
{
public:
    static constexpr uint32_t kNotifyAttribute = 500;
    static constexpr uint32_t kNotifyVisible = 303;
    static constexpr uint32_t kNotifyActive = 1000;
    static constexpr uint32_t kNotifyValue = 84;

    CPrxDashboardProgWheel(CPrxDashboardProgrammer* owner, const CPrxPersManager* personalities);

    // Macros of object type DashboardProgWheel addressed to this wheel; the
    // requests they call for are appended to the batch.
    void OnMacro(const CMacro& macro, CMacroBatch& requests);

    // The wheel's number, -1 without owner.
    int32_t GetPosition() const;
    CPrxPersReference GetPersonality() const { return m_personality; }

private:
    void Resize(uint32_t count, const CMacro& macro, CMacroBatch& requests);

    CPrxDashboardProgrammer* m_owner;
    const CPrxPersManager* m_personalities;
    CPrxPersReference m_personality;
};
