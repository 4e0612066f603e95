#pragma once
#include "gui/windows/palettes/PaletteDialogs.h"

// The desk's dialogs for the palette window: the fixture chooser of Add
// Fixture is the select-fixture dialog.
//
// User-interface thread only.
class CDeskPaletteDialogs : public CPaletteDialogs
{
public:
    CArea2* MakeSelectFixture(CArea2* parent, CProxyStagorin* hub) override;
};
