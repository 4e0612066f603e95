/*
 * Looks up a source number in a switch and hands back a view of one of the constant tables below.
 * The tables have static lifetime, so the span stays valid for the whole program, and the caller
 * neither owns nor frees anything. Sources that accept the same trigger types share one table.
 */
#include "utils/actions/ActionTriggerTypes.h"

namespace {

constexpr std::int32_t kDmxInput[] = {31, 11};
constexpr std::int32_t kMessage[] = {10, 11};
constexpr std::int32_t kScheduler[] = {2, 3, 4, 5};
constexpr std::int32_t kSystem[] = {33, 34};
constexpr std::int32_t kGpi[] = {31, 32, 109, 110};
constexpr std::int32_t kDashboardMaster[] = {23, 27};
constexpr std::int32_t kDashboardProgrammer[] = {100, 102, 101};
constexpr std::int32_t kDashboardBank[] = {12, 21, 22};
constexpr std::int32_t kDashboardPlaybackFader[] = {23, 24, 27, 35};
constexpr std::int32_t kDashboardPlaybackButton[] = {24};
constexpr std::int32_t kDashboardSelection[] = {23, 101, 112};
constexpr std::int32_t kPlaybackFader[] = {103, 104, 105, 106, 1, 107, 108, 37};
constexpr std::int32_t kPlaybackButton[] = {1, 107, 108, 37};

} // namespace

std::span<const std::int32_t> ActionTriggerTypesOfSource(std::int32_t source)
{
    // Several numbers lead to the same table: 3, 7 and 8 each give the types 10 and 11.
    switch (source) {
    case 1:
    case 2:
        return kDmxInput;
    case 3:
    case 7:
    case 8:
        return kMessage;
    case 4:
        return kScheduler;
    case 5:
        return kSystem;
    case 6:
        return kGpi;
    case 11:
        return kDashboardMaster;
    case 14:
        return kDashboardProgrammer;
    case 16:
    case 17:
        return kDashboardBank;
    case 18:
    case 19:
        return kDashboardPlaybackFader;
    case 20:
    case 21:
        return kDashboardPlaybackButton;
    case 23:
    case 24:
    case 25:
        return kDashboardSelection;
    case 26:
        return kPlaybackFader;
    case 27:
        return kPlaybackButton;
    // A number without a case gives a span of size 0, so a loop over the result simply does
    // nothing.
    default:
        return {};
    }
}
