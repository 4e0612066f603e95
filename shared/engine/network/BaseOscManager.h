#pragma once

// What the OSC part and its user-interface mirror share. It holds no data:
// each side keeps the messages it needs itself.
class CBaseOscManager
{
public:
    CBaseOscManager() = default;
    virtual ~CBaseOscManager() = default;
};
