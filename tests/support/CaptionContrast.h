#pragma once
// The contrast of a caption against what lies under it, from drawn pixels,
// by the published formula for the contrast of two colours (relative
// luminance of linearised sRGB, ratio of (L1 + 0.05) / (L2 + 0.05)).
#include "gui/Area2.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "utils/colour/ColourRgba.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace caption_contrast {

// The least contrast of a caption against its face in every state but
// disabled.
constexpr double kLeast = 4.5;

inline double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(const CColourRgba& colour)
{
    return 0.2126 * Linear(colour.GetRed()) + 0.7152 * Linear(colour.GetGreen()) +
           0.0722 * Linear(colour.GetBlue());
}

inline double Contrast(const CColourRgba& a, const CColourRgba& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What lies under a caption: the commonest colour of the ring of pixels
// just around its ink; the caption's own colour: the pixel of the ink that
// differs most in luminance from that.
struct SMeasured
{
    CColourRgba text;
    CColourRgba ground;
    double Ratio() const { return Contrast(text, ground); }
};

inline SMeasured Measure(const CQuorvixImage& image, const CRect& ink)
{
    std::map<std::uint32_t, int> counts;
    const auto at = [&](std::int32_t x, std::int32_t y) {
        return image.GetPixelXY(std::uint32_t(std::clamp<std::int32_t>(x, 0, std::int32_t(image.GetWidth()) - 1)),
                                std::uint32_t(std::clamp<std::int32_t>(y, 0, std::int32_t(image.GetHeight()) - 1)));
    };
    const auto key = [](const CColourRgba& c) {
        return std::uint32_t(c.GetRed()) << 16 | std::uint32_t(c.GetGreen()) << 8 | std::uint32_t(c.GetBlue());
    };
    for (std::int32_t x = ink.GetX() - 1; x <= ink.GetRight(); ++x) {
        ++counts[key(at(x, ink.GetY() - 1))];
        ++counts[key(at(x, ink.GetBottom()))];
    }
    for (std::int32_t y = ink.GetY(); y < ink.GetBottom(); ++y) {
        ++counts[key(at(ink.GetX() - 1, y))];
        ++counts[key(at(ink.GetRight(), y))];
    }
    std::uint32_t commonest = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            most = count;
            commonest = colour;
        }
    SMeasured measured;
    measured.ground =
        CColourRgba(std::uint8_t(commonest >> 16), std::uint8_t(commonest >> 8), std::uint8_t(commonest), 255);
    double farthest = -1.0;
    const double ground = Luminance(measured.ground);
    for (std::int32_t y = ink.GetY(); y < ink.GetBottom(); ++y)
        for (std::int32_t x = ink.GetX(); x < ink.GetRight(); ++x) {
            const CColourRgba p = at(x, y);
            const double difference = std::abs(Luminance(p) - ground);
            if (difference > farthest) {
                farthest = difference;
                measured.text = CColourRgba(p.GetRed(), p.GetGreen(), p.GetBlue(), 255);
            }
        }
    return measured;
}

// The image as the window shows it: the screen's texture holds each pixel
// over black by its alpha (a widget that copies a translucent picture onto
// the screen leaves that alpha there).
inline CQuorvixImage AsShown(const CQuorvixImage& image)
{
    CQuorvixImage shown(image.GetWidth(), image.GetHeight());
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
            const CColourRgba c = image.GetPixelXY(x, y);
            const std::uint32_t alpha = c.GetAlpha() + (c.GetAlpha() == 255 ? 1u : 0u);
            shown.SetPixelXY(x, y,
                             CColourRgba(std::uint8_t(c.GetRed() * alpha >> 8), std::uint8_t(c.GetGreen() * alpha >> 8),
                                         std::uint8_t(c.GetBlue() * alpha >> 8), 255));
        }
    return shown;
}

// Where an area lies on the root it is drawn on.
inline CPoint PlaceOf(const CArea2* area)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    for (const CArea2* up = area; up && up->GetParent(); up = up->GetParent()) {
        x += up->GetX();
        y += up->GetY();
    }
    return CPoint(x, y);
}

// The ink of a text recorded while drawing, on the drawn image: a text a
// widget draws into a picture of its own (a soft button composes its face
// first) is placed by where the widget lies.
inline CRect InkOnImage(const CArea2::STextDrawn& text)
{
    const CPoint origin = text.onScreen ? text.origin : PlaceOf(text.area);
    return CRect(text.ink.GetX() + origin.GetX(), text.ink.GetY() + origin.GetY(), text.ink.GetWidth(),
                 text.ink.GetHeight());
}

// Every dialog's caption bar shown in an image: each visible caption bar
// under the area drawn at the image's origin, measured as the screen shows
// it. The face is read above the caption's box (the bar keeps 10 pixels
// clear there), the ink is every pixel of the box that differs from it.
struct SCaptionShown
{
    std::string caption;
    SMeasured measured;
};

inline void CollectCaptionBars(const CArea2& area, std::int32_t x, std::int32_t y, const CQuorvixImage& image,
                               std::vector<SCaptionShown>& found)
{
    if (!area.IsVisible())
        return;
    const auto* bar = dynamic_cast<const CAreaCaptionBar*>(&area);
    const std::int32_t w = area.GetWidth();
    const std::int32_t h = area.GetHeight();
    if (bar && !bar->FitCaption().empty() && w > 20 && h > 20 && x >= 0 && y >= 0 &&
        x + w <= std::int32_t(image.GetWidth()) && y + h <= std::int32_t(image.GetHeight())) {
        // Only the bar's own pixels, as the screen shows them.
        CQuorvixImage own{std::uint32_t(w), std::uint32_t(h)};
        for (std::int32_t py = 0; py < h; ++py)
            for (std::int32_t px = 0; px < w; ++px)
                own.SetPixelXY(std::uint32_t(px), std::uint32_t(py),
                               image.GetPixelXY(std::uint32_t(x + px), std::uint32_t(y + py)));
        const CQuorvixImage shown = AsShown(own);
        const CColourRgba face = shown.GetPixelXY(std::uint32_t(w / 2), 5);
        std::int32_t left = w, top = h, right = 0, bottom = 0;
        for (std::int32_t py = 10; py < h - 10; ++py)
            for (std::int32_t px = 10; px < w - 10; ++px)
                if (shown.GetPixelXY(std::uint32_t(px), std::uint32_t(py)) != face) {
                    left = std::min(left, px);
                    top = std::min(top, py);
                    right = std::max(right, px + 1);
                    bottom = std::max(bottom, py + 1);
                }
        if (left < right)
            found.push_back({bar->FitCaption(), Measure(shown, CRect(left, top, right - left, bottom - top))});
    }
    // The children, then the open dialog (held apart from them).
    for (int i = 0; i < area.GetChildCount(); ++i)
        if (const CArea2* child = area.GetChild(i))
            CollectCaptionBars(*child, x + child->GetX(), y + child->GetY(), image, found);
    if (const CArea2* dialog = area.GetModalChild())
        CollectCaptionBars(*dialog, x + dialog->GetX(), y + dialog->GetY(), image, found);
}

inline std::vector<SCaptionShown> CaptionBarsShown(const CArea2& drawn, const CQuorvixImage& image)
{
    std::vector<SCaptionShown> found;
    for (int i = 0; i < drawn.GetChildCount(); ++i)
        if (const CArea2* child = drawn.GetChild(i))
            CollectCaptionBars(*child, child->GetX(), child->GetY(), image, found);
    if (const CArea2* dialog = drawn.GetModalChild())
        CollectCaptionBars(*dialog, dialog->GetX(), dialog->GetY(), image, found);
    return found;
}

// Every line written on a highlighted row of every visible list the image
// shows, found through the lists' own record of where they drew their
// highlighted cells (not by looking for them in the pixels), and measured
// as the screen shows it: the line's colour against the fill around it.
struct SRowShown
{
    // The list's rectangle on the image and the line's box there.
    CRect grid;
    CRect line;
    SMeasured measured;
};

inline void CollectHighlightedRows(const CArea2& area, std::int32_t x, std::int32_t y, const CQuorvixImage& image,
                                   std::vector<SRowShown>& found)
{
    if (!area.IsVisible())
        return;
    // An area with a dialog open draws the dialog alone.
    if (const CArea2* dialog = area.GetModalChild()) {
        CollectHighlightedRows(*dialog, x + dialog->GetX(), y + dialog->GetY(), image, found);
        return;
    }
    if (const auto* grid = dynamic_cast<const CAreaGrid*>(&area)) {
        const CRect onImage(x, y, grid->GetWidth(), grid->GetHeight());
        const bool inside = x >= 0 && y >= 0 && onImage.GetRight() <= std::int32_t(image.GetWidth()) &&
                            onImage.GetBottom() <= std::int32_t(image.GetHeight());
        for (const CAreaGrid::SHighlightShown& cell : inside ? grid->GetHighlightsShown()
                                                             : std::vector<CAreaGrid::SHighlightShown>()) {
            for (const CRect& box : cell.texts) {
                // The line and the ring of pixels around it, as shown.
                const CRect line = box.Translated(CPoint(x, y));
                const CRect around(line.GetX() - 1, line.GetY() - 1, line.GetWidth() + 2, line.GetHeight() + 2);
                CQuorvixImage own{std::uint32_t(around.GetWidth()), std::uint32_t(around.GetHeight())};
                for (std::int32_t py = 0; py < around.GetHeight(); ++py)
                    for (std::int32_t px = 0; px < around.GetWidth(); ++px)
                        own.SetPixelXY(std::uint32_t(px), std::uint32_t(py),
                                       image.GetPixelXY(std::uint32_t(around.GetX() + px),
                                                        std::uint32_t(around.GetY() + py)));
                const SMeasured measured = Measure(AsShown(own), CRect(1, 1, line.GetWidth(), line.GetHeight()));
                // A line without a single pixel apart from what lies around
                // it is not on the image (its window was not drawn there).
                if (measured.text != measured.ground)
                    found.push_back({onImage, line, measured});
            }
        }
    }
    // What a later child (drawn over the earlier ones) covers does not show.
    const auto dropCovered = [&found](std::size_t from, std::size_t to, const CRect& over) {
        found.erase(std::remove_if(found.begin() + std::ptrdiff_t(from), found.begin() + std::ptrdiff_t(to),
                                   [&over](const SRowShown& row) {
                                       return row.line.GetX() < over.GetRight() && over.GetX() < row.line.GetRight() &&
                                              row.line.GetY() < over.GetBottom() && over.GetY() < row.line.GetBottom();
                                   }),
                    found.begin() + std::ptrdiff_t(to));
    };
    const std::size_t first = found.size();
    for (int i = 0; i < area.GetChildCount(); ++i) {
        const CArea2* child = area.GetChild(i);
        if (!child || !child->IsVisible())
            continue;
        const CRect over(x + child->GetX(), y + child->GetY(), child->GetWidth(), child->GetHeight());
        dropCovered(first, found.size(), over);
        CollectHighlightedRows(*child, x + child->GetX(), y + child->GetY(), image, found);
    }
}

inline std::vector<SRowShown> HighlightedRowsShown(const CArea2& drawn, const CQuorvixImage& image)
{
    // The drawn area itself lies at the image's origin.
    std::vector<SRowShown> found;
    CollectHighlightedRows(drawn, 0, 0, image, found);
    return found;
}

} // namespace caption_contrast
