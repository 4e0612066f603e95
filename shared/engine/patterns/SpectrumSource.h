#pragma once

class CEngine;
class CQuorvixImage;

// What the equalizer reaches of the audio input: its latest spectrum drawn
// as white bars on black. The audio-input part implements it; while the
// engine's audio-input slot is empty (or holds a part without it) the
// equalizer draws silence.
class CSpectrumSource
{
public:
    // The number of spectrum bins the audio input keeps.
    static constexpr unsigned kBinCount = 33;

    virtual ~CSpectrumSource() = default;

    // The engine's audio input as this interface; null without one.
    static CSpectrumSource* Of(const CEngine& engine);

    // With W the image width, c = 33 div W bins per column when W <= 32,
    // else 1: column k shows the mean of the absolute values of bins k * c
    // to k * c + c - 1 times 20 as a bar trunc(H * level) rows high, opaque
    // white, with opaque black above it. Columns beyond the bins keep their
    // pixels. Engine thread only.
    virtual void DrawSpectrum(CQuorvixImage& image) = 0;
};
