/*
 * Ties the shared label mirror to MidiOutput, the type that selects the manager's output list.
 */
#include "proxy/midi/PrxMidiOutput.h"

#include "engine/vocabulary/ObjectType.h"

CPrxMidiOutput::CPrxMidiOutput(CPrxMidiManager* manager)
    : CPrxMidiLabelled(manager, EObjectType::MidiOutput)
{
}
