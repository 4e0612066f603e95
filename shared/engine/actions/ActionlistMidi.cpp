/*
 * Gives the learning actions of a MIDI list the trigger of an event on the list's channel, leaving
 * other events alone.
 */
#include "engine/actions/ActionlistMidi.h"

#include "engine/actions/Action.h"
#include "utils/actions/ActionTrigger.h"

namespace {
constexpr std::int32_t kMidiSource = 3;
}

CActionlistMidi::CActionlistMidi(CEnginePart* parent, const CActionLinks* links)
    : CActionlist(kMidiSource, parent, nullptr, links)
{
}

void CActionlistMidi::Learn(const CActionTrigger& event)
{
    const CArgument value = event.GetValue();
    // The kind is tested first, so the address is read only from a MIDI value.
    if (value.GetKind() != ArgumentKind::MidiAddress || value.GetMidiAddress().GetChannel() != m_channel)
        return;
    // Every MIDI event passes here: the actions are walked directly.
    for (const auto& action : m_actions)
        if (action->GetLearn())
            action->SetTrigger(event, false);
}
