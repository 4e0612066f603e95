#pragma once
#include "proxy/Observer.h"

#include <cstdint>

class CPrxCue;
class CSubject;

// Keeps the stream and change mirrors of one cue while it is set to it: a
// window that shows a cue's streams or changes sets it to that cue and lets
// them go by setting another cue, none, or by going. A cue that goes
// meanwhile is forgotten. User-interface thread only.
class CPrxCueStreamHold : public CObserver
{
public:
    CPrxCueStreamHold() = default;
    ~CPrxCueStreamHold() override;

    // Holds the new cue's streams before letting go of the old one's, so
    // that setting the same cue again keeps its mirrors.
    void Set(CPrxCue* cue);
    CPrxCue* Get() const { return m_cue; }

    void OnNotify(CSubject* subject, uint32_t notification) override;
    bool ReadsValues() const override { return false; }

private:
    CPrxCue* m_cue = nullptr;
};
