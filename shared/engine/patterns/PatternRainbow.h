#pragma once
#include "engine/patterns/Pattern.h"

#include "utils/colour/ColourRgba.h"

#include <cmath>
#include <cstdint>

// The base of the rainbow generators: hue cycles drawn afresh on every
// render. The picture is never turned after drawing; the types that follow
// the layer's turn use it in their own geometry.
class CPatternRainbow : public CPattern
{
public:
    CPatternRainbow(CPatternPage* page, std::int32_t type);

    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;

    // The fully saturated colour of the hue position t (0..1, kept just short
    // of a full circle), limited byte by byte by the limit colour.
    static CColourRgba RainbowColour(double t, const CColourRgba& limit);

protected:
    // Pixel (x, y) in the rainbow colour of t dimmed by the intensity; opaque
    // black for a hue position that is not finite.
    static void SetHuePixel(CQuorvixImage& image, std::int64_t x, std::int64_t y, double t, const CColourRgba& limit,
                            float intensity);

    // What SetHuePixel paints, for one picture's limit and intensity. Runs of
    // pixels often share their hue position: the last colour is kept.
    class CHuePainter
    {
    public:
        CHuePainter(const CColourRgba& limit, float intensity) : m_limit(limit), m_intensity(intensity) {}
        void Paint(CQuorvixImage& image, std::int64_t x, std::int64_t y, double t);
        // The colour Paint puts on a pixel of hue position t.
        CColourRgba ColourOf(double t)
        {
            if (!std::isfinite(t))
                return CColourRgba();
            if (!m_known || t != m_lastT) {
                m_last = RainbowColour(t, m_limit).Scaled(m_intensity);
                m_lastT = t;
                m_known = true;
            }
            return m_last;
        }

    private:
        CColourRgba m_limit;
        float m_intensity;
        bool m_known = false;
        double m_lastT = 0.0;
        CColourRgba m_last;
    };
};
