#pragma once
#include "engine/vocabulary/Notification.h"
#include "proxy/Observer.h"
#include "proxy/Subject.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

// A selection that lives only in the user interface: an ordered list of item
// proxies (never null, each at most once, at most the maximum), plus the
// change list that tells observers which items the last operation concerned:
// first those that left (in their old order), then those that joined.
// Single-item operations notify NOTIFY_UNKNOWN unless quiet; list operations
// notify NOTIFY_LIST. The selection watches its items only for their
// release: an item whose proxy goes away leaves the selection at once, so no
// observer ever reads a dead pointer from it (nor from the change list).
// Items that are no subjects (entries that live as long as their owner, such
// as the gobo libraries and their gobos) are held without being watched.
// User-interface thread only.
template <class T>
class CSelection : public CSubject
{
public:
    explicit CSelection(uint32_t maximum = 512) : m_maximum(maximum), m_watcher(*this) {}

    // Observers hear the release while the items can still be read.
    ~CSelection() override
    {
        Notify(NOTIFY_RELEASE);
        m_watcher.UnobserveAll();
        m_watched.clear();
        m_items.clear();
        m_changed.clear();
    }

    virtual void Clear(bool quiet = false)
    {
        if (m_items.empty())
            return;
        m_changed = m_items;
        m_items.clear();
        UpdateChanged();
        Announce(NOTIFY_UNKNOWN, quiet);
    }

    // A null item empties the selection.
    virtual void Set(T* item, bool quiet = false)
    {
        if (item && m_items.size() == 1 && m_items.front() == item)
            return;
        m_changed = m_items;
        m_items.clear();
        Append(item);
        UpdateChanged();
        Announce(NOTIFY_UNKNOWN, quiet);
    }

    // Also notifies when a null item or a full list left nothing to add;
    // the change list is then empty.
    virtual void Add(T* item, bool quiet = false)
    {
        if (item && Contains(item))
            return;
        m_changed = m_items;
        Append(item);
        UpdateChanged();
        Announce(NOTIFY_UNKNOWN, quiet);
    }

    // The change list then holds the removed item, as after the other
    // single-item operations.
    virtual void Remove(T* item, bool quiet = false)
    {
        if (!item || !Contains(item))
            return;
        m_changed.assign(1, item);
        m_items.erase(std::find(m_items.begin(), m_items.end(), item));
        Rewatch();
        Announce(NOTIFY_UNKNOWN, quiet);
    }

    virtual void Toggle(T* item, bool quiet = false)
    {
        m_changed = m_items;
        if (item) {
            auto it = std::find(m_items.begin(), m_items.end(), item);
            if (it != m_items.end())
                m_items.erase(it);
            else
                Append(item);
        }
        UpdateChanged();
        Announce(NOTIFY_UNKNOWN, quiet);
    }

    virtual void SetList(const std::vector<T*>& list)
    {
        m_changed = m_items;
        bool changed = !m_items.empty();
        m_items.clear();
        for (T* entry : list) {
            if (entry && Contains(entry))
                continue;
            Append(entry);
            changed = true;
        }
        UpdateChanged();
        if (changed)
            Notify(NOTIFY_LIST);
    }

    virtual void AddList(const std::vector<T*>& list)
    {
        m_changed = m_items;
        bool changed = false;
        for (T* entry : list) {
            if (entry && Contains(entry))
                continue;
            Append(entry);
            changed = true;
        }
        UpdateChanged();
        if (changed)
            Notify(NOTIFY_LIST);
    }

    virtual void ToggleList(const std::vector<T*>& list)
    {
        m_changed = list;
        if (list.empty())
            return;
        for (T* entry : list)
            Toggle(entry, true);
        Notify(NOTIFY_LIST);
    }

    uint32_t GetMaximum() const { return m_maximum; }
    size_t GetCount() const { return m_items.size(); }
    // Null for an index outside the list.
    T* GetItem(size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    bool Contains(const T* item) const { return std::find(m_items.begin(), m_items.end(), item) != m_items.end(); }
    const std::vector<T*>& GetItems() const { return m_items; }
    const std::vector<T*>& GetChanged() const { return m_changed; }

    // A proxy announced its release to someone else who passes it on: it
    // leaves the selection as when the selection hears the release itself,
    // without being read, cast or named in the change list.
    void Forget(CSubject* subject) { Released(subject); }

protected:
    // Nothing for a null item, one already present, or a full list.
    void Append(T* item)
    {
        if (!item || Contains(item) || m_items.size() >= m_maximum)
            return;
        m_items.push_back(item);
    }

    // The change list held the items before the change: every current item
    // found there stayed and leaves it, every other one joined.
    void UpdateChanged()
    {
        for (T* item : m_items) {
            auto it = std::find(m_changed.begin(), m_changed.end(), item);
            if (it != m_changed.end())
                m_changed.erase(it);
            else
                m_changed.push_back(item);
        }
        Rewatch();
    }

    // Watches exactly the items held and those in the change list, so that a
    // released proxy is taken out of both.
    void Rewatch()
    {
        if constexpr (kWatched) {
            std::vector<T*> wanted = m_items;
            for (T* item : m_changed) {
                if (std::find(wanted.begin(), wanted.end(), item) == wanted.end())
                    wanted.push_back(item);
            }
            for (T* item : m_watched) {
                if (std::find(wanted.begin(), wanted.end(), item) == wanted.end())
                    m_watcher.Unobserve(item);
            }
            for (T* item : wanted) {
                if (std::find(m_watched.begin(), m_watched.end(), item) == m_watched.end())
                    m_watcher.Observe(item);
            }
            m_watched = std::move(wanted);
        }
    }

private:
    static constexpr bool kWatched = std::is_base_of_v<CSubject, std::remove_const_t<T>>;

    // Hears the items' releases only.
    class CWatcher : public CObserver
    {
    public:
        explicit CWatcher(CSelection& selection) : m_selection(selection) {}
        void OnNotify(CSubject* subject, uint32_t notification) override
        {
            if (notification != NOTIFY_RELEASE)
                return;
            m_selection.Released(subject);
        }

    private:
        CSelection& m_selection;
    };

    // A watched proxy announced its release: it leaves the change list
    // silently, and the items with a notification. The change list never
    // names it, so that no observer reads the dying proxy from there.
    void Released(CSubject* subject)
    {
        (void)subject;
        if constexpr (kWatched) {
            auto same = [subject](T* item) { return static_cast<CSubject*>(item) == subject; };
            std::erase_if(m_changed, same);
            auto it = std::find_if(m_items.begin(), m_items.end(), same);
            if (it == m_items.end()) {
                Rewatch();
                return;
            }
            m_changed.clear();
            m_items.erase(it);
            Rewatch();
            Notify(NOTIFY_UNKNOWN);
        }
    }

    void Announce(uint32_t notification, bool quiet)
    {
        if (!quiet)
            Notify(notification);
    }

    uint32_t m_maximum;
    std::vector<T*> m_items;
    std::vector<T*> m_changed;
    std::vector<T*> m_watched;
    CWatcher m_watcher;
};
