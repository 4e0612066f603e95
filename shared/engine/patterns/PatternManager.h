#pragma once
#include "engine/EnginePart.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAudioInManager;
class CPatternPage;
class TiXmlElement;

// The pattern library (object type PatternManager): the ordered pages of
// pattern generators that matrix layers choose from, and the show-file
// section "patterns". Engine thread only; no lock is taken.
class CPatternManager : public CEnginePart
{
public:
    static constexpr std::int32_t kTypeCount = 31;

    // The audio input is looked up whenever a page is made (may give null).
    using AudioInLookup = std::function<CAudioInManager*()>;

    explicit CPatternManager(CEnginePart* engine, AudioInLookup audioIn = {});
    // Deletes its pages, the last first, and announces the empty list.
    ~CPatternManager() override;

    using CEnginePart::Notify;
    void Notify(std::uint32_t number);

    // Its own commands; pages, patterns and parameters by index 0.
    void OnMacro(const CMacro& macro) override;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_pages.size()); }
    CPatternPage* GetPage(std::int32_t position) const;
    std::int32_t IndexOfPage(const CPatternPage* page) const;
    // The first page whose label equals the text ignoring letter case.
    CPatternPage* FindPage(const std::string& label) const;

    // A page named with the first free "PageNN", placed before the page at the
    // position or at the end (a position not below the count, taken as
    // unsigned); with fill it holds one pattern of every type.
    CPatternPage* AddPage(std::int32_t position, bool quiet, bool fill);
    void RemovePage(CPatternPage* page);
    void MovePage(CPatternPage* page, std::int32_t offset);
    // Deletes every page and announces the empty list; the modified flag
    // stays as it was.
    void ClearPages();
    // A new show's library: one full page.
    void ResetToDefault();

    bool IsModified() const;
    // False clears every page, pattern and parameter flag too.
    void SetModified(bool modified);

    void WriteXml(TiXmlElement& section);
    // Reads the section's page elements; a section without pages gives the
    // default page. Nothing is modified afterwards.
    void ReadXml(const TiXmlElement* section);
    // How many patterns the last read left out.
    std::size_t GetSkippedAtRead() const { return m_skippedAtRead; }

private:
    std::string FirstFreeLabel() const;

    AudioInLookup m_audioIn;
    std::vector<CPatternPage*> m_pages;
    bool m_modified = false;
    std::size_t m_skippedAtRead = 0;
};
