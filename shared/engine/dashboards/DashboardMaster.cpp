/*
 * Keeps the desk's master level and blackout flag and makes the fixtures follow them. The level
 * and blackout setters drop an unchanged value, store a new one, send a notification and, once
 * connected, have the fixtures output again and raise a show-control trigger. The output reads the
 * stored state back, so storing has to come before refreshing.
 */
#include "engine/dashboards/DashboardMaster.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <cmath>

namespace {

constexpr int32_t kDimmer = 3;
constexpr int32_t kShutter = 5;
constexpr int32_t kButtonPrimair = 23;
constexpr int32_t kLevelPrimair = 27;
// The entry number is added to these bases; the setters accept entry 0 only, so they send exactly
// 600, 700 and 900.
constexpr uint32_t kNotifyLit = 600;
constexpr uint32_t kNotifyPressed = 700;
constexpr uint32_t kNotifyLevel = 900;

} // namespace

CDashboardMaster::CDashboardMaster(CEngine* engine)
    : CEnginePart(engine, EObjectType::DashboardMaster)
    , m_engine(engine)
{
}

void CDashboardMaster::Connect()
{
    m_fixtures = m_engine ? m_engine->GetFixtureManager() : nullptr;
    m_connected = true;
}

void CDashboardMaster::Disconnect()
{
    m_fixtures = nullptr;
    m_connected = false;
}

// A query is answered with a copy of the macro whose second value holds the answer, so the first
// value still names the entry. Set and press commands leave the batch empty, and nothing is sent
// back.
void CDashboardMaster::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::DashboardMaster)
        return;
    const int32_t entry = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    CMacroBatch replies;
    auto reply = [&](const CArgument& answer) {
        CMacro copy = macro;
        copy.SetValue2(answer);
        replies.Add(copy);
    };
    switch (macro.GetCommand()) {
    case ECommand::GetLevel:
        reply(CArgument::CArgumentOfFloat(GetLevel(entry)));
        break;
    case ECommand::SetLevel:
        SetLevel(entry, macro.GetValue2().GetFloat());
        break;
    case kCommandLit:
        reply(CArgument::CArgumentOfBool(entry == 0 && IsOn()));
        break;
    case kCommandPressed:
        reply(CArgument::CArgumentOfBool(IsPressed(entry)));
        break;
    case kCommandPress:
        SetPressed(entry, macro.GetValue2().GetBool());
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CDashboardMaster::SetLevel(int32_t entry, float level)
{
    if (entry != 0)
        return;
    // A level that is not a number always counts as a change.
    if (level == m_level)
        return;
    // Stored before the refresh, because the fixtures read the level as they output. Without a
    // connection the change is still kept and notified, but no fixture is refreshed and no trigger
    // raised.
    m_level = level;
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyLevel + static_cast<uint32_t>(entry)));
    if (!m_connected)
        return;
    RefreshFixtures(kDimmer);
    RaiseDashboardTrigger(m_engine, DashboardSource::kMaster, kLevelPrimair, CArgument::CArgumentOfFloat(level));
}

// Blackout toggles on the press alone: from off, a press gives on, the release changes nothing and
// the next press gives off. A repeated state returns early, so it cannot toggle twice.
void CDashboardMaster::SetPressed(int32_t entry, bool state)
{
    if (entry != 0 || IsPressed(entry) == state)
        return;
    CBaseDashboardMaster::SetPressed(entry, state);
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyPressed + static_cast<uint32_t>(entry)));
    if (state)
        SetOn(entry, !m_on);
}

void CDashboardMaster::SetOn(int32_t entry, bool on)
{
    if (entry != 0 || m_on == on)
        return;
    m_on = on;
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyLit + static_cast<uint32_t>(entry)));
    if (!m_connected)
        return;
    // Blackout acts on the shutter and on the intensity, so both attributes are output again.
    RefreshFixtures(kShutter);
    RefreshFixtures(kDimmer);
    RaiseDashboardTrigger(m_engine, DashboardSource::kMaster, kButtonPrimair, CArgument::CArgumentOfBool(on));
}

float CDashboardMaster::ApplyToIntensity(float value) const
{
    // Works in place on the by-value parameter; the caller's own variable stays unchanged.
    ApplyMaster(value);
    return value;
}

bool CDashboardMaster::ApplyToShutter(bool closed) const
{
    ApplyBlackout(closed);
    return closed;
}

void CDashboardMaster::RefreshFixtures(int32_t attribute)
{
    if (!m_fixtures)
        return;
    for (int32_t index = 0; index < m_fixtures->GetCount(); ++index) {
        CFixture* fixture = m_fixtures->GetFixture(index);
        if (!fixture)
            continue;
        fixture->OutputAttribute(attribute);
        for (int32_t sub = 0; sub < fixture->GetSubCount(); ++sub)
            if (CFixtureSub* part = fixture->GetSub(sub))
                part->OutputAttribute(attribute);
    }
}
