/*
 * Mirrors one colour library and passes macros for single colours down to the item at index 1.
 * Notifications become count or label requests; a count reply resizes the list and makes each
 * colour ask for its value again. Handle collects all of this in the caller's batch, and Receive
 * is the variant that sends it, by way of the manager. Position is the only link between a mirror
 * and its engine colour, so the values must be fetched again whenever the list may have moved.
 */
#include "proxy/libraries/PrxColourLibrary.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/libraries/PrxColourManager.h"
#include "utils/argument/Argument.h"

CPrxColourLibrary::CPrxColourLibrary(CPrxColourManager* manager)
    : m_manager(manager)
{
}

CPrxColourLibrary::~CPrxColourLibrary()
{
    while (!m_colours.empty())
        m_colours.pop_back();
}

int CPrxColourLibrary::GetIndex() const
{
    return m_manager ? m_manager->GetLibraryIndex(this) : -1;
}

int CPrxColourLibrary::GetColourIndex(const CPrxColourItem* colour) const
{
    for (size_t index = 0; index < m_colours.size(); ++index)
        if (m_colours[index].get() == colour)
            return static_cast<int>(index);
    return -1;
}

void CPrxColourLibrary::Send(const CMacroBatch& batch)
{
    if (m_manager)
        m_manager->Send(batch);
}

void CPrxColourLibrary::Receive(const CMacro& macro)
{
    CMacroBatch requests;
    Handle(macro, requests);
    if (requests.GetCount() > 0)
        Send(requests);
}

void CPrxColourLibrary::Handle(const CMacro& macro, CMacroBatch& requests)
{
    if (macro.GetObjectType() == EObjectType::Colour) {
        const int index = macro.GetIndex1();
        // A colour macro can name a position this mirror does not hold, for example before a new
        // count has been applied; it is then dropped.
        if (index >= 0 && static_cast<size_t>(index) < m_colours.size())
            m_colours[static_cast<size_t>(index)]->Handle(macro, requests);
        return;
    }
    if (macro.GetObjectType() != EObjectType::ColourLibrary)
        return;

    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t number = macro.GetValue().GetUnsigned();
        if (number == NOTIFY_MODIFIED || number == NOTIFY_RELEASE)
            break;
        // The two tests overlap on purpose: NOTIFY_LABEL asks only for the label, NOTIFY_LIST only
        // for the count, and other numbers ask for both, the count first.
        if (number != NOTIFY_LABEL)
            requests.Add(MakeColourRequest(macro, ECommand::GetCount));
        if (number != NOTIFY_LIST)
            requests.Add(MakeColourRequest(macro, ECommand::GetLabel));
        break;
    }
    case ECommand::GetCount:
        ApplyCount(macro, macro.GetValue().GetUnsigned(), requests);
        break;
    case ECommand::GetLabel: {
        const std::string label = macro.GetValue().GetString();
        if (label != m_label) {
            m_label = label;
            Notify(NOTIFY_LABEL);
        }
        break;
    }
    default:
        break;
    }
}

void CPrxColourLibrary::ApplyCount(const CMacro&, uint32_t count, CMacroBatch& requests)
{
    const size_t before = m_colours.size();
    // Shrinking removes mirrors from the front. From 5 to 3, the mirrors at 2, 3 and 4 move to 0,
    // 1 and 2 and keep their old values until the replies to the requests below arrive. Pointers
    // to the removed mirrors become invalid.
    while (m_colours.size() > count)
        m_colours.erase(m_colours.begin());
    while (m_colours.size() < count)
        m_colours.push_back(std::make_unique<CPrxColourItem>(this));

    // Each colour is handed a made-up notification, which its Handle turns into a GetValue request
    // with the same two indexes. This runs even when the count is unchanged, since the colours
    // themselves may differ.
    for (size_t index = 0; index < m_colours.size(); ++index) {
        CMacro refresh(EObjectType::Colour, ECommand::Notify);
        refresh.SetIndex0(GetIndex());
        refresh.SetIndex1(static_cast<int32_t>(index));
        refresh.SetValue(CArgument::CArgumentOfUnsigned(0));
        m_colours[index]->Handle(refresh, requests);
    }
    // Observers are told of the list only when its size changed. New mirrors still hold an empty
    // label and the default colour at this point.
    if (m_colours.size() != before)
        Notify(NOTIFY_LIST);
}
