/*
 * Writes the channels of a command unit in falling priority through one COutputPass: command
 * range, busy siblings, then idle spans. A channel marked in the pass is closed to later ranges.
 */
#include "engine/units/CommandOutput.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/OutputPass.h"
#include "engine/units/SharedCommandChannel.h"
#include "utils/fixtures/ChannelFunction.h"

namespace {

constexpr int kIdle = 2;

// Hands the channels back to a busy sibling, unless one of them is among
// those a command sibling took first.
void HandBack(CSharedCommandChannel* sibling, COutputPass& pass, std::set<int32_t>& taken)
{
    if (!sibling || !sibling->IsBusy())
        return;
    std::set<int32_t> offsets;
    sibling->GetChannelOffsets(offsets);
    // Output rewrites all of a unit's channels, so a single shared offset is enough to skip the
    // whole unit.
    for (int32_t offset : offsets)
        if (taken.count(offset) != 0)
            return;
    for (int32_t offset : offsets)
        pass.MarkWritten(offset);
    sibling->Output();
}

} // namespace

void OutputCommandChannels(CUnitOwner& owner, CPersWheel& wheel, const CChannelFunction& command,
                           CSharedCommandChannel* intensity, CSharedCommandChannel* shutter,
                           CSharedCommandChannel* sibling)
{
    COutputPass pass(owner);
    if (!pass.WriteRange(command, 0.0f)) {
        // The set is empty for the first call, so a busy command sibling is never refused; its
        // offsets then hold back the dimmer and the shutter.
        std::set<int32_t> taken;
        HandBack(sibling, pass, taken);
        if (sibling && sibling->IsBusy())
            sibling->GetChannelOffsets(taken);
        HandBack(intensity, pass, taken);
        HandBack(shutter, pass, taken);
    }
    const int idle = wheel.CountFunction(kIdle);
    for (int n = 0; n < idle; ++n)
        pass.WriteRange(wheel.GetChannelFunction(kIdle, n), 0.0f);
}
