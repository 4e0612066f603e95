/*
 * Stores DMX levels as they come and sends them from Tick, when the shared DMX timer says so and
 * this computer is the master. GetSecondsUntilDue and CatchUpTicks serve that same timer.
 */
#include "engine/controllers/Tessor.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"

CTessor::CTessor(CVessaOwner* owner, const CIpAddress& address, const char* threadName)
    : CVessaStorage(owner, address, 6)
{
    StartWorker(threadName ? threadName : kThreadName);
}

CTessor::~CTessor()
{
    StopWorker();
}

void CTessor::HandleMacro(const CMacro& macro)
{
    if (macro.GetCommand() == ECommand::ccPrepareProductionTest)
        QueueProductionTemplate();
    else
        CVessaStorage::HandleMacro(macro);
}

void CTessor::SetDmxOutput(std::uint32_t universe, const std::uint8_t* levels)
{
    StoreDmxOutput(universe, levels);
}

const std::uint8_t* CTessor::GetDmxInput(std::uint32_t universe) const
{
    // Universes 1 to 3 are entries 0 to 2 here; any other number, 0 included, goes to the base.
    if (universe >= 1 && universe <= m_dmxInputs.size())
        return m_dmxInputs[universe - 1].data();
    return CVessaStorage::GetDmxInput(universe);
}

float CTessor::GetSecondsUntilDue() const
{
    return GetSecondsUntilDmxDue();
}

void CTessor::CatchUpTicks(const float* seconds, std::size_t count)
{
    CVessaStorage::CatchUpTicks(seconds, count);
    CatchUpDmxTimer(seconds, count);
}

void CTessor::Tick(float seconds)
{
    CVessaStorage::Tick(seconds);
    // The timer is asked first so that it receives the seconds of every tick, even while another
    // computer is the master.
    if (!TakeDmxDue(seconds) || !IsMasterHere())
        return;
    const bool low = IsPortInUse(0) || IsPortInUse(1);
    const bool high = IsPortInUse(2) || IsPortInUse(3);
    if (low && high) {
        // Block 0 serves ports 0 and 1, block 2 serves ports 2 and 3.
        SendDmxBlock(m_alternate ? 2 : 0);
        SendDmxBlock(m_alternate ? 0 : 2);
        m_alternate = !m_alternate;
    } else if (low) {
        SendDmxBlock(0);
    } else if (high) {
        SendDmxBlock(2);
    }
}
