#pragma once
#include "engine/Macro.h"
#include "engine/personality/PersSub.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// What the holders of the personality tree (sub, mode, model) do alike
// around their lists of children.
namespace PersChildren
{
// Takes a listed child out of the list and deletes it.
template <typename List, typename T>
void EraseAndDelete(List& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    delete item;
}

// After a child came or went: the holder's digest and channel count are
// stale and, unless silent, the list change is announced and the holder
// marked modified.
inline void ReportListChange(CPersSub& holder, uint32_t notification, bool silent)
{
    holder.Invalidate();
    holder.InvalidateCountChannel();
    if (!silent)
    {
        holder.SendNotify(notification);
        holder.SetModified(true);
    }
}

// A holder's modified mark set or cleared. Clearing it clears the children's
// marks too (clearChildren); a mark newly set is handed up (reportUp) once,
// until it is cleared again.
template <typename ClearChildren, typename ReportUp>
void SetModifiedMark(bool& mark, bool& reported, bool modified, ClearChildren clearChildren, ReportUp reportUp)
{
    if (modified != mark)
    {
        mark = modified;
        reported = false;
    }
    if (!modified)
        clearChildren();
    if (!reported)
    {
        reported = true;
        if (mark)
            reportUp();
    }
}
} // namespace PersChildren

template <typename ClearChildren, typename ReportUp>
void CPersSub::MarkModified(bool modified, ClearChildren clearChildren, ReportUp reportUp)
{
    bool mark = m_modified;
    bool reported = m_modifiedReported;
    const auto store = [&] {
        m_modified = mark;
        m_modifiedReported = reported;
    };
    PersChildren::SetModifiedMark(
        mark, reported, modified,
        [&] {
            store();
            clearChildren();
        },
        [&] {
            store();
            reportUp();
        });
    store();
}

namespace PersChildren
{

// Whether the report is a range child (of the given object type) telling of
// a new minimum or maximum, which moves the channels its holder takes.
inline bool MovesRangeLimits(const CMacro& macro, int32_t rangeType)
{
    if (macro.GetObjectType() != rangeType || macro.GetCommand() != ECommand::Notify)
        return false;
    const uint32_t number = macro.GetValue().GetUnsigned();
    return number == ENotification::NOTIFY_MIN || number == ENotification::NOTIFY_MAX;
}

// One element of the name per child, in list order, each written by the
// child itself.
template <typename List>
void WriteEach(TiXmlElement* element, const char* name, const List& list)
{
    for (const auto* item : list)
    {
        auto* child = new TiXmlElement(name);
        item->WriteXml(child);
        element->LinkEndChild(child);
    }
}
} // namespace PersChildren
