#pragma once
// The options part under test: a parent part that writes down what the
// options part sends up, an application that writes down what it is asked
// to do, a data folder of its own and the log lines written meanwhile.

#include "../RecordingParent.h"
#include "engine/vocabulary/Command.h"
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/options/Options.h"
#include "engine/options/OptionsAudioIn.h"
#include "support/TestFiles.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace optionstest {

using enginetest::RecordingParent;

// The calls the options part makes into the application.
struct HostCalls {
    std::vector<std::string> languages;
    std::vector<bool> sounds;
    int displayModeRequests = 0;
};

// A few display modes, enough to see names go out and come back.
inline std::string TestDisplayModeName(uint32_t mode)
{
    switch (mode) {
    case 5: return "XGA (1024x768)";
    case 8: return "WXGA (1280x800)";
    case 14: return "Full HD (1920\xC3\x97" "1080)";
    default: return "Unknown";
    }
}

inline uint32_t TestDisplayModeFromName(const std::string& name)
{
    for (uint32_t mode : {5u, 8u, 14u}) {
        if (name == TestDisplayModeName(mode))
            return mode;
    }
    return COptionsHost::kNoDisplayMode;
}

// The audio input part as the options part sees it.
class TestAudioIn : public COptionsAudioIn
{
public:
    int32_t GetInputDevice() const override { return device; }
    bool GetInputEnabled() const override { return enabled; }
    void SetInputDevice(int32_t number) override { device = number; }
    void SetInputEnabled(bool flag) override { enabled = flag; }

    int32_t device = 0;
    bool enabled = false;
};

// Log lines of the "Options" source written while a test runs.
inline std::mutex& LogMutex()
{
    static std::mutex mutex;
    return mutex;
}
inline std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}
inline void RecordLog(const std::string& source, const std::string& text, int)
{
    if (source != "Options")
        return;
    std::lock_guard<std::mutex> lock(LogMutex());
    LogLines().push_back(text);
}

class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = MakeTemporaryFolder("stagorin-options-");
        LogLines().clear();
        SetLogSink(&RecordLog);
    }

    void TearDown() override
    {
        options.reset();
        SetLogSink(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    COptionsHost MakeHost()
    {
        COptionsHost host;
        host.dataDirectory = folder.string();
        host.localAddress.Parse("192.168.1.20");
        host.editionName = "Stagorin";
        host.version = CVersionNumber(1, 4, 39);
        host.displayModeName = TestDisplayModeName;
        host.displayModeFromName = TestDisplayModeFromName;
        host.requestDisplayModeChange = [this] { ++calls.displayModeRequests; };
        host.setSoundsEnabled = [this](bool enabled) { calls.sounds.push_back(enabled); };
        host.setLanguage = [this](const std::string& name) { calls.languages.push_back(name); };
        return host;
    }

    // A fresh options part, with the reports of its construction forgotten.
    COptions& Make()
    {
        // The part writes its file when it goes; let that happen first.
        options.reset();
        options = std::make_unique<COptions>(&parent, MakeHost());
        parent.Clear();
        calls = HostCalls();
        return *options;
    }

    std::string OptionsPath() const { return (folder / "options.xml").string(); }

    bool Logged(const std::string& text) const
    {
        for (const std::string& line : LogLines()) {
            if (line == text)
                return true;
        }
        return false;
    }
    bool LoggedContaining(const std::string& part) const
    {
        for (const std::string& line : LogLines()) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    std::filesystem::path folder;
    RecordingParent parent;
    HostCalls calls;
    std::unique_ptr<COptions> options;
};

inline CMacro OptionsMacro(int32_t command, const CArgument& value = CArgument(), int32_t index0 = -1)
{
    CMacro macro(EObjectType::Options, command);
    macro.SetIndex0(index0);
    macro.SetValue(value);
    return macro;
}

} // namespace optionstest
