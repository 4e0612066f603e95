// The audio input's spectrum against numpy's real FFT, and its bar graph
// against a python3 rendering of the same bins.
#include "engine/audio/Spectrum.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compares the spectrum and its bars with a python3 script that gets the same numbers on its
// command line. Model runs the script in its rfft or draw mode and returns what it prints; Numbers
// writes the values for it and Lines reads them back. Drawings are compared as text made by
// Render, on images that Marked fills with a third colour so that untouched pixels show. A run
// that prints nothing fails in the callers, by the count of lines or by the differing text.
std::string Model(const std::string& arguments)
{
    std::string output;
    RunCommand(std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR + "/tests/engine/audio/spectrum_model.py' " +
                   arguments,
               &output);
    return output;
}

// Puts a space before each value, so the result can follow the mode or the size directly. Nine
// digits keep each float exact; the template takes samples and bins alike.
template <typename Values>
std::string Numbers(const Values& values)
{
    std::string text;
    char number[32];
    for (float value : values) {
        std::snprintf(number, sizeof number, " %.9g", static_cast<double>(value));
        text += number;
    }
    return text;
}

// Empty output gives an empty vector, which the caller's size check stops before any indexing.
std::vector<double> Lines(const std::string& text)
{
    std::vector<double> values;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        values.push_back(std::strtod(line.c_str(), nullptr));
    return values;
}

struct SampleCase
{
    const char* name;
    SpectrumSamples samples;
};

// The seed fixes the block, so two seeds give two repeatable cases.
SpectrumSamples Noise(unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    SpectrumSamples samples{};
    for (float& sample : samples)
        sample = noise(generator);
    return samples;
}

// `cycles` periods across the 64 samples (44100 x cycles / 64 Hz at the
// input's rate), starting at the phase.
SpectrumSamples Sine(double cycles, double phase, double amplitude)
{
    SpectrumSamples samples{};
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * cycles * n / 64.0 + phase));
    return samples;
}

SpectrumSamples Impulse()
{
    SpectrumSamples samples{};
    // Off the first sample on purpose: the real part of bin k is then cos(2 pi 3k / 64), 1 in bin
    // 0 and -1 in bin 32, where an impulse at 0 would give 1 everywhere.
    samples[3] = 1.0f;
    return samples;
}

TEST(Spectrum, BinsAreTheRealPartsOfNumpysRealFft)
{
    // The sines have phases other than 0, since the real part in their own bin would vanish
    // otherwise. 31 cycles lie just below the last bin, 32.
    const SampleCase cases[] = {
        {"noise", Noise(7)},
        {"noise2", Noise(1234)},
        {"sine5", Sine(5.0, 0.9, 0.8)},
        {"sine31", Sine(31.0, 0.3, 0.5)},
        {"impulse", Impulse()},
        {"silence", SpectrumSamples{}},
    };
    for (const SampleCase& c : cases) {
        SpectrumBins bins{};
        ASSERT_TRUE(ComputeSpectrum(c.samples, bins)) << c.name;
        const std::vector<double> expected = Lines(Model("rfft" + Numbers(c.samples)));
        ASSERT_EQ(expected.size(), kSpectrumBins) << c.name;
        // Absolute up to a magnitude of 1 and relative above: a bin of 20 may be off by 0.002.
        for (size_t i = 0; i < kSpectrumBins; ++i)
            EXPECT_NEAR(bins[i], expected[i], 1e-4 * std::max(1.0, std::fabs(expected[i]))) << c.name << " bin " << i;
    }
}

// At phase 1 the real part in bin 5 is 32 x sin 1, about 26.9, and the other bins are near zero.
// The search goes by magnitude because bins can be negative.
TEST(Spectrum, ASineOfFiveCyclesPeaksInBinFive)
{
    SpectrumBins bins{};
    ASSERT_TRUE(ComputeSpectrum(Sine(5.0, 1.0, 1.0), bins));
    const auto largest = std::max_element(bins.begin(), bins.end(),
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(largest - bins.begin(), 5);
}

// '#' white, '.' black, ' ' the marker colour the drawing left alone.
std::string Render(const CQuorvixImage& image)
{
    std::string text;
    for (uint32_t y = 0; y < image.GetHeight(); ++y) {
        for (uint32_t x = 0; x < image.GetWidth(); ++x) {
            const CColourRgba pixel = image.GetPixelXY(x, y);
            if (pixel == CColourRgba(255, 255, 255, 255))
                text += '#';
            else if (pixel == CColourRgba(0, 0, 0, 255))
                text += '.';
            else
                text += ' ';
        }
        // Each row takes width + 1 characters, which the row arithmetic further down relies on.
        text += '\n';
    }
    return text;
}

// The fill is neither black nor white, so Render shows a space wherever nothing was drawn.
CQuorvixImage Marked(uint32_t width, uint32_t height)
{
    CQuorvixImage image(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.SetPixelXY(x, y, CColourRgba(200, 10, 10, 255));
    return image;
}

TEST(Spectrum, BarsEqualThePythonRendering)
{
    // Levels spread over the whole height: 20 x bin from about 0 to 1.3.
    SpectrumBins bins{};
    // 7 and 31 share no factor, so bins 0 to 30 take each step from 0 to 30 once, out of order.
    // Odd bins are negative: bin 1 is -0.0147, and its bar must follow the magnitude.
    for (size_t i = 0; i < kSpectrumBins; ++i)
        bins[i] = static_cast<float>((i % 2 ? -1.0 : 1.0) * 0.0021 * static_cast<double>((i * 7) % 31));
    struct Size
    {
        uint32_t width;
        uint32_t height;
    };
    // 16 columns of two bins (bins 0 to 31), 40 wide with 33 columns of one
    // bin and the rest left alone, and the edges around them.
    const Size sizes[] = {{16, 12}, {40, 9}, {32, 7}, {33, 7}, {10, 5}, {1, 6}, {11, 1}, {34, 3}};
    for (const Size& size : sizes) {
        CQuorvixImage image = Marked(size.width, size.height);
        DrawSpectrum(bins, image);
        const std::string expected = Model("draw " + std::to_string(size.width) + " " + std::to_string(size.height) +
                                           Numbers(bins));
        EXPECT_EQ(Render(image), expected) << size.width << "x" << size.height;
    }
}

// NaN has to give an empty bar, while infinity and huge values of either sign fill the column and
// go no further.
TEST(Spectrum, WildLevelsAreHeldToTheColumn)
{
    SpectrumBins bins{};
    bins[0] = std::numeric_limits<float>::quiet_NaN();
    bins[1] = std::numeric_limits<float>::infinity();
    bins[2] = -1e30f;
    bins[3] = std::numeric_limits<float>::max();
    CQuorvixImage image = Marked(34, 4);
    DrawSpectrum(bins, image);
    const std::string rows = Render(image);
    for (int y = 0; y < 4; ++y) {
        // A row is 34 characters and a newline, so row 2 starts at character 70.
        const std::string row = rows.substr(static_cast<size_t>(y) * 35, 34);
        EXPECT_EQ(row.substr(0, 4), ".###") << y;
        EXPECT_EQ(row.substr(4, 29), std::string(29, '.')) << y;
        EXPECT_EQ(row[33], ' ') << "column 33 has no bin";
    }
    // An image without pixels must be left as it is.
    CQuorvixImage empty;
    DrawSpectrum(bins, empty);
    EXPECT_EQ(empty.GetWidth(), 0);
}

} // namespace
