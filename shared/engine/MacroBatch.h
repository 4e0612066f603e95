#pragma once
#include "engine/Macro.h"

#include <cstdint>
#include <utility>
#include <vector>

// The macros of one request, in order, with the macros that reverse them. A
// batch with reversing macros is one step of the user interface's undo
// history: sending it, swapping its lists and sending it again undoes it.
class CMacroBatch
{
public:
    CMacroBatch() = default;

    // Appends a copy to the forward list; the caller keeps its macro.
    void Add(const CMacro& macro) { m_forward.push_back(macro); }
    // Appends the macro itself to the forward list.
    void Add(CMacro&& macro) { m_forward.push_back(std::move(macro)); }
    // Makes room for that many forward macros in all.
    void Reserve(std::uint32_t count) { m_forward.reserve(count); }
    // Appends a copy to the undo list.
    void AddUndo(const CMacro& macro) { m_undo.push_back(macro); }

    // The number of macros to deliver.
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_forward.size()); }
    // A copy of forward macro i; a default macro past the end.
    CMacro Get(std::uint32_t i) const;
    // Forward macro i itself, for i below GetCount().
    const CMacro& At(std::uint32_t i) const { return m_forward[i]; }
    // Forward macro i itself, to change in place, for i below GetCount().
    CMacro& Edit(std::uint32_t i) { return m_forward[i]; }

    // Empties both lists. A batch that held no more than `keep` macros in
    // either list keeps its room for as many again, so that the next macros
    // it takes need no allocation; a bigger one gives its room back.
    void Clear(std::uint32_t keep);

    // The forward list becomes the undo list and the other way round.
    void SwapLists() { m_forward.swap(m_undo); }
    bool IsUndoable() const { return !m_undo.empty(); }

private:
    std::vector<CMacro> m_forward;
    std::vector<CMacro> m_undo;
};
