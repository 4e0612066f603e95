#pragma once
#include "../libraries/LibraryTestSupport.h"
#include "../RecordingParent.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/libraries/LibraryHost.h"
#include "support/TestFiles.h"

#include <memory>
#include <string>

namespace perstest {

// The gobo and colour libraries a personality test hands its models: a
// "Standard" gobo library of "Open" and "Star", and a "Basic" user colour
// library of "Red" (#FF0000) and "Sea" (0x006080), each in a temporary
// folder named after the test.
struct TestLibraries
{
    explicit TestLibraries(const std::string& name)
        : resources("stagorin-" + name + "-res-"), common("stagorin-" + name + "-common-")
    {
        librarytest::MakeGoboLibrary(resources.Path() / "glyphs" / "gobo" / "Standard", "GB_", "Standard",
                                     {"Open.gif", "Star.gif"});
        gobos = std::make_unique<CGoboManager>(resources.Path().string());
        gobos->Load();
        librarytest::WriteFile(common.Path() / "Colours" / "User" / "user.xml",
                               "<?xml version=\"1.0\" ?>\n<show><libraries><library label=\"Basic\" palette=\"false\">"
                               "<colour label=\"Red\">#FF0000</colour><colour label=\"Sea\">0x006080</colour>"
                               "</library></libraries></show>\n");
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = resources.Path().string();
        colours = std::make_unique<CColourManager>(&colourParent, host);
        colours->Load();
    }

    TemporaryFolder resources;
    TemporaryFolder common;
    std::unique_ptr<CGoboManager> gobos;
    enginetest::RecordingParent colourParent;
    std::unique_ptr<CColourManager> colours;
};

} // namespace perstest
