#pragma once
#include "utils/digest/Digest.h"

#include <cstdint>
#include <vector>

class CObserver;

// Something user-interface objects watch. Observers are told a notification
// number and then read what they need from the subject themselves. The
// subject also caches a digest of its state so proxies can compare it with
// the digest their engine part reports and refresh only what changed.
// User-interface thread only; nothing here is locked.
class CSubject
{
public:
    CSubject();
    CSubject(const CSubject&) = delete;
    CSubject& operator=(const CSubject&) = delete;
    virtual ~CSubject();

    // Appends without looking for an earlier entry: attaching twice means
    // being notified twice.
    virtual void Attach(CObserver* observer);
    // Removes every entry of the observer.
    virtual void Detach(CObserver* observer);
    // The observer attached last hears first; afterwards the digest is stale.
    virtual void Notify(uint32_t notification);
    virtual void Invalidate();
    virtual CDigest ComputeDigest();

    CDigest GetDigest();
    bool IsStale() const { return m_stale; }
    size_t GetObserverCount() const { return m_observers.size(); }

protected:
    // The entries as attached, the first attached first.
    const std::vector<CObserver*>& GetObservers() const { return m_observers; }
    // Tells every observer the subject is released and lets each go, as the
    // destructor does; called earlier by a class of its own, its own Detach
    // runs for each.
    void ReleaseAllObservers();

    bool m_stale = true;

private:
    std::vector<CObserver*> m_observers;
    CDigest m_digest;
};
