#pragma once

// The data the sACN part shares with the user-interface side: none; the
// part only sends.
class CBasesAcnManager
{
public:
    virtual ~CBasesAcnManager() = default;
};
