/*
 * Keeps both ends of a watch in step: the observer records each subject it attaches to, so that it
 * can detach itself later. Notices come in through ReceiveNotify, which lets OnNotify react first
 * and then passes a release on to the listeners. Destruction tells the listeners first and only
 * then detaches from the subjects still recorded.
 */
#include "proxy/Observer.h"

#include "proxy/Subject.h"

#include "engine/vocabulary/Notification.h"

#include <algorithm>

CObserver::~CObserver()
{
    // Copied: a listener may take itself out while it is told.
    const auto listeners = m_releaseListeners;
    // Emptied before the calls, so a listener that removes itself meanwhile finds nothing to
    // erase.
    m_releaseListeners.clear();
    for (CReleaseListener* listener : listeners)
        listener->OnObserverGone(this);
    UnobserveAll();
}

void CObserver::OnNotify(CSubject*, uint32_t)
{
}

void CObserver::ReceiveNotify(CSubject* subject, uint32_t notification)
{
    OnNotify(subject, notification);
    if (notification != NOTIFY_RELEASE)
        return;
    // The copy keeps the loop valid while listeners come and go, and the lookup skips one already
    // removed: if A removes B, B is still in the copy but is not called.
    const auto listeners = m_releaseListeners;
    for (CReleaseListener* listener : listeners) {
        if (std::find(m_releaseListeners.begin(), m_releaseListeners.end(), listener) != m_releaseListeners.end())
            listener->OnSubjectReleased(this, subject);
    }
}

void CObserver::AddReleaseListener(CReleaseListener* listener)
{
    if (listener && std::find(m_releaseListeners.begin(), m_releaseListeners.end(), listener) ==
                        m_releaseListeners.end())
        m_releaseListeners.push_back(listener);
}

void CObserver::RemoveReleaseListener(CReleaseListener* listener)
{
    m_releaseListeners.erase(std::remove(m_releaseListeners.begin(), m_releaseListeners.end(), listener),
                             m_releaseListeners.end());
}

void CObserver::Observe(CSubject* subject)
{
    if (!subject)
        return;
    m_subjects.insert(subject);
    subject->Attach(this);
}

void CObserver::Unobserve(CSubject* subject)
{
    auto it = m_subjects.find(subject);
    if (it == m_subjects.end())
        return;
    try {
        subject->Detach(this);
    } catch (...) {
        // A subject half-way through its own destruction may object; the
        // observer must forget it all the same.
    }
    m_subjects.erase(it);
}

void CObserver::UnobserveAll()
{
    for (CSubject* subject : m_subjects)
        subject->Detach(this);
    m_subjects.clear();
}

bool CObserver::IsObserving(const CSubject* subject) const
{
    // The set holds non-const pointers; the cast only serves the lookup.
    return m_subjects.count(const_cast<CSubject*>(subject)) != 0;
}
