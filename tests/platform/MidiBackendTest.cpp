// The MIDI backends. These machines' kernels have no sound support at all
// (no ALSA devices, no loadable modules, so neither snd-seq-dummy nor
// snd-virmidi): libportmidi initialises and lists no port. The real adapter
// is tested for what it can do here; the loopback layer stands in for ports
// everywhere else and is held to the library's behaviour.
#include "linux/MidiLoopback.h"
#include "linux/PortMidiBackend.h"

#include <gtest/gtest.h>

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
