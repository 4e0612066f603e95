/*
 * Checks how an executable's path becomes an edition number, what names, brands and addresses
 * belong to that number, and how the application's static values live and die with the application
 * object. The AppEdition tests call static functions and build no application. The AppLife tests
 * then build one inside a block, look at the shared values while it stands, and look again after
 * the block has destroyed it. Their order matters: the first expects a process that has had no
 * application, and the second leaves the state changed again. Both put the data folder under a
 * temporary root before building anything.
 */
#include "app/App.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"
#include "app/LanguageManager.h"
#include "app/App2.h"
#include "app/AudioOutManager.h"
#include "gui/FontManager.h"

#include "utils/time/Clock.h"
#include "utils/log/LogMessage.h"
#include "utils/log/Logger.h"

#include <gtest/gtest.h>

#include <stdio_ext.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct SEditionCase
{
    const char* executable;
    int edition;
};

TEST(AppEdition, ChosenByTheExecutablesName)
{
    // Two steps are tested together: the path is cut to a bare name, and the name is looked up
    // without regard to case. "/opt/desk/STAGORINPRO.bin" becomes "STAGORINPRO" and gives 14. The
    // whole name must match, so "Stagorin2" and "Stagori" both fall to 21. ".Stagorin" is cut
    // before its dot to an empty name, which also gives 21.
    const std::vector<SEditionCase> cases = {
        {"Stagorin", 0},
        {"stagorin", 0},
        {"/usr/local/bin/Stagorin", 0},
        {"./build/programs/Stagorin", 0},
        {"StagorinPro", 14},
        {"sTaGoRiNpRo", 14},
        {"/opt/desk/STAGORINPRO.bin", 14},
        {"StagorinLD", 14},
        {"stagorinld.exe", 14},
        {"Plinthe", 18},
        {"PlintheEditor", 20},
        {"Gorvel", 1},
        {"Urmaleth", 13},
        // Only the part after the last "." goes.
        {"Stagorin.1.x", 21},
        {"/x.y/Stagorin", 0},
        {"Stagorin Pro", 21},
        {"Stagorin2", 21},
        {"Stagori", 21},
        {"Unknown", 21},
        {"", 21},
        {"/usr/bin/", 21},
        {".Stagorin", 21},
    };
    for (const SEditionCase& c : cases)
        EXPECT_EQ(CApp::EditionFromName(CApp::ExecutableNameOf(c.executable)), c.edition) << c.executable;
}

TEST(AppEdition, ExecutableNameIsTheLastComponentCutBeforeTheLastDot)
{
    // The folder goes first, so the dot in "/a.b" plays no part: "Stagorin.1.x" remains and loses
    // ".x".
    EXPECT_EQ(CApp::ExecutableNameOf("/a.b/c/Stagorin.1.x"), "Stagorin.1");
    EXPECT_EQ(CApp::ExecutableNameOf("StagorinPro"), "StagorinPro");
    EXPECT_EQ(CApp::ExecutableNameOf("dir/"), "");
}

TEST(AppEdition, EveryNamedEditionIsSelectedByItsOwnName)
{
    std::set<std::string> names;
    for (int number = 0; number < CApp::kEditionCount; ++number)
    {
        const std::string name = CApp::GetEditionNameOf(number);
        // An empty name is what a number outside the table gives, so one inside the range would
        // mean a gap in the table.
        ASSERT_FALSE(name.empty()) << number;
        names.insert(name);
        // The second edition of the shared name is never reached by a name.
        const int expected = number == 19 ? 18 : number;
        EXPECT_EQ(CApp::EditionFromName(name), expected) << name;
    }
    // Only editions 18 and 19 share a name.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(CApp::kEditionCount - 1));
    EXPECT_EQ(CApp::GetEditionNameOf(0), "Stagorin");
    EXPECT_EQ(CApp::GetEditionNameOf(14), "StagorinPro");
    EXPECT_EQ(CApp::GetEditionNameOf(21), "Unknown");
    // Numbers outside the table give an empty name, not "Unknown", which keeps them apart from the
    // real edition 21.
    EXPECT_EQ(CApp::GetEditionNameOf(22), "");
    EXPECT_EQ(CApp::GetEditionNameOf(-1), "");
}

TEST(AppEdition, BrandsOemCodesAndWebAddresses)
{
    struct SCase
    {
        int edition;
        const char* brand;
        int oemCode;
    };
    const std::vector<SCase> cases = {
        {0, "Quorvix", 0},  {1, "Kemparo", 0}, {2, "Yssan", 1},    {4, "Yssan", 0},   {7, "Kemparo", 0},
        {10, "Yssan", 1},   {11, "Brulvet", 2}, {13, "Brulvet", 0}, {14, "Quorvix", 0}, {15, "Yssan", 1},
        {18, "Quorvix", 0}, {21, "Quorvix", 0}, {22, "", 0},        {-1, "", 0},
    };
    for (const SCase& c : cases)
    {
        // Adds the edition number to a failure message, since neither comparison below would show
        // which row failed.
        SCOPED_TRACE(c.edition);
        EXPECT_EQ(CApp::GetBrandNameOf(c.edition), c.brand);
        EXPECT_EQ(CApp::GetEditionOemCodeOf(c.edition), c.oemCode);
    }

    // The desk has its own address, a partner brand its own, everything else the maker's.
    const std::string product = CApp::GetBrandWebAddressOf(0);
    // Editions 0 and 14 share the brand "Quorvix" but not the address, so the address cannot be
    // worked out from the brand name alone.
    const std::string maker = CApp::GetBrandWebAddressOf(14);
    EXPECT_NE(product, maker);
    EXPECT_EQ(CApp::GetBrandWebAddressOf(3), maker);
    EXPECT_EQ(CApp::GetBrandWebAddressOf(21), maker);
    EXPECT_EQ(CApp::GetBrandWebAddressOf(1), CApp::GetBrandWebAddressOf(7));
    EXPECT_EQ(CApp::GetBrandWebAddressOf(4), CApp::GetBrandWebAddressOf(10));
    EXPECT_EQ(CApp::GetBrandWebAddressOf(11), CApp::GetBrandWebAddressOf(13));
    // The comparisons above show which editions share an address; the set shows that the five
    // groups differ from one another, since a repeated address would leave fewer than five
    // entries.
    const std::set<std::string> distinct = {product, maker, CApp::GetBrandWebAddressOf(1),
                                            CApp::GetBrandWebAddressOf(4), CApp::GetBrandWebAddressOf(11)};
    EXPECT_EQ(distinct.size(), 5u);
}

TEST(AppEdition, OperatingSystemNames)
{
    // Both 0 and 6 are "Windows", so a name does not lead back to one number. Numbers outside the
    // list read the same as 7, the value held before an application exists.
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "Windows"}, {1, "macOS"},    {2, "Linux"},   {3, "iOS"},     {4, "Android"},
        {5, "Embedded"}, {6, "Windows"}, {7, "Unknown"}, {99, "Unknown"}, {-1, "Unknown"},
    };
    for (const auto& [number, name] : cases)
        EXPECT_EQ(CApp::GetOperatingSystemNameOf(number), name) << number;
}

// The first half of the application on its own, as the full one builds it.
class CAppUnderTest : public CApp
{
public:
    // The version is fixed here so that the test can compare GetVersion() with the same three
    // numbers.
    explicit CAppUnderTest(char** argv)
        : CApp(CVersionNumber(1, 4, 39), argv)
    {
    }
};

// The first test in this program that builds an application, so the values
// before it are those of a process that has none.
TEST(AppLife, ValuesExistFromStartUpAndTheLogIsWrittenAtTheEnd)
{
    EXPECT_EQ(CApp::GetEdition(), CApp::kEditionUnknown);
    EXPECT_EQ(CApp::GetOperatingSystem(), 7);
    EXPECT_EQ(CApp::GetClock(), nullptr);
    EXPECT_EQ(CApp::GetLogger(), nullptr);
    EXPECT_EQ(CApp::GetDataDirectory(), "");
    // /bin/true exits with 0 when it runs, so -1 can only be the answer given without an
    // application.
    EXPECT_EQ(CApp::RunCommand("/bin/true"), -1);
    EXPECT_EQ(CApp::GetLocalAddressCount(), 0u);
    // Index 0 is already out of range with a count of 0, and a default address comes back.
    const CIpAddress none = CApp::GetLocalAddress(0);
    EXPECT_TRUE(IsSameIpAddress(none, CIpAddress()));

    const fs::path root = MakeTemporaryFolder("app-life-");
    // Has to be set before the application is built, because the data, common and log folders are
    // all expected beneath it.
    CScopedEnv dataHome("XDG_DATA_HOME", root.string());

    // argv needs writable characters, so the string owns them and must outlive the application.
    // The lower-case name with folder and extension also shows that the data folder takes the
    // edition's own spelling, "StagorinPro".
    std::string executable = "/opt/desk/stagorinpro.bin";
    char* argv[] = {executable.data(), nullptr};
    // Declared outside the block because the logger that knows the folder is gone by the time the
    // file is read.
    fs::path logFolder;
    {
        CAppUnderTest app(argv);
        EXPECT_EQ(CApp::GetEdition(), 14);
        EXPECT_EQ(CApp::GetEditionName(), "StagorinPro");
        EXPECT_EQ(CApp::GetBrandName(), "Quorvix");
        EXPECT_EQ(CApp::GetOperatingSystemName(), "Linux");
        EXPECT_EQ(CApp::GetVersion(), CVersionNumber(1, 4, 39));
        EXPECT_EQ(CApp::GetDataDirectory(), (root / "Quorvix" / "StagorinPro").string());
        EXPECT_EQ(CApp::GetCommonDirectory(), (root / "Quorvix" / "Common").string());
        EXPECT_TRUE(fs::is_directory(CApp::GetDataDirectory()));
        ASSERT_NE(CApp::GetClock(), nullptr);
        ASSERT_NE(CApp::GetLogger(), nullptr);
        logFolder = CApp::GetLogger()->GetFolder();
        EXPECT_EQ(logFolder, root / "Quorvix" / "StagorinPro" / "Logs");
        LogMessage("Test", "reported while the log exists", 1);
    }
    EXPECT_EQ(CApp::GetClock(), nullptr);
    EXPECT_EQ(CApp::GetLogger(), nullptr);
    EXPECT_EQ(CApp::GetDataDirectory(), "");
    // Must do no harm without a logger, and must not reach the file: the three lines expected
    // below leave no room for it.
    LogMessage("Test", "reported after the log is gone", 1);

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(logFolder))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::vector<std::string> lines = ReadFileLines(files[0]);
    ASSERT_EQ(lines.size(), 3u);
    // The first ten characters of a line are skipped and not compared; only the source and text
    // after them are.
    EXPECT_EQ(lines[0].substr(10), " [Logger] Open");
    EXPECT_EQ(lines[1].substr(10), " [Test] reported while the log exists");
    EXPECT_EQ(lines[2].substr(10), " [Logger] Close");
    fs::remove_all(root);
}

// After AppLife: an application leaves its edition and version behind.
TEST(AppLife, FullApplicationRunsUntilAQuitIsRequestedFromAnotherThread)
{
    const fs::path root = MakeTemporaryFolder("app2-life-");
    CScopedEnv dataHome("XDG_DATA_HOME", root.string());
    // The dummy drivers let SDL start without a screen or sound hardware, and must be chosen
    // before the application starts it.
    CScopedEnv video("SDL_VIDEODRIVER", "dummy");
    CScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    CScopedEnv update("STAGORIN_UPDATE_URL", "");

    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    {
        CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
        // Terminal messages go out line by line, whatever stdout is.
        EXPECT_NE(__flbf(stdout), 0);
        EXPECT_EQ(CApp::GetEdition(), CApp::kEditionStagorin);
        EXPECT_EQ(CApp2::GetEditionOemCode(), 0);
        CAudioOutManager* sounds = CApp2::GetAudioOutManager();
        ASSERT_NE(sounds, nullptr);
        EXPECT_TRUE(sounds->IsEnabled());
        EXPECT_NE(sounds->Find("success"), nullptr);
        EXPECT_GT(CFontManager::Get().GetFontCount(), 0);
        EXPECT_FALSE(app.IsQuitRequested());

        // The shipped languages are copied into the common folder and loaded;
        // no language is current until the engine sets one.
        CLanguageManager* languages = CApp::GetLanguageManager();
        ASSERT_NE(languages, nullptr);
        EXPECT_TRUE(fs::exists(root / "Quorvix" / "Common" / "Languages" / "Factory" / "English.xml"));
        EXPECT_NE(languages->FindLanguage("English"), nullptr);
        // Gives "OK" although no language is current yet; the change to "Deutsch" below then takes
        // effect at once.
        EXPECT_EQ(Translate("ok", true), "OK");
        languages->SetLanguage("Deutsch");
        EXPECT_EQ(Translate("Save"), "Speichern");

        // The request may arrive before Run() begins or while it is running, and must end it
        // either way; one lost in the first case would leave the test hanging.
        std::thread requester([] { CApp2::RequestQuit(); });
        app.Run();
        // A std::thread destroyed while still joinable ends the process, so the join has to come
        // before the block closes.
        requester.join();
        EXPECT_TRUE(app.IsQuitRequested());
    }
    EXPECT_EQ(CApp2::GetAudioOutManager(), nullptr);
    EXPECT_EQ(CApp::GetLogger(), nullptr);
    EXPECT_EQ(CApp::GetLanguageManager(), nullptr);
    // Without a language manager the key comes back unchanged, where the same call gave "OK" while
    // the application stood.
    EXPECT_EQ(Translate("ok", true), "ok");
    EXPECT_TRUE(fs::is_directory(root / "Quorvix" / "Stagorin" / "Logs"));
    fs::remove_all(root);
}

}
