/*
 * Creates the manager and wraps it in a slot whose two callbacks share its raw pointer; after
 * destroy, handle must not be called.
 */
#include "proxy/midi/PrxMidiSlot.h"

#include "proxy/midi/PrxMidiManager.h"

CProxySlot MakeMidiManagerProxySlot(CProxy& hub)
{
    auto* manager = new CPrxMidiManager(&hub);
    CProxySlot slot;
    slot.object = manager;
    slot.handle = [manager](const CMacro& macro) { manager->Receive(macro); };
    slot.destroy = [manager] { delete manager; };
    return slot;
}
