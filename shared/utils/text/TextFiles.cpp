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

void ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    FILE* file = std::fopen(path.c_str(), "rt");
    if (!file)
        return;
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    {
        if (c != '\n')
        {
            line.push_back(static_cast<char>(c));
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    std::fclose(file);
}

void ExtractQuotedValue(std::string& text)
{
    const std::size_t last = text.rfind('"');
    if (last == std::string::npos)
    {
        text.clear();
        return;
    }
    const std::size_t before = last == 0 ? std::string::npos : text.rfind('"', last - 1);
    if (before == std::string::npos)
        text.erase(last);
    else
        text = text.substr(before + 1, last - before - 1);
}
