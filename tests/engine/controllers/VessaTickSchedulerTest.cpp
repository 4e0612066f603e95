// The scheduler that ticks only the drivers with something due: a driver
// ticked through it queues the same polls at the same ticks, raises the
// same events and reports the same clock flag as one ticked every time,
// over ticks of irregular lengths on a manual clock; woken drivers tick at
// the next tick; drivers that went are never touched.
#include "engine/controllers/VessaTickScheduler.h"

#include "engine/controllers/Vessa.h"
#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/controllers/ControllerSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Forwards its drivers' wakes to the scheduler under test.
class CWakingOwner : public CVessaTestOwner
{
public:
    void WakeForTick(CVessa* vessa) override
    {
        if (scheduler)
            scheduler->Wake(vessa);
    }
    CVessaTickScheduler* scheduler = nullptr;
};

// A driver whose versions and fields the test sets as the replies would,
// counting the ticks it is given.
class CCountingVessa : public CVessa
{
public:
    CCountingVessa(CVessaOwner* owner, std::int32_t model, const char* address = "127.0.0.5:16946")
        : CVessa(owner, Address(address), model)
    {
    }
    static CIpAddress Address(const char* text)
    {
        CIpAddress address;
        address.Parse(text);
        return address;
    }
    void Tick(float seconds) override
    {
        ++ticks;
        CVessa::Tick(seconds);
    }
    void SetVersions(const CVersionNumber& protocol, const CVersionNumber& firmware)
    {
        m_versionProtocol = protocol;
        m_versionFirmware = firmware;
    }
    void PressInput(std::size_t port) { m_inputValues[port] = 1; }
    void SetControllerTime(std::uint64_t time) { m_controllerTime = time; }
    int ticks = 0;
};

std::vector<std::uint32_t> TakeCommands(CVessa& vessa)
{
    std::vector<std::uint32_t> commands;
    for (const CVessaMessage& message : vessa.GetQueuedRequests())
        commands.push_back(message.GetCommand());
    vessa.ClearRequests();
    return commands;
}

// Ticks of 4 to 60 ms, the same every run.
class CTickLengths
{
public:
    float Next() { return m_lengths(m_random); }

private:
    std::mt19937 m_random{90};
    std::uniform_real_distribution<float> m_lengths{0.004f, 0.06f};
};

struct ModelCase
{
    const char* name;
    std::int32_t model;
    CVersionNumber protocol;
    CVersionNumber firmware;
};

class VessaTickSchedulerPolls : public testing::TestWithParam<ModelCase>
{
};

TEST_P(VessaTickSchedulerPolls, QueueAtTheSameTicksAsADriverTickedEveryTime)
{
    const ModelCase& c = GetParam();
    CVessaTestOwner everyOwner;
    CWakingOwner scheduledOwner;
    CVessaTickScheduler scheduler;
    scheduledOwner.scheduler = &scheduler;
    CCountingVessa every(&everyOwner, c.model);
    CCountingVessa scheduled(&scheduledOwner, c.model);
    every.SetVersions(c.protocol, c.firmware);
    scheduled.SetVersions(c.protocol, c.firmware);
    scheduler.Add(&scheduled);

    CTickLengths lengths;
    int ticks = 0;
    int polled = 0;
    for (double time = 0.0; time < 60.0; ++ticks) {
        const float seconds = lengths.Next();
        time += seconds;
        every.Tick(seconds);
        scheduler.Tick(seconds);
        const std::vector<std::uint32_t> expected = TakeCommands(every);
        ASSERT_EQ(TakeCommands(scheduled), expected) << "tick " << ticks << " at " << time << " s";
        polled += expected.empty() ? 0 : 1;
    }
    EXPECT_EQ(everyOwner.Notifications(), scheduledOwner.Notifications());
    // Polls came at many ticks (the Ravlet's every 5 s only), yet most
    // ticks passed the driver by.
    EXPECT_GE(polled, 11);
    EXPECT_LT(scheduled.ticks, ticks / 3) << "of " << ticks;
}

const ModelCase kModelCases[] = {
    {"tessor_new_protocol", 6, {0, 6, 0}, {1, 9, 0}},
    {"brendix2_150", 7, {0, 6, 0}, {1, 5, 0}},
    {"brendix1_old_protocol", 0, {0, 3, 0}, {1, 90, 0}},
    {"pindle1_old_protocol", 1, {0, 3, 0}, {1, 31, 0}},
    {"pindle2", 9, {0, 6, 0}, {0, 1, 0}},
    {"horvane", 8, {0, 6, 0}, {1, 4, 0}},
    {"ravlet", 13, {0, 6, 0}, {1, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Models, VessaTickSchedulerPolls, testing::ValuesIn(kModelCases),
                         [](const testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

// What a reply changes between ticks (here set by the test, which then
// wakes the driver as the hand-over does): the driver ticks every time
// until it is done, and its events come at the same tick as those of a
// driver ticked every time.
TEST(VessaTickSchedulerWakes, AHeldInputAndAClockReadingActAtTheSameTicks)
{
    CVessaTestOwner everyOwner;
    CWakingOwner scheduledOwner;
    CVessaTickScheduler scheduler;
    scheduledOwner.scheduler = &scheduler;
    // A Horvane: inputs and a clock flag.
    CCountingVessa every(&everyOwner, 8);
    CCountingVessa scheduled(&scheduledOwner, 8);
    scheduler.Add(&scheduled);
    CTickLengths lengths;
    std::vector<int> raisedAt;
    std::vector<int> reportedAt;
    for (int tick = 0; tick < 800; ++tick) {
        if (tick == 100 || tick == 400) {
            every.PressInput(1);
            scheduled.PressInput(1);
            scheduler.Wake(&scheduled);
        }
        if (tick == 250 || tick == 260) {
            every.SetControllerTime(1000 + tick);
            scheduled.SetControllerTime(1000 + tick);
            scheduler.Wake(&scheduled);
        }
        const float seconds = lengths.Next();
        every.Tick(seconds);
        scheduler.Tick(seconds);
        TakeCommands(every);
        TakeCommands(scheduled);
        EXPECT_EQ(scheduledOwner.TakeRaised(), everyOwner.TakeRaised()) << "tick " << tick;
        EXPECT_EQ(scheduledOwner.Reports(ECommand::ccGetClockRunning).size(),
                  everyOwner.Reports(ECommand::ccGetClockRunning).size())
            << "tick " << tick;
        if (!everyOwner.m_taken.empty() && (raisedAt.empty() || raisedAt.size() < everyOwner.m_taken.size()))
            raisedAt.push_back(tick);
        if (everyOwner.Reports(ECommand::ccGetClockRunning).size() > reportedAt.size())
            reportedAt.push_back(tick);
    }
    // The long press fired once (the second press holds the same input),
    // the clock ran and stopped.
    EXPECT_EQ(raisedAt.size(), 1u);
    EXPECT_EQ(reportedAt.size(), 2u);
    EXPECT_LT(scheduled.ticks, 400);
}

TEST(VessaTickSchedulerWakes, OnlyWokenDriversTickAndThoseThatWentAreNotTouched)
{
    CWakingOwner owner;
    CVessaTickScheduler scheduler;
    owner.scheduler = &scheduler;
    std::vector<std::unique_ptr<CCountingVessa>> drivers;
    for (const char* address : {"127.0.0.2:16946", "127.0.0.3:16946", "127.0.0.4:16946"}) {
        drivers.push_back(std::make_unique<CCountingVessa>(&owner, 6, address));
        drivers.back()->SetVersions({0, 6, 0}, {1, 9, 0});
        scheduler.Add(drivers.back().get());
    }
    // Every driver polls at its first tick, then sleeps.
    scheduler.Tick(0.02f);
    EXPECT_EQ(scheduler.GetAwakeCount(), 0u);
    for (auto& driver : drivers)
        EXPECT_EQ(driver->ticks, 1);

    scheduler.Wake(drivers[1].get());
    scheduler.Tick(0.02f);
    EXPECT_EQ(drivers[0]->ticks, 1);
    EXPECT_EQ(drivers[1]->ticks, 2);
    EXPECT_EQ(drivers[2]->ticks, 1);

    // A driver that went, with a wake still on its way, is not looked at.
    CVessa* gone = drivers[2].get();
    scheduler.Wake(gone);
    drivers[2].reset();
    scheduler.Remove(gone);
    scheduler.Wake(gone);
    for (int i = 0; i < 200; ++i)
        scheduler.Tick(0.02f);
    EXPECT_EQ(scheduler.GetCount(), 2u);
    // Each of the others woke for its half-second polls: about 8 times in 4 s.
    EXPECT_GE(drivers[0]->ticks, 8);
    EXPECT_LT(drivers[0]->ticks, 40);
}

// Over the I/O thread and a simulated controller: a reply that arrives
// while its driver sleeps is handled at the very next tick.
TEST(VessaTickSchedulerWakes, AReplyFromTheControllerWakesItsSleepingDriver)
{
    if (!vessarig::EnterControllerNetwork())
        GTEST_SKIP() << "no private network namespace";
    CControllerSimulator simulator;
    simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.5"));
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();
    CWakingOwner owner;
    CVessaTickScheduler scheduler;
    owner.scheduler = &scheduler;
    CCountingVessa vessa(&owner, 6);
    scheduler.Add(&vessa);
    vessa.StartWorker("TessorThread");
    const auto waitFor = [](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    };
    // Answered and asleep: the first polls' replies all handled.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end &&
           !(vessa.GetLabel() == "MyTessor" && vessa.GetRequestCount() == 0 && scheduler.GetAwakeCount() == 0)) {
        scheduler.Tick(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(scheduler.GetAwakeCount(), 0u) << vessa.GetLabel() << ", " << vessa.GetRequestCount() << " queued";

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A request sent at once; its reply arrives with no tick meanwhile.
        CMacro lock(EObjectType::Vessa, ECommand::ccSetLock);
        lock.SetValue(CArgument::CArgumentOfBool(round % 2 == 0));
        vessa.HandleMacro(lock);
        ASSERT_TRUE(waitFor([&] { return vessa.GetSecondsUntilDue() == 0.0f; }));
        const int before = vessa.ticks;
        scheduler.Tick(0.001f);
        EXPECT_EQ(vessa.ticks, before + 1);
        EXPECT_GT(vessa.GetSecondsUntilDue(), 0.0f);
        // Nothing more due: asleep again.
        scheduler.Tick(0.001f);
        EXPECT_EQ(vessa.ticks, before + 1);
    }
    vessa.StopWorker();
    simulator.Stop();
}

} // namespace
