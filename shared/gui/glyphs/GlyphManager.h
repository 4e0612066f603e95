#pragma once
#include "gui/glyphs/GlyphPage.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <set>
#include <string>
#include <vector>

// The store of the icons and frame pieces the user interface draws with:
// every sub-folder of the resources' "glyphs" folder is one glyph page, asked
// for by page name and glyph name. On top of the pages it builds the framed
// panels that buttons, fields, group boxes, tracks and caption bars use as
// background, from the frame pieces of the page "display", and caches them
// so that a panel of a given size and look is built once. Panels come
// untinted: users tint a copy, or share one tinted panel with every other
// area of that size and look (ShareTintedPanel).
//
// The application owns the one instance (CAreaServices::GetGlyphManager).
// User-interface thread only.
class CGlyphManager
{
public:
    static constexpr std::size_t kPanelCacheLimit = 150;

    CGlyphManager() = default;
    CGlyphManager(const CGlyphManager&) = delete;
    CGlyphManager& operator=(const CGlyphManager&) = delete;

    // Loads the folder "glyphs" of the resources folder.
    void Load(const std::string& resourceDirectory);
    // Logs "Loading from \"<folder>\"", makes one page per sub-folder (two
    // whose names differ only in case make one page) and logs the summary.
    void LoadFrom(const std::string& folder);

    CGlyphPage* FindPage(const std::string& name) const;
    std::size_t GetPageCount() const { return m_pages.size(); }
    CGlyphPage* GetPage(std::size_t index) const { return index < m_pages.size() ? m_pages[index].get() : nullptr; }
    const std::string& GetFolderPath() const { return m_folderPath; }

    // The stored image nearest in width to twice the size (ordinary icons
    // pass 32); empty when missing. A missing page is logged, once per name.
    CQuorvixImage GetImage(const std::string& pageName, const std::string& glyphName, std::int32_t size);
    // The stored image nearest the width as given, copied into the image,
    // which stays as it was when the glyph is missing.
    void GetImageOfWidth(CQuorvixImage& image, const std::string& pageName, const std::string& glyphName,
                         std::int32_t width);
    // The glyph nearest the pick width, scaled to width x height and tinted
    // in the colour (0 keeps its own colours). A missing page leaves the
    // image as it was, silently.
    void DrawImage(CQuorvixImage& image, const std::string& pageName, const std::string& glyphName,
                   std::int32_t width, std::int32_t height, const CColourRgba& colour, std::int32_t pickWidth);

    // The framed panel of that size and look: interior alpha 255 on and
    // down, 165 on and up, 0 off; corners and sides from "display".
    void GetPanelImage(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool on, bool down);
    // The panel GetPanelImage gives with the red, green and blue of every
    // pixel made the tint's (its alpha kept), one image for all areas that
    // ask for the same size, look and tint: it is built when first asked for
    // and let go when the last area holding it lets it go.
    std::shared_ptr<const CQuorvixImage> ShareTintedPanel(std::int32_t width, std::int32_t height, bool on,
                                                          bool down, const CColourRgba& tint);
    // The filled panel of scrollbar and progress tracks: alpha 255 pressed, else 153.
    void GetFillPanelImage(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool pressed);
    // Alpha 153 with its two upper corners curved; built on every call.
    void GetCaptionPanelImage(CQuorvixImage& image, std::int32_t width, std::int32_t height);
    // The header, left and bottom frame pieces of the list grid.
    void GetGridFrameImages(CQuorvixImage& header, CQuorvixImage& left, CQuorvixImage& bottom, std::int32_t width,
                            std::int32_t totalHeight, std::int32_t headerHeight);
    // Fills the image, at its current size, with rows alternately opaque
    // and transparent black, opaque first.
    void GetScanLineImage(CQuorvixImage& image);

    // The panel building itself, without the cache.
    void GeneratePanelImage(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool on, bool down);

    // Empties the panel, fill-panel and scan-line caches and the pages'
    // tinted caches, so that everything is built afresh (benchmarks).
    void ClearCaches();

    // Counts of what the caches hold and of panels built (tests and benchmarks).
    std::size_t GetPanelCacheSize() const { return m_panelCache.size(); }
    std::size_t GetFillPanelCacheSize() const { return m_fillPanelCache.size(); }
    std::size_t GetScanLineCacheSize() const { return m_scanLineCache.size(); }
    std::size_t GetPanelBuildCount() const { return m_panelBuilds; }
    // The image a holder of a shared panel draws: the panel, or an empty
    // image when it holds none.
    static const CQuorvixImage& PanelOrEmpty(const std::shared_ptr<const CQuorvixImage>& panel);
    // The shared tinted panels some area still holds.
    std::size_t GetSharedPanelCount() const;

private:
    struct SPanelEntry
    {
        CQuorvixImage image;
        std::int32_t width;
        std::int32_t height;
        bool on;
        bool down;
    };

    // Logs a missing page the first time its name is asked for.
    void ReportMissingPage(const std::string& pageName);
    void BuildFillPanel(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool pressed);

    std::vector<std::unique_ptr<CGlyphPage>> m_pages;
    // Most recently used first; each list at most kPanelCacheLimit long.
    std::list<SPanelEntry> m_panelCache;
    std::list<SPanelEntry> m_fillPanelCache;
    std::list<CQuorvixImage> m_scanLineCache;
    // Width, height, on, down and the tint's red, green and blue.
    using SharedPanelKey = std::tuple<std::int32_t, std::int32_t, bool, bool, std::uint32_t>;
    std::map<SharedPanelKey, std::weak_ptr<const CQuorvixImage>> m_sharedPanels;
    // The count of shared panels at which the let-go ones are next swept out.
    std::size_t m_sharedPanelSweepAt = 64;
    std::string m_folderPath;
    std::set<std::string> m_reportedMissing;
    std::size_t m_panelBuilds = 0;
};
