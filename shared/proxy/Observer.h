#pragma once
#include <cstdint>
#include <set>
#include <vector>

class CSubject;
class CObserver;

// Told by an observer when one of its subjects reports its release, and when
// the observer itself goes; the watch sets of an area listen this way so
// that a released subject leaves them at once.
class CReleaseListener
{
public:
    virtual void OnSubjectReleased(CObserver* observer, CSubject* subject) = 0;
    virtual void OnObserverGone(CObserver* observer) = 0;

protected:
    ~CReleaseListener() = default;
};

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
    // Whether the observer reads the values its subjects report. One that
    // only follows their release or label says no: a subject that fetches
    // its values from the engine on demand then need not fetch them for it.
    virtual bool ReadsValues() const { return true; }
    // Whether the observer, reading values, reads that of the attribute (of
    // a subject that reports attribute values): one that shows a few of them
    // says no to the others, which are then fetched as for an observer that
    // reads none. By default every attribute is read when values are.
    virtual bool ReadsAttribute(int32_t attribute) const { return ReadsValues(); }
    // What a subject calls: OnNotify, then, for a release (NOTIFY_RELEASE),
    // every release listener.
    void ReceiveNotify(CSubject* subject, uint32_t notification);

    // A listener is kept once however often it is added.
    void AddReleaseListener(CReleaseListener* listener);
    void RemoveReleaseListener(CReleaseListener* listener);

    // Attaches to the subject every time it is called, but records the
    // subject once; one Unobserve removes all entries.
    void Observe(CSubject* subject);
    void Unobserve(CSubject* subject);
    void UnobserveAll();

    bool IsObserving(const CSubject* subject) const;

private:
    std::set<CSubject*> m_subjects;
    std::vector<CReleaseListener*> m_releaseListeners;
};
