#pragma once
// Contact sheets of the artwork: one gallery page per glyph page (the glyph
// manager's pages and the skin's), every image file of the page with its file
// name, drawn at its own size and, when it is small, enlarged four times
// pixel by pixel so that its edges can be judged. Pieces the widgets tint
// (the page "display") are shown in the gallery's text colour, as the
// widgets draw them; the skin and the gobos in their own colours.
#include "WidgetGallery.h"
#include "gui/glyphs/GlyphPage.h"
#include "gui/widgets/AreaImage.h"
#include "gui/widgets/AreaLabel.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace gallery {

// One glyph of a sheet: its file name above its picture(s).
class GlyphSheetCell : public CArea2
{
public:
    GlyphSheetCell(CArea2* parent, const std::string& name, const CQuorvixImage& picture, bool tint)
        : CArea2(parent, false, 10, 10)
    {
        CQuorvixImage shown = picture;
        if (tint)
            shown.Fill(kText, true);
        const std::int32_t w = std::int32_t(shown.GetWidth());
        const std::int32_t h = std::int32_t(shown.GetHeight());
        const bool enlarge = w <= 24 && h <= 24;
        auto* label = new CAreaLabel(this, false, false);
        label->SetAlignment(0);
        label->SetLabelFontSize(10);
        label->SetText(name, false, false);
        const std::int32_t top = 16;
        auto* actual = CAreaImage::CAreaImageOfImage(this, shown, 1);
        actual->SetBackgroundColour(kBackground);
        actual->SetRect(CRect(0, top, w, h));
        std::int32_t width = w;
        std::int32_t height = h;
        CAreaImage* large = nullptr;
        if (enlarge) {
            CQuorvixImage big(std::uint32_t(w * 4), std::uint32_t(h * 4));
            big.ScaleImageFrom(shown, false);
            large = CAreaImage::CAreaImageOfImage(this, big, 1);
            large->SetBackgroundColour(kBackground);
            large->SetRect(CRect(w + 6, top, w * 4, h * 4));
            width = w + 6 + w * 4;
            height = h * 4;
        }
        width = std::max(width, 96);
        label->SetRect(CRect(0, 0, width, 15));
        SetSize(width, top + height);
        AddChild(label);
        AddChild(actual);
        if (large)
            AddChild(large);
    }
};

// The image files of a folder in name order.
inline std::vector<std::filesystem::path> SheetFiles(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".png" || extension == ".gif"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Fills the root with the sheet of the image files of the folders given,
// from the file numbered `first` on (counted over all the folders); each
// cell is named after its folder's last component and its file. A page too
// large for one sheet goes on over several: a file whose cell would pass
// the sheet's bottom is left out, and `next` gets its number (0 when every
// file was placed).
inline std::vector<Cell> BuildGlyphSheet(CArea2* root, const std::vector<std::string>& folders, bool tint,
                                         std::size_t first = 0, std::size_t* next = nullptr)
{
    root->SetBackgroundColour(kBackground);
    root->SetTextColour(kText);
    root->SetDimColour(CColourRgba(166, 166, 166, 255));
    Builder b(root);
    std::size_t number = 0;
    if (next)
        *next = 0;
    for (const std::string& folder : folders) {
        const std::string page = std::filesystem::path(folder).filename().string();
        bool placed = false;
        for (const std::filesystem::path& file : SheetFiles(folder)) {
            const std::size_t index = number++;
            if (index < first || (next && *next != 0))
                continue;
            CQuorvixImage picture;
            picture.LoadFile(file.string());
            if (picture.GetPixelCount() == 0)
                continue;
            const std::string name = file.filename().string();
            b.Place(page + " " + name, new GlyphSheetCell(root, name, picture, tint), 12);
            if (next && b.cells.back().area->GetBottom() > kHeight && b.cells.size() > 1) {
                // Over the bottom: this file starts the next sheet.
                CArea2* over = b.cells.back().area;
                b.cells.pop_back();
                root->DeleteChild(over);
                *next = index;
                continue;
            }
            placed = true;
        }
        if (placed)
            b.NewRow();
    }
    return b.cells;
}

} // namespace gallery
