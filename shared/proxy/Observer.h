#pragma once
#include <cstdint>
#include <set>

class CSubject;

// The watching side: every user-interface area is one. It remembers which
// subjects it watches so that it can take itself out of all of them when it
// is destroyed, and no subject is left pointing at a dead observer.
class CObserver
{
public:
    CObserver() = default;
    CObserver(const CObserver&) = delete;
    CObserver& operator=(const CObserver&) = delete;
    virtual ~CObserver();

    virtual void OnNotify(CSubject* subject, uint32_t notification);

    // Attaches to the subject every time it is called, but records the
    // subject once; one Unobserve removes all entries.
    void Observe(CSubject* subject);
    void Unobserve(CSubject* subject);
    void UnobserveAll();

    bool IsObserving(const CSubject* subject) const;

private:
    std::set<CSubject*> m_subjects;
};
