/*
 * Builds a text message and sends it over UDP when the action fires. Run asks Text for the
 * message, which may end in a number taken from argument 2 or the event's value, and then picks
 * the destination from the identifier. DefaultArguments keeps argument 2 in the kind that the
 * feature appends.
 */
#include "engine/actions/ActionTaskUdp.h"

#include "engine/actions/ActionLinks.h"
#include "engine/actions/ActionTaskOsc.h"
#include "engine/network/UdpManager.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddress.h"

#include <cmath>

CActionTaskUdp::CActionTaskUdp(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    // Gives the identifier the address kind from the start, as Run reads the destination from it.
    SetIdentifier(CArgument::CArgumentOfIpAddress(CIpAddress()));
    ResetArguments();
}

void CActionTaskUdp::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    if (argument1.GetKind() != ArgumentKind::String)
        argument1 = CArgument::CArgumentOfString("");
    // Only Set takes its number from argument 2. Under Control the event's value supplies it, so
    // the argument is emptied.
    if (GetFunction() != TaskFunction::Set) {
        argument2 = CArgument();
        return;
    }
    switch (GetFeature()) {
    case kFeatureFloat:
        if (argument2.GetKind() != ArgumentKind::Float)
            argument2 = CArgument::CArgumentOfFloat(0.0f);
        break;
    case kFeatureUnsigned:
        if (argument2.GetKind() != ArgumentKind::Unsigned)
            argument2 = CArgument::CArgumentOfUnsigned(0);
        break;
    default:
        argument2 = CArgument();
        break;
    }
}

std::string CActionTaskUdp::UnsignedText(const CArgument& number)
{
    switch (number.GetKind()) {
    case ArgumentKind::Float: {
        const double scaled = std::trunc(number.GetDouble() * 255.0);
        // Tested before the cast, because a double beyond the range of long long has no defined
        // conversion; the limit lies a little below 2 to the power of 63. An ordinary 0.5 scales
        // to 127.5 and gives "127".
        if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18)
            return "0";
        return std::to_string(static_cast<long long>(scaled));
    }
    case ArgumentKind::Bool:
        return number.GetBool() ? "1" : "0";
    default:
        return std::to_string(number.GetUnsigned());
    }
}

std::string CActionTaskUdp::FloatText(const CArgument& number)
{
    switch (number.GetKind()) {
    case ArgumentKind::Unsigned:
        return CActionTaskOsc::FloatText(static_cast<float>(number.GetUnsigned()));
    case ArgumentKind::Bool:
        return number.GetBool() ? "1" : "0";
    default:
        return CActionTaskOsc::FloatText(number.GetFloat());
    }
}

std::string CActionTaskUdp::Text(const CArgument& value) const
{
    std::string text = GetArgument1().GetString();
    const std::int32_t feature = GetFeature();
    const std::int32_t function = GetFunction();
    if (feature != kFeatureFloat && feature != kFeatureUnsigned)
        return text;
    // Under any other function the text goes out without a number.
    if (function != TaskFunction::Set && function != TaskFunction::Control)
        return text;
    // The digits follow the text directly, with no separator: "level" and an unsigned 7 give
    // "level7".
    const CArgument& number = function == TaskFunction::Set ? GetArgument2() : value;
    return text + (feature == kFeatureUnsigned ? UnsignedText(number) : FloatText(number));
}

void CActionTaskUdp::Run(const CArgument& value, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->udp)
        return;
    const std::string text = Text(value);
    const CIpAddress destination = GetIdentifier().GetIpAddress();
    if ((destination.GetHostOrder() >> 24) != 0)
        links->udp->SendText(destination, text);
    else
        links->udp->SendTextToAll(text);
}
