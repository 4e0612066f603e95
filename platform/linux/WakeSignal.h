#pragma once

// A signal one thread raises and another waits for with poll, select or
// epoll on its descriptor: an eventfd counting the raises not yet taken.
// Raise and Take may be called from any thread; the descriptor lives as long
// as the object. Without a descriptor (the system refused one) raising does
// nothing and nothing is ever taken.
class CWakeSignal
{
public:
    CWakeSignal();
    ~CWakeSignal();
    CWakeSignal(const CWakeSignal&) = delete;
    CWakeSignal& operator=(const CWakeSignal&) = delete;

    // -1 when the system refused one.
    int GetFd() const { return m_fd; }
    // Makes the descriptor readable until the next Take.
    void Raise();
    // True when a raise was waiting; the descriptor is then no longer
    // readable until the next one. Never blocks.
    bool Take();

private:
    int m_fd = -1;
};
