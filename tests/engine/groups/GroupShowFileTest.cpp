// The groups, the programmer and the command line beside the show-file
// manager in the engine: the section "groups" saved and opened again, a new
// show that empties the programmer and resets the groups, and the line that
// names the show being opened.
#include "../TestEngineParts.h"
#include "../files/FilesTestSupport.h"
#include "../files/ShowFileParts.h"
#include "../programmer/TestRig.h"
#include "engine/commandline/CommandLine.h"
#include "engine/files/FileBrowser.h"
#include "engine/files/FileManager.h"
#include "engine/files/FileParts.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/options/Options.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerStream.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

using namespace filestest;
using enginetest::TestEngine;

namespace {

// An engine with the show-file parts plus groups, fixture selection, programmer and command line,
// so that saving, opening and starting a new show act on the program's own parts.
class GroupShowFile : public ::testing::Test, protected ShowFileParts
{
protected:
    GroupShowFile()
        : ShowFileParts("stagorin-groups-")
    {
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                // The show-file parts have the first say. The slots they decline are filled from
                // the switch if named there, and the rest stay empty.
                if (BuildShowFilePart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::GroupManager:
                case EPartSlot::SelectionFixture:
                case EPartSlot::Programmer:
                case EPartSlot::CommandLine:
                    part = TestEngine::MakeProgramPart(slot, owner);
                    break;
                default:
                    break;
                }
                return part;
            },
            false);
    }
    // The engine goes first, while the ShowFileParts base that built some of its parts still
    // stands.
    ~GroupShowFile() override { engine.reset(); }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }

    std::unique_ptr<TestEngine> engine;
};

TEST_F(GroupShowFile, GroupsTravelThroughTheShowFile)
{
    CGroupManager* groups = engine->GetGroupManager();
    ASSERT_NE(groups, nullptr);
    groups->GetGroup(3)->SetLabel("Spots");
    // Position -1 appends. No fixture bears these labels, so the members travel through the file
    // as text without a link.
    groups->GetGroup(3)->AddMember("Spot 1", -1, false);
    groups->GetGroup(3)->AddMember("Spot 1 - [02]", -1, false);
    const fs::path show = data / "groups.xml";
    // The file does not exist yet. The groups filled above are still there when Save writes them,
    // so an Open with true does not reset them.
    files->Open(show.string(), true);
    Ticks(40);
    files->Save();
    ASSERT_TRUE(fs::exists(show));
    std::string written;
    // xmllint reads the saved file independently of the program's own parser, and ends its answer
    // with a newline.
    EXPECT_TRUE(RunCommand("xmllint --xpath 'string(//groups/group[@index=\"3\"]/@label)' '" + show.string() + "'",
                           &written));
    EXPECT_EQ(written, "Spots\n");
    EXPECT_FALSE(groups->IsChanged());

    // Emptied on purpose, so that the label and members found afterwards can only come from the
    // file.
    groups->ResetAll();
    files->Open(show.string(), false);
    Ticks(40);
    EXPECT_EQ(groups->GetGroup(3)->GetLabel(), "Spots");
    EXPECT_EQ(groups->GetGroup(3)->GetMemberLabels(), (std::vector<std::string>{"Spot 1", "Spot 1 - [02]"}));

    // The line that names the show being opened, and the prompt after it.
    const auto& lines = engine->GetCommandLine()->GetLines();
    ASSERT_GE(lines.size(), 2u);
    // The newest line is at index 0, so the prompt stands before the message it followed.
    EXPECT_EQ(lines[0], "> ");
    EXPECT_EQ(lines[1], "Loading \"groups.xml\"");
}

TEST_F(GroupShowFile, ANewShowEmptiesTheProgrammerAndResetsTheGroups)
{
    engine->RunStart();
    Ticks(2);
    enginetest::RecordingParent parent;
    // This patch hangs on its own recording parent, not on the engine. Its fixtures die at the end
    // of the test, before the engine, so the programmer must not keep a stream for them.
    enginetest::RigPatch patch(&parent);
    CFixtureSub* fixture = patch.AddFixture("Par", {3});
    CProgrammer* programmer = engine->GetProgrammer();
    // Setting attribute 3 gives the fixture a programmer slot, which New must take away again.
    programmer->FindOrAddStream(fixture)->SetAttribute(3, CArgument::CArgumentOfFloat(1.0f));
    engine->GetGroupManager()->GetGroup(0)->SetLabel("Front");

    files->New();
    // Checked without a tick in between: New has done its work when it returns.
    EXPECT_TRUE(programmer->IsEmpty());
    EXPECT_FALSE(patch.Fixture(0)->HasProgrammerSlot(3));
    EXPECT_EQ(engine->GetGroupManager()->GetGroup(0)->GetLabel(), "Group");
}

} // namespace
