/*
 * Drives the colour manager from start to finish: the constructor copies the resource XML files
 * into the common folder, Load or LoadFile turns files into libraries, palettes and colours, and
 * OnMacro queries and changes them by position. The fixture supplies temporary folders, a parent
 * that records replies and notifications, and a log capture. Resource files must exist before a
 * manager is constructed, since the copy happens there; user files need only exist before Load.
 * The last two tests run lookups on a second thread while commands change the lists.
 */
#include "engine/libraries/ColourManager.h"

#include "engine/Engine.h"
#include "engine/MacroBatch.h"

#include "LibraryTestSupport.h"
#include "../RecordingParent.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace librarytest;
using enginetest::RecordingParent;
namespace fs = std::filesystem;

namespace {

// The version the host reports; a completed copy writes it to version.txt as "1.4.39".
const CVersionNumber kProgram(1, 4, 39);

// The palette argument is the raw attribute text rather than a bool, so a test can pass spellings
// such as "TRUE". Nothing is escaped here, so labels and colours must already be valid XML.
std::string Library(const std::string& label, const std::string& colours, const char* palette = "false")
{
    return "<library label=\"" + label + "\" palette=\"" + palette + "\">" + colours + "</library>";
}

std::string ColourElement(const std::string& label, const std::string& text)
{
    return "<colour label=\"" + label + "\">" + text + "</colour>";
}

std::string Show(const std::string& libraries)
{
    return "<?xml version=\"1.0\" ?>\n<show><libraries>" + libraries + "</libraries></show>\n";
}

// googletest builds a new fixture for each test, so folders, parent and log start fresh. Managers
// are created inside the test bodies and are therefore destroyed before the parent whose address
// they were given.
class ColourManagerTest : public ::testing::Test
{
protected:
    CLibraryHost Host() const
    {
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = resources.Path().string();
        host.version = kProgram;
        return host;
    }
    // Holds the copies of the resource files, which the manager replaces itself; files in User are
    // left alone by the copy.
    fs::path Factory() const { return common.Path() / "Colours" / "Factory"; }
    fs::path User() const { return common.Path() / "Colours" / "User"; }
    void Resource(const std::string& name, const std::string& text)
    {
        WriteFile(resources.Path() / "colours" / name, text);
    }
    // A manager over the files: the factory file through the refresh, the
    // user file written directly.
    std::unique_ptr<CColourManager> LoadedManager(const std::string& factory, const std::string& user = "")
    {
        // Must come before the constructor, which is what copies the resource files to the factory
        // folder.
        Resource("factory.xml", factory);
        auto manager = std::make_unique<CColourManager>(&parent, Host());
        if (!user.empty())
            WriteFile(User() / "user.xml", user);
        manager->Load();
        // Drops what construction and loading sent, so that a test counts just the macros caused
        // by its own commands. The log is not cleared and still holds the loading lines.
        parent.Clear();
        return manager;
    }
    // For library commands index0 is the library's position; for colour commands index1 adds the
    // colour's position within that library. The default of -1 means no position.
    CMacro Request(int32_t type, int32_t command, int32_t index0 = -1, int32_t index1 = -1)
    {
        CMacro macro(type, command);
        macro.SetIndex0(index0);
        macro.SetIndex1(index1);
        return macro;
    }
    // Labels in list order with duplicates kept, so one comparison checks content, order and count
    // together.
    std::vector<std::string> Labels(const CColourLibrary& library) const
    {
        std::vector<std::string> labels;
        for (size_t i = 0; i < library.GetColourCount(); ++i)
            labels.push_back(library.GetColour(i)->GetLabel());
        return labels;
    }

    TemporaryFolder common{"stagorin-colours-common-"};
    TemporaryFolder resources{"stagorin-colours-resources-"};
    RecordingParent parent;
    LogCapture log;
};

} // namespace

TEST_F(ColourManagerTest, FirstStartCopiesTheResourcesAndWritesTheVersionLast)
{
    Resource("a.xml", Show(Library("Standard", ColourElement("Red", "#FF0000"))));
    // The upper-case extension shows that the copy ignores letter case when it picks XML files.
    Resource("b.XML", Show(Library("Warm", ColourElement("Amber", "0xFFBF00"))));
    Resource("notes.txt", "not copied");
    // A directory with an XML name: the extension alone is not enough to be copied.
    fs::create_directories(resources.Path() / "colours" / "sub.xml");

    {
        CColourManager manager(&parent, Host());
    }
    EXPECT_TRUE(log.Has("ColourManager", "Copying files from " + (resources.Path() / "colours").string()));
    std::string diff;
    // The folders are meant to differ, so diff fails and its output is the real check: the two
    // entries it names are the ones left behind, and a copied file with changed content would add
    // more lines.
    EXPECT_FALSE(RunCommand("diff -r '" + (resources.Path() / "colours").string() + "' '" + Factory().string() + "'",
                            &diff));
    // Only the XML files arrive; the rest is what diff names as missing.
    EXPECT_EQ(diff, "Only in " + (resources.Path() / "colours").string() + ": notes.txt\nOnly in " +
                        (resources.Path() / "colours").string() + ": sub.xml\n");
    EXPECT_EQ(ReadWholeFile(Factory() / "a.xml"), ReadWholeFile(resources.Path() / "colours" / "a.xml"));
    EXPECT_TRUE(fs::is_directory(User()));
    EXPECT_EQ(ReadWholeFile(common.Path() / "Colours" / "version.txt"), "1.4.39");
    // version.txt is not older than any file copied.
    EXPECT_GE(fs::last_write_time(common.Path() / "Colours" / "version.txt"), fs::last_write_time(Factory() / "b.XML"));

    // A second start of the same version copies nothing and keeps the user's files.
    WriteFile(User() / "mine.xml", Show(""));
    // Serves as a probe: if the second start copied again, this file would come back.
    fs::remove(Factory() / "b.XML");
    const size_t linesBefore = log.Take().size();
    {
        CColourManager manager(&parent, Host());
    }
    EXPECT_FALSE(fs::exists(Factory() / "b.XML"));
    EXPECT_TRUE(fs::exists(User() / "mine.xml"));
    // Begins after the lines of the first start, which did log a copy. Searching backwards from
    // position 0 can match only at the start of the text, so a result of 0 would mean the line
    // begins with the prefix.
    for (size_t i = linesBefore; i < log.Take().size(); ++i)
        EXPECT_NE(log.Take()[i].text.rfind("Copying files from ", 0), 0u);
}

TEST_F(ColourManagerTest, AnInterruptedCopyIsDoneAgainAtTheNextStart)
{
    Resource("a.xml", Show(Library("Standard", ColourElement("Red", "#FF0000"))));
    Resource("b.xml", Show(Library("Cool", ColourElement("Ice", "#C0E0FF"))));
    {
        CColourManager manager(&parent, Host());
    }
    // As if the program ended after the first file: no version yet.
    fs::remove(common.Path() / "Colours" / "version.txt");
    // With version.txt gone too, the folder looks like a copy that stopped halfway. The version
    // file marks a finished copy, so its absence alone makes the next start copy again, even
    // though a.xml is already there.
    fs::remove(Factory() / "b.xml");
    {
        CColourManager manager(&parent, Host());
        manager.Load();
        // "Cool" is defined in b.xml alone, so finding it proves that the file was restored before
        // Load read the folder.
        EXPECT_NE(manager.FindLibrary("Cool"), nullptr);
    }
    EXPECT_TRUE(fs::exists(Factory() / "b.xml"));
    EXPECT_EQ(ReadWholeFile(common.Path() / "Colours" / "version.txt"), "1.4.39");
}

// Without resources to copy, existing factory files must survive and no version may be written; a
// version file would mark the copy as done and keep later starts from trying again.
TEST_F(ColourManagerTest, AMissingResourceFolderLeavesTheFactoryFolderAsItWas)
{
    WriteFile(Factory() / "old.xml", Show(Library("Old", ColourElement("Grey", "#808080"))));
    CColourManager manager(&parent, Host());
    // The message spells the folder "Colours", whereas the resource helper creates "colours" and
    // the first test sees that lower-case path in the log. Keep both spellings in mind when
    // changing how the folder is found.
    EXPECT_TRUE(log.Has("ColourManager", "Failed to list directory: " + (resources.Path() / "Colours").string()));
    EXPECT_TRUE(fs::exists(Factory() / "old.xml"));
    EXPECT_FALSE(fs::exists(common.Path() / "Colours" / "version.txt"));
    // Loading does not depend on version.txt: the old file is read although no copy was completed.
    manager.Load();
    EXPECT_NE(manager.FindColour("grey"), nullptr);

    // An empty resource folder leaves it too.
    fs::create_directories(resources.Path() / "colours");
    CColourManager again(&parent, Host());
    EXPECT_TRUE(fs::exists(Factory() / "old.xml"));
    EXPECT_FALSE(fs::exists(common.Path() / "Colours" / "version.txt"));
}

TEST_F(ColourManagerTest, LoadingMergesLibrariesByLabelAndKeepsPalettesApart)
{
    // Two colours named "Red" check that duplicates within a library are kept. "TRUE" is not
    // accepted as true, so "Loud" becomes an ordinary library, unlike "Swatches".
    const std::string factory = Show(Library("Basic", ColourElement("Red", "#FF0000") + ColourElement("Red", "#800000")) +
                                     Library("Swatches", ColourElement("Pal", "#123456"), "true") +
                                     Library("Loud", ColourElement("Pink", "#FF00FF"), "TRUE"));
    // "BASIC" matches "Basic" without regard to letter case, so its colour is appended there, and
    // the library keeps the spelling that was read first.
    const std::string user = Show(Library("BASIC", ColourElement("Blue", "#0000FF")) +
                                  Library("Loud", ColourElement("Lime", "#00FF00"), "true"));
    auto manager = LoadedManager(factory, user);

    ASSERT_EQ(manager->GetLibraryCount(), 2u);
    EXPECT_EQ(manager->GetLibrary(0)->GetLabel(), "Basic");
    EXPECT_EQ(Labels(*manager->GetLibrary(0)), (std::vector<std::string>{"Red", "Red", "Blue"}));
    // A palette element whose label an ordinary library has goes into that library.
    EXPECT_EQ(Labels(*manager->GetLibrary(1)), (std::vector<std::string>{"Pink", "Lime"}));
    ASSERT_EQ(manager->GetPaletteCount(), 1u);
    EXPECT_TRUE(manager->GetPalette(0)->IsPalette());
    // A palette has no position among the ordinary libraries, hence -1. The lookups by label below
    // do not see it or its colours either.
    EXPECT_EQ(manager->GetPalette(0)->GetIndex(), -1);
    EXPECT_EQ(manager->FindColour("Pal"), nullptr);
    EXPECT_EQ(manager->FindLibrary("Swatches"), nullptr);
    // Three colours in "Basic" and two in "Loud"; the palette's single colour is left out, and the
    // log line below reports the same totals.
    EXPECT_EQ(manager->CountColours(), 5u);
    // Of the two colours named "Red" the first in the list wins, giving #FF0000 and not #800000.
    EXPECT_EQ(manager->FindColour("red")->GetColour(), CColourRgba(255, 0, 0, 255));

    EXPECT_TRUE(log.Has("ColourManager", "Loading from \"" + (common.Path() / "Colours").string() + "\""));
    EXPECT_TRUE(log.Has("ColourManager", "2 families loaded (5 colours)"));
}

TEST_F(ColourManagerTest, MissingAttributesAndUnreadableColours)
{
    // The last readable colour carries forward: "rubbish" repeats #102030, the empty "COLOUR 02"
    // repeats #405060, and "Still" repeats 0x0000ff. A missing label and an empty one are treated
    // alike, and the library under "other" is passed over.
    const std::string factory =
        "<?xml version=\"1.0\" ?>\n<!-- show --><show><other><library label=\"Not read\" /></other>"
        "<libraries><!-- comment --><library><colour label=\"First\">#102030</colour>"
        "<colour label=\"Same as before\">rubbish</colour><colour>#405060</colour><colour label=\"COLOUR 02\" />"
        "<colour label=\"\">0x0000ff</colour></library>"
        "<library label=\"Second\"><colour label=\"Still\" /></library></libraries></show>";
    auto manager = LoadedManager(factory);
    ASSERT_EQ(manager->GetLibraryCount(), 2u);
    const CColourLibrary& unnamed = *manager->GetLibrary(0);
    EXPECT_EQ(unnamed.GetLabel(), "");
    EXPECT_FALSE(unnamed.IsPalette());
    // The first unlabelled colour takes number 1. For the second, 1 is in use and "COLOUR 02"
    // holds 2 despite its letter case, so it becomes "Colour 03".
    EXPECT_EQ(Labels(unnamed), (std::vector<std::string>{"First", "Same as before", "Colour 01", "COLOUR 02",
                                                         "Colour 03"}));
    EXPECT_EQ(unnamed.GetColour(1)->GetColour(), CColourRgba(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(unnamed.GetColour(3)->GetColour(), CColourRgba(0x40, 0x50, 0x60, 255));
    // The file's last colour runs on into the next library element.
    EXPECT_EQ(manager->GetLibrary(1)->GetColour(0)->GetColour(), CColourRgba(0, 0, 255, 255));
}

TEST_F(ColourManagerTest, UnlabelledColoursSkipOnlyLabelsThatSpellTheirNumber)
{
    // Only "Colour %02i" of a number, in any letter case, takes that number.
    std::string colours;
    // Of these nine labels just "colour 01" and "COLOUR 03" block a number. The others have wrong
    // padding, spacing, sign or trailing text, or use 0, which is below the first number given
    // out. 4294967298 is 2^32 + 2, so a parser that wrapped to 32 bits would wrongly take it for
    // 2.
    for (const char* label : {"Colour 1", "Colour 001", "Colour 00", "colour 01", "COLOUR 03", "Colour 02x",
                              "Colour  02", "Colour -2", "Colour 4294967298"})
        colours += ColourElement(label, "#010203");
    colours += "<colour/><colour/><colour/>";
    auto manager = LoadedManager(Show(Library("L", colours)));
    const std::vector<std::string> labels = Labels(*manager->GetLibrary(0));
    ASSERT_EQ(labels.size(), 12u);
    // The three unlabelled colours follow the nine labelled ones. With 1 and 3 taken, they get the
    // lowest free numbers in turn: 2, 4 and 5.
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 9, labels.end()),
              (std::vector<std::string>{"Colour 02", "Colour 04", "Colour 05"}));
}

// A new colour takes the lowest free number at that moment, so renaming and removing must both
// keep the record of used numbers up to date. A counter that only went up would fail here.
TEST_F(ColourManagerTest, FreeLabelsFollowRenamesAndRemovals)
{
    CColourManager manager(&parent, CLibraryHost());
    CColourLibrary* library = manager.AddLibrary();
    const CColourRgba black(0, 0, 0, 255);
    CColourItem* first = library->AddColour("", black, true);
    CColourItem* second = library->AddColour("", black, true);
    EXPECT_EQ(second->GetLabel(), "Colour 02");
    // Renaming gives number 1 back, and the next unlabelled colour takes it rather than 3.
    first->SetLabel("Mine", true);
    EXPECT_EQ(library->AddColour("", black, true)->GetLabel(), "Colour 01");
    // One rename does two things: it frees 2 and occupies 4, whatever the letter case. The next
    // three colours therefore get 2, 3 and 5.
    second->SetLabel("colour 04", true);
    EXPECT_EQ(library->AddColour("", black, true)->GetLabel(), "Colour 02");
    EXPECT_EQ(library->AddColour("", black, true)->GetLabel(), "Colour 03");
    EXPECT_EQ(library->AddColour("", black, true)->GetLabel(), "Colour 05");
    // Frees 4, which is below the 6 that would otherwise come next.
    library->RemoveColour(second);
    EXPECT_EQ(library->AddColour("", black, true)->GetLabel(), "Colour 04");
    library->RemoveColour(library->FindColour("Colour 02"));
    EXPECT_EQ(library->AddColour("", black, true)->GetLabel(), "Colour 02");
    // Numbers 1 to 5 are all in use again, so the sequence goes on at 6.
    EXPECT_EQ(library->AddColour("", black, true)->GetLabel(), "Colour 06");
}

TEST_F(ColourManagerTest, OneFileReadAloneIsFoundByLabel)
{
    // Thousands of unlabelled colours: each takes the next free label.
    std::string colours = ColourElement("Named", "#FF0000");
    for (int i = 0; i < 3000; ++i)
        colours += "<colour/>";
    const fs::path file = resources.Path() / "alone.xml";
    WriteFile(file, Show(Library("Alone", colours)));
    CColourManager manager(&parent, CLibraryHost());
    // LoadFile takes a path directly, so neither the folders of a host nor a preceding copy is
    // needed.
    manager.LoadFile(file.string());
    ASSERT_EQ(manager.GetLibraryCount(), 1u);
    EXPECT_EQ(manager.CountColours(), 3001u);
    // "Named" sits at position 0, so position n holds "Colour n". Two digits are a minimum width,
    // and 3000 is written in full.
    EXPECT_EQ(manager.GetLibrary(0)->GetColour(3000)->GetLabel(), "Colour 3000");
    EXPECT_EQ(manager.FindColour("named"), manager.GetLibrary(0)->GetColour(0));
    EXPECT_EQ(manager.FindColour("colour 2999"), manager.GetLibrary(0)->GetColour(2999));
    // The empty elements have no colour text and carry on the red of "Named"; black would mean
    // that the label was not found.
    EXPECT_EQ(manager.GetColourByLabel("Colour 100"), CColourRgba(255, 0, 0, 255));
}

TEST_F(ColourManagerTest, FilesWithoutLibrariesOrThatDoNotParse)
{
    // The first file has the wrong root element and the second spells "Libraries" with a capital;
    // element names must match exactly, so both yield nothing. The third is cut off and does not
    // parse.
    WriteFile(User() / "a.xml", "<?xml version=\"1.0\" ?>\n<shows><libraries>" + Library("X", "") + "</libraries></shows>");
    WriteFile(User() / "b.xml", "<?xml version=\"1.0\" ?>\n<show><Libraries>" + Library("Y", "") + "</Libraries></show>");
    WriteFile(User() / "c.xml", "<show><libraries>");
    CColourManager manager(&parent, Host());
    manager.Load();
    EXPECT_EQ(manager.GetLibraryCount(), 0u);
    const std::vector<std::string> lines = log.Texts("ColourManager");
    // The constructor reports the missing resource folder and Load its start, then come the error
    // for c.xml and the totals. The two well-formed files without libraries add no line of their
    // own.
    ASSERT_EQ(lines.size(), 4u);
    // Just the beginning is compared, because the rest is the parser's own wording.
    EXPECT_EQ(lines[2].rfind("Error loading file \"" + (User() / "c.xml").string() + "\", error = \"", 0), 0u);
    EXPECT_EQ(lines[3], "0 families loaded (0 colours)");
}

TEST_F(ColourManagerTest, ColourByLabelOrByText)
{
    // The second label is itself a valid colour text with a different value, which reveals whether
    // labels or texts are tried first.
    auto manager = LoadedManager(Show(Library("Standard", ColourElement("Orange", "#FF8000") + ColourElement("#00FF00", "#112233"))));
    struct Case {
        const char* text;
        CColourRgba expected;
    };
    // A label match comes first, then "#" or "0x" with six hex digits, for example FF 80 00 giving
    // 255, 128, 0. Whatever fits neither gives opaque black, including "#12345" with its five
    // digits and the empty text.
    const Case cases[] = {
        {"orange", CColourRgba(255, 128, 0, 255)},
        {"#FF8000", CColourRgba(255, 128, 0, 255)},
        {"0x0000FF", CColourRgba(0, 0, 255, 255)},
        {"#00ff00", CColourRgba(0x11, 0x22, 0x33, 255)}, // a label first
        {"no colour", CColourRgba(0, 0, 0, 255)},
        {"#12345", CColourRgba(0, 0, 0, 255)},
        {"", CColourRgba(0, 0, 0, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->GetColourByLabel(c.text), c.expected) << c.text;
}

TEST_F(ColourManagerTest, ManagerCommands)
{
    CColourManager manager(&parent, CLibraryHost{});
    manager.OnMacro(Request(EObjectType::ColourManager, ECommand::Add));
    manager.OnMacro(Request(EObjectType::ColourManager, ECommand::Add));
    ASSERT_EQ(manager.GetLibraryCount(), 2u);
    // Library labels are numbered without a space, unlike "Colour 01".
    EXPECT_EQ(manager.GetLibrary(0)->GetLabel(), "Library01");
    EXPECT_EQ(manager.GetLibrary(1)->GetLabel(), "Library02");
    EXPECT_EQ(parent.Notifications(EObjectType::ColourManager), (std::vector<uint32_t>{NOTIFY_LIST, NOTIFY_LIST}));

    manager.OnMacro(Request(EObjectType::ColourManager, ECommand::GetCount));
    ASSERT_EQ(parent.Replies().size(), 1u);
    EXPECT_EQ(parent.Replies()[0].GetValue().GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(parent.Replies()[0].GetValue().GetUnsigned(), 2u);

    parent.Clear();
    manager.OnMacro(Request(EObjectType::ColourManager, ECommand::Clear));
    EXPECT_EQ(manager.GetLibraryCount(), 0u);
    // Each library tells its release with no position, then the manager its list.
    EXPECT_EQ(parent.Summary(), (std::vector<std::string>{"N6", "N6", "N3"}));
    EXPECT_EQ(parent.notified[0].GetIndex0(), -1);
    // Clear released the earlier labels too, so numbering starts again at 1.
    manager.OnMacro(Request(EObjectType::ColourManager, ECommand::Add));
    EXPECT_EQ(manager.GetLibrary(0)->GetLabel(), "Library01");

    parent.Clear();
    // GetLabel is not answered for the manager itself, and position 5 does not exist, as there is
    // one library. Both requests are dropped with neither a reply nor a notification.
    manager.OnMacro(Request(EObjectType::ColourManager, ECommand::GetLabel));
    manager.OnMacro(Request(EObjectType::ColourLibrary, ECommand::GetLabel, 5));
    EXPECT_TRUE(parent.batches.empty());
    EXPECT_TRUE(parent.notified.empty());
}

TEST_F(ColourManagerTest, LibraryCommands)
{
    auto manager = LoadedManager(Show(Library("Standard", ColourElement("Red", "#FF0000") + ColourElement("Green", "#00FF00") +
                                                              ColourElement("Blue", "#0000FF"))));
    manager->OnMacro(Request(EObjectType::ColourLibrary, ECommand::GetCount, 0));
    manager->OnMacro(Request(EObjectType::ColourLibrary, ECommand::GetLabel, 0));
    ASSERT_EQ(parent.Replies().size(), 2u);
    EXPECT_EQ(parent.Replies()[0].GetValue().GetUnsigned(), 3u);
    EXPECT_EQ(parent.Replies()[1].GetValue().GetString(), "Standard");
    EXPECT_EQ(parent.Replies()[1].GetIndex0(), 0);

    parent.Clear();
    CMacro remove = Request(EObjectType::ColourLibrary, ECommand::Remove, 0);
    // Remove accepts a position as an unsigned value or a label as a string. Position 5 is past
    // the end, "purple" is unknown and a float is neither kind, so all three leave the list alone
    // and notify nobody.
    remove.SetValue(CArgument::CArgumentOfUnsigned(5));
    manager->OnMacro(remove);
    remove.SetValue(CArgument::CArgumentOfString("purple"));
    manager->OnMacro(remove);
    remove.SetValue(CArgument::CArgumentOfFloat(1.0f));
    manager->OnMacro(remove);
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_EQ(manager->CountColours(), 3u);

    remove.SetValue(CArgument::CArgumentOfString("GREEN"));
    manager->OnMacro(remove);
    // Positions shift after a removal. With "Green" gone the list is Red, Blue, so position 0
    // removes "Red".
    remove.SetValue(CArgument::CArgumentOfUnsigned(0));
    manager->OnMacro(remove);
    EXPECT_EQ(Labels(*manager->GetLibrary(0)), (std::vector<std::string>{"Blue"}));
    EXPECT_EQ(parent.Notifications(EObjectType::ColourLibrary), (std::vector<uint32_t>{NOTIFY_LIST, NOTIFY_LIST}));
    EXPECT_EQ(manager->FindColour("Red"), nullptr);

    parent.Clear();
    manager->OnMacro(Request(EObjectType::ColourLibrary, ECommand::Add, 0));
    manager->OnMacro(Request(EObjectType::ColourLibrary, ECommand::Add, 0));
    EXPECT_EQ(Labels(*manager->GetLibrary(0)), (std::vector<std::string>{"Blue", "Colour 01", "Colour 02"}));
    // New colours are opaque black, but so is the answer for an unknown label. The FindColour
    // check that follows is what shows that an added colour can be looked up.
    EXPECT_EQ(manager->GetColourByLabel("colour 02"), CColourRgba(0, 0, 0, 255));
    EXPECT_EQ(manager->FindColour("Colour 01"), manager->GetLibrary(0)->GetColour(1));
    ASSERT_EQ(parent.notified.size(), 2u);
    EXPECT_EQ(parent.notified[0].GetIndex0(), 0);
}

TEST_F(ColourManagerTest, ColourCommandsAndReports)
{
    // The empty library "A" puts "Standard" at position 1 while its colour is at 0, so swapped or
    // ignored indices would show up in the checks below.
    auto manager = LoadedManager(Show(Library("A", "") + Library("Standard", ColourElement("Red", "#FF0000"))));
    const CMacro getValue = Request(EObjectType::Colour, ECommand::GetValue, 1, 0);
    manager->OnMacro(getValue);
    manager->OnMacro(Request(EObjectType::Colour, ECommand::GetColour, 1, 0));
    manager->OnMacro(Request(EObjectType::Colour, ECommand::GetLabel, 1, 0));
    manager->OnMacro(Request(EObjectType::Colour, ECommand::GetLabel, 1, 1)); // no such colour
    const std::vector<CMacro> replies = parent.Replies();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].GetValue().GetKind(), ArgumentKind::Colour);
    EXPECT_EQ(CColourRgba::CColourRgbaOfColourValue(replies[0].GetValue().GetColourAt(0)), CColourRgba(255, 0, 0, 255));
    // GetValue answers with the colour and the label in one reply, whereas GetColour and GetLabel
    // return one of them each.
    EXPECT_EQ(replies[0].GetValue2().GetString(), "Red");
    EXPECT_EQ(CColourRgba::CColourRgbaOfColourValue(replies[1].GetValue().GetColourAt(0)), CColourRgba(255, 0, 0, 255));
    EXPECT_EQ(replies[2].GetValue().GetString(), "Red");
    EXPECT_EQ(replies[2].GetIndex0(), 1);

    parent.Clear();
    CMacro setLabel = Request(EObjectType::Colour, ECommand::SetLabel, 1, 0);
    // Setting the label it already has is no change and sends nothing. The comparison is exact, so
    // "red" in place of "Red" does count as a change, although lookups ignore letter case.
    setLabel.SetValue(CArgument::CArgumentOfString("Red"));
    manager->OnMacro(setLabel);
    EXPECT_TRUE(parent.notified.empty());
    setLabel.SetValue(CArgument::CArgumentOfString("red"));
    manager->OnMacro(setLabel);
    ASSERT_EQ(parent.notified.size(), 1u);
    EXPECT_EQ(parent.notified[0].GetObjectType(), EObjectType::Colour);
    // A change is announced under the matching Get command, with both positions and the new value,
    // so a listener need not ask again.
    EXPECT_EQ(parent.notified[0].GetCommand(), ECommand::GetLabel);
    EXPECT_EQ(parent.notified[0].GetIndex0(), 1);
    EXPECT_EQ(parent.notified[0].GetIndex1(), 0);
    EXPECT_EQ(parent.notified[0].GetValue().GetString(), "red");
    setLabel.SetValue(CArgument::CArgumentOfString("Crimson"));
    manager->OnMacro(setLabel);
    // The rename must reach the lookup by label as well: the new name is found and the old one no
    // longer is.
    EXPECT_NE(manager->FindColour("crimson"), nullptr);
    EXPECT_EQ(manager->FindColour("Red"), nullptr);

    parent.Clear();
    CMacro setColour = Request(EObjectType::Colour, ECommand::SetColour, 1, 0);
    setColour.SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0, 255)));
    manager->OnMacro(setColour);
    EXPECT_TRUE(parent.notified.empty());
    setColour.SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(1, 2, 3, 255)));
    manager->OnMacro(setColour);
    ASSERT_EQ(parent.notified.size(), 1u);
    EXPECT_EQ(parent.notified[0].GetCommand(), ECommand::GetColour);
    EXPECT_EQ(CColourRgba::CColourRgbaOfColourValue(parent.notified[0].GetValue().GetColourAt(0)),
              CColourRgba(1, 2, 3, 255));
    EXPECT_EQ(manager->GetColourByLabel("Crimson"), CColourRgba(1, 2, 3, 255));
}

TEST_F(ColourManagerTest, LookupsOnASecondThreadWhileCommandsRun)
{
    auto manager = LoadedManager(Show(Library("Standard", ColourElement("Red", "#FF0000") + ColourElement("Blue", "#0000FF"))));
    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    std::thread loader([&] {
        while (!done.load()) {
            const CColourRgba red = manager->GetColourByLabel("Red");
            const CColourRgba blue = manager->GetColourByLabel("Blue");
            // Red may be black because the two lookups are separate calls: one can fall between
            // Clear and LoadFile and the other after the reload. The colour added as a second
            // "Red" never shows, since the first one in the list wins.
            if (blue == CColourRgba(0, 0, 255, 255) && (red == CColourRgba(255, 0, 0, 255) || red == CColourRgba(0, 0, 0, 255)))
                ++found;
            manager->CountColours();
            manager->FindLibrary("standard");
        }
    });
    // The lookups must have begun before the commands start, however busy the machine.
    for (int wait = 0; wait < 2000 && found.load() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Each round appends a third colour at position 2, renames and recolours it, then removes it,
    // so "Standard" is back to Red and Blue. No ASSERT may stand between starting the thread and
    // joining it: an early return would destroy a joinable std::thread and end the program.
    for (int round = 0; round < 300; ++round) {
        manager->OnMacro(Request(EObjectType::ColourLibrary, ECommand::Add, 0));
        CMacro label = Request(EObjectType::Colour, ECommand::SetLabel, 0, 2);
        label.SetValue(CArgument::CArgumentOfString(round % 2 ? "Red" : "Other"));
        manager->OnMacro(label);
        CMacro colour = Request(EObjectType::Colour, ECommand::SetColour, 0, 2);
        colour.SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(uint8_t(round), 0, 0, 255)));
        manager->OnMacro(colour);
        CMacro remove = Request(EObjectType::ColourLibrary, ECommand::Remove, 0);
        remove.SetValue(CArgument::CArgumentOfUnsigned(2));
        manager->OnMacro(remove);
        manager->OnMacro(Request(EObjectType::ColourManager, ECommand::Add));
        if (round % 50 == 49) {
            manager->OnMacro(Request(EObjectType::ColourManager, ECommand::Clear));
            // Clear removed every library, so the file is read again to put "Standard" back at
            // position 0 for the next fifty rounds.
            manager->LoadFile((Factory() / "factory.xml").string());
        }
    }
    done = true;
    // The thread uses the manager and both atomics by reference, so it has to end before they go
    // out of scope.
    loader.join();
    EXPECT_GT(found.load(), 0);
}

TEST_F(ColourManagerTest, LookupsWhileTheEngineThreadRunsColourCommands)
{
    // Written before the engine is created, as the engine's own colour manager is given these
    // folders.
    Resource("factory.xml", Show(Library("Standard", ColourElement("Red", "#FF0000") + ColourElement("Blue", "#0000FF"))));
    TemporaryFolder data("stagorin-colours-engine-");
    CEngineHost host;
    host.options.dataDirectory = data.Path().string();
    host.files.dataDirectory = data.Path().string();
    host.libraries = Host();
    CEngine engine(host);
    // The engine keeps ownership of the manager, so the thread using this pointer must be joined
    // before the engine is destroyed at the end of the test.
    CColourManager* colours = engine.GetColourManager();
    ASSERT_NE(colours, nullptr);

    std::atomic<bool> done{false};
    std::atomic<int> blue{0};
    // As the personality loader thread would: lookups while the engine changes the lists.
    std::thread loader([&] {
        while (!done.load()) {
            if (colours->GetColourByLabel("Blue") == CColourRgba(0, 0, 255, 255))
                ++blue;
            colours->GetColourByLabel("Red");
            colours->CountColours();
            colours->FindLibrary("standard");
        }
    });
    // The lookups must have begun before the commands start, however busy the machine.
    for (int wait = 0; wait < 2000 && blue.load() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    constexpr uint32_t kBatches = 200;
    for (uint32_t round = 0; round < kBatches; ++round) {
        CMacroBatch batch;
        batch.Add(Request(EObjectType::ColourLibrary, ECommand::Add, 0));
        CMacro label = Request(EObjectType::Colour, ECommand::SetLabel, 0, 2);
        label.SetValue(CArgument::CArgumentOfString(round % 2 ? "Red" : "Other"));
        batch.Add(label);
        // Unlike the test above, this recolours position 0, the original "Red" that the other
        // thread is looking up.
        CMacro colour = Request(EObjectType::Colour, ECommand::SetColour, 0, 0);
        colour.SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(uint8_t(round), 0, 0, 255)));
        batch.Add(colour);
        CMacro remove = Request(EObjectType::ColourLibrary, ECommand::Remove, 0);
        remove.SetValue(CArgument::CArgumentOfUnsigned(2));
        batch.Add(remove);
        // Clear first comes in round 39 and nothing reloads the file, so "Blue" is gone from then
        // on. Later rounds work on an added library, or on none at all, and commands for missing
        // positions are ignored.
        batch.Add(Request(EObjectType::ColourManager, round % 40 == 39 ? ECommand::Clear : ECommand::Add));
        engine.Post(batch);
    }
    // Post hands the batch to the engine thread, so the lookups continue until all batches have
    // been received. The wait gives up after about 30 seconds, and the count is therefore checked
    // again afterwards.
    for (int wait = 0; wait < 6000 && engine.GetReceivedBatchCount() < kBatches; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    done = true;
    loader.join();
    EXPECT_EQ(engine.GetReceivedBatchCount(), kBatches);
    EXPECT_GT(blue.load(), 0);
}
