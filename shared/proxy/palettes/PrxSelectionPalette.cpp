/*
 * Supplies the generic selection mirror with the palette addressing, turning an answer's index
 * into a palette proxy and a palette proxy into a request's index.
 */
#include "proxy/palettes/PrxSelectionPalette.h"

#include "engine/vocabulary/ObjectType.h"
#include "proxy/palettes/PrxPaletteManager.h"

CPrxSelectionPalette::CPrxSelectionPalette(CProxy* hub, CPrxPaletteManager* palettes)
    : CPrxSelection<CPrxPalette>(hub, EObjectType::SelectionPalette)
    , m_palettes(palettes)
{
}

CPrxPalette* CPrxSelectionPalette::Resolve(const CMacro& answer) const
{
    return m_palettes ? m_palettes->GetPalette(answer.GetIndex1()) : nullptr;
}

bool CPrxSelectionPalette::Address(CPrxPalette* item, int32_t, CMacro& request) const
{
    const int32_t index = item->GetIndex();
    // A palette without a manager has no index, so no request can name it.
    if (index < 0)
        return false;
    request.SetIndex0(index);
    return true;
}
