#pragma once
// The colour and gobo libraries the personality targets read with: the
// shipped colour files and gobo folders, read once, as the engine has them
// when a personality file is read. Slots name their colours and gobos from
// these, so a known name in an input finds a real colour or gobo.

#include "FuzzSupport.h"

#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/libraries/LibraryHost.h"

#include <memory>

namespace fuzz {

struct SPersonalityLibraries
{
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
};

inline SPersonalityLibraries& PersonalityLibraries()
{
    static SPersonalityLibraries libraries = [] {
        SPersonalityLibraries made;
        CLibraryHost host;
        host.commonDirectory = (PrivateFolder() / "common").string();
        host.resourceDirectory = STAGORIN_FUZZ_RESOURCES;
        host.version = CVersionNumber(1, 0, 0);
        made.colours = std::make_unique<CColourManager>(nullptr, host);
        made.colours->Load();
        made.gobos = std::make_unique<CGoboManager>(STAGORIN_FUZZ_RESOURCES);
        made.gobos->Load();
        Check(made.colours->CountColours() > 0, "no shipped colours were read");
        Check(made.gobos->GetCountGobo() > 0, "no shipped gobos were read");
        return made;
    }();
    return libraries;
}

} // namespace fuzz
