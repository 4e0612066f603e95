/*
 * Translates both ways between a cue's position and its pointer, so a selection mirror can turn
 * the engine's index pairs into cue pointers and name a cue by its indexes. The table is built
 * once from a list of counts and afterwards shrinks only through Delete. Lookups by index are
 * bounds-checked in FindCue, while lookups by pointer compare addresses. List and Delete do no
 * range check, so a test must pass them positions that exist.
 */
#pragma once
// A stand-in for the cue-manager proxy as the cue selection's mirror sees
// it: cuelists of cues held as plain subjects.

#include "proxy/Subject.h"
#include "proxy/selection/PrxSelectionSources.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace cueselectiontest {

// Cuelists of cues as plain subjects. Nothing reads a cue or cuelist proxy
// here, so the subjects' addresses stand for them.
class CCueTable : public CPrxCueSource
{
public:
    // The counts {4, 2} give cuelist 0 the cues 0 to 3 and cuelist 1 the cues 0 and 1. A count of
    // 0 makes an empty cuelist that still takes an index.
    explicit CCueTable(std::vector<int32_t> counts)
    {
        for (int32_t count : counts) {
            // Each cuelist is its own heap object because List hands out its address, which must
            // stay the same while m_lists grows.
            m_lists.push_back(std::make_unique<std::vector<std::unique_ptr<CSubject>>>());
            for (int32_t i = 0; i < count; ++i)
                m_lists.back()->push_back(std::make_unique<CSubject>());
        }
    }

    CPrxCue* Cue(int32_t list, int32_t position) const { return FindCue(list, position); }
    CPrxCuelist* List(int32_t list) const { return reinterpret_cast<CPrxCuelist*>(m_lists[static_cast<size_t>(list)].get()); }
    // Deletes a cue proxy as the cue-manager proxy would.
    void Delete(int32_t list, int32_t position)
    {
        auto& cues = *m_lists[static_cast<size_t>(list)];
        // Destroys the subject and moves the later cues up: after Delete(0, 1) the former cue 0.2
        // is found at 0.1, still at its old address.
        cues.erase(cues.begin() + position);
    }

    CPrxCue* FindCue(int32_t list, int32_t position) const override
    {
        if (list < 0 || static_cast<size_t>(list) >= m_lists.size())
            return nullptr;
        const auto& cues = *m_lists[static_cast<size_t>(list)];
        if (position < 0 || static_cast<size_t>(position) >= cues.size())
            return nullptr;
        return reinterpret_cast<CPrxCue*>(cues[static_cast<size_t>(position)].get());
    }
    int32_t GetCuelistIndexOf(const CPrxCue* cue) const override { return Where(cue).first; }
    int32_t GetCueIndexOf(const CPrxCue* cue) const override { return Where(cue).second; }
    int32_t GetCueCountOf(const CPrxCuelist* cuelist) const override
    {
        for (const auto& list : m_lists)
            if (reinterpret_cast<const CPrxCuelist*>(list.get()) == cuelist)
                return static_cast<int32_t>(list->size());
        // An unknown or null cuelist counts as empty.
        return 0;
    }
    CPrxCue* GetCueOf(const CPrxCuelist* cuelist, int32_t position) const override
    {
        for (size_t index = 0; index < m_lists.size(); ++index)
            if (reinterpret_cast<const CPrxCuelist*>(m_lists[index].get()) == cuelist)
                return FindCue(static_cast<int32_t>(index), position);
        return nullptr;
    }
    // Undoes the cast made in FindCue, so the result is the subject that was really allocated.
    CSubject* SubjectOfCue(CPrxCue* cue) const override { return reinterpret_cast<CSubject*>(cue); }

private:
    // Searches by address; a pointer that is not in the table, null included, gives -1 for both
    // indexes.
    std::pair<int32_t, int32_t> Where(const CPrxCue* cue) const
    {
        for (size_t list = 0; list < m_lists.size(); ++list)
            for (size_t position = 0; position < m_lists[list]->size(); ++position)
                if (reinterpret_cast<const CPrxCue*>((*m_lists[list])[position].get()) == cue)
                    return {static_cast<int32_t>(list), static_cast<int32_t>(position)};
        return {-1, -1};
    }

    std::vector<std::unique_ptr<std::vector<std::unique_ptr<CSubject>>>> m_lists;
};

} // namespace cueselectiontest
