#pragma once
#include "engine/dashboards/BaseDashboardProgWheel.h"
#include "proxy/Subject.h"
#include "proxy/personality/PrxPersReference.h"

#include <cstdint>
#include <string>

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

    // The engine names the personality before the library mirrors may hold
    // its model or mode: while the reference is incomplete, the kept text is
    // looked up again, and a reference that now binds more is taken and
    // notified (32). True when it changed.
    bool Relink();
    // A library mirror is going: the reference lets go of it (and of what
    // lies below it), keeping the names for Relink; notified when it held it.
    void Forget(const CSubject* mirror);
    // The model mirror's wheels or slots filled in: a reference to that
    // model is notified (32) so that its users look at its wheels again.
    void RefreshModel(const CSubject* model);

private:
    void Resize(uint32_t count, const CMacro& macro, CMacroBatch& requests);

    CPrxDashboardProgrammer* m_owner;
    const CPrxPersManager* m_personalities;
    CPrxPersReference m_personality;
    // The engine's text and user flag of the personality.
    std::string m_personalityText;
    bool m_personalityUser = false;
};
