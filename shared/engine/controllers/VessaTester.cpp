/*
 * Replies are routed by command: the answer to kSetLabel is handled here and does not reach
 * CVessa::HandleReply, while other replies go to the base unchanged; the factory defaults are
 * appended to the caller's list.
 */
#include "engine/controllers/VessaTester.h"

#include "engine/controllers/VessaProduction.h"
#include "engine/vocabulary/Notification.h"

CVessaTester::CVessaTester(CVessaOwner* owner, const CIpAddress& address, std::int32_t model)
    : CVessa(owner, address, model)
{
}

void CVessaTester::GetDefaultMessages(std::vector<CVessaMessage>& messages)
{
    messages.push_back(vessaproduction::FactoryDefaults());
}

void CVessaTester::HandleReply(const CVessaMessage& reply)
{
    if (reply.GetCommand() != vessaproduction::kSetLabel) {
        CVessa::HandleReply(reply);
        return;
    }
    SetLabel(reply.GetText());
    Notify(NOTIFY_LABEL);
}
