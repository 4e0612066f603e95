/*
 * Runs a real engine and a proxy hub over temporary folders and checks that the hub's colour and
 * gobo mirrors agree with the engine's libraries. Edits leave through the hub as macro batches,
 * and their effect comes back while the test thread pumps the engine's deliveries, so each step
 * polls until the mirror shows the expected state. The fixture joins engine and hub before a test
 * body runs and parts them again afterwards. One test follows the colours through loading,
 * editing, removing, clearing and adding; the other compares the gobo keys of both sides.
 */
#include "engine/Engine.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/libraries/PrxColourManager.h"
#include "proxy/libraries/PrxGoboManager.h"

#include "../../engine/libraries/LibraryTestSupport.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace librarytest;

namespace {

// One colour as a mirror should show it. Its place in the surrounding vector is the index it must
// have there.
struct Expected
{
    std::string label;
    CColourRgba colour;
};

// The folders and the log capture are members initialised before the constructor body runs, so the
// files can be written and the log is already listening when the body creates the engine.
class LibrariesEndToEnd : public ::testing::Test
{
protected:
    LibrariesEndToEnd()
    {
        // The recursive option matters: without it only files lying directly in the folder are
        // copied, and the gobo libraries sit in subfolders.
        fs::copy(fs::path(STAGORIN_SOURCE_DIR) / "resources" / "glyphs", resources.Path() / "glyphs",
                 fs::copy_options::recursive);
        // Two files give two libraries with 3 + 2 = 5 colours, the numbers the first test expects
        // in the log. "Standard" from a.xml becomes library 0 and "Warm" from b.xml library 1.
        WriteFile(resources.Path() / "colours" / "a.xml",
                  "<?xml version=\"1.0\" ?>\n<show><libraries>"
                  "<library label=\"Standard\" palette=\"false\"><colour label=\"Red\">#FF0000</colour>"
                  "<colour label=\"Green\">#00FF00</colour><colour label=\"Blue\">#0000FF</colour></library>"
                  "</libraries></show>\n");
        WriteFile(resources.Path() / "colours" / "b.xml",
                  "<?xml version=\"1.0\" ?>\n<show><libraries>"
                  "<library label=\"Warm\" palette=\"false\"><colour label=\"Amber\">#FFBF00</colour>"
                  "<colour label=\"Candle\">#FFB050</colour></library></libraries></show>\n");

        CEngineHost host;
        host.options.dataDirectory = data.Path().string();
        host.options.editionName = "Stagorin";
        host.files.dataDirectory = data.Path().string();
        host.files.editionName = "Stagorin";
        host.files.isEditionName = [](const std::string& name) { return name == "Stagorin"; };
        // This folder starts out empty. The log lines checked in the first test show the colour
        // files being copied out of the resources before they are loaded from here.
        host.libraries.commonDirectory = common.Path().string();
        host.libraries.resourceDirectory = resources.Path().string();
        host.libraries.dataDirectory = data.Path().string();
        host.libraries.version = CVersionNumber(1, 4, 39);
        engine = std::make_unique<CEngine>(host);
        hub = std::make_unique<CProxyStagorin>(engine.get());
        // Hub and engine point at each other, so the link back can only be set once both exist.
        engine->SetProxy(hub.get());
    }
    ~LibrariesEndToEnd() override
    {
        // The engine must let go of the hub before the hub is destroyed, or it would keep a
        // dangling pointer. The hub in turn goes before the engine whose pointer it was given.
        engine->SetProxy(nullptr);
        hub.reset();
        engine.reset();
    }

    // Delivers first and then tests, so a condition that already holds costs one round. With 6000
    // rounds and a pause of 5 ms it waits at least 30 seconds before returning false, which is why
    // callers wrap it in ASSERT_TRUE.
    bool DeliverUntil(const std::function<bool()>& done)
    {
        for (int round = 0; round < 6000; ++round) {
            engine->DeliverToProxy();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The mirror holds exactly these libraries and colours.
    bool MirrorEquals(const std::vector<std::pair<std::string, std::vector<Expected>>>& libraries) const
    {
        const CPrxColourManager* colours = hub->GetColourManager();
        // The counts are compared before anything is indexed, so the loops only ask for positions
        // that exist. While polling, a half-filled mirror is a normal case and simply gives false.
        if (colours->GetLibraryCount() != libraries.size())
            return false;
        for (size_t l = 0; l < libraries.size(); ++l) {
            const CPrxColourLibrary* library = colours->GetLibrary(int(l));
            if (library->GetLabel() != libraries[l].first ||
                library->GetColourCount() != libraries[l].second.size())
                return false;
            for (size_t c = 0; c < libraries[l].second.size(); ++c) {
                const CPrxColourItem* item = library->GetColour(c);
                if (item->GetLabel() != libraries[l].second[c].label ||
                    !(item->GetColour() == libraries[l].second[c].colour))
                    return false;
            }
        }
        return true;
    }

    // Sends a batch of one macro and does not wait for its effect; the tests follow it with
    // DeliverUntil.
    void Post(const CMacro& macro)
    {
        CMacroBatch batch;
        batch.Add(macro);
        hub->Send(batch);
    }
    // Builds one command. For colours index0 is the library and index1 the colour in it; callers
    // pass -1 for an index the object does not need.
    static CMacro Edit(int32_t type, int32_t command, int32_t index0, int32_t index1, const CArgument& value)
    {
        CMacro macro(type, command);
        macro.SetIndex0(index0);
        macro.SetIndex1(index1);
        macro.SetValue(value);
        return macro;
    }

    LogCapture log;
    TemporaryFolder common{"stagorin-e2e-common-"};
    TemporaryFolder resources{"stagorin-e2e-resources-"};
    TemporaryFolder data{"stagorin-e2e-data-"};
    std::unique_ptr<CEngine> engine;
    std::unique_ptr<CProxyStagorin> hub;
};

// The same values as the hex texts in a.xml and b.xml, for example "#FFBF00" is 0xFF, 0xBF, 0x00.
// The texts name no alpha, and the mirror is expected to show 255.
const CColourRgba kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);
const CColourRgba kAmber(0xFF, 0xBF, 0x00, 255), kCandle(0xFF, 0xB0, 0x50, 255);

} // namespace

TEST_F(LibrariesEndToEnd, TheMirrorFollowsTheEnginesColourLibraries)
{
    ASSERT_TRUE(DeliverUntil([&] {
        return MirrorEquals({{"Standard", {{"Red", kRed}, {"Green", kGreen}, {"Blue", kBlue}}},
                             {"Warm", {{"Amber", kAmber}, {"Candle", kCandle}}}});
    }));

    // The engine loaded the colours, then the gobos.
    std::vector<std::string> order;
    // Lines of other sources, such as "PrxGoboManager", are left out, so the order checked is that
    // of the engine's two managers alone.
    for (const LogLine& line : log.Take())
        if (line.source == "ColourManager" || line.source == "GoboManager")
            order.push_back(line.text);
    const std::string gobos = (resources.Path() / "glyphs" / "gobo").string();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], "Copying files from " + (resources.Path() / "colours").string());
    EXPECT_EQ(order[1], "Loading from \"" + (common.Path() / "Colours").string() + "\"");
    EXPECT_EQ(order[2], "2 families loaded (5 colours)");
    EXPECT_EQ(order[3], "Loading gobos from \"" + gobos + "\"");
    // The compared text "4 libraries loaded (46" is exactly 22 characters long; whatever follows
    // the gobo count is not checked.
    EXPECT_EQ(order[4].substr(0, 22), "4 libraries loaded (46");
    EXPECT_TRUE(log.Has("PrxGoboManager", "4 libraries loaded"));

    // Changes made by the engine's own protocol reach the mirror.
    Post(Edit(EObjectType::Colour, ECommand::SetColour, 0, 1, CArgument::CArgumentOfColourRgba(CColourRgba(1, 2, 3, 255))));
    // The lookups may be chained without null checks because the wait above proved that library 0
    // has three colours.
    ASSERT_TRUE(DeliverUntil([&] { return hub->GetColourManager()->GetLibrary(0)->GetColour(1)->GetColour() == CColourRgba(1, 2, 3, 255); }));
    Post(Edit(EObjectType::Colour, ECommand::SetLabel, 1, 0, CArgument::CArgumentOfString("Saffron")));
    ASSERT_TRUE(DeliverUntil([&] {
        return MirrorEquals({{"Standard", {{"Red", kRed}, {"Green", CColourRgba(1, 2, 3, 255)}, {"Blue", kBlue}}},
                             {"Warm", {{"Saffron", kAmber}, {"Candle", kCandle}}}});
    }));

    // Removing the first colour: the first mirror goes, the others are asked again.
    Post(Edit(EObjectType::ColourLibrary, ECommand::Remove, 0, -1, CArgument::CArgumentOfUnsigned(0)));
    ASSERT_TRUE(DeliverUntil([&] {
        return MirrorEquals({{"Standard", {{"Green", CColourRgba(1, 2, 3, 255)}, {"Blue", kBlue}}},
                             {"Warm", {{"Saffron", kAmber}, {"Candle", kCandle}}}});
    }));
    // A string value names the colour by its label, and case does not matter: "candle" removes
    // "Candle" from library 1.
    Post(Edit(EObjectType::ColourLibrary, ECommand::Remove, 1, -1, CArgument::CArgumentOfString("candle")));
    ASSERT_TRUE(DeliverUntil([&] {
        return MirrorEquals({{"Standard", {{"Green", CColourRgba(1, 2, 3, 255)}, {"Blue", kBlue}}},
                             {"Warm", {{"Saffron", kAmber}}}});
    }));

    Post(Edit(EObjectType::ColourManager, ECommand::Clear, -1, -1, CArgument()));
    ASSERT_TRUE(DeliverUntil([&] { return MirrorEquals({}); }));
    // No label is given, so the engine chooses one. After the clearing above the new library is
    // "Library01", without colours.
    Post(Edit(EObjectType::ColourManager, ECommand::Add, -1, -1, CArgument()));
    ASSERT_TRUE(DeliverUntil([&] { return MirrorEquals({{"Library01", {}}}); }));
}

TEST_F(LibrariesEndToEnd, TheUserInterfaceFindsTheEnginesGoboKeys)
{
    // Once the engine dispatched a batch, its start (and the gobo load) is over.
    ASSERT_TRUE(DeliverUntil([&] { return hub->GetColourManager()->GetLibraryCount() == 2; }));
    ASSERT_TRUE(DeliverUntil([&] { return engine->GetReceivedBatchCount() > 0; }));

    // From here on the test reads the engine's parts directly from its own thread, so the loading
    // has to be finished by now.
    const CGoboManager* gobos = engine->GetGoboManager();
    const CPrxGoboManager* proxies = hub->GetGoboManager();
    ASSERT_NE(gobos, nullptr);
    ASSERT_NE(proxies, nullptr);
    // Sets, because the two sides may list the same gobos in a different order. Equal keys would
    // also collapse into one, so the size of 46 below shows that all the keys differ.
    std::set<std::string> engineKeys, proxyKeys;
    for (size_t l = 0; l < gobos->GetLibraryCount(); ++l)
        for (size_t g = 0; g < gobos->GetLibrary(l)->GetCountGobo(); ++g)
            engineKeys.insert(gobos->GetLibrary(l)->GetGobo(g)->GetKey());
    for (size_t l = 0; l < proxies->GetLibraryCount(); ++l)
        for (size_t g = 0; g < proxies->GetLibrary(l)->GetGoboCount(); ++g)
            proxyKeys.insert(proxies->GetLibrary(l)->GetGobo(g)->GetKey());
    EXPECT_EQ(engineKeys, proxyKeys);
    EXPECT_EQ(engineKeys.size(), 46u); // the shipped gobos, "--" of "Numbered" among them
    // One side is asked in lower case and the other in upper case; both must reach their open
    // gobo.
    EXPECT_EQ(gobos->GetOpenGobo(), gobos->FindGobo("gb_open"));
    EXPECT_EQ(proxies->GetOpenGobo(), proxies->FindGobo("GB_OPEN"));
    EXPECT_EQ(engine->GetColourManager()->GetColourByLabel("candle"), kCandle);
}
