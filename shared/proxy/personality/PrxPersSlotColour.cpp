/*
 * Holds one colour and its name and answers an incoming macro with at most one new question.
 * Notifications and a differing digest pick the question in Receive; the replies go to TakeColour
 * and TakeName, which store a value and tell observers only if it changed. Questions and digest
 * invalidation both go up to the owner.
 */
#include "proxy/personality/PrxPersSlotColour.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/personality/PrxPersParent.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourValue.h"
#include "utils/digest/DigestBuilder.h"

CPrxPersSlotColour::CPrxPersSlotColour(CPrxPersParent* owner, int32_t objectType)
    : m_owner(owner)
    , m_objectType(objectType)
{
}

CPrxPersSlotColour::~CPrxPersSlotColour() = default;

void CPrxPersSlotColour::TakeColour(const CColourRgba& colour)
{
    if (!colour.Equals(m_colour))
    {
        m_colour = colour;
        Notify(ENotification::NOTIFY_COLOUR1);
    }
}

void CPrxPersSlotColour::TakeName(const std::string& name)
{
    if (name != m_name)
    {
        m_name = name;
        Notify(ENotification::NOTIFY_LABEL);
    }
}

void CPrxPersSlotColour::Receive(const CMacro& macro)
{
    CMacro request = macro;
    request.ClearValues();
    // Stays unset for macros that need no question, such as value replies; then nothing is sent.
    int32_t command = ECommand::CommandUnset;
    const CArgument value = macro.GetValue();

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        switch (value.GetUnsigned())
        {
        case ENotification::NOTIFY_MODIFIED:
        case ENotification::NOTIFY_RELEASE:
            break;
        case ENotification::NOTIFY_COLOUR1:
            command = ECommand::GetColour;
            break;
        case ENotification::NOTIFY_LABEL:
            command = ECommand::GetLabel;
            break;
        default:
            command = ECommand::GetValue;
            break;
        }
        break;
    case ECommand::GetLabel:
        TakeName(value.GetString());
        break;
    case ECommand::GetColour:
        TakeColour(CColourRgba(value.GetColour()));
        break;
    case ECommand::GetValue:
        // This reply carries the colour in the first value and the name in the second. The colour
        // is stored and announced before the name is taken.
        TakeColour(CColourRgba(value.GetColour()));
        TakeName(macro.GetValue2().GetString());
        break;
    case ECommand::ccDigest:
        if (!value.GetDigest().Equals(GetDigest()))
            command = ECommand::GetValue;
        break;
    default:
        break;
    }

    if (command != ECommand::CommandUnset && m_owner)
    {
        request.SetCommand(command);
        CMacroBatch batch;
        batch.Add(request);
        m_owner->Send(batch);
    }
}

// An entry that is already stale stops here and does not tell the owner again.
void CPrxPersSlotColour::Invalidate()
{
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (m_owner)
        m_owner->Invalidate();
}

// Must cover the same contents in the same order as the engine's digest, or Receive would ask for
// the values on each digest reply.
CDigest CPrxPersSlotColour::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddColour(m_colour);
    builder.AddString(m_name);
    return builder.GetDigest();
}
