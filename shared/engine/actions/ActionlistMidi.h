#pragma once
#include "engine/actions/Actionlist.h"

// The list of a MIDI device's map (source kind MIDI): every action in learn
// mode takes over each event on the list's MIDI channel and keeps learning.
class CActionlistMidi : public CActionlist
{
public:
    CActionlistMidi(CEnginePart* parent, const CActionLinks* links);
    void Learn(const CActionTrigger& event) override;
    std::int32_t GetChannel() const { return m_channel; }

private:
    std::int32_t m_channel = 0;
};
