/*
 * Turns a change notice into a label request at the mirror's current position; the reply stores
 * the label and notifies the observers.
 */
#include "proxy/midi/PrxMidiLabelled.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "proxy/midi/PrxMidiManager.h"
#include "utils/argument/Argument.h"

namespace {
constexpr int32_t kGetLabel = 15;
constexpr uint32_t kNotifyItem = 4;
constexpr uint32_t kNotifyRelease = 6;
} // namespace

CPrxMidiLabelled::CPrxMidiLabelled(CPrxMidiManager* manager, int32_t objectType)
    : m_manager(manager)
    , m_objectType(objectType)
{
}

int32_t CPrxMidiLabelled::GetIndex() const
{
    return m_manager ? m_manager->GetLabelledIndex(this) : -1;
}

void CPrxMidiLabelled::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t id = macro.GetValue().GetUnsigned();
        if (id == kNotifyItem || id == kNotifyRelease || !m_manager)
            return;
        // The copy keeps the notice's object type, so the request concerns the same kind of item.
        CMacro ask = macro;
        ask.SetCommand(kGetLabel);
        // The position is looked up anew because trimming the manager's list from the front shifts
        // the mirrors that remain.
        ask.SetIndex0(GetIndex());
        ask.SetValue(CArgument());
        CMacroBatch batch;
        batch.Add(ask);
        m_manager->Send(batch);
        break;
    }
    case kGetLabel:
        m_label = macro.GetValue().GetString();
        Notify(kNotifyLabel);
        break;
    default:
        break;
    }
}
