#pragma once
#include <cstdint>
#include <string>

class CEngine;
class CEnginePart;

// What a pattern reads of the engine it lives in, found through its
// parents. A pattern outside an engine (in tests of its own) has none.
const CEngine* EngineOfPart(const CEnginePart* part);

// The operating-system number the application gave the engine (1 macOS,
// 2 Linux, ...); -1 outside an engine.
std::int32_t OperatingSystemOfPart(const CEnginePart* part);

// The "fonts" folder of the program's resources; empty outside an engine
// or when the engine has no resources folder.
std::string FontFolderOfPart(const CEnginePart* part);
