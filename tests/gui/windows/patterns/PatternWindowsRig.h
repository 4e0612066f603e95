#pragma once
// The program's pattern library, matrix, layer selection, options and
// display dashboard on the real engine thread: what the pattern and layer
// windows are tested over. A probe in the file browser's slot answers with
// the "patterns" and "matrix" sections the engine writes, as a saved show
// holds them.
#include "../WindowRig.h"

#include "engine/matrix/Matrix.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternParameterTable.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/matrix/PrxSelectionLayer.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxPatternParameter.h"
#include "proxy/patterns/PrxSelectionPattern.h"
#include "proxy/patterns/PrxSelectionPatternPage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pattern_windows_test {

// The engine's "patterns" and "matrix" sections as text; engine thread.
inline std::optional<std::pair<std::string, std::string>> PatternSections(CEngine& engine, const CMacro&)
{
    TiXmlPrinter printer;
    if (CPatternManager* patterns = engine.GetPatternManager()) {
        TiXmlElement section("patterns");
        patterns->WriteXml(section);
        section.Accept(&printer);
    }
    if (CMatrix* matrix = engine.GetMatrix()) {
        TiXmlElement section("matrix");
        matrix->WriteXml(section);
        section.Accept(&printer);
    }
    return std::make_pair(std::string(printer.CStr()), std::string());
}

struct PatternWindowsTaps
{
    proxytest::CSectionProbe* probe = nullptr;
};

class PatternWindowsRig : public windowrig_test::WindowRig<PatternWindowsTaps>
{
public:
    PatternWindowsRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::PatternManager:
                  case EPartSlot::Matrix:
                  case EPartSlot::SelectionLayer:
                  case EPartSlot::Options:
                      return mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                  case EPartSlot::FileBrowser:
                      return proxytest::OwnPart(probe, owner, PatternSections, EObjectType::FileBrowser);
                  default:
                      return CPartSlot{};
                  }
              },
              {EObjectType::PatternManager, EObjectType::Matrix, EObjectType::SelectionLayer, EObjectType::Options,
               EObjectType::DashboardDisplay})
        , manager(*hub.GetPatternManager())
        , pages(*hub.GetSelectionPatternPage())
        , patterns(*hub.GetSelectionPattern())
    {
    }

    // The sections once the engine has handled everything sent before.
    std::string Sections() { return AskProbe(*probe, ECommand::GetCount).first; }

    // Every pattern of every page mirrored with its label and parameters.
    bool Mirrored()
    {
        for (std::uint32_t p = 0; p < manager.GetPageCount(); ++p) {
            CPrxPatternPage* page = manager.GetPage(std::int32_t(p));
            if (!page || page->GetLabel().empty())
                return false;
            for (std::uint32_t i = 0; i < page->GetPatternCount(); ++i) {
                CPrxPattern* pattern = page->GetPattern(std::int32_t(i));
                if (!pattern || pattern->GetType() >= 31 || pattern->GetLabel() == "Unknown")
                    return false;
                if (pattern->GetParameterCount() != PatternParametersOfType(pattern->GetType()).size())
                    return false;
                for (std::uint32_t k = 0; k < pattern->GetParameterCount(); ++k)
                    if (pattern->GetParameter(std::int32_t(k))->GetLabel().empty())
                        return false;
            }
        }
        return true;
    }

    // Appends pages, full ones (31 patterns) where asked, and waits for them.
    bool AddPages(const std::vector<bool>& full)
    {
        const std::uint32_t expected = manager.GetPageCount() + std::uint32_t(full.size());
        for (bool each : full) {
            if (each)
                manager.AddDefaultPage(-1);
            else
                manager.AddPage(-1);
        }
        return UntilPatiently([&] { return manager.GetPageCount() == expected && Mirrored(); });
    }

    bool AddPatterns(std::int32_t p, const std::vector<std::int32_t>& types)
    {
        CPrxPatternPage* page = Page(p);
        if (!page)
            return false;
        const std::uint32_t expected = page->GetPatternCount() + std::uint32_t(types.size());
        for (std::int32_t type : types)
            page->AddPattern(type, -1);
        return UntilPatiently([&] { return page->GetPatternCount() == expected && Mirrored(); });
    }

    bool UntilPatiently(const std::function<bool()>& done)
    {
        return proxytest::PlayFramesUntil(rig.engine, hub, done, [this] { root.Tick(0.04); }, std::chrono::seconds(120));
    }

    CPrxPatternPage* Page(std::int32_t p) const { return manager.GetPage(p); }
    CPrxPattern* Pattern(std::int32_t p, std::int32_t i) const
    {
        CPrxPatternPage* page = Page(p);
        return page ? page->GetPattern(i) : nullptr;
    }

    bool SelectPages(const std::vector<std::int32_t>& indexes)
    {
        std::vector<CPrxPatternPage*> chosen;
        for (std::int32_t index : indexes)
            chosen.push_back(Page(index));
        pages.SetList(chosen);
        return pages.GetItems() == chosen;
    }

    bool SelectPatterns(std::int32_t p, const std::vector<std::int32_t>& indexes)
    {
        std::vector<CPrxPattern*> chosen;
        for (std::int32_t index : indexes)
            chosen.push_back(Pattern(p, index));
        patterns.SetList(chosen);
        return patterns.GetItems() == chosen;
    }

    CPrxPatternManager& manager;
    CPrxSelectionPatternPage& pages;
    CPrxSelectionPattern& patterns;
};

} // namespace pattern_windows_test
