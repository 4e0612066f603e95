// The audio input's mirror over the program's engine part, driven through
// the hub with its undo history; the devices are those PortAudio lists for
// the test's own HOME (the file-fed PCM of the engine's audio tests).
#include "../../engine/audio/AudioInputRig.h"
#include "../ProxyTestSupport.h"
#include "engine/audio/AudioInManager.h"
#include "engine/audio/AudioInManagerSlot.h"
#include "proxy/audio/PrxAudioInManager.h"
#include "proxy/audio/PrxAudioInSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using proxytest::CountingObserver;

// Wires a TestEngine whose one filled slot is the audio input to a TestHub whose one filled slot
// is its mirror. Neither side sees the other's messages until Pump runs, so each test sets
// something on the mirror, pumps, and then compares both ends.
class AudioInMirror : public ::testing::Test
{
protected:
    AudioInMirror()
    {
        engine = std::make_unique<proxytest::TestEngine>(
            [](EPartSlot slot, CEngine& owner) {
                return slot == EPartSlot::AudioInManager ? MakeAudioInManagerSlot(owner) : CPartSlot{};
            },
            false);
        hub = std::make_unique<proxytest::TestHub>(engine.get(), [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::AudioInManager ? MakeAudioInManagerProxySlot(owner) : CProxySlot{};
        });
        engine->SetProxy(hub.get());
        Pump();
        // Attached after the first pump, so the answers that fill the mirror are not recorded and
        // a test sees its own changes alone.
        hub->GetAudioInManager()->Attach(&heard);
    }
    ~AudioInMirror() override
    {
        // The observer must leave while the mirror still exists. After that the engine drops its
        // pointer to the hub before the hub goes, and the hub goes before the engine it was built
        // over.
        hub->GetAudioInManager()->Detach(&heard);
        engine->SetProxy(nullptr);
        hub.reset();
        engine.reset();
    }

    void Pump()
    {
        // Each round delivers to the hub first and then drains what the hub posted, so the answer
        // to a request drained in one round arrives in the next. A single round would therefore
        // leave the mirror behind the engine.
        for (int i = 0; i < 4; ++i) {
            engine->DeliverToProxy();
            engine->DrainInbox();
        }
    }

    CAudioInManager& Audio() { return *engine->GetAudioInManager(); }

    audiotest::AudioInputHome home;
    std::unique_ptr<proxytest::TestEngine> engine;
    std::unique_ptr<proxytest::TestHub> hub;
    CountingObserver heard;
};

TEST_F(AudioInMirror, MirrorsTheDeviceListAndUndoesItsSettings)
{
    CPrxAudioInManager& mirror = *hub->GetAudioInManager();
    const std::vector<std::string>& texts = Audio().GetDeviceTexts();
    ASSERT_EQ(mirror.GetDeviceCount(), texts.size());
    for (uint32_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(mirror.GetDeviceText(i), texts[i]) << i;
    EXPECT_EQ(mirror.GetDeviceText(static_cast<uint32_t>(texts.size())), "");
    EXPECT_EQ(mirror.GetDevice(), -1);
    EXPECT_FALSE(mirror.GetEnabled());
    const int32_t device = audiotest::FindTestDevice(Audio());
    ASSERT_GE(device, 0);

    // The mirror keeps -1 until the engine's answer arrives in Pump, which is why the next call
    // still compares equal.
    mirror.SetDevice(device);
    mirror.SetDevice(-1); // equal to the mirror: nothing sent
    Pump();
    EXPECT_EQ(Audio().GetDevice(), device);
    EXPECT_EQ(mirror.GetDevice(), device);
    EXPECT_FALSE(Audio().IsRunning());
    mirror.SetEnabled(true);
    Pump();
    EXPECT_TRUE(Audio().IsRunning());
    EXPECT_TRUE(mirror.GetEnabled());
    // Two entries and two undo steps for three setter calls: the dropped one left no trace in
    // either.
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{242, 19}));
    EXPECT_EQ(hub->GetUndoCount(), 2u);

    // Steps come back last first, so the input stops while its device is still chosen.
    hub->Undo();
    Pump();
    EXPECT_FALSE(Audio().IsRunning());
    EXPECT_FALSE(mirror.GetEnabled());
    hub->Undo();
    Pump();
    EXPECT_EQ(Audio().GetDevice(), -1);
    EXPECT_EQ(mirror.GetDevice(), -1);
}

} // namespace
