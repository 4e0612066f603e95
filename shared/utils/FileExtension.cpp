/*
 * Takes the text after the last dot, so "a.tar.gz" gives "gz".
 */
#include "utils/FileExtension.h"

std::string GetFileExtension(const std::string& fileName)
{
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return fileName;
    if (dot == 0)
        return std::string();
    return fileName.substr(dot + 1);
}
