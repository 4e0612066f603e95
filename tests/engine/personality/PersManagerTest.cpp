// The personality library over temporary folders: start-up, the commands of
// the library and of its manufacturers, and the file work behind them.
#include "engine/personality/PersManager.h"

#include "../RecordingParent.h"
#include "../libraries/LibraryTestSupport.h"
#include "PersTestSupport.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <fstream>
#include <sys/resource.h>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using librarytest::WriteFile;
using perstest::Request;

namespace
{
// Reads the raw bytes. A missing file gives an empty string, so tests for which that matters also
// ask whether the file exists.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // With the error code, a folder that does not exist gives an empty map instead of an
    // exception. Folders get an entry of their own, so a newly made empty folder shows up in a
    // comparison too.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
        files[fs::relative(it->path(), folder).string()] = it->is_regular_file() ? ReadAll(it->path()) : "<dir>";
    return files;
}

// Builds a library file with one manufacturer. The models text goes in unchanged, which lets a
// test pad the file to a wanted size with spaces. An empty revision leaves the attribute out, and
// such a file reads as revision 1.
std::string LibraryText(const std::string& label, const std::string& models = "", const std::string& revision = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<personalities>\n    <manufacturer label=\"" +
           label + "\"" + (revision.empty() ? "" : " revision=\"" + revision + "\"") + ">" + models +
           "</manufacturer>\n</personalities>\n";
}

// Keeps the parts the library asks its parent to forget. The pointers serve for counting, since a
// removed part may no longer exist when the test looks.
class ForgetRecorder : public enginetest::RecordingParent
{
public:
    void ForgetPersonality(CEnginePart* subject) override { forgotten.push_back(subject); }
    std::vector<CEnginePart*> forgotten;
};

// Gives each test its own common, resource and data folder. What a manager writes there outlives
// it, so starting a second manager plays the next run of the program.
class PersManagerTest : public ::testing::Test
{
protected:
    // The version decides whether the factory folder is refilled, so tests pass a lower or higher
    // one to play an older or newer program.
    CLibraryHost Host(CVersionNumber version = CVersionNumber(2, 1, 0)) const
    {
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = resources.Path().string();
        host.dataDirectory = data.Path().string();
        host.version = version;
        return host;
    }
    fs::path Library() const { return common.Path() / "Personalities"; }
    fs::path Factory() const { return Library() / "Factory"; }
    fs::path User() const { return Library() / "User"; }
    // Puts a file among those shipped with the program, from which a start fills the factory
    // folder.
    void Resource(const std::string& name, const std::string& text) { WriteFile(resources.Path() / "personalities" / name, text); }
    // The colour and gobo libraries are null, as these tests deal with files, labels and commands.
    // Clearing the parent at the end leaves the notifications of the commands that follow.
    std::unique_ptr<CPersManager> Start(CVersionNumber version = CVersionNumber(2, 1, 0))
    {
        auto manager = std::make_unique<CPersManager>(&parent, Host(version));
        manager->Initialise(nullptr, nullptr);
        manager->Load();
        parent.Clear();
        return manager;
    }
    // The prefix shows the group, so the order of the groups and the order within each are checked
    // in one comparison.
    std::vector<std::string> Labels(const CPersManager& manager) const
    {
        std::vector<std::string> labels;
        for (int i = 0; i < manager.GetCount(); ++i)
            labels.push_back(std::string(manager.GetManufacturer(i)->GetUser() ? "U:" : "F:") +
                             manager.GetManufacturer(i)->GetLabel());
        return labels;
    }
    void Send(CPersManager& manager, const CMacro& macro) { manager.OnMacro(macro); }

    TemporaryFolder common{"stagorin-pers-common-"};
    TemporaryFolder resources{"stagorin-pers-res-"};
    TemporaryFolder data{"stagorin-pers-data-"};
    ForgetRecorder parent;
    librarytest::LogCapture log;
};

TEST_F(PersManagerTest, FirstStartFillsTheLibraryAndLaterStartsKeepOrRefillIt)
{
    Resource("Acme.xml", LibraryText("Acme", "", "3"));
    // The extension in capitals must be accepted as well, and the copy keeps the name as it is.
    Resource("Beta.XML", LibraryText("Beta"));
    fs::create_directories(resources.Path() / "personalities" / "folder.xml");
    WriteFile(resources.Path() / "personalities" / "notes.txt", "x");
    // The stale folder of the data folder goes; the common folder's stays.
    WriteFile(data.Path() / "Personalities" / "Factory" / "old.xml", "x");

    {
        auto manager = Start();
        EXPECT_EQ(Labels(*manager), (std::vector<std::string>{"F:Acme", "F:Beta"}));
        // The revision comes with the start, while state 0 below shows that the models are not
        // loaded yet. A file that names no revision, as Beta's does, counts as 1.
        EXPECT_EQ(manager->GetFactoryManufacturer(0)->GetRevision(), 3);
        EXPECT_EQ(manager->GetFactoryManufacturer(1)->GetRevision(), 1);
        EXPECT_EQ(manager->GetFactoryManufacturer(0)->GetState(), 0u);
    }
    EXPECT_FALSE(fs::exists(data.Path() / "Personalities" / "Factory"));
    EXPECT_TRUE(fs::is_directory(User()));
    EXPECT_EQ(ReadAll(Library() / "version.txt"), "2.1.0");
    // The folder and the text file are left out of the comparison because they must not be copied;
    // apart from them the two folders have to match exactly.
    EXPECT_TRUE(RunCommand("diff -r -x folder.xml -x notes.txt '" + (resources.Path() / "personalities").string() + "' '" +
                           Factory().string() + "'"));
    EXPECT_EQ(ReadAll(Factory() / "Beta.XML"), LibraryText("Beta"));
    EXPECT_FALSE(fs::exists(Factory() / "folder.xml"));
    EXPECT_TRUE(log.Has("PersonalityManager", "Loading XML from \"" + Library().string() + "\""));
    EXPECT_TRUE(log.Has("PersonalityManager", "2 Manufacturer(s) found"));

    // A hand edit survives a start of the same version.
    WriteFile(Factory() / "Acme.xml", LibraryText("Acme", "", "9"));
    {
        auto manager = Start();
        // The edited 9 is read back and not the shipped 3, because version.txt already holds
        // 2.1.0. The lookup ignores letter case.
        EXPECT_EQ(manager->FindFactoryManufacturer("acme")->GetRevision(), 9);
    }
    // A newer program refills the folder; files no longer shipped go.
    WriteFile(Factory() / "Gone.xml", LibraryText("Gone"));
    {
        auto manager = Start(CVersionNumber(2, 2, 0));
        // Version 2.2.0 is higher than the stored 2.1.0, so the shipped file replaces the hand
        // edit and the revision is 3 again.
        EXPECT_EQ(manager->FindFactoryManufacturer("Acme")->GetRevision(), 3);
        EXPECT_EQ(manager->FindFactoryManufacturer("Gone"), nullptr);
    }
    EXPECT_EQ(ReadAll(Library() / "version.txt"), "2.2.0");
}

TEST_F(PersManagerTest, AFileThatCannotBeCopiedLeavesTheOldVersionAndIsCopiedAtTheNextStart)
{
    Resource("Acme.xml", LibraryText("Acme"));
    Resource("Big.xml", LibraryText("Big", std::string(8192, ' ')));
    {
        // The first start has no limit and leaves complete copies and version 1.0.0, the state the
        // failing update starts from.
        auto manager = Start(CVersionNumber(1, 0, 0));
    }
    // A newer program whose copy of the big file fails half way (the file
    // size limit stops it).
    struct rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // 4096 bytes are enough for Acme's short file and too few for Big's, which has more than 8192.
    // The hard limit stays as it was, so the soft one can be raised again afterwards.
    small.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the program can handle.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    {
        auto manager = Start(CVersionNumber(2, 0, 0));
    }
    // The limit holds for the whole process, so it is lifted before the checks and before the next
    // start.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(log.Has("PersonalityManager",
                        "Failed to copy file: " + (resources.Path() / "personalities" / "Big.xml").string()));
    // The old number must stay: with 2.0.0 written here, the next start would take the folder for
    // up to date and never copy Big again.
    EXPECT_EQ(ReadAll(Library() / "version.txt"), "1.0.0");
    {
        auto manager = Start(CVersionNumber(2, 0, 0));
        EXPECT_NE(manager->FindFactoryManufacturer("Big"), nullptr);
    }
    // The full length is back, so no half-written copy was left or mistaken for a finished one.
    EXPECT_EQ(ReadAll(Factory() / "Big.xml"), LibraryText("Big", std::string(8192, ' ')));
    EXPECT_EQ(ReadAll(Library() / "version.txt"), "2.0.0");
}

TEST_F(PersManagerTest, WithoutResourcesTheFactoryFolderStaysAsItWas)
{
    WriteFile(Factory() / "Acme.xml", LibraryText("Acme"));
    // The resource folder has no personalities folder at all here, which must not be taken for an
    // empty set of shipped files that clears the factory folder.
    auto manager = Start();
    EXPECT_TRUE(fs::exists(Factory() / "Acme.xml"));
    // Nothing was copied, so no version is recorded, and a later start that does find shipped
    // files can still fill the folder.
    EXPECT_FALSE(fs::exists(Library() / "version.txt"));
    EXPECT_EQ(Labels(*manager), (std::vector<std::string>{"F:Acme"}));
}

TEST_F(PersManagerTest, AnEmptyResourceFolderChangesNothingAndSaysSo)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> fill;   // the resource folder, made before
    };
    // In each case no regular file with the extension is there to copy; the last one has the right
    // name but is a folder.
    const std::vector<Case> cases = {
        {"empty", [](const fs::path&) {}},
        {"only other files", [](const fs::path& folder) { WriteFile(folder / "notes.txt", "x"); }},
        {"only a folder named like a file",
         [](const fs::path& folder) { fs::create_directories(folder / "Acme.xml"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path source = resources.Path() / "personalities";
        // Both sides are rebuilt for each case, so nothing from the case before can satisfy the
        // checks.
        fs::remove_all(source);
        fs::remove_all(Library());
        fs::create_directories(source);
        c.fill(source);
        WriteFile(Factory() / "Acme.xml", LibraryText("Acme"));
        // An older version than the 2.1.0 that Start uses, so a refill would be due and only the
        // lack of shipped files holds it back.
        WriteFile(Library() / "version.txt", "1.0.0");
        log.Clear();
        auto manager = Start();
        EXPECT_EQ(ReadAll(Factory() / "Acme.xml"), LibraryText("Acme"));
        EXPECT_EQ(ReadAll(Library() / "version.txt"), "1.0.0");
        EXPECT_EQ(Labels(*manager), (std::vector<std::string>{"F:Acme"}));
        // The line must name both folders, the one searched and the one left alone. It is logged
        // under VersionFile and not under the manager's own name.
        EXPECT_TRUE(log.Has("VersionFile", "No factory files (*.xml) in " + source.string() + "; " +
                                               Factory().string() + " is left as it is"));
    }
}

TEST_F(PersManagerTest, ReadingOrdersGroupsAndLabelsAndSkipsBadElements)
{
    Resource("b.xml", LibraryText("beta"));
    Resource("a.xml", LibraryText("Alpha"));
    // Four elements with three outcomes: a label is used, a missing label attribute skips the
    // element, and an empty label is replaced by a numbered one. Double quotes in a label turn
    // into single ones.
    Resource("g.xml", "<?xml version=\"1.0\"?><personalities><manufacturer label=\"gamma\" revision=\"5\"/>"
                      "<manufacturer/><manufacturer label=\"Say &quot;hi&quot;\"/><manufacturer label=\"\"/></personalities>");
    // The elements are never closed, so the file cannot be parsed; the manufacturers of the other
    // files must load all the same.
    Resource("bad.xml", "<personalities><manufacturer label=\"x\">");
    WriteFile(User() / "beta.xml", LibraryText("beta"));
    auto manager = Start();
    // User manufacturers come first and each group is sorted without regard to letter case, so
    // "Alpha" precedes "beta". The label "beta" may stand in both groups, as labels need to be
    // unique only within one.
    EXPECT_EQ(Labels(*manager), (std::vector<std::string>{"U:beta", "F:Alpha", "F:beta", "F:gamma",
                                                           "F:Manufacturer01", "F:Say 'hi'"}));
    // The element with the empty label names no revision; the expected 5 is the one given for
    // gamma earlier in the same file.
    EXPECT_EQ(manager->FindFactoryManufacturer("Manufacturer01")->GetRevision(), 5);
    bool parseError = false;
    for (const std::string& text : log.Texts("PersonalityManager"))
        parseError |= text.rfind("Error loading file \"" + (Factory() / "bad.xml").string() + "\", error = \"", 0) == 0;
    EXPECT_TRUE(parseError);
    EXPECT_TRUE(log.Has("PersonalityManager", "An element without label in \"" + (Factory() / "g.xml").string() + "\" is skipped"));
}

TEST_F(PersManagerTest, OneFileOfManyManufacturersIsReadInOnePassAndSortedOnce)
{
    // Labels repeated in another letter case within one file are that file's
    // own manufacturer; labels left empty are numbered past the ones taken.
    Resource("m.xml", "<?xml version=\"1.0\"?><personalities><manufacturer label=\"Zed\" revision=\"2\"/>"
                      "<manufacturer label=\"Manufacturer01\"/><manufacturer label=\"alpha\"/>"
                      "<manufacturer label=\"ZED\" revision=\"7\"/><manufacturer label=\"\"/>"
                      "<manufacturer label=\"\"/></personalities>");
    WriteFile(User() / "zed.xml", LibraryText("zed"));
    auto manager = Start();
    // "ZED" joins "Zed", which keeps the spelling met first. The two empty labels become 02 and
    // 03, as 01 is taken by a label in the file. The user's "zed" is separate, being in the other
    // group.
    EXPECT_EQ(Labels(*manager), (std::vector<std::string>{"U:zed", "F:alpha", "F:Manufacturer01", "F:Manufacturer02",
                                                           "F:Manufacturer03", "F:Zed"}));
    // The later element of the pair decides the revision: 7 replaces 2.
    EXPECT_EQ(manager->FindFactoryManufacturer("zed")->GetRevision(), 7);
    // The clash message is meant for a label held by another file, so a repeat within one file
    // must not cause it.
    EXPECT_FALSE(log.Has("PersonalityManager", "The manufacturer \"ZED\" in \"" + (Factory() / "m.xml").string() +
                                                   "\" clashes with \"Zed\" of another file and is skipped"));
}

TEST_F(PersManagerTest, LibraryCommandsAndTheirNotifications)
{
    WriteFile(User() / "Alpha.xml", LibraryText("Alpha"));
    WriteFile(User() / "Beta.xml", LibraryText("Beta"));
    Resource("Acme.xml", LibraryText("Acme"));
    auto manager = Start();
    const int32_t type = EObjectType::PersManager;

    Send(*manager, Request(type, ECommand::Add, {}, CArgument::CArgumentOfString("Aardvark")));
    // The new manufacturer goes to the end of the user group, unsorted but still ahead of the
    // factory group. By the next Add it has moved to its sorted place, as the list after Zeta
    // shows.
    EXPECT_EQ(Labels(*manager), (std::vector<std::string>{"U:Alpha", "U:Beta", "U:Aardvark", "F:Acme"}));
    EXPECT_EQ(perstest::Reports(parent), (std::vector<std::string>{"4/N@2=7", "3/N@=163"}));
    // The second value is the index of the new manufacturer: Alpha is 0, Beta 1 and Aardvark 2. A
    // client can pick it out without comparing lists.
    EXPECT_EQ(parent.notified.back().GetValue2().GetUnsigned(), 2u);
    // A manufacturer made by command counts as loaded from the beginning, since it has no file to
    // read models from.
    EXPECT_EQ(manager->GetManufacturer(2)->GetState(), 1u);
    parent.Clear();
    Send(*manager, Request(type, ECommand::Add, {}, CArgument::CArgumentOfString("Zeta")));
    EXPECT_EQ(Labels(*manager), (std::vector<std::string>{"U:Aardvark", "U:Alpha", "U:Beta", "U:Zeta", "F:Acme"}));
    EXPECT_EQ(parent.notified.back().GetValue2().GetUnsigned(), 3u);

    // A taken label gets " - Copy", and when that is taken too, " - Copy (2)". An empty one
    // becomes the first free numbered label.
    Send(*manager, Request(type, ECommand::Add, {}, CArgument::CArgumentOfString("Alpha")));
    Send(*manager, Request(type, ECommand::Add, {}, CArgument::CArgumentOfString("Alpha")));
    Send(*manager, Request(type, ECommand::Add, {}, CArgument::CArgumentOfString("")));
    EXPECT_NE(manager->FindUserManufacturer("Alpha - Copy"), nullptr);
    EXPECT_NE(manager->FindUserManufacturer("Alpha - Copy (2)"), nullptr);
    EXPECT_NE(manager->FindUserManufacturer("Manufacturer01"), nullptr);

    // Factory manufacturers are not removed by command.
    parent.Clear();
    // User manufacturers come first, so their count is also the index of the first factory one.
    // The next command tries the same by label; neither may remove it or send a notification.
    Send(*manager, Request(type, ECommand::Remove, {}, CArgument::CArgumentOfUnsigned(manager->GetCountUser())));
    Send(*manager, Request(type, ECommand::Remove, {}, CArgument::CArgumentOfString("acme")));
    EXPECT_TRUE(parent.notified.empty());
    Send(*manager, Request(type, ECommand::Remove, {}, CArgument::CArgumentOfString("alpha")));
    EXPECT_EQ(manager->FindUserManufacturer("Alpha"), nullptr);
    EXPECT_FALSE(fs::exists(User() / "Alpha.xml"));
    // The list notification comes before the modified one.
    EXPECT_EQ(parent.Notifications(type), (std::vector<uint32_t>{NOTIFY_LIST, NOTIFY_MODIFIED}));
    // The parent is told once to forget the removed manufacturer, so that it can drop what still
    // refers to it.
    ASSERT_EQ(parent.forgotten.size(), 1u);

    // A copy of a factory manufacturer becomes a user one.
    parent.Clear();
    // IndexOf counts through both groups, which is the numbering the command expects.
    const int acme = manager->IndexOf(manager->FindFactoryManufacturer("Acme"));
    Send(*manager, Request(type, ECommand::Copy, {}, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(acme))));
    CPersManufacturer* copy = manager->FindUserManufacturer("Acme");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetUser());
    // The copy is in state 0, like a manufacturer found at the start, whereas Aardvark made by Add
    // was in state 1.
    EXPECT_EQ(copy->GetState(), 0u);
    EXPECT_EQ(parent.Summary(), (std::vector<std::string>{"N28", "N3", "N28", "N3", "N28"}));

    Send(*manager, Request(type, ECommand::GetCount, {}));
    EXPECT_EQ(parent.Replies().back().GetValue().GetUnsigned(), static_cast<uint32_t>(manager->GetCount()));
    parent.Clear();
    Send(*manager, Request(type, ECommand::Clear, {}));
    // Clear empties the library in memory for both groups, but the factory file stays on disk.
    EXPECT_EQ(manager->GetCount(), 0);
    EXPECT_TRUE(fs::exists(Factory() / "Acme.xml"));
    EXPECT_EQ(parent.Notifications(type), (std::vector<uint32_t>{NOTIFY_LIST}));
    parent.Clear();
    Send(*manager, Request(type, ECommand::Clear, {}));
    // Clearing an empty library changes nothing, so nothing is sent.
    EXPECT_TRUE(parent.notified.empty());
}

TEST_F(PersManagerTest, ManufacturerCommandsAndModelLabels)
{
    auto manager = Start();
    CPersManufacturer* acme = manager->CreateManufacturer("Acme", true, true);
    // There is no file behind this manufacturer, so the test sets it to loaded itself.
    acme->SetState(1);
    const int32_t type = EObjectType::PersManufacturer;
    const int32_t index = manager->IndexOf(acme);
    acme->AddModel("Model01", -1, true);
    acme->AddModel("model02", -1, true);
    parent.Clear();
    // Position 0 puts the model in front. The empty label becomes Model03, because Model01 and
    // model02 are both taken whatever their letter case. The second value is the user name, and
    // the new model starts with one change entry.
    Send(*manager, Request(type, ECommand::Add, {index, 0}, CArgument::CArgumentOfString(""),
                           CArgument::CArgumentOfString("anne")));
    ASSERT_EQ(acme->GetCountModel(), 3);
    EXPECT_EQ(acme->GetModel(0)->GetLabel(), "Model03");
    ASSERT_EQ(acme->GetModel(0)->GetCountChange(), 1);
    EXPECT_EQ(parent.Notifications(type), (std::vector<uint32_t>{NOTIFY_MODIFIED, NOTIFY_LIST}));
    // Position 99 lies past the end, so the model is appended as the fourth. Its label clashes
    // with "Model01" and gets the suffix, but keeps the letter case that was asked for.
    Send(*manager, Request(type, ECommand::Add, {index, 99}, CArgument::CArgumentOfString("model01")));
    EXPECT_EQ(acme->GetModel(3)->GetLabel(), "model01 - Copy");

    parent.Clear();
    Send(*manager, Request(type, ECommand::ccGetInitialInfo, {index}));
    auto replies = parent.Replies();
    // The order of the replies is part of what is checked: label, state, user.
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].GetCommand(), ECommand::GetLabel);
    EXPECT_EQ(replies[1].GetCommand(), ECommand::GetState);
    EXPECT_EQ(replies[2].GetCommand(), ECommand::GetUser);

    // The digest follows label and models, not state or revision.
    const CDigest before = acme->GetDigest();
    acme->SetRevision(7);
    EXPECT_FALSE(acme->GetDigest().Differs(before));
    Send(*manager, Request(type, ECommand::Remove, {index}, CArgument::CArgumentOfString("MODEL03")));
    EXPECT_EQ(acme->FindModel("Model03"), nullptr);
    EXPECT_TRUE(acme->GetDigest().Differs(before));

    // A label set to itself sends nothing; copying a model between
    // manufacturers; saving by command; the modified question.
    parent.Clear();
    Send(*manager, Request(type, ECommand::SetLabel, {index}, CArgument::CArgumentOfString("Acme")));
    EXPECT_TRUE(parent.notified.empty());
    CPersManufacturer* other = manager->CreateManufacturer("Other", true, true);
    other->SetState(1);
    const int32_t otherIndex = manager->IndexOf(other);
    // The path names the manufacturer that receives the model; the two values name the source,
    // first the manufacturer's index and then the model's.
    Send(*manager, Request(type, ECommand::Copy, {otherIndex},
                           CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(manager->IndexOf(acme))),
                           CArgument::CArgumentOfUnsigned(0)));
    ASSERT_EQ(other->GetCountModel(), 1);
    EXPECT_EQ(other->GetModel(0)->GetLabel(), acme->GetModel(0)->GetLabel());
    Send(*manager, Request(type, 347, {otherIndex}));
    EXPECT_TRUE(fs::exists(User() / "Other.xml"));
    parent.Clear();
    Send(*manager, Request(type, ECommand::ccGetModified, {otherIndex}));
    ASSERT_EQ(parent.Replies().size(), 1u);
    // The copied model had changed the manufacturer, and the save just before has cleared the
    // mark.
    EXPECT_FALSE(parent.Replies()[0].GetValue().GetBool());

    // A factory manufacturer not yet loaded answers its label only.
    CPersManufacturer* factory = manager->CreateManufacturer("Plant", true, false);
    parent.Clear();
    Send(*manager, Request(type, ECommand::ccGetInitialInfo, {manager->IndexOf(factory)}));
    ASSERT_EQ(parent.Replies().size(), 1u);
    EXPECT_EQ(parent.Replies()[0].GetCommand(), ECommand::GetLabel);

    // 469 asks the fixtures to announce again.
    std::vector<CPersManufacturer*> refreshed;
    manager->refreshFixturesHook = [&](CPersManufacturer* m) { refreshed.push_back(m); };
    Send(*manager, Request(type, 469, {index}));
    // Other manufacturers were created since the first index was taken and may have shifted Acme.
    // The index is asked for again, and the record is emptied so that just the second command
    // counts.
    const int32_t acmeIndex = manager->IndexOf(acme);
    refreshed.clear();
    Send(*manager, Request(type, 469, {acmeIndex}));
    EXPECT_EQ(refreshed, std::vector<CPersManufacturer*>{acme});
}

// A double quote in a label becomes a single one before the label is made
// unique, so two models or manufacturers never end with the same label.
TEST_F(PersManagerTest, QuotesAreReplacedBeforeLabelsAreMadeUnique)
{
    // The labels are asked for in this order, and the second list holds what each must become.
    struct Case
    {
        std::vector<std::string> asked;
        std::vector<std::string> labels;
    };
    // In the second row, A"B turns into A'B and is free; the plain A'B then gets the first suffix,
    // and the third, again turned into A'B, gets "(2)". In the last row the changed label differs
    // from Par, so it needs no suffix.
    const Case cases[] = {
        {{"A'B", "A\"B"}, {"A'B", "A'B - Copy"}},
        {{"A\"B", "A'B", "A\"B"}, {"A'B", "A'B - Copy", "A'B - Copy (2)"}},
        {{"\"Spot\"", "'Spot'"}, {"'Spot'", "'Spot' - Copy"}},
        {{"Par", "Par\""}, {"Par", "Par'"}},
    };
    for (const Case& c : cases)
    {
        // Creating a manufacturer writes no file, so each case starts with an empty library.
        auto manager = Start();
        CPersManufacturer* acme = manager->CreateManufacturer("Acme", true, true);
        std::vector<std::string> models;
        std::vector<std::string> makers;
        for (const std::string& label : c.asked)
        {
            // Models and manufacturers take the same labels in step, so both must follow the same
            // rule.
            models.push_back(acme->AddModel(label, -1, true)->GetLabel());
            makers.push_back(manager->CreateManufacturer(label, true, true)->GetLabel());
        }
        EXPECT_EQ(models, c.labels) << c.asked.back();
        EXPECT_EQ(makers, c.labels) << c.asked.back();
    }
}

TEST_F(PersManagerTest, SaveWritesTheFileSafelyAndRenamesFollowTheLabel)
{
    auto manager = Start();
    CPersManufacturer* acme = manager->CreateManufacturer("Acme", true, true);
    acme->SetState(1);
    acme->AddModel("Par", -1, false);
    EXPECT_TRUE(acme->IsModified());
    ASSERT_TRUE(acme->Save());
    EXPECT_FALSE(acme->IsModified());
    // The file must hold exactly what WriteText gives, so the later comparisons with it are
    // meaningful.
    EXPECT_EQ(ReadAll(User() / "Acme.xml"), acme->WriteText());
    EXPECT_EQ(Tree(User()).size(), 1u); // no temporary file left

    // Renaming moves the file; a label another user manufacturer holds is refused.
    CPersManufacturer* other = manager->CreateManufacturer("Other", true, true);
    // The file takes its name from the label, so the two have to change together; otherwise the
    // old file would come back as a second manufacturer at the next start.
    acme->SetLabel("Acme Lighting", false);
    EXPECT_TRUE(fs::exists(User() / "Acme Lighting.xml"));
    EXPECT_FALSE(fs::exists(User() / "Acme.xml"));
    // Other has never been saved, so no file stands in the way: the label alone is enough to
    // refuse.
    acme->SetLabel("Other", false);
    EXPECT_EQ(acme->GetLabel(), "Acme Lighting");
    // This file appeared after the start and belongs to no manufacturer in memory. The rename must
    // be refused all the same, since moving the file there would destroy its contents.
    WriteFile(User() / "Taken.xml", "keep");
    acme->SetLabel("Taken", false);
    EXPECT_EQ(acme->GetLabel(), "Acme Lighting");
    EXPECT_EQ(ReadAll(User() / "Taken.xml"), "keep");
    (void)other;

    // A file whose name differs only in letter case is the manufacturer's.
    fs::rename(User() / "Acme Lighting.xml", User() / "ACME LIGHTING.xml");
    EXPECT_EQ(acme->GetFilePath(), (User() / "ACME LIGHTING.xml").string());

    // A save that cannot write leaves the old file and the modified mark:
    // here the file size limit stops the writing half way.
    const fs::path file = User() / "ACME LIGHTING.xml";
    const std::string old = ReadAll(file);
    // Twenty more models make the text far longer than the 256 bytes allowed below, so the write
    // is cut off part of the way.
    for (int i = 0; i < 20; ++i)
        acme->AddModel("Spot " + std::to_string(i), -1, false);
    struct rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 256;
    // Without this, the signal sent at the size limit would end the test program instead of
    // letting Save report the failure.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked later, so the limit and the signal handling are restored
    // whatever the outcome.
    const bool written = acme->Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_TRUE(acme->IsModified());
    EXPECT_TRUE(log.Has("PersonalityManufacturer", "Failed to save " + file.string()));
    // The old bytes survive in full, so the failed writing did not go into the file itself.
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(Tree(User()).size(), 2u); // the file and Taken.xml, nothing temporary
    // The next save goes through.
    EXPECT_TRUE(acme->Save());
    EXPECT_EQ(ReadAll(file), acme->WriteText());
}

TEST_F(PersManagerTest, UnsafeLabelsNeverReachOutsideTheGroupFolder)
{
    // These two files are what "../x" could reach from the user folder or from its parent, so a
    // wrong read or delete would be noticed.
    WriteFile(common.Path() / "x.xml", LibraryText("x"));
    WriteFile(Library() / "x.xml", LibraryText("x"));
    WriteFile(User() / "keep.xml", LibraryText("keep"));
    auto manager = Start();
    // Taken after the start, which may create folders itself, so later differences come from the
    // labels.
    const auto before = Tree(common.Path());
    // The labels cover a step upwards, a subfolder, the parent folder itself, a leading dot, a
    // control character and a backslash as separator.
    for (const std::string& label : {std::string("../x"), std::string("a/b"), std::string(".."), std::string(".x"),
                                     std::string("bell\x07"), std::string("..\\x")})
    {
        SCOPED_TRACE(label);
        CPersManufacturer* m = manager->CreateManufacturer(label, true, true);
        // Such a label is allowed in memory, but an empty path means that it has no file. The
        // calls that follow must all respect that.
        EXPECT_EQ(m->GetFilePath(), "");
        m->LoadNow();
        // With no path there is nothing to read, so not even x.xml in the folder above may supply
        // models.
        EXPECT_EQ(m->GetCountModel(), 0);
        m->AddModel("Par", -1, false);
        EXPECT_FALSE(m->Save());
        // The model exists only in memory, so the mark has to stay after the refused save.
        EXPECT_TRUE(m->IsModified());
        CPersManufacturer* keep = manager->FindUserManufacturer("keep");
        // Here a manufacturer that does have a file is renamed to the same label. The label stays
        // "keep", so its file is not moved out of the folder either.
        keep->SetLabel(label, false);
        EXPECT_EQ(keep->GetLabel(), "keep");
        // Removing a manufacturer normally deletes its file; with no path it must delete nothing.
        // It also clears the way for the next label.
        manager->RemoveManufacturer(m);
        // Names and contents of the whole common folder are compared, so a file created, changed,
        // moved or deleted anywhere in it fails the test.
        EXPECT_EQ(Tree(common.Path()), before);
    }
}
} // namespace
