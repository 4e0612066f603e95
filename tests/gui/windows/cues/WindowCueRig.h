#pragma once
// The cue window's world on the real engine thread: the program's fixture,
// cue, palette, selection, display and library parts with their mirrors,
// the test personalities, and two helpers on the engine side: a probe that
// loads a show's "cuelists" and "palettes" sections and writes them down
// again, and a spy on the cue, cue-selection and display parts that notes
// every edit request with the number of the batch it came in, so that a
// test reads what the window sent as whole batches.
#include "../WindowRig.h"
#include "../../../proxy/cues/CueEngineRig.h"

#include "engine/palettes/PaletteManager.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/selection/PrxSelectionCue.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace windowcue_test {

// Loads (SetLabel with a show's text) and writes down (GetLabel) the
// cuelists and palettes sections, with a description of the cuelists.
// Engine thread; the probe answering with it stands in the timecode
// manager's slot, as that type.
inline std::optional<std::pair<std::string, std::string>> CueAndPaletteShow(CEngine& engine, const CMacro& macro)
{
    CCueManager* cues = engine.GetCueManager();
    CPaletteManager* palettes = engine.GetPaletteManager();
    if (!cues || !palettes)
        return std::nullopt;
    if (macro.GetCommand() == ECommand::SetLabel) {
        TiXmlDocument document;
        document.Parse(macro.GetValue().GetString().c_str());
        if (const TiXmlElement* show = document.RootElement()) {
            if (const TiXmlElement* section = show->FirstChildElement("palettes"))
                palettes->ReadXml(*section);
            if (const TiXmlElement* section = show->FirstChildElement("cuelists")) {
                cues->RemoveAll();
                cues->SetModified(false);
                cues->ReadXml(section);
            }
        }
    }
    TiXmlElement show("show");
    auto* cuelists = new TiXmlElement("cuelists");
    cues->WriteXml(cuelists);
    show.LinkEndChild(cuelists);
    auto* paletteSection = new TiXmlElement("palettes");
    palettes->WriteXml(*paletteSection);
    show.LinkEndChild(paletteSection);
    TiXmlPrinter printer;
    show.Accept(&printer);
    return std::make_pair(std::string(printer.Str()), cuetest::DescribeEngine(*cues));
}

// The edit requests the parts received, each with the engine's batch count
// when it arrived. Engine thread writes, the test reads.
class CWindowCueEditSpy
{
public:
    void Note(const CMacro& macro, std::uint32_t batch)
    {
        static const std::set<std::int32_t> kEdits = {ECommand::AddAttribute, ECommand::RemoveAttribute,
                                                      ECommand::Add,          ECommand::ccSetArgument,
                                                      146,                    206,
                                                      ECommand::Set,          496};
        if (!kEdits.count(macro.GetCommand()))
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_noted.emplace_back(batch, proxytest::RequestLine(macro, 4, false));
    }
    // The requests noted since the last call, grouped by batch.
    std::vector<std::vector<std::string>> Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::vector<std::string>> batches;
        std::uint32_t last = 0;
        for (const auto& [batch, line] : m_noted) {
            if (batches.empty() || batch != last)
                batches.emplace_back();
            batches.back().push_back(line);
            last = batch;
        }
        m_noted.clear();
        return batches;
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_noted.size();
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<std::uint32_t, std::string>> m_noted;
};

// What the engine's thread writes: the probe it owns and the spy's notes.
struct WindowCueTaps
{
    proxytest::CSectionProbe* probe = nullptr;
    CWindowCueEditSpy spy;
};

class WindowCueRig : public windowrig_test::WindowRig<WindowCueTaps>
{
public:
    WindowCueRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  switch (slot) {
                  case EPartSlot::CueManager:
                  case EPartSlot::SelectionCue:
                  case EPartSlot::DashboardDisplay: {
                      part = mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                      CEnginePart* inner = part.part;
                      auto receive = part.receive;
                      CEngine* engine = &owner;
                      part.receive = [this, inner, receive, engine](const CMacro& macro) {
                          spy.Note(macro, engine->GetReceivedBatchCount());
                          if (receive)
                              receive(macro);
                          else if (inner)
                              inner->OnMacro(macro);
                      };
                      break;
                  }
                  case EPartSlot::PlaybackManager:
                  case EPartSlot::PaletteManager:
                  case EPartSlot::GoboManager:
                  case EPartSlot::ColourManager:
                  case EPartSlot::Options:
                      part = mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                      break;
                  case EPartSlot::TimecodeManager:
                      part = proxytest::OwnPart(probe, owner, CueAndPaletteShow, EObjectType::TimecodeManager);
                      break;
                  default:
                      break;
                  }
                  return part;
              },
              {EObjectType::CueManager, EObjectType::PaletteManager, EObjectType::SelectionCue,
               EObjectType::DashboardDisplay, EObjectType::Options, EObjectType::PlaybackManager})
        , cues(*hub.GetCueManager())
        , palettes(*hub.GetPaletteManager())
        , cueSelection(*hub.GetSelectionCue())
    {
    }

    // The show's sections and the engine's description of its cuelists, after
    // loading the show when one is given.
    std::pair<std::string, std::string> Ask(const std::string& load = std::string())
    {
        return AskProbe(*probe, load.empty() ? ECommand::GetLabel : ECommand::SetLabel, load);
    }

    // Waits until the cue mirror equals the engine; the show's sections then.
    std::string Settle()
    {
        std::string show;
        std::string mirror;
        std::string engine;
        const bool settled = Until([&] {
            const auto [now, description] = Ask();
            show = now;
            mirror = cuetest::DescribeMirror(cues);
            engine = description;
            return mirror == engine;
        });
        // A mirror that never settles is a fault of its own, not a wait.
        EXPECT_TRUE(settled) << "the cue mirror:\n" << mirror << "the engine:\n" << engine;
        return show;
    }

    // Loads the show and waits until the mirrors hold it.
    bool Load(const std::string& show, std::int32_t paletteWithStreams = -1)
    {
        Ask(show);
        Settle();
        if (paletteWithStreams >= 0 &&
            !Until([&] {
                const CPrxPalette* palette = palettes.GetPalette(paletteWithStreams);
                return palette && palette->GetStreamCount() > 0;
            }))
            return false;
        return cues.GetCount() > 0;
    }

    // Makes the cue the only selected one and waits for the mirror.
    bool SelectCue(std::int32_t cuelist, std::uint32_t position)
    {
        CPrxCuelist* list = cues.GetCuelist(cuelist);
        CPrxCue* cue = list ? list->GetCue(position) : nullptr;
        if (!cue)
            return false;
        if (cueSelection.GetCount() == 1 && cueSelection.GetItem(0) == cue)
            return true;
        cueSelection.Set(cue);
        // The spy forgets the request, so that a test reads only what comes after.
        const bool done = Until([&] {
            return cueSelection.GetCount() == 1 && cueSelection.GetItem(0) == cue && spy.Count() > 0;
        });
        spy.Take();
        return done;
    }

    CPrxCueManager& cues;
    CPrxPaletteManager& palettes;
    CPrxSelectionCue& cueSelection;
};

} // namespace windowcue_test
