#pragma once
#include <memory>
#include <string>
#include <vector>

class CGlyphPage;

// The summary the glyph and skin managers log after loading: "%u glyph pages
// loaded:", then one "Page \"%s\" loaded %d images from %s" per page, each
// line at level 1 under the given log source.
void LogPageSummary(const std::string& source, const std::vector<std::unique_ptr<CGlyphPage>>& pages);

// One page line. Lines are kept within 255 bytes: a longer folder path is
// shortened in its middle with "...", at whole UTF-8 characters.
std::string PageSummaryLine(const std::string& pageName, int imageCount, const std::string& folderPath);
