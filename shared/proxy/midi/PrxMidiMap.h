#pragma once
#include "proxy/midi/PrxMidiLabelled.h"

// The user interface's mirror of one selectable MIDI map's shown name.
class CPrxMidiMap : public CPrxMidiLabelled
{
public:
    explicit CPrxMidiMap(CPrxMidiManager* manager);
};
