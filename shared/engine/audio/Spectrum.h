#pragma once
#include <array>
#include <cstddef>

class CBaseImage;

// The audio input's spectrum: the real parts of bins 0 to 32 of the 64-point
// real FFT of the newest 64 samples, and the bar graph the equalizer pattern
// shows of it.
constexpr std::size_t kSpectrumSamples = 64;
constexpr std::size_t kSpectrumBins = kSpectrumSamples / 2 + 1;
using SpectrumSamples = std::array<float, kSpectrumSamples>;
using SpectrumBins = std::array<float, kSpectrumBins>;

// Runs the forward real FFT (KISS FFT, its configuration made once per
// thread) and stores the real parts of the 33 bins. False, with the spectrum
// left as it was, when the configuration cannot be made.
bool ComputeSpectrum(const SpectrumSamples& samples, SpectrumBins& spectrum);

// Draws the spectrum as white bars from the bottom on black, one column per
// group of bins: 33 / width bins a column up to 32 columns (left-over bins
// unused), one bin a column from 33 columns on, and no column past bin 32.
// A column's height is the image height times the mean of |20 x bin|; a
// level that is not a number draws no bar and a huge or infinite one fills
// the column. An image of width 0 is left alone.
void DrawSpectrum(const SpectrumBins& spectrum, CBaseImage& image);
