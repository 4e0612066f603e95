// The backup mirrors: first against a part that records what the hub
// posts, then over the engine's backup manager reading a folder of the
// test's own.
#include "../ProxyTestSupport.h"
#include "engine/backups/BackupManagerSlot.h"
#include "proxy/WatchSet.h"
#include "proxy/backups/PrxBackup.h"
#include "proxy/backups/PrxBackupManager.h"
#include "proxy/backups/PrxBackupSlot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using proxytest::CountingObserver;
using proxytest::CRecordingPart;
using proxytest::MakeMacro;

namespace fs = std::filesystem;

namespace {

// Runs the hub's backup mirrors against a part that only records. Posted shows what the mirrors
// asked for, and Answer plays the engine's replies, so a test controls every value the mirrors
// receive.
class BackupMirrors : public ::testing::Test
{
protected:
    BackupMirrors()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot != EPartSlot::BackupManager)
                      return made;
                  part = new CRecordingPart(&owner, EObjectType::BackupManager);
                  made.object = part;
                  made.part = part;
                  // Clearing the pointer lets Posted return an empty list once the engine has
                  // destroyed the part, instead of reaching into freed memory.
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::BackupManager ? MakeBackupManagerProxySlot(owner) : CProxySlot{};
        })
    {
        List().Attach(&heard);
    }
    ~BackupMirrors() override { List().Detach(&heard); }

    CPrxBackupManager& List() { return *hub.GetBackupManager(); }
    // What the hub posted waits in the engine's inbox until it is drained here. Take hands over
    // the records gathered since the previous call, so tests also call this to separate one step's
    // requests from the next.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return part ? part->Take() : std::vector<std::string>{};
    }
    // Goes straight into the hub without passing through the engine, so the mirrors have taken the
    // value when this returns. The index names one backup; -1 addresses the manager itself.
    void Answer(std::int32_t type, std::int32_t command, std::int32_t index, const CArgument& value)
    {
        CMacro answer = MakeMacro(type, command, index);
        answer.SetValue(value);
        hub.Receive(proxytest::BatchOf({answer}));
    }

    // Declared ahead of the engine because the factory assigns it while the engine is being
    // constructed. Placed after the engine, its own initializer would run later and reset it to
    // null.
    CRecordingPart* part = nullptr;
    proxytest::TestEngine engine;
    // Built over the address of the engine, so it must be declared after it and is destroyed
    // before it.
    proxytest::TestHub hub;
    CountingObserver heard;
};

} // namespace

TEST_F(BackupMirrors, NoticesAskAndAnswersAreStoredOnChange)
{
    Answer(EObjectType::BackupManager, ECommand::Notify, -1, CArgument::CArgumentOfUnsigned(0));
    const auto refresh = Posted();
    ASSERT_EQ(refresh.size(), 2u) << "count and selection only, no path";
    // A count of 2 creates both entries and makes each ask for its five fields, 2 x 5 = 10
    // requests.
    Answer(EObjectType::BackupManager, ECommand::GetCount, -1, CArgument::CArgumentOfUnsigned(2));
    EXPECT_EQ(List().GetCount(), 2u);
    const auto asked = Posted();
    ASSERT_EQ(asked.size(), 10u) << "model, label, date, size and version of each";
    // Entry 1 is answered before entry 0, so each answer has to land by its index and not by the
    // order of arrival.
    Answer(EObjectType::Backup, ECommand::GetLabel, 1, CArgument::CArgumentOfString("Stage Left.xml"));
    // 3 x 1048576 bytes is exactly three binary megabytes, hence the text 3MB below.
    Answer(EObjectType::Backup, ECommand::ccGetSize, 1, CArgument::CArgumentOfUnsigned(3 * 1048576));
    Answer(EObjectType::Backup, ECommand::ccGetModel, 1, CArgument::CArgumentOfUnsigned(7));
    Answer(EObjectType::Backup, ECommand::GetLabel, 0, CArgument::CArgumentOfString("Stage.xml"));
    CPrxBackup* left = List().GetBackup(1);
    EXPECT_EQ(left->GetLabel(), "Stage Left.xml");
    EXPECT_EQ(left->GetSizeText(), "3MB");
    EXPECT_EQ(left->GetModel(), 7);
    // The whole file name is compared without regard to case, extension included.
    EXPECT_EQ(List().FindByFileName("STAGE LEFT.XML"), left);
    EXPECT_EQ(List().FindByFileName("Stage"), nullptr) << "a beginning of a name is no match";
    EXPECT_EQ(List().FindByFileName("stage.xml"), List().GetBackup(0));

    CountingObserver one;
    left->Attach(&one);
    Answer(EObjectType::Backup, ECommand::ccGetModel, 1, CArgument::CArgumentOfUnsigned(7));
    EXPECT_TRUE(one.heard.empty()) << "an equal answer tells nobody";
    Answer(EObjectType::Backup, ECommand::Notify, 1, CArgument::CArgumentOfUnsigned(NOTIFY_RELEASE));
    EXPECT_EQ(one.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_TRUE(Posted().empty()) << "a release asks nothing";
    // The observer is a local that ends before the mirror does, so it has to be detached here.
    left->Detach(&one);

    // The selection reads back as the whole number 0 after an answer of 0.5.
    Answer(EObjectType::BackupManager, ECommand::ccGetSelection, -1, CArgument::CArgumentOfFloat(0.5f));
    EXPECT_EQ(List().GetSelection(), 0);
    List().Refresh();
    const auto refreshed = Posted();
    ASSERT_EQ(refreshed.size(), 1u);
}

// The program's backup manager in an engine run by its own thread.
class CBackupEngine : public proxytest::TestEngine
{
public:
    // The second argument gives the engine a thread of its own, unlike the fixture above, so the
    // test below waits for results instead of draining the inbox.
    explicit CBackupEngine(const CEngineHost& host) : TestEngine(&MakePart, true, host) {}

private:
    static CPartSlot MakePart(EPartSlot slot, CEngine& engine)
    {
        return slot == EPartSlot::BackupManager ? MakeProgramPart(slot, engine) : CPartSlot{};
    }
};

TEST(BackupMirrorsOverTheEngine, TheFolderIsMirroredAndARefreshListsANewFile)
{
    // The process id keeps runs at the same time apart, and the removal clears what an earlier run
    // with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("backup-mirrors-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path folder = root / "common" / "Backups";
    fs::create_directories(folder);
    auto write = [&](const char* name, const char* device, const char* version) {
        std::ofstream(folder / name) << "<vessa device=\"" << device << "\" version_firmware=\"" << version
                                     << "\"><settings/></vessa>";
    };
    write("tessor.xml", "Tessor", "1.25");
    write("pindle.xml", "Pindle2", "1.1");
    // Three entries that must not be listed: a file of another extension, an XML file with another
    // root element, and a directory. The count of 2 awaited below depends on all three being
    // passed over.
    std::ofstream(folder / "readme.txt") << "x";
    std::ofstream(folder / "other.xml") << "<show/>";
    fs::create_directory(folder / "sub");
    CEngineHost host;
    host.libraries.commonDirectory = (root / "common").string();
    {
        // The inner block ends the hub and then the engine with its thread before the folder is
        // removed.
        CBackupEngine engine(host);
        proxytest::TestHub hub(&engine, [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::BackupManager ? MakeBackupManagerProxySlot(owner) : CProxySlot{};
        });
        engine.SetProxy(&hub);
        // The list notice makes the mirror start asking; the count and the fields then arrive over
        // several frames.
        proxytest::NotifyLists(hub, {EObjectType::BackupManager});
        CPrxBackupManager& list = *hub.GetBackupManager();
        EXPECT_EQ(list.GetFolder(), folder.string());
        auto found = [&](const char* name) { return list.FindByFileName(name); };
        // The entries exist before their fields are known, so the condition names the fields as
        // well as the count. Each lookup is tested for null before use, since a name is found only
        // after its label has arrived.
        ASSERT_TRUE(proxytest::PlayFramesUntil(engine, hub, [&] {
            return list.GetCount() == 2 && found("tessor.xml") && found("tessor.xml")->GetModel() == 6 &&
                   found("PINDLE.XML") && found("PINDLE.XML")->GetVersion() == CVersionNumber(1, 1, 0);
        }));
        EXPECT_EQ(found("tessor.xml")->GetSize(), fs::file_size(folder / "tessor.xml"));
        EXPECT_EQ(found("pindle.xml")->GetModel(), 9);

        write("new.xml", "Brendix2", "1.7");
        list.Refresh();
        ASSERT_TRUE(proxytest::PlayFramesUntil(engine, hub, [&] {
            return list.GetCount() == 3 && found("new.xml") && found("new.xml")->GetModel() == 7;
        }));
        // The engine's thread is still running here, so it has to let go of the hub before the hub
        // is destroyed at the end of the block.
        engine.SetProxy(nullptr);
    }
    // With an error code the removal reports failure without throwing, so a leftover folder does
    // not fail the test.
    std::error_code error;
    fs::remove_all(root, error);
}
