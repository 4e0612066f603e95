// The audio input over PortAudio's ALSA host with no sound card: a file-fed
// PCM of the test's own HOME stands for the device (AudioInputRig.h).
#include "../RecordingParent.h"
#include "AudioInputRig.h"
#include "engine/Macro.h"
#include "../TestEngineParts.h"
#include "engine/audio/AudioInManager.h"
#include "engine/options/Options.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternPage.h"
#include "engine/patterns/SpectrumSource.h"
#include "engine/options/OptionsHost.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "utils/image/QuorvixImage.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using audiotest::AudioInputHome;

namespace {

// Drives the audio input manager against a file-fed PCM and checks its log lines, notices, replies
// and spectrum. The sink gathers log lines in g_log under g_logLock, while a recording parent
// gathers what the manager sends. The bins are compared with those a python3 script computes from
// the same samples. The last test follows the same path inside an engine built with the program's
// own audio input and pattern manager. Within a test the steps build on each other: device,
// enabled flag and logged lines carry over unless cleared.
std::mutex g_logLock;
std::vector<std::string> g_log;

// Joins source, level and text with bars, so the closing message is stored as
// "AudioInManager|1|PortAudio closed."; Logged compares whole entries of this form.
void Record(const std::string& source, const std::string& text, int level)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    g_log.push_back(source + "|" + std::to_string(level) + "|" + text);
}

class AudioInTest : public ::testing::Test
{
protected:
    // g_log outlives the fixture, so entries of the test before are dropped first. The inner block
    // releases the lock before the sink goes in, because Record takes the same non-recursive
    // mutex.
    AudioInTest()
    {
        {
            std::lock_guard<std::mutex> lock(g_logLock);
            g_log.clear();
        }
        SetLogSink(Record);
    }
    // Runs before the members are destroyed, so nothing is recorded while the parent and the home
    // go.
    ~AudioInTest() override { SetLogSink(nullptr); }

    // Counts exact entries at level 1, not substrings, which lets a test tell one opening from
    // two.
    static size_t Logged(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        return static_cast<size_t>(std::count(g_log.begin(), g_log.end(), "AudioInManager|1|" + line));
    }

    // The replies and reports of one request to the manager.
    std::vector<CMacro> Ask(CAudioInManager& audio, int32_t command, int32_t index = 0,
                            const CArgument& value = CArgument())
    {
        // Without this, answers to an earlier request would count towards this one.
        parent.Clear();
        CMacro macro(EObjectType::AudioInManager, command);
        macro.SetIndex0(index);
        macro.SetValue(value);
        audio.OnMacro(macro);
        return parent.Replies();
    }

    // Built before any test body runs, so HOME already leads to the test's .asoundrc when the
    // first manager lists devices. The managers are locals of the test bodies and go before it.
    AudioInputHome home;
    enginetest::RecordingParent parent;
};

// Passes the samples on the command line and reads one number per output line. The result of the
// run is not looked at here: the caller asserts the number of values before it indexes them.
std::vector<double> ModelRfft(const SpectrumSamples& samples)
{
    std::string arguments;
    char number[32];
    for (float sample : samples) {
        // Nine significant digits bring a float back exactly, so the script works on the same
        // samples; the leading space separates the arguments.
        std::snprintf(number, sizeof number, " %.9g", static_cast<double>(sample));
        arguments += number;
    }
    std::string output;
    RunCommand(std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR + "/tests/engine/audio/spectrum_model.py' rfft" +
                   arguments,
               &output);
    std::vector<double> values;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        values.push_back(std::strtod(line.c_str(), nullptr));
    return values;
}

std::string OptionsFile(int32_t device, const char* enabled)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
           "<quorvix application=\"Stagorin\" version=\"1.4.39\"><options><audio><device_input>" +
           std::to_string(device) + "</device_input><enable_input>" + enabled +
           "</enable_input></audio></options></quorvix>\n";
}

// Follows the whole path: options file, Init, stream, samples, bins, bars. It runs once with
// noise, where every bin matters, and once with a sine whose peak is known beforehand.
TEST_F(AudioInTest, TheFileFedStreamEnabledByTheOptionsGivesNumpysSpectrum)
{
    int32_t device = -1;
    {
        // The probe only looks up the index and is gone before the managers under test are built.
        CAudioInManager probe(&parent);
        device = audiotest::FindTestDevice(probe);
    }
    ASSERT_GE(device, 0) << "PortAudio does not list the test PCM";

    struct Case
    {
        const char* name;
        std::vector<float> block;
        // The bin with the largest magnitude, or -1 where none can be foretold, as for noise.
        int peak;
    };
    std::vector<float> noise(64);
    // The fixed seed repeats the same noise on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 generator(58);
    std::uniform_real_distribution<float> spread(-0.9f, 0.9f);
    for (float& sample : noise)
        sample = spread(generator);
    // 44100 x 5 / 64 Hz: five periods in the 64 samples.
    std::vector<float> sine(64);
    // A sine of phase 0 has no real part in its own bin. With phase 0.8 an unscaled transform
    // leaves 0.7 x 32 x sin 0.8, about 16.1, in bin 5.
    for (size_t n = 0; n < sine.size(); ++n)
        sine[n] = static_cast<float>(0.7 * std::sin(2.0 * M_PI * 5.0 * n / 64.0 + 0.8));
    const Case cases[] = {{"noise", noise, -1}, {"sine", sine, 5}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 4000 blocks of 64 are 256000 frames, about 5.8 seconds at 44100 Hz. The constant 0.25 on
        // the right would spoil the comparison if that channel were taken or mixed in.
        home.WriteBlock(c.block, 0.25f, 4000);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // Load reads it.
        std::ofstream(home.Folder() / COptions::kFileName) << OptionsFile(device, "on");
        COptionsHost host;
        host.dataDirectory = home.Folder().string();
        {
            // Openings logged for the case before would otherwise add to the count below.
            std::lock_guard<std::mutex> lock(g_logLock);
            g_log.clear();
        }
        // As the engine orders them: the audio input goes after the options.
        CAudioInManager audio(&parent);
        COptions options(&parent, host);
        options.Load();
        // The settings reach the manager only here, so Load comes first. Device and enabled flag
        // together must lead to one opening, not one each.
        audio.Init(&options);
        EXPECT_TRUE(audio.GetEnabled());
        EXPECT_EQ(audio.GetDevice(), device);
        ASSERT_TRUE(audio.IsRunning());
        EXPECT_EQ(Logged("Opening input device #" + std::to_string(device)), 1u) << "exactly one stream";

        SpectrumSamples expected{};
        std::copy(c.block.begin(), c.block.end(), expected.begin());
        // The comparison is exact, so it succeeds only on a hand-over that starts at a block's
        // first sample. The step that succeeds leaves samples and bins of the same ComputeSpectrum
        // call, which the checks below rely on.
        ASSERT_TRUE(audiotest::WaitUntil([&] {
            audio.ComputeSpectrum();
            return audio.GetSamples() == expected;
        })) << "the file's samples never came";
        EXPECT_GT(audio.GetHandOver().GetWritten(), 0u);

        const std::vector<double> model = ModelRfft(expected);
        ASSERT_EQ(model.size(), kSpectrumBins);
        const SpectrumBins& bins = audio.GetSpectrum();
        // The tolerance is 1e-4 up to a magnitude of 1 and relative above it: a bin of 16 may
        // differ by 0.0016.
        for (size_t i = 0; i < kSpectrumBins; ++i)
            EXPECT_NEAR(bins[i], model[i], 1e-4 * std::max(1.0, std::fabs(model[i]))) << "bin " << i;
        // Bins carry a sign, so the peak is sought by magnitude.
        if (c.peak >= 0) {
            const auto largest = std::max_element(bins.begin(), bins.end(),
                                                  [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            EXPECT_EQ(largest - bins.begin(), c.peak);
        }
        // Drawn through the manager: the same bars as from its bins.
        CQuorvixImage drawn(16, 10);
        CQuorvixImage direct(16, 10);
        // bins refers to the manager's own array. No ComputeSpectrum runs between the two
        // drawings, so both use the same values although the stream is still open.
        audio.DrawSpectrum(drawn);
        DrawSpectrum(bins, direct);
        EXPECT_TRUE(drawn.Equals(direct));
    }
}

// One manager goes through all the steps, so their order matters: the -7 left by the stale numbers
// is the device the refused commands must not change.
TEST_F(AudioInTest, DeviceMinusOneWritesItsLineAndAChosenDeviceOpens)
{
    CAudioInManager audio(&parent);
    const int32_t device = audiotest::FindTestDevice(audio);
    ASSERT_GE(device, 0);
    EXPECT_EQ(audio.GetDevice(), -1);
    EXPECT_FALSE(audio.GetEnabled());

    parent.Clear();
    // This message goes to stderr and not through the log sink, so it is captured around the call.
    testing::internal::CaptureStderr();
    audio.SetEnabled(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: No default input device.\n");
    EXPECT_EQ(Logged("Opening input device #-1"), 1u);
    EXPECT_FALSE(audio.IsRunning());
    ASSERT_EQ(parent.notified.size(), 1u);
    EXPECT_EQ(parent.notified[0].GetCommand(), ECommand::ccGetEnabled);
    // The flag stays on although no stream opened, which is why choosing a device below opens it
    // at once.
    EXPECT_TRUE(parent.notified[0].GetValue().GetBool());

    parent.Clear();
    audio.SetDevice(device);
    EXPECT_TRUE(audio.IsRunning());
    ASSERT_EQ(parent.notified.size(), 1u);
    EXPECT_EQ(parent.notified[0].GetCommand(), 424);
    // The number travels twice, as the index and as a float value.
    EXPECT_EQ(parent.notified[0].GetIndex0(), device);
    EXPECT_EQ(parent.notified[0].GetValue().GetFloat(), static_cast<float>(device));

    // Numbers PortAudio does not list, as a stale options file or a command
    // may give them: no device, and a line in the log.
    const int32_t stale[] = {device + 100, -7};
    // device + 100 counts on fewer than a hundred entries after the test PCM. -7 is negative
    // without being the -1 that asks for the default device, and it stays stored afterwards.
    for (int32_t number : stale) {
        audio.SetDevice(number);
        EXPECT_FALSE(audio.IsRunning()) << number;
        EXPECT_EQ(Logged("Input device #" + std::to_string(number) + " does not exist"), 1u) << number;
    }

    // Command 504 takes only whole numbers within the int range.
    const float refused[] = {2.5f, 1e12f, -3e9f, std::nanf(""), INFINITY};
    // 2.5 is not whole, 1e12 and -3e9 lie outside the int range of about 2.1e9 either way, and NaN
    // and infinity have no integer. They must be refused before the conversion, which C++ leaves
    // undefined for values out of range.
    for (float value : refused) {
        Ask(audio, 504, 0, CArgument::CArgumentOfFloat(value));
        EXPECT_EQ(audio.GetDevice(), -7) << value;
    }
    Ask(audio, 504, 0, CArgument::CArgumentOfFloat(static_cast<float>(device)));
    EXPECT_EQ(audio.GetDevice(), device);
    EXPECT_TRUE(audio.IsRunning());

    // Disabled: the stream closes; a device chosen now is only stored.
    Ask(audio, 503, 0, CArgument::CArgumentOfBool(false));
    EXPECT_FALSE(audio.IsRunning());
    // This device was opened earlier in the test, so the check is against the count so far.
    const size_t opened = Logged("Opening input device #" + std::to_string(device));
    // Going to -1 and back changes the number each time, so an unchanged device cannot be the
    // reason that nothing opens.
    audio.SetDevice(-1);
    audio.SetDevice(device);
    EXPECT_FALSE(audio.IsRunning());
    EXPECT_EQ(Logged("Opening input device #" + std::to_string(device)), opened);
    audio.SetEnabled(true);
    EXPECT_TRUE(audio.IsRunning());
}

TEST_F(AudioInTest, CommandsAnswerWithCopiesOfTheRequest)
{
    parent.Clear();
    // Held by pointer so that the test can destroy it and then check the closing line.
    auto audio = std::make_unique<CAudioInManager>(&parent);
    const uint32_t count = static_cast<uint32_t>(audio->GetDeviceTexts().size());
    ASSERT_GT(count, 0u);
    // Construction reports the count.
    ASSERT_FALSE(parent.notified.empty());
    EXPECT_EQ(parent.notified[0].GetCommand(), ECommand::GetCount);
    EXPECT_EQ(parent.notified[0].GetValue().GetUnsigned(), count);
    EXPECT_EQ(Logged("Number of devices = " + std::to_string(count)), 1u);

    std::vector<CMacro> replies = Ask(*audio, ECommand::GetCount);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].GetValue().GetUnsigned(), count);

    const int32_t device = audiotest::FindTestDevice(*audio);
    // An unlisted PCM would give -1, which gets no reply, so the size check covers that case too.
    replies = Ask(*audio, ECommand::GetLabel, device);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].GetIndex0(), device);
    const std::string text = replies[0].GetValue().GetString();
    // Position 0 makes this a prefix test; what follows "[Inputs:" depends on the device.
    EXPECT_EQ(text.rfind("Device #" + std::to_string(device) + " \"stagorin_test\" [Inputs:", 0), 0u) << text;
    EXPECT_EQ(Logged(text), 1u);
    // Valid indexes run from 0 to count - 1; either side gets no reply at all, not an empty text.
    EXPECT_TRUE(Ask(*audio, ECommand::GetLabel, static_cast<int32_t>(count)).empty());
    EXPECT_TRUE(Ask(*audio, ECommand::GetLabel, -1).empty());

    // The 55 must not be echoed: the reply carries the current device, -1, as its index.
    replies = Ask(*audio, 424, 55);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].GetIndex0(), -1);
    EXPECT_EQ(replies[0].GetValue().GetFloat(), -1.0f);
    replies = Ask(*audio, ECommand::ccGetEnabled);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].GetValue().GetBool());
    EXPECT_TRUE(Ask(*audio, 999).empty());

    audio.reset();
    EXPECT_EQ(Logged("PortAudio closed."), 1u);
}

TEST_F(AudioInTest, WithoutAStreamTheSpectrumStaysSilent)
{
    CAudioInManager audio(&parent);
    audio.ComputeSpectrum();
    EXPECT_EQ(audio.GetSpectrum(), SpectrumBins{});
    CQuorvixImage image(8, 4);
    audio.DrawSpectrum(image);
    // Silence still paints: the bottom row of the image becomes opaque black.
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(image.GetPixelXY(x, 3), CColourRgba(0, 0, 0, 255));
}

// The equalizer pattern draws through the engine's audio-input slot: the
// program's part sits there, and the pattern pages the library makes once
// the engine stands hand it to their patterns.
TEST_F(AudioInTest, TheProgramsAudioInputIsInItsSlotAndReachesThePatternPages)
{
    // Only these two slots get the program's own parts; for the others the function returns an
    // empty CPartSlot.
    enginetest::TestEngine engine(
        [](EPartSlot slot, CEngine& owner) {
            return slot == EPartSlot::AudioInManager || slot == EPartSlot::PatternManager
                       ? enginetest::TestEngine::MakeProgramPart(slot, owner)
                       : CPartSlot{};
        },
        false);
    CAudioInManager* audio = engine.GetAudioInManager();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(engine.GetSlotPart(EPartSlot::AudioInManager), audio);
    CPatternManager* patterns = engine.GetPatternManager();
    ASSERT_NE(patterns, nullptr);
    patterns->ResetToDefault();
    ASSERT_NE(patterns->GetPage(0), nullptr);
    EXPECT_EQ(patterns->GetPage(0)->GetAudioIn(), audio);
    // Every tick recomputes the spectrum; with no stream it stays silent.
    engine.RunTick();
    EXPECT_EQ(audio->GetSpectrum(), SpectrumBins{});

    // The equalizer finds it as its spectrum source: five cycles of a cosine
    // in the newest samples draw the tallest bar in column 5.
    CSpectrumSource* source = CSpectrumSource::Of(engine);
    ASSERT_EQ(source, static_cast<CSpectrumSource*>(audio));
    std::vector<float> stereo;
    for (size_t i = 0; i < kSpectrumSamples; ++i) {
        // A cosine lies wholly in the real part, where a plain sine would vanish, and five whole
        // cycles leave the other bins near zero.
        const float sample = 0.02f * static_cast<float>(std::cos(2.0 * M_PI * 5.0 * static_cast<double>(i) /
                                                                 static_cast<double>(kSpectrumSamples)));
        stereo.push_back(sample);
        stereo.push_back(0.0f);
    }
    // Stands in for the stream's delivery. The second argument counts frames, so the vector holds
    // twice as many floats.
    audio->OnAudio(stereo.data(), kSpectrumSamples);
    // The bins are still those of the silent tick; this one takes in the new samples.
    engine.RunTick();
    // 64 samples give 33 bins, so at this width each column shows one bin and x is the bin number.
    CQuorvixImage bars(33, 40);
    source->DrawSpectrum(bars);
    // Height of a bar as the number of its pixels with full red, which black background pixels
    // lack.
    auto height = [&bars](uint32_t x) {
        uint32_t lit = 0;
        for (uint32_t y = 0; y < bars.GetHeight(); ++y)
            lit += bars.GetPixelXY(x, y).GetRed() == 255 ? 1u : 0u;
        return lit;
    };
    for (uint32_t x = 0; x < 33; ++x) {
        if (x != 5) {
            // Strictly less, so a drawing that filled every column would fail.
            EXPECT_LT(height(x), height(5)) << x;
        }
    }
}

} // namespace
