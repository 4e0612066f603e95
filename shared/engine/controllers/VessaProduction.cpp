/*
 * Turns the running edition into an OEM variant and builds the messages of a production test from
 * it. The -1 that VariantOfEdition gives outside the factory editions makes Requests leave out the
 * variant and the label, so that only the template remains.
 */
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

std::vector<CVessaMessage> Requests(std::int32_t variant, const std::string& label)
{
    std::vector<CVessaMessage> requests;
    // 0 is a real variant, so only negative values are kept out; SetOem would send -1 as
    // 0xFFFFFFFF.
    if (variant >= 0) {
        requests.push_back(SetOem(variant));
        CVessaMessage name(kSetLabel);
        name.SetText(label);
        requests.push_back(name);
    }
    requests.push_back(Template());
    return requests;
}

CVessaMessage FactoryDefaults()
{
    return CVessaMessage(kFactoryDefaults);
}

} // namespace vessaproduction
