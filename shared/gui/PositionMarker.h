#pragma once
#include "utils/colour/ColourRgba.h"
#include "utils/geometry/Coordinate.h"
#include "utils/image/QuorvixImage.h"

// Draws the preview of a pan/tilt position: a 32 x 32 black backdrop with
// green centre lines and a small plus-shaped marker at the position. The
// program has one (Get); the programmer window draws through it.
//
// User-interface thread only.
class CPositionMarker
{
public:
    static constexpr std::uint32_t kBackdropSide = 32;
    static constexpr std::uint32_t kMarkerSide = 5;
    static constexpr CColourRgba kLineColour{0, 144, 0, 255};
    static constexpr CColourRgba kDefaultColour{208, 208, 208, 255};

    // Built in the default marker colour.
    CPositionMarker();

    static CPositionMarker& Get();

    // Rebuilds the marker when the colour changes.
    void SetColour(const CColourRgba& colour);
    const CColourRgba& GetColour() const { return m_colour; }

    // The target becomes the backdrop with the marker at the coordinate:
    // x from -1 (left) to 1 (right), y from -1 (bottom) to 1 (top), so (0, 0)
    // is the centre. Marker pixels that fall off the backdrop are dropped.
    void Draw(CQuorvixImage& target, const CCoordinate& position) const;

    const CQuorvixImage& GetMarker() const { return m_marker; }
    const CQuorvixImage& GetBackdrop() const { return m_backdrop; }

private:
    CQuorvixImage m_marker;
    CQuorvixImage m_backdrop;
    CColourRgba m_colour;
};
