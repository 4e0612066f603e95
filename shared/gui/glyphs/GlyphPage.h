#pragma once
#include "gui/glyphs/GlyphImageSet.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One folder of image files seen as a set of named glyphs. The glyph name of
// a file is its file name cut at its last "." and then before its last "-",
// so play-32.png and play-64.png are two sizes of the glyph "play". Glyphs
// are found ignoring case, and a space in the name asked for also matches a
// "_" of the file name. Files are listed at load and read only when a glyph
// is first asked for. Scaled and tinted copies are kept, so that a coloured
// icon of a given size is made only once.
//
// User-interface thread only.
class CGlyphPage
{
public:
    explicit CGlyphPage(const std::string& folderPath);
    CGlyphPage(const CGlyphPage&) = delete;
    CGlyphPage& operator=(const CGlyphPage&) = delete;

    // Adds every regular file of the folder, in listing order; a folder that
    // does not exist adds nothing. May be called for a second folder, whose
    // files then join the same glyphs.
    void LoadFolder(const std::string& folderPath);
    void Load() { LoadFolder(m_folderPath); }
    // Adds the image files (bmp, gif, jpg, png) of every folder inside the
    // folder, and of the folders inside those, each under the name
    // "<folder>/<glyph name>" with the folder's path from the given one
    // ("Numbered/01"), so that pictures of two folders never join one glyph.
    // Folders named ".svn" are passed over.
    void LoadSubFolders(const std::string& folderPath);
    void AddFile(const std::string& filePath);

    // The glyph name a file path gives.
    static std::string GlyphNameOfPath(const std::string& filePath);
    // Equal ignoring case (and length).
    static bool SameName(const std::string& a, const std::string& b);

    CGlyphImageSet* FindGlyph(const std::string& name) const;
    // False, the image unchanged, when there is no such glyph.
    bool GetImage(CQuorvixImage& image, const std::string& name, std::int32_t width) const;
    // Null when there is no such glyph or it holds no image; valid while the page exists.
    const CQuorvixImage* GetImageRef(const std::string& name, std::int32_t width) const;
    // The glyph whose image is nearest the pick width, scaled to width x
    // height and, unless the colour is the packed value 0, tinted in it
    // (alpha kept). False, the image unchanged, when there is no such glyph.
    bool GetColouredImage(CQuorvixImage& image, const std::string& name, std::int32_t width,
                          std::int32_t height, const CColourRgba& colour, std::int32_t pickWidth);

    std::string GetName() const { return m_name; }
    const std::string& GetPath() const { return m_folderPath; }
    // The number of image files added (a glyph of three files counts three times).
    int GetImageCount() const { return static_cast<int>(m_fileGlyphs.size()); }
    std::size_t GetTintedCacheSize() const { return m_tintedCache.size(); }
    void ClearTintedCache() { m_tintedCache.clear(); }
    // How often a glyph was scaled for the tinted cache (tests and benchmarks).
    std::size_t GetScaleCount() const { return m_scaleCount; }

private:
    void AddFileNamed(const std::string& filePath, const std::string& name);
    void LoadSubFoldersUnder(const std::string& folderPath, const std::string& prefix, int depth);
    struct STintedEntry
    {
        CQuorvixImage image;
        std::string name;
        CColourRgba colour;
    };

    std::vector<std::unique_ptr<CGlyphImageSet>> m_glyphs;
    // One entry per image file added, in the order added.
    std::vector<CGlyphImageSet*> m_fileGlyphs;
    std::vector<STintedEntry> m_tintedCache;
    std::string m_folderPath;
    std::string m_name;
    std::size_t m_scaleCount = 0;
};
