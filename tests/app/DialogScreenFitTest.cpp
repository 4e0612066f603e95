// Every dialog the windows open, made as they make it and opened on an area
// of the display's size at each screen size the desk allows: the dialog
// lies inside the display whole, and every child inside the dialog, so
// nothing of it is cut at the screen's edge.
#include "gui/windows/actions/DialogActionSource.h"
#include "gui/windows/actions/DialogActionTemplate.h"
#include "gui/windows/actions/DialogActionTouchScreenType.h"
#include "gui/windows/actions/DialogPageLabels.h"
#include "gui/windows/actions/DialogSelectMidi.h"
#include "gui/windows/cues/DialogCueNumber.h"
#include "gui/windows/cues/DialogDuration.h"
#include "gui/windows/files/DialogFile.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/patch/DialogDmxAddress.h"
#include "gui/windows/playbacks/DialogPlaybackFunction.h"
#include "gui/windows/programmer/DialogProgrammerFan.h"
#include "gui/windows/universes/DialogArtNet.h"
#include "gui/windows/universes/DialogSAcn.h"
#include "gui/windows/values/DialogCoordinate.h"
#include "gui/windows/values/DialogSelectAttribute.h"
#include "gui/windows/vessa/DialogBackup.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "gui/windows/vessa/DialogGpo.h"

#include "support/InstalledSkin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Formats a rectangle for the fault messages: one at 10,20 that is 300 wide and 200 high reads
// "(10,20 300x200)".
std::string Where(const CRect& r)
{
    return "(" + std::to_string(r.GetX()) + "," + std::to_string(r.GetY()) + " " + std::to_string(r.GetWidth()) +
           "x" + std::to_string(r.GetHeight()) + ")";
}

// Walks the tree below the area depth first and appends one line to faults for each visible child
// that crosses an edge of its direct parent. It collects instead of asserting, so one run reports
// every such child. The area passed in is not checked itself; the caller compares it with the
// display.
void ChildrenInside(const CArea2& area, const std::string& where, std::vector<std::string>& faults)
{
    for (int i = 0; i < area.GetChildCount(); ++i) {
        const CArea2* child = area.GetChild(i);
        // A hidden child is passed over together with everything below it.
        if (!child->IsVisible())
            continue;
        const std::string name = where + "/" + child->GetName();
        // A child's position counts from its parent's top left corner, hence the comparison with 0
        // and with the parent's width and height. A right or bottom edge exactly on the parent's
        // edge still passes.
        if (child->GetX() < 0 || child->GetY() < 0 || child->GetRect().GetRight() > area.GetWidth() ||
            child->GetBottom() > area.GetHeight())
            faults.push_back(name + " " + Where(child->GetRect()) + " lies outside its parent " +
                             Where(area.GetClientRect()));
        // The descent goes on even after a fault, and the name grows by one step per level, so a
        // message shows the whole path from the dialog down.
        ChildrenInside(*child, name, faults);
    }
}

// GoogleTest builds the fixture anew for each test, so the skin is in place before the first
// dialog is made and outlives the displays, which are locals of the test body.
class DialogScreenFit : public ::testing::Test
{
protected:
    testsupport::InstalledSkin m_skin;
};

TEST_F(DialogScreenFit, EveryDialogLiesInsideTheDisplayAtEveryScreenSize)
{
    using Make = std::function<CArea2*(CArea2*)>;
    // Functions instead of finished dialogs, because each dialog needs its display as parent and a
    // new one is made for every screen size. Several pass null for the objects they would work on,
    // so a dialog listed this way has to be built and laid out without them.
    const std::vector<std::pair<std::string, Make>> dialogs = {
        {"action source", [](CArea2* p) { return new CDialogActionSource(p, nullptr); }},
        {"action template", [](CArea2* p) { return new CDialogActionTemplate(p); }},
        {"touch screen element", [](CArea2* p) { return new CDialogActionTouchScreenType(p, nullptr); }},
        {"page labels", [](CArea2* p) { return new CDialogPageLabels(p, nullptr); }},
        {"MIDI device", [](CArea2* p) { return new CDialogSelectMidi(p); }},
        {"cue number", [](CArea2* p) { return new CDialogCueNumber(p); }},
        {"duration", [](CArea2* p) { return new CDialogDuration(p); }},
        {"load", [](CArea2* p) { return new CDialogFile(p, nullptr, "Load"); }},
        {"DMX address", [](CArea2* p) { return new CDialogDmxAddress(p, true); }},
        {"playback function", [](CArea2* p) { return new CDialogPlaybackFunction(p, 0); }},
        {"fanning", [](CArea2* p) { return new CDialogProgrammerFan(p, nullptr); }},
        {"Art-Net", [](CArea2* p) { return new CDialogArtNet(p); }},
        {"sACN", [](CArea2* p) { return new CDialogSAcn(p); }},
        {"position", [](CArea2* p) { return new CDialogCoordinate(p); }},
        {"attribute", [](CArea2* p) { return new CDialogSelectAttribute(p); }},
        {"GPO", [](CArea2* p) { return new CDialogGpo(p, nullptr, nullptr); }},
        {"firmware", [](CArea2* p) { return new CDialogFirmware(p, nullptr, 0); }},
        {"backup", [](CArea2* p) { return new CDialogBackup(p, nullptr, 0, true); }},
        {"restore", [](CArea2* p) { return new CDialogBackup(p, nullptr, 9, false); }},
    };
    std::vector<std::string> faults;
    for (const auto& [width, height] : {std::pair{1024, 600}, std::pair{1024, 768}, std::pair{1152, 864},
                                        std::pair{1280, 800}, std::pair{1280, 1024}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        for (const auto& [name, make] : dialogs) {
            // The dialogs get less than the whole screen: at 1024x600 the display is 904 wide, and
            // its height comes from CAreaMain. A new display for each dialog keeps one from
            // affecting the next.
            CArea2 display(nullptr, false, width - 120, CAreaMain::DisplayHeight(width, height));
            display.SetVisible(true);
            CArea2* dialog = make(&display);
            display.OpenDialog(dialog, false);
            // The rectangles are read only after this call, so the checks see the arrangement
            // Layout leaves.
            dialog->Layout();
            const CRect placed = dialog->GetRect();
            if (placed.GetX() < 0 || placed.GetY() < 0 || placed.GetRight() > display.GetWidth() ||
                placed.GetBottom() > display.GetHeight())
                faults.push_back(size + " " + name + " " + Where(placed) + " leaves the display " +
                                 Where(display.GetClientRect()));
            // With the dialog inside the display and each visible child inside its parent, every
            // visible area of the dialog lies inside the display too.
            ChildrenInside(*dialog, size + " " + name, faults);
        }
    }
    // ADD_FAILURE does not end the test, so all faults of all sizes appear in one run.
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

} // namespace
