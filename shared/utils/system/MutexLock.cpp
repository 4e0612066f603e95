#include "utils/system/MutexLock.h"

#include "utils/system/Mutex.h"

#include <SDL.h>

CMutexLock::CMutexLock(CMutex* cell)
    : m_cell(cell)
{
    if (m_cell && m_cell->HoldsMutex() && SDL_LockMutex(m_cell->GetMutex()) == 0)
        m_locked = m_cell->GetMutex();
}

CMutexLock::~CMutexLock()
{
    Unlock();
}

void CMutexLock::Unlock()
{
    if (!m_locked)
        return;
    // An owner that emptied its cell while holding the lock has destroyed the
    // mutex with it; unlocking that one would touch freed memory.
    if (m_cell && m_cell->GetMutex() == m_locked)
        SDL_UnlockMutex(m_locked);
    m_locked = nullptr;
}
