/*
 * Turns macros and LED levels into queued requests, leaving to CVessa the macros and replies it
 * does not treat itself. Toggles and LED levels are built by vessaoutputs, the default and
 * production messages by vessaproduction.
 */
#include "engine/controllers/Vandro.h"

#include "engine/Macro.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaProduction.h"
#include "engine/vessa/VessaOutputRequests.h"
#include "engine/vocabulary/Command.h"
#include "utils/argument/Argument.h"

namespace {
constexpr std::uint32_t kDmxInput = 220;
} // namespace

// Only this constructor starts the worker. The one that takes a model leaves that to its caller,
// so a worker never starts twice.
CVandro::CVandro(CVessaOwner* owner, const CIpAddress& address)
    : CVandro(owner, address, 2)
{
    StartWorker("VandroThread");
}

CVandro::CVandro(CVessaOwner* owner, const CIpAddress& address, std::int32_t model)
    : CVessa(owner, address, model)
{
}

CVandro::~CVandro()
{
    StopWorker();
}

void CVandro::HandleReply(const CVessaMessage& reply)
{
    // Its DMX input raises nothing.
    if (reply.GetCommand() == kDmxInput)
        return;
    CVessa::HandleReply(reply);
}

void CVandro::GetDefaultMessages(std::vector<CVessaMessage>& messages)
{
    messages.push_back(vessaproduction::FactoryDefaults());
}

void CVandro::SetLedLevel(std::uint32_t led, float level)
{
    QueueRequest(CVessaMessage::OfRequest(vessaoutputs::LedLevel(led, level)));
}

std::string CVandro::GetProductionLabel(std::int32_t variant) const
{
    return GetDefaultName(2, variant);
}

void CVandro::PrepareProductionTest()
{
    // Without a host the edition passed is -1. A negative variant gets an empty label, so
    // GetProductionLabel is asked only for variants from 0 up.
    const std::int32_t variant = vessaproduction::VariantOfEdition(GetHost() ? GetHost()->edition : -1);
    QueueRequests(vessaproduction::Requests(variant, variant >= 0 ? GetProductionLabel(variant) : std::string()));
}

void CVandro::HandleMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::ccToggleOutput:
        // A negative index must stop here: cast to unsigned, -1 would become output 4,294,967,295.
        if (macro.GetIndex1() >= 0)
            QueueRequest(CVessaMessage::OfRequest(vessaoutputs::Toggle(static_cast<std::uint32_t>(macro.GetIndex1()))));
        break;
    case ECommand::ccPrepareProductionTest:
        PrepareProductionTest();
        break;
    default:
        // Cancel, backup, restore and the output mask as every driver answers them.
        CVessa::HandleMacro(macro);
        break;
    }
}
