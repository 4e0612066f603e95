#include "engine/patterns/PatternHost.h"

#include "engine/Engine.h"

#include <filesystem>

const CEngine* EngineOfPart(const CEnginePart* part)
{
    // A chain of parents is short (engine, manager, page, pattern); the
    // bound only guards against a cycle.
    for (int depth = 0; part && depth < 64; ++depth) {
        if (const auto* engine = dynamic_cast<const CEngine*>(part))
            return engine;
        part = part->GetParent();
    }
    return nullptr;
}

std::int32_t OperatingSystemOfPart(const CEnginePart* part)
{
    const CEngine* engine = EngineOfPart(part);
    return engine ? engine->GetHost().operatingSystem : -1;
}

std::string FontFolderOfPart(const CEnginePart* part)
{
    const CEngine* engine = EngineOfPart(part);
    if (!engine || engine->GetHost().libraries.resourceDirectory.empty())
        return {};
    return (std::filesystem::path(engine->GetHost().libraries.resourceDirectory) / "fonts").string();
}
