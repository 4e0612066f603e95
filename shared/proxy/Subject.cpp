#include "proxy/Subject.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/Observer.h"

#include <algorithm>

CSubject::CSubject() = default;

CSubject::~CSubject()
{
    ReleaseAllObservers();
}

void CSubject::ReleaseAllObservers()
{
    if (m_observers.empty())
        return;
    Notify(NOTIFY_RELEASE);
    // From the back, because each Unobserve shrinks the list; an observer
    // that only stands here through a direct Attach is not in its own set
    // and would not leave on Unobserve, so it is detached by hand.
    while (!m_observers.empty()) {
        CObserver* observer = m_observers.back();
        if (observer->IsObserving(this))
            observer->Unobserve(this);
        else
            Detach(observer);
    }
}

void CSubject::Attach(CObserver* observer)
{
    if (observer)
        m_observers.push_back(observer);
}

void CSubject::Detach(CObserver* observer)
{
    if (!observer)
        return;
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CSubject::Notify(uint32_t notification)
{
    // Walk down from the entries present when the pass began; the list is
    // read afresh at every step because observers may detach or attach.
    size_t n = m_observers.size();
    for (size_t p = n; p-- > 0;) {
        if (p >= m_observers.size())
            continue;
        m_observers[p]->ReceiveNotify(this, notification);
    }
    Invalidate();
}

void CSubject::Invalidate()
{
    m_stale = true;
}

CDigest CSubject::ComputeDigest()
{
    return CDigest();
}

CDigest CSubject::GetDigest()
{
    if (m_stale) {
        m_digest = ComputeDigest();
        m_stale = false;
    }
    return m_digest;
}
