#pragma once
// What the dashboard mirror tests share: an engine that records what the
// hub posts to each dashboard, and an engine with the program's dashboards,
// programmer, selection and command line wired to a hub with the program's
// dashboard mirrors, run by the test itself.
#include "../ProxyTestSupport.h"
#include "proxy/dashboards/PrxDashboardSlots.h"

#include <memory>
#include <string>
#include <vector>

namespace dashboardproxytest {

constexpr EPartSlot kDashboardSlots[] = {EPartSlot::DashboardMaster,     EPartSlot::DashboardTempo,
                                         EPartSlot::DashboardSelection,  EPartSlot::DashboardProgrammer,
                                         EPartSlot::DashboardDisplay,    EPartSlot::DashboardCommand,
                                         EPartSlot::DashboardFixture,    EPartSlot::DashboardGroup,
                                         EPartSlot::DashboardPalette,    EPartSlot::DashboardFaderBank,
                                         EPartSlot::DashboardButtonBank};

inline bool IsDashboardSlot(EPartSlot slot)
{
    for (EPartSlot dashboard : kDashboardSlots)
        if (dashboard == slot)
            return true;
    return false;
}

// The program's dashboard mirrors and nothing else.
inline CProxySlot MakeDashboardProxy(EProxySlot slot, CProxy& hub)
{
    switch (slot) {
    case EProxySlot::DashboardMaster: return MakeDashboardMasterProxySlot(hub);
    case EProxySlot::DashboardTempo: return MakeDashboardTempoProxySlot(hub);
    case EProxySlot::DashboardSelection: return MakeDashboardSelectionProxySlot(hub);
    case EProxySlot::DashboardProgrammer: return MakeDashboardProgrammerProxySlot(hub);
    case EProxySlot::DashboardDisplay: return MakeDashboardDisplayProxySlot(hub);
    case EProxySlot::DashboardCommand: return MakeDashboardCommandProxySlot(hub);
    case EProxySlot::DashboardFixture: return MakeDashboardFixtureProxySlot(hub);
    case EProxySlot::DashboardGroup: return MakeDashboardGroupProxySlot(hub);
    case EProxySlot::DashboardPalette: return MakeDashboardPaletteProxySlot(hub);
    case EProxySlot::DashboardFaderBank: return MakeDashboardFaderBankProxySlot(hub);
    case EProxySlot::DashboardButtonBank: return MakeDashboardButtonBankProxySlot(hub);
    default: return {};
    }
}

// "command element" of each macro the hub posted, per dashboard slot.
class RecordingDashboards
{
public:
    RecordingDashboards()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (!IsDashboardSlot(slot))
                      return made;
                  auto* part = new Recorder(&owner, this);
                  made.object = part;
                  made.part = part;
                  made.destroy = [part] { delete part; };
                  return made;
              },
              false)
    {
    }

    // Runs the inbox; what arrived, "type command first index0 index1", in order.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return std::exchange(seen, {});
    }

    std::vector<std::string> seen;
    proxytest::TestEngine engine;

private:
    class Recorder : public CEnginePart
    {
    public:
        Recorder(CEnginePart* parent, RecordingDashboards* owner) : CEnginePart(parent, 0), m_owner(owner) {}
        void OnMacro(const CMacro& macro) override
        {
            m_owner->seen.push_back(std::to_string(macro.GetObjectType()) + " " + std::to_string(macro.GetCommand()) +
                                    " " + std::to_string(macro.GetValue().GetUnsigned()) + " " +
                                    std::to_string(macro.GetIndex0()) + " " + std::to_string(macro.GetIndex1()));
        }

    private:
        RecordingDashboards* m_owner;
    };
};

} // namespace dashboardproxytest
