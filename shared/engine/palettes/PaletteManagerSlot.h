#pragma once
#include "engine/PartSlot.h"
#include "engine/files/ShowSection.h"

#include <memory>

class CEngine;
class CFixtureLookup;
class CPaletteManager;

// The section "palettes" as the file manager calls it.
CShowSection MakePaletteSection(CPaletteManager* manager);

// The palette manager as the engine holds it: the 256 palettes made at
// initialisation, before the palette selection, whose source it becomes;
// the section "palettes" attached; the macros of palettes, streams and
// changes found by their indexes; streams let go of deleted fixtures and
// bound again when the fixture list changes; the palettes deleted in the
// clearing pass. The lookup answers for the patch (may be null); the slot
// keeps it while the part lives.
CPartSlot MakePaletteManagerSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures);
