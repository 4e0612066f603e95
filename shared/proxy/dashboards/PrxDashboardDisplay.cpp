/*
 * Mirrors what the desk's screen navigation shows and sends the user's navigation back as
 * commands. Notifications go through Requests, which turns a number into the queries it calls for;
 * the answers arrive in OnMacro, which stores them and notifies observers. The methods that push,
 * pop, select or press only send, so the mirrored page, selection and flags change when the
 * engine's own macros come in.
 */
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/dashboards/DashboardRequests.h"
#include "utils/argument/Argument.h"

namespace {

constexpr int32_t kType = EObjectType::DashboardDisplay;
constexpr int32_t kCommandSelection = 256;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;
constexpr int32_t kCommandSubPageName = 491;
constexpr int32_t kCommandPage = 494;
constexpr int32_t kCommandFollowUp = 495;
constexpr int32_t kCommandPop = 496;
constexpr int32_t kCommandText = 497;

} // namespace

CPrxDashboardDisplay::CPrxDashboardDisplay(CProxy* hub)
    : m_hub(hub)
{
    // Zero stands for a full refresh of key flags, sub-page names and page, so the mirror fills
    // without waiting for a first notification. The hub must be set by now, as Send drops the
    // batch otherwise.
    Requests(0);
}

void CPrxDashboardDisplay::Requests(uint32_t n)
{
    CMacroBatch requests;
    // Each key range has both bounds, so a number past the last key adds nothing and the empty
    // batch is not sent. For example, 802 asks for the sub-page name of key 2.
    if (n >= 800 && n < 800 + kSubPageKeyCount) {
        dashboardrequests::Add(requests, kType, kCommandSubPageName, static_cast<int32_t>(n - 800));
    } else if (n >= 700 && n < 700 + kKeyCount) {
        dashboardrequests::Add(requests, kType, kCommandPressed, static_cast<int32_t>(n - 700));
    } else if (n >= 600 && n < 600 + kKeyCount) {
        dashboardrequests::Add(requests, kType, kCommandLit, static_cast<int32_t>(n - 600));
    } else if (n == kNotifyPage) {
        dashboardrequests::AddPlain(requests, kType, kCommandPage);
    } else if (n == 0) {
        // The result can be ignored, because 0 is a number the helper recognises.
        dashboardrequests::AddFlagRequests(requests, kType, 0, kKeyCount);
        for (int32_t key = 0; key < kSubPageKeyCount; ++key)
            dashboardrequests::Add(requests, kType, kCommandSubPageName, key);
        dashboardrequests::AddPlain(requests, kType, kCommandPage);
    }
    dashboardrequests::Send(m_hub, requests);
}

void CPrxDashboardDisplay::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != kType)
        return;
    const CArgument first = macro.GetValue();
    // Depending on the command this is a key, a page or a selection kind. For a text macro it goes
    // unused, and the value is read again as a string.
    const auto number = static_cast<int32_t>(first.GetUnsigned());
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        Requests(first.GetUnsigned());
        break;
    case kCommandSelection: {
        const auto index = static_cast<int32_t>(macro.GetValue2().GetUnsigned());
        // Kind and index form one selection, so a change in either stores both and notifies once.
        if (number == m_selectionKind && index == m_selectionIndex)
            break;
        m_selectionKind = number;
        m_selectionIndex = index;
        Notify(kNotifySelection);
        break;
    }
    case kCommandLit:
    case kCommandPressed: {
        // The number indexes the flag arrays below. Both bounds matter, since a large unsigned
        // value can turn negative in the cast.
        if (number < 0 || number >= kKeyCount)
            break;
        const bool lit = macro.GetCommand() == kCommandLit;
        bool& stored = (lit ? m_lit : m_pressed)[static_cast<size_t>(number)];
        const bool flag = macro.GetValue2().GetBool();
        if (stored == flag)
            break;
        stored = flag;
        Notify(static_cast<uint32_t>((lit ? 600 : 700) + number));
        break;
    }
    case kCommandSubPageName: {
        if (number < 0 || number >= kSubPageKeyCount)
            break;
        const auto name = static_cast<int32_t>(macro.GetValue2().GetUnsigned());
        if (m_subPageNames[static_cast<size_t>(number)] == name)
            break;
        m_subPageNames[static_cast<size_t>(number)] = name;
        Notify(static_cast<uint32_t>(800 + number));
        break;
    }
    case kCommandPage:
        if (number != m_page) {
            m_page = number;
            Notify(kNotifyPage);
        }
        break;
    case kCommandText:
        // Text is not compared with the previous one, so a repeated message is announced again.
        // Both indices are stored before the notification so that observers find them matching the
        // text.
        m_text = first.GetString();
        m_textIndex0 = macro.GetIndex0();
        m_textIndex1 = macro.GetIndex1();
        Notify(kNotifyText);
        break;
    default:
        break;
    }
}

// A null pointer leaves that value of the macro unset, which is how commands without arguments
// differ from those that pass a zero. The pointers are only read during the call.
void CPrxDashboardDisplay::SendCommand(int32_t command, const CArgument* value1, const CArgument* value2)
{
    CMacro macro(kType, command);
    if (value1)
        macro.SetValue(*value1);
    if (value2)
        macro.SetValue2(*value2);
    CMacroBatch batch;
    batch.Add(macro);
    dashboardrequests::Send(m_hub, batch);
}

void CPrxDashboardDisplay::SetPressed(int32_t key, bool state)
{
    dashboardrequests::SendPair(m_hub, kType, kCommandPress, key, CArgument::CArgumentOfBool(state));
}

// Does not touch m_page; the mirror follows when the engine answers with command 494.
void CPrxDashboardDisplay::PushPage(int32_t page)
{
    const CArgument value = CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(page));
    SendCommand(ECommand::Add, &value, nullptr);
}

void CPrxDashboardDisplay::PopPage()
{
    SendCommand(kCommandPop, nullptr, nullptr);
}

void CPrxDashboardDisplay::ShowFollowUp()
{
    SendCommand(kCommandFollowUp, nullptr, nullptr);
}

// The kind travels as first value and the index as second, the same layout in which OnMacro reads
// a selection.
void CPrxDashboardDisplay::SetSelection(int32_t kind, int32_t index)
{
    const CArgument first = CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(kind));
    const CArgument second = CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(index));
    SendCommand(ECommand::ccSetSelection, &first, &second);
}
