/*
 * Lets a test drive the controller manager window without a running engine thread: the constructor
 * builds the window over the hub's mirrors, and the test then plays the engine's part by feeding
 * answers into them. Controllers() announces a count and then each controller's values, Select()
 * hands mirrors to the window's selection, and the reading helpers return what the window shows.
 * What the window asks of the engine is collected and fetched with Posted(), which the rig also
 * uses to discard requests a test has no interest in. The translator and the URL opener are static
 * hooks shared by the whole process, so the destructor has to clear them.
 */
#pragma once
// The controller manager window over the program's controller mirrors fed
// by hand: an engine without a thread whose controller manager writes down
// what it is asked, the hub, a root area with the window laid out on it,
// and the answers the engine would give for each controller.
#include "../../../proxy/MirrorRig.h"
#include "../../widgets/WidgetTestSupport.h"
#include "VessaWindowReading.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/Area2.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/vessa/VessaProperties.h"
#include "gui/windows/vessa/WindowVessaManager.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/argument/Argument.h"
#include "utils/time/Clock.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vessawindow_test {

inline std::string Line(const CMacro& macro)
{
    return proxytest::RequestLine(macro, 2, true);
}

// What one controller answers.
struct SController
{
    std::int32_t model = 0;
    // A plain pointer that is not owned here: text built at run time must outlive the use of this
    // struct, which is why the gallery test keeps its addresses in static strings.
    const char* address = "10.77.1.2";
    CVersionNumber firmware{1, 20, 0};
    // 0 is idle; other values put the controller into an operation, such as 5 for an upload.
    std::int32_t state = 0;
    std::array<std::uint8_t, 6> mac{0x00, 0x50, 0xC2, 0x00, 0x01, 0xF9};
    std::uint32_t serial = 505;
    const char* label = "Rack";
    // False cuts the property list down to the MAC and IP address rows.
    bool answered = true;
    bool dhcp = false;
};

class VessaWindowRig : public proxytest::KeepingRig
{
public:
    VessaWindowRig()
        : KeepingRig({{EPartSlot::VessaManager, EObjectType::VessaManager}}, Line)
        , root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        // Texts pass through untranslated, so tests can compare with the wording in the code, and
        // upper case is applied where the window asks for it. The cast to unsigned char is needed
        // because toupper is undefined for negative values, which bytes of UTF-8 text can be.
        CAreaServices::SetTranslator([](const std::string& text, bool upper) {
            std::string out = text;
            if (upper)
                for (char& c : out)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            return out;
        });
        // The lambda keeps a pointer to this rig, so it must not stay installed after the rig is
        // gone.
        CWindowVessaManager::SetUrlOpener([this](const std::string& url) { urls.push_back(url); });
        // 2026-05-04 12:00:00 local time.
        clock.SetDate(CDate(2026, 5, 4));
        clock.SetTime(CTime(12, 0, 0));
        window = CWindowVessaManager::CreateInto(&root, &hub);
        root.AddChild(window);
        window->SetClock(&clock);
        window->SetRect(CRect(0, 0, 1280, 700));
        // Hidden and shown, as the display shows its page.
        window->SetVisible(false);
        window->SetVisible(true);
        // Showing the window may already send requests; they are dropped here so that a test sees
        // just what its own steps cause.
        Posted();
    }
    ~VessaWindowRig()
    {
        CAreaServices::SetTranslator(nullptr);
        CWindowVessaManager::SetUrlOpener(nullptr);
    }

    CPrxVessaManager& List() { return *hub.GetVessaManager(); }
    CPrxVessa* Vessa(std::uint32_t n) { return List().GetVessa(n); }

    void Count(std::uint32_t count)
    {
        CMacro macro = proxytest::MakeMacro(EObjectType::VessaManager, ECommand::GetCount);
        macro.SetValue(CArgument::CArgumentOfUnsigned(count));
        FromEngine(macro);
    }
    // Wraps the value in the message the engine would send for controller n and delivers it to the
    // mirrors, so a test can change one value of a listed controller at a time.
    void Answer(std::int32_t n, std::int32_t command, const CArgument& value)
    {
        CMacro macro = proxytest::MakeMacro(EObjectType::Vessa, command, n);
        macro.SetValue(value);
        FromEngine(macro);
    }
    void Notice(std::int32_t n, std::uint32_t number)
    {
        Answer(n, ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
    }
    static CIpAddress Ip(const char* text)
    {
        CIpAddress ip;
        ip.Parse(text);
        return ip;
    }
    void Set(std::int32_t n, const SController& c)
    {
        Answer(n, ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(std::uint32_t(c.model)));
        CIpAddress ip = Ip(c.address);
        ip.SetPort(16946);
        Answer(n, ECommand::ccGetIp, CArgument::CArgumentOfIpAddress(ip));
        Answer(n, ECommand::ccGetVersion, CArgument::CArgumentOfVersion(c.firmware));
        Answer(n, ECommand::GetState, CArgument::CArgumentOfUnsigned(std::uint32_t(c.state)));
        Answer(n, ECommand::ccGetMac, CArgument::CArgumentOfMacAddress(c.mac));
        Answer(n, ECommand::ccGetSerial, CArgument::CArgumentOfUnsigned(c.serial));
        Answer(n, ECommand::GetLabel, CArgument::CArgumentOfString(c.label));
        Answer(n, ECommand::ccGetAnswered, CArgument::CArgumentOfBool(c.answered));
        Answer(n, ECommand::ccGetDhcp, CArgument::CArgumentOfBool(c.dhcp));
    }
    // The list of these controllers, the refresh requests dropped.
    void Controllers(const std::vector<SController>& list)
    {
        // The count goes first, since the answers after it are addressed by position in the list.
        Count(std::uint32_t(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i)
            Set(std::int32_t(i), list[i]);
        Posted();
    }
    // Replaces the whole selection. No frame is played here, so a test that relies on the window's
    // update has to tick the root itself.
    void Select(const std::vector<std::uint32_t>& rows)
    {
        std::vector<CPrxVessa*> list;
        for (std::uint32_t row : rows)
            list.push_back(Vessa(row));
        window->GetSelection().SetList(list);
    }
    // The property row of the name, -1 when the list lacks it.
    std::int32_t Row(const std::string& name) { return PropertyRow(window, name); }
    std::string Value(const std::string& name, CColourRgba* colour = nullptr)
    {
        return PropertyValue(window, name, colour);
    }
    CColourRgba Colour(const std::string& name) { return PropertyColour(window, name); }
    // Picks the value column of the named row. The name has to be listed, because Row() gives -1
    // for a missing one and that would go into the selection as it is.
    void PickCell(const std::string& name) { window->GetPropertyGrid()->SetSelection(CRect(1, Row(name), 1, 1)); }
    void Click(CAreaButtonSoft* button) { vessawindow_test::Click(button); }
    // Closes the window's dialog with the result, as Ok (1) or Cancel (2) does.
    void Close(std::int32_t result)
    {
        CArea2* dialog = window->GetModalChild();
        // A failed ASSERT leaves just this helper; the calling test goes on unless it checks for
        // the failure.
        ASSERT_NE(dialog, nullptr);
        dialog->SetDialogResult(result);
        // The result is acted on in a frame, so one is played before the test looks at the
        // outcome.
        root.Tick(0.04);
    }

    widget_test::InstalledResources resources;
    CArea2 root;
    CClock clock;
    CWindowVessaManager* window = nullptr;
    std::vector<std::string> urls;
};

} // namespace vessawindow_test
