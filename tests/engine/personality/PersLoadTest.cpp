// Loading a manufacturer's models: waiting and in the background, the
// hand-over on the engine thread, and the files that do not load.
#include "engine/personality/PersManager.h"

#include "../RecordingParent.h"
#include "../libraries/LibraryTestSupport.h"
#include "PersTestSupport.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/ThreadManufacturer.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include "utils/text/CompareNoCase.h"
#include "support/SourcePaths.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using librarytest::WriteFile;
using perstest::Request;

namespace
{
std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps line endings as they are, so texts compare byte for byte. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path kGolden = fs::path(STAGORIN_TEST_DATA_DIR) / "personality" / "acme.xml";
// The same file with its models in the order a load gives them.
const fs::path kGoldenSorted = fs::path(STAGORIN_TEST_DATA_DIR) / "personality" / "acme-sorted.xml";

// Writes the models from the highest number down to M1, so with a count of 3 the file holds M3,
// M2, M1 and a load has to reorder them. M1 is the last one written and is the one that gets the
// extra sub elements.
std::string ManyModels(const std::string& label, int count, int subsOfLast = 0)
{
    std::string text = "<?xml version=\"1.0\"?><personalities><manufacturer label=\"" + label + "\">";
    for (int i = count; i > 0; --i)
    {
        text += "<model label=\"M" + std::to_string(i) + "\"><changelogs/>"
                "<part attribute=\"Dimmer\"><range function=\"Linear\" offset=\"0\">0,255</range></part>";
        if (i == 1)
            for (int s = 0; s < subsOfLast; ++s)
                text += "<sub/>";
        text += "</model>";
    }
    return text + "</manufacturer></personalities>";
}

// Works on real gobo and colour libraries in temporary folders. The folders and the recording
// parents are declared before the managers that use them, so they are destroyed after them.
class PersLoadTest : public ::testing::Test
{
protected:
    PersLoadTest()
    {
        librarytest::MakeGoboLibrary(resources.Path() / "glyphs" / "gobo" / "Standard", "GB_", "Standard",
                                     {"Open.gif", "Star.gif"});
        gobos = std::make_unique<CGoboManager>(resources.Path().string());
        gobos->Load();
        WriteFile(common.Path() / "Colours" / "User" / "user.xml",
                  "<?xml version=\"1.0\" ?>\n<show><libraries><library label=\"Basic\" palette=\"false\">"
                  "<colour label=\"Red\">#FF0000</colour><colour label=\"Sea\">0x006080</colour>"
                  "</library></libraries></show>\n");
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = resources.Path().string();
        colours = std::make_unique<CColourManager>(&colourParent, host);
        colours->Load();
    }
    fs::path User() const { return common.Path() / "Personalities" / "User"; }
    // Each call reads the folders afresh into a new manager, which is how a test reads back what
    // it saved. The shared parent is cleared last, so a recorded sequence starts after the
    // start-up notifications.
    std::unique_ptr<CPersManager> Start()
    {
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        auto manager = std::make_unique<CPersManager>(&parent, host);
        manager->Initialise(colours.get(), gobos.get());
        manager->Load();
        parent.Clear();
        return manager;
    }
    // The notifications of the manufacturer, progress runs folded into one "P".
    std::vector<std::string> Sequence() const
    {
        std::vector<std::string> out;
        for (uint32_t n : parent.Notifications(EObjectType::PersManufacturer))
        {
            // How many progress reports arrive is not fixed, so a run of them counts as one: P, P,
            // P, 3, 7 becomes P, 3, 7.
            const std::string item = n == NOTIFY_PROGRESS ? "P" : std::to_string(n);
            if (item == "P" && !out.empty() && out.back() == "P")
                continue;
            out.push_back(item);
        }
        return out;
    }

    TemporaryFolder common{"stagorin-load-common-"};
    TemporaryFolder resources{"stagorin-load-res-"};
    enginetest::RecordingParent colourParent;
    std::unique_ptr<CGoboManager> gobos;
    std::unique_ptr<CColourManager> colours;
    enginetest::RecordingParent parent;
    librarytest::LogCapture log;
};

TEST_F(PersLoadTest, AWaitingLoadHandsOverInOrderAndASaveGivesTheGoldenFile)
{
    fs::create_directories(User());
    fs::copy_file(kGolden, User() / "Acme.xml");
    auto manager = Start();
    CPersManufacturer* acme = manager->FindUserManufacturer("Acme");
    ASSERT_NE(acme, nullptr);
    // The revision is already known before the models are loaded, because the start reads it from
    // the manufacturer element.
    EXPECT_EQ(acme->GetRevision(), 4);
    acme->LoadNow();
    EXPECT_EQ(acme->GetState(), 1u);
    ASSERT_EQ(acme->GetCountModel(), 2);
    EXPECT_EQ(acme->GetModel(0)->GetLabel(), "Par");
    EXPECT_EQ(acme->GetProgress(), 1.0f);
    // After the progress comes the list (3) and then the state (7) twice, where a background load
    // handed over by Tick ends with a single 7.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"P", "3", "7", "7"}));
    // Filling in the models from the file must not count as an edit.
    EXPECT_FALSE(acme->IsModified());
    EXPECT_TRUE(log.Texts("PersonalityManufacturer").empty());
    // Taken before the save, so the digest of the models as first read can be compared with that
    // of the file written from them.
    const CDigest digest = acme->GetDigest();

    ASSERT_TRUE(acme->Save());
    EXPECT_EQ(ReadAll(User() / "Acme.xml"), ReadAll(kGoldenSorted));

    // Saved and read again: the same digest.
    auto again = Start();
    CPersManufacturer* reread = again->FindUserManufacturer("Acme");
    reread->LoadNow();
    EXPECT_FALSE(reread->GetDigest().Differs(digest));
}

TEST_F(PersLoadTest, ABackgroundLoadRacedByEngineCommandsHandsOverOnTheTick)
{
    WriteFile(User() / "Big.xml", ManyModels("Big", 400));
    auto manager = Start();
    CPersManufacturer* big = manager->FindUserManufacturer("Big");
    const int32_t index = manager->IndexOf(big);
    manager->OnMacro(Request(EObjectType::PersManufacturer, ECommand::Load, {index}));
    // No Tick has run yet, so the manufacturer still counts as loading however far the reading has
    // got.
    ASSERT_TRUE(big->IsLoading());
    // A model added by command before the hand-over is kept.
    manager->OnMacro(Request(EObjectType::PersManufacturer, ECommand::Add, {index, -1},
                             CArgument::CArgumentOfString("M7")));
    // These commands run on the engine side while the loader may still be reading, and none of
    // them may disturb it or wait for ever. Model 0 can be asked for from the first pass on, since
    // the added M7 is already there. The bound ends the loop if the hand-over never comes, and the
    // state check after it then fails.
    for (int tick = 0; tick < 100000 && big->GetState() == 0; ++tick)
    {
        manager->OnMacro(Request(EObjectType::PersManufacturer, ECommand::GetCount, {index}));
        manager->OnMacro(Request(EObjectType::PersManufacturer, ECommand::ccDigest, {index}));
        manager->OnMacro(Request(EObjectType::PersModel, ECommand::GetLabel, {index, 0}));
        manager->OnMacro(Request(EObjectType::PersManager, ECommand::GetCount, {}));
        manager->GetDigest();
        manager->Tick();
    }
    ASSERT_EQ(big->GetState(), 1u);
    EXPECT_FALSE(big->IsLoading());
    // 400 models from the file and the one added. The file has an M7 of its own, so one of the two
    // must end up as "M7 - Copy".
    EXPECT_EQ(big->GetCountModel(), 401);
    EXPECT_NE(big->FindModel("M7 - Copy"), nullptr);
    // Neighbours are compared as text without regard to letter case, so M10 belongs before M2.
    for (int i = 1; i < big->GetCountModel(); ++i)
        EXPECT_LE(CompareNoCase(big->GetModel(i - 1)->GetLabel(), big->GetModel(i)->GetLabel()), 0);
    std::vector<std::string> sequence = Sequence();
    // Add's own notifications come first; then progress, list, state.
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sequence.end() - 3, sequence.end()),
              (std::vector<std::string>{"P", "3", "7"}));
}

TEST_F(PersLoadTest, AWaitingLoadJoinsARunningBackgroundLoad)
{
    WriteFile(User() / "Big.xml", ManyModels("Big", 200));
    auto manager = Start();
    CPersManufacturer* big = manager->FindUserManufacturer("Big");
    big->LoadInBackground();
    // The load is already running here, so this call has to finish that one. A count of 200 and
    // not 400 shows that the file's models were taken over once.
    big->LoadNow();
    EXPECT_EQ(big->GetCountModel(), 200);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"P", "3", "7", "7"}));
    // The waiting call has already handed the models over, so this tick must find nothing left to
    // deliver and the sequence stays at four entries.
    manager->Tick();
    EXPECT_EQ(Sequence().size(), 4u);
}

TEST_F(PersLoadTest, RemovingAManufacturerWhileItLoadsWaitsAndGivesItNothing)
{
    WriteFile(User() / "Big.xml", ManyModels("Big", 300));
    auto manager = Start();
    CPersManufacturer* big = manager->FindUserManufacturer("Big");
    big->LoadInBackground();
    // The loader may still be reading for this manufacturer when it is removed. The removal has to
    // end that load before the object goes, and it also deletes the file.
    manager->OnMacro(Request(EObjectType::PersManager, ECommand::Remove, {}, CArgument::CArgumentOfString("Big")));
    EXPECT_EQ(manager->GetCount(), 0);
    EXPECT_FALSE(fs::exists(User() / "Big.xml"));
}

TEST_F(PersLoadTest, FilesThatDoNotLoad)
{
    // All three files are readable at the start, so the manager knows their manufacturers; two of
    // them are then changed on disk before their models are asked for.
    WriteFile(User() / "Gone.xml", ManyModels("Gone", 2));
    WriteFile(User() / "Broken.xml", ManyModels("Broken", 2));
    WriteFile(User() / "Subs.xml", ManyModels("Subs", 3, 200));
    auto manager = Start();
    // Deleted since start: loaded and empty, with its log line.
    fs::remove(User() / "Gone.xml");
    CPersManufacturer* gone = manager->FindUserManufacturer("Gone");
    gone->LoadNow();
    EXPECT_EQ(gone->GetState(), 1u);
    EXPECT_EQ(gone->GetCountModel(), 0);
    // A missing file is not counted as a failed load, although it is logged with the same wording
    // as a damaged one.
    EXPECT_FALSE(gone->HasLoadFailed());
    bool goneLogged = false;
    // Only the beginning of the line is compared, because the text after the opening quote of the
    // error is the reader's own.
    for (const std::string& text : log.Texts("PersonalityManufacturer"))
        goneLogged |= text.rfind("Error loading file \"" + (User() / "Gone.xml").string() + "\", error = \"", 0) == 0;
    EXPECT_TRUE(goneLogged);

    // Broken after start: loaded and empty, never saved over.
    const std::string broken = "<personalities><manufacturer label=\"Broken\"><model";
    WriteFile(User() / "Broken.xml", broken);
    CPersManufacturer* damaged = manager->FindUserManufacturer("Broken");
    damaged->LoadNow();
    EXPECT_EQ(damaged->GetState(), 1u);
    // This mark is what separates a damaged file from a missing one: both leave the manufacturer
    // in state 1 with a log line.
    EXPECT_TRUE(damaged->HasLoadFailed());
    bool logged = false;
    for (const std::string& text : log.Texts("PersonalityManufacturer"))
        logged |= text.rfind("Error loading file \"" + (User() / "Broken.xml").string() + "\", error = \"", 0) == 0;
    EXPECT_TRUE(logged);
    // The added model gives the save something to write, so the refusal below comes from the
    // failed load and not from a lack of changes.
    damaged->AddModel("New", -1, false);
    EXPECT_FALSE(damaged->Save());
    EXPECT_EQ(ReadAll(User() / "Broken.xml"), broken);
    // A refused save must not clear the modified mark, or the added model would look as if it were
    // on disk.
    EXPECT_TRUE(damaged->IsModified());

    // A model with 200 sub-fixtures of its own is dropped.
    CPersManufacturer* subs = manager->FindUserManufacturer("Subs");
    subs->LoadNow();
    // M3 and M2 remain of the three; M1, the last in the file, carried the 200 sub elements. One
    // refused model does not spoil the rest.
    EXPECT_EQ(subs->GetCountModel(), 2);
    EXPECT_EQ(subs->FindModel("M1"), nullptr);
}

TEST_F(PersLoadTest, ALoaderThatCannotStartReadsOnTheCallingThread)
{
    WriteFile(User() / "Acme.xml", ManyModels("Acme", 3));
    auto manager = Start();
    // The switch is static and so reaches every manufacturer. It is set back right after the one
    // call it is meant for, with no assertion between that could return early and leave it on for
    // later tests.
    TThreadManufacturer::s_failThreadStart = true;
    CPersManufacturer* acme = manager->FindUserManufacturer("Acme");
    acme->LoadInBackground();
    TThreadManufacturer::s_failThreadStart = false;
    // The caller ticks just as it would for a load running on a thread, so it need not know which
    // way the file was read.
    manager->Tick();
    EXPECT_EQ(acme->GetState(), 1u);
    EXPECT_EQ(acme->GetCountModel(), 3);
    // The failed start is reported in the log even though the models do arrive.
    EXPECT_FALSE(log.Texts("PersonalityManufacturer").empty());
}
} // namespace
