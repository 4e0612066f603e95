/*
 * Turns notifications about one colour into requests, and replies into stored values. Receive
 * sends its requests itself, while Handle only adds them to the caller's batch, so that a library
 * or the manager can gather the requests of many colours into one send. A value is stored and
 * announced only when it differs from the one held, so repeated replies stay silent.
 */
#include "proxy/libraries/PrxColourItem.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/libraries/PrxColourLibrary.h"
#include "proxy/libraries/PrxColourManager.h"
#include "utils/argument/Argument.h"

CPrxColourItem::CPrxColourItem(CPrxColourLibrary* library)
    : m_library(library)
{
}

CPrxColourItem::~CPrxColourItem() = default;

int CPrxColourItem::GetIndex() const
{
    return m_library ? m_library->GetColourIndex(this) : -1;
}

void CPrxColourItem::Receive(const CMacro& macro)
{
    CMacroBatch requests;
    Handle(macro, requests);
    if (requests.GetCount() > 0 && m_library)
        m_library->Send(requests);
}

void CPrxColourItem::Handle(const CMacro& macro, CMacroBatch& requests)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t number = macro.GetValue().GetUnsigned();
        if (number == NOTIFY_MODIFIED || number == NOTIFY_RELEASE)
            break;
        // Asks for no more than what changed: the colour alone or the label alone. Other numbers,
        // such as the 0 that CPrxColourLibrary::ApplyCount passes in, ask for both at once with
        // GetValue.
        if (number == NOTIFY_COLOUR1)
            requests.Add(MakeColourRequest(macro, ECommand::GetColour));
        else if (number == NOTIFY_LABEL)
            requests.Add(MakeColourRequest(macro, ECommand::GetLabel));
        else
            requests.Add(MakeColourRequest(macro, ECommand::GetValue));
        break;
    }
    case ECommand::GetLabel:
        ApplyLabel(macro.GetValue().GetString());
        break;
    case ECommand::GetColour:
        ApplyColour(CColourRgba::CColourRgbaOfColourValue(macro.GetValue().GetColourAt(0)));
        break;
    case ECommand::GetValue:
        // One reply carries both parts, the colour in the first value and the label in the second.
        // The colour is announced before the label is stored, so an observer of NOTIFY_COLOUR1 can
        // still read the old label here.
        ApplyColour(CColourRgba::CColourRgbaOfColourValue(macro.GetValue().GetColourAt(0)));
        ApplyLabel(macro.GetValue2().GetString());
        break;
    default:
        break;
    }
}

void CPrxColourItem::ApplyLabel(const std::string& label)
{
    if (label == m_label)
        return;
    m_label = label;
    Notify(NOTIFY_LABEL);
}

void CPrxColourItem::ApplyColour(const CColourRgba& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    Notify(NOTIFY_COLOUR1);
}
