#pragma once
#include "proxy/Observer.h"
#include "proxy/Subject.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

// The item proxies one area observes for one purpose (the rows of a list,
// every member of every group ...), so that the area can drop exactly those
// observations in one step and observe a new list in the next without
// disturbing what it observes for other reasons. Ordered by pointer, so that
// an area tests each incoming notification against its sets in logarithmic
// time.
//
// A subject that reports its release leaves the set at once (and is no
// longer observed); a proxy made later at the same address is then a new
// subject to the set. Observing goes only through the area's Observe and
// Unobserve; the set never calls a subject it holds.
//
// Everything is in this header: the proxies fill watch sets and must not
// need the user-interface library to do it.
//
// User-interface thread only.
class CWatchSet final : public CReleaseListener
{
public:
    // The limit every watch set of the program is made with.
    static constexpr std::uint32_t kDefaultLimit = 8192;

    explicit CWatchSet(std::uint32_t limit = kDefaultLimit) : m_limit(limit) {}
    CWatchSet(const CWatchSet&) = delete;
    CWatchSet& operator=(const CWatchSet&) = delete;
    // Frees the set; nothing is unobserved (the area does that when it goes).
    ~CWatchSet()
    {
        for (CObserver* area : m_areas)
            area->RemoveReleaseListener(this);
    }

    // With an area, unobserves every subject in set order; the set is
    // emptied in every case.
    void Clear(CObserver* area)
    {
        if (area) {
            for (CSubject* subject : m_subjects)
                area->Unobserve(subject);
        }
        m_subjects.clear();
    }

    // Nothing for a null area or subject, a full set or a subject already held.
    void Add(CObserver* area, CSubject* subject)
    {
        if (!area || !subject || m_subjects.size() >= m_limit || m_subjects.count(subject) != 0)
            return;
        ListenTo(area);
        m_subjects.insert(subject);
        area->Observe(subject);
    }

    // With both given: the subject leaves the set when it is there and is
    // unobserved either way.
    void Remove(CObserver* area, CSubject* subject)
    {
        if (!area || !subject)
            return;
        m_subjects.erase(subject);
        area->Unobserve(subject);
    }

    bool Contains(const CSubject* subject) const { return m_subjects.count(const_cast<CSubject*>(subject)) != 0; }
    std::size_t GetCount() const { return m_subjects.size(); }
    std::uint32_t GetLimit() const { return m_limit; }

    void OnSubjectReleased(CObserver* area, CSubject* subject) override
    {
        if (m_subjects.erase(subject) != 0)
            area->Unobserve(subject);
    }

    void OnObserverGone(CObserver* area) override
    {
        m_areas.erase(std::remove(m_areas.begin(), m_areas.end(), area), m_areas.end());
    }

private:
    void ListenTo(CObserver* area)
    {
        if (std::find(m_areas.begin(), m_areas.end(), area) != m_areas.end())
            return;
        m_areas.push_back(area);
        area->AddReleaseListener(this);
    }

    std::uint32_t m_limit;
    std::set<CSubject*> m_subjects;
    // The areas told about this set, so that it can leave them when it goes.
    std::vector<CObserver*> m_areas;
};
