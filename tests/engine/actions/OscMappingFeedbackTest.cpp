// The built-in OSC mapping's feedback, read by oscdump on a destination in
// the options, in a private network namespace: the dashboards' changes go
// out on their addresses with their values, in order, and nothing goes out
// for the quadruple level, for a label set again, without a destination or
// with the mapping switched off.
#include "../network/NetworkTestSupport.h"
#include "DashboardTaskRig.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/network/OscManager.h"
#include "support/RunCommand.h"
#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace dashboardtasktest;

namespace {

// The order in SetUp matters: the namespace is entered before the engine is built, and oscdump
// listens before a destination exists. Each test then changes the dashboards, calls Marker and
// inspects only the lines that came up to the marker.
class OscFeedback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!RunCommand("command -v oscdump >/dev/null"))
            GTEST_SKIP() << "liblo-tools missing";
        // A socket belongs to the namespace its thread is in when it is created, so this has to
        // come before the rig starts the OSC manager.
        if (!nettest::EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        folder = std::filesystem::path(::testing::TempDir()) / ("osc-feedback-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        rig = std::make_unique<TaskRig>(std::vector<EPartSlot>{EPartSlot::OscManager});
        COscManager* osc = rig->Engine().GetOscManager();
        ASSERT_NE(osc, nullptr);
        ASSERT_TRUE(nettest::WaitFor([osc] { return osc->GetState() == CBaseUdpServer::kRunning; }, 5000));
        {
            // The probe only finds a port number. It goes out of scope before oscdump starts, so
            // that oscdump can bind that port itself.
            nettest::TestSocket probe;
            port = probe.GetPort();
        }
        dump = (folder / "dump.txt").string();
        // The subshell puts oscdump in the background so the command returns at once. Line
        // buffering (-L) is needed because output to a file is otherwise held back in blocks and
        // polling would miss it. TearDown does not stop the process; the timeout ends it after 20
        // seconds.
        RunCommand("(timeout 20 oscdump -L " + std::to_string(port) + " > " + dump + " 2>&1 &)");
        // UDP does not tell the sender whether anyone listens, and a message sent before oscdump
        // has bound its port would be lost.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        AddDestination();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skip in SetUp too, when the rig may still be null and
        // the folder path empty. The error code keeps a failed removal from throwing.
        rig.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    COptions& Options() { return *rig->Engine().GetOptionsPart(); }
    void AddDestination()
    {
        CIpAddress address;
        // This is 127.0.0.1. The new entry is appended first and then filled in through the last
        // index, count - 1.
        address.SetHostOrder(0x7F000001u);
        address.SetPort(port);
        Options().AddOscForwardAddress();
        Options().SetOscForwardAddress(Options().GetOscForwardCount() - 1, address);
    }

    // The messages oscdump printed, once one of them holds the text.
    std::vector<std::string> LinesUntil(const std::string& text)
    {
        std::string content;
        // The whole file is read again on each attempt. If the text never comes, the wait runs out
        // and the lines read so far are returned, so it is the caller's expectations that fail.
        nettest::WaitFor(
            [&] {
                content.clear();
                RunCommand("cat " + dump, &content);
                return content.find(text) != std::string::npos;
            },
            5000);
        std::vector<std::string> lines;
        std::istringstream stream(content);
        // Each line begins with the message's time tag.
        for (std::string line; std::getline(stream, line);)
            if (const size_t address = line.find('/'); address != std::string::npos)
                lines.push_back(line.substr(address));
        // Lines without a slash, such as a notice from oscdump itself, have been dropped.
        return lines;
    }
    static size_t Count(const std::vector<std::string>& lines, const std::string& text)
    {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    static std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& text)
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }
    // A change whose message marks that everything before it has arrived.
    std::vector<std::string> Marker(float level)
    {
        // Level 2 of fader index 7 is "tertiair8" in the address, as the addresses count from 1.
        // Tests leave this level alone, so its message can only come from here.
        rig->Fader(7).SetLevel(2, level);
        char text[64];
        // The %f gives six decimals, as oscdump prints floats: 0.125 becomes "0.125000".
        std::snprintf(text, sizeof text, "/playback-fader/level-tertiair8 f %f", level);
        return LinesUntil(text);
    }

    std::filesystem::path folder;
    std::unique_ptr<TaskRig> rig;
    uint16_t port = 0;
    std::string dump;
};

TEST_F(OscFeedback, FaderLevelsAndButtonsGoOutOnTheirAddresses)
{
    rig->Fader(2).SetLevel(0, 0.25f);
    // The press must arrive as 1 and the release as 0, in that order, which is why Matching is
    // used below and not Count.
    rig->Fader(0).SetPressed(0, true);
    rig->Fader(0).SetPressed(0, false);
    rig->Fader(0).SetLevel(3, 0.5f);
    rig->Button(3).SetLevel(1, 0.75f);
    const std::vector<std::string> lines = Marker(0.125f);
    EXPECT_EQ(Count(lines, "/playback-fader/level-primair3 f 0.250000"), 1u);
    EXPECT_EQ(Matching(lines, "/playback-fader/button-primair1 "),
              (std::vector<std::string>{"/playback-fader/button-primair1 f 1.000000",
                                        "/playback-fader/button-primair1 f 0.000000"}));
    // An absence proves something only because the marker, sent after the quadruple change, has
    // already arrived.
    EXPECT_EQ(Count(lines, "quadruple"), 0u) << "the quadruple level has no feedback";
    EXPECT_EQ(Count(lines, "/playback-button/level-secundair4 f 0.750000"), 1u);
}

TEST_F(OscFeedback, BankNumbersGoOutAsText)
{
    // Bank index 2 is shown as "3", and goes out as an OSC string (type s), not as a number.
    rig->Faders().SelectBank(2);
    rig->Buttons().SelectBank(1);
    const std::vector<std::string> lines = Marker(0.125f);
    EXPECT_EQ(Count(lines, "/playback-fader/bank s \"3\""), 1u);
    EXPECT_EQ(Count(lines, "/playback-button/bank s \"2\""), 1u);
}

TEST_F(OscFeedback, ReleaseSendsItsThreeMessagesInOrder)
{
    rig->Engine().GetDashboardProgrammer()->SetPressed(0, true);
    const std::vector<std::string> lines = Marker(0.125f);
    std::vector<std::string> release;
    // Only messages with the value 1 are taken, and each is cut at its first space to leave the
    // bare address.
    for (const std::string& line : lines)
        if (line.find("/release f 1") != std::string::npos)
            release.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(release,
              (std::vector<std::string>{"/programmer/release", "/playback-fader/release", "/playback-button/release"}));
}

TEST_F(OscFeedback, AnEmptyLabelGoesOutAsASpaceAndTheSameLabelNotAgain)
{
    CDashboardGroup& groups = *rig->Engine().GetDashboardGroup();
    groups.SetLabel(71, "Wash");
    // Clearing "Wash" is a change and sends a space; the second clearing changes nothing, so two
    // messages are expected from three calls.
    groups.SetLabel(71, "");
    groups.SetLabel(71, "");
    const std::vector<std::string> lines = Marker(0.125f);
    EXPECT_EQ(Matching(lines, "/groups/label72 "),
              (std::vector<std::string>{"/groups/label72 s \"Wash\"", "/groups/label72 s \" \""}));
}

TEST_F(OscFeedback, NothingGoesOutWithoutDestinationOrWithTheMappingOff)
{
    Options().RemoveOscForwardAddress(0);
    ASSERT_EQ(Options().GetOscForwardCount(), 0u);
    rig->Fader(4).SetLevel(0, 0.5f);
    // The destination is back before the mapping goes off, so the second change tests the option
    // alone. Faders 4 and 5 keep the two cases apart in the output.
    AddDestination();
    Options().SetOscMapping(false);
    rig->Fader(5).SetLevel(0, 0.5f);
    // The mapping has to be on again here, or the marker itself would not go out.
    Options().SetOscMapping(true);
    const std::vector<std::string> lines = Marker(0.125f);
    EXPECT_EQ(Count(lines, "level-primair5"), 0u) << "no destination";
    EXPECT_EQ(Count(lines, "level-primair6"), 0u) << "mapping off";
}

} // namespace
