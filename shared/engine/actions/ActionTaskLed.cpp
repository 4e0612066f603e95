/*
 * Sets the brightness of one LED on a Vandro or Keltor controller. Run picks argument 2 or the
 * event's value, LevelOf turns it into a level, and the request goes to the controller found.
 */
#include "engine/actions/ActionTaskLed.h"

#include "engine/vessa/VessaModels.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

#include <cmath>

CActionTaskLed::CActionTaskLed(CAction* action, std::int32_t objectType)
    : CActionTaskVessa(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskLed::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument::CArgumentOfUnsigned(1);
    argument2 = CArgument();
    if (GetFunction() == TaskFunction::Set) {
        // Only Set reads argument 2; it starts at full brightness.
        argument2 = CArgument::CArgumentOfKind(ArgumentKind::Percentage);
        argument2.SetFloat(1.0f);
    }
}

float CActionTaskLed::LevelOf(const CArgument& value)
{
    double level = 0.0;
    switch (value.GetKind()) {
    case ArgumentKind::Unsigned:
        // The byte scale becomes a fraction: 51 gives 0.2, and 510 gives 2.0, which the limit
        // below brings to 1.
        level = value.GetUnsigned() / 255.0;
        break;
    case ArgumentKind::Bool:
        level = value.GetBool() ? 1.0 : 0.0;
        break;
    case ArgumentKind::PlayState: {
        const std::uint32_t state = value.GetPlayState();
        // State 0 is brightest, 1 and 2 share a middle level, 3 is dim and the others are dark.
        level = state == 0 ? 1.0 : state == 1 || state == 2 ? 0.6 : state == 3 ? 0.2 : 0.0;
        break;
    }
    default:
        level = value.GetDouble();
        break;
    }
    // Written as a negation so that NaN, for which each comparison is false, also ends as 0.
    if (!(level > 0.0))
        return 0.0f;
    return static_cast<float>(std::fmin(level, 1.0));
}

void CActionTaskLed::Run(const CArgument& value, std::int32_t)
{
    CVessaLink::Controller controller;
    if (!FindController({VessaModel::kVandro, VessaModel::kKeltor}, controller))
        return;
    const float level = LevelOf(GetFunction() == TaskFunction::Set ? GetArgument2() : value);
    // LEDs are numbered from 1; the request counts from 0 in one byte.
    const auto led = static_cast<std::uint16_t>((GetArgument1().GetUnsigned() - 1) & 0xFF);
    // The controller's driver holds the level to 0..1.
    if (CVessaLink* controllers = Controllers())
        controllers->SetLedLevel(controller.address, led, level);
}
