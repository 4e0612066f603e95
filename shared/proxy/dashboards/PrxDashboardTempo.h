#pragma once
#include "engine/dashboards/BaseDashboardTempo.h"
#include "proxy/Subject.h"

#include <cstdint>

class CMacro;
class CProxy;

// The user interface's mirror of the tempo section. Observers hear 128 when
// the tempo changes, 45 when following MIDI clock changes, 92 when the step
// changes, 900 when the level changes and 600 + element or 700 + element
// when a lamp or held flag changes.
//
// User-interface thread only.
class CPrxDashboardTempo : public CSubject, public CBaseDashboardTempo
{
public:
    static constexpr uint32_t kNotifyBpm = 128;
    static constexpr uint32_t kNotifyFollow = 45;
    static constexpr uint32_t kNotifyBeat = 92;
    static constexpr uint32_t kNotifyLevel = 900;

    explicit CPrxDashboardTempo(CProxy* hub);

    // Macros of object type DashboardTempo.
    void OnMacro(const CMacro& macro);
    // Presses or lets go of Tap (0) or Break (1) in the engine.
    void SetPressed(int32_t element, bool state) override;
    // The beat clock's tempo in beats per minute.
    void SetBpm(uint32_t bpm);

private:
    void Requests(uint32_t n);

    CProxy* m_hub;
};
