/*
 * Pairs SDL's create and destroy calls; nulling the pointer makes repeated Destroy calls do
 * nothing.
 */
#include "utils/system/Mutex.h"

#include <SDL.h>

CMutex::CMutex()
    : m_mutex(SDL_CreateMutex())
{
}

CMutex::~CMutex()
{
    Destroy();
}

void CMutex::Destroy()
{
    if (m_mutex)
    {
        SDL_DestroyMutex(m_mutex);
        m_mutex = nullptr;
    }
}
