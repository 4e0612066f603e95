/*
 * Checks how a folder is listed, filtered, navigated and queried, and how a show file is judged
 * from its root element. The Browser tests build a real temporary folder, create a browser on it
 * and drive it by direct calls or by macros, while a recording parent collects the replies and
 * notifications. Tests clear that parent just before the step they measure, because creating the
 * browser already notifies it. The LoneFile tests use a file entry or the classifier without a
 * browser. Classification runs apart from the listing, so tests that ask by message finish it
 * first or check the waiting state on purpose.
 */
#include "engine/files/FileBrowser.h"
#include "engine/files/FileClassifier.h"

#include "FilesTestSupport.h"
#include "../RecordingParent.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace filestest;
using enginetest::RecordingParent;

namespace {

const std::string kShow = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin Pro\" version=\"1.4.39\">\n"
                          "<universes />\n</show>\n";

// Handed to the browser as the test for the application attribute. The comparison is exact, so
// "Other" and a missing name both fail.
bool IsEdition(const std::string& name)
{
    return name == "Stagorin Pro" || name == "Stagorin Lite";
}

std::string ShowWith(const std::string& attributes)
{
    return "<?xml version=\"1.0\" ?>\n<show " + attributes + ">\n</show>\n";
}

class Browser : public ::testing::Test
{
protected:
    // The folder holds seven items: six files and the folder "old". With the parent entry the
    // browser counts 8, a number several tests rely on, so adding a file here means changing them.
    // show02.xml lies one level down and is not part of that count.
    void SetUp() override
    {
        WriteText(dir / "shows" / "show01.xml", kShow);
        WriteText(dir / "shows" / "locked.xml", ShowWith("application=\"Stagorin Lite\" readonly=\"TRUE\""));
        WriteText(dir / "shows" / "foreign.xml", ShowWith("application=\"Other\""));
        WriteText(dir / "shows" / "bare.xml", ShowWith(""));
        // The root tag is never closed, so this file must not match although its application name
        // is a valid one.
        WriteText(dir / "shows" / "notes.XML", "<show application=\"Stagorin Pro\"");
        WriteText(dir / "shows" / "readme.txt", "hello");
        fs::create_directories(dir / "shows" / "old");
        WriteText(dir / "shows" / "old" / "show02.xml", kShow);
    }

    // The browser keeps reporting to the fixture's parent until it is destroyed. Each test holds
    // it in a local variable, so it is gone before the parent member is.
    std::unique_ptr<CFileBrowser> Make(const fs::path& folder)
    {
        auto browser = std::make_unique<CFileBrowser>(&parent, folder.string(), &IsEdition);
        return browser;
    }

    // Compares names with exact case and returns the browser's own entry, or null when the name is
    // not listed. Tests look entries up by name because the order of the items after ".." is not
    // assumed.
    CFile* Find(CFileBrowser& browser, const std::string& name)
    {
        for (uint32_t i = 0; i < browser.GetCount(); ++i)
        {
            if (browser.GetEntry(i)->GetFileName() == name)
                return browser.GetEntry(i);
        }
        return nullptr;
    }

    CMacro Request(int32_t command, const CArgument& value = CArgument())
    {
        CMacro macro(EObjectType::FileBrowser, command);
        macro.SetValue(value);
        return macro;
    }

    TemporaryFolder dir{"stagorin-files-"};
    RecordingParent parent;
};

// FinishClassification is not called here, so MatchesFilter and IsReadOnly are expected to give
// the final answer by themselves. The messages 265 and 625 differ: they answer false while an
// entry still waits.
TEST_F(Browser, ListsTheFolderAndClassifiesEachEntry)
{
    auto browser = Make(dir / "shows");
    ASSERT_EQ(browser->GetCount(), 8u) << "the parent entry and seven items";
    EXPECT_EQ(browser->GetEntry(0)->GetFileName(), "..");
    EXPECT_TRUE(browser->GetEntry(0)->IsDirectory());
    EXPECT_TRUE(browser->GetEntry(0)->MatchesFilter());
    EXPECT_EQ(parent.Notifications(EObjectType::FileBrowser), std::vector<uint32_t>{0});

    struct Expect
    {
        const char* name;
        bool directory, matches, readOnly;
    };
    const Expect expects[] = {
        {"show01.xml", false, true, false},  {"locked.xml", false, true, true},
        {"foreign.xml", false, false, false}, {"bare.xml", false, false, false},
        {"notes.XML", false, false, false},   {"readme.txt", false, false, false},
        {"old", true, false, false},
    };
    for (const Expect& e : expects)
    {
        SCOPED_TRACE(e.name);
        CFile* entry = Find(*browser, e.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->IsDirectory(), e.directory);
        EXPECT_EQ(entry->MatchesFilter(), e.matches);
        EXPECT_EQ(entry->IsReadOnly(), e.readOnly);
        // The position an entry reports and the position the browser finds for it must agree,
        // since messages address entries by that index.
        EXPECT_EQ(entry->GetIndex(), browser->IndexOf(entry));
    }
    // The size is the plain count of bytes as decimal text, so "hello" gives "5".
    EXPECT_EQ(Find(*browser, "show01.xml")->GetSizeText(), std::to_string(kShow.size()));
    EXPECT_EQ(Find(*browser, "readme.txt")->GetSizeText(), "5");
}

TEST_F(Browser, AnotherExtensionMatchesWithoutReadingXml)
{
    auto browser = Make(dir / "shows");
    parent.Clear();
    // "xml" is already the extension of a new browser, so nothing changes and no notification may
    // follow.
    browser->SetExtension("xml");
    EXPECT_TRUE(parent.notified.empty()) << "the same extension does not refresh";
    browser->SetExtension("txt");
    EXPECT_TRUE(Find(*browser, "readme.txt")->MatchesFilter());
    EXPECT_FALSE(Find(*browser, "show01.xml")->MatchesFilter());
    // locked.xml does carry readonly="TRUE", but with "txt" as the extension its content no longer
    // counts.
    EXPECT_FALSE(Find(*browser, "locked.xml")->IsReadOnly());
}

TEST_F(Browser, ClickSelectsByTheWholePartOfTheNumber)
{
    auto browser = Make(dir / "shows");
    parent.Clear();
    struct Case
    {
        float index;
        int32_t selection;
        bool notifies;
    };
    // The cases run in order on one browser, and each starts from the selection the previous one
    // left. 2.7 selects 2, and 2.2 then selects 2 again, so nothing is notified. Valid positions
    // are 0 to 7: 8.0 and -3.0 clear the selection to -1, while 7.9 still means 7. -0.5 is cut
    // toward zero and selects the parent entry.
    const Case cases[] = {
        {2.7f, 2, true}, {2.2f, 2, false}, {-3.0f, -1, true}, {0.0f, 0, true},
        {8.0f, -1, true}, {7.9f, 7, true}, {-0.5f, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        parent.Clear();
        browser->OnMacro(Request(ECommand::Click, CArgument::CArgumentOfFloat(c.index)));
        EXPECT_EQ(browser->GetSelection(), c.selection);
        EXPECT_EQ(parent.Notifications(EObjectType::FileBrowser).size(), c.notifies ? 1u : 0u);
    }
}

TEST_F(Browser, DoubleClickEntersFoldersAndLeadsBackUp)
{
    auto browser = Make(dir / "shows");
    const int old = browser->IndexOf(Find(*browser, "old"));
    // Entering a folder drops the selection, because the old index would point into another list.
    // The new list has two entries, ".." and show02.xml.
    browser->Open(static_cast<float>(old));
    EXPECT_EQ(fs::path(browser->GetFolder()), dir / "shows" / "old");
    EXPECT_EQ(browser->GetSelection(), -1);
    ASSERT_EQ(browser->GetCount(), 2u);

    browser->Open(1.0f);
    EXPECT_EQ(browser->GetSelection(), 1) << "a file is only selected";
    EXPECT_EQ(fs::path(browser->GetFolder()), dir / "shows" / "old");

    // Position 0 is the parent entry, so a double click on it leads back up and lists the eight
    // entries again.
    browser->OnMacro(Request(ECommand::DblClick, CArgument::CArgumentOfFloat(0.0f)));
    EXPECT_EQ(fs::path(browser->GetFolder()), dir / "shows");
    EXPECT_EQ(browser->GetSelection(), -1);
    EXPECT_EQ(browser->GetCount(), 8u);
}

TEST_F(Browser, ShortRootPathsHaveNoParentEntry)
{
    auto browser = Make("/");
    // An empty listing would let the loop below pass without checking anything.
    ASSERT_GT(browser->GetCount(), 0u);
    for (uint32_t i = 0; i < browser->GetCount(); ++i)
        EXPECT_NE(browser->GetEntry(i)->GetFileName(), "..");
}

TEST_F(Browser, AMissingFolderListsNothingButStillNotifies)
{
    // The count is 0 and not 1: a folder that cannot be listed gets no parent entry either.
    auto browser = Make(dir / "absent");
    EXPECT_EQ(browser->GetCount(), 0u);
    EXPECT_EQ(parent.Notifications(EObjectType::FileBrowser), std::vector<uint32_t>{0});
}

TEST_F(Browser, SetFilenameGoesToTheFolderAndSelectsTheNameInAnyCase)
{
    // The browser starts one level above "shows", so selecting the file also requires a change of
    // folder.
    auto browser = Make(dir.Path());
    browser->OnMacro(Request(ECommand::SetFilename, CArgument::CArgumentOfString((dir / "shows" / "SHOW01.XML").string())));
    EXPECT_EQ(fs::path(browser->GetFolder()), dir / "shows");
    // Must stop the test on -1, since the cast below would turn it into a huge unsigned index.
    ASSERT_GE(browser->GetSelection(), 0);
    EXPECT_EQ(browser->GetEntry(static_cast<uint32_t>(browser->GetSelection()))->GetFileName(), "show01.xml");

    browser->SetFilename((dir / "nowhere" / "locked.xml").string());
    EXPECT_EQ(fs::path(browser->GetFolder()), dir / "shows") << "the folder stays, the name is looked up here";
    EXPECT_EQ(browser->GetEntry(static_cast<uint32_t>(browser->GetSelection()))->GetFileName(), "locked.xml");
}

TEST_F(Browser, NextFreeShowNameSkipsTakenNamesInAnyCase)
{
    // Numbers 1, 2 and 4 are taken, the second in capitals. The answer must be the first gap, 3,
    // and not the number after the highest one, 5.
    WriteText(dir / "free" / "show01.xml", "x");
    WriteText(dir / "free" / "SHOW02.XML", "x");
    WriteText(dir / "free" / "show04.xml", "x");
    auto browser = Make(dir / "free");
    EXPECT_EQ(fs::path(browser->NextFreeShowName()), dir / "free" / "show03.xml");
}

TEST_F(Browser, AnswersQueriesAndHandsEntryMessagesOn)
{
    auto browser = Make(dir / "shows");
    // Has to come before the messages: until locked.xml has been read, 265 and 625 would both be
    // answered with false. Clearing afterwards drops the notifications that finishing the
    // classification caused.
    browser->FinishClassification();
    parent.Clear();
    browser->OnMacro(Request(ECommand::GetCount));
    browser->OnMacro(Request(ECommand::ccGetPath));
    browser->OnMacro(Request(ECommand::ccGetSelection));
    auto replies = parent.Replies();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].GetValue().GetUnsigned(), 8u);
    EXPECT_EQ(replies[1].GetValue().GetString(), (dir / "shows").string());
    EXPECT_EQ(replies[2].GetValue().GetFloat(), -1.0f);

    const int locked = browser->IndexOf(Find(*browser, "locked.xml"));
    // Five of these are answered in the order sent and 999 is not, so replies[0] to replies[4]
    // line up with the first five commands. locked.xml matches and is read-only, so 265 and 625
    // both give true.
    const int32_t commands[] = {ECommand::GetLabel, ECommand::ccGetSize, ECommand::ccGetDirectory, 265, 625, 999};
    parent.Clear();
    for (int32_t command : commands)
    {
        CMacro ask(EObjectType::File, command);
        ask.SetIndex0(locked);
        ask.SetValue(CArgument::CArgumentOfString("ignored"));
        browser->OnMacro(ask);
    }
    replies = parent.Replies();
    ASSERT_EQ(replies.size(), 5u) << "an unknown command is not answered";
    EXPECT_EQ(replies[0].GetValue().GetString(), (dir / "shows" / "locked.xml").string());
    EXPECT_EQ(replies[0].GetIndex0(), locked);
    EXPECT_EQ(replies[1].GetValue().GetUnsigned(), ReadWholeFile(dir / "shows" / "locked.xml").size());
    EXPECT_FALSE(replies[2].GetValue().GetBool());
    EXPECT_TRUE(replies[3].GetValue().GetBool());
    EXPECT_TRUE(replies[4].GetValue().GetBool());

    parent.Clear();
    // With eight entries the last index is 7, so 8 is the first one past the end. For such an
    // index not even an empty batch may be sent.
    for (int32_t index : {-1, 8, 100})
    {
        CMacro ask(EObjectType::File, ECommand::GetLabel);
        ask.SetIndex0(index);
        browser->OnMacro(ask);
    }
    EXPECT_TRUE(parent.batches.empty());
}

TEST_F(Browser, EntriesAnnounceTheirReleaseOnRefreshAndDestruction)
{
    WriteText(dir / "two" / "a.xml", kShow);
    auto browser = Make(dir / "two");
    parent.Clear();
    browser->Refresh();
    std::vector<int32_t> indexes;
    // The browser's own notifications arrive in the same list, so the entries' messages are picked
    // out by object type.
    for (const CMacro& macro : parent.notified)
    {
        if (macro.GetObjectType() == EObjectType::File)
            indexes.push_back(macro.GetIndex0());
    }
    // The list held ".." and a.xml. On a refresh both report -1 instead of a position, unlike on
    // destruction below.
    EXPECT_EQ(indexes, (std::vector<int32_t>{-1, -1}));

    parent.Clear();
    // Destroys the browser while the parent still exists, so the release messages can be recorded.
    browser.reset();
    indexes.clear();
    for (const CMacro& macro : parent.notified)
    {
        if (macro.GetObjectType() == EObjectType::File)
            indexes.push_back(macro.GetIndex0());
    }
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 0})) << "the last first, each with its position";
    EXPECT_EQ(parent.Notifications(EObjectType::FileBrowser), std::vector<uint32_t>{6});
}

TEST(LoneFile, ReadsTheReadOnlyMarkWithoutABrowser)
{
    TemporaryFolder dir{"stagorin-files-"};
    WriteText(dir / "r.xml", ShowWith("readonly=\"true\" application=\"Stagorin Pro\""));
    WriteText(dir / "w.xml", ShowWith("readonly=\"no\""));
    // Without a parent there is no list to be found in, hence the index -1 below. The file also
    // puts readonly before application, so the order of the attributes must not matter.
    CFile readOnly(nullptr, &IsEdition);
    readOnly.SetPath((dir / "r.xml").string());
    EXPECT_TRUE(readOnly.IsReadOnly());
    EXPECT_TRUE(readOnly.MatchesFilter());
    EXPECT_EQ(readOnly.GetIndex(), -1);
    CFile writable(nullptr);
    writable.SetPath((dir / "w.xml").string());
    EXPECT_FALSE(writable.IsReadOnly());
}

TEST(LoneFile, IsClassifiedFromTheRootElementInTheFilesHead)
{
    TemporaryFolder dir{"stagorin-files-"};
    // Two MiB of blanks, 2,097,152 bytes, which must exceed the part of a file the classifier
    // reads. Behind the root tag they change nothing; in a comment before it they push the root
    // out of reach.
    const std::string body(2u * 1024u * 1024u, ' ');
    struct Case
    {
        const char* name;
        std::string text;
        bool matches, readOnly;
    };
    // The accepted files check that a byte order mark, comments, processing instructions and a
    // DOCTYPE are skipped, that a ">" inside quotes does not end a tag, and that "&#32;" becomes
    // the blank in "Stagorin Pro". Among the refused ones, "shows" shares its first four letters
    // with "show" but is another name, and an attribute value without quotes spoils the root.
    const std::vector<Case> cases = {
        // A show far larger than the head read, with a body that does not parse.
        {"large.xml", "<show application=\"Stagorin Pro\" readonly=\"true\">" + body + "<<<", true, true},
        {"bom.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?><show application=\"Stagorin Lite\"></show>", true, false},
        {"comments.xml", "<?xml version=\"1.0\"?>\n<!-- <show application=\"Other\"> -->\n<?pi x?>"
                         "<!DOCTYPE show [ <!ENTITY e \"x>y\"> ]>\n<show application='Stagorin Pro' note=\"a>b\"/>",
         true, false},
        {"entity.xml", "<show application=\"Stagorin&#32;Pro\" readonly=\"TRUE\"></show>", true, true},
        {"other-root.xml", "<shows application=\"Stagorin Pro\"></shows>", false, false},
        {"unclosed-comment.xml", "<!-- <show application=\"Stagorin Pro\">", false, false},
        {"bad-attribute.xml", "<show application=Stagorin></show>", false, false},
        {"root-beyond-head.xml", "<!--" + body + "--><show application=\"Stagorin Pro\"/>", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteText(dir / c.name, c.text);
        const SFileClass found = ClassifyShowFile((dir / c.name).string(), &IsEdition, std::string());
        EXPECT_EQ(found.matches, c.matches);
        EXPECT_EQ(found.readOnly, c.readOnly);
    }
}

} // namespace

namespace {

TEST_F(Browser, ShowFilesAreReadInTheBackgroundAndTheInterfaceIsToldWhatChanged)
{
    auto browser = Make(dir / "shows");
    // The listing is there at once; the show files wait for the classifier.
    ASSERT_EQ(browser->GetCount(), 8u);
    const int locked = browser->IndexOf(Find(*browser, "locked.xml"));
    const int foreign = browser->IndexOf(Find(*browser, "foreign.xml"));
    // readme.txt is not waiting because its extension already rules it out, so there is nothing to
    // read.
    EXPECT_TRUE(browser->GetEntry(uint32_t(locked))->IsClassificationPending());
    EXPECT_FALSE(Find(*browser, "readme.txt")->IsClassificationPending());

    // Asked before it is read, an entry answers "no match, writable".
    parent.Clear();
    // Asks by message and not through MatchesFilter or IsReadOnly, because the listing test
    // expects those to give the final answer at once.
    for (int32_t command : {265, 625})
    {
        CMacro ask(EObjectType::File, command);
        ask.SetIndex0(locked);
        browser->OnMacro(ask);
    }
    ASSERT_EQ(parent.Replies().size(), 2u);
    EXPECT_FALSE(parent.Replies()[0].GetValue().GetBool());
    EXPECT_FALSE(parent.Replies()[1].GetValue().GetBool());

    // Once read, the entries whose answers change tell the interface to ask again.
    parent.Clear();
    // Both answers for locked.xml go from false to true, so it must be announced. Those for
    // foreign.xml are false before and after, so it must stay silent.
    browser->FinishClassification();
    EXPECT_FALSE(browser->IsClassifying());
    std::vector<int32_t> told;
    for (const CMacro& macro : parent.notified)
        if (macro.GetObjectType() == EObjectType::File && macro.GetCommand() == ECommand::Notify &&
            macro.GetValue().GetUnsigned() == ENotification::NOTIFY_UNKNOWN)
            told.push_back(macro.GetIndex0());
    EXPECT_NE(std::find(told.begin(), told.end(), locked), told.end());
    EXPECT_EQ(std::find(told.begin(), told.end(), foreign), told.end()) << "nothing changed for it";
    EXPECT_FALSE(browser->GetEntry(uint32_t(locked))->IsClassificationPending());
    EXPECT_TRUE(browser->GetEntry(uint32_t(locked))->IsReadOnly());
}

TEST_F(Browser, AShowNestedTooDeepOrAFolderNamedXmlIsListedAndMatchesNothing)
{
    // The root tag is complete and names a known edition; the 100,000 opening brackets after it
    // would defeat a parser that read the whole file.
    WriteText(dir / "shows" / "deep.xml", "<show application=\"Stagorin Pro\">" + std::string(100000, '<'));
    std::string nested;
    // Builds 100,000 elements, each inside the one before and none closed. A reader that recursed
    // once per level could run out of stack here.
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    WriteText(dir / "shows" / "nested.xml", nested);
    // The name ends in the filtered extension, yet the item must be listed as a folder.
    fs::create_directories(dir / "shows" / "folder.xml");
    auto browser = Make(dir / "shows");
    browser->FinishClassification();
    // The browser reads the root element only: a show whose body the loader
    // will refuse is still listed as a show; a root that is not "show" is not.
    ASSERT_NE(Find(*browser, "deep.xml"), nullptr);
    EXPECT_TRUE(Find(*browser, "deep.xml")->MatchesFilter());
    ASSERT_NE(Find(*browser, "nested.xml"), nullptr);
    EXPECT_FALSE(Find(*browser, "nested.xml")->MatchesFilter());
    EXPECT_TRUE(Find(*browser, "folder.xml")->IsDirectory());
    EXPECT_TRUE(Find(*browser, "show01.xml")->MatchesFilter());
}

} // namespace
