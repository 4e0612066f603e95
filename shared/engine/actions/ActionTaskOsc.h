#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>
#include <optional>
#include <string>

// Task kind "OSC": sends one message, whose address argument 1 holds, to the
// identifier's address and port, or to every OSC destination of the options
// when the identifier's first octet is 0. Under Set the message carries
// argument 2, under Control the event's value, each turned into the kind
// the feature names.
class CActionTaskOsc : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 3;
    static constexpr std::int32_t kFeatureSend = 64;
    static constexpr std::int32_t kFeatureString = 65;
    static constexpr std::int32_t kFeatureFloat = 66;
    static constexpr std::int32_t kFeatureUnsigned = 67;
    static constexpr std::int32_t kFeatureBool = 68;
    static constexpr std::int32_t kFeatureColour = 69;

    CActionTaskOsc(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The argument the message carries for the feature, from the value the
    // run starts with; nothing when it has no form the feature can send (a
    // float that is not finite, or out of reach of 32 bits, as an unsigned).
    static std::optional<CArgument> MessageArgument(std::int32_t feature, const CArgument& value);
    // The unsigned number a float stands for: a whole number is itself
    // (negatives wrap modulo 2^32), any other is cut toward zero; nothing
    // when not finite or beyond 32 bits.
    static std::optional<std::uint32_t> UnsignedOfFloat(double number);
    // "%.9g" in the C locale.
    static std::string FloatText(double number);
};
