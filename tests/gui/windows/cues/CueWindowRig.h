#pragma once
// The program's fixture manager, cue manager, the fixture, cuelist and cue
// selections, the display dashboard and the matrix on the real engine
// thread, with the test personalities: what the cuelist window and its
// dialogs are tested over. A probe in a spare slot loads cuelists into the
// engine from a show text and writes the engine's cuelists back as a show.
#include "../WindowRig.h"

#include "engine/cues/CueManager.h"
#include "gui/widgets/AreaGrid.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/matrix/MatrixSlot.h"
#include "engine/options/OptionsSlot.h"
#include "engine/selection/SelectionActionSlots.h"
#include "engine/selection/SelectionSlots.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/selection/PrxSelectionCue.h"
#include "proxy/selection/PrxSelectionCueTarget.h"
#include "proxy/selection/PrxSelectionCuelist.h"

#include <tinyxml.h>

#include <optional>
#include <string>
#include <utility>

namespace cuewindow_test {

// On the engine thread: SetLabel with a show text replaces the engine's
// cuelists by the show's; every request then writes the cuelists down as
// "<show><cuelists>...</cuelists></show>".
inline std::optional<std::pair<std::string, std::string>> CueShow(CEngine& engine, const CMacro& macro)
{
    CCueManager* cues = engine.GetCueManager();
    if (!cues)
        return std::nullopt;
    if (macro.GetCommand() == ECommand::SetLabel) {
        TiXmlDocument document;
        document.Parse(macro.GetValue().GetString().c_str());
        if (const TiXmlElement* show = document.RootElement())
            if (const TiXmlElement* section = show->FirstChildElement("cuelists")) {
                cues->RemoveAll();
                cues->ReadXml(section);
            }
    }
    TiXmlElement show("show");
    auto* section = new TiXmlElement("cuelists");
    cues->WriteXml(section);
    show.LinkEndChild(section);
    TiXmlPrinter printer;
    show.Accept(&printer);
    return std::make_pair(std::string(printer.Str()), std::string());
}

// What the engine's thread writes: the probe it owns.
struct CueWindowTaps
{
    proxytest::CSectionProbe* probe = nullptr;
};

class CueWindowRig : public windowrig_test::WindowRig<CueWindowTaps>
{
public:
    CueWindowRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::CueManager:
                      return MakeCueManagerSlot(owner);
                  case EPartSlot::SelectionCue:
                      return MakeSelectionCueSlot(owner);
                  case EPartSlot::SelectionCuelist:
                      return MakeSelectionCuelistSlot(owner);
                  // A cue's Tasks "Change" selects the cue's action.
                  case EPartSlot::SelectionAction:
                      return MakeSelectionActionSlot(owner);
                  case EPartSlot::Matrix:
                      return MakeMatrixSlot(owner);
                  case EPartSlot::Dumper:
                      return proxytest::OwnPart(probe, owner, CueShow, EObjectType::Dumper);
                  default:
                      return CPartSlot{};
                  }
              },
              {EObjectType::CueManager, EObjectType::SelectionCuelist, EObjectType::SelectionCue,
               EObjectType::SelectionAction})
        , cues(*hub.GetCueManager())
        , cuelists(*hub.GetSelectionCuelist())
        , cueSelection(*hub.GetSelectionCue())
        , targets(*hub.GetSelectionCueTarget())
        , fixtures(*hub.GetFixtureManager())
        , fixtureSelection(*hub.GetSelectionFixture())
    {
    }

    // The engine's cuelists as a show, after everything posted before.
    std::string Saved(const std::string& load = std::string())
    {
        return AskProbe(*probe, load.empty() ? ECommand::GetLabel : ECommand::SetLabel, load).first;
    }

    // Loads the show's cuelists and waits until the mirror holds as many
    // cuelists, each with as many cues and targets as the show names.
    bool Load(const std::string& show, const std::vector<std::pair<int, int>>& cuesAndTargets)
    {
        Saved(show);
        return Until([&] {
            if (cues.GetCount() != static_cast<int32_t>(cuesAndTargets.size()))
                return false;
            for (std::size_t l = 0; l < cuesAndTargets.size(); ++l) {
                const CPrxCuelist* list = cues.GetCuelist(static_cast<int32_t>(l));
                if (!list || list->GetCount() != static_cast<std::uint32_t>(cuesAndTargets[l].first) ||
                    list->GetCountTarget() != static_cast<std::uint32_t>(cuesAndTargets[l].second))
                    return false;
                for (std::uint32_t c = 0; c < list->GetCount(); ++c)
                    if (list->GetCue(c)->GetNumber().GetMajor() == 0)
                        return false;
            }
            return true;
        });
    }

    // Makes the cue selection exactly these cues of the cuelist, in order.
    bool SelectCues(const CPrxCuelist& list, const std::vector<int>& rows)
    {
        std::vector<CPrxCue*> wanted;
        for (int row : rows)
            wanted.push_back(list.GetCue(static_cast<std::uint32_t>(row)));
        cueSelection.ClearAll();
        if (!wanted.empty())
            cueSelection.AddList(wanted);
        return Until([&] {
            if (cueSelection.GetCount() != wanted.size())
                return false;
            for (std::size_t i = 0; i < wanted.size(); ++i)
                if (cueSelection.GetItem(i) != wanted[i])
                    return false;
            return true;
        });
    }

    CPrxCueManager& cues;
    CPrxSelectionCuelist& cuelists;
    CPrxSelectionCue& cueSelection;
    CPrxSelectionCueTarget& targets;
    CPrxFixtureManager& fixtures;
    CPrxSelectionFixture& fixtureSelection;
};

} // namespace cuewindow_test

namespace cuewindow_test {

// A point inside the cell, in the grid's own coordinates.
inline CPoint CellPoint(const CAreaGrid& grid, std::int32_t column, std::int32_t row)
{
    return CPoint(3 + grid.GetColumnRect(static_cast<std::uint32_t>(column)).GetX() + 2,
                  grid.GetScrollbarWidth() + 2 + row * grid.GetRowHeight() + 2 - grid.GetScrollOffset());
}

// A press and release on the cell, as the pointer gives them.
inline void PressCell(CAreaGrid& grid, std::int32_t column, std::int32_t row)
{
    bool handled = false;
    grid.OnPointerDown(CellPoint(grid, column, row), 1, handled);
    grid.OnPointerUp(CellPoint(grid, column, row), handled);
}

// A press on one cell dragged to another, then released.
inline void DragCells(CAreaGrid& grid, std::int32_t column1, std::int32_t row1, std::int32_t column2, std::int32_t row2)
{
    bool handled = false;
    grid.OnPointerDown(CellPoint(grid, column1, row1), 1, handled);
    grid.OnPointerMove(CellPoint(grid, column2, row2));
    grid.OnPointerUp(CellPoint(grid, column2, row2), handled);
}

// The first press selects the cell, as the pointer's double click does.
inline void DoubleClickCell(CAreaGrid& grid, std::int32_t column, std::int32_t row)
{
    PressCell(grid, column, row);
    bool handled = false;
    grid.OnDoubleClick(CellPoint(grid, column, row), 1, handled);
}

} // namespace cuewindow_test
