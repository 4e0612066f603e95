// The start-up load of the colour, gobo and personality libraries on the
// real engine thread: a personality file too big to read in place is parsed
// while the engine keeps ticking, the last show is opened only once every
// library is in, and the desk can close in the middle of it.
#include "../TestEngineParts.h"

#include "engine/Engine.h"
#include "engine/libraries/ColourManager.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "support/SourcePaths.h"
#include "support/TestFiles.h"
#include "utils/text/XmlParseJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using enginetest::Journal;
using enginetest::PartRecorder;

// The program's library parts in their slots, recording test parts in the
// universe manager's and file manager's, paced in real time.
class LibraryEngine : public CEngine
{
public:
    // The part factory keeps a reference to the recorder, so the recorder must outlive the engine.
    // In the tests it is a fixture member and the engine a local variable, which gives that order.
    LibraryEngine(const CEngineHost& host, PartRecorder& recorder)
        : CEngine(host,
                  [&recorder](EPartSlot slot, CEngine& engine) {
                      // Slots not named here get an empty CPartSlot, so the engine runs with five
                      // parts only.
                      switch (slot) {
                      case EPartSlot::ColourManager:
                      case EPartSlot::GoboManager:
                      case EPartSlot::PersManager:
                          return MakeProgramPart(slot, engine);
                      case EPartSlot::UniverseManager:
                      case EPartSlot::FileManager:
                          return recorder.Factory()(slot, engine);
                      default:
                          return CPartSlot{};
                      }
                  },
                  CSchedulerTiming::System())
    {
    }
    // A failed ASSERT leaves a test before its own StopThread(), and then this call ends the
    // thread. After a normal run it is the second call, so stopping twice has to work.
    ~LibraryEngine() override { StopThread(); }

    using CEngine::GetSlot;
    using CEngine::StartThread;
    using CEngine::StopThread;

    // The cast holds because the factory above fills this slot with the program's own part and not
    // with a recording one.
    CPersManager* Personalities() const { return static_cast<CPersManager*>(GetSlot(EPartSlot::PersManager).object); }
};

class LibraryStartLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = MakeTemporaryFolder("library-start-load-");
        // The temporary folders hold nothing but the one big user file, so factory personalities
        // and colour libraries have to come from the resources of the source tree.
        m_host.libraries.commonDirectory = (m_home / "common").string();
        m_host.libraries.dataDirectory = (m_home / "data").string();
        m_host.libraries.resourceDirectory = (fs::path(STAGORIN_SOURCE_DIR) / "resources").string();
        m_host.libraries.version = CVersionNumber(1, 4, 39);
        fs::create_directories(m_home / "data");
        // One user file of one manufacturer with many models, far past the
        // size read in place.
        const fs::path user = m_home / "common" / "Personalities" / "User";
        fs::create_directories(user);
        std::ofstream file(user / "Big Rig.xml", std::ios::binary);
        // The tests look for this label and revision afterwards, as proof that the big file itself
        // was read.
        file << "<?xml version=\"1.0\" ?>\n<personalities>\n<manufacturer label=\"Big Rig\" revision=\"3\">\n";
        // About 149 bytes for each model, so 200000 of them make a file of roughly 30 million
        // bytes.
        for (int model = 0; model < 200000; ++model)
            file << "<model label=\"Model " << model << "\"><mode label=\"Standard\"><part attribute=\"Dimmer\">"
                 << "<range function=\"Control\" offset=\"0\">0,255</range></part></mode></model>\n";
        file << "</manufacturer>\n</personalities>\n";
        // Closed before the size is taken, since bytes still in the stream's buffer would not be
        // counted.
        file.close();
        // If this fails, GoogleTest does not run the test body, so no test goes on with a file too
        // small to be parsed aside.
        ASSERT_GT(fs::file_size(user / "Big Rig.xml"), 8 * kXmlParseAsideBytes);
    }
    void TearDown() override
    {
        // XML loads are stopped before the folder with their file is deleted.
        StopXmlLoads(false);
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    // Counts the entries equal to the given text at indexes below "end". An "end" past the list
    // stops at its last entry, and a negative one gives 0.
    long CountBefore(const std::string& entry, long end) const
    {
        const std::vector<std::string> entries = m_journal.Entries();
        long count = 0;
        for (long i = 0; i < end && i < static_cast<long>(entries.size()); ++i)
            count += entries[size_t(i)] == entry ? 1 : 0;
        return count;
    }

    fs::path m_home;
    CEngineHost m_host;
    Journal m_journal;
    // Built from the journal, so it must stay declared after it: members are initialised in the
    // order of declaration.
    PartRecorder m_recorder{m_journal};
};

TEST_F(LibraryStartLoad, TheEngineTicksWhileABigPersonalityFileIsReadAndOpensTheShowAfter)
{
    LibraryEngine engine(m_host, m_recorder);
    engine.StartThread();
    const std::string open = "react:FileManager OpenLastShow - 0";
    // Only a limit for a load that hangs; the loop ends as soon as the entry appears.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool sawLoading = false;
    while (m_journal.IndexOf(open) < 0 && std::chrono::steady_clock::now() < end) {
        // Once true it stays true, so a single look during the load is enough.
        sawLoading = sawLoading || engine.AreLibrariesLoading();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Looked up again because the loop may also have ended by the time limit; the index is then
    // still negative.
    const long opened = m_journal.IndexOf(open);
    ASSERT_GE(opened, 0) << "the last show was never opened";
    EXPECT_TRUE(sawLoading);
    EXPECT_FALSE(engine.AreLibrariesLoading());
    // The big file takes many ticks to parse; the engine went on meanwhile.
    EXPECT_GE(CountBefore("tick:UniverseManager", opened), 2) << "the engine waited for the libraries";
    // The thread is stopped before the libraries are read below, so the test does not look at them
    // while the engine works on them.
    engine.StopThread();

    CPersManager* personalities = engine.Personalities();
    ASSERT_NE(personalities, nullptr);
    CPersManufacturer* big = personalities->FindUserManufacturer("Big Rig");
    ASSERT_NE(big, nullptr) << "the big file was read after its parse";
    EXPECT_EQ(big->GetRevision(), 3);
    EXPECT_GT(personalities->GetCountFactory(), 0u) << "the factory files were read too";
    auto* colours = static_cast<CColourManager*>(engine.GetSlot(EPartSlot::ColourManager).object);
    EXPECT_GT(colours->GetLibraryCount(), 0u);
}

TEST_F(LibraryStartLoad, ClosingDuringTheLoadEndsAtOnceWithoutOpeningTheShow)
{
    LibraryEngine engine(m_host, m_recorder);
    engine.StartThread();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_journal.IndexOf("tick:UniverseManager") < 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The load must still be running here, or the test would close an engine that has nothing left
    // to interrupt.
    ASSERT_TRUE(engine.AreLibrariesLoading()) << "the big file was parsed before the first tick";
    const auto closing = std::chrono::steady_clock::now();
    engine.StopThread();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(5));
    // A negative index means the entry is not in the journal: the cut-off load did not lead to
    // opening the show.
    EXPECT_LT(m_journal.IndexOf("react:FileManager OpenLastShow - 0"), 0);
    EXPECT_GE(m_journal.IndexOf("react:FileManager SaveShow - 0"), 0) << "the exit steps ran";
}

} // namespace
