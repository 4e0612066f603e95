/*
 * Ties the shared label mirror to MidiInput, the type that selects the manager's input list.
 */
#include "proxy/midi/PrxMidiInput.h"

#include "engine/vocabulary/ObjectType.h"

CPrxMidiInput::CPrxMidiInput(CPrxMidiManager* manager)
    : CPrxMidiLabelled(manager, EObjectType::MidiInput)
{
}
