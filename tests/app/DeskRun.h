#pragma once
#include "XdoDriving.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/windows/main/AreaMain.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace desktest {

// The data folder of the edition the program's name selects, under the
// test's XDG_DATA_HOME; empty when that is not set.
inline std::filesystem::path DataFolder(const std::string& edition = "Stagorin")
{
    const char* home = std::getenv("XDG_DATA_HOME");
    return home ? std::filesystem::path(home) / "Quorvix" / edition : std::filesystem::path();
}

// The universe "Stage", sending Art-Net to this machine.
inline constexpr const char* kArtNetStage = "<universe label=\"Stage\" artnet=\"true\" ip=\"127.0.0.1\" />\n";

// A show file's text: the universes and fixtures given, then the further
// sections ("<cuelists>...", "<playbacks>...").
inline std::string ShowText(const std::string& universes, const std::string& fixtures,
                            const std::string& sections = std::string())
{
    return "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<universes>\n" +
           universes + "</universes>\n<fixtures>\n" + fixtures + "</fixtures>\n" + sections + "</show>\n";
}

// As many fixtures of the personality as count on universe 1, labelled
// with the prefix and 1, 2 and on, the first at the address given and each
// next one spacing channels further.
inline std::string FixturesText(const std::string& manufacturer, const std::string& model, const std::string& mode,
                                const std::string& prefix, int count, int first, int spacing)
{
    std::string fixtures;
    for (int i = 0; i < count; ++i)
        fixtures += "<fixture user=\"false\" manufacturer=\"" + manufacturer + "\" model=\"" + model + "\" mode=\"" +
                    mode + "\" label=\"" + prefix + std::to_string(i + 1) + "\" address=\"1:" +
                    std::to_string(first + i * spacing) + "\" />\n";
    return fixtures;
}

// Four 16-bit dimmers D1 to D4 at 1:1, 1:3, 1:5 and 1:7.
inline std::string FourWideDimmers()
{
    return FixturesText("Generic", "Dimmer 16 bit", "2 channel", "D", 4, 1, 2);
}

// A cuelist over the four dimmers D1 to D4: two halted cues without fades,
// the first with every dimmer at the first level, the second at the second.
inline std::string TwoCueDimmerCuelist(const std::string& label, const std::string& first, const std::string& second)
{
    const auto dimmers = [](const std::string& level) {
        std::string streams;
        for (int i = 0; i < 4; ++i)
            streams += "<stream><change attribute=\"Dimmer\"><argument type=\"Float\">" + level +
                       "</argument></change></stream>";
        return streams;
    };
    return "<cuelist label=\"" + label +
           "\" repeat=\"Loop\" precedence=\"HTP\" chase=\"false\" release_time=\"00-00-00-00\"><targets>"
           "<target>D1</target><target>D2</target><target>D3</target><target>D4</target></targets><cues>"
           "<cue number=\"1.0\" condition=\"Halt\" fade_in=\"00-00-00-00\" fade_out=\"00-00-00-00\">" +
           dimmers(first) +
           "</cue><cue number=\"2.0\" condition=\"Halt\" fade_in=\"00-00-00-00\" fade_out=\"00-00-00-00\">" +
           dimmers(second) + "</cue></cues></cuelist>";
}

// Starts tshark on the Art-Net output on lo: the universe and the UDP
// payload of each packet.
inline bool StartArtNet(nettest::LiveFields& live)
{
    return live.Start("udp port 6454", "-Y artnet.output", {"artnet.output.universe", "udp.payload"});
}

// The first count DMX levels of a packet of Art-Net universe 0 as
// StartArtNet's capture prints it; empty for another universe or a packet
// too short.
inline std::vector<int> ArtNetLevels(const std::string& line, std::size_t count)
{
    const std::vector<std::string> fields = nettest::SplitTabs(line);
    if (fields.size() < 2 || fields[0] != "0" || fields[1].size() < 2 * (18 + count))
        return {};
    std::vector<int> levels;
    for (std::size_t channel = 0; channel < count; ++channel)
        levels.push_back(std::stoi(fields[1].substr(2 * (18 + channel), 2), nullptr, 16));
    return levels;
}

// Whether the palette holds that many streams, each with the colour mix at
// the levels (0 to 255) given.
inline bool PaletteHoldsColour(const CPrxPalette* palette, std::int32_t streams, int red, int green, int blue)
{
    if (palette->GetStreamCount() != streams)
        return false;
    const auto level = [](float fraction) { return int(fraction * 255.0f + 0.5f); };
    for (std::int32_t s = 0; s < streams; ++s) {
        const CPrxPaletteChange* change = palette->GetStream(s)->FindChange(Feature::ColourRgb);
        if (!change)
            return false;
        const CColourValue colour = change->GetArgument().GetColourAt(0);
        if (level(colour.GetRed()) != red || level(colour.GetGreen()) != green || level(colour.GetBlue()) != blue)
            return false;
    }
    return true;
}

// The DMX levels of Art-Net universe 0 as tshark prints its packets.
class Wire
{
public:
    static constexpr std::size_t kChannels = 160;

    bool Start() { return desktest::StartArtNet(live); }

    // Takes every packet that arrived; true when one of them passes the check.
    bool Seen(const std::function<bool(const std::vector<int>&)>& check)
    {
        bool seen = false;
        for (const std::string& line : live.NewLines()) {
            std::vector<int> levels = desktest::ArtNetLevels(line, kChannels);
            if (levels.empty())
                continue;
            history.push_back(levels);
            newest = levels;
            if (check(newest))
                seen = true;
        }
        return seen;
    }
    // Channel n (from 1) of the newest packet.
    int At(int channel) const { return newest.empty() ? -1 : newest[std::size_t(channel - 1)]; }
    std::string Text(const std::vector<int>& channels) const
    {
        if (newest.empty())
            return "no packet\n" + live.Log();
        std::string text;
        for (int channel : channels)
            text += std::to_string(channel) + "=" + std::to_string(At(channel)) + " ";
        return text;
    }

    nettest::LiveFields live;
    std::vector<int> newest;
    std::vector<std::vector<int>> history;
};

// Enters a network namespace of the test's own and puts the show the desk
// starts on into the data folder of the edition given.
inline void EnterNetworkAndWriteShow(const std::string& show, const std::string& edition = "Stagorin")
{
    ASSERT_TRUE(nettest::EnterPrivateNetwork());
    const std::filesystem::path data = DataFolder(edition);
    ASSERT_FALSE(data.empty()) << "XDG_DATA_HOME is not set";
    std::filesystem::create_directories(data);
    std::ofstream(data / "show01.xml", std::ios::binary) << show;
}

// The desk as a test under Xvfb runs it: the program's application in the
// test's own process, its frames run while the test waits for what it
// expects of the screen, the engine or the wire. The program's name chooses
// the edition, as the desk's own executable name does ("StagorinPro").
class DeskRun
{
public:
    explicit DeskRun(const std::string& executable = "Stagorin")
        : m_executable(executable), m_argv{m_executable.data(), nullptr},
          app(CVersionNumber(1, 4, 39), 1, m_argv, std::string())
    {
    }

    // Makes the screen and finds the hub and the main area.
    void Prepare()
    {
        ASSERT_NE(app.GetMainArea(), nullptr);
        app.PrepareScreen();
        hub = CApp2::GetProxyHub();
        ASSERT_NE(hub, nullptr);
        main = dynamic_cast<CAreaMain*>(app.GetMainArea());
        ASSERT_NE(main, nullptr);
    }

    // Finds the desk's X window and gives it the keyboard, then runs frames
    // for the seconds given.
    void Focus(double settle = 0.3)
    {
        // The window's title is the edition's name, which the program's name chooses.
        window = WindowId(CApp2::GetWindowTitle(CApp::GetEdition()));
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(Xdo("windowfocus --sync " + window));
        Frames(settle);
    }

    // The xdotool words that move the pointer to the point of the window.
    std::string At(const CPoint& point) const { return MoveTo(window, point); }
    bool Click(const CPoint& point) const { return Xdo(At(point) + " click 1"); }
    // A press at one point, moved through the point halfway to the other
    // and let go there.
    bool Drag(const CPoint& from, const CPoint& to) const
    {
        const CPoint half((from.GetX() + to.GetX()) / 2, (from.GetY() + to.GetY()) / 2);
        return Xdo(At(from) + " mousedown 1 " + At(half) + " " + At(to) + " mouseup 1");
    }

    // Runs frames until the condition holds or the seconds have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            app.RunFrame();
            SDL_Delay(10);
        }
        return done();
    }
    // Runs frames for the seconds given.
    void Frames(double seconds) { RunUntil([] { return false; }, seconds); }

    std::string m_executable;
    char* m_argv[2];
    CApp2 app;
    CProxyStagorin* hub = nullptr;
    CAreaMain* main = nullptr;
    // The desk's X window, once focused.
    std::string window;
};

} // namespace desktest
