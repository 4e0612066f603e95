#pragma once
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <string>
#include <deque>
#include <vector>

// One named glyph (an icon of the user interface) drawn at several sizes.
// Image files are queued with AddFile and read only when the set is next
// asked for an image; a request by width hands out the image whose width is
// nearest, the earlier one of two equally near.
class CGlyphImageSet
{
public:
    void SetName(const std::string& name) { m_name = name; }
    std::string GetName() const { return m_name; }

    // Queues the file; nothing is read yet.
    void AddFile(const std::string& path);
    // Reads the queued files in order and empties the queue. A file that
    // cannot be read adds no image (the image loader reports it).
    void LoadPending();
    // Copies the image nearest in width into the target; the target stays as
    // it was when no image is nearer than 10000 pixels to the request.
    void CopyNearest(CQuorvixImage& target, std::int32_t width);
    // The image nearest in width, or null under the same rule.
    const CQuorvixImage* FindNearest(std::int32_t width);

    std::size_t GetImageCount() const { return m_images.size(); }
    std::size_t GetPendingCount() const { return m_pendingFiles.size(); }

private:
    // Index of the nearest image, or -1.
    int NearestIndex(std::int32_t width) const;

    // A deque, so that an image handed out stays where it is when later
    // files are read.
    std::deque<CQuorvixImage> m_images;
    std::vector<std::string> m_pendingFiles;
    bool m_flag = false;
    std::string m_name;
};
