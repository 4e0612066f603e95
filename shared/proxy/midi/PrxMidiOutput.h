#pragma once
#include "proxy/midi/PrxMidiLabelled.h"

// The user interface's mirror of one selectable MIDI output name.
class CPrxMidiOutput : public CPrxMidiLabelled
{
public:
    explicit CPrxMidiOutput(CPrxMidiManager* manager);
};
