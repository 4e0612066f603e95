/*
 * Wraps one image path, with a mutex guarding the load flag and the pixels.
 */
#include "utils/image/ImageFile.h"

#include <utility>

CImageFile::CImageFile(std::string path)
    : m_path(std::move(path))
{
}

std::string CImageFile::GetName() const
{
    const std::size_t slash = m_path.rfind('/');
    std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    // "a.b.png" gives "a.b", and ".png" gives an empty name.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

CQuorvixImage CImageFile::GetImage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loaded) {
        // Set before the read, so even a read that throws counts as the one attempt.
        m_loaded = true;
        m_image.LoadFile(m_path);
    }
    return m_image;
}

bool CImageFile::IsLoaded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loaded;
}
