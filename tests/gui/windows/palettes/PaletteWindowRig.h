#pragma once
// The palette windows over the real engine thread: the program's palette
// manager, palette selection and palette dashboard beside the fixture
// manager, selections, programmer and display dashboard of the main-screen
// rig, a probe that reads and loads the engine's "palettes" section on the
// engine thread, and a stand-in for the choosers the palette window asks
// other parts of the program for.
#include "../MainScreenEngine.h"
#include "../../widgets/WidgetTestSupport.h"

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
#include <tinyxml.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace palette_window_test {

inline std::string ChangeText(std::uint32_t attribute, const CArgument& value)
{
    return std::to_string(attribute) + "=" + std::to_string(value.GetKind()) + ":" + value.ToText();
}

// Every palette that is not empty: "index 'label' [stream: changes] ...".
inline std::string DescribeEngine(const CPaletteManager& manager)
{
    std::string text;
    for (std::int32_t index = 0; index < manager.GetCount(); ++index) {
        const CPalette* palette = manager.GetPalette(static_cast<std::uint64_t>(index));
        if (palette->IsEmpty())
            continue;
        text += std::to_string(index) + " '" + palette->GetLabel() + "'";
        for (std::int32_t s = 0; s < palette->GetCount(); ++s) {
            const CPaletteStream* stream = palette->GetStream(s);
            text += " [" + stream->GetLabel() + ":";
            for (std::uint32_t c = 0; c < stream->GetCount(); ++c)
                text += " " + ChangeText(stream->GetChange(c)->GetAttribute(), stream->GetChange(c)->GetValue());
            text += "]";
        }
        text += "\n";
    }
    return text;
}

inline std::string DescribeMirror(const CPrxPaletteManager& manager)
{
    std::string text;
    for (std::int32_t index = 0; index < manager.GetCount(); ++index) {
        const CPrxPalette* palette = manager.GetPalette(index);
        if (palette->IsEmpty())
            continue;
        text += std::to_string(index) + " '" + palette->GetLabel() + "'";
        for (std::int32_t s = 0; s < palette->GetStreamCount(); ++s) {
            const CPrxPaletteStream* stream = palette->GetStream(s);
            text += " [" + stream->GetLabel() + ":";
            for (std::int32_t c = 0; c < stream->GetCount(); ++c)
                text += " " + ChangeText(stream->GetChange(c)->GetAttribute(), stream->GetChange(c)->GetValue());
            text += "]";
        }
        text += "\n";
    }
    return text;
}

// In the astronomic clock's slot, answering on the engine thread: every
// request gets the "palettes" section and the description of the engine's
// palettes; a request carrying a text first loads that text as the section.
class CPaletteProbe : public CEnginePart
{
public:
    explicit CPaletteProbe(CEngine& engine) : CEnginePart(&engine, EObjectType::AstronomicClock), m_engine(engine) {}

    void OnMacro(const CMacro& macro) override
    {
        CPaletteManager* manager = m_engine.GetPaletteManager();
        if (!manager)
            return;
        if (macro.GetValue().GetKind() == ArgumentKind::String) {
            TiXmlDocument document;
            document.Parse(macro.GetValue().GetString().c_str());
            if (const TiXmlElement* section = document.RootElement())
                manager->ReadXml(*section);
        }
        TiXmlElement section("palettes");
        manager->WriteXml(section);
        TiXmlPrinter printer;
        section.Accept(&printer);
        std::lock_guard<std::mutex> lock(m_lock);
        m_section = printer.Str();
        m_description = DescribeEngine(*manager);
        ++m_answers;
    }

    std::uint64_t Answers()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_answers;
    }
    std::pair<std::string, std::string> Taken()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return {m_section, m_description};
    }

private:
    CEngine& m_engine;
    std::mutex m_lock;
    std::string m_section;
    std::string m_description;
    std::uint64_t m_answers = 0;
};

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

class PaletteWindowRig
{
public:
    PaletteWindowRig()
        : rig([this](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            if (slot == EPartSlot::PaletteManager || slot == EPartSlot::SelectionPalette ||
                slot == EPartSlot::DashboardPalette)
                return mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
            if (slot == EPartSlot::AstronomicClock) {
                probe = new CPaletteProbe(owner);
                part.object = probe;
                part.part = probe;
                part.destroy = [this] {
                    delete probe;
                    probe = nullptr;
                };
            }
            return part;
        })
        , hub(rig.hub)
        , palettes(*hub.GetPaletteManager())
        , paletteSelection(*hub.GetSelectionPalette())
        , fixtureSelection(*hub.GetSelectionFixture())
        , display(*hub.GetDashboardDisplay())
        , root(nullptr, false, 1280, 800)
    {
        for (std::int32_t type : {EObjectType::PaletteManager, EObjectType::SelectionPalette,
                                  EObjectType::DashboardPalette}) {
            CMacro notify = proxytest::MakeMacro(type, ECommand::Notify);
            notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
            hub.Receive(proxytest::BatchOf({notify}));
        }
        CWindowPalette::SetDialogs(&dialogs);
    }
    ~PaletteWindowRig() { CWindowPalette::SetDialogs(nullptr); }

    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }

    // The engine's section and description after everything posted before;
    // with a text, after loading it as the section.
    std::pair<std::string, std::string> Ask(const std::string& load = {})
    {
        const std::uint64_t before = probe->Answers();
        CMacro ask(EObjectType::AstronomicClock, ECommand::GetLabel);
        if (!load.empty())
            ask.SetValue(CArgument::CArgumentOfString(load));
        CMacroBatch batch;
        batch.Add(ask);
        rig.engine.Post(batch);
        Until([&] { return probe->Answers() > before; });
        return probe->Taken();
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

    widget_test::InstalledResources resources;
    CPaletteProbe* probe = nullptr;
    CTestPaletteDialogs dialogs;
    mainscreen_test::MainScreenEngine rig;
    proxytest::TestHub& hub;
    CPrxPaletteManager& palettes;
    CPrxSelectionPalette& paletteSelection;
    CPrxSelectionFixture& fixtureSelection;
    CPrxDashboardDisplay& display;
    CArea2 root;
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
