#pragma once
// What the engine's controller manager reports to the hub about its
// controllers, for the tests of the windows that list them without a
// controller on the network: one line per controller.
#include "../../../proxy/ProxyTestSupport.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"

#include <cstdint>
#include <vector>

namespace controller_reports {

constexpr std::uint16_t kControllerPort = 16946;

inline CIpAddress Ip(const char* text, std::uint16_t port = 0)
{
    CIpAddress address;
    address.Parse(text);
    address.SetPort(port);
    return address;
}

// One controller as the engine reports it.
struct Controller
{
    std::int32_t model;
    const char* address;
    const char* label;
    CVersionNumber firmware;
    const char* master = "0.0.0.0";
    const char* inputPorts = "";
    bool answered = true;
};

template <typename Hub>
void Answer(Hub& hub, std::int32_t n, std::int32_t command, const CArgument& value)
{
    CMacro macro(EObjectType::Vessa, command);
    macro.SetIndex0(n);
    macro.SetValue(value);
    hub.Receive(proxytest::BatchOf({macro}));
}

// The engine's list becomes these controllers.
template <typename Hub>
void Report(Hub& hub, const std::vector<Controller>& list)
{
    CMacro count(EObjectType::VessaManager, ECommand::GetCount);
    count.SetValue(CArgument::CArgumentOfUnsigned(std::uint32_t(list.size())));
    hub.Receive(proxytest::BatchOf({count}));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Controller& c = list[i];
        const auto n = static_cast<std::int32_t>(i);
        Answer(hub, n, ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(std::uint32_t(c.model)));
        Answer(hub, n, ECommand::ccGetIp, CArgument::CArgumentOfIpAddress(Ip(c.address, kControllerPort)));
        Answer(hub, n, ECommand::GetLabel, CArgument::CArgumentOfString(c.label));
        Answer(hub, n, ECommand::ccGetVersion, CArgument::CArgumentOfVersion(c.firmware));
        Answer(hub, n, ECommand::ccGetMaster, CArgument::CArgumentOfIpAddress(Ip(c.master)));
        Answer(hub, n, ECommand::ccGetDmxInputPorts, CArgument::CArgumentOfString(c.inputPorts));
        Answer(hub, n, ECommand::ccGetAnswered, CArgument::CArgumentOfBool(c.answered));
    }
}

} // namespace controller_reports
