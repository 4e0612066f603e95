#pragma once
#include "utils/image/ImageFile.h"

#include <string>

class CPrxGoboLibrary;

// One gobo as the user interface holds it: its image file, read on first
// use, and its library.
class CPrxGobo
{
public:
    CPrxGobo(const std::string& path, CPrxGoboLibrary* library);

    // The library's key prefix and the gobo name, upper-cased; empty
    // without a library.
    std::string GetKey() const;
    std::string GetName() const { return m_file.GetName(); }
    CPrxGoboLibrary* GetLibrary() const { return m_library; }
    // The position in the library, -1 without one.
    int GetIndex() const;
    CImageFile& GetFile() { return m_file; }
    CQuorvixImage GetImage() { return m_file.GetImage(); }

private:
    CImageFile m_file;
    CPrxGoboLibrary* m_library;
};
