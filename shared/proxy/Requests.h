#pragma once
#include "engine/MacroBatch.h"

#include <cstdint>
#include <initializer_list>

class CMacro;

// The requests a proxy sends in answer to a macro of the engine: one copy of
// that macro per command, with the command replaced, in the order given, all
// in one batch. No commands make an empty batch.
CMacroBatch MakeRequests(const CMacro& macro, std::initializer_list<int32_t> commands);
