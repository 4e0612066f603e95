#pragma once
#include "proxy/palettes/PrxPalette.h"
#include "proxy/selection/PrxSelection.h"

class CPrxPaletteManager;

// The mirror of the palette selection, object type 145: a palette is named
// by its index (index 0) and answered by its index (index 1), which is also
// its position in the palette mirror.
class CPrxSelectionPalette : public CPrxSelection<CPrxPalette>
{
public:
    CPrxSelectionPalette(CProxy* hub, CPrxPaletteManager* palettes);

protected:
    CPrxPalette* Resolve(const CMacro& answer) const override;
    bool Address(CPrxPalette* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxPalette* item) const override { return item; }

private:
    CPrxPaletteManager* m_palettes;
};
