/*
 * Keeps a local copy of one bank's label, index and button flags, and owns the playback mirrors
 * that belong to it. Macros come in through OnMacro, which passes those of playback types to the
 * child at index 0 and handles the bank's own. A notification only leads to a request; the
 * engine's answer then comes back under the same command number, is compared with the stored
 * value, and reaches the observers if it differs.
 */
#include "proxy/dashboards/PrxDashboardBank.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/dashboards/DashboardRequests.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "utils/argument/Argument.h"

namespace {

constexpr int32_t kCommandGetLabel = 15;
constexpr int32_t kCommandBank = 386;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;

} // namespace

CPrxDashboardBank::CPrxDashboardBank(CProxy* hub, int32_t kind)
    : CBaseDashboardBank(kind)
    , m_hub(hub)
{
    // Each child gets a plain pointer back to this bank, which it uses later to look up its
    // position. The bank owns the children, and their order in the vector is the index that macros
    // use.
    for (int32_t i = 0; i < kPlaybackCount; ++i)
        m_playbacks.push_back(std::make_unique<CPrxDashboardPlayback>(this, hub, kind));
}

// Defined here because the header only forward-declares the playback class, and destroying the
// unique_ptr elements needs the complete type.
CPrxDashboardBank::~CPrxDashboardBank() = default;

int32_t CPrxDashboardBank::ObjectType() const
{
    return GetKind() == 0 ? EObjectType::DashboardBankFader : EObjectType::DashboardBankButton;
}

CPrxDashboardPlayback* CPrxDashboardBank::GetItem(int32_t position) const
{
    if (position < 0 || position >= static_cast<int32_t>(m_playbacks.size()))
        return nullptr;
    return m_playbacks[static_cast<size_t>(position)].get();
}

// Searches by address, so a child need not store its own position. Null or a playback of another
// bank gives -1.
int32_t CPrxDashboardBank::IndexOf(const CPrxDashboardPlayback* playback) const
{
    for (size_t i = 0; i < m_playbacks.size(); ++i)
        if (m_playbacks[i].get() == playback)
            return static_cast<int32_t>(i);
    return -1;
}

void CPrxDashboardBank::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::DashboardPlaybackFader || type == EObjectType::DashboardPlaybackButton) {
        // An index outside the bank yields null and the macro is dropped.
        if (CPrxDashboardPlayback* playback = GetItem(macro.GetIndex0()))
            playback->OnMacro(macro);
        return;
    }
    if (type != ObjectType())
        return;
    const uint32_t first = macro.GetValue().GetUnsigned();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        CMacroBatch requests;
        // Copying the notification keeps its object type and indices, so the request addresses the
        // same dashboard. Without a value, the notification number stays in place as the first
        // value.
        auto ask = [&](int32_t command, const CArgument* value) {
            CMacro request = macro;
            request.SetCommand(command);
            if (value)
                request.SetValue(*value);
            requests.Add(request);
        };
        auto askElement = [&](int32_t command, uint32_t element) {
            const CArgument value = CArgument::CArgumentOfUnsigned(element);
            ask(command, &value);
        };
        if (first == 171) {
            ask(kCommandBank, nullptr);
        } else if (first == 1100) {
            ask(kCommandGetLabel, nullptr);
        } else if (first >= 600 && first <= 601) {
            askElement(kCommandLit, first - 600);
        } else if (first >= 700 && first <= 701) {
            askElement(kCommandPressed, first - 700);
        } else if (first == 0) {
            for (uint32_t button = 0; button < kButtonCount; ++button) {
                askElement(kCommandLit, button);
                askElement(kCommandPressed, button);
            }
        }
        dashboardrequests::Send(m_hub, requests);
        break;
    }
    case kCommandGetLabel:
        if (macro.GetValue().GetString() != m_label) {
            m_label = macro.GetValue().GetString();
            Notify(1100);
        }
        break;
    case kCommandBank:
        if (static_cast<int32_t>(first) != m_bankIndex) {
            m_bankIndex = static_cast<int32_t>(first);
            Notify(171);
        }
        break;
    case kCommandLit:
    case kCommandPressed: {
        if (!IsButton(static_cast<int32_t>(first)))
            break;
        const bool lit = macro.GetCommand() == kCommandLit;
        // The reference binds to the array element itself, so the assignment below updates the
        // mirror. An answer 488 with values 1 and true sets m_lit[1] and notifies 601.
        bool& stored = (lit ? m_lit : m_pressed)[first];
        if (stored == macro.GetValue2().GetBool())
            break;
        stored = macro.GetValue2().GetBool();
        Notify((lit ? 600 : 700) + first);
        break;
    }
    default:
        break;
    }
}

// Leaves m_pressed alone; the flag changes when the engine reports it with 489.
void CPrxDashboardBank::SetPressed(int32_t button, bool state)
{
    dashboardrequests::SendPair(m_hub, ObjectType(), kCommandPress, button, CArgument::CArgumentOfBool(state));
}
