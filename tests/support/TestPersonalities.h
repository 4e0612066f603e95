#pragma once
// A personality library for tests, read from folders of manufacturer files:
// the test content in tests/data/personalities, and the shipped factory
// files when a test wants them too. Every file lands in the factory part of
// a library made in a temporary folder; the colour and gobo libraries come
// from the program's resources.
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/libraries/LibraryHost.h"
#include "engine/personality/PersManager.h"
#include "support/TestFiles.h"
#include "utils/fixtures/PersReference.h"
#include "support/SourcePaths.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testpersonalities {

// Our own manufacturer files, one per test manufacturer.
inline std::filesystem::path TestFolder()
{
    return std::filesystem::path(STAGORIN_SOURCE_DIR) / "tests" / "data" / "personalities";
}

// The factory files the program ships.
inline std::filesystem::path ShippedFolder()
{
    return std::filesystem::path(STAGORIN_SOURCE_DIR) / "resources" / "personalities";
}

// The personality texts of the test manufacturer "Test Fixtures".
inline constexpr const char* kRgbPar = "\"Test Fixtures\" \"RGB Par\" \"-\" \"-1\"";
inline constexpr const char* kSpot16 = "\"Test Fixtures\" \"Spot 16\" \"-\" \"-1\"";
inline constexpr const char* kHead20 = "\"Test Fixtures\" \"Head 20\" \"Standard\" \"-1\"";
inline constexpr const char* kBar4 = "\"Test Fixtures\" \"Pixel Bar 12\" \"4 Cells\" \"-1\"";
inline constexpr const char* kBar8 = "\"Test Fixtures\" \"Pixel Bar 12\" \"8 Cells\" \"-1\"";
inline constexpr const char* kBar12 = "\"Test Fixtures\" \"Pixel Bar 12\" \"12 Cells\" \"-1\"";

// Owns the three libraries; the personality library reports to the parent
// given (may be null).
class TestPersonalityLibrary
{
public:
    explicit TestPersonalityLibrary(CEnginePart* parent = nullptr,
                                    const std::vector<std::filesystem::path>& folders = {TestFolder()})
    {
        namespace fs = std::filesystem;
        const fs::path factory = m_common.Path() / "Personalities" / "Factory";
        fs::create_directories(factory);
        fs::create_directories(m_common.Path() / "Personalities" / "User");
        for (const fs::path& folder : folders)
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file() && entry.path().extension() == ".xml")
                    fs::copy_file(entry.path(), factory / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);

        const std::string resources = (fs::path(STAGORIN_SOURCE_DIR) / "resources").string();
        CLibraryHost colourHost;
        colourHost.commonDirectory = m_common.Path().string();
        colourHost.resourceDirectory = resources;
        colourHost.version = CVersionNumber(9, 9, 9);
        m_colours = std::make_unique<CColourManager>(parent, colourHost);
        m_colours->Load();
        m_gobos = std::make_unique<CGoboManager>(resources);
        m_gobos->Load();
        // No resource folder: the factory part is exactly the files copied above.
        CLibraryHost host;
        host.commonDirectory = m_common.Path().string();
        host.version = CVersionNumber(9, 9, 9);
        m_library = std::make_unique<CPersManager>(parent, host);
        m_library->Initialise(m_colours.get(), m_gobos.get());
        m_library->Load();
    }
    ~TestPersonalityLibrary()
    {
        m_library.reset();
        m_gobos.reset();
        m_colours.reset();
    }

    CPersManager* Get() const { return m_library.get(); }
    CGoboManager* Gobos() const { return m_gobos.get(); }
    CColourManager* Colours() const { return m_colours.get(); }
    const std::filesystem::path& CommonFolder() const { return m_common.Path(); }

    // The reference a personality text names in the factory part.
    CPersReference Resolve(const std::string& text, bool user = false) const
    {
        CPersReference reference;
        reference.SetText(text, m_library.get(), user);
        return reference;
    }

private:
    TemporaryFolder m_common{"stagorin-personalities-"};
    std::unique_ptr<CColourManager> m_colours;
    std::unique_ptr<CGoboManager> m_gobos;
    std::unique_ptr<CPersManager> m_library;
};

} // namespace testpersonalities
