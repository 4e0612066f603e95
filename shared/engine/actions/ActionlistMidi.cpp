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
    if (value.GetKind() != ArgumentKind::MidiAddress || value.GetMidiAddress().GetChannel() != m_channel)
        return;
    for (std::uint32_t i = 0; i < GetActionCount(); ++i) {
        CAction* action = GetAction(static_cast<std::int32_t>(i));
        if (action->GetLearn())
            action->SetTrigger(event, false);
    }
}
