#pragma once

class CArea2;
class CProxyStagorin;

// Makes the fixture chooser the palette window's Add Fixture opens, which
// another part of the program builds. Its owner implements it; while none
// is installed Add Fixture opens nothing.
//
// User-interface thread only.
class CPaletteDialogs
{
public:
    virtual ~CPaletteDialogs() = default;

    // A new fixture chooser over the hub; it edits the fixture selection
    // itself and ends with result 1 when confirmed. Null when there is none.
    virtual CArea2* MakeSelectFixture(CArea2* parent, CProxyStagorin* hub) = 0;
};
