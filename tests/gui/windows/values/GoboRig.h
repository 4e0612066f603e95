#pragma once
// Gobo libraries in a resource folder of the test's own, made of the shipped
// libraries' pictures, and a hub whose gobo mirror reads them: the real gobo
// libraries of the user interface, with sizes the tests choose.
#include "../../../proxy/ProxyTestSupport.h"
#include "support/SourcePaths.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gobo_test {

namespace fs = std::filesystem;

inline fs::path ShippedGobos()
{
    return fs::path(STAGORIN_SOURCE_DIR) / "resources" / "glyphs" / "gobo";
}

// A shipped library copied whole under the folder name.
inline void CopyShipped(const fs::path& gobos, const std::string& library)
{
    fs::copy(ShippedGobos() / library, gobos / library, fs::copy_options::recursive);
}

// A library of count pictures named "<stem>NNN.gif", each a copy of a
// shipped picture in turn.
inline void MakeNumbered(const fs::path& gobos, const std::string& folder, const std::string& prefix,
                         const std::string& stem, int count)
{
    const fs::path target = gobos / folder;
    fs::create_directories(target);
    std::ofstream(target / "library.txt") << "Prefix = \"" << prefix << "\"\nLabel = \"" << folder << "\"\n";
    const char* pictures[] = {"Bars.gif", "Cross.gif", "Dots.gif", "Rings.gif", "Star.gif", "Stars.gif"};
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%03d.gif", stem.c_str(), i);
        fs::copy_file(ShippedGobos() / "Patterns" / pictures[i % 6], target / name);
    }
}

// The hub over an engine without parts whose host names the folder as the
// resource folder; its gobo mirror has read the libraries there.
class GoboHub
{
public:
    explicit GoboHub(const fs::path& resources)
        : engine([](EPartSlot, CEngine&) { return CPartSlot{}; }, false, Host(resources))
        , hub(&engine, ProxyFactory())
    {
    }

    static CEngineHost Host(const fs::path& resources)
    {
        CEngineHost host;
        host.libraries.resourceDirectory = resources.string();
        return host;
    }

    proxytest::TestEngine engine;
    proxytest::TestHub hub;
};

} // namespace gobo_test
