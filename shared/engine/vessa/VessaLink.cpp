/*
 * Looks controllers up in the list the implementing part supplies, and turns each output, LED,
 * serial and MIDI call into a request passed to QueueRequest. These bodies serve a link that does
 * not override them.
 */
#include "engine/vessa/VessaLink.h"

#include "engine/Engine.h"
#include "engine/vessa/VessaModels.h"
#include "engine/vessa/VessaOutputRequests.h"

CVessaLink* CVessaLink::Of(const CEngine& engine)
{
    // The cast gives null both for a null part and for a part that does not implement this
    // interface.
    return dynamic_cast<CVessaLink*>(engine.GetSlotPart(EPartSlot::VessaManager));
}

bool CVessaLink::FindByAddress(const CIpAddress& address, Controller& found)
{
    for (const Controller& controller : GetControllers())
        if (controller.address.Equals(address)) {
            found = controller;
            return true;
        }
    return false;
}

bool CVessaLink::FindMidiController(const CIpAddress& address)
{
    // A match on the address alone does not end the search: a later entry with the same address
    // and a MIDI port still counts.
    for (const Controller& controller : GetControllers())
        if (controller.address.Equals(address) && VessaModel::HasMidiPort(controller.model))
            return true;
    return false;
}

void CVessaLink::SetOutput(const CIpAddress& address, std::uint32_t output, bool on)
{
    QueueRequest(address, vessaoutputs::Output(output, on));
}

void CVessaLink::ToggleOutput(const CIpAddress& address, std::uint32_t output)
{
    QueueRequest(address, vessaoutputs::Toggle(output));
}

void CVessaLink::SetOutputPattern(const CIpAddress& address, const std::string& pattern)
{
    CVessaRequest request;
    // A refused pattern queues nothing.
    if (vessaoutputs::Pattern(pattern, request))
        QueueRequest(address, request);
}

void CVessaLink::SendSerialLine(const CIpAddress& address, const std::string& text)
{
    // Built once, so the request and the report carry the same text. The report follows the
    // queueing directly and does not wait for the controller's thread.
    const std::string line = vessaoutputs::SerialLineOf(text);
    QueueRequest(address, vessaoutputs::SerialLine(line));
    ReportSerialLine(address, line);
}

void CVessaLink::SetLedLevel(const CIpAddress& address, std::uint32_t led, float level)
{
    QueueRequest(address, vessaoutputs::LedLevel(led, level));
}

void CVessaLink::SendMidi(const CIpAddress& address, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    QueueRequest(address, vessaoutputs::Midi(status, data1, data2));
}
