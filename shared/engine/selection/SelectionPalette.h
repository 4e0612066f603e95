#pragma once
#include "engine/selection/SourcedSelection.h"

#include <cstdint>

class CPalette;

// The selected palettes, object type 145: the same commands as the other
// selections, but every change of the list is reported as NOTIFY_LIST. A
// palette is named by its position in the palette manager (index 0); a
// palette that is deleted removes itself from the selection.
//
// Engine thread only.
class CSelectionPalette : public CSourcedSelection<CPalette, CSelectionPalette>
{
public:
    explicit CSelectionPalette(CEnginePart* parent);

    // An absent palette is appended and NOTIFY_LIST sent unless quiet; a
    // present or null one changes nothing.
    void Add(CPalette* palette, bool quiet = false);
    // A present palette leaves with NOTIFY_LIST.
    void Remove(CPalette* palette);
    void Toggle(CPalette* palette);
    // NOTIFY_LIST when a non-empty list is emptied, and again when the
    // palette is added; null only empties.
    void Set(CPalette* palette);
    // A non-empty list is emptied with NOTIFY_LIST.
    void Clear() { CSourcedSelection::Clear(); }
};
