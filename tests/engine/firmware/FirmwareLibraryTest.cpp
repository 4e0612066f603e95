// The firmware library: the factory folder refilled from an archive made by
// Debian's zip (or python3's zipfile for names zip will not write), the
// files listed and sorted, their descriptors read, the macros answered.
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/firmware/FirmwareFile.h"
#include "engine/firmware/FirmwareLibrary.h"
#include "engine/firmware/ZipReader.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Collects the program log while it lives.
class CLog
{
public:
    // Lines() is shared by all CLog objects, so it is emptied before the sink is set; otherwise
    // lines logged during an earlier test could satisfy a later Has().
    CLog()
    {
        Lines().clear();
        SetLogSink(&CLog::Capture);
    }
    // Detaches Capture, so nothing logged between two tests lands in the shared lines.
    ~CLog() { SetLogSink(nullptr); }
    // Capture is a static function with no object to reach, so the lines live in a function-local
    // static instead of a member.
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    // Compares whole lines, prefix included: a caller must give the source and level exactly as
    // Capture writes them.
    bool Has(const std::string& line) const
    {
        return std::find(Lines().begin(), Lines().end(), line) != Lines().end();
    }

private:
    static void Capture(const std::string& source, const std::string& text, int level)
    {
        // Source "FirmwareManager", level 1 and text "2 firmwares loaded" become
        // "[FirmwareManager/1] 2 firmwares loaded".
        Lines().push_back("[" + source + "/" + std::to_string(level) + "] " + text);
    }
};

// The library's parent: writes down what climbs from it.
class CRecordingParent : public CEnginePart
{
public:
    CRecordingParent() : CEnginePart(nullptr, 0) {}
    void OnMacro(const CMacro&) override {}
    // Copies the macros out one by one, because the batch belongs to the caller. Several batches
    // end up in one flat list, so the tests check the order of replies and not how they were
    // grouped.
    void SendBatch(const CMacroBatch& batch) override
    {
        for (std::uint32_t i = 0; i < batch.GetCount(); ++i)
            sent.push_back(batch.Get(i));
    }
    // The named rvalue is read like any other batch, so a reply lands in sent whichever of the two
    // ways the library chooses.
    void PassBatch(CMacroBatch&& batch) override { SendBatch(batch); }
    void Notify(const CMacro& macro) override { notified.push_back(macro); }
    // The notification numbers of object type 95.
    std::vector<std::uint32_t> ListNotices() const
    {
        // Notices of single files (type Firmware) also reach notified; they are passed over here,
        // so a test can count the list notices by themselves.
        std::vector<std::uint32_t> numbers;
        for (const CMacro& macro : notified)
            if (macro.GetObjectType() == EObjectType::FirmwareManager)
                numbers.push_back(macro.PeekValue().GetUnsigned());
        return numbers;
    }
    std::vector<CMacro> sent;
    std::vector<CMacro> notified;
};

// The values are pasted in without XML escaping, so callers must pass text that is valid inside an
// attribute. The image serves to give a file a chosen size.
std::string Firmware(const char* device, const char* version, const char* date, const std::string& image = "AAAA")
{
    return std::string("<?xml version=\"1.0\"?>\n<firmware device=\"") + device + "\" version=\"" + version +
           "\" date=\"" + date + "\" format=\"1.0.0\">" + image + "</firmware>\n";
}

void Write(const fs::path& path, const std::string& text)
{
    // Creates the missing parents, so a test can lay out Factory and User files before the library
    // has ever run.
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before a Start() or a shell command reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with its expected text
// fails without throwing.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FirmwareLibraryTest : public ::testing::Test
{
protected:
    // Prepares the folders and the host but does not start the library: each test places its files
    // first and then calls Start(). The common folder is not created here, only the resource
    // folder that holds the archive.
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart; the removal that
        // follows clears what a run with the same id may have left.
        m_root = fs::temp_directory_path() / ("firmware-library-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(Resources());
        m_host.commonDirectory = (m_root / "common").string();
        m_host.resourceDirectory = (m_root / "resources").string();
        m_host.version = CVersionNumber(2, 5, 0);
    }
    void TearDown() override
    {
        // The library goes before its files do. The removal takes an error code, so a failure to
        // delete does not throw out of the teardown.
        m_library.reset();
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    fs::path Resources() const { return m_root / "resources" / "firmware"; }
    fs::path Archive() const { return Resources() / "firmwares.zip"; }
    fs::path Folder() const { return m_root / "common" / "Firmware"; }
    // Files made in a folder of their own and packed by zip in that order:
    // stored members with "-0", deflated ones without.
    void Pack(const std::vector<std::pair<std::string, std::string>>& files, bool stored = false)
    {
        // The packing folder is rebuilt for each call, so files of an earlier call do not stay in
        // it.
        const fs::path source = m_root / "packing";
        fs::remove_all(source);
        std::string names;
        for (const auto& [name, text] : files) {
            if (name.back() == '/')
                fs::create_directories(source / name);
            else
                Write(source / name, text);
            // The names are handed to zip one by one and in the caller's order, which fixes the
            // order of the archive's entries. They stand in single quotes, so a name must not
            // contain one.
            names += " '" + name + "'";
        }
        // Changing into the folder first makes the stored names relative, "tessor.xml" and not a
        // full path. A failed assertion here ends Pack alone; the test that called it runs on.
        ASSERT_TRUE(RunCommand("cd '" + source.string() + "' && zip -q " + (stored ? "-0 " : "") + "'" +
                               Archive().string() + "'" + names));
    }
    std::vector<std::string> FactoryFiles() const
    {
        // Looks at the top level of Factory without descending. A missing folder gives an empty
        // list because of the error code, and the names are sorted since directory iteration has
        // no defined order.
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(Folder() / "Factory", error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The assignment would build the new library before the old one is destroyed, so a test that
    // starts again resets m_library first.
    void Start() { m_library = std::make_unique<CFirmwareLibrary>(&m_parent, m_host); }
    // Keeps the library's own order and drops the folder part, so Factory and User files appear
    // side by side by name.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < m_library->GetCount(); ++i)
            names.push_back(fs::path(m_library->GetFirmware(i)->GetPath()).filename().string());
        return names;
    }

    fs::path m_root;
    CLibraryHost m_host;
    CLog m_log;
    CRecordingParent m_parent;
    // Declared last and therefore destroyed first, while the parent it reports to and the log are
    // still there.
    std::unique_ptr<CFirmwareLibrary> m_library;
};

// Three starts on one folder: version 2.5.0 with no version.txt yet, 2.5.0 again, then 2.6.0.
TEST_F(FirmwareLibraryTest, AFirstStartUnpacksTheArchiveAndALaterOneOnlyWhenNewer)
{
    std::string big(70000, 'x'); // more than one piece of the copy
    // 7919 leaves 15 when divided by 26, so the letters step by 15: A, P, E and so on through the
    // alphabet. Neighbouring bytes differ, which lets the byte comparison below notice misplaced
    // data.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('A' + (i * 7919) % 26);
    Pack({{"tessor.xml", Firmware("Tessor", "1.30.0", "20240105", big)},
          {"docs/", ""},
          {"brendix.XML", Firmware("Brendix2", "1.5.2", "20230611")},
          {"notes.txt", "not a firmware"}});
    // One member stored as well.
    ASSERT_TRUE(RunCommand("cd '" + (m_root / "packing").string() + "' && zip -q -0 '" + Archive().string() +
                           "' notes.txt"));
    Start();

    // Every file entry in the order unzip lists them, without folders.
    std::string listed;
    // unzip acts as the independent witness for the names and their order; grep drops the folder
    // entries, which end in a slash.
    ASSERT_TRUE(RunCommand("unzip -Z1 '" + Archive().string() + "' | grep -v '/$'", &listed));
    std::vector<std::string> expected;
    // Cuts the output at its newlines; each name is expected to end in one, and the next search
    // begins just behind it.
    for (std::size_t at = 0; at < listed.size();) {
        const std::size_t end = listed.find('\n', at);
        expected.push_back(listed.substr(at, end - at));
        at = end + 1;
    }
    CZipReader zip;
    ASSERT_TRUE(zip.Open(Archive().string()));
    EXPECT_EQ(zip.GetFileNames(), expected);
    EXPECT_EQ(zip.GetFolderNames(), (std::vector<std::string>{"docs/"}));
    // Sorted only now: the reader's list above had to match in archive order, while FactoryFiles()
    // returns its names sorted. The folder entry docs/ must not show up among them.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FactoryFiles(), expected);
    // Each unpacked file is compared byte for byte with what unzip extracts, which covers the
    // stored member as well as those zip has deflated.
    for (const std::string& name : expected)
        EXPECT_TRUE(RunCommand("unzip -p '" + Archive().string() + "' '" + name + "' | cmp -s - '" +
                               (Folder() / "Factory" / name).string() + "'"))
            << name;
    EXPECT_TRUE(fs::is_directory(Folder() / "User"));
    // The version that filled the folder is noted without a line end. The later starts are
    // measured against this note.
    EXPECT_EQ(Read(Folder() / "version.txt"), "2.5.0");
    // ".XML" is listed, ".txt" is not; the Brendix2 (model 7) after the Tessor (6).
    EXPECT_EQ(Listed(), (std::vector<std::string>{"tessor.xml", "brendix.XML"}));
    // The size is that of the whole file on disk, descriptor text included, not that of the image
    // alone.
    EXPECT_EQ(m_library->GetFirmware(0)->GetSize(), fs::file_size(Folder() / "Factory" / "tessor.xml"));
    EXPECT_TRUE(m_log.Has("[FirmwareManager/1] Loading from \"" + m_host.commonDirectory + "\""));
    EXPECT_TRUE(m_log.Has("[FirmwareManager/1] 2 firmwares loaded"));

    // The same version again leaves the folder as it is.
    m_library.reset();
    // placed.xml is in Factory but not in the archive, so its survival shows that no refill took
    // place, and its absence later shows that one did.
    Write(Folder() / "Factory" / "placed.xml", Firmware("Horvane", "1.0.0", "20200101"));
    Write(Folder() / "User" / "mine.xml", Firmware("Horvane", "1.1.0", "20200101"));
    ::testing::internal::CaptureStdout();
    Start();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), ""); // no refresh, no archive looked at
    // Two files from the archive, placed.xml and mine.xml.
    EXPECT_EQ(m_library->GetCount(), 4u);
    // A newer program refills it: the placed file goes, the user's stays.
    m_library.reset();
    m_host.version = CVersionNumber(2, 6, 0);
    Start();
    EXPECT_FALSE(fs::exists(Folder() / "Factory" / "placed.xml"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"tessor.xml", "brendix.XML", "mine.xml"}));
    EXPECT_EQ(Read(Folder() / "version.txt"), "2.6.0");
}

// With no version.txt a refresh is due at every start here, first with no archive at all and then
// with a broken one.
TEST_F(FirmwareLibraryTest, WithoutTheArchiveTheFactoryFolderIsLeftAndTheUserFilesListed)
{
    Write(Folder() / "Factory" / "old.xml", Firmware("Tessor", "1.0.0", "20200101"));
    Write(Folder() / "User" / "mine.xml", Firmware("Horvane", "1.1.0", "20200101"));
    // The archive a refresh looks for is named on the terminal as well.
    ::testing::internal::CaptureStdout();
    Start();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), Archive().string() + "\n");
    EXPECT_TRUE(m_log.Has("[FirmwareManager/1] Could not find " + Archive().string()));
    // The version is not noted when the refresh fails, so the next start tries again, as the
    // second half of this test relies on.
    EXPECT_FALSE(fs::exists(Folder() / "version.txt"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"old.xml", "mine.xml"}));

    // An archive that is none is logged too, and changes nothing.
    m_library.reset();
    // The file exists but cannot be read as a zip, which gives "Could not open" in place of "Could
    // not find".
    Write(Archive(), "PK but not really");
    Start();
    EXPECT_TRUE(m_log.Has("[FirmwareManager/1] Could not open " + Archive().string()));
    // The old files must survive a broken archive, so Factory may be emptied only after the
    // archive has opened.
    EXPECT_TRUE(fs::exists(Folder() / "Factory" / "old.xml"));
    EXPECT_FALSE(fs::exists(Folder() / "version.txt"));
}

// Five names hold a path, a drive or a separator and must be refused, even the harmless looking
// sub/inner.xml: Factory takes plain file names only. One good member and one damaged member
// complete the archive.
TEST_F(FirmwareLibraryTest, EntriesThatLeaveTheFolderOrFailTheirCrcAreSkipped)
{
    // zip will not write such names; python3's zipfile does.
    const std::string script =
        "import zipfile,sys\n"
        "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_STORED)\n"
        "for n in ['../escape.xml','/abs.xml','a\\\\b.xml','C:drive.xml','sub/inner.xml','good.xml','bad.xml']:\n"
        "    z.writestr(n,'<firmware device=\"Tessor\" version=\"1.0.0\"/>'+n)\n"
        "z.close()\n";
    // The backslash is escaped twice: four in the C++ source are two in the script, which Python
    // reads as the single one in a\b.xml.
    Write(m_root / "make.py", script);
    ASSERT_TRUE(RunCommand("python3 '" + (m_root / "make.py").string() + "' '" + Archive().string() + "'"));
    // Spoil the stored bytes of bad.xml: its CRC no longer matches.
    std::string bytes = Read(Archive());
    // The members are stored uncompressed, so their text can be found in the archive. The "/>" in
    // front of the name matters: the zip's own directory repeats "bad.xml" without it, and that
    // copy must stay intact.
    const std::size_t at = bytes.rfind("/>bad.xml");
    ASSERT_NE(at, std::string::npos);
    // Skips the two characters "/>" and replaces the "b" with "X". The length stays the same, so
    // all offsets and sizes in the archive still hold and just the checksum is wrong.
    bytes[at + 2] = 'X';
    Write(Archive(), bytes);
    Start();
    // bad.xml must leave no partial file behind, and the good member is unpacked although others
    // around it fail.
    EXPECT_EQ(FactoryFiles(), (std::vector<std::string>{"good.xml"}));
    EXPECT_FALSE(fs::exists(m_root / "common" / "escape.xml"));
    // From Factory, "../escape.xml" would land here; the check before it covers the same name
    // taken from the Firmware folder.
    EXPECT_FALSE(fs::exists(Folder() / "escape.xml"));
    for (const char* name : {"../escape.xml", "/abs.xml", "a\\b.xml", "C:drive.xml", "sub/inner.xml"})
        EXPECT_TRUE(m_log.Has(std::string("[FirmwareManager/1] Skipping \"") + name + "\" of " + Archive().string()))
            << name;
    EXPECT_TRUE(m_log.Has("[FirmwareManager/1] Could not unpack \"bad.xml\" of " + Archive().string()));
}

TEST_F(FirmwareLibraryTest, FilesAreSortedByModelThenNewestAndTheirDatesChecked)
{
    struct File
    {
        const char* name;
        const char* device;
        const char* version;
        const char* date;
    };
    // The file names run against the wanted order. Versions compare by number, so b.xml with
    // 1.10.0 comes before a.xml with 1.2.0, which a text comparison would turn round. The device
    // "brendix1" is recognised in lower case.
    const File files[] = {
        {"a.xml", "Tessor", "1.2.0", "20190229"},   {"b.xml", "Tessor", "1.10.0", "20200229"},
        {"c.xml", "brendix1", "0.9.0", "20210431"}, {"d.xml", "Nothing", "3.0.0", "20210430"},
        {"e.xml", "Tessor", "1.10.0", "2021"},      {"f.xml", "Tessor", "1.10.0", "20211301"},
    };
    for (const File& file : files)
        Write(Folder() / "User" / file.name, Firmware(file.device, file.version, file.date));
    // A file that cannot be parsed is still listed, as the seventh entry, and is not dropped.
    Write(Folder() / "User" / "g.xml", "not xml at all");
    Start();
    // Model 0 first, equal Tessor versions in name order, no model last.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"c.xml", "b.xml", "e.xml", "f.xml", "a.xml", "d.xml", "g.xml"}));
    // Dates as date(1) reads them: 2019-02-29 and the 31st of April are no dates.
    for (const auto& [text, valid] : std::vector<std::pair<std::string, bool>>{
             {"20190229", false}, {"20200229", true}, {"20210431", false}, {"20210430", true}, {"20211301", false}}) {
        // "20190229" becomes "2019-02-29", the form handed to the date command.
        const std::string iso = text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
        // The exit status of date gives the verdict, so the table itself is checked against the
        // system calendar before ParseDate is held to it.
        EXPECT_EQ(RunCommand("date -d " + iso + " +%F >/dev/null 2>&1"), valid) << iso;
        CDate date;
        EXPECT_EQ(CFirmwareFile::ParseDate(text, date), valid) << text;
    }
    // Position 1 is b.xml, dated 20200229, a day that exists because 2020 is a leap year.
    const CFirmwareFile* leap = m_library->GetFirmware(1);
    EXPECT_EQ(leap->GetDate().GetYear(), 2020);
    EXPECT_EQ(leap->GetDate().GetMonth(), 2u);
    EXPECT_EQ(leap->GetDate().GetDay(), 29u);
    // A date the calendar lacks, or none at all, is no date: never a day
    // the file does not give (the default date is 2007-01-01).
    for (std::uint32_t index : {4u, 6u}) {
        // Position 4 is a.xml with its 29th of February 2019, position 6 is g.xml, which has no
        // descriptor at all. Both must end in the same dateless state.
        EXPECT_EQ(m_library->GetFirmware(index)->GetDate().GetDayNumber(), CDate::kNoDayNumber) << index;
        EXPECT_EQ(m_library->GetFirmware(index)->GetDate().ToText(), "XXXX-XX-XX") << index;
    }
    // Without a readable descriptor the device is 14, which sorts behind the models above, and the
    // version stays at its default.
    EXPECT_EQ(m_library->GetFirmware(6)->GetDevice(), 14);
    EXPECT_EQ(m_library->GetFirmware(6)->GetVersion(), CVersionNumber());
}

TEST_F(FirmwareLibraryTest, AFileWithoutADateHasNone)
{
    // Written out by hand because Firmware() always puts in a date attribute.
    Write(Folder() / "User" / "undated.xml",
          "<?xml version=\"1.0\"?>\n<firmware device=\"Tessor\" version=\"1.4.0\" format=\"1.0.0\">AAAA</firmware>\n");
    Write(Folder() / "User" / "dated.xml", Firmware("Tessor", "1.3.0", "20070101"));
    Start();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"undated.xml", "dated.xml"}));
    EXPECT_EQ(m_library->GetFirmware(0)->GetDate().GetDayNumber(), CDate::kNoDayNumber);
    // 2007-01-01 written in the file is a date like any other.
    EXPECT_EQ(m_library->GetFirmware(1)->GetDate().ToText(), "2007-01-01");
    EXPECT_NE(m_library->GetFirmware(1)->GetDate().GetDayNumber(), CDate::kNoDayNumber);
}

// Units change at exactly 1024 and 1048576 bytes and the remainder is cut off, not rounded:
// 1048575 bytes are 1023.99 kB and give "1023kB", and 4 MB plus 5 bytes give "4MB".
TEST(FirmwareSizes, WholeUnits)
{
    const std::pair<std::uint32_t, const char*> rows[] = {
        {0, "0"}, {1023, "1023"}, {1024, "1kB"}, {1048575, "1023kB"}, {1048576, "1MB"}, {4 * 1048576 + 5, "4MB"}};
    for (const auto& [bytes, text] : rows)
        EXPECT_EQ(CBaseFirmware::FormatSize(bytes), text) << bytes;
}

TEST_F(FirmwareLibraryTest, MacrosAnswerAndRefreshReloads)
{
    Write(Folder() / "User" / "t.xml", Firmware("Tessor", "1.10.0", "20200229", std::string(2900, 'z')));
    Start();
    // Loading sends one list notice, numbered 3, however the files were found.
    EXPECT_EQ(m_parent.ListNotices(), (std::vector<std::uint32_t>{3}));
    const std::uint32_t size = static_cast<std::uint32_t>(fs::file_size(Folder() / "User" / "t.xml"));

    CMacro count(EObjectType::FirmwareManager, ECommand::GetCount);
    m_library->OnMacro(count);
    // The order of the commands here fixes the places of the replies in sent: size, path, type and
    // version at 1 to 4, behind the count at 0.
    for (std::int32_t command : {ECommand::ccGetSize, ECommand::ccGetPath, ECommand::ccGetType, ECommand::ccGetVersion}) {
        CMacro ask(EObjectType::Firmware, command);
        ask.SetIndex0(0);
        m_library->OnMacro(ask);
    }
    // Position 1 is one past the end of a list of one. Such a request gets no reply, so five
    // replies are expected for six requests.
    CMacro none(EObjectType::Firmware, ECommand::ccGetSize);
    none.SetIndex0(1);
    m_library->OnMacro(none);
    ASSERT_EQ(m_parent.sent.size(), 5u);
    EXPECT_EQ(m_parent.sent[0].PeekValue().GetUnsigned(), 1u);
    EXPECT_EQ(m_parent.sent[1].PeekValue().GetUnsigned(), size);
    EXPECT_EQ(m_parent.sent[2].PeekValue().GetPath(), (Folder() / "User" / "t.xml").string());
    EXPECT_EQ(m_parent.sent[3].PeekValue().GetUnsigned(), 6u);
    EXPECT_EQ(m_parent.sent[4].PeekValue().GetVersion(), CVersionNumber(1, 10, 0));

    // Refresh: emptied (and told), read again (and told); the file that went
    // told its release under its position.
    m_parent.notified.clear();
    m_library->OnMacro(CMacro(EObjectType::FirmwareManager, ECommand::Refresh));
    // One notice for the emptied list and one for the list read again.
    EXPECT_EQ(m_parent.ListNotices(), (std::vector<std::uint32_t>{3, 3}));
    ASSERT_FALSE(m_parent.notified.empty());
    // The file's own notice comes ahead of both list notices. It carries the value 6 and no valid
    // position, its index being -1.
    EXPECT_EQ(m_parent.notified[0].GetObjectType(), EObjectType::Firmware);
    EXPECT_EQ(m_parent.notified[0].GetIndex0(), -1);
    EXPECT_EQ(m_parent.notified[0].PeekValue().GetUnsigned(), 6u);
}

} // namespace
