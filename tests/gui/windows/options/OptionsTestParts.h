#pragma once
// The options part as the window tests and benchmarks build it: the
// program's own, with a host of the test's (its data folder, and what it
// calls when the language changes).
#include "engine/Engine.h"
#include "engine/PartSlot.h"
#include "engine/options/Options.h"
#include "engine/options/OptionsHost.h"

namespace optionstest {

inline CPartSlot MakeOptionsPart(CEngine& owner, const COptionsHost& host)
{
    auto* made = new COptions(&owner, host);
    CPartSlot part;
    part.object = made;
    part.part = made;
    part.init = [made] { made->Load(); };
    part.destroy = [made] { delete made; };
    // Saved when the engine saves it, and at its end.
    part.react = [made](EEngineEvent event, CEnginePart*, std::uint32_t) {
        if (event == EEngineEvent::SaveOptionsIfModified)
            made->SaveIfModified();
    };
    return part;
}

} // namespace optionstest
