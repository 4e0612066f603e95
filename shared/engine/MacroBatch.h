#pragma once
#include "engine/Macro.h"

#include <cstdint>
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
    // Appends a copy to the undo list.
    void AddUndo(const CMacro& macro) { m_undo.push_back(macro); }

    // The number of macros to deliver.
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_forward.size()); }
    // A copy of forward macro i; a default macro past the end.
    CMacro Get(std::uint32_t i) const;

    // The forward list becomes the undo list and the other way round.
    void SwapLists() { m_forward.swap(m_undo); }
    bool IsUndoable() const { return !m_undo.empty(); }

private:
    std::vector<CMacro> m_forward;
    std::vector<CMacro> m_undo;
};
