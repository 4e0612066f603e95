#include "engine/vessa/VessaLink.h"

#include "engine/Engine.h"
#include "engine/vessa/VessaModels.h"

CVessaLink* CVessaLink::Of(const CEngine& engine)
{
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
    for (const Controller& controller : GetControllers())
        if (controller.address.Equals(address) && VessaModel::HasMidiPort(controller.model))
            return true;
    return false;
}
