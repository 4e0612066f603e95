// The MIDI devices and manager over the loopback layer in the engine, with
// a recording action manager, the program's beat clock and timecode manager.
// (No MIDI port exists on these machines: see the backend test.)
#include "../dashboards/DashboardRig.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/options/Options.h"
#include "engine/tempo/BeatSynthesiser.h"
#include "engine/timecode/TimecodeManager.h"
#include "linux/MidiLoopback.h"
#include "support/RunCommand.h"
#include "utils/log/LogMessage.h"
#include "utils/midi/MidiEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dashboardtest::DashboardRig;
using dashboardtest::Event;

namespace {

// Drives the MIDI devices through a loopback with two ports and checks what the engine raises,
// logs, announces and sends. Packed words fed to a port are picked up by the next tick and turned
// into events, which the rig records; sent events come back from the loopback as words and are
// compared with what python's mido builds. Log lines collect in this global list, which the
// fixture empties and connects to the sink before each test and disconnects afterwards.
std::vector<std::string> g_lines;

// Joins the three parts with bars, so a test can compare source, text and level as one string,
// such as "MidiDevice|...|3".
void Capture(const std::string& source, const std::string& text, int level)
{
    g_lines.push_back(source + "|" + text + "|" + std::to_string(level));
}

class MidiInTheEngine : public ::testing::Test
{
protected:
    MidiInTheEngine()
    {
        // The ports have to exist before the devices below choose them by name.
        loopback.AddPort("Loop A", true, true);
        loopback.AddPort("Loop B", true, true);
        rig = std::make_unique<DashboardRig>(dashboardtest::RigOptions{
            .options = true,
            .programParts = {EPartSlot::TempoClock, EPartSlot::TimecodeManager},
            .midiBackend = &loopback});
        Device(0).SetInput("Loop A");
        // The lower-case name is deliberate: it has to find "Loop A", from which the tests later
        // read the written words.
        Device(0).SetOutput("loop a");
        // The pulse count is static and would otherwise carry over from an earlier test.
        CBeatSynthesiser::ResetPulseCount();
        rig->TakeSent();
        rig->TakeEvents();
        g_lines.clear();
        // The sink goes in last, so lines logged during the setup are not captured.
        SetLogSink(Capture);
    }
    // This body runs before the members are destroyed, so what the rig logs while it is torn down
    // no longer reaches the list.
    ~MidiInTheEngine() override { SetLogSink(nullptr); }

    CMidiManager& Manager() { return *rig->Engine().GetMidiManager(); }
    CMidiDevice& Device(size_t i) { return *Manager().GetDevice(i); }

    // "type channel index value flank" of each event raised.
    std::vector<std::string> Play(const std::vector<uint32_t>& words)
    {
        // All words are fed before a single tick, so they are parsed as one batch and their order
        // counts.
        loopback.Feed("Loop A", words);
        rig->Tick();
        std::vector<std::string> seen;
        for (const Event& event : rig->TakeEvents()) {
            if (event.source != 3)
                continue; // the dashboards' own events
            const CMidiKey key = event.triggerValue.GetMidiAddress();
            seen.push_back(std::to_string(key.GetMessage()) + " " + std::to_string(key.GetChannel()) + " " +
                           std::to_string(key.GetIndex()) + " " + std::to_string(event.value.GetUnsigned()) + " " +
                           std::to_string(event.flank));
        }
        return seen;
    }

    // Declared before the rig and so destroyed after it, because the rig's engine holds a pointer
    // to this loopback.
    CMidiLoopback loopback;
    std::unique_ptr<DashboardRig> rig;
};

using Seen = std::vector<std::string>;

TEST_F(MidiInTheEngine, ParsesEachWordByItsLength)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> words;
        Seen expected;
    };
    // A word holds its bytes from the low end up: 0x007F3C90 is status 90, then 3C (60), then 7F
    // (127). The status splits into message 9 and channel 0. Each message raises two events: flank
    // 0, and then 1 for a value above zero or 2 for zero.
    const Case cases[] = {
        {"two events from two words", {0x007F3C90u, 0x004007B0u}, {"9 0 60 127 0", "9 0 60 127 1", "11 0 7 64 0", "11 0 7 64 1"}},
        {"Note Off is Note On 0", {0x00403C80u}, {"9 0 60 0 0", "9 0 60 0 2"}},
        {"Program Change", {0x00000AC5u}, {"12 5 10 0 0", "12 5 10 0 2"}},
        {"a clock between two notes loses no note",
         {0x007F3C90u, 0x000000F8u, 0x00403E90u},
         {"9 0 60 127 0", "9 0 60 127 1", "15 8 0 0 0", "15 8 0 0 2", "9 0 62 64 0", "9 0 62 64 1"}},
        {"leading data bytes skipped", {0x00003C3Cu}, {}},
    };
    for (const Case& c : cases) {
        // Going through the empty name makes the next call a real change. Without it the last
        // case, which has data bytes only, could pick up the status of the case before.
        Device(0).SetInput("");
        Device(0).SetInput("Loop A"); // a fresh input: no running status
        EXPECT_EQ(Play(c.words), c.expected) << c.what;
    }
    // Just one of the cases contains a clock byte, F8, and it has to count as one beat pulse.
    EXPECT_EQ(CBeatSynthesiser::GetPulseCount(), 1);
}

TEST_F(MidiInTheEngine, ValuesAreFloatsOfTheLevelAndEveryTriggerIsLogged)
{
    loopback.Feed("Loop A", {0x007F3C90u, 0x00013C90u});
    rig->Tick();
    std::vector<Event> events;
    for (const Event& event : rig->TakeEvents())
        if (event.source == 3)
            events.push_back(event);
    // Two notes give two events each, so entries 0 and 2 are the first events of the two notes.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].value.GetKind(), ArgumentKind::Float);
    EXPECT_EQ(events[0].value.GetFloat(), 1.0f);
    // Velocity 1 becomes 2 / 255 (0.00784) and not 1 / 127 (0.00787). The comparison is exact, so
    // the division is done in double and then narrowed.
    EXPECT_EQ(events[2].value.GetFloat(), static_cast<float>(2 / 255.0));
    EXPECT_EQ(events[0].triggerValue.GetKind(), ArgumentKind::MidiAddress);
    int logged = 0;
    for (const std::string& line : g_lines)
        logged += line == "MidiDevice|TriggerAction(Note On - Index 60)|3" ? 1 : 0;
    // One line for each note received, although each raised two events.
    EXPECT_EQ(logged, 2);
    EXPECT_EQ(Manager().GetInputLogCount(), 2u);
    EXPECT_EQ(Manager().GetInputLogEvent(0).GetValue(), 1) << "newest first";
}

TEST_F(MidiInTheEngine, QuarterFramesAmongNotesReachTheTimecodeManager)
{
    Manager();
    rig->Engine().GetTimecodeManager()->SetSource(CTimecodeManager::kMtc);
    // 00:01:02:03 at 25 frames, eight pieces among 24 notes: 32 words.
    const uint8_t pieces[8] = {0x03, 0x10, 0x22, 0x30, 0x41, 0x50, 0x60, 0x72};
    // The high digit of a piece is its number and the low digit its data, low half first: 03 10 is
    // frame 3, 22 30 second 2, 41 50 minute 1. In 60 72 the hour is 0 and the 2 carries rate 1, 25
    // frames.
    std::vector<uint32_t> words;
    for (int i = 0; i < 24; ++i) {
        words.push_back(0x00400090u | static_cast<uint32_t>(30 + i) << 8);
        // A piece follows every third note, at i = 2, 5 and so on to 23, which places all eight.
        if (i % 3 == 2)
            words.push_back(0x000000F1u | static_cast<uint32_t>(pieces[i / 3]) << 8);
    }
    ASSERT_EQ(words.size(), 32u);
    const Seen seen = Play(words);
    // 24 notes with two events each make 48, so the quarter frames themselves raise none.
    EXPECT_EQ(seen.size(), 48u) << "every note, twice";
    rig->Tick();
    // The result is two frames past the 03 that was sent, the time that eight quarter frames take
    // to arrive.
    EXPECT_EQ(rig->Engine().GetTimecodeManager()->GetTimecode().ToText(), "00:01:02:05");
    EXPECT_EQ(rig->Engine().GetTimecodeManager()->GetTimecode().GetRateType(), 1);
}

TEST_F(MidiInTheEngine, AnOverflowIsLoggedWithTheLibrarysText)
{
    // Forty words in one feed are more than the input takes, while the 32 of the quarter-frame
    // test pass. The loss has to be reported once, not for each word.
    std::vector<uint32_t> words(40, 0x00403C90u);
    loopback.Feed("Loop A", words);
    rig->Tick();
    int overflow = 0;
    for (const std::string& line : g_lines)
        overflow += line == "MidiDevice|PortMidi: `Buffer overflow'|1" ? 1 : 0;
    EXPECT_EQ(overflow, 1);
}

TEST_F(MidiInTheEngine, SentBytesEqualMidosMessages)
{
    struct Case
    {
        uint32_t type;
        int32_t channel;
        uint8_t index;
        uint8_t value;
        const char* mido;
    };
    const Case cases[] = {
        {9, 0, 60, 127, "note_on,channel=0,note=60,velocity=127"},
        {11, 15, 7, 64, "control_change,channel=15,control=7,value=64"},
        {9, 3, 200, 255, "note_on,channel=3,note=127,velocity=127"}, // held to 0..127
        {12, 5, 10, 0, "program_change,channel=5,program=10"},
    };
    for (const Case& c : cases) {
        CMidiEvent event(c.value, CMidiKey(c.type, c.channel, c.index), CTime());
        Manager().SendEvent(0, event);
        const std::vector<uint32_t> written = loopback.TakeWritten("Loop A");
        ASSERT_EQ(written.size(), 1u) << c.mido;
        std::string arguments = c.mido;
        // The text before the first comma is the message type, which mido takes as a quoted first
        // argument; the rest is passed on as keyword arguments.
        std::string type = arguments.substr(0, arguments.find(','));
        std::string rest = arguments.substr(arguments.find(',') + 1);
        std::string expected;
        ASSERT_TRUE(RunCommand("/usr/bin/python3 -c \"import mido; print(bytes(mido.Message('" + type + "', " + rest +
                                   ").bytes()).hex())\"",
                               &expected));
        char ours[16];
        const uint32_t w = written[0];
        // A program change has a single data byte, so only two bytes are compared. The newline in
        // the formats matches the one python prints.
        const int length = type == "program_change" ? 2 : 3;
        if (length == 2)
            std::snprintf(ours, sizeof ours, "%02x%02x\n", w & 0xFF, (w >> 8) & 0xFF);
        else
            std::snprintf(ours, sizeof ours, "%02x%02x%02x\n", w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
        EXPECT_EQ(ours, expected) << c.mido;
    }
    // Every channel (-1) would compose status 0xFF, a system reset: refused.
    Manager().SendEvent(0, CMidiEvent(1, CMidiKey(9, -1, 1), CTime()));
    EXPECT_TRUE(loopback.TakeWritten("Loop A").empty());
    // Four cases were sent and logged; the refused event left no entry.
    EXPECT_EQ(Manager().GetOutputLogCount(), 4u);
    // The manager's line for every send, with the device or without.
    Manager().SendEvent(1, CMidiEvent(0x40, CMidiKey(9, 0, 1), CTime()));
    // Device 1 has no output chosen, yet the line is written. It gives the channel counted from 0
    // and the value in hexadecimal.
    EXPECT_EQ(g_lines.back(), "MidiManager|Channel 0 - Message 9 - Index 1 = 0x40|3");
}

TEST_F(MidiInTheEngine, TheManagersRows)
{
    EXPECT_EQ(Manager().GetDeviceCount(), 2u);
    EXPECT_EQ(Manager().AddDevice(), nullptr);
    EXPECT_EQ(Manager().GetInputNames(), (std::vector<std::string>{"Loop A", "Loop B"}));
    // Older messages are dropped first, so the next check sees only what the update sends:
    // nothing, as the port lists are unchanged.
    rig->TakeSent();
    Manager().UpdateDeviceLists();
    EXPECT_TRUE(DashboardRig::Notifications(rig->TakeSent(), EObjectType::MidiManager).empty());

    // Receiving: on with one 134, off 0.3 s after the last input with one more.
    loopback.Feed("Loop A", {0x00403C90u});
    rig->Tick();
    loopback.Feed("Loop A", {0x00403C90u});
    rig->Tick();
    EXPECT_TRUE(Manager().IsReceiving());
    // Twelve ticks together have to outlast the 0.3 s.
    for (int i = 0; i < 12; ++i)
        rig->Tick();
    EXPECT_FALSE(Manager().IsReceiving());
    const auto notes = DashboardRig::Notifications(rig->TakeSent(), EObjectType::MidiManager);
    // One for switching on and one for switching off; the second note arrived while receiving was
    // already on and added none.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), 134u), 2);

    // The 21st entry drops the oldest; the count is announced up to 20.
    Manager().ClearLogs();
    rig->TakeSent();
    for (int i = 0; i < 21; ++i)
        Manager().LogInput(CMidiEvent(static_cast<uint8_t>(i), CMidiKey(), CTime()));
    const std::vector<CMacro> sent = rig->TakeSent();
    // Each of the 21 entries sends a 47, but the count stops changing at 20, so the last entry
    // sends no 6.
    EXPECT_EQ(DashboardRig::With(sent, EObjectType::MidiManager, 47).size(), 21u);
    EXPECT_EQ(DashboardRig::With(sent, EObjectType::MidiManager, 6).size(), 20u);
    EXPECT_EQ(Manager().GetInputLogCount(), 20u);
    // The values were 0 to 20 and the newest is at index 0, so index 19 holds 1 once the 0 has
    // been dropped.
    EXPECT_EQ(Manager().GetInputLogEvent(19).GetValue(), 1);

    CMacro ask(EObjectType::MidiManager, 91);
    ask.SetIndex0(25);
    rig->Post(ask);
    CMacro input(EObjectType::MidiInput, 12345);
    input.SetIndex0(1);
    rig->Post(input);
    rig->Tick();
    const std::vector<CMacro> replies = rig->TakeSent();
    const auto logged = DashboardRig::With(replies, EObjectType::MidiManager, 91);
    ASSERT_EQ(logged.size(), 1u);
    // Index 25 lies past the 20 entries, and the answer is a default event rather than no reply.
    EXPECT_FALSE(logged[0].GetValue().GetMidiMessage().Differs(CMidiEvent()));
    const auto named = DashboardRig::With(replies, EObjectType::MidiInput, 12345);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].GetValue().GetString(), "Loop B");
}

TEST_F(MidiInTheEngine, DeviceMacrosAndTheOptionsRecord)
{
    CMacro set(EObjectType::MidiDevice, 535);
    set.SetIndex0(1);
    set.SetValue(CArgument::CArgumentOfString("Loop B"));
    rig->Post(set);
    rig->Post(set);
    rig->Tick();
    EXPECT_TRUE(Device(1).HasInputStream());
    // The same choice was posted twice, but only the first changed anything, hence one
    // notification.
    EXPECT_EQ(DashboardRig::Notifications(rig->TakeSent(), EObjectType::MidiDevice), (std::vector<uint32_t>{256}));
    EXPECT_EQ(rig->Engine().GetOptionsPart()->GetMidiDevice(1).GetInput(), "Loop B");
    // A refresh builds both devices again from the options.
    rig->Post(CMacro(EObjectType::MidiManager, ECommand::Refresh));
    rig->Tick();
    EXPECT_TRUE(Device(1).HasInputStream());
    EXPECT_EQ(loopback.GetTerminateCount(), 2) << "terminated and initialised on every refresh";
}

TEST(MidiPortNames, Latin1IsConvertedAndUtf8Kept)
{
    const std::string latin1 = "Caf\xE9 Ports \xC4";
    std::string iconv;
    // The shell's printf takes octal: \351 is E9 and \304 is C4. It adds no newline, so the result
    // compares directly.
    ASSERT_TRUE(RunCommand("printf 'Caf\\351 Ports \\304' | iconv -f ISO-8859-1 -t UTF-8", &iconv));
    EXPECT_EQ(CMidiManager::PortNameToUtf8(latin1), iconv);
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x99\xAA";
    EXPECT_EQ(CMidiManager::PortNameToUtf8(utf8), utf8);
    // C0 AF would be a two-byte spelling of "/" (2F), which UTF-8 forbids. Each byte is therefore
    // taken as Latin-1: C0 becomes C3 80 and AF becomes C2 AF.
    EXPECT_EQ(CMidiManager::PortNameToUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF") << "an overlong form is no UTF-8";
}

} // namespace
