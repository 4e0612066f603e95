#pragma once
#include "engine/astronomic/BaseAstronomicClock.h"
#include "proxy/Subject.h"

class CMacro;
class CProxy;

// The user interface's mirror of the astronomic clock, for the general
// options view. A notification asks the engine for the value that changed
// (all five for any other kind); a reply that differs is stored and
// observers hear 200 (latitude), 201 (longitude), 198 (UTC offset), 259
// (sunrise) or 260 (sunset).
//
// User-interface thread only.
class CPrxAstronomicClock : public CSubject, public CBaseAstronomicClock
{
public:
    explicit CPrxAstronomicClock(CProxy* hub);

    void OnMacro(const CMacro& macro);
    // Each one undo step back to the old value.
    void SetLatitude(float degrees);
    void SetLongitude(float degrees);
    void SetUtcOffset(int32_t hours);

private:
    void SetValue(int32_t command, float value, float old);

    CProxy* m_hub;
};
