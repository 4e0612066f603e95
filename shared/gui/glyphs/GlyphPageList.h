#pragma once
#include <memory>
#include <string>
#include <vector>

class CGlyphPage;

// What the glyph and skin managers do alike with their lists of pages.

// The page of the name (case ignored), null when there is none.
CGlyphPage* FindPageIn(const std::vector<std::unique_ptr<CGlyphPage>>& pages, const std::string& name);

// Each folder directly inside the folder becomes a page, in listing order; a
// folder named like a page already listed adds its images to that page.
// With withSubFolders, the folders inside each page's folder add their
// images to the page as well (CGlyphPage::LoadSubFolders).
void LoadPageFolders(const std::string& folder, std::vector<std::unique_ptr<CGlyphPage>>& pages,
                     bool withSubFolders = false);
