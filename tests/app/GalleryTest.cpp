// The widget gallery in the desk's own window on an X server (Xvfb): an
// ImageMagick screenshot checked at chosen points against the colours the
// drawing rules give, a picture per widget state and an index page written to
// the build folder, and xdotool working a soft button and a small dialog.
#include "DummyApp.h"
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/TextureAdapter.h"
#include "support/TestDialog.h"
#include "support/WidgetGallery.h"
#include "support/EntryWidgetGallery.h"
#include "support/ListGallery.h"
#include "support/GlyphSheetGallery.h"
#include "gui/MouseCursor.h"
#include "support/SourcePaths.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/windows/values/DialogCoordinate.h"
#include "gui/windows/values/DialogGobo.h"
#include "gui/windows/values/DialogSelectAttribute.h"
#include "gui/windows/values/DialogSelectPalette.h"
#include "gui/widgets/AreaLabel.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "gui/windows/playbacks/AreaPlaybackCell.h"
#include "gui/windows/playbacks/ViewPlaybackRun.h"
#include "gui/windows/playbacks/WindowPlayback.h"
#include "gui/windows/playbacks/WindowPlaybackGridEdit.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionPlayback.h"
#include "gui/windows/palettes/BlockPalette.h"
#include "gui/windows/palettes/WindowPalette.h"
#include "gui/windows/palettes/WindowPaletteManager.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "proxy/palettes/PrxSelectionPalette.h"
#include "utils/geometry/Coordinate.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

int Shell(const std::string& command)
{
    return std::system(command.c_str());
}

class GalleryTest : public CDummyAppTest
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
            if (!HaveTool(tool))
                GTEST_SKIP() << tool << " is not installed";
        // Displays from 300 up: xvfb-run, which other tests of the suite
        // start at the same time, takes its numbers from 99 and from 1000 up.
        // Another gallery process may hold the first number tried: a number
        // is ours once the server's lock file names our server.
        bool started = false;
        for (int attempt = 0; attempt < 20 && !started; ++attempt) {
            const int number = 300 + (getpid() + attempt * 37) % 600;
            m_display = ":" + std::to_string(number);
            const fs::path lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (fs::exists(lock))
                continue;
            std::vector<std::string> args = {"Xvfb", m_display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ASSERT_EQ(posix_spawnp(&m_server, "Xvfb", nullptr, nullptr, argv.data(), environ), 0);
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            bool exited = false;
            for (int i = 0; i < 100 && !exited; ++i) {
                if (waitpid(m_server, nullptr, WNOHANG) == m_server) {
                    exited = true;
                    break;
                }
                std::ifstream owner(lock);
                long pid = 0;
                if (owner >> pid && pid == m_server && fs::exists(socket)) {
                    started = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!started) {
                if (!exited) {
                    kill(m_server, SIGTERM);
                    waitpid(m_server, nullptr, 0);
                }
                m_server = 0;
            }
        }
        ASSERT_TRUE(started) << "Xvfb did not start";

        CDummyAppTest::SetUp();
        m_env.emplace_back("SDL_VIDEODRIVER", "x11");
        m_env.emplace_back("DISPLAY", m_display);
        // The professional edition opens a 1280 x 800 window by default.
        Start("StagorinPro");
        m_app->PrepareScreen();
        m_root = m_app->GetMainArea();
        ASSERT_NE(m_root, nullptr);
        // The gallery stands alone: the desk's own areas (the operator view
        // of the start page among them) are hidden under it.
        for (int i = 0; i < m_root->GetChildCount(); ++i)
            m_root->GetChild(i)->SetVisible(false);
        // The resources of the source tree, whatever the test program found
        // beside itself.
        const std::string resources = (fs::path(STAGORIN_SOURCE_DIR) / "resources").string();
        CFontManager::Get().Load(resources);
        m_skins.Load(resources);
        m_skins.SetSkinName("StagorinPro");
        m_glyphs.Load(resources);
        CAreaServices::SetSkinManager(&m_skins);
        CAreaServices::SetGlyphManager(&m_glyphs);
        m_output = fs::path(STAGORIN_BINARY_DIR) / "gallery";
        fs::create_directories(m_output);
        CTestDialog::LastResult() = 0;
    }
    void TearDown() override
    {
        CDummyAppTest::TearDown();
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }

    // Runs frames for the time given, or until the condition holds.
    template <typename Done>
    bool Frames(double seconds, Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            m_app->RunFrame();
            if (done())
                return true;
        }
        return false;
    }
    void Frames(double seconds)
    {
        Frames(seconds, [] { return false; });
    }
    // An xdotool command run beside the loop, which keeps running frames
    // until the tool is done: for the seconds given, or much longer when a
    // loaded machine starts the tool slowly, so that a key held by the tool
    // is never released unseen between two frames.
    void XdoWhileRunning(const std::string& arguments, double seconds)
    {
        std::atomic<bool> finished{false};
        std::thread tool([&] {
            Shell("DISPLAY=" + m_display + " xdotool " + arguments);
            finished = true;
        });
        Frames(std::max(seconds, 60.0), [&] { return finished.load(); });
        tool.join();
        Frames(0.2);
    }
    // An xdotool command run while the loop waits, then frames until the
    // condition holds. The events wait in the queue and the next frame takes
    // them together: a double click stays within the desk's double-click
    // time however long a frame takes on a loaded machine.
    template <typename Done>
    bool XdoThenFrames(const std::string& arguments, Done done)
    {
        EXPECT_EQ(Shell("DISPLAY=" + m_display + " xdotool " + arguments), 0) << arguments;
        return Frames(60.0, done);
    }
    CPoint WindowOrigin() const
    {
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(CApp2::GetWindow(), &x, &y);
        return CPoint(x, y);
    }
    CQuorvixImage Screenshot(const fs::path& file)
    {
        const CPoint origin = WindowOrigin();
        const std::string geometry = std::to_string(m_root->GetWidth()) + "x" + std::to_string(m_root->GetHeight()) +
                                     "+" + std::to_string(origin.GetX()) + "+" + std::to_string(origin.GetY());
        EXPECT_EQ(Shell("DISPLAY=" + m_display + " import -window root -crop " + geometry + " +repage " + file.string()),
                  0);
        CQuorvixImage image;
        image.LoadFile(file.string());
        return image;
    }

    CSkinManager m_skins;
    CGlyphManager m_glyphs;
    std::string m_display;
    pid_t m_server = 0;
    CArea2* m_root = nullptr;
    fs::path m_output;
};

// Within one step of 255 in each of red, green and blue.
::testing::AssertionResult Near(const CColourRgba& actual, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    if (std::abs(actual.GetRed() - r) <= 1 && std::abs(actual.GetGreen() - g) <= 1 && std::abs(actual.GetBlue() - b) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(actual.GetRed()) << ", " << int(actual.GetGreen()) << ", "
                                         << int(actual.GetBlue()) << ") is not near (" << int(r) << ", " << int(g)
                                         << ", " << int(b) << ")";
}

std::uint8_t Over(std::uint8_t source, std::uint8_t alpha, std::uint8_t ground)
{
    return std::uint8_t(ground + (int(source) - int(ground)) * alpha / 255);
}

// The pixels where the root drawn in memory is opaque and the screenshot is
// not near it. Pixels a widget left translucent (the LED button copies its
// skin image, transparent corners included) show whatever the window system
// puts behind them.
int OpaqueDifferences(CArea2* root, const CQuorvixImage& shot)
{
    CQuorvixImage memory(shot.GetWidth(), shot.GetHeight());
    CTextureAdapter view(memory);
    root->Render(view, CPoint(), true);
    int differing = 0;
    for (std::uint32_t y = 0; y < shot.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < shot.GetWidth(); ++x) {
            const CColourRgba a = shot.GetPixelXY(x, y);
            const CColourRgba b = memory.GetPixelXY(x, y);
            if (b.GetAlpha() == 255 && !Near(a, b.GetRed(), b.GetGreen(), b.GetBlue()))
                ++differing;
        }
    return differing;
}

TEST_F(GalleryTest, ScreenshotShowsEveryWidgetStateInTheColoursOfTheRules)
{
    ASSERT_GE(m_root->GetWidth(), gallery::kWidth) << "the window is smaller than the gallery";
    ASSERT_GE(m_root->GetHeight(), gallery::kHeight);
    const std::vector<gallery::Cell> cells = gallery::Build(m_root);
    Frames(0.5);
    const CQuorvixImage shot = Screenshot(m_output / "screenshot.png");
    ASSERT_EQ(shot.GetWidth(), m_root->GetWidth());

    const auto at = [&](const std::string& name, int x, int y) {
        for (const gallery::Cell& cell : cells)
            if (cell.name == name)
                return shot.GetPixelXY(std::uint32_t(cell.area->GetX() + x), std::uint32_t(cell.area->GetY() + y));
        ADD_FAILURE() << "no cell " << name;
        return CColourRgba();
    };
    const std::uint8_t text = 208;
    const std::uint8_t ground = 48;
    // Soft buttons: interiors off (the ground), on up (text colour at alpha 165
    // over the ground) and on down (opaque text colour), off down the ground.
    EXPECT_TRUE(Near(at("soft icon off up", 10, 20), ground, ground, ground));
    EXPECT_TRUE(Near(at("soft icon on up", 10, 20), Over(text, 165, ground), Over(text, 165, ground), Over(text, 165, ground)));
    EXPECT_TRUE(Near(at("soft icon on down", 10, 20), text, text, text));
    EXPECT_TRUE(Near(at("soft icon off down", 10, 20), ground, ground, ground));
    // The frame's top edge in the text colour.
    EXPECT_TRUE(Near(at("soft icon off up", 50, 0), text, text, text));
    // Disabled: the stipple of the background over the panel, every other pixel.
    EXPECT_TRUE(Near(at("soft icon disabled", 51, 0), ground, ground, ground));
    EXPECT_TRUE(Near(at("soft icon disabled", 50, 0), text, text, text));
    // LED buttons: the red lamp, and no lamp where none was set.
    // The lamp's middle: centred across the button, 2 rows below its top at
    // y 30 (one lower while pressed).
    const auto middle = [&](const std::string& name) {
        for (const gallery::Cell& cell : cells)
            if (cell.name == name)
                return cell.area->GetWidth() / 2;
        return 0;
    };
    EXPECT_TRUE(Near(at("led on", middle("led on"), 32), 255, 0, 0));
    EXPECT_TRUE(Near(at("led on pressed", middle("led on pressed"), 33), 255, 0, 0));
    EXPECT_FALSE(Near(at("led none", middle("led none"), 32), 255, 0, 0));
    EXPECT_FALSE(Near(at("led off", middle("led off"), 32), 255, 0, 0));
    // Their looks are blended: the rounded corners show the ground, not black.
    for (const char* led : {"led none", "led off", "led on", "led on pressed", "led wide", "led menu"}) {
        for (const gallery::Cell& cell : cells) {
            if (cell.name != led)
                continue;
            const int w = cell.area->GetWidth();
            const int h = cell.area->GetHeight();
            for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
                EXPECT_TRUE(Near(at(led, x, y), ground, ground, ground)) << led << " corner " << x << "," << y;
        }
    }
    // A glyph's empty parts show the ground: no black box round the check.
    for (const char* image : {"image fitted", "image not fitted"})
        for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
            EXPECT_TRUE(Near(at(image, x, y), ground, ground, ground)) << image << " " << x << "," << y;
    // The caption bar: its panel is the text colour at alpha 153 over black.
    EXPECT_TRUE(Near(at("caption", 45, 100), Over(text, 153, 0), Over(text, 153, 0), Over(text, 153, 0)));
    // Group boxes: the frame in the text colour 4 pixels down, the ground inside.
    EXPECT_TRUE(Near(at("group untitled", 100, 4), text, text, text));
    EXPECT_TRUE(Near(at("group untitled", 0, 80), text, text, text));
    EXPECT_TRUE(Near(at("group untitled", 100, 80), ground, ground, ground));
    // The bezel: its black interior.
    EXPECT_TRUE(Near(at("bezel", 100, 60), 0, 0, 0));

    // The same frame drawn in memory matches the screen wherever it is opaque.
    EXPECT_EQ(OpaqueDifferences(m_root, shot), 0);

    // One picture per widget state and an index page, for a person to look at.
    std::ofstream index(m_output / "index.html");
    index << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Widget gallery</title></head>\n"
          << "<body style=\"background:#303030;color:#d0d0d0;font-family:sans-serif\">\n"
          << "<h1>Widget gallery</h1>\n<p><img src=\"screenshot.png\" alt=\"the whole gallery\"></p>\n<table>\n";
    for (const gallery::Cell& cell : cells) {
        std::string file = cell.name;
        for (char& c : file)
            if (c == ' ')
                c = '-';
        file += ".png";
        const CRect rect = cell.area->GetRect();
        if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
            continue;
        const std::string crop = std::to_string(rect.GetWidth()) + "x" + std::to_string(rect.GetHeight()) + "+" +
                                 std::to_string(rect.GetX()) + "+" + std::to_string(rect.GetY());
        EXPECT_EQ(Shell("convert " + (m_output / "screenshot.png").string() + " -crop " + crop + " +repage -strip " +
                      (m_output / file).string()),
                  0);
        index << "<tr><td>" << cell.name << "</td><td><img src=\"" << file << "\" alt=\"" << cell.name
              << "\"></td></tr>\n";
    }
    index << "</table>\n</body></html>\n";
}

TEST_F(GalleryTest, XdotoolClicksASoftButton)
{
    CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(m_root, false);
    button->SetRect(CRect(200, 150, 100, 40));
    button->SetText("Click me", false);
    int clicks = 0;
    button->SetOnClick(&clicks, [](void* owner, CAreaButton*) { ++*static_cast<int*>(owner); });
    Frames(0.3);
    const CPoint origin = WindowOrigin();
    XdoWhileRunning("mousemove --sync " + std::to_string(origin.GetX() + 250) + " " +
                        std::to_string(origin.GetY() + 170) + " click 1",
                    3.0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GalleryTest, XdotoolReturnAndEscapeCloseADialogFromTheKeyRelease)
{
    for (const auto& [key, result] : {std::pair{"Return", 1}, std::pair{"Escape", 2}}) {
        auto* dialog = new CTestDialog(m_root);
        m_root->OpenDialog(dialog, false);
        Frames(0.3);
        XdoWhileRunning(std::string("key ") + key, 3.0);
        Frames(60.0, [&] { return m_root->GetModalChild() == nullptr; });
        EXPECT_EQ(CTestDialog::LastResult(), result) << key;
        EXPECT_EQ(m_root->GetModalChild(), nullptr) << key;
        CTestDialog::LastResult() = 0;
    }
    // Return held for over half a second: a long press, which never clicks.
    // The button counts the time held in frames, which a loaded machine runs
    // slowly; the key goes up once the button has counted its long press.
    auto* dialog = new CTestDialog(m_root);
    m_root->OpenDialog(dialog, false);
    bool longPress = false;
    dialog->ok->SetOnLongPress(&longPress, [](void* owner, CAreaButton*) { *static_cast<bool*>(owner) = true; });
    Frames(0.3);
    XdoWhileRunning("keydown Return sleep 0.6", 4.0);
    EXPECT_TRUE(Frames(60.0, [&] { return longPress; })) << "the long press was not counted";
    XdoWhileRunning("keyup Return", 3.0);
    Frames(0.3);
    EXPECT_EQ(CTestDialog::LastResult(), 0);
    EXPECT_EQ(m_root->GetModalChild(), dialog);
}

// The second page: edit fields, checkboxes, selectors, counters, spinners,
// scrollbars and indicators.
TEST_F(GalleryTest, TheSecondPageShowsTheEntryAndIndicatorWidgets)
{
    const std::vector<gallery::Cell> cells = gallery::BuildEntryPage(m_root);
    Frames(0.5);
    const CQuorvixImage shot = Screenshot(m_output / "entry-page.png");
    ASSERT_EQ(shot.GetWidth(), m_root->GetWidth());
    const auto cell = [&](const std::string& name) -> CArea2* {
        for (const gallery::Cell& c : cells)
            if (c.name == name)
                return c.area;
        ADD_FAILURE() << "no cell " << name;
        return m_root;
    };
    const auto at = [&](const std::string& name, int x, int y) {
        const CArea2* area = cell(name);
        return shot.GetPixelXY(std::uint32_t(area->GetX() + x), std::uint32_t(area->GetY() + y));
    };
    for (const gallery::Cell& c : cells) {
        EXPECT_LE(c.area->GetX() + c.area->GetWidth(), gallery::kWidth) << c.name;
        EXPECT_LE(c.area->GetBottom(), gallery::kHeight) << c.name;
    }
    const std::uint8_t text = 208;
    const std::uint8_t dim = 166;
    const std::uint8_t ground = 48;
    // Checkboxes: an empty box shows the ground inside, the bar mark of
    // state 3 the dim colour (inner box 5..35, bar from x 15, rows 18 to 20).
    EXPECT_TRUE(Near(at("checkbox 0", 20, 20), ground, ground, ground));
    EXPECT_TRUE(Near(at("checkbox 3", 20, 19), dim, dim, dim));
    EXPECT_TRUE(Near(at("checkbox 3", 20, 12), ground, ground, ground));
    // The selector's inner highlight: the text colour times 0.6.
    const std::uint8_t highlight = CColourRgba(text, text, text, 255).Scaled(0.6f).GetRed();
    EXPECT_TRUE(Near(at("radio 1", 83, 5), highlight, highlight, highlight));
    EXPECT_TRUE(Near(at("radio 3", 100, 8), ground, ground, ground)) << "the count selects nothing";
    // Progress and colour sample: their panels blended over the ground, as
    // the blending rule gives it for the interior alpha of the panel the
    // glyph manager builds. The blend leaves the pixel translucent, and the
    // window shows it over black.
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    ASSERT_NE(glyphs, nullptr);
    const auto blended = [&](bool fill, bool on, const CColourRgba& colour) {
        CQuorvixImage panel;
        if (fill)
            glyphs->GetFillPanelImage(panel, 100, 40, false);
        else
            glyphs->GetPanelImage(panel, 100, 50, on, false);
        CQuorvixImage pixel(1, 1);
        pixel.Fill(colour, false);
        pixel.SetAlpha(panel.GetPixelXY(50, 20).GetAlpha() / 255.0f);
        CQuorvixImage ground(1, 1);
        ground.Fill(gallery::kBackground, false);
        ground.BlendImageAt(CPoint(0, 0), pixel);
        const CColourRgba mixed = ground.GetPixelXY(0, 0);
        const auto shown = [&](std::uint8_t c) { return std::uint8_t(c * mixed.GetAlpha() / 255); };
        return CColourRgba(shown(mixed.GetRed()), shown(mixed.GetGreen()), shown(mixed.GetBlue()), 255);
    };
    const CColourRgba filled = blended(true, false, gallery::kText);
    EXPECT_NE(filled, gallery::kBackground);
    EXPECT_TRUE(Near(at("progress 50", 50, 60), filled.GetRed(), filled.GetGreen(), filled.GetBlue()));
    EXPECT_TRUE(Near(at("progress 50", 150, 60), ground, ground, ground));
    EXPECT_TRUE(Near(at("progress 100", 150, 60), filled.GetRed(), filled.GetGreen(), filled.GetBlue()));
    const CColourRgba red = blended(false, true, CColourRgba(255, 0, 0, 255));
    EXPECT_GT(red.GetRed(), ground);
    EXPECT_TRUE(Near(at("colour sample", 50, 25), red.GetRed(), red.GetGreen(), red.GetBlue()));
    // Thumbs show a grip of ridges in their middle and their fill round it:
    // the shaded bar's thumb spans rows 96 to 125, the horizontal bar's
    // columns 150 to 209.
    const auto grip = [&](const char* bar, bool horizontal, int middle) {
        const auto along = [&](int a, int b) { return horizontal ? at(bar, a, b) : at(bar, b, a); };
        const int fill = along(middle - 10, 20).GetRed();
        EXPECT_GT(fill, ground) << bar;
        EXPECT_EQ(along(middle, 6).GetRed(), fill) << bar << ": the fill beside the grip";
        int lit = 0;
        int shadow = 0;
        for (int a = middle - 6; a < middle + 6; ++a) {
            lit += along(a, 20).GetRed() > fill + 40;
            shadow += along(a, 20).GetRed() < fill - 20;
        }
        EXPECT_GE(lit, 2) << bar;
        EXPECT_GE(shadow, 2) << bar;
    };
    grip("scrollbar shaded", false, 111);
    grip("scrollbar horizontal", true, 180);
    // A disabled scrollbar stipples its thumb (rows 96 to 125) with the ground.
    EXPECT_TRUE(Near(at("scrollbar disabled", 1, 96), ground, ground, ground));
    EXPECT_TRUE(Near(at("scrollbar disabled", 0, 97), ground, ground, ground));
    // Everything selected: the dim block behind the text, from the margin on.
    auto* field = static_cast<CAreaEditField*>(cell("field selected")->GetChild(0));
    ASSERT_NE(field, nullptr);
    std::int32_t w = 0;
    std::int32_t h = 0;
    field->MeasureText("Front wash", w, h);
    EXPECT_TRUE(Near(at("field selected", 8 + 10 + 1, 7 + 13 - h / 2), dim, dim, dim));

    // The same frame drawn in memory matches the screen wherever it is opaque.
    EXPECT_EQ(OpaqueDifferences(m_root, shot), 0);

    // A picture per state beside the first page's.
    for (const gallery::Cell& c : cells) {
        std::string file = "entry-" + c.name;
        for (char& ch : file)
            if (ch == ' ')
                ch = '-';
        const CRect rect = c.area->GetRect();
        const std::string crop = std::to_string(rect.GetWidth()) + "x" + std::to_string(rect.GetHeight()) + "+" +
                                 std::to_string(rect.GetX()) + "+" + std::to_string(rect.GetY());
        EXPECT_EQ(Shell("convert " + (m_output / "entry-page.png").string() + " -crop " + crop + " +repage -strip " +
                        (m_output / (file + ".png")).string()),
                  0);
    }
}


// Pixels where the frame drawn in memory is opaque and the screen shows
// something else.
int DifferingFromMemory(CArea2* root, const CQuorvixImage& shot)
{
    CQuorvixImage memory(shot.GetWidth(), shot.GetHeight());
    CTextureAdapter view(memory);
    root->Render(view, CPoint(), true);
    int differing = 0;
    for (std::uint32_t y = 0; y < shot.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < shot.GetWidth(); ++x) {
            const CColourRgba a = shot.GetPixelXY(x, y);
            const CColourRgba b = memory.GetPixelXY(x, y);
            if (b.GetAlpha() == 255 && !Near(a, b.GetRed(), b.GetGreen(), b.GetBlue()))
                ++differing;
        }
    return differing;
}

CColourRgba CellPixel(const CQuorvixImage& shot, const std::vector<gallery::Cell>& cells, const std::string& name,
                      int x, int y)
{
    for (const gallery::Cell& cell : cells)
        if (cell.name == name)
            return shot.GetPixelXY(std::uint32_t(cell.area->GetX() + x), std::uint32_t(cell.area->GetY() + y));
    ADD_FAILURE() << "no cell " << name;
    return CColourRgba();
}

// The third page: grids and faders.
TEST_F(GalleryTest, TheListPageShowsGridsAndFaders)
{
    const std::vector<gallery::Cell> cells = gallery::BuildListPage(m_root);
    Frames(0.5);
    const CQuorvixImage shot = Screenshot(m_output / "list-page.png");
    ASSERT_EQ(shot.GetWidth(), m_root->GetWidth());
    for (const gallery::Cell& c : cells) {
        EXPECT_LE(c.area->GetX() + c.area->GetWidth(), gallery::kWidth) << c.name;
        EXPECT_LE(c.area->GetBottom(), gallery::kHeight) << c.name;
    }
    const std::uint8_t ground = 48;
    // Row 2 is highlighted (rows start at 38): the text colour (208) times 0.6.
    EXPECT_TRUE(Near(CellPixel(shot, cells, "grid", 20, 38 + 2 * 45 + 4), 124, 124, 124));
    EXPECT_TRUE(Near(CellPixel(shot, cells, "grid", 20, 38 + 1 * 45 + 4), ground, ground, ground));
    // Soft faders 70 x 180: 22 segments of pitch 5 from y = 35, bottom up;
    // segment i's middle row is at 35 + 110 - 5 (i + 1) + 1. Below the lowest
    // level it is lit in the text colour, up to the highest at 60 %, above at
    // 30 %.
    const auto segment = [&](const char* fader, int i) { return CellPixel(shot, cells, fader, 35, 141 - 5 * i); };
    const std::uint8_t full = 208;
    const std::uint8_t part = CColourRgba(208, 208, 208, 255).Scaled(0.6f).GetRed();
    const std::uint8_t dark = CColourRgba(208, 208, 208, 255).Scaled(0.3f).GetRed();
    const struct
    {
        const char* fader;
        int segment;
        std::uint8_t grey;
    } segments[] = {{"soft fader spread", 2, full},  {"soft fader spread", 12, part}, {"soft fader spread", 20, dark},
                    {"soft fader 50", 3, full},      {"soft fader 50", 10, full},     {"soft fader 50", 12, dark},
                    {"soft fader 50", 20, dark}};
    for (const auto& s : segments)
        EXPECT_TRUE(Near(segment(s.fader, s.segment), s.grey, s.grey, s.grey)) << s.fader << " segment " << s.segment;
    // Between two segments the ground shows.
    EXPECT_TRUE(Near(CellPixel(shot, cells, "soft fader spread", 35, 141 - 5 * 2 + 3), ground, ground, ground));
    // The typed grid's progress bar: row 2 at 0.5 of 179 pixels, 5 high at the cell's foot.
    const CColourRgba bar = CellPixel(shot, cells, "typed grid", 6 + 40, 38 + 2 * 45 + 41);
    EXPECT_GT(bar.GetGreen(), 150);
    EXPECT_LT(bar.GetRed(), 80);
    const CColourRgba past = CellPixel(shot, cells, "typed grid", 6 + 120, 38 + 2 * 45 + 41);
    EXPECT_LT(past.GetGreen(), 150) << "past half the cell";
    // The disabled grid's stipple: neighbours differ where the frame is.
    EXPECT_EQ(DifferingFromMemory(m_root, shot), 0);
    for (const gallery::Cell& c : cells) {
        std::string file = "list-" + c.name;
        for (char& ch : file)
            if (ch == ' ')
                ch = '-';
        const CRect rect = c.area->GetRect();
        const std::string crop = std::to_string(rect.GetWidth()) + "x" + std::to_string(rect.GetHeight()) + "+" +
                                 std::to_string(rect.GetX()) + "+" + std::to_string(rect.GetY());
        EXPECT_EQ(Shell("convert " + (m_output / "list-page.png").string() + " -crop " + crop + " +repage -strip " +
                        (m_output / (file + ".png")).string()),
                  0);
    }
}

// The fourth and fifth pages: every dialog as it opens.
TEST_F(GalleryTest, TheDialogPagesShowEveryDialog)
{
    for (int half = 0; half < 2; ++half) {
        m_root->DeleteChildren();
        const std::vector<gallery::Cell> cells = gallery::BuildDialogPage(m_root, half);
        Frames(0.5);
        const std::string page = "dialogs-" + std::to_string(half + 1);
        const CQuorvixImage shot = Screenshot(m_output / (page + ".png"));
        ASSERT_EQ(shot.GetWidth(), m_root->GetWidth());
        for (const gallery::Cell& c : cells) {
            EXPECT_LE(c.area->GetX() + c.area->GetWidth(), gallery::kWidth) << c.name;
            EXPECT_LE(c.area->GetBottom(), gallery::kHeight) << c.name;
        }
        if (half == 0) {
            // The string dialog's message: every red pixel lies inside its
            // label, which lies inside the dialog left of the Ok button.
            for (const gallery::Cell& c : cells) {
                if (c.name != "text invalid")
                    continue;
                auto* dialog = static_cast<CDialogString*>(c.area);
                const CRect label = dialog->GetErrorLabel()->GetRect().Translated(dialog->GetPosition());
                EXPECT_LE(label.GetRight(), dialog->GetX() + dialog->GetOkButton()->GetX());
                int red = 0;
                for (int y = dialog->GetY(); y < dialog->GetBottom(); ++y)
                    for (int x = dialog->GetX(); x < dialog->GetX() + dialog->GetWidth(); ++x) {
                        const CColourRgba p = shot.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
                        if (p.GetRed() < 120 || p.GetGreen() > 60 || p.GetBlue() > 60)
                            continue;
                        ++red;
                        EXPECT_TRUE(label.Contains(CPoint(x, y))) << x << "," << y;
                        EXPECT_LT(x, label.GetRight() - 1) << "cut at " << x << "," << y;
                    }
                EXPECT_GT(red, 50);
            }
            // The yellow caption bar of the message dialog: yellow at alpha 153 over black.
            EXPECT_TRUE(Near(CellPixel(shot, cells, "message", 45, 100), 153, 153, 0));
            EXPECT_TRUE(Near(CellPixel(shot, cells, "message", 300, 20), 48, 48, 48));
        } else {
            EXPECT_TRUE(Near(CellPixel(shot, cells, "number", 45, 100), Over(208, 153, 0), Over(208, 153, 0),
                             Over(208, 153, 0)));
            EXPECT_TRUE(Near(CellPixel(shot, cells, "number", 300, 20), 48, 48, 48));
        }
        EXPECT_EQ(DifferingFromMemory(m_root, shot), 0) << page;
        for (const gallery::Cell& c : cells) {
            std::string file = page + "-" + c.name;
            for (char& ch : file)
                if (ch == ' ')
                    ch = '-';
            const CRect rect = c.area->GetRect();
            const std::string crop = std::to_string(rect.GetWidth()) + "x" + std::to_string(rect.GetHeight()) +
                                     "+" + std::to_string(rect.GetX()) + "+" + std::to_string(rect.GetY());
            EXPECT_EQ(Shell("convert " + (m_output / (page + ".png")).string() + " -crop " + crop +
                            " +repage -strip " + (m_output / (file + ".png")).string()),
                      0);
        }
    }
}


// The contact sheets: one page per glyph page, every image of it at its own
// size, the small ones also enlarged; a page a person looks at beside the
// widgets that use the pieces.
TEST_F(GalleryTest, TheContactSheetsShowEveryGlyphPage)
{
    const fs::path resources = fs::path(STAGORIN_SOURCE_DIR) / "resources";
    struct Sheet
    {
        std::string name;
        std::vector<std::string> folders;
        bool tint;
    };
    std::vector<Sheet> sheets;
    for (std::size_t i = 0; i < m_glyphs.GetPageCount(); ++i) {
        const CGlyphPage* page = m_glyphs.GetPage(i);
        std::vector<std::string> folders{page->GetPath()};
        // A page of libraries (the gobos) shows the images of its folders.
        for (const auto& entry : fs::directory_iterator(page->GetPath()))
            if (entry.is_directory())
                folders.push_back(entry.path().string());
        std::sort(folders.begin() + 1, folders.end());
        sheets.push_back({"glyphs-" + page->GetName(), folders, page->GetName() == "display"});
    }
    for (std::size_t i = 0; i < m_skins.GetPageCount(); ++i)
        sheets.push_back({"skin-" + m_skins.GetPage(i)->GetName(), {m_skins.GetPage(i)->GetPath()}, false});
    ASSERT_GE(sheets.size(), 5u) << "display, gobo, the shared skin and two editions";
    for (const Sheet& sheet : sheets) {
        // A page too large for one screen goes on over several sheets.
        std::size_t first = 0;
        for (int part = 1; part <= 8; ++part) {
            m_root->DeleteChildren();
            std::size_t next = 0;
            const std::vector<gallery::Cell> cells =
                gallery::BuildGlyphSheet(m_root, sheet.folders, sheet.tint, first, &next);
            EXPECT_FALSE(cells.empty()) << sheet.name;
            Frames(0.5);
            const std::string name = sheet.name + (part > 1 ? "-" + std::to_string(part) : std::string());
            const CQuorvixImage shot = Screenshot(m_output / ("sheet-" + name + ".png"));
            ASSERT_EQ(shot.GetWidth(), m_root->GetWidth());
            for (const gallery::Cell& c : cells) {
                EXPECT_LE(c.area->GetX() + c.area->GetWidth(), gallery::kWidth) << name << " " << c.name;
                EXPECT_LE(c.area->GetBottom(), gallery::kHeight) << name << " " << c.name;
            }
            EXPECT_EQ(DifferingFromMemory(m_root, shot), 0) << name;
            if (next == 0)
                break;
            EXPECT_GT(next, first) << name;
            first = next;
        }
    }
}

// Holds the dialogs the input tests open and keeps the result of the last one.
class DialogHolder : public CArea2
{
public:
    explicit DialogHolder(CArea2* parent) : CArea2(parent, false, 1280, 800) {}
    void OnDialogClosed(CArea2*, std::int32_t result) override { lastResult = result; }
    std::int32_t lastResult = 0;
};

struct GridPresses
{
    std::vector<std::pair<int, int>> presses;
    std::vector<std::pair<int, int>> doubleClicks;
};

TEST_F(GalleryTest, XdotoolScrollsClicksAndDragsAGridAndAFader)
{
    auto* grid = new CAreaGrid(m_root, true);
    grid->SetRect(CRect(100, 100, 600, 330));
    grid->SetColumnCount(4);
    grid->SetCellCallback(nullptr, &gallery::FillGridCell);
    GridPresses owner;
    grid->SetOnCellPress(&owner, [](void* o, CAreaGrid*, std::int32_t c, std::int32_t r) {
        static_cast<GridPresses*>(o)->presses.emplace_back(c, r);
    });
    grid->SetOnCellDoubleClick(&owner, [](void* o, CAreaGrid*, std::int32_t c, std::int32_t r) {
        static_cast<GridPresses*>(o)->doubleClicks.emplace_back(c, r);
    });
    m_root->AddChild(grid);
    grid->SetRowCount(40);
    auto* fader = new CAreaFaderSoft(m_root, true, false);
    fader->SetRect(CRect(800, 100, 70, 180));
    m_root->AddChild(fader);
    Frames(0.3);
    const CPoint o = WindowOrigin();
    const auto at = [&](int x, int y) { return std::to_string(o.GetX() + x) + " " + std::to_string(o.GetY() + y); };
    // Three wheel steps down over the grid: three rows. A step goes one row
    // on from where the rows stand, so each waits until the rows settled
    // from the step before, which a loaded machine's frames take long to do.
    XdoWhileRunning("mousemove --sync " + at(300, 250), 3.0);
    for (int step = 1; step <= 3; ++step) {
        XdoWhileRunning("click 5", 3.0);
        Frames(60.0, [&] { return grid->GetScrollOffset() == step * 45; });
        EXPECT_EQ(grid->GetScrollOffset(), step * 45) << "step " << step;
    }
    Frames(0.5);
    EXPECT_EQ(grid->GetScrollOffset(), 3 * 45);
    // A click on the second visible row, column 0: row 3 + 1.
    XdoWhileRunning("mousemove --sync " + at(100 + 3 + 20, 100 + 37 + 45 + 20) + " click 1", 3.0);
    ASSERT_FALSE(owner.presses.empty());
    EXPECT_EQ(owner.presses.back(), std::make_pair(0, 4));
    EXPECT_EQ(grid->GetSelection(), CRect(0, 4, 1, 1));
    // Shift and a click two rows further down spans the rows.
    XdoWhileRunning("mousemove --sync " + at(100 + 3 + 20, 100 + 37 + 3 * 45 + 20) +
                        " keydown shift click 1 keyup shift",
                    3.0);
    EXPECT_EQ(grid->GetSelection(), CRect(0, 4, 1, 3));
    // A drag from column 0 to column 2 over two rows.
    XdoWhileRunning("mousemove --sync " + at(100 + 3 + 20, 100 + 37 + 20) + " mousedown 1 mousemove --sync " +
                        at(100 + 3 + 300, 100 + 37 + 45 + 20) + " mouseup 1",
                    3.0);
    EXPECT_EQ(grid->GetSelection(), CRect(0, 3, 3, 2));
    // A double click on a row reaches the owner; on the header it selects the column.
    XdoThenFrames("mousemove --sync " + at(100 + 3 + 200, 100 + 37 + 20) + " click --repeat 2 --delay 80 1",
                  [&] { return !owner.doubleClicks.empty(); });
    Frames(0.2);
    ASSERT_FALSE(owner.doubleClicks.empty());
    EXPECT_EQ(owner.doubleClicks.back(), std::make_pair(1, 3));
    XdoThenFrames("mousemove --sync " + at(100 + 3 + 200, 100 + 15) + " click --repeat 2 --delay 80 1",
                  [&] { return grid->GetSelection() == CRect(1, 0, 1, 40); });
    Frames(0.2);
    EXPECT_EQ(grid->GetSelection(), CRect(1, 0, 1, 40));
    // The fader dragged from its middle to above its top: full.
    XdoWhileRunning("mousemove --sync " + at(835, 190) + " mousedown 1 mousemove --sync " + at(835, 60) +
                        " mouseup 1",
                    3.0);
    EXPECT_FLOAT_EQ(fader->GetMaxLevel(), 1.0f);
}

TEST_F(GalleryTest, XdotoolTypesIntoTheTextNumberAndAddressDialogs)
{
    auto* holder = new DialogHolder(m_root);
    m_root->AddChild(holder);
    // The text dialog: typed text, confirmed with Return.
    auto* text = new CDialogString(holder);
    holder->OpenDialog(text, false);
    Frames(0.3);
    XdoWhileRunning("type --delay 60 Spot", 4.0);
    EXPECT_EQ(text->GetText(), "Spot");
    XdoWhileRunning("key Return", 3.0);
    Frames(0.3, [&] { return holder->GetModalChild() == nullptr; });
    EXPECT_EQ(holder->lastResult, 1);

    // The number dialog: Backspace held clears, digits, Return.
    auto* number = new CDialogNumber(holder);
    number->SetRange(1, 65535);
    number->SetValue(8000);
    holder->OpenDialog(number, false);
    Frames(0.3);
    XdoWhileRunning("keydown BackSpace sleep 1.4 keyup BackSpace", 4.0);
    EXPECT_EQ(number->GetField()->GetText(), "");
    XdoWhileRunning("type --delay 60 9000", 4.0);
    EXPECT_EQ(number->GetValue(), 9000u);
    XdoWhileRunning("key Return", 3.0);
    Frames(0.3, [&] { return holder->GetModalChild() == nullptr; });
    EXPECT_EQ(holder->lastResult, 1);

    // The address dialog: typed, octet 4 stepped with Up and Down.
    auto* ip = new CDialogIp(holder, false);
    holder->OpenDialog(ip, false);
    Frames(0.3);
    XdoWhileRunning("type --delay 60 10.0.0.1", 4.0);
    XdoWhileRunning("key --delay 150 Up Up Up Down", 4.0);
    EXPECT_EQ(ip->GetField()->GetText(), "10.0.0.3");
    EXPECT_TRUE(ip->GetOkButton()->IsEnabled());
    XdoWhileRunning("key Return", 3.0);
    Frames(0.3, [&] { return holder->GetModalChild() == nullptr; });
    EXPECT_EQ(holder->lastResult, 1);

    // The address and mask dialog: Tab moves between the fields.
    auto* subnet = new CDialogIpAndSubnet(holder, false, false);
    holder->OpenDialog(subnet, false);
    Frames(0.3);
    XdoWhileRunning("type --delay 60 10.1.2.3", 4.0);
    XdoWhileRunning("key Tab", 3.0);
    XdoWhileRunning("type --delay 60 255.255.0.0", 5.0);
    EXPECT_EQ(subnet->GetAddressField()->GetText(), "10.1.2.3");
    EXPECT_EQ(subnet->GetSubnetField()->GetText(), "255.255.0.0");
    EXPECT_TRUE(subnet->GetOkButton()->IsEnabled());
    XdoWhileRunning("key Escape", 3.0);
    Frames(0.3, [&] { return holder->GetModalChild() == nullptr; });
    EXPECT_EQ(holder->lastResult, 2);
}

// Events pushed into SDL's queue reach the grid through the event pump and the routing.
TEST_F(GalleryTest, PushedSdlEventsReachTheGrid)
{
    auto* grid = new CAreaGrid(m_root, true);
    grid->SetRect(CRect(100, 100, 600, 330));
    m_root->AddChild(grid);
    grid->SetRowCount(40);
    Frames(0.2);
    const auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 250;
    push(motion);
    push(wheel);
    Frames(0.5);
    EXPECT_EQ(grid->GetScrollOffset(), 45);
    // Each step goes one row on from where the rows stand.
    push(wheel);
    Frames(0.5);
    EXPECT_EQ(grid->GetScrollOffset(), 90);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100 + 3 + 20;
    down.button.y = 100 + 37 + 20;
    down.button.clicks = 1;
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    push(down);
    push(up);
    Frames(0.3);
    EXPECT_EQ(grid->GetSelection(), CRect(0, 2, 1, 1));
}


// The value dialogs' pages: the select-attribute, select-palette and
// coordinate dialogs on one, the gobo dialog on the next, each over the
// desk's own mirrors and gobo libraries, as an opener shows them.
TEST_F(GalleryTest, TheValueDialogPagesShowTheFourValueDialogs)
{
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    CPrxPaletteManager& palettes = *hub->GetPaletteManager();
    CPrxFixtureManager& fixtures = *hub->GetFixtureManager();
    ASSERT_TRUE(Frames(30.0, [&] { return palettes.GetCount() == 256; }));
    CMacro add(EObjectType::FixtureManager, ECommand::Add);
    add.SetValue(CArgument::CArgumentOfString("\"Generic\" \"Dimmer\" \"1 channel\" \"-1\""));
    CMacroBatch patch;
    patch.Add(add);
    patch.Add(add);
    hub->Send(patch);
    ASSERT_TRUE(Frames(30.0, [&] {
        return fixtures.GetCount(false) == 2 && !fixtures.GetFixture(1, false)->GetLabel().empty();
    }));
    palettes.GetPalette(0)->SetLabel("Warm front");
    CPrxFixtureSub* dimmer1 = fixtures.GetFixture(0, false);
    CPrxFixtureSub* dimmer2 = fixtures.GetFixture(1, false);
    palettes.GetPalette(0)->AddFixtures({dimmer1, dimmer2});
    palettes.GetPalette(0)->AddAttribute(3);
    palettes.GetPalette(0)->AddAttribute(9);
    palettes.GetPalette(2)->SetLabel("Blue back");
    palettes.GetPalette(5)->SetLabel("Specials");
    palettes.GetPalette(5)->AddFixtures({dimmer2});
    ASSERT_TRUE(Frames(30.0, [&] {
        return palettes.GetNonEmptyCount() == 3 && palettes.GetPalette(0)->GetAttributeCount() == 2;
    }));

    const auto write = [&](const std::string& page, const std::vector<gallery::Cell>& cells) {
        Frames(0.5);
        const CQuorvixImage shot = Screenshot(m_output / (page + ".png"));
        EXPECT_EQ(DifferingFromMemory(m_root, shot), 0) << page;
        for (const gallery::Cell& c : cells) {
            EXPECT_LE(c.area->GetX() + c.area->GetWidth(), gallery::kWidth) << c.name;
            EXPECT_LE(c.area->GetBottom(), gallery::kHeight) << c.name;
            const CRect rect = c.area->GetRect();
            const std::string crop = std::to_string(rect.GetWidth()) + "x" + std::to_string(rect.GetHeight()) +
                                     "+" + std::to_string(rect.GetX()) + "+" + std::to_string(rect.GetY());
            EXPECT_EQ(Shell("convert " + (m_output / (page + ".png")).string() + " -crop " + crop +
                            " +repage -strip " + (m_output / (page + "-" + c.name + ".png")).string()),
                      0);
        }
        return shot;
    };

    m_root->DeleteChildren();
    m_root->SetBackgroundColour(gallery::kBackground);
    m_root->SetTextColour(gallery::kText);
    gallery::Builder top(m_root);
    auto* attribute = top.Place("select-attribute", new CDialogSelectAttribute(m_root));
    attribute->PressRow(3);
    auto* palette = top.Place("select-palette", new CDialogSelectPalette(m_root, hub));
    palette->SetPalette(palettes.GetPalette(2));
    top.NewRow();
    auto* coordinate = top.Place("coordinate", new CDialogCoordinate(m_root));
    coordinate->SetCoordinate(CCoordinate(-0.5f, 0.25f));
    for (CArea2* dialog : std::vector<CArea2*>{attribute, palette, coordinate})
        dialog->Layout();
    const CQuorvixImage shot = write("value-dialogs-1", top.cells);
    EXPECT_EQ(coordinate->GetReadout()->GetText(), "-50% : 25%");
    EXPECT_EQ(palette->GetGrid()->GetRowCount(), 3u);
    // The dialogs' own background beside their grids.
    EXPECT_TRUE(Near(CellPixel(shot, top.cells, "select-palette", 650, 150), 48, 48, 48));
    EXPECT_TRUE(Near(CellPixel(shot, top.cells, "coordinate", 450, 150), 48, 48, 48));

    m_root->DeleteChildren();
    gallery::Builder second(m_root);
    auto* gobo = second.Place("gobo", new CDialogGobo(m_root, hub));
    gobo->SetValue("PA_STARS");
    gobo->Layout();
    const CQuorvixImage goboShot = write("value-dialogs-2", second.cells);
    EXPECT_EQ(gobo->GetValue(), "PA_STARS");
    EXPECT_TRUE(Near(CellPixel(goboShot, second.cells, "gobo", 850, 200), 64, 64, 64));
}


// The palette page: the palette manager with blocks of attribute tiles over
// the desk's own mirrors, and the palette window on the first palette, as
// the display area shows them.
TEST_F(GalleryTest, ThePalettePageShowsTheManagerItsBlocksAndThePaletteWindow)
{
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    CPrxPaletteManager& palettes = *hub->GetPaletteManager();
    CPrxFixtureManager& fixtures = *hub->GetFixtureManager();
    ASSERT_TRUE(Frames(30.0, [&] { return palettes.GetCount() == 256; }));
    CMacro add(EObjectType::FixtureManager, ECommand::Add);
    add.SetValue(CArgument::CArgumentOfString("\"Generic\" \"RGB\" \"3 channel\" \"-1\""));
    CMacroBatch patch;
    patch.Add(add);
    patch.Add(add);
    hub->Send(patch);
    ASSERT_TRUE(Frames(30.0, [&] {
        return fixtures.GetCount(false) == 2 && !fixtures.GetFixture(1, false)->GetLabel().empty();
    }));
    CPrxFixtureSub* first = fixtures.GetFixture(0, false);
    CPrxFixtureSub* second = fixtures.GetFixture(1, false);
    CPrxPalette* warm = palettes.GetPalette(0);
    warm->SetLabel("Warm front");
    warm->AddFixtures({first, second});
    CPrxPalette* blue = palettes.GetPalette(1);
    blue->SetLabel("Blue back");
    blue->AddFixtures({second});
    ASSERT_TRUE(Frames(30.0, [&] { return warm->GetStreamCount() == 2 && blue->GetStreamCount() == 1; }));
    const auto set = [&](CPrxPalette* palette, std::int32_t stream, std::uint32_t attribute, const CArgument& value) {
        palette->GetStream(stream)->SetValue(attribute, value);
        return Frames(30.0, [&] {
            const CPrxPaletteChange* change = palette->GetStream(stream)->FindChange(attribute);
            return change && !CArgument::Differs(change->GetArgument(), value);
        });
    };
    ASSERT_TRUE(set(warm, 0, 3, CArgument::CArgumentOfFloat(0.75f)));
    ASSERT_TRUE(set(warm, 0, 14, CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0, 255))));
    ASSERT_TRUE(set(warm, 1, 14, CArgument::CArgumentOfColourRgba(CColourRgba(255, 128, 0, 255))));
    ASSERT_TRUE(set(warm, 1, 0, CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, -0.25f))));
    ASSERT_TRUE(set(blue, 0, 14, CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 255, 255))));
    hub->GetSelectionPalette()->Set(warm);
    ASSERT_TRUE(Frames(30.0, [&] { return hub->GetSelectionPalette()->GetItem(0) == warm; }));

    m_root->DeleteChildren();
    m_root->SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    gallery::Builder page(m_root);
    auto* manager = new CWindowPaletteManager(m_root, hub);
    manager->CreateChildren();
    manager->SetSize(1240, 470);
    page.Place("palette-manager", manager);
    page.NewRow();
    auto* window = new CWindowPalette(m_root, hub);
    window->SetSize(900, 280);
    page.Place("palette-window", window);
    m_root->SetVisible(true);
    const auto block = [&](int cell) { return static_cast<CBlockPalette*>(manager->GetBlocks()[std::size_t(cell)]); };
    ASSERT_TRUE(Frames(30.0, [&] {
        return block(0)->GetAttributeCount() == 3 && block(1)->GetAttributeCount() == 1 &&
               window->GetPalette() == warm && window->GetGrid()->GetRowCount() == 2u;
    }));
    window->GetGrid()->SetSelection(CRect(2, 0, 1, 2));
    window->Refresh();
    Frames(0.5);
    const CQuorvixImage shot = Screenshot(m_output / "palettes.png");
    EXPECT_EQ(DifferingFromMemory(m_root, shot), 0);
    for (const gallery::Cell& c : page.cells) {
        EXPECT_LE(c.area->GetX() + c.area->GetWidth(), gallery::kWidth) << c.name;
        EXPECT_LE(c.area->GetBottom(), gallery::kHeight) << c.name;
        const CRect rect = c.area->GetRect();
        const std::string crop = std::to_string(rect.GetWidth()) + "x" + std::to_string(rect.GetHeight()) + "+" +
                                 std::to_string(rect.GetX()) + "+" + std::to_string(rect.GetY());
        EXPECT_EQ(Shell("convert " + (m_output / "palettes.png").string() + " -crop " + crop + " +repage -strip " +
                        (m_output / ("palettes-" + c.name + ".png")).string()),
                  0);
    }
    // The blue palette's block shows its colour, the empty third block none.
    const auto blues = [&](const CBlockPalette* b) {
        int count = 0;
        const CRect rect = b->GetRect();
        for (int y = rect.GetY(); y < rect.GetY() + rect.GetHeight(); ++y)
            for (int x = rect.GetX(); x < rect.GetX() + rect.GetWidth(); ++x) {
                const CColourRgba p = shot.GetPixelXY(std::uint32_t(manager->GetX() + x), std::uint32_t(manager->GetY() + y));
                if (p.GetBlue() > 150 && p.GetRed() < 60 && p.GetGreen() < 60)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(blues(block(1)), 100);
    EXPECT_EQ(blues(block(2)), 0);
    EXPECT_TRUE(window->GetChangeButton()->IsEnabled()) << "one attribute column over both rows";
}


// On an X server every cursor kind makes a real cursor: the system ones, the
// skin pictures and the arrow for kinds it does not know.
TEST_F(GalleryTest, EveryCursorKindShowsOnTheXServer)
{
    CMouseCursor cursor;
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1000, 1001, 1002, 1003, 15, 999}) {
        cursor.SetCursor(kind);
        EXPECT_NE(cursor.GetCurrent(), nullptr) << kind;
        EXPECT_EQ(SDL_GetCursor(), cursor.GetCurrent()) << kind;
        m_app->RunFrame();
    }
    ASSERT_NE(cursor.GetBitmap(12), nullptr);
    EXPECT_EQ(cursor.GetBitmap(12)->GetWidth(), 32u);
    // A picture the skin lacks shows no cursor of its own.
    CAreaServices::SetSkinManager(nullptr);
    CMouseCursor bare;
    bare.SetCursor(1002);
    EXPECT_EQ(bare.GetCurrent(), nullptr);
    CAreaServices::SetSkinManager(&m_skins);
}

// The playback pages on the desk's own engine: the grid editor with
// assigned, empty, selected and missing cells, the run view of the button
// kind, and the playback window of a playback with a bundle; each drawn on
// the X server as in memory, the cell frames in the run state colours.
TEST_F(GalleryTest, ThePlaybackPagesShowTheGridsAndThePlaybackWindow)
{
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    CPrxCueManager* cues = hub->GetCueManager();
    CPrxPlaybackManager* banks = hub->GetPlaybackManager();
    cues->AddCuelist(-1, "Chase01");
    cues->AddCuelist(-1, "Look");
    for (int i = 0; i < 2; ++i)
        banks->AddBank(0);
    ASSERT_TRUE(Frames(20.0, [&] {
        return cues->FindCuelist("Look") && cues->FindCuelist("Chase01") && banks->GetBankCount(0) == 3;
    })) << banks->GetBankCount(0);
    const auto fader = [&](int32_t bank, int32_t position) { return banks->GetPlayback(0, bank, position); };
    fader(0, 0)->AssignCuelist(cues->FindCuelist("Chase01"));
    fader(0, 2)->AssignCuelist(cues->FindCuelist("Look"));
    fader(1, 5)->AssignCuelist(cues->FindCuelist("Look"));
    ASSERT_TRUE(Frames(20.0, [&] {
        return fader(0, 0)->GetLabel() == "Chase01" && fader(1, 5)->GetLabel() == "Look" &&
               fader(0, 2)->GetState() == 3;
    }));
    fader(0, 0)->SetBundle(7);
    hub->GetSelectionPlayback()->SetList({fader(0, 2), fader(1, 5)});
    hub->GetDashboardDisplay()->SetSelection(0, 0);
    ASSERT_TRUE(Frames(20.0, [&] {
        return hub->GetSelectionPlayback()->GetCount() == 2 && hub->GetSelectionPlayback()->GetItem(1) &&
               fader(0, 0)->GetBundle() == 7 && hub->GetDashboardDisplay()->GetSelectionKind() == 0;
    }));

    auto* editor = new CWindowPlaybackGridEdit(m_root, hub);
    m_root->AddChild(editor);
    editor->SetRect(CRect(0, 0, m_root->GetWidth(), m_root->GetHeight() / 2 - 4));
    auto* window = new CWindowPlayback(m_root, hub);
    m_root->AddChild(window);
    window->SetRect(CRect(0, m_root->GetHeight() / 2, m_root->GetWidth(), m_root->GetHeight() / 2));
    ASSERT_TRUE(Frames(10.0, [&] {
        return editor->GetCell(2)->IsSelected() && editor->GetCell(13)->IsSelected() &&
               window->GetPlayback() == fader(0, 0) && window->CellText(1, 0) == "7";
    }));
    Frames(0.5);
    const CQuorvixImage shot = Screenshot(m_output / "playback-pages.png");
    ASSERT_EQ(shot.GetWidth(), m_root->GetWidth());
    EXPECT_EQ(OpaqueDifferences(m_root, shot), 0);
    const auto corner = [&](int32_t number) {
        const CRect rect = editor->GetCell(number)->GetRect();
        return shot.GetPixelXY(std::uint32_t(rect.GetX()), std::uint32_t(rect.GetY()));
    };
    const auto inside = [&](int32_t number) {
        const CRect rect = editor->GetCell(number)->GetRect();
        return shot.GetPixelXY(std::uint32_t(rect.GetX() + 4), std::uint32_t(rect.GetY() + 4));
    };
    EXPECT_TRUE(Near(corner(0), 255, 0, 0)) << "assigned and stopped";
    EXPECT_TRUE(Near(inside(0), 16, 16, 16)) << "not selected";
    EXPECT_TRUE(Near(corner(1), 127, 127, 127)) << "no cuelist";
    EXPECT_TRUE(Near(corner(2), 255, 0, 0));
    EXPECT_TRUE(Near(inside(2), 255, 0, 0)) << "selected";
    EXPECT_TRUE(Near(corner(24), 48, 48, 48)) << "no fourth bank";
    for (const auto& [area, name] : {std::pair<CArea2*, const char*>{editor, "playback-grid-edit"},
                                     std::pair<CArea2*, const char*>{window, "playback-window"}}) {
        const CRect rect = area->GetRect();
        EXPECT_EQ(Shell("convert " + (m_output / "playback-pages.png").string() + " -crop " +
                        std::to_string(rect.GetWidth()) + "x" + std::to_string(rect.GetHeight()) + "+" +
                        std::to_string(rect.GetX()) + "+" + std::to_string(rect.GetY()) + " +repage -strip " +
                        (m_output / (std::string(name) + ".png")).string()),
                  0);
    }

    // The run view, switched to the button playbacks.
    m_root->DeleteChild(editor);
    m_root->DeleteChild(window);
    auto* run = new CViewPlaybackRun(m_root, hub);
    m_root->AddChild(run);
    run->SetRect(CRect(0, 0, m_root->GetWidth(), m_root->GetHeight() / 2));
    Frames(0.3);
    if (run->GetKind() == 0) {
        bool down = false;
        bool up = false;
        run->KeyDown(SDLK_TAB, down);
        run->KeyUp(SDLK_TAB, up);
    }
    ASSERT_TRUE(Frames(5.0, [&] { return run->GetKind() == 1; }));
    Frames(0.5);
    const CQuorvixImage runShot = Screenshot(m_output / "playback-run.png");
    EXPECT_EQ(OpaqueDifferences(m_root, runShot), 0);
    EXPECT_FALSE(run->GetButton(CWindowPlaybackGrid::kAssign)->IsVisible());
}

} // namespace
