#pragma once

// The data the touch-panel part shares with the user interface: none.
class CBaseTouchManager
{
public:
    CBaseTouchManager() = default;
    virtual ~CBaseTouchManager() = default;
};
