/*
 * Drives a model 7 storage controller with two DMX ports that share one datagram. New levels are
 * stored through the storage base, and the tick sends them once its DMX timer falls due. The sleep
 * and catch-up methods consult that same timer, so a sleeping driver keeps its place in the send
 * rhythm. The production test is the one macro handled here.
 */
#include "engine/controllers/Brendix2.h"

#include "engine/Macro.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaOwner.h"
#include "engine/vocabulary/Command.h"

namespace {

constexpr std::uint32_t kSetOem = 8;
constexpr std::uint32_t kSetLabel = 18;
// The editions whose controllers carry an OEM variant of their own.
constexpr std::int32_t kEditionQuendor = 10;
constexpr std::int32_t kEditionSulvane = 11;

} // namespace

CBrendix2::CBrendix2(CVessaOwner* owner, const CIpAddress& address, const char* threadName)
    : CVessaStorage(owner, address, 7)
{
    StartWorker(threadName ? threadName : kThreadName);
}

CBrendix2::~CBrendix2()
{
    StopWorker();
}

std::int32_t CBrendix2::ProductionVariant(std::int32_t edition)
{
    switch (edition) {
    case kEditionSulvane:
        return 2;
    case kEditionQuendor:
        return 1;
    default:
        return 0;
    }
}

void CBrendix2::HandleMacro(const CMacro& macro)
{
    if (macro.GetCommand() != ECommand::ccPrepareProductionTest) {
        CVessaStorage::HandleMacro(macro);
        return;
    }
    // Without an owner the edition counts as 0, which gives variant 0. Edition 11 gives variant 2,
    // and both the OEM request and the default name then use that 2.
    const std::int32_t variant = ProductionVariant(m_owner ? m_owner->GetHost().edition : 0);
    CVessaMessage oem(kSetOem);
    oem.SetUnsigned32(static_cast<std::uint32_t>(variant));
    QueueRequest(oem);
    CVessaMessage label(kSetLabel);
    label.SetText(GetDefaultName(7, variant));
    QueueRequest(label);
    QueueProductionTemplate();
}

void CBrendix2::SetDmxOutput(std::uint32_t universe, const std::uint8_t* levels)
{
    StoreDmxOutput(universe, levels);
}

const std::uint8_t* CBrendix2::GetDmxInput(std::uint32_t universe) const
{
    return universe == 1 ? m_dmxInput1.data() : CVessaStorage::GetDmxInput(universe);
}

float CBrendix2::GetSecondsUntilDue() const
{
    return GetSecondsUntilDmxDue();
}

void CBrendix2::CatchUpTicks(const float* seconds, std::size_t count)
{
    CVessaStorage::CatchUpTicks(seconds, count);
    CatchUpDmxTimer(seconds, count);
}

void CBrendix2::Tick(float seconds)
{
    CVessaStorage::Tick(seconds);
    // TakeDmxDue stands first so that the timer is stepped on every tick, even while the master is
    // elsewhere or neither port is in use.
    if (TakeDmxDue(seconds) && IsMasterHere() && (IsPortInUse(0) || IsPortInUse(1)))
        SendDmxBlock(0);
}
