#pragma once
#include "utils/colour/ColourRgba.h"
#include "utils/geometry/Coordinate.h"
#include "utils/geometry/Point.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternTypeNames.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a matrix layer hands its pattern on every render: the layer's inputs,
// written before each render, and the scratch fields of the generators that
// continue from one render to the next. The layer owns one record, so one
// pattern can drive several layers, each with its own progress.
//
// Engine thread only.
struct CPatternRenderState
{
    // Seconds of one cycle; Time runs from 0 to Period, so Time / Period is
    // the generators' phase.
    double Period = 1.0;
    double Time = 0.0;
    // Seconds since the previous render.
    float FrameSeconds = 0.0f;
    // Layer intensity 0..1.
    float Intensity = 0.0f;
    // Speed (read by the layer), then the generators' size and count controls.
    float Custom1 = 0.0f;
    float Custom2 = 0.0f;
    float Custom3 = 0.0f;
    // Unspent seconds of a generator that steps at its own rate, or the
    // last step or ratio a generator drew; below 0 at start, so that the
    // matrix rain advances and confetti bursts on the first render.
    float LastStep = -1.0f;
    // Rotation as a fraction of a full turn, and its speed.
    float Turn = 0.0f;
    float TurnSpeed = 0.0f;
    // 0.5 leaves the picture as drawn.
    float Zoom = 0.0f;
    float Blur = 0.0f;
    CColourRgba Colour;
    // Centre offset, y pointing up.
    CCoordinate Position;
    std::int32_t CachedWidth = 999;
    std::int32_t CachedHeight = 999;
    // The first is also the colour of the previous render.
    std::array<CColourRgba, 4> KeyColours{};
    std::array<CColourRgba, 256> Palette{};
    std::int32_t ScratchCount = 0;
    std::vector<std::uint8_t> HeatBuffer;
    // A picture kept between renders (a plain image or a video source).
    std::unique_ptr<CQuorvixImage> Source;
    // The swirl walker: 0 up, 1 right, 2 down, 3 left, and where it stands.
    std::int32_t SwirlDirection = 0;
    CPoint SwirlPoint;
    std::string SourceName;
    // The type of the pattern that rendered into the layer last.
    std::int32_t LastType = kPatternTypeUnknown;
    std::vector<float> Levels;
    bool RewindPending = true;
    float TurnTarget = 0.0f;
};
