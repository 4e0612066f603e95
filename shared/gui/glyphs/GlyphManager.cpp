/*
 * Serves glyph images by page and glyph name, and composes panel, caption and grid frame
 * backgrounds from corner and side glyphs of the "display" page. Pages are loaded first, since
 * lookups go through them. Composing follows one pattern: fill the area with a plain alpha, then
 * paste pieces turned to suit each edge. Finished panels and scan line images are kept in small
 * lists ordered by last use, while tinted panels are shared with their holders through weak
 * references. ClearCaches drops these stored results but leaves the pages loaded.
 */
#include "gui/glyphs/GlyphManager.h"

#include "gui/glyphs/GlyphPageList.h"
#include "gui/glyphs/PageSummary.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kLogSource = "GlyphManager";
constexpr const char* kDisplayPage = "display";

std::string UpperCased(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = UpperCaseAscii(c);
    return upper;
}

// Negative sizes become 0; a plain cast would turn -1 into 4294967295.
std::uint32_t Side(std::int32_t value)
{
    return static_cast<std::uint32_t>(std::max(value, 0));
}

// Makes the image width x height with every pixel transparent black.
void ClearTo(CQuorvixImage& image, std::int32_t width, std::int32_t height)
{
    image.Resize(Side(width), Side(height), true);
    image.Fill(CColourRgba(0u), false);
}

// Changes alpha only, so after ClearTo the image is black at the given opacity.
void SetAllAlpha(CQuorvixImage& image, std::uint8_t alpha)
{
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y) {
        CColourRgba* row = image.GetRow(y);
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
            row[x].SetAlpha(alpha);
    }
}

void Paste(CQuorvixImage& target, const CQuorvixImage& piece, std::int32_t x, std::int32_t y)
{
    target.CopyImageAt(CPoint(x, y), piece, false);
}

// The side pasted along the four edges, one pixel apart, turning a quarter
// clockwise before each edge after the top one. Horizontal runs go from
// xStart to width - cw - 1, vertical runs from yStart to height - ch - 1.
void PasteSides(CQuorvixImage& target, CQuorvixImage side, std::int32_t cw, std::int32_t ch, std::int32_t xStart,
                std::int32_t yStart)
{
    // Without a side glyph the panel keeps its fill and corners. The side is taken by value, so
    // the turns below leave the caller's copy alone.
    if (side.GetWidth() == 0 || side.GetHeight() == 0)
        return;
    const std::int32_t width = target.GetWidth();
    const std::int32_t height = target.GetHeight();
    // Stops just short of the far corner: with width 100 and cw 16 the last paste is at 83 and the
    // corner begins at 84.
    for (std::int32_t x = xStart; x <= width - cw - 1; ++x)
        Paste(target, side, x, 0);
    side.Rotate(90);
    for (std::int32_t y = yStart; y <= height - ch - 1; ++y)
        Paste(target, side, width - cw, y);
    side.Rotate(90);
    for (std::int32_t x = xStart; x <= width - cw - 1; ++x)
        Paste(target, side, x, height - ch);
    side.Rotate(90);
    for (std::int32_t y = yStart; y <= height - ch - 1; ++y)
        Paste(target, side, 0, y);
}

} // namespace

void CGlyphManager::Load(const std::string& resourceDirectory)
{
    LoadFrom((std::filesystem::path(resourceDirectory) / "glyphs").string());
}

void CGlyphManager::LoadFrom(const std::string& folder)
{
    m_folderPath = folder;
    LogMessage(kLogSource, "Loading from \"" + folder + "\"", 1);
    // The gobo libraries lie in folders inside their page's folder.
    LoadPageFolders(folder, m_pages, true);
    LogPageSummary(kLogSource, m_pages);
}

CGlyphPage* CGlyphManager::FindPage(const std::string& name) const
{
    return FindPageIn(m_pages, name);
}

void CGlyphManager::ReportMissingPage(const std::string& pageName)
{
    // The set remembers upper-cased names, so a missing page is logged once however often it is
    // asked for and in whatever case.
    if (m_reportedMissing.insert(UpperCased(pageName)).second)
        LogMessage("CGlyphManager", "Could not find \"" + pageName + "\" page", 1);
}

CQuorvixImage CGlyphManager::GetImage(const std::string& pageName, const std::string& glyphName, std::int32_t size)
{
    CQuorvixImage image;
    // The size is doubled into a width: size 32 asks the page for 64. If the page is missing, the
    // caller gets an image nothing was drawn into.
    if (const CGlyphPage* page = FindPage(pageName))
        page->GetImage(image, glyphName, 2 * size);
    else
        ReportMissingPage(pageName);
    return image;
}

void CGlyphManager::GetImageOfWidth(CQuorvixImage& image, const std::string& pageName, const std::string& glyphName,
                                    std::int32_t width)
{
    // If the page is missing, the caller's image stays as it was.
    if (const CGlyphPage* page = FindPage(pageName))
        page->GetImage(image, glyphName, width);
    else
        ReportMissingPage(pageName);
}

void CGlyphManager::DrawImage(CQuorvixImage& image, const std::string& pageName, const std::string& glyphName,
                              std::int32_t width, std::int32_t height, const CColourRgba& colour,
                              std::int32_t pickWidth)
{
    // Unlike the two getters above, a missing page is passed over here without a log entry.
    if (CGlyphPage* page = FindPage(pageName))
        page->GetColouredImage(image, glyphName, width, height, colour, pickWidth);
}

void CGlyphManager::GeneratePanelImage(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool on,
                                       bool down)
{
    // Counts panels really composed, for the panel cache and for shared panels; a cache hit does
    // not add to it.
    ++m_panelBuilds;
    ClearTo(image, width, height);
    // The middle is opaque when on and down, 165 of 255 when on and up, and fully transparent when
    // off.
    SetAllAlpha(image, on ? (down ? 255 : 165) : 0);

    CQuorvixImage corner;
    CQuorvixImage side;
    // This look asks for width 32 itself, whereas the other three go through GetImage and so ask
    // for 64.
    if (on && down) {
        GetImageOfWidth(corner, kDisplayPage, "corner_on_down", 32);
        GetImageOfWidth(side, kDisplayPage, "side_on_down", 32);
    } else {
        const std::string look = std::string(on ? "_on" : "_off") + (down ? "_down" : "_up");
        corner = GetImage(kDisplayPage, "corner" + look, 32);
        side = GetImage(kDisplayPage, "side" + look, 32);
    }

    // Measured before the corner is turned; the positions below and the side runs rely on these
    // unturned sizes.
    const std::int32_t cw = corner.GetWidth();
    const std::int32_t ch = corner.GetHeight();
    if (cw > 0 && ch > 0) {
        Paste(image, corner, 0, 0);
        // The glyph is drawn for the top left, and each quarter turn readies it for the next
        // corner clockwise. The turns add up, so the pastes cannot be reordered.
        corner.Rotate(90);
        Paste(image, corner, width - cw, 0);
        corner.Rotate(90);
        Paste(image, corner, width - cw, height - ch);
        corner.Rotate(90);
        Paste(image, corner, 0, height - ch);
    }
    // The corner as last turned (three quarters) is ch wide and cw high.
    PasteSides(image, side, cw, ch, ch, cw);
}

void CGlyphManager::GetPanelImage(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool on, bool down)
{
    for (auto entry = m_panelCache.begin(); entry != m_panelCache.end(); ++entry) {
        if (entry->width == width && entry->height == height && entry->on == on && entry->down == down) {
            image.CopyFrom(entry->image);
            // Moves the entry to the front without copying it, which keeps the list in order of
            // last use and the stalest panel at the back.
            if (entry != m_panelCache.begin())
                m_panelCache.splice(m_panelCache.begin(), m_panelCache, entry);
            return;
        }
    }
    GeneratePanelImage(image, width, height, on, down);
    // The new entry goes in first and one is then dropped if the limit is passed, so the list
    // never stays above kPanelCacheLimit.
    m_panelCache.push_front(SPanelEntry{image, width, height, on, down});
    if (m_panelCache.size() > kPanelCacheLimit)
        m_panelCache.pop_back();
}

// The table holds weak references only: a panel lives as long as some caller keeps the returned
// pointer, and equal requests meanwhile get the same image. The image is const because its holders
// share it.
std::shared_ptr<const CQuorvixImage> CGlyphManager::ShareTintedPanel(std::int32_t width, std::int32_t height, bool on,
                                                                     bool down, const CColourRgba& tint)
{
    // Leaves the top byte of the tint out of the key, so tints that differ only there share one
    // panel.
    const SharedPanelKey key(width, height, on, down, tint.GetValue() & 0x00FFFFFFu);
    const auto found = m_sharedPanels.find(key);
    if (found != m_sharedPanels.end()) {
        if (std::shared_ptr<const CQuorvixImage> held = found->second.lock())
            return held;
    }
    auto panel = std::make_shared<CQuorvixImage>();
    GeneratePanelImage(*panel, width, height, on, down);
    panel->Fill(tint, true);
    // The key is known but its panel has gone, so its slot is reused and the table does not grow.
    // The iterator is still good because composing a panel does not touch this table.
    if (found != m_sharedPanels.end()) {
        found->second = panel;
        return panel;
    }
    // Panels no area holds any more leave the table now and then, so that
    // it stays as long as the panels held, whatever sizes came and went.
    if (m_sharedPanels.size() >= m_sharedPanelSweepAt) {
        std::erase_if(m_sharedPanels, [](const auto& entry) { return entry.second.expired(); });
        // The next sweep waits until the table has doubled: 100 survivors set it to 200, while 10
        // give the floor of 64. That spreads the cost of a sweep over many insertions.
        m_sharedPanelSweepAt = std::max<std::size_t>(64, 2 * m_sharedPanels.size());
    }
    m_sharedPanels.emplace(key, panel);
    return panel;
}

// The empty image is static, so a reference to it stays good. A reference to a real panel lasts
// only while someone holds that panel.
const CQuorvixImage& CGlyphManager::PanelOrEmpty(const std::shared_ptr<const CQuorvixImage>& panel)
{
    static const CQuorvixImage empty;
    return panel ? *panel : empty;
}

// Counts panels still held; the table itself may be longer, with expired entries waiting for a
// sweep.
std::size_t CGlyphManager::GetSharedPanelCount() const
{
    return static_cast<std::size_t>(std::count_if(m_sharedPanels.begin(), m_sharedPanels.end(),
                                                  [](const auto& entry) { return !entry.second.expired(); }));
}

void CGlyphManager::BuildFillPanel(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool pressed)
{
    ClearTo(image, width, height);
    // The fill is opaque when pressed and otherwise 153 of 255, which is 60 percent.
    SetAllAlpha(image, pressed ? 255 : 153);
    CQuorvixImage corner = GetImage(kDisplayPage, pressed ? "corner_fill_down" : "corner_fill_up", 32);
    const CQuorvixImage side = GetImage(kDisplayPage, pressed ? "side_fill_down" : "side_fill_up", 32);
    const std::int32_t cw = corner.GetWidth();
    const std::int32_t ch = corner.GetHeight();
    if (cw > 0 && ch > 0) {
        // Turns before the first paste, so the round starts at the top right. The fourth turn
        // brings the corner back to its drawn position for the top left.
        corner.Rotate(90);
        Paste(image, corner, width - cw, 0);
        corner.Rotate(90);
        Paste(image, corner, width - cw, height - ch);
        corner.Rotate(90);
        Paste(image, corner, 0, height - ch);
        corner.Rotate(90);
        Paste(image, corner, 0, 0);
    }
    // After four turns the corner is cw wide and ch high again, so the runs start at cw and ch,
    // not swapped as in GeneratePanelImage.
    PasteSides(image, side, cw, ch, cw, ch);
}

void CGlyphManager::GetFillPanelImage(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool pressed)
{
    for (auto entry = m_fillPanelCache.begin(); entry != m_fillPanelCache.end(); ++entry) {
        if (entry->width == width && entry->height == height && entry->down == pressed) {
            image.CopyFrom(entry->image);
            if (entry != m_fillPanelCache.begin())
                m_fillPanelCache.splice(m_fillPanelCache.begin(), m_fillPanelCache, entry);
            return;
        }
    }
    BuildFillPanel(image, width, height, pressed);
    // Fill panels have no on state; the stored false is a filler that the search above does not
    // compare.
    m_fillPanelCache.push_front(SPanelEntry{image, width, height, false, pressed});
    if (m_fillPanelCache.size() > kPanelCacheLimit)
        m_fillPanelCache.pop_back();
}

void CGlyphManager::GetCaptionPanelImage(CQuorvixImage& image, std::int32_t width, std::int32_t height)
{
    ClearTo(image, width, height);
    SetAllAlpha(image, 153);
    CQuorvixImage corner = GetImage(kDisplayPage, "corner caption", 32);
    const std::int32_t cw = corner.GetWidth();
    // Without the corner glyph the caption is just the translucent black fill.
    if (cw == 0 || corner.GetHeight() == 0)
        return;
    // Only the two top corners are pasted; the bottom ones stay square and no sides are drawn.
    Paste(image, corner, 0, 0);
    corner.Rotate(90);
    Paste(image, corner, width - cw, 0);
}

// Makes three pieces of a frame that is open on the right: the top and bottom runs go on to the
// last column and no right corner is pasted. With a total height of 200, a header of 24 and a
// corner 16 high, the header image is 26 high, the bottom 16 and the left strip 200 - 24 - 16 =
// 160.
void CGlyphManager::GetGridFrameImages(CQuorvixImage& header, CQuorvixImage& left, CQuorvixImage& bottom,
                                       std::int32_t width, std::int32_t totalHeight, std::int32_t headerHeight)
{
    CQuorvixImage corner = GetImage(kDisplayPage, "corner_off_up", 32);
    CQuorvixImage side = GetImage(kDisplayPage, "side_off_up", 32);
    const bool haveSide = side.GetWidth() > 0 && side.GetHeight() > 0;

    header.Resize(Side(width), Side(headerHeight + 2), true);
    SetAllAlpha(header, 0);
    Paste(header, corner, 0, 0);
    if (haveSide)
        for (std::int32_t x = corner.GetWidth(); x <= width - 1; ++x)
            Paste(header, side, x, 0);

    // Takes the corner's height before the turn on the next line.
    bottom.Resize(Side(width), corner.GetHeight(), false);
    corner.Rotate(270);
    Paste(bottom, corner, 0, 0);
    // Half a turn makes the top side a bottom side, and the further quarter below makes it a left
    // side. The turns build on each other, so the bottom must be pasted before the left strip.
    side.Rotate(180);
    if (haveSide)
        for (std::int32_t x = corner.GetWidth(); x <= width - 1; ++x)
            Paste(bottom, side, x, 0);

    side.Rotate(90);
    left.Resize(side.GetWidth(), Side(totalHeight - headerHeight - bottom.GetHeight()), false);
    if (haveSide) {
        for (std::int32_t y = 0; y < left.GetHeight(); ++y)
            Paste(left, side, 0, y);
        // Continues the left edge below the header's corner. It has to wait until here, when the
        // side has been turned to face left.
        for (std::int32_t y = corner.GetHeight(); y < header.GetHeight(); ++y)
            Paste(header, side, 0, y);
    }
    // Drawn last, on the bottom row of the header image, so it lies over the left edge from x 3
    // on.
    header.DrawLine(3, headerHeight + 1, width, headerHeight + 1, CColourRgba(208, 208, 208, 153));
}

// The size the image arrives with is the request and the cache key, so the caller must size it
// before the call.
void CGlyphManager::GetScanLineImage(CQuorvixImage& image)
{
    for (auto entry = m_scanLineCache.begin(); entry != m_scanLineCache.end(); ++entry) {
        if (entry->GetWidth() == image.GetWidth() && entry->GetHeight() == image.GetHeight()) {
            image.CopyFrom(*entry);
            if (entry != m_scanLineCache.begin())
                m_scanLineCache.splice(m_scanLineCache.begin(), m_scanLineCache, entry);
            return;
        }
    }
    image.FillAlternateRows();
    m_scanLineCache.push_front(image);
    if (m_scanLineCache.size() > kPanelCacheLimit)
        m_scanLineCache.pop_back();
}

void CGlyphManager::ClearCaches()
{
    m_panelCache.clear();
    m_fillPanelCache.clear();
    m_scanLineCache.clear();
    // Forgets the shared panels without destroying those still held; their holders keep the old
    // image while the next request composes a new one.
    m_sharedPanels.clear();
    for (const auto& page : m_pages)
        page->ClearTintedCache();
}
