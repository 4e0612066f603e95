#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>
#include <string>

// Task kind "UDP": sends argument 1's text, with a number appended by the
// "Send Message" features, to the identifier's address and port, or to every
// UDP destination of the options when the identifier's first octet is 0.
class CActionTaskUdp : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 4;
    static constexpr std::int32_t kFeatureSend = 64;
    static constexpr std::int32_t kFeatureFloat = 66;
    static constexpr std::int32_t kFeatureUnsigned = 67;

    CActionTaskUdp(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The text the task sends for the run's value.
    std::string Text(const CArgument& value) const;
    // The digits "Send Message Unsigned" appends for a number: a "Float" v
    // as trunc(v x 255), a "Bool" as 1 or 0, another kind its number; "0"
    // for a float that has no whole number.
    static std::string UnsignedText(const CArgument& number);
    // What "Send Message Float" appends: "%.9g" of the number as a float.
    static std::string FloatText(const CArgument& number);
};
