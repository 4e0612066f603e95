#include "engine/actions/ActionTaskMidi.h"

#include "engine/actions/ActionLinks.h"
#include "engine/midi/MidiManager.h"
#include "utils/argument/Argument.h"
#include "utils/midi/MidiEvent.h"

#include <cmath>

namespace {

constexpr std::uint8_t kFull = 127;

std::uint8_t Held(double number)
{
    if (std::isnan(number) || number <= 0.0)
        return 0;
    return static_cast<std::uint8_t>(std::fmin(std::trunc(number), kFull));
}

} // namespace

CActionTaskMidi::CActionTaskMidi(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskMidi::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument();
    argument2 = CArgument();
    const std::int32_t function = GetFunction();
    if (function == TaskFunction::InvertedControl)
        return;
    argument1 = CArgument::CArgumentOfMidiAddress(CMidiKey());
    if (function == TaskFunction::Set) {
        argument2 = CArgument::CArgumentOfUnsigned(0);
        argument2.SetMinimum(0.0f);
        argument2.SetMaximum(126.0f);
    }
}

std::uint8_t CActionTaskMidi::SetValue(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Unsigned:
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(value.GetUnsigned(), kFull));
    case ArgumentKind::Bool:
        return value.GetBool() ? 1 : 0;
    default:
        return Held(value.GetDouble());
    }
}

std::uint8_t CActionTaskMidi::ControlValue(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Float: {
        double level = value.GetDouble();
        if (std::isnan(level))
            return 0;
        if (value.GetMinimum() == -1.0f)
            level = (level + 1.0) / 2.0;
        level = std::fmin(std::fmax(level, 0.0), 1.0);
        return static_cast<std::uint8_t>(static_cast<int>(std::trunc(level * 255.0)) >> 1);
    }
    case ArgumentKind::Unsigned:
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(value.GetUnsigned(), kFull));
    case ArgumentKind::PlayState:
        return value.GetPlayState() <= 1 ? kFull : 0;
    case ArgumentKind::Bool:
        return value.GetBool() ? kFull : 0;
    default:
        return 0;
    }
}

void CActionTaskMidi::Run(const CArgument& value, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->midi || GetFeature() != kFeatureSend)
        return;
    CMidiEvent event;
    event.SetKey(GetArgument1().GetMidiAddress());
    switch (GetFunction()) {
    case TaskFunction::Set:
        event.SetValue(SetValue(GetArgument2()));
        break;
    case TaskFunction::Control:
        event.SetValue(ControlValue(value));
        break;
    default:
        return;
    }
    links->midi->SendEvent(static_cast<std::int32_t>(std::min<std::uint32_t>(GetIdentifier().GetUnsigned(), 2)), event);
}
