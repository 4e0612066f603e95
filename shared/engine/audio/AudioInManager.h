#pragma once
#include "engine/EnginePart.h"
#include "engine/audio/BaseAudioInManager.h"
#include "engine/audio/SampleHandOver.h"
#include "engine/audio/Spectrum.h"
#include "engine/options/OptionsAudioIn.h"
#include "engine/patterns/SpectrumSource.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseImage;
class CQuorvixImage;
class CEngine;
class CMacro;
class COptions;

// The audio input (object type AudioInManager): listens to one input device
// through PortAudio, keeps the newest 64 samples of its left channel and
// turns them into a spectrum on every engine tick, which the equalizer
// pattern draws as bars. It lists the devices for the options window and
// keeps its two settings in the options file.
//
// PortAudio's audio thread only writes the samples, through a lock-free
// hand-over; everything else runs on the engine thread.
class CAudioInManager : public CEnginePart, public CBaseAudioInManager, public COptionsAudioIn, public CSpectrumSource
{
public:
    static constexpr const char* kLogSource = "AudioInManager";
    static constexpr double kSampleRate = 44100.0;
    static constexpr unsigned long kFramesPerBuffer = 64;

    // Initialises PortAudio and lists its devices; the engine may be null.
    explicit CAudioInManager(CEnginePart* engine);
    // Closes the stream and terminates PortAudio.
    ~CAudioInManager() override;

    // Takes its settings from the options (null: keeps its own), attaches
    // itself to them, tells its mirror, and opens the input when enabled.
    void Init(COptions* options);

    void OnMacro(const CMacro& macro) override;

    void SetEnabled(bool enabled);
    void SetDevice(std::int32_t device);
    // Opens and starts the input stream on the device; a device PortAudio
    // does not list opens nothing.
    void OpenInput();
    void CloseInput();
    bool IsRunning() const { return m_stream != nullptr; }

    // Every engine tick: the spectrum of the newest samples.
    void ComputeSpectrum();
    // The spectrum as bars into the image (the equalizer pattern's picture).
    void DrawSpectrum(CBaseImage& image) const;
    // CSpectrumSource: the equalizer pattern's picture.
    void DrawSpectrum(CQuorvixImage& image) override;

    const SpectrumBins& GetSpectrum() const { return m_spectrum; }
    const SpectrumSamples& GetSamples() const { return m_samples; }
    const std::vector<std::string>& GetDeviceTexts() const { return m_devices; }
    // PortAudio's callback, on the audio thread: the left channel of the
    // interleaved stereo input (null: nothing) becomes the newest samples.
    void OnAudio(const float* input, unsigned long frames);
    const CSampleHandOver& GetHandOver() const { return m_handOver; }

    // The options file's view of the two settings.
    std::int32_t GetInputDevice() const override { return m_device; }
    bool GetInputEnabled() const override { return m_enabled; }
    void SetInputDevice(std::int32_t device) override { SetDevice(device); }
    void SetInputEnabled(bool enabled) override { SetEnabled(enabled); }

private:
    void MarkOptionsModified();

    COptions* m_options = nullptr;
    void* m_stream = nullptr;
    bool m_portAudio = false;
    std::vector<std::string> m_devices;
    CSampleHandOver m_handOver;
    SpectrumSamples m_samples{};
    SpectrumBins m_spectrum{};
};
