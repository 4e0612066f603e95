#pragma once
// The action lists a network target's input reaches: an action manager
// without an engine, holding the lists of an "actions" section.

#include "FuzzSupport.h"

#include "engine/actions/ActionManager.h"

#include <tinyxml.h>

namespace fuzz {

inline CActionManager* MakeActions(const char* section)
{
    auto* actions = new CActionManager(nullptr);
    TiXmlDocument document;
    document.Parse(section);
    Check(document.RootElement() != nullptr, "the action lists do not parse");
    actions->ReadSection(*document.RootElement());
    return actions;
}

} // namespace fuzz
