/*
 * Keeps one coloured, named entry of a slot and tells the outside when it changes. A Set macro
 * runs through both setters; a setter that finds a new value stores it, marks the entry and then
 * its slot as modified, and sends a notification whose outer address the slot fills in. The get
 * commands and the digest query answer with a copy of the incoming macro, so the reply keeps its
 * address.
 */
#include "engine/personality/PersSlotColour.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersSlot.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourValue.h"
#include "utils/digest/DigestBuilder.h"

CPersSlotColour::CPersSlotColour(CPersSlot* slot, int32_t objectType, const CColourRgba& colour,
                                 const std::string& name)
    : CEnginePart(slot, objectType)
    , m_slot(slot)
    , m_colour(colour)
    , m_name(name)
{
}

CPersSlotColour::~CPersSlotColour() = default;

// Only the step from clear to modified reaches the slot; a second change to a marked entry stops
// at the early return.
void CPersSlotColour::SetModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (modified && m_slot)
        m_slot->SetModified(true);
}

void CPersSlotColour::SetColour(const CColourRgba& colour)
{
    if (colour.Equals(m_colour))
        return;
    m_colour = colour;
    SetModified(true);
    SendNotification(ENotification::NOTIFY_COLOUR1);
}

void CPersSlotColour::SetName(const std::string& name)
{
    if (name == m_name)
        return;
    m_name = name;
    SetModified(true);
    SendNotification(ENotification::NOTIFY_LABEL);
}

void CPersSlotColour::SendNotification(uint32_t notification)
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    if (m_slot)
    {
        // The slot writes the outer indices and returns the next free level, which takes this
        // entry's position among the slot's colours.
        const int next = m_slot->FillAddress(macro);
        macro.SetIndex(next, m_slot->IndexOfColour(this));
    }
    macro.SetValue(CArgument::CArgumentOfUnsigned(notification));
    Notify(macro);
}

void CPersSlotColour::OnMacro(const CMacro& macro)
{
    CMacroBatch batch;
    CMacro answer = macro;
    switch (macro.GetCommand())
    {
    case ECommand::GetLabel:
        answer.SetValue(CArgument::CArgumentOfString(m_name));
        batch.Add(answer);
        break;
    case ECommand::GetColour:
        answer.SetValue(CArgument::CArgumentOfColourRgba(m_colour));
        batch.Add(answer);
        break;
    case ECommand::GetValue:
        answer.SetValue(CArgument::CArgumentOfColourRgba(m_colour));
        answer.SetValue2(CArgument::CArgumentOfString(m_name));
        batch.Add(answer);
        break;
    case ECommand::Set:
        // Both setters compare first, so one Set sends no, one or two notifications; there is no
        // direct reply.
        SetColour(CColourRgba(macro.GetValue().GetColour()));
        SetName(macro.GetValue2().GetString());
        break;
    case ECommand::ccDigest:
        answer.SetValue(CArgument::CArgumentOfDigest(GetDigest()));
        batch.Add(answer);
        break;
    default:
        break;
    }
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

CDigest CPersSlotColour::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddColour(m_colour);
    builder.AddString(m_name);
    return builder.GetDigest();
}
