// The saved controller configurations of the backups folder: what is
// listed, what each entry answers, and the notices of the list and of
// entries that go.
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/backups/Backup.h"
#include "engine/backups/BackupManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// Checks the backup list against a temporary folder: which files are listed, what each entry
// answers and which notices go out. CLog collects log lines while it lives, and CRecordingParent
// stands above the manager and keeps the macros it is sent apart from those it is notified of.
// Both are built before the manager, which logs and notifies while it is being constructed or
// destroyed. Whole sequences of notices are compared as text, so their order counts too.
class CLog
{
public:
    CLog()
    {
        // The lines are static and outlive the object, so those of an earlier test are dropped
        // before the sink goes in.
        Lines().clear();
        SetLogSink(&CLog::Capture);
    }
    ~CLog() { SetLogSink(nullptr); }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    static void Capture(const std::string& source, const std::string& text, int level)
    {
        Lines().push_back("[" + source + "/" + std::to_string(level) + "] " + text);
    }
};

class CRecordingParent : public CEnginePart
{
public:
    CRecordingParent() : CEnginePart(nullptr, 0) {}
    void OnMacro(const CMacro&) override {}
    // Takes the batch apart, so tests count single answers however they were grouped.
    void SendBatch(const CMacroBatch& batch) override
    {
        for (std::uint32_t i = 0; i < batch.GetCount(); ++i)
            sent.push_back(batch.Get(i));
    }
    // Handled like a sent batch: both ways end in the same list.
    void PassBatch(CMacroBatch&& batch) override { SendBatch(batch); }
    void Notify(const CMacro& macro) override { notified.push_back(macro); }
    // "type:index:number" of every notice.
    std::vector<std::string> Notices() const
    {
        // "112:1:6", for example, is object type 112, index 1 and the value 6.
        std::vector<std::string> texts;
        for (const CMacro& m : notified)
            texts.push_back(std::to_string(m.GetObjectType()) + ":" + std::to_string(m.GetIndex0()) + ":" +
                            std::to_string(m.PeekValue().GetUnsigned()));
        return texts;
    }
    std::vector<CMacro> sent;
    std::vector<CMacro> notified;
};

// Each unit of padding adds one byte to the label, which lets a test reach an exact file size. The
// unnamed stream closes with the statement, so the size can be read straight after the call.
void WriteConfiguration(const fs::path& path, const char* device, const char* firmware, std::size_t padding = 0)
{
    std::ofstream(path) << "<?xml version=\"1.0\" ?>\n<vessa device=\"" << device << "\" version_firmware=\""
                        << firmware << "\"><settings><label>" << std::string(padding, 'x')
                        << "</label></settings></vessa>\n";
}

CMacro Ask(std::int32_t command, std::int32_t index)
{
    CMacro macro(EObjectType::Backup, command);
    macro.SetIndex0(index);
    return macro;
}

} // namespace

TEST(BackupManagerTest, AFirstStartMakesTheFolderAndFindsNothing)
{
    TemporaryFolder common("backups-");
    CLog log;
    CRecordingParent parent;
    {
        CBackupManager manager(&parent, common.Path().string());
        EXPECT_TRUE(fs::is_directory(common / "Backups"));
        EXPECT_EQ(manager.GetFolder(), (common / "Backups").string());
        EXPECT_EQ(manager.GetCount(), 0u);
        EXPECT_EQ(CLog::Lines(), (std::vector<std::string>{"[BackupManager/1] Loading from \"" +
                                                               (common / "Backups").string() + "\"",
                                                           "[BackupManager/1] 0 files loaded"}));
    }
    EXPECT_EQ(parent.Notices(), (std::vector<std::string>{"111:-1:3", "111:-1:6"}));
}

TEST(BackupManagerTest, ListsConfigurationsOnlyAndAnswersForEach)
{
    TemporaryFolder common("backups-");
    const fs::path folder = common / "Backups";
    // A folder with the right extension, which must not be listed as a file.
    fs::create_directories(folder / "folder.xml");
    WriteConfiguration(folder / "Tessor Stage.xml", "tessor", "1.20");
    // The first version is written only to be measured. file_size is evaluated before the call
    // truncates the file, so the padding brings the second version to exactly 2048 bytes.
    WriteConfiguration(folder / "Tessor Stage.xml", "tessor", "1.20",
                       2048 - static_cast<std::size_t>(fs::file_size(folder / "Tessor Stage.xml")));
    // Listed in spite of its upper-case extension, unknown device name and empty version; the last
    // two show up below as model 14 and a default version number.
    WriteConfiguration(folder / "odd.XML", "NoSuchModel", "");
    // None of these four is listed: a wrong extension, another root element, an empty file and a
    // tag that never closes.
    std::ofstream(folder / "notes.txt") << "not a backup";
    std::ofstream(folder / "show.xml") << "<show/>";
    std::ofstream(folder / "empty.xml");
    std::ofstream(folder / "broken.xml") << "<vessa";
    CLog log;
    CRecordingParent parent;
    auto manager = std::make_unique<CBackupManager>(&parent, common.Path().string());
    ASSERT_EQ(manager->GetCount(), 2u);
    EXPECT_EQ(CLog::Lines().back(), "[BackupManager/1] 2 files loaded");

    // The order in which a folder is read is not fixed, so the entry is found by its path and its
    // position taken from there.
    const CBackup* tessor = manager->GetBackup(0)->GetPath() == (folder / "Tessor Stage.xml").string()
                                ? manager->GetBackup(0)
                                : manager->GetBackup(1);
    const std::int32_t at = manager->IndexOf(tessor);
    EXPECT_EQ(tessor->GetModel(), 6) << "a device name in another case is still known";
    EXPECT_EQ(tessor->GetVersion(), CVersionNumber(1, 20, 0));
    EXPECT_EQ(tessor->GetSize(), fs::file_size(folder / "Tessor Stage.xml"));
    std::string date;
    // The expected day comes from the file's own modification time, in UTC, and not from the
    // clock, so a run across midnight still agrees.
    ASSERT_TRUE(RunCommand("date -u -r '" + (folder / "Tessor Stage.xml").string() + "' +%Y-%m-%d | tr -d '\\n'", &date));
    EXPECT_EQ(tessor->GetDate().ToText(), date);
    // With two entries, 1 - at is the position of the other one.
    const CBackup* odd = manager->GetBackup(static_cast<std::uint32_t>(1 - at));
    EXPECT_EQ(odd->GetModel(), 14);
    EXPECT_EQ(odd->GetVersion(), CVersionNumber());

    parent.sent.clear();
    // Six questions bring five answers in this order; the path is asked last, so the missing
    // answer does not shift the ones before it.
    for (std::int32_t command : {ECommand::GetLabel, ECommand::ccGetDate, ECommand::ccGetSize, ECommand::ccGetVersion,
                                 ECommand::ccGetModel, ECommand::ccGetPath})
        manager->OnMacro(Ask(command, at));
    // With two entries, 2 is the first index past the end.
    manager->OnMacro(Ask(ECommand::GetLabel, 2));
    ASSERT_EQ(parent.sent.size(), 5u) << "the path is no question of an entry; index 2 names none";
    EXPECT_EQ(parent.sent[0].PeekValue().GetString(), "Tessor Stage.xml");
    EXPECT_EQ(parent.sent[1].PeekValue().GetDate().ToText(), date);
    EXPECT_EQ(parent.sent[2].PeekValue().GetUnsigned(), 2048u);
    EXPECT_EQ(parent.sent[3].PeekValue().GetVersion(), CVersionNumber(1, 20, 0));
    EXPECT_EQ(parent.sent[4].PeekValue().GetUnsigned(), 6u);
    EXPECT_EQ(parent.sent[0].GetIndex0(), at);

    CMacro count(EObjectType::BackupManager, ECommand::GetCount);
    manager->OnMacro(count);
    EXPECT_EQ(parent.sent.back().PeekValue().GetUnsigned(), 2u);

    // A refresh lists a new file; every entry that goes says so under its position.
    WriteConfiguration(folder / "new.xml", "Brendix2", "1.7");
    // Drops the notices of the construction, so the sequence below belongs to the refresh alone.
    parent.notified.clear();
    manager->OnMacro(CMacro(EObjectType::BackupManager, ECommand::Refresh));
    EXPECT_EQ(manager->GetCount(), 3u);
    // Entries go from the last to the first, so each position is still right when it is announced.
    // Index -1 marks notices of the list itself.
    EXPECT_EQ(parent.Notices(), (std::vector<std::string>{"112:1:6", "112:0:6", "111:-1:3", "111:-1:3"}));
    EXPECT_TRUE(fs::exists(folder / "notes.txt")) << "nothing on disk is touched";
    parent.notified.clear();
    // Three entries now go from 2 down to 0, followed by the list's own notices. The parent is
    // declared before the manager and so is still there to receive them.
    manager.reset();
    EXPECT_EQ(parent.Notices(), (std::vector<std::string>{"112:2:6", "112:1:6", "112:0:6", "111:-1:3", "111:-1:6"}));
}
