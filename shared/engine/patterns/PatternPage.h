#pragma once
#include "engine/EnginePart.h"
#include "engine/patterns/BasePatternPage.h"

#include <cstdint>
#include <string>
#include <vector>

class CAudioInManager;
class CSkippedItems;
class CPattern;
class CPatternManager;
class TiXmlElement;
class TiXmlNode;

// A page of the pattern library (object type PatternPage): a labelled,
// ordered list of at most 32 patterns, which it owns. Engine thread only.
class CPatternPage : public CEnginePart, public CBasePatternPage
{
public:
    static constexpr std::uint32_t kMaxPatterns = 32;

    // The audio input is handed to the equalizer patterns the page makes
    // (may be null).
    CPatternPage(CPatternManager* manager, CAudioInManager* audioIn);
    // Deletes its patterns, the last first.
    ~CPatternPage() override;

    using CEnginePart::Notify;
    // A notification of the page at its position.
    void Notify(std::uint32_t number);

    // Macros of patterns and parameters go to the pattern at index 1; the
    // page's own commands are carried out.
    void OnMacro(const CMacro& macro) override;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_patterns.size()); }
    CPattern* GetPattern(std::int32_t position) const;
    std::int32_t IndexOfPattern(const CPattern* pattern) const;
    // The first pattern whose label equals the text ignoring letter case.
    CPattern* FindPattern(const std::string& label) const;
    // Position in the manager, -1 outside it.
    std::int32_t GetIndex() const;
    CPatternManager* GetManager() const { return m_manager; }
    CAudioInManager* GetAudioIn() const { return m_audioIn; }

    // Makes a pattern of the type and places it before the pattern at the
    // position, or at the end when the position (taken as unsigned) is not
    // below the count. Null, with nothing changed or sent, on a full page.
    CPattern* AddPattern(std::int32_t type, bool quiet, std::int32_t position);
    void RemovePattern(CPattern* pattern);
    // Swaps the pattern with its neighbour for an offset of +1 or -1.
    void MovePattern(CPattern* pattern, std::int32_t offset);
    // Deletes every pattern, the last first, and announces the empty list;
    // the modified flag stays as it was.
    void ClearPatterns();
    void SetLabel(const std::string& label);

    bool IsModified() const;
    // False clears the patterns' flags too.
    void SetModified(bool modified);

    void WriteXml(TiXmlElement& element);
    // Patterns without "type" and those beyond the page's limit are left
    // out and counted in the given tallies when there are any.
    void ReadXml(const TiXmlNode& node, CSkippedItems* withoutType = nullptr, CSkippedItems* beyondLimit = nullptr,
                 CSkippedItems* unlabelled = nullptr);

private:
    CPatternManager* m_manager;
    CAudioInManager* m_audioIn;
    std::vector<CPattern*> m_patterns;
    bool m_modified = false;
};
