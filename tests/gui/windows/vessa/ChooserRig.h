#pragma once
// The controller choosers over the program's mirrors fed by hand: an engine
// without a thread whose universe manager writes down what it is asked, the
// hub, and the replies the engine's controller and universe parts would
// send, so that each test states its controllers in a line each.
#include "../../../proxy/MirrorRig.h"
#include "ControllerReports.h"
#include "../../widgets/WidgetTestSupport.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/Area2.h"
#include "gui/AreaServices.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace chooser_test {

inline std::string Line(const CMacro& macro)
{
    return proxytest::RequestLine(macro, 4, false);
}

using controller_reports::Controller;
using controller_reports::Ip;

class ChooserRig : public proxytest::KeepingRig
{
public:
    static constexpr std::uint16_t kControllerPort = controller_reports::kControllerPort;

    ChooserRig()
        : KeepingRig({{EPartSlot::UniverseManager, EObjectType::UniverseManager}}, Line)
        , root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        CAreaServices::SetTranslator([](const std::string& text, bool upper) {
            std::string out = text;
            if (upper)
                for (char& c : out)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            return out;
        });
        // This computer is 10.0.0.1.
        hub.GetVessaManager()->SetLocalAddresses({Ip("10.0.0.1")});
    }
    ~ChooserRig() { CAreaServices::SetTranslator(nullptr); }

    void Answer(std::int32_t n, std::int32_t command, const CArgument& value)
    {
        controller_reports::Answer(hub, n, command, value);
    }

    void Controllers(const std::vector<Controller>& list)
    {
        controller_reports::Report(hub, list);
        Posted();
    }

    // The engine's universes with these connections ("-" for none).
    void Universes(const std::vector<const char*>& connections)
    {
        FromEngine(proxytest::Reply(EObjectType::UniverseManager, ECommand::GetCount, {},
                                    CArgument::CArgumentOfUnsigned(std::uint32_t(connections.size()))));
        for (std::size_t i = 0; i < connections.size(); ++i) {
            CUniverseAddress connection;
            connection.Parse(connections[i]);
            FromEngine(proxytest::Reply(EObjectType::Universe, ECommand::ccGetConnection,
                                        {static_cast<std::int32_t>(i)},
                                        CArgument::CArgumentOfConnection(connection)));
        }
        Posted();
    }

    widget_test::InstalledResources resources;
    CArea2 root;
};

// Opens the dialog on the root as its opener does.
template <typename Dialog>
void Open(CArea2& root, Dialog* dialog)
{
    root.OpenDialog(dialog, false);
}

} // namespace chooser_test
