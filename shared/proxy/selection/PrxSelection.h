#pragma once
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Observer.h"
#include "proxy/Proxy.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The user interface's mirror of a selection the engine holds: as many
// entries as the engine's list, each the proxy of the selected item once
// the engine has answered where that item sits (null until then), and the
// operations through which the user interface asks the engine to change
// the selection. The mirror never changes itself when it asks; it follows
// the engine's counts and answers.
//
// The instances say how an item is named in a request and how an answer
// names an item proxy. An entry whose proxy reports its release becomes
// null at once, so that no observer ever reads a dead proxy.
//
// User-interface thread only.
template <class T>
class CPrxSelection : public CSubject
{
public:
    CPrxSelection(CProxy* hub, int32_t objectType)
        : m_hub(hub)
        , m_objectType(objectType)
        , m_watcher(*this)
    {
    }
    // The subject's own destructor then tells the observers of the release.
    ~CPrxSelection() override { m_watcher.UnobserveAll(); }

    void OnMacro(const CMacro& macro)
    {
        CMacroBatch requests;
        switch (macro.GetCommand()) {
        case ECommand::Notify: {
            const uint32_t number = macro.GetValue().GetUnsigned();
            if (number == NOTIFY_UNKNOWN || number == NOTIFY_LIST) {
                CMacro request = macro;
                request.ClearValues();
                request.SetCommand(ECommand::GetCount);
                requests.Add(request);
            }
            break;
        }
        case ECommand::GetCount:
            Resize(macro.GetValue().GetUnsigned());
            for (size_t position = 0; position < m_items.size(); ++position) {
                CMacro request(m_objectType, ECommand::ccGetIndex);
                request.SetIndex0(static_cast<int32_t>(position));
                requests.Add(request);
            }
            break;
        case ECommand::ccGetIndex:
            Store(macro);
            break;
        default:
            break;
        }
        SendBatch(requests);
    }

    virtual void Add(T* item) { SendOne(item, ECommand::Add); }
    virtual void AddList(const std::vector<T*>& items) { SendEach(items, ECommand::Add, false); }
    virtual void Set(T* item) { SendOne(item, ECommand::Set); }
    // One entry: Set of it. Otherwise Clear, then Add of every entry (an
    // empty list only clears).
    virtual void SetList(const std::vector<T*>& items)
    {
        if (items.size() == 1) {
            Set(items.front());
            return;
        }
        SendEach(items, ECommand::Add, true);
    }
    virtual void Toggle(T* item) { SendOne(item, ECommand::Toggle); }
    virtual void ToggleList(const std::vector<T*>& items) { SendEach(items, ECommand::Toggle, false); }
    virtual void Remove(T* item) { SendOne(item, ECommand::Remove); }
    // Asks the engine to clear the selection and empties the mirror at once
    // (observers hear NOTIFY_LIST when it held entries), so that nothing
    // reads an entry the engine is about to drop.
    void ClearAll()
    {
        CMacroBatch batch;
        batch.Add(CMacro(m_objectType, ECommand::Clear));
        SendBatch(batch);
        Resize(0);
    }

    // Ask the engine to select every candidate, or to step forwards or
    // backwards through them; the entries change when the engine reports.
    void All() { SendCommand(ECommand::All); }
    void Previous() { SendCommand(ECommand::Previous); }
    void Next() { SendCommand(ECommand::Next); }

    size_t GetCount() const { return m_items.size(); }
    // Null when out of range or not answered yet.
    T* GetItem(size_t position) const { return position < m_items.size() ? m_items[position] : nullptr; }
    bool Contains(const T* item) const
    {
        return item && std::find(m_items.begin(), m_items.end(), item) != m_items.end();
    }
    int32_t GetObjectType() const { return m_objectType; }

protected:
    // The item proxy a ccGetIndex answer names, or null.
    virtual T* Resolve(const CMacro& answer) const = 0;
    // Fills in the item's address for a request of the command; false when
    // the item cannot be named (then nothing is sent for it).
    virtual bool Address(T* item, int32_t command, CMacro& request) const = 0;
    // The item as the subject whose release the selection hears.
    virtual CSubject* SubjectOf(T* item) const = 0;
    // Whether an answer that names no item proxy makes the entry null;
    // otherwise the entry stays as it was.
    virtual bool TakesUnresolved() const { return false; }

    CProxy* GetHub() const { return m_hub; }

private:
    class CWatcher : public CObserver
    {
    public:
        explicit CWatcher(CPrxSelection& selection) : m_selection(selection) {}
        void OnNotify(CSubject* subject, uint32_t notification) override
        {
            if (notification == NOTIFY_RELEASE)
                m_selection.Released(subject);
        }

    private:
        CPrxSelection& m_selection;
    };

    void SendBatch(const CMacroBatch& batch)
    {
        if (m_hub && batch.GetCount() > 0)
            m_hub->Send(batch);
    }

    bool Append(CMacroBatch& batch, T* item, int32_t command) const
    {
        if (!item)
            return false;
        CMacro request(m_objectType, command);
        if (!Address(item, command, request))
            return false;
        batch.Add(request);
        return true;
    }

    void SendCommand(int32_t command)
    {
        CMacroBatch batch;
        batch.Add(CMacro(m_objectType, command));
        SendBatch(batch);
    }

    void SendOne(T* item, int32_t command)
    {
        CMacroBatch batch;
        Append(batch, item, command);
        SendBatch(batch);
    }

    void SendEach(const std::vector<T*>& items, int32_t command, bool clearFirst)
    {
        CMacroBatch batch;
        if (clearFirst)
            batch.Add(CMacro(m_objectType, ECommand::Clear));
        for (T* item : items)
            Append(batch, item, command);
        SendBatch(batch);
    }

    void Resize(uint32_t count)
    {
        if (count == m_items.size())
            return;
        while (m_items.size() > count) {
            CSubject* dropped = m_subjects.back();
            m_items.pop_back();
            m_subjects.pop_back();
            Forget(dropped);
        }
        m_items.resize(count, nullptr);
        m_subjects.resize(count, nullptr);
        Notify(NOTIFY_LIST);
    }

    void Store(const CMacro& answer)
    {
        const int32_t position = answer.GetIndex0();
        if (position < 0 || static_cast<size_t>(position) >= m_items.size())
            return;
        T* item = Resolve(answer);
        const size_t at = static_cast<size_t>(position);
        if ((!item && !TakesUnresolved()) || item == m_items[at])
            return;
        CSubject* subject = item ? SubjectOf(item) : nullptr;
        CSubject* previous = m_subjects[at];
        m_items[at] = item;
        m_subjects[at] = subject;
        Forget(previous);
        if (subject && !m_watcher.IsObserving(subject))
            m_watcher.Observe(subject);
        Notify(NOTIFY_UNKNOWN);
    }

    // Stops hearing a subject that no entry holds any more.
    void Forget(CSubject* subject)
    {
        if (!subject)
            return;
        if (std::find(m_subjects.begin(), m_subjects.end(), subject) == m_subjects.end())
            m_watcher.Unobserve(subject);
    }

    void Released(CSubject* subject)
    {
        bool dropped = false;
        for (size_t at = 0; at < m_subjects.size(); ++at) {
            if (m_subjects[at] == subject) {
                m_subjects[at] = nullptr;
                m_items[at] = nullptr;
                dropped = true;
            }
        }
        m_watcher.Unobserve(subject);
        if (dropped)
            Notify(NOTIFY_UNKNOWN);
    }

    CProxy* m_hub;
    int32_t m_objectType;
    std::vector<T*> m_items;
    // The subject of each entry, to hear its release.
    std::vector<CSubject*> m_subjects;
    CWatcher m_watcher;
};
