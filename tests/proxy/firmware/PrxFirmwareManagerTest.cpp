// The firmware mirrors: first against a part that records what the hub
// posts, then over the engine's firmware library reading a folder of the
// test's own.
#include "../ProxyTestSupport.h"
#include "engine/firmware/FirmwareLibrarySlot.h"
#include "proxy/WatchSet.h"
#include "proxy/firmware/PrxFirmware.h"
#include "proxy/firmware/PrxFirmwareManager.h"
#include "proxy/firmware/PrxFirmwareSlot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using proxytest::CountingObserver;
using proxytest::CRecordingPart;
using proxytest::MakeMacro;

namespace fs = std::filesystem;

namespace {

// Runs the hub against an engine that has no thread of its own, so what the hub posts waits until
// Posted() drains the inbox. Engine reports are made up by Answer(), which hands them straight to
// the hub.
class FirmwareMirrors : public ::testing::Test
{
protected:
    // Both factories fill the firmware slot and return an empty slot for other kinds, so the hub
    // and the recording part meet with nothing else in between.
    FirmwareMirrors()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot != EPartSlot::FirmwareLibrary)
                      return made;
                  part = new CRecordingPart(&owner, EObjectType::FirmwareManager);
                  made.object = part;
                  made.part = part;
                  // The slot owns the part: its destroy call deletes it and clears the pointer,
                  // which is what lets Posted() test for null.
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::FirmwareManager ? MakeFirmwareManagerProxySlot(owner) : CProxySlot{};
        })
    {
        // Attached once the hub exists, so heard collects what the list tells from the first
        // Answer() on.
        List().Attach(&heard);
    }
    // Detaches while both sides still exist. heard is the last member and so the first destroyed,
    // and the list in the hub would otherwise keep a pointer to a dead observer.
    ~FirmwareMirrors() override { List().Detach(&heard); }

    CPrxFirmwareManager& List() { return *hub.GetFirmwareManager(); }
    // Lets the engine hand the waiting macros to the part, then takes what the part recorded.
    // Taking empties the record, so a call returns just the macros posted since the call before.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return part ? part->Take() : std::vector<std::string>{};
    }
    // An index of -1 addresses the list itself; 0 and up address one file in it.
    void Answer(std::int32_t type, std::int32_t command, std::int32_t index, const CArgument& value)
    {
        CMacro answer = MakeMacro(type, command, index);
        answer.SetValue(value);
        hub.Receive(proxytest::BatchOf({answer}));
    }

    // Declared before engine because the engine's factory writes it. Declared after, its null
    // initialiser would run later and wipe a pointer stored while the engine was being built.
    CRecordingPart* part = nullptr;
    proxytest::TestEngine engine;
    proxytest::TestHub hub;
    CountingObserver heard;
};

TEST_F(FirmwareMirrors, NoticesAskAndAnswersAreStoredOnChange)
{
    // The three notices lead to five requests: modified asks for the count (1), the path (255) and
    // the selection (256), list asks for the count alone, and selection for the selection alone.
    Answer(95, ECommand::Notify, -1, CArgument::CArgumentOfUnsigned(NOTIFY_MODIFIED));
    Answer(95, ECommand::Notify, -1, CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
    Answer(95, ECommand::Notify, -1, CArgument::CArgumentOfUnsigned(NOTIFY_SELECTION));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"95 1 -1 ", "95 255 -1 ", "95 256 -1 ", "95 1 -1 ", "95 256 -1 "}));

    // Selection truncated; a path change tells 0.
    Answer(95, ECommand::ccGetSelection, -1, CArgument::CArgumentOfFloat(2.9f));
    // 2.9 and 2.2 both become 2, so the second answer changes nothing and one NOTIFY_SELECTION is
    // heard. Rounding would give 3, then 2, and two notices.
    Answer(95, ECommand::ccGetSelection, -1, CArgument::CArgumentOfFloat(2.2f));
    Answer(95, ECommand::ccGetPath, -1, CArgument::CArgumentOfString("/a/Firmware"));
    // The doubled slash names the same folder, so this counts as no change and the single 0 comes
    // from the path before it.
    Answer(95, ECommand::ccGetPath, -1, CArgument::CArgumentOfString("/a//Firmware"));
    EXPECT_EQ(List().GetSelection(), 2);
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_SELECTION, 0}));

    // Two files, both refreshed in full.
    heard.heard.clear();
    // A count makes the missing mirrors, which then ask for their five values in index order. The
    // list tells its observers once, not once per file.
    Answer(95, ECommand::GetCount, -1, CArgument::CArgumentOfUnsigned(2));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"96 357 0 ", "96 198 0 ", "96 200 0 ", "96 240 0 ", "96 255 0 ",
                                                  "96 357 1 ", "96 198 1 ", "96 200 1 ", "96 240 1 ", "96 255 1 "}));
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    CountingObserver onFirst;
    List().GetFirmware(0)->Attach(&onFirst);
    Answer(96, ECommand::ccGetSize, 0, CArgument::CArgumentOfUnsigned(5000000));
    // The same size again is not told: onFirst hears one NOTIFY_SIZE for the two answers.
    Answer(96, ECommand::ccGetSize, 0, CArgument::CArgumentOfUnsigned(5000000));
    Answer(96, ECommand::ccGetType, 0, CArgument::CArgumentOfUnsigned(6));
    Answer(96, ECommand::ccGetVersion, 0, CArgument::CArgumentOfVersion(CVersionNumber(1, 20, 0)));
    Answer(96, ECommand::ccGetPath, 0, CArgument::CArgumentOfPath("/a/Firmware/User/t.xml"));
    // A path notice makes the mirror ask for the path again, which is the one request below. The
    // NOTIFY_PATH heard belongs to the changed value, not to this notice.
    Answer(96, ECommand::Notify, 0, CArgument::CArgumentOfUnsigned(NOTIFY_PATH));
    EXPECT_EQ(onFirst.heard, (std::vector<uint32_t>{NOTIFY_SIZE, NOTIFY_TYPE, NOTIFY_VERSION, NOTIFY_PATH}));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"96 255 0 "}));
    // 5000000 / 1048576 is 4.77 and the fraction is dropped; rounding would show 5MB.
    EXPECT_EQ(List().GetFirmware(0)->GetSizeText(), "4MB");
    EXPECT_EQ(List().GetFirmware(0)->GetPath(), "/a/Firmware/User/t.xml");
    List().GetFirmware(0)->Detach(&onFirst);

    // Newest of equal versions: the earlier; a greater one wins.
    Answer(96, ECommand::ccGetType, 1, CArgument::CArgumentOfUnsigned(6));
    Answer(96, ECommand::ccGetVersion, 1, CArgument::CArgumentOfVersion(CVersionNumber(1, 20, 0)));
    EXPECT_EQ(List().GetNewestFirmware(6), List().GetFirmware(0));
    // One changed version is enough to move the result from file 0 to file 1, without a refresh or
    // a new count in between.
    Answer(96, ECommand::ccGetVersion, 1, CArgument::CArgumentOfVersion(CVersionNumber(1, 21, 0)));
    EXPECT_EQ(List().GetNewestFirmware(6), List().GetFirmware(1));
    EXPECT_EQ(List().GetNewestFirmware(7), nullptr);

    // Out of range is dropped; Refresh asks the engine.
    Answer(96, ECommand::ccGetSize, 2, CArgument::CArgumentOfUnsigned(1));
    List().Refresh();
    EXPECT_EQ(Posted(), (std::vector<std::string>{"95 44 -1 "}));
    // The set has room for one, so selecting two files keeps file 0 and leaves out file 1.
    CWatchSet one(1);
    CountingObserver area;
    List().SelectAll(&area, &one);
    EXPECT_TRUE(one.Contains(List().GetFirmware(0)));
    EXPECT_EQ(one.GetCount(), 1u);
    // Cleared by hand while area still exists: area is declared after the set and so is destroyed
    // before it.
    one.Clear(&area);
}

// The program's firmware library in an engine run by its own thread.
class CFirmwareEngine : public proxytest::TestEngine
{
public:
    explicit CFirmwareEngine(const CEngineHost& host) : TestEngine(&MakePart, true, host) {}

private:
    // Static because it is passed to the base constructor, at a time when no CFirmwareEngine
    // object exists yet.
    static CPartSlot MakePart(EPartSlot slot, CEngine& engine)
    {
        return slot == EPartSlot::FirmwareLibrary ? MakeProgramPart(slot, engine) : CPartSlot{};
    }
};

TEST(FirmwareMirrorsOverTheEngine, TheLibraryIsMirroredWithItsNewestPerModel)
{
    // The process id keeps test runs going on at the same time out of each other's folders.
    // Whatever an earlier process with the same id left there is removed first.
    const fs::path root = fs::temp_directory_path() / ("firmware-mirrors-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path user = root / "common" / "Firmware" / "User";
    fs::create_directories(user);
    auto write = [&](const char* name, const char* device, const char* version, std::size_t image) {
        std::ofstream(user / name) << "<firmware device=\"" << device << "\" version=\"" << version
                                   << "\" date=\"20240105\">" << std::string(image, 'A') << "</firmware>";
    };
    // The file names sort b, t1, t2, while the list is expected as t2, t1, b, so the order checked
    // below cannot come from the names.
    write("t1.xml", "Tessor", "1.20.0", 10);
    write("t2.xml", "Tessor", "1.21.0", 2000);
    write("b.xml", "Brendix2", "1.5.0", 10);
    CEngineHost host;
    host.libraries.commonDirectory = (root / "common").string();
    host.libraries.version = CVersionNumber(1, 0, 0);
    {
        // Engine and hub live in an inner block, so the engine has ended before the folder it
        // reads is removed.
        CFirmwareEngine engine(host);
        proxytest::TestHub hub(&engine, [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::FirmwareManager ? MakeFirmwareManagerProxySlot(owner) : CProxySlot{};
        });
        engine.SetProxy(&hub);
        proxytest::NotifyLists(hub, {EObjectType::FirmwareManager});
        CPrxFirmwareManager& list = *hub.GetFirmwareManager();
        // The count arrives before the files' own values, so a count of 3 is not enough to go on.
        // The wait also needs the device of the last file, whose requests go out after those of
        // files 0 and 1.
        ASSERT_TRUE(proxytest::PlayFramesUntil(engine, hub, [&] {
            return list.GetCount() == 3 && list.GetFirmware(2)->GetDevice() == 7;
        }));
        // The engine's order: model 6 newest first, then model 7.
        EXPECT_EQ(list.GetFirmware(0)->GetVersion(), CVersionNumber(1, 21, 0));
        EXPECT_EQ(list.GetFirmware(0)->GetPath(), (user / "t2.xml").string());
        EXPECT_EQ(list.GetNewestFirmware(6), list.GetFirmware(0));
        // The whole file is 2070 characters long, 2000 of image and 70 of tags, and 2070 / 1024 is
        // just over 2. The 2000 alone would stay below the 2048 of two full kB.
        EXPECT_EQ(list.GetFirmware(0)->GetSizeText(), "2kB");
        EXPECT_EQ(list.GetFirmware(0)->GetDate().GetYear(), 2024);

        // A new file and a refresh.
        write("t3.xml", "Tessor", "1.22.0", 10);
        list.Refresh();
        // The null test comes before the version is read, because the lookup gives null as long as
        // no mirrored file is of model 6.
        ASSERT_TRUE(proxytest::PlayFramesUntil(engine, hub, [&] {
            return list.GetCount() == 4 && list.GetNewestFirmware(6) &&
                   list.GetNewestFirmware(6)->GetVersion() == CVersionNumber(1, 22, 0);
        }));
        // Unhooks the hub before the block ends. The hub is declared after the engine and so
        // destroyed first, while the engine's thread can still be running.
        engine.SetProxy(nullptr);
    }
    // This form reports a failure in error instead of throwing, so a folder that cannot be removed
    // does not fail the test.
    std::error_code error;
    fs::remove_all(root, error);
}

} // namespace
