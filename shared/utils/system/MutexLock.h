#pragma once

class CMutex;
struct SDL_mutex;

// Holds the mutex of a cell for the length of a scope. A null cell pointer or an
// empty cell neither locks nor unlocks.
class CMutexLock
{
public:
    explicit CMutexLock(CMutex* cell);
    ~CMutexLock();

    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

    // Releases the mutex early; the release at the end of the scope then does nothing.
    void Unlock();

private:
    CMutex* m_cell;
    // The mutex this lock took, so that a release never touches one it did not lock.
    SDL_mutex* m_locked = nullptr;
};
