/*
 * Checks the gobo and colour files in the source tree's resources, both with outside tools and
 * with the program's own loaders. The gobo images are decoded twice and compared byte by byte,
 * then loaded by the engine and the proxy to compare keys and files. The colour files are checked
 * by an XML tool and walked by hand, and the totals counted on that walk are what the engine's
 * manager must reach after loading them. The tests run external commands, so those tools have to
 * be installed.
 */
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboFolders.h"
#include "engine/libraries/GoboManager.h"
#include "proxy/libraries/PrxGoboManager.h"

#include "../../engine/RecordingParent.h"
#include "../../engine/libraries/LibraryTestSupport.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/text/FolderListing.h"
#include "utils/text/XmlLoading.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(STAGORIN_SOURCE_DIR) + "/resources";

// Lists the images library by library with the shared folder functions. The pixel test depends on
// this order, and the key test uses the length as its expected count.
std::vector<std::string> ShippedGobos()
{
    std::vector<std::string> files;
    for (const std::string& library : ListGoboLibraries(GoboFolderOf(kResources)))
        for (const std::string& image : ListGoboImages(library))
            files.push_back(image);
    return files;
}

} // namespace

TEST(ShippedGobos, DecodeToThePixelsImageMagickDecodes)
{
    const std::vector<std::string> files = ShippedGobos();
    // A lower limit, so that a wrong path with an empty list cannot let the test pass without
    // comparing anything.
    ASSERT_GE(files.size(), 30u);
    std::string command = "convert";
    // All files go into a single command. The quotes keep a path with spaces together as one
    // argument.
    for (const std::string& file : files)
        command += " '" + file + "'";
    std::string pixels;
    // "rgba:-" writes raw pixels to standard output without any header, one picture after the
    // other in the order of the arguments, so the loop below can walk them with a running offset.
    ASSERT_TRUE(RunCommand(command + " rgba:-", &pixels));

    size_t offset = 0;
    for (const std::string& file : files) {
        CQuorvixImage image;
        image.LoadFile(file);
        ASSERT_EQ(image.GetWidth(), 64u) << file;
        ASSERT_EQ(image.GetHeight(), 64u) << file;
        // Four bytes for each pixel: 64 * 64 * 4 = 16384 bytes for an image.
        const size_t bytes = size_t(image.GetWidth()) * image.GetHeight() * 4;
        // Must hold before the comparison, which would otherwise read past the end of the tool's
        // output.
        ASSERT_LE(offset + bytes, pixels.size()) << file;
        EXPECT_EQ(std::memcmp(image.GetPixels(), pixels.data() + offset, bytes), 0) << file;
        offset += bytes;
    }
    // Bytes left over would mean that the tool found more pictures than files, for instance a
    // second frame in a GIF.
    EXPECT_EQ(offset, pixels.size());
}

// That the script draws the same bytes again is checked by the test
// make_gobos_reproducible (tests/data/gobos/check-reproducible.sh).

TEST(ShippedGobos, BothSidesGiveTheSameKeysAndTheBuiltIns)
{
    librarytest::LogCapture log;
    CGoboManager engine(kResources);
    engine.Load();
    CPrxGoboManager proxies(nullptr, kResources);

    std::set<std::string> engineKeys;
    for (size_t l = 0; l < engine.GetLibraryCount(); ++l)
        for (size_t g = 0; g < engine.GetLibrary(l)->GetCountGobo(); ++g)
            engineKeys.insert(engine.GetLibrary(l)->GetGobo(g)->GetKey());
    std::set<std::string> proxyKeys;
    for (size_t l = 0; l < proxies.GetLibraryCount(); ++l)
        for (size_t g = 0; g < proxies.GetLibrary(l)->GetGoboCount(); ++g) {
            CPrxGobo* gobo = proxies.GetLibrary(l)->GetGobo(g);
            proxyKeys.insert(gobo->GetKey());
            ASSERT_NE(engine.FindGobo(gobo->GetKey()), nullptr) << gobo->GetKey();
            // The same key must lead to the same file on both sides; equal key sets alone would
            // not show that.
            EXPECT_EQ(engine.FindGobo(gobo->GetKey())->GetFile().GetPath(), gobo->GetFile().GetPath());
        }
    EXPECT_EQ(engineKeys, proxyKeys);
    // The set drops duplicates, so equal sizes mean that no two image files share a key.
    EXPECT_EQ(engineKeys.size(), ShippedGobos().size());

    // Each prefix ends in its only "_", so every gobo is reachable.
    for (size_t l = 0; l < engine.GetLibraryCount(); ++l) {
        const std::string prefix = engine.GetLibrary(l)->GetPrefix();
        // For "GB_" the first "_" is at 2, which is the length 3 minus 1. A prefix like "A_B_"
        // would give 1 instead of 3 and fail.
        EXPECT_EQ(prefix.find('_'), prefix.size() - 1) << prefix;
    }
    ASSERT_NE(engine.GetOpenGobo(), nullptr);
    ASSERT_NE(engine.GetClosedGobo(), nullptr);
    EXPECT_EQ(engine.GetOpenGobo()->GetKey(), "GB_OPEN");
    EXPECT_EQ(engine.GetClosedGobo()->GetKey(), "GB_CLOSED");
    EXPECT_NE(proxies.GetUnknownGobo(), nullptr);
    EXPECT_EQ(proxies.GetOpenGobo()->GetKey(), "GB_OPEN");
    EXPECT_NE(engine.FindGobo("NO_01"), nullptr);
    EXPECT_NE(engine.FindGobo("NO_12"), nullptr);
    // A library is searched by the bare name "01", whereas the managers are searched by the full
    // key "NO_01".
    EXPECT_NE(proxies.FindLibraryByFolder("Numbered")->FindGobo("01"), nullptr);
    EXPECT_FALSE(log.Has("GoboLibrary", "Error reading \"library.txt\"."));
}

TEST(ShippedColours, ValidFilesWhoseColoursAllParse)
{
    std::vector<std::string> files;
    ListFolderEntries(kResources + "/colours", "*.xml", files, true);
    ASSERT_GE(files.size(), 3u);
    std::string command = "xmllint --noout";
    // With --noout xmllint prints no document, only errors, and its exit status tells whether
    // every file was well formed.
    for (const std::string& file : files)
        command += " '" + file + "'";
    EXPECT_TRUE(RunCommand(command + " 2>&1"));

    size_t colours = 0;
    std::set<std::string> labels;
    for (const std::string& file : files) {
        TiXmlDocument document;
        ASSERT_TRUE(LoadXmlFile(document, file, SXmlLimits(), std::string())) << file;
        const TiXmlElement* libraries = document.FirstChildElement("show")->FirstChildElement("libraries");
        ASSERT_NE(libraries, nullptr) << file;
        // Takes every child element as a library, whatever its tag, so a stray element without a
        // label fails the test.
        for (const TiXmlElement* library = libraries->FirstChildElement(); library;
             library = library->NextSiblingElement()) {
            ASSERT_NE(library->Attribute("label"), nullptr);
            EXPECT_STREQ(library->Attribute("palette"), "false");
            // A set, so a label used in two files counts once. The library count at the end has to
            // equal the number of different labels.
            labels.insert(library->Attribute("label"));
            for (const TiXmlElement* colour = library->FirstChildElement(); colour;
                 colour = colour->NextSiblingElement()) {
                CColourRgba value(1, 2, 3, 4);
                ASSERT_NE(colour->GetText(), nullptr);
                EXPECT_TRUE(value.ParseText(colour->GetText())) << colour->GetText();
                EXPECT_NE(colour->Attribute("label"), nullptr);
                // Counted independently of the engine, to be compared with its own total below.
                ++colours;
            }
        }
    }
    EXPECT_EQ(labels.count("Standard"), 1u);

    // Loaded by the engine as a first start would.
    TemporaryFolder common("stagorin-shipped-colours-");
    // The common folder is new and empty, so the colours can only come from the shipped resources.
    enginetest::RecordingParent parent;
    CLibraryHost host;
    host.commonDirectory = common.Path().string();
    host.resourceDirectory = kResources;
    host.version = CVersionNumber(1, 0, 0);
    CColourManager manager(&parent, host);
    manager.Load();
    EXPECT_NE(manager.FindLibrary("Standard"), nullptr);
    EXPECT_EQ(manager.CountColours(), colours);
    EXPECT_EQ(manager.GetLibraryCount(), labels.size());
    EXPECT_EQ(manager.GetColourByLabel("Red"), CColourRgba(255, 0, 0, 255));
}
