// The cue manager's place for a cuelist measured alone: takes every report
// and drops it.
#pragma once

#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/vocabulary/ObjectType.h"

class QuietManager : public CEnginePart
{
public:
    QuietManager() : CEnginePart(nullptr, EObjectType::CueManager) {}
    void OnMacro(const CMacro&) override {}
    void SendBatch(const CMacroBatch&) override {}
    void Notify(const CMacro&) override {}
};
