/*
 * Writes and reads plain text as a list of lines, and pulls a quoted name out of one line. Reading
 * drops empty lines, so a list that holds some comes back shorter than it was written.
 */
#include "utils/text/TextFiles.h"

#include <cstdio>

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    FILE* file = std::fopen(path.c_str(), "wt");
    if (!file)
        return;
    for (const std::string& line : lines)
    {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::size_t maxBytes,
                   std::string* reason)
{
    lines.clear();
    std::string text;
    if (!ReadFileSafely(path, maxBytes, text, reason))
        return false;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

void ExtractQuotedValue(std::string& text)
{
    const std::size_t last = text.rfind('"');
    if (last == std::string::npos)
    {
        text.clear();
        return;
    }
    // With the only mark at 0, last - 1 would wrap round and rfind would find that same mark
    // again. For name "abc" the marks lie at 5 and 9, which leaves the 3 bytes from 6.
    const std::size_t before = last == 0 ? std::string::npos : text.rfind('"', last - 1);
    if (before == std::string::npos)
        text.erase(last);
    else
        text = text.substr(before + 1, last - before - 1);
}
