/*
 * Draws a fixed set of text lines beside a caption bar, filled in from facts the application hands
 * over beforehand. SetFacts stores them for the whole program and the constructor copies them, so
 * it must be called before the page is made. GetLines puts the texts together afresh on each Draw.
 */
#include "gui/windows/options/WindowOptionsAbout.h"

#include "gui/widgets/AreaCaptionBar.h"
#include "utils/system/OperatingSystem.h"

#include <cctype>

namespace {

CWindowOptionsAbout::SFacts g_facts;

// Works byte by byte. The cast to unsigned char is required because toupper is undefined for
// negative values other than EOF, which a plain char above 127 can become.
std::string UpperCased(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void CWindowOptionsAbout::SetFacts(const SFacts& facts)
{
    g_facts = facts;
}

// Keeps its own copy of the facts, so a later SetFacts leaves this page unchanged.
CWindowOptionsAbout::CWindowOptionsAbout(CArea2* parent) : CArea2(parent, false), m_facts(g_facts)
{
    SetName("CWindowOptionsAbout");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("About", true, true);
    AddChild(m_captionBar);
}

std::vector<CWindowOptionsAbout::SLine> CWindowOptionsAbout::GetLines() const
{
    const std::string site = m_facts.webAddress.empty() ? std::string("our web site") : m_facts.webAddress;
    // An empty edition drops its separating space as well, so the line then begins with "Version".
    std::vector<SLine> lines = {
        {20, (m_facts.edition.empty() ? "" : m_facts.edition + " ") + "Version " + FormatVersionText(m_facts.version)},
        {40, "For " + GetOperatingSystemName()},
        {80, "Help with the desk and new versions of its software are found on the web."},
        {100, "Visit " + site + " for support and updates."},
        {180, "This software is licensed, not sold, for use with this desk."},
        {200, "Copying, changing or passing it on needs the maker's written consent."},
        {220, "It comes without warranty beyond what the law requires."},
        {240, "Names of products shown here belong to their owners."},
    };
    // Done last, so that the inserted edition, address and system name are upper-cased too.
    for (SLine& line : lines)
        line.text = UpperCased(line.text);
    return lines;
}

void CWindowOptionsAbout::Layout()
{
    // The bar keeps the width it already has; only its height follows the page.
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), GetHeight()));
}

void CWindowOptionsAbout::Draw(CBaseImage& view)
{
    for (const SLine& line : GetLines())
        DrawText(view, line.text, GetDimColour(), CPoint(60, line.y), 0, 0);
}
