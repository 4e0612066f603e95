#pragma once
// The program's pattern library, matrix, layer selection, options and
// display dashboard on the real engine thread: what the pattern and layer
// windows are tested over. A probe in the file browser's slot answers with
// the "patterns" and "matrix" sections the engine writes, as a saved show
// holds them, and a spy on those parts notes every request that changes
// something with the number of the batch it came in, so that a test reads
// what a press sent as whole batches.
#include "../WindowRig.h"

#include "engine/matrix/Matrix.h"
#include "engine/vocabulary/Command.h"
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

#include <cstring>
#include <mutex>
#include <optional>
#include <set>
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

// The requests that change something (every command but those that read:
// "Get...", "ccGet...", the digest and the matrix's reads without a name),
// each with the engine's batch count when it arrived. Engine thread
// writes, the test reads.
class CPatternEditSpy
{
public:
    void Note(const CMacro& macro, std::uint32_t batch)
    {
        const std::int32_t command = macro.GetCommand();
        const char* name = CommandName(command);
        // Width, height, member count, layer count, mask and mix.
        static const std::set<std::int32_t> kMatrixReads = {519, 521, 523, 524, 615, 617};
        const bool matrix = macro.GetObjectType() == EObjectType::Matrix ||
                            macro.GetObjectType() == EObjectType::MatrixLayer;
        if (command == ECommand::ccDigest || (matrix && kMatrixReads.count(command)) ||
            (name && (std::strncmp(name, "Get", 3) == 0 || std::strncmp(name, "ccGet", 5) == 0)))
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_noted.emplace_back(batch, Line(macro));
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

    // "type/command@indexes value"; a point is written "x,y", an image by
    // its size and whether every pixel of it is opaque white.
    static std::string Line(const CMacro& macro)
    {
        CMacro bare = macro;
        bare.SetValue(CArgument());
        if (macro.GetValue().GetKind() == ArgumentKind::Point) {
            const CPoint point = macro.GetValue().GetPoint();
            return proxytest::RequestLine(bare, 4, false) + " Point:" + std::to_string(point.GetX()) + "," +
                   std::to_string(point.GetY());
        }
        if (macro.GetValue().GetKind() != ArgumentKind::Image)
            return proxytest::RequestLine(macro, 4, false);
        const CQuorvixImage image = macro.GetValue().GetImage();
        bool white = true;
        for (std::uint32_t y = 0; y < image.GetHeight() && white; ++y)
            for (std::uint32_t x = 0; x < image.GetWidth() && white; ++x)
                white = image.GetPixelXY(x, y) == CColourRgba(255, 255, 255, 255);
        return proxytest::RequestLine(bare, 4, false) + " Image:" + std::to_string(image.GetWidth()) + "x" +
               std::to_string(image.GetHeight()) + (white ? " white" : "");
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<std::uint32_t, std::string>> m_noted;
};

struct PatternWindowsTaps
{
    proxytest::CSectionProbe* probe = nullptr;
    CPatternEditSpy spy;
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
                  case EPartSlot::Options: {
                      CPartSlot part = mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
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
                      return part;
                  }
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
