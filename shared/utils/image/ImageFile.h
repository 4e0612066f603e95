#pragma once
#include "utils/image/QuorvixImage.h"

#include <mutex>
#include <string>

// An image file read on first use: the path is known from the start, the
// pixels are read the first time somebody asks for them and then kept. A file
// that cannot be read gives an empty image and is not tried again. Two
// threads that ask at the same moment read the file once between them.
class CImageFile
{
public:
    explicit CImageFile(std::string path = std::string());
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    const std::string& GetPath() const { return m_path; }
    // The file name without its folder, cut before its last "."; the whole
    // name when it has no "."; empty for an empty path. Letter case stays.
    std::string GetName() const;
    // A copy of the image, read from the file on the first call.
    CQuorvixImage GetImage();
    bool IsLoaded() const;

private:
    std::string m_path;
    mutable std::mutex m_mutex;
    bool m_loaded = false;
    CQuorvixImage m_image;
};
