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

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
        m_display = ":" + std::to_string(70 + getpid() % 200);
        const std::string socket = "/tmp/.X11-unix/X" + m_display.substr(1);
        std::vector<std::string> args = {"Xvfb", m_display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawnp(&m_server, "Xvfb", nullptr, nullptr, argv.data(), environ), 0);
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(fs::exists(socket)) << "Xvfb did not start";

        CDummyAppTest::SetUp();
        m_env.emplace_back("SDL_VIDEODRIVER", "x11");
        m_env.emplace_back("DISPLAY", m_display);
        // The professional edition opens a 1280 x 800 window by default.
        Start("StagorinPro");
        m_app->PrepareScreen();
        m_root = m_app->GetMainArea();
        ASSERT_NE(m_root, nullptr);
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
    // An xdotool command run beside the loop, which keeps running frames.
    void XdoWhileRunning(const std::string& arguments, double seconds)
    {
        std::atomic<bool> finished{false};
        std::thread tool([&] {
            Shell("DISPLAY=" + m_display + " xdotool " + arguments);
            finished = true;
        });
        Frames(seconds, [&] { return finished.load(); });
        tool.join();
        Frames(0.2);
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
    EXPECT_TRUE(Near(at("led on", 32, 32), 255, 0, 0));
    EXPECT_TRUE(Near(at("led on pressed", 32, 33), 255, 0, 0));
    EXPECT_FALSE(Near(at("led none", 32, 32), 255, 0, 0));
    EXPECT_FALSE(Near(at("led off", 32, 32), 255, 0, 0));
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
        Frames(0.3, [&] { return m_root->GetModalChild() == nullptr; });
        EXPECT_EQ(CTestDialog::LastResult(), result) << key;
        EXPECT_EQ(m_root->GetModalChild(), nullptr) << key;
        CTestDialog::LastResult() = 0;
    }
    // Return held for over half a second: a long press, which never clicks.
    auto* dialog = new CTestDialog(m_root);
    m_root->OpenDialog(dialog, false);
    Frames(0.3);
    XdoWhileRunning("keydown Return sleep 0.6 keyup Return", 4.0);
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

} // namespace
