#pragma once
#include "gui/Area2.h"
#include "utils/system/VersionNumber.h"

#include <string>
#include <vector>

class CAreaCaptionBar;

// The options page that tells which edition and version runs and on which
// operating system, where support is found, and the legal notice. It
// observes nothing and has no controls.
//
// User-interface thread only.
class CWindowOptionsAbout : public CArea2
{
public:
    // What the application tells of itself; pages made afterwards show it.
    struct SFacts
    {
        std::string edition;
        CVersionNumber version;
        // The running edition's web site.
        std::string webAddress;
    };
    static void SetFacts(const SFacts& facts);

    explicit CWindowOptionsAbout(CArea2* parent);

    // The page's lines, upper-cased, each with the height it is drawn at.
    struct SLine
    {
        std::int32_t y;
        std::string text;
    };
    std::vector<SLine> GetLines() const;
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    CAreaCaptionBar* m_captionBar;
    SFacts m_facts;
};
