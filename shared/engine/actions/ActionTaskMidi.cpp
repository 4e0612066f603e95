/*
 * Builds one MIDI message, with its key from argument 1 and its value from the function, and sends
 * it to a device. Run chooses among three conversions: SetValue for argument 2, ControlValue for
 * the event's value, and ColourValue for pad lights. ColourValue first has PadColour bring the
 * value to a colour, then looks that colour up in the table of the controller concerned.
 */
#include "engine/actions/ActionTaskMidi.h"

#include "engine/actions/ActionLinks.h"
#include "engine/midi/MidiManager.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/midi/MidiEvent.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr std::uint8_t kFull = 127;

std::uint8_t Held(double number)
{
    if (std::isnan(number) || number <= 0.0)
        return 0;
    // Limited before the cast, which is undefined for numbers a byte cannot hold: 200.5 becomes
    // 127.
    return static_cast<std::uint8_t>(std::fmin(std::trunc(number), kFull));
}

// The colour a value stands for on a pad: a colour's first, red for a true
// state, the play state's colour; opaque black otherwise.
CColourRgba PadColour(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Colour: {
        const CColourRgba colour = CColourRgba::CColourRgbaOfColourValue(value.GetColour());
        // Rebuilt from red, green and blue alone, so the alpha of the given colour plays no part
        // when LookUp compares.
        return CColourRgba(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
    }
    case ArgumentKind::Bool:
        return value.GetBool() ? CColourRgba(255, 0, 0) : CColourRgba(0, 0, 0);
    case ArgumentKind::PlayState:
        switch (value.GetPlayState()) {
        case 0:
            return CColourRgba(0, 255, 0);
        case 1:
            return CColourRgba(255, 255, 0);
        case 2:
            return CColourRgba(255, 128, 0);
        case 3:
            return CColourRgba(255, 0, 0);
        default:
            return CColourRgba(127, 127, 127);
        }
    default:
        return CColourRgba(0, 0, 0);
    }
}

struct PadRow
{
    CColourRgba colour;
    std::uint8_t value;
};

std::uint8_t LookUp(const CColourRgba& colour, std::initializer_list<PadRow> rows)
{
    // Only an exact match counts: (254, 0, 0) is not red and gives 0, like any colour without a
    // row.
    for (const PadRow& row : rows)
        if (colour == row.colour)
            return row.value;
    return 0;
}

} // namespace

std::uint8_t CActionTaskMidi::ColourValue(std::int32_t function, const CArgument& value)
{
    const CColourRgba black(0, 0, 0);
    const CColourRgba red(255, 0, 0);
    const CColourRgba yellow(255, 255, 0);
    const CColourRgba green(0, 255, 0);
    if (function == kControlOhmRgb) {
        // Handled ahead of the table, where a true state would turn red and give 31 instead of 3.
        // Play states give 0 for this function.
        if (value.GetKind() == ArgumentKind::Bool)
            return value.GetBool() ? 3 : 0;
        if (value.GetKind() != ArgumentKind::Colour)
            return 0;
        const CColourRgba colour = PadColour(value);
        return LookUp(colour, {{black, 0},
                               {CColourRgba(255, 255, 255), 3},
                               {CColourRgba(87, 253, 233), 7},
                               {CColourRgba(255, 0, 115), 15},
                               {red, 31},
                               {CColourRgba(0, 0, 255), 63},
                               {yellow, 126},
                               {green, 127}});
    }
    // States and play states go through the same tables as colours: play state 2 is orange, so 63
    // for Launchpad and 5 for APC40. The grey of play states above 3 has no row and gives 0.
    const CColourRgba colour = PadColour(value);
    const CColourRgba orange(255, 128, 0);
    if (function == kControlLaunchpad)
        return LookUp(colour, {{black, 12}, {red, 15}, {yellow, 62}, {orange, 63}, {green, 60}});
    if (function == kControlApc40)
        return LookUp(colour, {{black, 0}, {red, 3}, {yellow, 5}, {orange, 5}, {green, 1}});
    return 0;
}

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
    // Run has no case for this function and sends nothing, so both arguments stay empty.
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
        // A true state is the number 1 here, while ControlValue makes it the full 127.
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
        // The minimum alone tells the two ranges apart. In a range from -1 the value 0 becomes
        // 0.5, while in a range from 0 it stays 0.
        if (value.GetMinimum() == -1.0f)
            level = (level + 1.0) / 2.0;
        level = std::fmin(std::fmax(level, 0.0), 1.0);
        // Scales to 0..255 and halves by the shift: 1.0 gives 255, then 127; 0.5 gives 127, then
        // 63.
        return static_cast<std::uint8_t>(static_cast<int>(std::trunc(level * 255.0)) >> 1);
    }
    case ArgumentKind::Unsigned:
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(value.GetUnsigned(), kFull));
    case ArgumentKind::PlayState:
        // Play states 0 and 1 count as on, all higher ones as off.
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
    case kControlLaunchpad:
    case kControlApc40:
    case kControlOhmRgb:
        event.SetValue(ColourValue(GetFunction(), value));
        break;
    default:
        return;
    }
    // The limit is applied while the number is still unsigned, so a huge identifier cannot turn
    // into a negative device number; 7 becomes 2.
    links->midi->SendEvent(static_cast<std::int32_t>(std::min<std::uint32_t>(GetIdentifier().GetUnsigned(), 2)), event);
}
