#pragma once

// Base of the engine's gobo libraries and of the user interface's own copy
// of them; the two share nothing but the folder format.
class CBaseGoboManager
{
public:
    CBaseGoboManager() = default;
    CBaseGoboManager(const CBaseGoboManager&) = delete;
    CBaseGoboManager& operator=(const CBaseGoboManager&) = delete;
    virtual ~CBaseGoboManager() = default;
};
