#pragma once
// The palette windows over the real engine thread: the program's palette
// manager, palette selection and palette dashboard beside the fixture
// manager, selections, programmer and display dashboard of the main-screen
// rig, a probe that reads and loads the engine's "palettes" section on the
// engine thread, and a stand-in for the choosers the palette window asks
// other parts of the program for.
#include "../WindowRig.h"
#include "../../../proxy/palettes/PaletteSection.h"

#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteChange.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/palettes/PaletteStream.h"
#include "gui/windows/palettes/PaletteDialogs.h"
#include "gui/windows/palettes/WindowPalette.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "proxy/palettes/PrxSelectionPalette.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace palette_window_test {

using palettetest::DescribeEngine;
using palettetest::DescribeMirror;

// The fixture chooser of another part of the program, as a plain area:
// each request is written down.
class CTestPaletteDialogs : public CPaletteDialogs
{
public:
    CArea2* MakeSelectFixture(CArea2* parent, CProxyStagorin*) override
    {
        auto* dialog = new CArea2(parent, false, 300, 200);
        dialog->SetName("test fixture dialog");
        made.push_back(dialog);
        return dialog;
    }

    std::vector<CArea2*> made;
};

// What the engine's thread writes: the probe it owns.
struct PaletteWindowTaps
{
    proxytest::CSectionProbe* probe = nullptr;
};

class PaletteWindowRig : public windowrig_test::WindowRig<PaletteWindowTaps>
{
public:
    PaletteWindowRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  if (slot == EPartSlot::PaletteManager || slot == EPartSlot::SelectionPalette ||
                      slot == EPartSlot::DashboardPalette)
                      return mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                  if (slot == EPartSlot::AstronomicClock)
                      return proxytest::OwnPart(probe, owner, palettetest::PaletteSection, EObjectType::AstronomicClock);
                  return CPartSlot{};
              },
              {EObjectType::PaletteManager, EObjectType::SelectionPalette, EObjectType::DashboardPalette})
        , palettes(*hub.GetPaletteManager())
        , paletteSelection(*hub.GetSelectionPalette())
        , fixtureSelection(*hub.GetSelectionFixture())
        , display(*hub.GetDashboardDisplay())
    {
        CWindowPalette::SetDialogs(&dialogs);
    }
    ~PaletteWindowRig() { CWindowPalette::SetDialogs(nullptr); }

    // The engine's section and description after everything posted before;
    // with a text, after loading it as the section.
    std::pair<std::string, std::string> Ask(const std::string& load = {})
    {
        return AskProbe(*probe, load.empty() ? ECommand::GetLabel : ECommand::SetLabel, load);
    }
    // Loads the section and waits until the mirrors equal the engine.
    bool Load(const std::string& section)
    {
        Ask(section);
        return Agrees();
    }
    bool Agrees()
    {
        return Until([&] { return palettes.GetCount() == 256 && DescribeMirror(palettes) == Ask().second; });
    }
    // Waits until the engine's section differs from the text and the
    // mirrors equal the engine; the new section.
    std::string SettleAwayFrom(const std::string& section)
    {
        std::string now;
        Until([&] {
            const auto [text, description] = Ask();
            now = text;
            return text != section && DescribeMirror(palettes) == description;
        });
        return now;
    }

    // The palette selection holds exactly this palette.
    bool SelectPalette(std::int32_t index)
    {
        if (!Until([&] { return palettes.GetPalette(index) != nullptr; }))
            return false;
        CPrxPalette* palette = palettes.GetPalette(index);
        paletteSelection.Set(palette);
        return Until([&] { return paletteSelection.GetCount() == 1 && paletteSelection.GetItem(0) == palette; });
    }

    // A shown palette window of the size.
    CWindowPalette* Window(const CRect& rect = CRect(0, 0, 900, 500))
    {
        auto* window = new CWindowPalette(&root, &hub);
        root.AddChild(window);
        window->SetRect(rect);
        root.SetVisible(true);
        return window;
    }

    // The engine's display text request, as the display dashboard reports it.
    void SendDisplayText(const std::string& text)
    {
        CMacro macro(EObjectType::DashboardDisplay, 497);
        macro.SetValue(CArgument::CArgumentOfString(text));
        display.OnMacro(macro);
    }

    CTestPaletteDialogs dialogs;
    CPrxPaletteManager& palettes;
    CPrxSelectionPalette& paletteSelection;
    CPrxSelectionFixture& fixtureSelection;
    CPrxDashboardDisplay& display;
};

// A palette section: one palette with its streams, each a fixture label and
// its changes as "<change ...>" texts.
inline std::string Section(std::int32_t index, const std::string& label,
                           const std::vector<std::pair<std::string, std::vector<std::string>>>& streams)
{
    std::string text = "<palettes><palette label=\"" + label + "\" index=\"" + std::to_string(index) + "\">";
    for (const auto& [fixture, changes] : streams) {
        text += "<stream fixture=\"" + fixture + "\">";
        for (const std::string& change : changes)
            text += change;
        text += "</stream>";
    }
    return text + "</palette></palettes>";
}

inline std::string FloatChange(const std::string& attribute, const std::string& value)
{
    return "<change attribute=\"" + attribute + "\"><argument type=\"Float\">" + value + "</argument></change>";
}

} // namespace palette_window_test
