/*
 * Captures stereo sound through PortAudio and turns it into a spectrum that can be drawn.
 * PortAudio's callback writes samples into a hand-over buffer on its own thread; ComputeSpectrum
 * reads them from there, and drawing uses the last result. Options and macros choose the device
 * and switch the input on or off, which opens or closes the stream. The enabled flag and the
 * device number are what was asked for, while a non-null stream pointer means that capture was
 * really started.
 */
#include "engine/audio/AudioInManager.h"

#include "engine/Macro.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "linux/AlsaMessages.h"
#include "utils/argument/Argument.h"
#include "utils/image/QuorvixImage.h"
#include "utils/log/LogMessage.h"

#include <portaudio.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr std::int32_t kDeviceCommand = 424;
constexpr std::int32_t kSetDevice = 504;
constexpr int kLogLevel = 1;

// Text beyond 511 characters is cut off. The values go through C varargs, so strings have to be
// passed as char pointers, not as std::string.
std::string Format(const char* format, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A plain function, as PortAudio's C interface needs; self is the manager given to Pa_OpenStream.
// The cast to float holds because the stream is opened with paFloat32.
int Callback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags,
             void* self)
{
    static_cast<CAudioInManager*>(self)->OnAudio(static_cast<const float*>(input), frames);
    return paContinue;
}

} // namespace

CAudioInManager::CAudioInManager(CEnginePart* engine)
    : CEnginePart(engine, EObjectType::AudioInManager)
{
    // ALSA's complaints about missing cards go to the log, not the terminal.
    RouteAlsaMessagesToLog();
    const PaError error = Pa_Initialize();
    if (error != paNoError) {
        LogMessage(kLogSource, Format("Could not open PortAudio (%s)", Pa_GetErrorText(error)), kLogLevel);
    } else {
        m_portAudio = true;
        LogMessage(kLogSource, Format("PortAudio loaded [version %d '%s']", Pa_GetVersion(), Pa_GetVersionText()),
                   kLogLevel);
        const PaDeviceIndex count = Pa_GetDeviceCount();
        // PortAudio reports a failure here as a negative error code instead of a count.
        if (count < 0) {
            LogMessage(kLogSource, Format("ERROR: Pa_GetDeviceCount returned 0x%x", static_cast<unsigned>(count)),
                       kLogLevel);
        } else {
            LogMessage(kLogSource, Format("Number of devices = %d", count), kLogLevel);
            for (PaDeviceIndex i = 0; i < count; ++i) {
                const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
                const std::string text =
                    Format("Device #%d \"%s\" [Inputs:%d Outputs:%d]", i, info && info->name ? info->name : "",
                           info ? info->maxInputChannels : 0, info ? info->maxOutputChannels : 0);
                LogMessage(kLogSource, text, kLogLevel);
                // Added even when PortAudio gives no details, so that a position in the list stays
                // equal to the PortAudio device number.
                m_devices.push_back(text);
            }
        }
    }
    // Sent in every case; without PortAudio the count is 0.
    Emit(ECommand::GetCount, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_devices.size())));
}

// The stream goes first, since its callback writes into this object. Pa_Terminate may only follow
// a Pa_Initialize that succeeded.
CAudioInManager::~CAudioInManager()
{
    CloseInput();
    if (m_portAudio)
        Pa_Terminate();
    LogMessage(kLogSource, "PortAudio closed.", kLogLevel);
}

void CAudioInManager::Init(COptions* options)
{
    m_options = options;
    if (m_options) {
        // What the options file said, taken as it is: nothing changed yet.
        m_device = m_options->GetAudioInputDevice();
        m_enabled = m_options->GetAudioInputEnabled();
        m_options->AttachAudioIn(this);
    }
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(0));
    // The stream test keeps a repeated Init from opening a second stream over the first.
    if (m_enabled && !m_stream)
        OpenInput();
}

void CAudioInManager::MarkOptionsModified()
{
    if (m_options)
        m_options->SetModified(true);
}

void CAudioInManager::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // The flag stays set even when opening fails, so a later change of device tries again.
    m_enabled = enabled;
    if (m_enabled && !m_stream)
        OpenInput();
    else if (!m_enabled && m_stream)
        CloseInput();
    MarkOptionsModified();
    Emit(ECommand::ccGetEnabled, CArgument::CArgumentOfBool(m_enabled));
}

void CAudioInManager::SetDevice(std::int32_t device)
{
    if (device == m_device)
        return;
    // The old stream closes before the number changes. While the input is off, the new number is
    // only remembered for the next opening.
    CloseInput();
    m_device = device;
    MarkOptionsModified();
    if (m_enabled)
        OpenInput();
    EmitIndexed(m_device, kDeviceCommand, CArgument::CArgumentOfFloat(static_cast<float>(m_device)));
}

// Expects no open stream, which the callers see to. On every failure it returns with the stream
// pointer still null.
void CAudioInManager::OpenInput()
{
    LogMessage(kLogSource, Format("Opening input device #%d", m_device), kLogLevel);
    if (m_device == kNoDevice) {
        std::fputs("Error: No default input device.\n", stderr);
        return;
    }
    // A number from an old options file or a command may name a device that
    // is not there (any more): no device.
    const PaDeviceInfo* info = nullptr;
    // A negative error code from the count fails this comparison as well, so no device is looked
    // up then.
    if (m_portAudio && m_device >= 0 && m_device < Pa_GetDeviceCount())
        info = Pa_GetDeviceInfo(m_device);
    if (!info) {
        LogMessage(kLogSource, Format("Input device #%d does not exist", m_device), kLogLevel);
        return;
    }
    PaStreamParameters parameters{};
    parameters.device = m_device;
    parameters.channelCount = 2;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info->defaultLowInputLatency;
    parameters.hostApiSpecificStreamInfo = nullptr;
    PaStream* stream = nullptr;
    // The null output parameters make this an input-only stream. Without a non-interleaved flag in
    // the format, left and right samples alternate in one buffer.
    if (Pa_OpenStream(&stream, &parameters, nullptr, kSampleRate, kFramesPerBuffer, paNoFlag, Callback, this) !=
        paNoError)
        return;
    // A stream that opened but did not start still holds its resources and has to be closed here,
    // as nothing else keeps its pointer.
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        return;
    }
    m_stream = stream;
}

void CAudioInManager::CloseInput()
{
    if (!m_stream)
        return;
    // Closing a running stream also stops it, dropping pending buffers; afterwards the callback no
    // longer runs. Clearing the pointer makes a second call harmless.
    Pa_CloseStream(static_cast<PaStream*>(m_stream));
    m_stream = nullptr;
}

// Runs on PortAudio's thread, so it touches nothing but the hand-over. The 2 has to match the
// channel count in OpenInput: 256 frames are 512 floats.
void CAudioInManager::OnAudio(const float* input, unsigned long frames)
{
    if (input)
        m_handOver.Write(input, frames, 2);
}

void CAudioInManager::ComputeSpectrum()
{
    // Without input, or while it is silent, the samples stay as they were,
    // and so does their spectrum.
    const SpectrumSamples samples = m_handOver.Read();
    if (samples == m_samples)
        return;
    // The leading colons below pick the free function; without them the name would find this
    // member, which takes no arguments.
    m_samples = samples;
    ::ComputeSpectrum(m_samples, m_spectrum);
}

// Draws what ComputeSpectrum last produced and computes nothing itself, so that has to run first
// for a fresh picture.
void CAudioInManager::DrawSpectrum(CBaseImage& image) const
{
    ::DrawSpectrum(m_spectrum, image);
}

void CAudioInManager::DrawSpectrum(CQuorvixImage& image)
{
    // The cast selects the other overload; without it this function would call itself without end.
    DrawSpectrum(static_cast<CBaseImage&>(image));
}

void CAudioInManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::AudioInManager)
        return;
    const CArgument& value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_devices.size())));
        break;
    case ECommand::GetLabel: {
        const std::int32_t index = macro.GetIndex0();
        // An index outside the list gets no reply at all.
        if (index >= 0 && static_cast<std::size_t>(index) < m_devices.size())
            Reply(macro, CArgument::CArgumentOfString(m_devices[static_cast<std::size_t>(index)]));
        break;
    }
    case kDeviceCommand: {
        CMacro answer = macro;
        // The reply carries the current device as its index too, whatever index the request had,
        // matching what SetDevice emits.
        answer.SetIndex0(m_device);
        Reply(answer, CArgument::CArgumentOfFloat(static_cast<float>(m_device)));
        break;
    }
    case ECommand::ccGetEnabled:
        Reply(macro, CArgument::CArgumentOfBool(m_enabled));
        break;
    case ECommand::ccSetEnabled:
        SetEnabled(value.GetBool());
        break;
    case kSetDevice: {
        const double number = value.GetDouble();
        // Only whole numbers that fit are taken: 3.0 selects device 3, while 2.5 is ignored. The
        // range test comes before the cast, which would be undefined outside it. Whether the
        // device exists is left to OpenInput.
        if (std::isfinite(number) && number == std::trunc(number) &&
            number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            SetDevice(static_cast<std::int32_t>(number));
        break;
    }
    default:
        break;
    }
}
