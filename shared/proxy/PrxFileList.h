#pragma once
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Proxy.h"
#include "proxy/Subject.h"
#include "proxy/WatchSetFill.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CObserver;
class CWatchSet;

// The user interface's mirror of an engine list of files read from a
// folder: one TEntry per file in the engine's order, following the engine's
// count (surplus mirrors go from the front), each asking again for its
// values after every count answer. A notice of the list asks for the count
// or the selection, any other notice for every value the list has. Observers
// hear 3 when the list grew or shrank and 38 when its selection changed.
//
// User-interface thread only.
template <class TEntry>
class CPrxFileList : public CSubject
{
public:
    // Macros of the list's type and of its entries' (those to the mirror at index 0).
    void Receive(const CMacro& macro);
    // A macro of the list's own type.
    virtual void OnMacro(const CMacro& macro);
    void Send(const CMacroBatch& batch);

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
    std::int32_t GetSelection() const { return m_selection; }
    std::int32_t IndexOf(const TEntry* entry) const;
    // As CPrxVessaManager::SelectAll, over the entry mirrors.
    void SelectAll(CObserver* area, CWatchSet* selection) const;

protected:
    // The reads of a notice other than the list's and the selection's.
    CPrxFileList(CProxy* hub, std::int32_t listType, std::int32_t entryType, std::vector<std::int32_t> everyRead)
        : m_hub(hub)
        , m_listType(listType)
        , m_entryType(entryType)
        , m_everyRead(std::move(everyRead))
    {
    }
    ~CPrxFileList() override = default;

    virtual std::unique_ptr<TEntry> MakeEntry() = 0;
    TEntry* GetEntry(std::uint32_t position) const
    {
        return position < m_entries.size() ? m_entries[position].get() : nullptr;
    }
    // Tells the observers the list goes, then deletes the mirrors, last first.
    void Release();

    std::vector<std::unique_ptr<TEntry>> m_entries;

private:
    CProxy* m_hub;
    std::int32_t m_listType;
    std::int32_t m_entryType;
    std::vector<std::int32_t> m_everyRead;
    std::int32_t m_selection = -1;
};

template <class TEntry>
void CPrxFileList<TEntry>::Release()
{
    Notify(NOTIFY_RELEASE);
    while (!m_entries.empty())
        m_entries.pop_back();
}

template <class TEntry>
void CPrxFileList<TEntry>::Send(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

template <class TEntry>
void CPrxFileList<TEntry>::Receive(const CMacro& macro)
{
    if (macro.GetObjectType() == m_listType) {
        OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != m_entryType || macro.GetIndex0() < 0)
        return;
    if (TEntry* entry = GetEntry(static_cast<std::uint32_t>(macro.GetIndex0())))
        entry->OnMacro(macro);
}

template <class TEntry>
void CPrxFileList<TEntry>::OnMacro(const CMacro& macro)
{
    const CArgument& value = macro.PeekValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const std::uint32_t number = value.GetUnsigned();
        std::vector<std::int32_t> commands;
        if (number == NOTIFY_LIST)
            commands = {ECommand::GetCount};
        else if (number == NOTIFY_SELECTION)
            commands = {ECommand::ccGetSelection};
        else
            commands = m_everyRead;
        CMacroBatch batch;
        for (std::int32_t command : commands) {
            CMacro request = macro;
            request.SetCommand(command);
            request.ClearValues();
            batch.Add(std::move(request));
        }
        Send(batch);
        break;
    }
    case ECommand::GetCount: {
        const std::uint32_t count = value.GetUnsigned();
        bool changed = false;
        while (m_entries.size() > count) {
            m_entries.erase(m_entries.begin());
            changed = true;
        }
        while (m_entries.size() < count) {
            m_entries.push_back(MakeEntry());
            changed = true;
        }
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            CMacro notice(m_entryType, ECommand::Notify);
            notice.SetIndex0(static_cast<std::int32_t>(i));
            notice.SetValue(CArgument::CArgumentOfUnsigned(0));
            m_entries[i]->OnMacro(notice);
        }
        if (changed)
            Notify(NOTIFY_LIST);
        break;
    }
    case ECommand::ccGetSelection: {
        const auto selection = static_cast<std::int32_t>(value.GetFloat());
        if (selection != m_selection) {
            m_selection = selection;
            Notify(NOTIFY_SELECTION);
        }
        break;
    }
    default:
        break;
    }
}

template <class TEntry>
std::int32_t CPrxFileList<TEntry>::IndexOf(const TEntry* entry) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get() == entry)
            return static_cast<std::int32_t>(i);
    return -1;
}

template <class TEntry>
void CPrxFileList<TEntry>::SelectAll(CObserver* area, CWatchSet* selection) const
{
    WatchSetFill::FillOneLevel(
        area, selection, this, [](const auto& list) { return list.GetCount(); },
        [](const auto& list, std::uint32_t i) { return list.GetEntry(i); });
}
