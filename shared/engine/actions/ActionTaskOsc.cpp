/*
 * Sends one OSC message whose address is argument 1 and whose single value is argument 2 or the
 * event's value. Run picks the value, MessageArgument converts it to the type the feature asks
 * for, and the identifier decides between a given destination and the manager's forwarding. A
 * number that cannot be converted stops the message altogether.
 */
#include "engine/actions/ActionTaskOsc.h"

#include "engine/actions/ActionLinks.h"
#include "engine/network/OscManager.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/net/IpAddress.h"

#include <cmath>
#include <cstdio>

CActionTaskOsc::CActionTaskOsc(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    // Run reads the identifier as an IP address, so it gets that kind from the start.
    SetIdentifier(CArgument::CArgumentOfIpAddress(CIpAddress()));
    ResetArguments();
}

void CActionTaskOsc::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    if (argument1.GetKind() != ArgumentKind::String)
        argument1 = CArgument::CArgumentOfString("/");
    if (GetFunction() != TaskFunction::Set) {
        argument2 = CArgument();
        return;
    }
    // Features without a case of their own keep Float as the kind of argument 2.
    std::int32_t kind = ArgumentKind::Float;
    switch (GetFeature()) {
    case kFeatureString: kind = ArgumentKind::String; break;
    case kFeatureUnsigned: kind = ArgumentKind::Unsigned; break;
    case kFeatureBool: kind = ArgumentKind::Bool; break;
    case kFeatureColour: kind = ArgumentKind::Colour; break;
    default: break;
    }
    // A value of the right kind survives; only a change of kind, as from text to colour, brings in
    // a default.
    if (argument2.GetKind() == kind)
        return;
    switch (kind) {
    case ArgumentKind::String: argument2 = CArgument::CArgumentOfString(""); break;
    case ArgumentKind::Unsigned: argument2 = CArgument::CArgumentOfUnsigned(0); break;
    case ArgumentKind::Bool: argument2 = CArgument::CArgumentOfBool(false); break;
    case ArgumentKind::Colour: argument2 = CArgument::CArgumentOfColourRgba(CColourRgba(255, 255, 255)); break;
    default: argument2 = CArgument::CArgumentOfFloat(0.0f); break;
    }
}

std::string CActionTaskOsc::FloatText(double number)
{
    char text[48];
    // Nine significant digits are enough to tell any two floats apart, so 0.1f is written as
    // 0.100000001.
    const int length = std::snprintf(text, sizeof text, "%.*g", 9, number);
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string("0");
}

std::optional<std::uint32_t> CActionTaskOsc::UnsignedOfFloat(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    // Cutting the fraction first lets -0.5 count as 0 instead of wrapping.
    const double whole = std::trunc(number);
    constexpr double kRange = 4294967296.0;
    // Converting a number outside the target's range is undefined, so such numbers give no result.
    if (whole >= kRange || whole <= -kRange)
        return std::nullopt;
    if (whole >= 0.0)
        return static_cast<std::uint32_t>(whole);
    // Negatives wrap as 32-bit integers do: -1 becomes 4294967295. The sum is made in 64 bits,
    // where it cannot overflow.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(whole) + static_cast<std::int64_t>(kRange));
}

std::optional<CArgument> CActionTaskOsc::MessageArgument(std::int32_t feature, const CArgument& value)
{
    const std::int32_t kind = value.GetKind();
    switch (feature) {
    case kFeatureString:
        if (kind == ArgumentKind::Float)
            return CArgument::CArgumentOfString(FloatText(value.GetDouble()));
        if (kind == ArgumentKind::Unsigned)
            return CArgument::CArgumentOfString(std::to_string(value.GetUnsigned()));
        // Kinds without a conversion pass unchanged, so the result need not be text; the unsigned,
        // bool and colour features do the same.
        return value;
    case kFeatureFloat:
        if (kind == ArgumentKind::Float)
            return value;
        if (kind == ArgumentKind::Bool)
            return CArgument::CArgumentOfFloat(value.GetBool() ? 1.0f : 0.0f);
        if (kind == ArgumentKind::Unsigned)
            return CArgument::CArgumentOfFloat(static_cast<float>(value.GetUnsigned()));
        // Unlike the other features, this one replaces a kind it cannot convert with 0.
        return CArgument::CArgumentOfFloat(0.0f);
    case kFeatureUnsigned:
        if (kind == ArgumentKind::Bool)
            return CArgument::CArgumentOfUnsigned(value.GetBool() ? 1 : 0);
        if (kind == ArgumentKind::Float) {
            const std::optional<std::uint32_t> number = UnsignedOfFloat(value.GetDouble());
            if (!number)
                return std::nullopt;
            return CArgument::CArgumentOfUnsigned(*number);
        }
        return value;
    case kFeatureBool:
        if (kind == ArgumentKind::Float)
            return CArgument::CArgumentOfBool(value.GetDouble() > 0.0);
        if (kind == ArgumentKind::Unsigned)
            return CArgument::CArgumentOfBool(value.GetUnsigned() != 0);
        return value;
    case kFeatureColour:
        // The number acts as a brightness of white.
        if (kind == ArgumentKind::Float)
            return CArgument::CArgumentOfColourRgba(CColourRgba(255, 255, 255).Scaled(value.GetFloat()));
        return value;
    default:
        return value;
    }
}

void CActionTaskOsc::Run(const CArgument& value, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->osc)
        return;
    const std::int32_t feature = GetFeature();
    CArgument start = value;
    // Under Set the event only triggers the message; its own value is not sent.
    if (feature == kFeatureSend || GetFunction() == TaskFunction::Set)
        start = GetArgument2();
    const std::optional<CArgument> argument = MessageArgument(feature, start);
    if (!argument)
        return;
    const CIpAddress destination = GetIdentifier().GetIpAddress();
    const std::string address = GetArgument1().GetString();
    if ((destination.GetHostOrder() >> 24) != 0)
        links->osc->SendTo(destination, address, *argument);
    else
        links->osc->Forward(address, *argument);
}
