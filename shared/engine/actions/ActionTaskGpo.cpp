/*
 * Switches the outputs of a Pindle1 controller, one by number or several by a pattern. Run looks
 * the controller up and acts at once; only a pulse leaves work behind, as a remaining time in
 * m_timers that Tick counts down until it switches the output off. Output numbers start at 1 in
 * the arguments and at 0 in the requests and in m_timers.
 */
#include "engine/actions/ActionTaskGpo.h"

#include "engine/vessa/VessaModels.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"
#include "utils/time/Time.h"

#include <cmath>
#include <string>

CActionTaskGpo::CActionTaskGpo(CAction* action, std::int32_t objectType)
    : CActionTaskVessa(action, objectType, kKind)
{
    // A negative time means no pulse. Zeros would count as pulses about to end, and the first Tick
    // would switch all eight outputs off.
    m_timers.fill(-1.0f);
    ResetArguments();
}

void CActionTaskGpo::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument();
    argument2 = CArgument();
    const std::int32_t function = GetFunction();
    if (GetFeature() == kFeatureBinary) {
        // Under Control the pattern comes with the event, so only Set needs one of its own.
        if (function == TaskFunction::Set)
            argument1 = CArgument::CArgumentOfString("00000000");
        return;
    }
    if (GetFeature() != kFeaturePort)
        return;
    argument1 = CArgument::CArgumentOfUnsigned(1);
    if (function == TaskFunction::Set)
        argument2 = CArgument::CArgumentOfBool(false);
    else if (function == kPulse)
        argument2 = CArgument::CArgumentOfTime(CTime(0, 0, 1));
}

void CActionTaskGpo::SetOutput(const CVessaLink::Controller& controller, std::uint32_t port, bool on) const
{
    if (CVessaLink* controllers = Controllers())
        controllers->SetOutput(controller.address, port, on);
}

void CActionTaskGpo::Run(const CArgument& value, std::int32_t)
{
    CVessaLink::Controller controller;
    if (!FindController({VessaModel::kPindle1}, controller))
        return;
    const std::int32_t function = GetFunction();
    if (GetFeature() == kFeatureBinary) {
        std::string pattern;
        if (function == TaskFunction::Control)
            pattern = value.GetString();
        else if (function == TaskFunction::Set)
            pattern = GetArgument1().GetString();
        else
            return;
        if (CVessaLink* controllers = Controllers())
            controllers->SetOutputPattern(controller.address, pattern);
        return;
    }
    if (GetFeature() != kFeaturePort)
        return;
    // Outputs are numbered from 1; 0 names none.
    const std::uint32_t number = GetArgument1().GetUnsigned();
    if (number == 0)
        return;
    const std::uint32_t port = number - 1;
    switch (function) {
    case TaskFunction::Set:
        SetOutput(controller, port, Truth(GetArgument2()));
        break;
    case TaskFunction::Control:
    case TaskFunction::InvertedControl: {
        // A Float switches at the half: 0.5 is on and 0.4 is off, the reverse under Inverted
        // Control. Other kinds go by Truth.
        bool on = value.GetKind() == ArgumentKind::Float ? value.GetDouble() >= 0.5 : Truth(value);
        if (function == TaskFunction::InvertedControl)
            on = !on;
        SetOutput(controller, port, on);
        break;
    }
    case TaskFunction::Toggle:
        if (CVessaLink* controllers = Controllers())
            controllers->ToggleOutput(controller.address, port);
        break;
    case kPulse: {
        SetOutput(controller, port, true);
        // The check keeps the index inside m_timers. A new pulse on the same output overwrites the
        // time left, and a length that is not finite counts as 0, ending at the next tick.
        if (port < kTimerCount) {
            const double length = GetArgument2().GetClockTime().GetTotalSeconds();
            m_timers[port] = std::isfinite(length) ? static_cast<float>(length) : 0.0f;
        }
        break;
    }
    default:
        break;
    }
}

void CActionTaskGpo::Tick(double seconds)
{
    CVessaLink::Controller controller;
    // While no controller is found the times stand still, so a pulse's end is put off rather than
    // lost.
    if (!FindController({VessaModel::kPindle1}, controller))
        return;
    for (std::size_t i = 0; i < kTimerCount; ++i) {
        if (m_timers[i] < 0.0f)
            continue;
        const float left = m_timers[i] - static_cast<float>(seconds);
        if (left <= 0.0f)
            SetOutput(controller, static_cast<std::uint32_t>(i), false);
        // A rest below 0 already marks the timer idle, but exactly 0 would still count as running
        // and send the switch-off again, hence -1. A 1 s pulse with ticks of 0.5 s goes 0.5, 0,
        // stored as -1.
        m_timers[i] = left < 0.0f ? left : (left == 0.0f ? -1.0f : left);
    }
}
