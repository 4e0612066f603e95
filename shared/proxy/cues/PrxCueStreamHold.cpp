/*
 * Holds one cue's streams and observes that cue, so that the hold ends when the cue is released.
 */
#include "proxy/cues/PrxCueStreamHold.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/cues/PrxCue.h"

CPrxCueStreamHold::~CPrxCueStreamHold()
{
    Set(nullptr);
}

void CPrxCueStreamHold::Set(CPrxCue* cue)
{
    if (cue == m_cue)
        return;
    CPrxCue* old = m_cue;
    m_cue = cue;
    if (cue) {
        Observe(cue);
        cue->HoldStreams();
    }
    if (old) {
        Unobserve(old);
        old->LetGoStreams();
    }
}

void CPrxCueStreamHold::OnNotify(CSubject* subject, uint32_t notification)
{
    // The cue is going away: forgetting it here keeps a later Set or the destructor from calling
    // into it.
    if (notification == ENotification::NOTIFY_RELEASE && subject == m_cue) {
        Unobserve(subject);
        m_cue = nullptr;
    }
}
