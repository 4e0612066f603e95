/*
 * Ties the shared label mirror to MidiMap, the type that selects the manager's map list.
 */
#include "proxy/midi/PrxMidiMap.h"

#include "engine/vocabulary/ObjectType.h"

CPrxMidiMap::CPrxMidiMap(CPrxMidiManager* manager)
    : CPrxMidiLabelled(manager, EObjectType::MidiMap)
{
}
