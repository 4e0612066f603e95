/*
 * Sorts image files into named glyph sets and hands out their pictures at a wanted width, size or
 * colour. Both ways of loading a folder end in AddFileNamed, which joins a file to the glyph that
 * FindGlyph returns or starts a new one. Image requests go through FindGlyph too, except that
 * GetColouredImage first searches its cache of finished copies. The glyph sets are owned by one
 * list, while a second list with one plain pointer per file gives the search order and the image
 * count.
 */
#include "gui/glyphs/GlyphPage.h"

#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FolderListing.h"

#include <filesystem>
#include <new>

namespace {

// A path ending in a separator has no file name part, so its parent is taken first: "glyphs/play/"
// becomes "glyphs/play" and gives "play".
std::string LastComponent(const std::string& path)
{
    std::filesystem::path p(path);
    if (!p.has_filename())
        p = p.parent_path();
    return p.filename().string();
}

} // namespace

CGlyphPage::CGlyphPage(const std::string& folderPath) : m_folderPath(folderPath), m_name(LastComponent(folderPath))
{
}

void CGlyphPage::LoadFolder(const std::string& folderPath)
{
    std::vector<std::string> files;
    ListFolderEntries(folderPath, "*.*", files, true);
    for (const std::string& file : files)
        AddFile(file);
}

void CGlyphPage::LoadSubFolders(const std::string& folderPath)
{
    LoadSubFoldersUnder(folderPath, std::string(), 0);
}

// The prefix grows by one folder name per level. For the folder "Numbered" it becomes "Numbered/",
// so "01-32.png" is added as "Numbered/01". A folder "Small" inside it passes on
// "Numbered/Small/".
void CGlyphPage::LoadSubFoldersUnder(const std::string& folderPath, const std::string& prefix, int depth)
{
    // Deep enough for any library layout; a link that leads back up ends here.
    constexpr int kDeepest = 4;
    // Depths 0 to 3 are read, which makes four levels of folders below the starting one.
    if (depth >= kDeepest)
        return;
    std::vector<std::string> folders;
    ListFolderEntries(folderPath, "*.*", folders, false);
    SortFolderEntries(folders);
    std::error_code error;
    for (const std::string& folder : folders) {
        // With the error argument a failed check returns false instead of throwing, so an entry
        // that can't be examined is passed over and the loop goes on.
        if (!std::filesystem::is_directory(folder, error))
            continue;
        const std::string name = std::filesystem::path(folder).filename().string();
        const std::string inner = prefix + name + "/";
        std::vector<std::string> images;
        for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.png"})
            ListFolderEntries(folder, pattern, images, true);
        SortFolderEntries(images);
        for (const std::string& image : images)
            AddFileNamed(image, inner + GlyphNameOfPath(image));
        LoadSubFoldersUnder(folder, inner, depth + 1);
    }
}

std::string CGlyphPage::GlyphNameOfPath(const std::string& filePath)
{
    std::string name = std::filesystem::path(filePath).filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    // The cut at the last dash doesn't ask whether a number follows: "fade-in.png" becomes "fade",
    // and "a-b-64.png" becomes "a-b". A name without a dash stays whole.
    const std::size_t dash = name.rfind('-');
    if (dash != std::string::npos)
        name.erase(dash);
    return name;
}

bool CGlyphPage::SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

void CGlyphPage::AddFile(const std::string& filePath)
{
    AddFileNamed(filePath, GlyphNameOfPath(filePath));
}

// Running out of memory costs only the one file: the error is logged and the caller's loop goes on
// to the next.
void CGlyphPage::AddFileNamed(const std::string& filePath, const std::string& name)
{
    try {
        CGlyphImageSet* glyph = FindGlyph(name);
        std::unique_ptr<CGlyphImageSet> made;
        if (!glyph) {
            made = std::make_unique<CGlyphImageSet>();
            made->SetName(name);
            glyph = made.get();
        }
        // Room in both lists is made before the file is added, so the two push_back calls below
        // can't fail for lack of memory. If anything throws earlier, a newly made glyph is dropped
        // with its owner and neither list has gained an entry.
        m_fileGlyphs.reserve(m_fileGlyphs.size() + 1);
        if (made)
            m_glyphs.reserve(m_glyphs.size() + 1);
        glyph->AddFile(filePath);
        if (made)
            m_glyphs.push_back(std::move(made));
        m_fileGlyphs.push_back(glyph);
    } catch (const std::bad_alloc&) {
        LogMessage("GlyphPage", "Error loading " + std::filesystem::path(filePath).filename().string(), 1);
    }
}

// The scan runs in the order files were added and the first match wins. Only the name asked for is
// rewritten: "play all" finds "play_all", but "play_all" doesn't find "play all".
CGlyphImageSet* CGlyphPage::FindGlyph(const std::string& name) const
{
    std::string underscored = name;
    for (char& c : underscored)
        if (c == ' ')
            c = '_';
    for (CGlyphImageSet* glyph : m_fileGlyphs) {
        const std::string glyphName = glyph->GetName();
        if (SameName(glyphName, name) || SameName(glyphName, underscored))
            return glyph;
    }
    return nullptr;
}

bool CGlyphPage::GetImage(CQuorvixImage& image, const std::string& name, std::int32_t width) const
{
    CGlyphImageSet* glyph = FindGlyph(name);
    if (!glyph)
        return false;
    glyph->CopyNearest(image, width);
    return true;
}

const CQuorvixImage* CGlyphPage::GetImageRef(const std::string& name, std::int32_t width) const
{
    CGlyphImageSet* glyph = FindGlyph(name);
    return glyph ? glyph->FindNearest(width) : nullptr;
}

bool CGlyphPage::GetColouredImage(CQuorvixImage& image, const std::string& name, std::int32_t width,
                                  std::int32_t height, const CColourRgba& colour, std::int32_t pickWidth)
{
    const bool tint = colour.GetValue() != 0;
    const STintedEntry* otherColour = nullptr;
    for (const STintedEntry& entry : m_tintedCache) {
        if (entry.name != name || entry.image.GetWidth() != width || entry.image.GetHeight() != height)
            continue;
        if (entry.colour == colour) {
            image.CopyFrom(entry.image);
            return true;
        }
        // This points into the cache vector, so it must not be used after the push_back below,
        // which may move the entries.
        otherColour = &entry;
    }

    CQuorvixImage made;
    // Tinting replaces the colour and keeps the alpha, so a cached copy in another colour can be
    // recoloured without scaling again: after a red 24 x 24 icon, a white one only needs a copy
    // and a fill. An untinted request can't take this way, because a tinted copy has lost the
    // glyph's own colours.
    if (otherColour && tint) {
        made.CopyFrom(otherColour->image);
    } else {
        CGlyphImageSet* glyph = FindGlyph(name);
        if (!glyph)
            return false;
        CQuorvixImage source;
        glyph->CopyNearest(source, pickWidth);
        // A negative size is raised to 0 first, as the cast to unsigned would turn it into a huge
        // one.
        made.Resize(static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0)),
                    true);
        made.ScaleImageFrom(source, true);
        ++m_scaleCount;
    }
    if (tint)
        made.Fill(colour, true);
    m_tintedCache.push_back(STintedEntry{made, name, colour});
    image.CopyFrom(made);
    return true;
}
