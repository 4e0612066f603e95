#include "engine/units/CommandOutput.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/OutputPass.h"
#include "engine/units/SharedCommandChannel.h"
#include "utils/fixtures/ChannelFunction.h"

namespace {

constexpr int kIdle = 2;

void HandBack(CSharedCommandChannel* sibling, COutputPass& pass)
{
    if (!sibling || !sibling->IsBusy())
        return;
    std::set<int32_t> offsets;
    sibling->GetChannelOffsets(offsets);
    for (int32_t offset : offsets)
        pass.MarkWritten(offset);
    sibling->Output();
}

} // namespace

void OutputCommandChannels(CUnitOwner& owner, CPersWheel& wheel, const CChannelFunction& command,
                           CSharedCommandChannel* intensity, CSharedCommandChannel* shutter)
{
    COutputPass pass(owner);
    if (!pass.WriteRange(command, 0.0f)) {
        HandBack(intensity, pass);
        HandBack(shutter, pass);
    }
    const int idle = wheel.CountFunction(kIdle);
    for (int n = 0; n < idle; ++n)
        pass.WriteRange(wheel.GetChannelFunction(kIdle, n), 0.0f);
}
