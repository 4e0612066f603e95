#pragma once

struct SDL_mutex;

// A heap cell holding one SDL mutex, kept by a part that is used from several
// threads. SDL mutexes are re-entrant: the thread that holds one may lock it again.
// The cell may be emptied (Destroy) while its owner lives on; a lock over an empty
// cell then does nothing, so the owner's guarded code runs unlocked.
class CMutex
{
public:
    // Creates the SDL mutex; when SDL cannot make one the cell stays empty.
    CMutex();
    ~CMutex();

    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // Destroys the held mutex and empties the cell; an empty cell is left as it is.
    void Destroy();

    SDL_mutex* GetMutex() const { return m_mutex; }
    bool HoldsMutex() const { return m_mutex != nullptr; }

private:
    SDL_mutex* m_mutex = nullptr;
};
