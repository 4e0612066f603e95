/*
 * Mirrors the programmer's buttons and attribute page, owns the wheel mirrors and turns user input
 * into macros for the engine. OnMacro is the way in: wheel macros go to the wheel their first
 * index names, notices become requests, and answers update the stored flags or page and notify on
 * a real change. The setters only send and leave the stored state alone. Wheels fill a batch that
 * is sent here, and they call back into GetWheelPosition for their own index.
 */
#include "proxy/dashboards/PrxDashboardProgrammer.h"

#include "proxy/cues/StreamPreview.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Observer.h"
#include "proxy/dashboards/DashboardRequests.h"
#include "proxy/dashboards/PrxDashboardProgWheel.h"

namespace {

constexpr int32_t kType = EObjectType::DashboardProgrammer;
constexpr int32_t kCommandGroup = 386;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
// Only sent, by SetPressed; the held flag comes in under the separate kCommandPressed.
constexpr int32_t kCommandPress = 490;

// The one layout shared by all value setters: the first index holds the position in the selection,
// the first value the attribute and the second value what it is set to.
CMacro ValueMacro(int32_t position, int32_t attribute, const CArgument& value)
{
    CMacro macro(kType, ECommand::SetValue);
    macro.SetIndex0(position);
    macro.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(attribute)));
    macro.SetValue2(value);
    return macro;
}

} // namespace

// The order of creation fixes each wheel's index for good, since the list is not changed
// afterwards. Pointers handed out by GetWheel and FindWheel therefore stay valid as long as this
// mirror.
CPrxDashboardProgrammer::CPrxDashboardProgrammer(CProxy* hub, const CPrxPersManager* personalities)
    : m_hub(hub)
{
    for (int32_t n = 0; n < kWheelCount; ++n)
        m_wheels.push_back(std::make_unique<CPrxDashboardProgWheel>(this, personalities));
}

// Defined here because destroying the wheels needs their complete class, which the header only
// declares.
CPrxDashboardProgrammer::~CPrxDashboardProgrammer() = default;

// Turns a notification number into the requests that fetch what it announces: 1003 asks for the
// active flag of button 3, 171 for the attribute page, and 0 for everything held here apart from
// the wheels. A number that fits no branch adds no request.
void CPrxDashboardProgrammer::Requests(uint32_t n)
{
    CMacroBatch requests;
    // The highest range is tested first, because its numbers would also pass the test for 600.
    if (n >= 1000) {
        if (n - 1000 < static_cast<uint32_t>(kButtonCount))
            dashboardrequests::Add(requests, kType, ECommand::GetActive, static_cast<int32_t>(n - 1000));
    } else if (n >= 600) {
        dashboardrequests::AddFlagRequests(requests, kType, n, kButtonCount);
    } else if (n == 0) {
        for (int32_t button = 0; button < kButtonCount; ++button) {
            dashboardrequests::Add(requests, kType, kCommandLit, button);
            dashboardrequests::Add(requests, kType, kCommandPressed, button);
            dashboardrequests::Add(requests, kType, ECommand::GetActive, button);
        }
        dashboardrequests::AddPlain(requests, kType, kCommandGroup);
    } else if (n == kNotifyGroup) {
        dashboardrequests::AddPlain(requests, kType, kCommandGroup);
    }
    dashboardrequests::Send(m_hub, requests);
}

void CPrxDashboardProgrammer::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::DashboardProgWheel) {
        if (CPrxDashboardProgWheel* wheel = GetWheel(macro.GetIndex0())) {
            // The wheel only collects its requests; they go out here in one batch, through the hub
            // it does not know.
            CMacroBatch requests;
            wheel->OnMacro(macro, requests);
            dashboardrequests::Send(m_hub, requests);
        }
        return;
    }
    if (macro.GetObjectType() != kType)
        return;
    const CArgument first = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        Requests(first.GetUnsigned());
        break;
    case ECommand::GetActive:
    case kCommandLit:
    case kCommandPressed: {
        const auto button = static_cast<int32_t>(first.GetUnsigned());
        // Checked before the number is used as an index into the flag arrays.
        if (!IsButton(button))
            break;
        const int32_t command = macro.GetCommand();
        // Three commands share this body and differ only in array and notification base:
        // kCommandPressed for button 4 writes m_pressed[4] and notifies 704, while GetActive
        // writes m_active[4] and notifies 1004.
        auto& flags = command == kCommandLit ? m_lit : command == kCommandPressed ? m_pressed : m_active;
        const uint32_t base = command == kCommandLit ? 600 : command == kCommandPressed ? 700 : 1000;
        bool& stored = flags[static_cast<size_t>(button)];
        const bool flag = macro.GetValue2().GetBool();
        // An answer that repeats the stored flag stays silent, so a full set of requests notifies
        // only for what differs.
        if (stored == flag)
            break;
        stored = flag;
        Notify(base + static_cast<uint32_t>(button));
        break;
    }
    case kCommandGroup: {
        const auto group = static_cast<int32_t>(first.GetUnsigned());
        if (group != m_group) {
            m_group = group;
            Notify(kNotifyGroup);
        }
        break;
    }
    default:
        break;
    }
}

// No flag is changed here; m_pressed follows when a kCommandPressed macro arrives in OnMacro.
void CPrxDashboardProgrammer::SetPressed(int32_t button, bool state)
{
    dashboardrequests::SendPair(m_hub, kType, kCommandPress, button, CArgument::CArgumentOfBool(state));
}

// Goes out under ECommand::Set and not kCommandPress, so it is a different request from SetPressed
// with kShift.
void CPrxDashboardProgrammer::HoldShift(bool down)
{
    dashboardrequests::SendPair(m_hub, kType, ECommand::Set, kShift, CArgument::CArgumentOfBool(down));
}

void CPrxDashboardProgrammer::SetValue(int32_t attribute, const CArgument& value)
{
    CMacroBatch batch;
    // kNoIndex stands where a position would, which makes the value count for the whole selection.
    batch.Add(ValueMacro(CMacro::kNoIndex, attribute, value));
    dashboardrequests::Send(m_hub, batch);
}

void CPrxDashboardProgrammer::SetValues(int32_t attribute, const std::vector<CArgument>& values)
{
    // A single value must not go out with position 0, which would address the first fixture alone.
    if (values.size() == 1) {
        SetValue(attribute, values.front());
        return;
    }
    // Values {10, 20} give two macros, 10 for position 0 and 20 for position 1; an empty list
    // gives none.
    CMacroBatch batch;
    for (size_t position = 0; position < values.size(); ++position)
        batch.Add(ValueMacro(static_cast<int32_t>(position), attribute, values[position]));
    dashboardrequests::Send(m_hub, batch);
}

// An empty list still takes up its position: lists of 2, 0 and 1 lines give three macros, for
// positions 0, 0 and 2. Unlike SetValues, a single list is not spread over the selection but goes
// to position 0.
void CPrxDashboardProgrammer::SetChanges(const std::vector<std::vector<CProgrammerChangeLine>>& previews)
{
    CMacroBatch batch;
    for (size_t position = 0; position < previews.size(); ++position)
        for (const CProgrammerChangeLine& line : previews[position])
            batch.Add(ValueMacro(static_cast<int32_t>(position), line.attribute, line.value));
    dashboardrequests::Send(m_hub, batch);
}

// Positions are counted as in SetChanges, so a preview without lines leaves its fixture untouched
// and does not shift the ones after it.
void CPrxDashboardProgrammer::PastePreviews(const std::vector<CStreamPreview>& previews)
{
    CMacroBatch batch;
    for (size_t position = 0; position < previews.size(); ++position)
        for (const CChangeLine& line : previews[position].GetLines())
            batch.Add(ValueMacro(static_cast<int32_t>(position), line.GetAttribute(), line.GetValue()));
    dashboardrequests::Send(m_hub, batch);
}

// Returns null outside the list, which lets OnMacro pass on an index from a macro unchecked.
CPrxDashboardProgWheel* CPrxDashboardProgrammer::GetWheel(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_wheels.size())
        return nullptr;
    return m_wheels[static_cast<size_t>(index)].get();
}

CPrxDashboardProgWheel* CPrxDashboardProgrammer::FindWheel(int32_t attribute) const
{
    for (const auto& wheel : m_wheels)
        if (wheel->GetAttribute() == attribute)
            return wheel.get();
    return nullptr;
}

// False also when no wheel carries the attribute; IsWheelEnabled does the same.
bool CPrxDashboardProgrammer::IsWheelActive(int32_t attribute) const
{
    const CPrxDashboardProgWheel* wheel = FindWheel(attribute);
    return wheel && wheel->IsActive();
}

bool CPrxDashboardProgrammer::IsWheelEnabled(int32_t attribute) const
{
    const CPrxDashboardProgWheel* wheel = FindWheel(attribute);
    return wheel && wheel->IsEnabled();
}

// Compares addresses only, so a null or foreign pointer gives -1. Wheels use the result as first
// index when they ask for their values.
int32_t CPrxDashboardProgrammer::GetWheelPosition(const CPrxDashboardProgWheel* wheel) const
{
    for (size_t n = 0; n < m_wheels.size(); ++n)
        if (m_wheels[n].get() == wheel)
            return static_cast<int32_t>(n);
    return -1;
}

void CPrxDashboardProgrammer::ObserveWheels(CObserver* area, std::set<CSubject*>& observed)
{
    if (!area)
        return;
    // The old subjects are released before the set is cleared, since the set is the record of what
    // to release. Calling this again with the same area and set thus leaves one observation for
    // each wheel.
    for (CSubject* subject : observed)
        area->Unobserve(subject);
    observed.clear();
    for (const auto& wheel : m_wheels) {
        area->Observe(wheel.get());
        observed.insert(wheel.get());
    }
}

// Each wheel decides for itself whether it has something to look up and notifies its own
// observers, so the result of Relink is not needed.
void CPrxDashboardProgrammer::RelinkWheels()
{
    for (const auto& wheel : m_wheels)
        wheel->Relink();
}

void CPrxDashboardProgrammer::ForgetPersonalityMirror(const CSubject* mirror)
{
    for (const auto& wheel : m_wheels)
        wheel->Forget(mirror);
}

// Several wheels may refer to the same model, so the loop does not stop at the first match.
void CPrxDashboardProgrammer::RefreshWheelsOfModel(const CSubject* model)
{
    for (const auto& wheel : m_wheels)
        wheel->RefreshModel(model);
}
