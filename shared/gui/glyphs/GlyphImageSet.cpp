/*
 * Keeps one glyph in several sizes and picks among them by width. Both request methods first read
 * whatever files are queued, then use the same nearest-width search, one copying the image and the
 * other returning a pointer into the set.
 */
#include "gui/glyphs/GlyphImageSet.h"

#include <cstdlib>

void CGlyphImageSet::AddFile(const std::string& path)
{
    m_pendingFiles.push_back(path);
}

void CGlyphImageSet::LoadPending()
{
    for (const std::string& path : m_pendingFiles) {
        // A fresh image each time: a failed read leaves it without pixels,
        // and such an image would otherwise win every small request.
        CQuorvixImage image;
        image.LoadFile(path);
        if (image.GetWidth() > 0 && image.GetHeight() > 0)
            m_images.push_back(std::move(image));
    }
    // Files that failed to load leave the queue too, so they are not tried again.
    m_pendingFiles.clear();
    (void)m_flag;
}

int CGlyphImageSet::NearestIndex(std::int32_t width) const
{
    // Width 10000 stands in as a candidate without an index, so an image must be nearer to the
    // request than 10000 is. With images 32 and 64 in that order, a request for 48 keeps 32,
    // because a tie does not replace.
    std::int64_t best = 10000;
    int found = -1;
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        const std::int64_t imageWidth = m_images[i].GetWidth();
        if (std::llabs(imageWidth - width) < std::llabs(best - width)) {
            best = imageWidth;
            found = static_cast<int>(i);
        }
    }
    return found;
}

void CGlyphImageSet::CopyNearest(CQuorvixImage& target, std::int32_t width)
{
    if (!m_pendingFiles.empty())
        LoadPending();
    const int index = NearestIndex(width);
    if (index >= 0)
        target.CopyFrom(m_images[static_cast<std::size_t>(index)]);
}

const CQuorvixImage* CGlyphImageSet::FindNearest(std::int32_t width)
{
    if (!m_pendingFiles.empty())
        LoadPending();
    const int index = NearestIndex(width);
    return index >= 0 ? &m_images[static_cast<std::size_t>(index)] : nullptr;
}
