#pragma once
// A hub of the program's proxies over an engine without a thread whose grid
// dashboards are recording parts: the tests write the cells of a grid
// proxy as the engine would answer, and read back what the windows ask of
// the engine.
#include "../../../proxy/ProxyTestSupport.h"
#include "../../widgets/WidgetTestSupport.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/dashboards/PrxDashboardGrid.h"

#include <map>
#include <string>
#include <vector>

namespace grid_test {

// "command cell flag" of a macro, as the grid parts write it down.
inline std::string GridLine(const CMacro& macro)
{
    return std::to_string(macro.GetCommand()) + " " + std::to_string(macro.GetValue().GetUnsigned()) + " " +
           (macro.GetValue2().GetBool() ? "1" : "0");
}

class GridRig
{
public:
    GridRig()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  std::int32_t type = 0;
                  if (slot == EPartSlot::DashboardFixture)
                      type = EObjectType::DashboardFixture;
                  else if (slot == EPartSlot::DashboardGroup)
                      type = EObjectType::DashboardGroup;
                  else
                      return made;
                  auto* part = new proxytest::CRecordingPart(&owner, type, GridLine);
                  parts[type] = part;
                  made.object = part;
                  made.part = part;
                  made.destroy = [this, type] {
                      delete parts[type];
                      parts[type] = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
    {
    }

    // Cell flags and label as the engine reports them.
    static void SetCell(CPrxDashboardGrid& grid, std::int32_t cell, bool active, bool lit, const std::string& label)
    {
        const auto send = [&](std::int32_t command, const CArgument& second) {
            CMacro macro = CMacro::InitTypeCommand(grid.GetObjectType(), command);
            macro.SetValue(CArgument::CArgumentOfUnsigned(std::uint32_t(cell)));
            macro.SetValue2(second);
            grid.OnMacro(macro);
        };
        send(185, CArgument::CArgumentOfBool(active));
        send(488, CArgument::CArgumentOfBool(lit));
        send(15, CArgument::CArgumentOfString(label));
    }
    static void SetSelectionMode(CPrxDashboardGrid& grid, bool on)
    {
        CMacro macro = CMacro::InitTypeCommand(grid.GetObjectType(), 256);
        macro.SetValue(CArgument::CArgumentOfBool(on));
        grid.OnMacro(macro);
    }

    // What reached the grid part of the type since the last call.
    std::vector<std::string> Posted(std::int32_t type)
    {
        engine.DrainInbox();
        return parts[type] ? parts[type]->Take() : std::vector<std::string>{};
    }

    std::map<std::int32_t, proxytest::CRecordingPart*> parts;
    proxytest::TestEngine engine;
    proxytest::TestHub hub;
};

} // namespace grid_test
