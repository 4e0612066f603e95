/*
 * Hands out one mutex, created once even when first calls race.
 */
#include "utils/system/FontLibraryLock.h"

std::mutex& FontLibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}
