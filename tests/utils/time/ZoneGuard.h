#pragma once
#include "support/ScopedEnv.h"

#include <ctime>

// Puts the process in a given time zone (a POSIX TZ text, so no zone files
// are needed) for the life of the object, then restores the one it had.
class ZoneGuard
{
public:
    explicit ZoneGuard(const char* zone)
        : m_zone("TZ", zone)
    {
        tzset();
    }

private:
    // Declared before the variable's guard so that it goes after it: the C
    // library reads the zone again only once the old value is back.
    struct ZoneReread
    {
        ~ZoneReread() { tzset(); }
    } m_reread;
    CScopedEnv m_zone;
};
