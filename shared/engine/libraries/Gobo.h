#pragma once
#include "utils/image/ImageFile.h"

#include <string>

class CGoboLibrary;

// One gobo of an engine library: its image file, read on first use, and the
// library it belongs to. Owned by the library; slots hold plain pointers.
class CGobo
{
public:
    CGobo(const std::string& path, CGoboLibrary* library);

    // The library's key prefix followed by the gobo name, upper-cased.
    std::string GetKey() const;
    // The image file name without folder and extension.
    std::string GetName() const { return m_file.GetName(); }
    CImageFile& GetFile() { return m_file; }
    CQuorvixImage GetImage() { return m_file.GetImage(); }
    CGoboLibrary* GetLibrary() const { return m_library; }

private:
    CImageFile m_file;
    CGoboLibrary* m_library;
};
