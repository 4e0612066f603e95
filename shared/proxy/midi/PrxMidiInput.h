#pragma once
#include "proxy/midi/PrxMidiLabelled.h"

// The user interface's mirror of one selectable MIDI input name (a port of the computer or a controller's address).
class CPrxMidiInput : public CPrxMidiLabelled
{
public:
    explicit CPrxMidiInput(CPrxMidiManager* manager);
};
