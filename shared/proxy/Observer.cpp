#include "proxy/Observer.h"

#include "proxy/Subject.h"

CObserver::~CObserver()
{
    UnobserveAll();
}

void CObserver::OnNotify(CSubject*, uint32_t)
{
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
    return m_subjects.count(const_cast<CSubject*>(subject)) != 0;
}
