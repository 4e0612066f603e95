#pragma once
#include "engine/PartSlot.h"

#include <memory>

class CEngine;
class CFixtureLookup;

// The fixture selection as the engine holds it: built after the groups,
// linked to the patch and the groups when the engine initialises, told of
// fixtures that go or are relabelled, of a cleared patch and of the groups'
// marks, and detached at teardown. The lookup answers for the patch (may be
// null); the slot keeps it while the part lives.
CPartSlot MakeSelectionFixtureSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures);
