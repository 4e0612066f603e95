// The program's own MIDI manager reads the layer set before its engine is
// built (the loopback ports of a desk run under test) and, once that is
// taken back, the computer's ports again.
#include "../TestEngineParts.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiManagerSlot.h"
#include "linux/MidiLoopback.h"

#include <gtest/gtest.h>

#include <memory>

using enginetest::TestEngine;

namespace {

std::unique_ptr<TestEngine> MidiEngine(bool thread)
{
    return std::make_unique<TestEngine>(
        [](EPartSlot slot, CEngine& owner) {
            return slot == EPartSlot::MidiManager ? MakeMidiManagerSlot(owner) : CPartSlot{};
        },
        thread);
}

TEST(MidiManagerSlot, TheProgramsManagerReadsTheLayerSetBeforeItsEngineIsBuilt)
{
    auto loopback = std::make_shared<CMidiLoopback>();
    loopback->AddPort("Pads In", true, false);
    SetMidiBackend(loopback);
    {
        auto engine = MidiEngine(false);
        CMidiManager* midi = engine->GetMidiManager();
        ASSERT_NE(midi, nullptr);
        EXPECT_GT(loopback->GetInitialiseCount(), 0);
        EXPECT_EQ(midi->FindInputDevice("Pads In"), 0);
        midi->GetDevice(0)->SetInput("Pads In");
        EXPECT_TRUE(loopback->IsOpen("Pads In"));
    }
    // The engine gone, the layer it read lives on with its owner.
    EXPECT_FALSE(loopback->IsOpen("Pads In"));
    // Taken back: a new engine's manager no longer touches the layer.
    SetMidiBackend(nullptr);
    const int initialised = loopback->GetInitialiseCount();
    auto engine = MidiEngine(false);
    ASSERT_NE(engine->GetMidiManager(), nullptr);
    EXPECT_LT(engine->GetMidiManager()->FindInputDevice("Pads In"), 0);
    EXPECT_EQ(loopback->GetInitialiseCount(), initialised);
}

} // namespace
