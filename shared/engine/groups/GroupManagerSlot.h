#pragma once
#include "engine/PartSlot.h"

#include <memory>
#include "engine/files/ShowSection.h"

class CEngine;
class CFixtureLookup;
class CGroupManager;

// The calls of the show-file section "groups": read, written, reset for a
// new show and emptied when a load that includes it starts.
CShowSection MakeGroupSection(CGroupManager* manager);

// The group manager as the engine holds it: its 256 groups made when the
// engine initialises, attached to the section "groups", told of fixtures
// that go or change, reset at teardown and deleted with its groups. The
// lookup answers for the patch (may be null); the slot keeps it while the part lives.
CPartSlot MakeGroupManagerSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures);
