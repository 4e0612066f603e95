#include "engine/controllers/VessaProduction.h"

namespace vessaproduction {

namespace {
// The factory editions, by edition number.
constexpr std::int32_t kPelvarin = 9;
constexpr std::int32_t kQuendor = 10;
constexpr std::int32_t kSulvane = 11;
} // namespace

std::int32_t VariantOfEdition(std::int32_t edition)
{
    switch (edition) {
    case kPelvarin:
        return 0;
    case kQuendor:
        return 1;
    case kSulvane:
        return 2;
    default:
        return -1;
    }
}

CVessaMessage SetOem(std::int32_t variant)
{
    CVessaMessage message(kSetOem);
    message.SetUnsigned32(static_cast<std::uint32_t>(variant));
    return message;
}

CVessaMessage Template()
{
    CVessaMessage message(kShowControlAddTemplate);
    message.SetText("Production Test");
    return message;
}

CVessaMessage FactoryDefaults()
{
    return CVessaMessage(kFactoryDefaults);
}

} // namespace vessaproduction
