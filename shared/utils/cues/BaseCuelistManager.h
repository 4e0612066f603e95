#pragma once

// What the engine's cue manager and its mirror share: nothing but their
// kind. Neither is copied.
class CBaseCuelistManager
{
public:
    CBaseCuelistManager() = default;
    CBaseCuelistManager(const CBaseCuelistManager&) = delete;
    CBaseCuelistManager& operator=(const CBaseCuelistManager&) = delete;

protected:
    ~CBaseCuelistManager() = default;
};
