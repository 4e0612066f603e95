#pragma once
#include "engine/PartSlot.h"
#include "engine/files/ShowSection.h"

class CEngine;
class CMatrix;

// The matrix as the engine holds it: initialised once every part exists
// (it then heads the fixture list with its layers and owns the show-file
// section "matrix"), ticked between the programmer and the fixtures,
// emptied when the engine shuts down. It finds its members and layers for
// the engine and lets go of fixtures, renamed fixtures and personality
// objects as the engine tells it.
CPartSlot MakeMatrixSlot(CEngine& engine);

// The calls of the show-file section "matrix".
CShowSection MakeMatrixSection(CMatrix* matrix);

// The layer selection: given the matrix when the engine initialises, a
// destroyed layer leaves it.
CPartSlot MakeSelectionLayerSlot(CEngine& engine);
