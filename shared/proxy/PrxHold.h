#pragma once
#include "engine/vocabulary/Notification.h"
#include "proxy/Observer.h"

#include <cstdint>

// Keeps what a mirror makes only on demand while the hold is set to that
// mirror: a window that shows it sets the hold to it and lets it go by
// setting another, none, or by going. A mirror that goes meanwhile is
// forgotten. `Take` and `Release` are called in pairs. User-interface
// thread only.
template <class Held, void (Held::*Take)(), void (Held::*Release)()>
class TPrxHold : public CObserver
{
public:
    TPrxHold() = default;
    ~TPrxHold() override { Set(nullptr); }

    // Takes the new mirror's hold before letting go of the old one's, so
    // that setting the same mirror again keeps what it holds.
    void Set(Held* held)
    {
        if (held == m_held)
            return;
        Held* old = m_held;
        m_held = held;
        if (held) {
            Observe(held);
            (held->*Take)();
        }
        if (old) {
            Unobserve(old);
            (old->*Release)();
        }
    }
    Held* Get() const { return m_held; }

    void OnNotify(CSubject* subject, uint32_t notification) override
    {
        if (notification == ENotification::NOTIFY_RELEASE && subject == m_held) {
            Unobserve(subject);
            m_held = nullptr;
        }
    }
    bool ReadsValues() const override { return false; }

private:
    Held* m_held = nullptr;
};
