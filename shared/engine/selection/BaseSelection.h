#pragma once
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Stepping through the owner's list, shared by the selections that step:
// the item Next and Previous choose from the current selection, given the
// owner's list (count, item at a position, position of an item or -1).
// Null when there is no item to choose.
namespace SelectionStep {

// One selected: the owner's item after it, wrapping to the first (an item
// the owner does not hold gives the first). Several: the first of them.
// None: the owner's first item.
template <class T, class Source>
T* Next(const std::vector<T*>& selected, const Source& source)
{
    if (selected.size() > 1)
        return selected.front();
    const int32_t count = source.GetCount();
    if (selected.empty())
        return source.GetItem(0);
    const int32_t next = source.IndexOf(selected.front()) + 1;
    return source.GetItem(next >= count || next < 0 ? 0 : next);
}

// One selected: the owner's item before it; the owner's last item when it
// is the first or not held. Several: the last of them. None: the last item.
template <class T, class Source>
T* Previous(const std::vector<T*>& selected, const Source& source)
{
    if (selected.size() > 1)
        return selected.back();
    const int32_t count = source.GetCount();
    if (selected.empty())
        return source.GetItem(count - 1);
    const int32_t position = source.IndexOf(selected.front());
    return source.GetItem(position <= 0 ? count - 1 : position - 1);
}

} // namespace SelectionStep

// An ordered list of selected show objects of one kind (each at most once,
// in the order they were added), held on the engine side and mirrored by a
// proxy. The selection owns none of its items; the instances know the part
// that does and handle the selection commands of their object type.
//
// The list changes are reported as GetCount with the new count (Add,
// Remove, Set) or as NOTIFY_LIST (SelectAll, and Clear unless the instance
// reports it otherwise); the proxy then asks for the count and for every
// item's address again.
//
// Engine thread only.
template <class T>
class CBaseSelection : public CEnginePart
{
public:
    CBaseSelection(CEnginePart* parent, int32_t objectType)
        : CEnginePart(parent, objectType)
    {
    }

    // A present item: with force the count is reported again, otherwise
    // nothing. An absent one is appended and the count reported, unless
    // quiet is set and force is not. Null adds nothing.
    void Add(T* item, bool quiet = false, bool force = false)
    {
        if (!item)
            return;
        if (Contains(item)) {
            if (force)
                EmitCount();
            return;
        }
        m_items.push_back(item);
        if (!quiet || force)
            EmitCount();
    }

    // The others keep their order; an absent item changes nothing.
    void Remove(T* item)
    {
        auto found = std::find(m_items.begin(), m_items.end(), item);
        if (!item || found == m_items.end())
            return;
        m_items.erase(found);
        EmitCount();
    }

    void Toggle(T* item)
    {
        if (!item)
            return;
        if (Contains(item))
            Remove(item);
        else
            Add(item);
    }

    // An empty selection stays silent; otherwise NOTIFY_LIST unless quiet.
    void Clear(bool quiet = false)
    {
        if (m_items.empty())
            return;
        m_items.clear();
        if (!quiet)
            NotifyList();
    }

    // The item becomes the whole selection and the count is reported, even
    // when it was the only one already; null empties it and reports 0.
    void Set(T* item)
    {
        m_items.clear();
        if (item)
            Add(item, false, true);
        else
            EmitCount();
    }

    // Empties the selection and reports the count 0; nothing when empty.
    void ClearReported()
    {
        if (m_items.empty())
            return;
        m_items.clear();
        EmitCount();
    }

    // Reports the count again, as after the owner's list moved under it.
    void AnnounceCount() { EmitCount(); }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_items.size()); }
    // Null when out of range.
    T* GetItem(int32_t position) const
    {
        if (position < 0 || static_cast<size_t>(position) >= m_items.size())
            return nullptr;
        return m_items[static_cast<size_t>(position)];
    }
    bool Contains(const T* item) const { return std::find(m_items.begin(), m_items.end(), item) != m_items.end(); }
    const std::vector<T*>& GetItems() const { return m_items; }

protected:
    friend struct SelectionCommands;

    void EmitCount() { Emit(ECommand::GetCount, CArgument::CArgumentOfUnsigned(GetCount())); }

    void NotifyList()
    {
        CMacro macro(GetObjectType(), ECommand::Notify);
        macro.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
        Notify(macro);
    }

    // A copy of the request without its values, answering with the value.
    void ReplyCount(const CMacro& request) { Reply(request, CArgument::CArgumentOfUnsigned(GetCount())); }

    // What the selection commands (SelectionCommands) do unless a selection
    // does them otherwise: Clear reports the count, Set of an item nothing
    // names changes nothing, All, Next and Previous do nothing.
    void ClearByCommand() { ClearReported(); }
    void SetByCommand(T* item)
    {
        if (item)
            Set(item);
    }
    void SelectAllByCommand(const CMacro&) {}
    void StepByCommand(const CMacro&, bool) {}

    // Every item of the owner's list (count, item at a position), quietly
    // through the selection's own Add, then NOTIFY_LIST.
    template <class Self, class Source>
    void SelectAllOf(Self& self, const Source& source)
    {
        m_items.clear();
        const int32_t count = static_cast<int32_t>(source.GetCount());
        for (int32_t position = 0; position < count; ++position)
            self.Add(source.GetItem(position), true);
        NotifyList();
    }

    // The item after (or before) the selection in the owner's list, as
    // SelectionStep chooses it, becomes the selection through its own Set.
    template <class Self, class Source>
    void StepThrough(Self& self, const Source& source, bool next)
    {
        if (T* chosen = next ? SelectionStep::Next(m_items, source) : SelectionStep::Previous(m_items, source))
            self.Set(chosen);
    }

    std::vector<T*> m_items;
};
