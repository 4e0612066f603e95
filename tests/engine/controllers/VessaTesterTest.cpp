// The factory testers, the Plinthe panel computer and the Ravlet: their
// defaults, the label their SetLabel answer names and what the panel
// computer asks at once.
#include "engine/controllers/VessaTester.h"

#include "engine/controllers/BrendixTester.h"
#include "engine/controllers/PindleTester.h"
#include "engine/controllers/PlinthePi.h"
#include "engine/controllers/QueuedRequests.h"
#include "engine/controllers/Ravlet.h"
#include "engine/controllers/TessorTester.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace vessaqueue;
using Make = std::function<CVessa*(CVessaOwner*)>;

// A row pairs a driver's factory with the model it must report. `make` hands back a raw pointer
// the caller owns, so the loops put it in a `unique_ptr` at once.
struct SDevice
{
    const char* name;
    std::int32_t model;
    Make make;
};

std::vector<SDevice> Devices()
{
    return {
        {"PindleTester", 10, [](CVessaOwner* o) { return new CPindleTester(o, DriverAddress()); }},
        {"TessorTester", 11, [](CVessaOwner* o) { return new CTessorTester(o, DriverAddress()); }},
        {"BrendixTester", 12, [](CVessaOwner* o) { return new CBrendixTester(o, DriverAddress()); }},
        {"PlinthePi", 13, [](CVessaOwner* o) { return new CPlinthePi(o, DriverAddress()); }},
    };
}

// Counts the label notices since the owner was made. The owner keeps its notifications, so the
// result is cumulative and a test compares running totals.
std::size_t LabelNotices(const CVessaTestOwner& owner)
{
    std::size_t count = 0;
    for (std::uint32_t number : owner.Notifications())
        count += number == NOTIFY_LABEL;
    return count;
}

TEST(VessaTesterTest, DefaultsAreOneFactoryDefaults)
{
    for (const SDevice& device : Devices()) {
        SCOPED_TRACE(device.name);
        CVessaTestOwner owner;
        // The owner is declared before the driver, so it is destroyed after it and the pointer the
        // driver was given stays valid throughout.
        std::unique_ptr<CVessa> vessa(device.make(&owner));
        EXPECT_EQ(vessa->GetModel(), device.model);
        // Drops what construction queued, as the PlinthePi asks five things at once; otherwise
        // these would show up beside the answer to the macro.
        vessa->ClearRequests();
        vessa->HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccApplyDefaults));
        EXPECT_EQ(Take(*vessa), (std::vector<SQueued>{{21, 0, {}}}));
    }
}

TEST(VessaTesterTest, SetLabelAnswerNotifiesOnceOrTwice)
{
    for (const SDevice& device : Devices()) {
        SCOPED_TRACE(device.name);
        CVessaTestOwner owner;
        std::unique_ptr<CVessa> vessa(device.make(&owner));
        CVessaMessage reply(18);
        reply.SetText("Bench 4");
        vessa->HandleReply(reply);
        EXPECT_EQ(vessa->GetLabel(), "Bench 4");
        EXPECT_EQ(LabelNotices(owner), 2u); // a new label
        // The total goes from 2 to 3: a repeated label adds one notice, where the new label added
        // two.
        vessa->HandleReply(reply);
        EXPECT_EQ(LabelNotices(owner), 3u); // the same label: once
    }
}

TEST(VessaTesterTest, PlinthePiAsksForItsIdentityAtOnce)
{
    CVessaTestOwner owner;
    CPlinthePi plinthe(&owner, DriverAddress());
    std::vector<std::uint32_t> commands;
    // Nothing has ticked the driver or sent it a macro yet, so what is taken here was queued by
    // the constructor, in this order.
    for (const SQueued& queued : Take(plinthe))
        commands.push_back(queued.command);
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{204, 0, 9, 10, 17}));
    EXPECT_EQ(plinthe.GetSerial(), 1u);
}

TEST(RavletTest, DefaultsAndProductionTest)
{
    for (std::int32_t model : {4, 5}) {
        CVessaTestOwner owner;
        // Set before the driver is built, so the edition is in place for construction as well as
        // for both macros.
        owner.Host().edition = 9; // a factory edition: still the template only
        CRavlet ravlet(&owner, DriverAddress(), model);
        ravlet.ClearRequests();
        ravlet.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccApplyDefaults));
        ravlet.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccPrepareProductionTest));
        // Both macros are handled before the queue is taken, so this also fixes their order: the
        // 21 of the defaults, then the 73 with the label text.
        EXPECT_EQ(Take(ravlet), (std::vector<SQueued>{{21, 0, {}}, {73, 0, TextBytes("Production Test")}}));
    }
}

} // namespace
