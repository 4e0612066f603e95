#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kinds "Dashboard Bank Fader" (26) and "Dashboard Bank Button" (27):
// change the page (the shown playback bank) of the fader or button bank
// dashboard, press its page buttons, or release the playbacks of its page.
// A page chosen by a fader is held to the last page.
class CActionTaskDashboardBank : public CActionTask
{
public:
    static constexpr std::int32_t kKindFader = 26;
    static constexpr std::int32_t kKindButton = 27;
    static constexpr std::int32_t kPage = 19;
    static constexpr std::int32_t kPageUp = 20;
    static constexpr std::int32_t kPageDown = 21;
    static constexpr std::int32_t kRelease = 24;

    CActionTaskDashboardBank(CAction* action, std::int32_t objectType, std::int32_t kind);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
