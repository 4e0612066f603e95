#include "gui/glyphs/PageSummary.h"

#include "gui/glyphs/GlyphPage.h"
#include "utils/log/LogMessage.h"

#include <cstdio>

namespace {

constexpr std::size_t kLineLimit = 255;

// Moves back to the start of the UTF-8 character that holds the byte.
std::size_t CharacterStart(const std::string& text, std::size_t index)
{
    while (index > 0 && index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
        --index;
    return index;
}

// The text in at most limit bytes: its start, "..." and its end.
std::string ShortenToBytes(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    if (limit < 5)
        return text.substr(0, CharacterStart(text, limit));
    const std::size_t keep = limit - 3;
    const std::size_t head = CharacterStart(text, keep / 2);
    std::size_t tailStart = text.size() - (keep - head);
    // Forward to a character start so that no character is cut.
    while (tailStart < text.size() && (static_cast<unsigned char>(text[tailStart]) & 0xC0) == 0x80)
        ++tailStart;
    return text.substr(0, head) + "..." + text.substr(tailStart);
}

} // namespace

std::string PageSummaryLine(const std::string& pageName, int imageCount, const std::string& folderPath)
{
    char count[16];
    std::snprintf(count, sizeof count, "%d", imageCount);
    const std::string name = ShortenToBytes(pageName, 64);
    const std::string start = "Page \"" + name + "\" loaded " + count + " images from ";
    const std::size_t room = start.size() < kLineLimit ? kLineLimit - start.size() : 0;
    return start + ShortenToBytes(folderPath, room);
}

void LogPageSummary(const std::string& source, const std::vector<std::unique_ptr<CGlyphPage>>& pages)
{
    char line[64];
    std::snprintf(line, sizeof line, "%u glyph pages loaded:", static_cast<unsigned>(pages.size()));
    LogMessage(source, line, 1);
    for (const auto& page : pages)
        LogMessage(source, PageSummaryLine(page->GetName(), page->GetImageCount(), page->GetPath()), 1);
}
