/*
 * Supplies the select-fixture dialog for Add Fixture; the caller opens it.
 */
#include "gui/windows/palettes/DeskPaletteDialogs.h"

#include "gui/windows/cues/DialogSelectFixture.h"

CArea2* CDeskPaletteDialogs::MakeSelectFixture(CArea2* parent, CProxyStagorin* hub)
{
    return new CDialogSelectFixture(parent, hub);
}
