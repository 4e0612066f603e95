#include "engine/audio/Spectrum.h"

#include "utils/colour/ColourRgba.h"
#include "utils/image/BaseImage.h"

#include <kissfft/kiss_fftr.h>

#include <cmath>
#include <cstdint>

namespace {

// Making a configuration works out its twiddle factors (a sine and a cosine
// each) and allocates; the transform also uses it as scratch space, so each
// thread makes its own, once.
struct SFftConfiguration
{
    SFftConfiguration() : made(kiss_fftr_alloc(static_cast<int>(kSpectrumSamples), 0, nullptr, nullptr)) {}
    ~SFftConfiguration() { kiss_fftr_free(made); }
    SFftConfiguration(const SFftConfiguration&) = delete;
    SFftConfiguration& operator=(const SFftConfiguration&) = delete;
    kiss_fftr_cfg made;
};

} // namespace

bool ComputeSpectrum(const SpectrumSamples& samples, SpectrumBins& spectrum)
{
    thread_local const SFftConfiguration configuration;
    if (!configuration.made)
        return false;
    std::array<kiss_fft_cpx, kSpectrumBins> bins{};
    kiss_fftr(configuration.made, samples.data(), bins.data());
    for (std::size_t i = 0; i < kSpectrumBins; ++i)
        spectrum[i] = bins[i].r;
    return true;
}

void DrawSpectrum(const SpectrumBins& spectrum, CBaseImage& image)
{
    const std::uint32_t width = image.GetWidth();
    const std::uint32_t height = image.GetHeight();
    if (width == 0 || height == 0)
        return;
    const std::uint32_t perColumn = width <= 32 ? static_cast<std::uint32_t>(kSpectrumBins) / width : 1;
    constexpr CColourRgba kBar(255, 255, 255, 255);
    constexpr CColourRgba kGround(0, 0, 0, 255);
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t first = x * perColumn;
        if (first + perColumn > kSpectrumBins)
            break;
        double sum = 0.0;
        for (std::uint32_t bin = first; bin < first + perColumn; ++bin)
            sum += std::fabs(20.0 * static_cast<double>(spectrum[bin]));
        const double extent = static_cast<double>(height) * (sum / perColumn);
        // Held to the column before the cast: a wild sample must not turn
        // into an undefined integer.
        std::uint32_t bar = 0;
        if (extent >= static_cast<double>(height))
            bar = height;
        else if (extent > 0.0)
            bar = static_cast<std::uint32_t>(extent);
        for (std::uint32_t y = 0; y < height; ++y) {
            CColourRgba* row = image.GetRow(y);
            if (row)
                row[x] = y >= height - bar ? kBar : kGround;
        }
    }
}
