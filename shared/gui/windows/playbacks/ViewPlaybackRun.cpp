/*
 * Turns presses and releases on playback cells into dashboard requests, on top of the grid window
 * it derives from, and keeps the editing buttons hidden.
 */
#include "gui/windows/playbacks/ViewPlaybackRun.h"

#include "engine/vocabulary/ObjectType.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/playbacks/AreaPlaybackCell.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/DashboardRequests.h"
#include "utils/argument/Argument.h"

namespace {

constexpr std::int32_t kCommandPress = 490;

} // namespace

CViewPlaybackRun::CViewPlaybackRun(CArea2* parent, CProxyStagorin* hub)
    : CWindowPlaybackGrid(parent, hub)
{
    SetName("CViewPlaybackRun");
}

CViewPlaybackRun* CViewPlaybackRun::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* window = new CViewPlaybackRun(parent, hub);
    if (parent)
        parent->AddChild(window, true);
    return window;
}

// The base class runs first and the five buttons are hidden after it, so they stay hidden even
// when it shows its buttons.
void CViewPlaybackRun::SetVisible(bool visible)
{
    CWindowPlaybackGrid::SetVisible(visible);
    for (EButton button : {kClear, kAssign, kSetBundle, kBankSafe, kSwap})
        GetButton(button)->SetVisible(false);
}

void CViewPlaybackRun::OnCellPress(CAreaPlaybackCell* cell, bool pressed)
{
    if (!cell)
        return;
    // Kind 0 addresses the fader grid and any other kind the button grid. The cell's number and
    // the pressed state travel as one pair.
    const std::int32_t type =
        GetKind() == 0 ? EObjectType::DashboardPlaybackFaderGrid : EObjectType::DashboardPlaybackButtonGrid;
    dashboardrequests::SendPair(GetHub(), type, kCommandPress, cell->GetNumber(), CArgument::CArgumentOfBool(pressed));
}
