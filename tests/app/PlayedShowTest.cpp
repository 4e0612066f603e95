// The desk on its own screen playing a show from a background fader: what
// the screen shows is all that crosses to the user interface and all that
// reaches the texture.
#include "app/App2.h"
#include "DummyApp.h"
#include "support/SourcePaths.h"
#include "support/TestFiles.h"

#include "gui/Area2.h"
#include "gui/Texture.h"
#include "gui/windows/operator/BlockAttribute.h"
#include "gui/windows/playbacks/DisplayBeat.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kUniverses = 4;
constexpr int kHeads = 4;
constexpr int kBars = 4;
constexpr int kCells = 8;
constexpr int kHeadChannels = 18;
constexpr int kBarChannels = 4 * kCells;

std::string Change(const std::string& attribute, const std::string& value)
{
    return "<change attribute=\"" + attribute + "\">" + value + "</change>";
}

std::string Value(const std::string& kind, const std::string& text)
{
    return "<argument type=\"" + kind + "\">" + text + "</argument>";
}

std::string Effect(const std::string& shape, double speed, double size, double offset)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "<argument type=\"Shape\"><algorithm>%s</algorithm><speed>%.2f</speed><size>%.2f</size>"
                  "<offset>%.2f</offset></argument>",
                  shape.c_str(), speed, size, offset);
    return text;
}

// Four universes of four moving heads running a circle and four bars of
// eight cells running a rainbow, from one cue of one cuelist on a fader
// playback that starts in the background, as a saved show holds it; Art-Net
// to loopback only.
std::string PlayedShow()
{
    const std::string amber = Value("Colour", "rgbcwauFF800000000000");
    std::string patch;
    std::string fixtures;
    std::string targets;
    std::string streams;
    for (int universe = 1; universe <= kUniverses; ++universe) {
        patch += "<universe label=\"Universe " + std::to_string(universe) +
                 "\" master=\"false\" vessa=\"-\" artnet=\"true\" sacn=\"false\" ip=\"127.0.0.1\" sub=\"" +
                 std::to_string(universe - 1) + "\" />\n";
        int start = 1;
        for (int head = 0; head < kHeads; ++head) {
            const std::string label = "Head " + std::to_string(universe) + "." + std::to_string(head + 1);
            fixtures += "<fixture user=\"true\" manufacturer=\"Test Played Show\" model=\"Show Head\" label=\"" +
                        label + "\" address=\"" + std::to_string(universe) + ":" + std::to_string(start) +
                        "\" virtual_dimmer=\"false\" />\n";
            targets += "<target>" + label + "</target>";
            streams += "<stream>" + Change("Dimmer", Value("Float", "1.0")) +
                       Change("Position", Value("Coordinate", "0.5 0.5")) + Change("Colour RGB", amber) +
                       Change("Shape", Effect("Circle", 0.6, 0.5, head / 4.0)) + "</stream>";
            start += kHeadChannels;
        }
        for (int bar = 0; bar < kBars; ++bar) {
            const std::string label = "Bar " + std::to_string(universe) + "." + std::to_string(bar + 1);
            fixtures += "<fixture user=\"true\" manufacturer=\"Test Played Show\" model=\"Show Bar\" mode=\"" +
                        std::to_string(kCells) + " Cells\" label=\"" + label + "\" address=\"" +
                        std::to_string(universe) + ":" + std::to_string(start) + "\" virtual_dimmer=\"true\" />\n";
            for (int cell = 0; cell < kCells; ++cell) {
                char name[64];
                std::snprintf(name, sizeof name, "%s - [%02d]", label.c_str(), cell + 1);
                targets += std::string("<target>") + name + "</target>";
                streams += "<stream>" + Change("Dimmer", Value("Float", "1.0")) + Change("Colour RGB", amber) +
                           Change("Colour Mix FX", Effect("Rainbow", 0.2, 1.0, cell / double(kCells))) + "</stream>";
            }
            start += kBarChannels;
        }
    }
    return "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<universes>\n" + patch +
           "</universes>\n<fixtures>\n" + fixtures +
           "</fixtures>\n<groups />\n<palettes />\n<cuelists>\n"
           "<cuelist label=\"Show\" repeat=\"Loop\" precedence=\"LTP\" chase=\"false\" release_time=\"00-00-00-00\">"
           "<targets>" +
           targets +
           "</targets><cues><cue number=\"1.0\" condition=\"Halt\" wait=\"00-00-00-00\" delay=\"00-00-00-00\" "
           "fade_in=\"00-00-00-00\" fade_out=\"00-00-00-00\">" +
           streams +
           "</cue></cues></cuelist>\n</cuelists>\n"
           "<playbacks><faders><bank label=\"F1\"><playback index=\"0\" level=\"1.000000\" background=\"true\">"
           "Show</playback></bank></faders><buttons><bank label=\"B1\" /></buttons></playbacks>\n"
           "<actions /><patterns /><matrix />\n</show>\n";
}

class PlayedShowTest : public CDummyAppTest
{
protected:
    void SetUp() override
    {
        CDummyAppTest::SetUp();
        const std::filesystem::path data = m_root / "Quorvix" / "Stagorin";
        const std::filesystem::path user = m_root / "Quorvix" / "Common" / "Personalities" / "User";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(user);
        std::filesystem::copy_file(std::filesystem::path(STAGORIN_SOURCE_DIR) / "tests" / "data" / "personalities" /
                                       "Test Played Show.xml",
                                   user / "Test Played Show.xml");
        std::ofstream(data / "show01.xml") << PlayedShow();
    }

    // Frames for the time given, at most one each 20 ms as the desk runs them.
    void RunFor(CApp2& app, std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            app.RunFrame();
            SDL_Delay(20);
        }
    }

    // The mirrors that tiles on screen read.
    static std::set<const CPrxFixtureSub*> ShownMirrors(CArea2* root)
    {
        std::set<const CPrxFixtureSub*> shown;
        const std::function<void(CArea2*)> walk = [&](CArea2* area) {
            if (!area->IsVisible())
                return;
            if (auto* tile = dynamic_cast<CBlockAttribute*>(area); tile && tile->GetSub())
                shown.insert(tile->GetSub());
            for (int i = 0; i < area->GetChildCount(); ++i)
                walk(area->GetChild(i));
        };
        walk(root);
        return shown;
    }

    // Where the tempo readouts on screen are: their beat lamps follow the
    // tempo, whatever the show does.
    static std::vector<CRect> BeatReadouts(CArea2* root)
    {
        std::vector<CRect> beats;
        const std::function<void(CArea2*, CPoint)> walk = [&](CArea2* area, CPoint origin) {
            const CPoint at(origin.GetX() + area->GetX(), origin.GetY() + area->GetY());
            if (area->IsVisible() && dynamic_cast<CDisplayBeat*>(area) != nullptr)
                beats.emplace_back(at.GetX(), at.GetY(), area->GetWidth(), area->GetHeight());
            for (int i = 0; i < area->GetChildCount(); ++i)
                walk(area->GetChild(i), at);
        };
        walk(root, CPoint(0, 0));
        return beats;
    }

    // The attribute notices each mirror has heard so far.
    static std::map<const CPrxFixtureSub*, uint64_t> NoticeCounts(const CPrxFixtureManager& fixtures)
    {
        std::map<const CPrxFixtureSub*, uint64_t> counts;
        for (int32_t index = 0; index < fixtures.GetCount(true); ++index) {
            const CPrxFixture* fixture = fixtures.GetFixture(index, true);
            if (!fixture)
                continue;
            counts[fixture] = fixture->GetAttributeNoticeCount();
            for (int32_t sub = 0; sub < fixture->GetSubCount(); ++sub)
                counts[fixture->GetSub(sub)] = fixture->GetSub(sub)->GetAttributeNoticeCount();
        }
        return counts;
    }
};

} // namespace

// The played show moves every fixture all the time. On the status page the
// fixture view shows the bars' cells (their colour tiles) but none of the
// heads' moving attributes: only the cells' mirrors hear the moves. On the
// playback page no fixture is shown: no mirror hears a move, and in a second
// of play the screen uploads nothing but the tempo readout's beat lamps.
TEST_F(PlayedShowTest, OnlyWhatTheScreenShowsCrossesToTheMirrorsAndReachesTheTexture)
{
    CApp2& app = Start("Stagorin");
    app.PrepareScreen();
    RunFor(app, std::chrono::seconds(5));
    CPrxFixtureManager* fixtures = CApp2::GetProxyHub()->GetFixtureManager();
    ASSERT_NE(fixtures, nullptr);
    ASSERT_EQ(fixtures->GetCount(false), kUniverses * (kHeads + kBars));

    const std::set<const CPrxFixtureSub*> shown = ShownMirrors(app.GetMainArea());
    ASSERT_EQ(shown.size(), std::size_t(kUniverses * kBars * kCells));
    auto before = NoticeCounts(*fixtures);
    RunFor(app, std::chrono::seconds(1));
    auto after = NoticeCounts(*fixtures);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [mirror, count] : after) {
        const std::string label = mirror->GetLabel();
        if (shown.count(mirror) != 0)
            EXPECT_GT(count, before[mirror]) << label << " is shown and moves";
        else
            EXPECT_EQ(count, before[mirror]) << label << " is shown nowhere";
    }

    // The playback page (F6) hides the fixture view.
    Push(Key(SDL_KEYDOWN, SDLK_F6));
    Push(Key(SDL_KEYUP, SDLK_F6));
    RunFor(app, std::chrono::seconds(2));
    ASSERT_TRUE(ShownMirrors(app.GetMainArea()).empty());

    const std::vector<CRect> beats = BeatReadouts(app.GetMainArea());
    const auto inBeat = [&](const CRect& rect) {
        return std::any_of(beats.begin(), beats.end(), [&](const CRect& beat) {
            return rect.GetX() >= beat.GetX() && rect.GetY() >= beat.GetY() && rect.GetRight() <= beat.GetRight() &&
                   rect.GetBottom() <= beat.GetBottom();
        });
    };
    before = NoticeCounts(*fixtures);
    const unsigned uploads = CTexture::GetUploadCount();
    unsigned painted = 0;
    int still = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame) {
        const unsigned frameUploads = CTexture::GetUploadCount();
        app.RunFrame();
        for (const CRect& rect : app.GetLastPainted()) {
            ++painted;
            EXPECT_TRUE(inBeat(rect)) << "frame " << frame << " painted " << rect.GetX() << "," << rect.GetY() << " "
                                      << rect.GetWidth() << "x" << rect.GetHeight();
        }
        // A frame in which nothing on screen changed uploads nothing.
        EXPECT_EQ(CTexture::GetUploadCount() - frameUploads, app.GetLastPainted().size()) << "frame " << frame;
        if (app.GetLastPainted().empty())
            ++still;
        SDL_Delay(20);
    }
    // Each painted rectangle is one upload, and nothing else is uploaded.
    EXPECT_EQ(CTexture::GetUploadCount() - uploads, painted);
    // The beat lamps change a few times a second: most frames show no change.
    EXPECT_GT(still, 10);
    after = NoticeCounts(*fixtures);
    for (const auto& [mirror, count] : after)
        EXPECT_EQ(count, before[mirror]) << mirror->GetLabel() << " is shown nowhere";
}

// The status page shows the bars' cells while the rainbow runs through them:
// every shown mirror hears the moves frame after frame, and in most frames
// some colour tile makes its picture anew and the screen paints it (a tile
// whose colour moved less than its picture shows is left as it was).
TEST_F(PlayedShowTest, ShownTilesFollowTheMovingValuesFrameAfterFrame)
{
    CApp2& app = Start("Stagorin");
    app.PrepareScreen();
    RunFor(app, std::chrono::seconds(5));

    std::vector<CBlockAttribute*> tiles;
    const std::function<void(CArea2*)> walk = [&](CArea2* area) {
        if (!area->IsVisible())
            return;
        if (auto* tile = dynamic_cast<CBlockAttribute*>(area); tile && tile->GetSub())
            tiles.push_back(tile);
        for (int i = 0; i < area->GetChildCount(); ++i)
            walk(area->GetChild(i));
    };
    walk(app.GetMainArea());
    ASSERT_EQ(tiles.size(), std::size_t(kUniverses * kBars * kCells));
    const auto redraws = [&] {
        std::uint64_t sum = 0;
        for (CBlockAttribute* tile : tiles)
            sum += tile->GetRedrawCount();
        return sum;
    };

    std::vector<std::uint64_t> notices;
    for (CBlockAttribute* tile : tiles)
        notices.push_back(tile->GetSub()->GetAttributeNoticeCount());
    int frames = 0;
    int redrawing = 0;
    int painting = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
        const std::uint64_t drawn = redraws();
        app.RunFrame();
        ++frames;
        if (redraws() > drawn)
            ++redrawing;
        if (!app.GetLastPainted().empty())
            ++painting;
        SDL_Delay(20);
    }
    ASSERT_GT(frames, 10);
    EXPECT_GE(redrawing, frames * 3 / 4) << "of " << frames << " frames";
    EXPECT_GE(painting, redrawing) << "of " << frames << " frames";
    for (std::size_t i = 0; i < tiles.size(); ++i)
        EXPECT_GE(tiles[i]->GetSub()->GetAttributeNoticeCount() - notices[i], std::uint64_t(frames / 2))
            << tiles[i]->GetSub()->GetLabel() << " in " << frames << " frames";
}

// Frames of the rainbow brought to the window in parts (the rectangles of
// what each frame painted, neighbouring bars joined into one): after each,
// the window shows what the whole screen image brought to it shows.
TEST_F(PlayedShowTest, FramesBroughtToTheWindowInPartsShowWhatTheWholeScreenShows)
{
    CApp2& app = Start("Stagorin");
    app.PrepareScreen();
    RunFor(app, std::chrono::seconds(5));
    int width = 0;
    int height = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(CApp2::GetRenderer(), &width, &height), 0) << SDL_GetError();
    const auto window = [&] {
        std::vector<Uint32> pixels(std::size_t(width) * std::size_t(height));
        EXPECT_EQ(SDL_RenderReadPixels(CApp2::GetRenderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                                       width * 4),
                  0)
            << SDL_GetError();
        return pixels;
    };
    int painting = 0;
    int joined = 0;
    for (int frame = 0; frame < 25; ++frame) {
        SDL_Delay(20);
        app.RunFrame();
        const std::vector<CRect> painted = app.GetLastPainted();
        if (painted.empty())
            continue;
        ++painting;
        // A rectangle wider than a level bar holds the bars of a tile.
        if (std::any_of(painted.begin(), painted.end(), [](const CRect& rect) { return rect.GetWidth() > 6; }))
            ++joined;
        const std::vector<Uint32> parts = window();
        ASSERT_TRUE(app.DrawFrame([](CTextureAdapter&) {}));
        const std::vector<Uint32> whole = window();
        ASSERT_EQ(parts.size(), whole.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < parts.size(); ++i)
            differing += parts[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "frame " << frame << " of " << painted.size() << " rectangles";
    }
    EXPECT_GT(painting, 10);
    EXPECT_GT(joined, 0);
}
