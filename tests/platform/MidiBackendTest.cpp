// The MIDI backends. These machines' kernels have no sound support at all
// (no ALSA devices, no loadable modules, so neither snd-seq-dummy nor
// snd-virmidi): libportmidi initialises and lists no port. The real adapter
// is tested for what it can do here; the loopback layer stands in for ports
// everywhere else and is held to the library's behaviour.
#include "linux/MidiLoopback.h"
#include "linux/PortMidiBackend.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(PortMidiBackend, InitialisesListsTerminatesAndStartsAgain)
{
    CPortMidiBackend backend;
    ASSERT_EQ(backend.Initialise(), 0);
    const int count = backend.CountDevices();
    EXPECT_GE(count, 0);
    CMidiBackend::DeviceInfo info;
    EXPECT_FALSE(backend.GetDevice(count, info));
    EXPECT_LT(backend.OpenInput(count), 0) << "no such port";
    EXPECT_EQ(backend.Terminate(), 0);
    EXPECT_EQ(backend.CountDevices(), 0);
    EXPECT_EQ(backend.Initialise(), 0) << "a refresh terminates and initialises again";
    EXPECT_EQ(backend.GetErrorText(CMidiBackend::kBufferOverflow), "PortMidi: `Buffer overflow'");
}

std::vector<std::string> g_alsa;

void CaptureAlsa(const std::string& source, const std::string& text, int)
{
    if (source == "ALSA")
        g_alsa.push_back(text);
}

// ALSA complains on the terminal when the library looks for the sequencer
// these machines lack; the adapter sends those lines to the log instead.
TEST(PortMidiBackend, AlsasMessagesGoToTheLogNotTheTerminal)
{
    std::FILE* captured = std::tmpfile();
    ASSERT_NE(captured, nullptr);
    std::fflush(stderr);
    const int saved = dup(2);
    ASSERT_GE(saved, 0);
    dup2(fileno(captured), 2);
    g_alsa.clear();
    SetLogSink(CaptureAlsa);
    {
        CPortMidiBackend backend;
        backend.Initialise();
    }
    SetLogSink(nullptr);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string written(4096, '\0');
    std::rewind(captured);
    written.resize(std::fread(written.data(), 1, written.size(), captured));
    std::fclose(captured);
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
    // The same messages heard before in this process are not logged again
    // (CAlsaMessageFilter): the sequencer's is looked for when any came.
    if (!std::filesystem::exists("/dev/snd/seq") && !g_alsa.empty()) {
        bool sequencer = false;
        for (const std::string& line : g_alsa)
            sequencer |= line.find("/dev/snd/seq") != std::string::npos;
        EXPECT_TRUE(sequencer) << "the missing sequencer is in the log";
    }
}

TEST(MidiLoopback, PortsDeliverAndRecordAsTheLibraryDoes)
{
    CMidiLoopback loopback;
    loopback.AddPort("Loop In", true, false);
    loopback.AddPort("Loop Out", false, true);
    EXPECT_EQ(loopback.CountDevices(), 0) << "nothing before initialising";
    loopback.Initialise();
    ASSERT_EQ(loopback.CountDevices(), 2);
    EXPECT_LT(loopback.OpenInput(1), 0) << "an output only";
    const int in = loopback.OpenInput(0);
    const int out = loopback.OpenOutput(1);
    ASSERT_GT(in, 0);
    ASSERT_GT(out, 0);
    EXPECT_EQ(loopback.Poll(in), 0);

    std::vector<uint32_t> words(40);
    for (uint32_t i = 0; i < words.size(); ++i)
        words[i] = 0x00403C90u + (i << 8);
    loopback.Feed("Loop In", {words.begin(), words.begin() + 33});
    EXPECT_EQ(loopback.Poll(in), 1);
    uint32_t read[32];
    EXPECT_EQ(loopback.Read(in, read, 32), CMidiBackend::kBufferOverflow) << "33 waiting overflow 32";
    EXPECT_EQ(loopback.Read(in, read, 32), 32) << "the first 32 were kept";
    EXPECT_EQ(read[31], words[31]);
    EXPECT_EQ(loopback.Poll(in), 0);

    EXPECT_EQ(loopback.WriteShort(out, 0x007F3C90u), 0);
    EXPECT_LT(loopback.WriteShort(in, 1), 0) << "no writing to an input";
    EXPECT_EQ(loopback.TakeWritten("Loop Out"), (std::vector<uint32_t>{0x007F3C90u}));
    CPortMidiBackend library;
    EXPECT_EQ(loopback.GetErrorText(CMidiBackend::kBufferOverflow),
              library.GetErrorText(CMidiBackend::kBufferOverflow));
    loopback.Terminate();
    EXPECT_FALSE(loopback.IsOpen("Loop In"));
}

} // namespace
