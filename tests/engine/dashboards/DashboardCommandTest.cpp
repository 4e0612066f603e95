// The command line's keypad over the program's command line, selection,
// programmer and patched fixtures.
#include "DashboardRig.h"
#include "engine/commandline/CommandLine.h"
#include "engine/dashboards/DashboardCommand.h"
#include "engine/programmer/Programmer.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"

#include <gtest/gtest.h>

using dashboardtest::DashboardRig;

namespace {

constexpr int32_t kType = EObjectType::DashboardCommand;

class CommandKeysTest : public ::testing::Test
{
protected:
    CommandKeysTest()
    {
        // The first Enter puts the prompt under the banner.
        Line().Enter();
        // Drains what the first Enter sent, so a test that reads the sent macros sees only what
        // its own keys caused.
        rig.TakeSent();
    }
    CDashboardCommand& Keys() { return *rig.Engine().GetDashboardCommand(); }
    CCommandLine& Line() { return *rig.Engine().GetCommandLine(); }
    // The newest entry without its prompt.
    std::string Newest() { return Typed(0); }
    // Position 0 is the newest entry and 1 the one before it, which is where an executed command
    // is found once Enter has opened a new entry. A position past the end gives an empty string,
    // the same result as an entry with nothing typed.
    std::string Typed(size_t position)
    {
        const auto& lines = Line().GetLines();
        if (position >= lines.size())
            return std::string();
        const std::string& line = lines[position];
        // Only a prompt at the very start is cut: "> 5" becomes "5", while a line without the
        // prompt is returned whole.
        return line.rfind("> ", 0) == 0 ? line.substr(2) : line;
    }
    // Takes key numbers, not characters, and releases each key before the next press because the
    // text is typed on release.
    void Type(std::initializer_list<int32_t> keys)
    {
        for (int32_t key : keys) {
            Keys().SetPressed(key, true);
            Keys().SetPressed(key, false);
        }
    }
    DashboardRig rig;
};

TEST_F(CommandKeysTest, APressOnlyHoldsTheKeyAndTheReleaseTypes)
{
    Keys().SetPressed(5, true);
    EXPECT_TRUE(Keys().IsPressed(5));
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{705}));
    EXPECT_EQ(Newest(), "");
    Keys().SetPressed(5, false);
    EXPECT_EQ(Newest(), "5");
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{705}));
    EXPECT_TRUE(rig.TakeEvents().empty()) << "the keypad raises no events";
}

TEST_F(CommandKeysTest, EveryKeyTypesItsText)
{
    // The index is the key number. The null slots 10, 15 and 17 are Back, Full and Enter; they
    // edit or execute the entry, so running them in the loop would spoil the text being built up.
    const char* const texts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                 nullptr, "ALL", "-", "+", "THRU", nullptr, "@", nullptr, "."};
    std::string expected;
    for (int32_t key = 0; key < 19; ++key) {
        if (!texts[key])
            continue;
        Type({key});
        expected += texts[key];
        EXPECT_EQ(Newest(), expected) << "key " << key;
    }
    Type({10});
    expected.pop_back();
    EXPECT_EQ(Newest(), expected) << "Back removes the last character";
}

TEST_F(CommandKeysTest, BackOnAnEmptyEntryAndKeysOutOfRange)
{
    Type({10});
    EXPECT_EQ(Newest(), "");
    // Valid keys run from 0 to 18, so 19 is the first number past the end.
    Keys().SetPressed(19, true);
    Keys().SetPressed(19, false);
    Keys().SetPressed(-1, true);
    Keys().SetPressed(200, true);
    EXPECT_TRUE(rig.TakeSent().empty());
    EXPECT_FALSE(Keys().IsPressed(19));
    EXPECT_FALSE(Keys().IsLit(19));
}

TEST_F(CommandKeysTest, OneThruFourAtFiftyEnteredSetsTheDimmersAtHalf)
{
    rig.Patch(dashboardtest::kCmySpot, 4);
    ASSERT_EQ(rig.patched.fixtures->GetCount(), 4);
    // Key 14 types THRU and key 16 types @, so these six keys give a range followed by a level.
    Type({1, 14, 4, 16, 5, 0});
    EXPECT_EQ(Newest(), "1THRU4@50");
    Type({17});
    EXPECT_EQ(Newest(), "") << "Enter opens a new entry";
    EXPECT_EQ(Typed(1), "1THRU4@50");
    EXPECT_EQ(rig.Engine().GetSelectionFixture()->GetCount(), 4u);
    // The universe levels are read only after a tick, once the engine has put the programmed
    // values out.
    rig.Tick();
    for (int32_t i = 0; i < 4; ++i) {
        // Start channels count from 1 and the level array from 0, so a fixture starting at channel
        // 1 has its dimmer at index 0.
        const uint32_t dimmer = rig.patched.fixtures->GetFixture(i)->GetAddress().GetStartChannel() - 1;
        // Half of 255 is 127.5, and the expected level is the rounded-down 127.
        EXPECT_EQ(rig.patched.universes->GetUniverse(0)->GetLevels()[dimmer], 127) << "fixture " << i + 1;
    }
}

TEST_F(CommandKeysTest, FullTypesAndExecutesAtOnce)
{
    rig.Patch(dashboardtest::kCmySpot, 2);
    // Key 15 needs no Enter after it: the finished command has already moved to position 1 and an
    // empty entry is the newest.
    Type({2, 15});
    EXPECT_EQ(Typed(1), "2FULL");
    EXPECT_EQ(Newest(), "");
    rig.Tick();
    const uint32_t dimmer = rig.patched.fixtures->GetFixture(1)->GetAddress().GetStartChannel() - 1;
    EXPECT_EQ(rig.patched.universes->GetUniverse(0)->GetLevels()[dimmer], 255);
}

TEST_F(CommandKeysTest, TheInboxPressesAndAnswersFlags)
{
    // The posted macros are handled in order during the tick, so both requests are answered while
    // key 7 is still held: pressed is true, lit is false. The release comes last and types the 7.
    rig.Post(dashboardtest::Press(kType, 7, true));
    rig.Post(dashboardtest::Request(kType, 489, 7));
    rig.Post(dashboardtest::Request(kType, 488, 7));
    rig.Post(dashboardtest::Press(kType, 7, false));
    rig.Tick();
    const std::vector<CMacro> sent = rig.TakeSent();
    EXPECT_TRUE(DashboardRig::With(sent, kType, 489)[0].GetValue2().GetBool());
    EXPECT_FALSE(DashboardRig::With(sent, kType, 488)[0].GetValue2().GetBool());
    EXPECT_EQ(Newest(), "7");
}

TEST(CommandKeysAloneTest, WithoutACommandLineAReleaseOnlyClearsTheFlag)
{
    DashboardRig rig(dashboardtest::RigOptions{false, false, false});
    // Plain auto makes a copy here, so the later comparison is against the lines as they were
    // before the key was used.
    const auto before = rig.Engine().GetCommandLine()->GetLines();
    // A second keypad built by hand and never connected, so its release has no command line to
    // type into and the engine's own lines must stay unchanged.
    CDashboardCommand keys(&rig.Engine());
    keys.SetPressed(3, true);
    keys.SetPressed(3, false);
    EXPECT_FALSE(keys.IsPressed(3));
    EXPECT_EQ(rig.Engine().GetCommandLine()->GetLines(), before);
}

} // namespace
