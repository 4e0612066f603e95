// The artwork shipped in resources/: every image the widgets look up exists
// at the size the drawing script states, with an alpha channel, as ImageMagick
// reads it; and the script, run afresh, writes exactly the committed files.
#include "support/TestFiles.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// The committed files are read straight from the source tree named at compile time.
const fs::path kSource(STAGORIN_SOURCE_DIR);

// The shell's command -v exits with 0 when the tool is found. Its output is thrown away, as only
// the status counts.
bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// "width height alpha" of each file as one run of identify reports it, by path.
std::map<std::string, std::string> Identify(const std::vector<fs::path>& files)
{
    // A line of the answer looks like "<path>/skin/cap.png|47 22 True". The backslash is doubled
    // so that identify receives \n and ends each line itself.
    std::string command = "identify -format '%i|%w %h %A\\n'";
    for (const fs::path& file : files)
        command += " '" + file.string() + "'";
    // Complaints are dropped: a file identify cannot read simply gets no entry, and the caller
    // reports it by name.
    command += " 2>/dev/null";
    std::map<std::string, std::string> answers;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            // The newline has to go, or it would become part of the value and no size would
            // compare equal.
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            // Splits at the last bar, since the part after it holds only numbers and the alpha
            // word while a path might contain a bar.
            const std::size_t bar = line.rfind('|');
            if (bar != std::string::npos)
                answers[line.substr(0, bar)] = line.substr(bar + 1);
        }
        pclose(pipe);
    }
    // Stays empty if the pipe could not be opened, which the caller sees as unreadable files.
    return answers;
}

// In the finished list, file is a path below resources/. The tables further down hold bare names,
// to which the loops add the folder and ".png".
struct Expected
{
    std::string file;
    int width;
    int height;
};

// Every image the widgets look up, with the size the drawing script states.
std::vector<Expected> LookedUpImages()
{
    std::vector<Expected> images;
    // Six looks with a corner and a side each give twelve images. A side is one pixel wide and as
    // high as its corner.
    for (const char* look : {"on_down", "on_up", "off_down", "off_up", "fill_down", "fill_up"}) {
        images.push_back({"glyphs/display/corner_" + std::string(look) + ".png", 8, 8});
        images.push_back({"glyphs/display/side_" + std::string(look) + ".png", 1, 8});
    }
    images.push_back({"glyphs/display/corner_caption.png", 12, 12});
    for (const char* icon : {"check", "up", "down", "swatch", "right", "pause", "stop"})
        for (int width : {32, 64})
            images.push_back({"glyphs/display/" + std::string(icon) + "-" + std::to_string(width) + ".png", width, width});
    // The fader's level segment and the scrollbar thumb's grip.
    images.push_back({"glyphs/display/graph-64.png", 64, 4});
    images.push_back({"glyphs/display/grip_up-20.png", 20, 12});
    // A badge for every language file, named like it.
    int languages = 0;
    // Reads the folder instead of a fixed list, so a new language file without its badges fails. A
    // file en.xml asks for en-32.png and en-64.png.
    for (const auto& entry : fs::directory_iterator(kSource / "resources" / "languages")) {
        if (entry.path().extension() != ".xml")
            continue;
        ++languages;
        for (int width : {32, 64})
            images.push_back({"glyphs/language/" + entry.path().stem().string() + "-" + std::to_string(width) + ".png",
                              width, width});
    }
    // Guards against a nearly empty folder, which would ask for few or no badges and pass
    // unnoticed.
    EXPECT_GE(languages, 3);

    const std::vector<Expected> shared = {
        {"led_on", 12, 6},
        {"led_off", 12, 6},
        {"fader_track", 8, 200},
        {"beat_led_on", 16, 16},
        {"beat_led_off", 16, 16},
        {"bezel_corner_top_left", 12, 12},
        {"bezel_corner_top_right", 12, 12},
        {"bezel_corner_bottom_right", 12, 12},
        {"bezel_corner_bottom_left", 12, 12},
        {"bezel_border_top", 16, 4},
        {"bezel_border_bottom", 16, 12},
        {"bezel_border_left", 4, 16},
        {"bezel_border_right", 12, 16},
        {"drag_drop", 32, 32},
        {"no_drag", 32, 32},
        {"trash", 32, 32},
        {"cursor_left_diagonal", 32, 32},
        {"cursor_right_diagonal", 32, 32},
        {"cursor_left_right", 32, 32},
        {"cursor_top_bottom", 32, 32},
        {"area_beat_xga", 110, 30},
        {"segment_bpm_manual_xga", 12, 22},
        {"segment_bpm_midi_xga", 12, 22},
        {"up-32", 32, 32},
        {"down-32", 32, 32},
        {"right-32", 32, 32},
    };
    for (const Expected& image : shared)
        images.push_back({"skin/" + image.file + ".png", image.width, image.height});
    // The suffix is joined directly to "segment": "0" gives segment0-32.png, "_off" gives
    // segment_off-32.png, and "-" gives segment--32.png with two dashes.
    for (const char* suffix : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-", "_off", "_colon", "_am", "_pm"})
        images.push_back({"skin/segment" + std::string(suffix) + "-32.png", 20, 32});

    // The looks every edition has of its own, and the shared ones.
    const std::vector<Expected> looks = {
        {"button_off_up", 64, 40},   {"button_off_down", 64, 40},  {"button_on_up", 64, 40},
        {"button_on_down", 64, 40},  {"button_up", 39, 40},        {"button_down", 39, 40},
        {"button_wide_up", 78, 40},  {"button_wide_down", 78, 40}, {"button_menu_up", 80, 43},
        {"button_menu_down", 80, 43}, {"cap", 47, 22},
    };
    // The same eleven looks are required in each of the three folders, 33 images in all.
    for (const char* folder : {"skin/", "skin/Stagorin/", "skin/StagorinPro/"})
        for (const Expected& look : looks)
            images.push_back({folder + look.file + ".png", look.width, look.height});
    return images;
}

TEST(Artwork, EveryLookedUpImageHasItsSizeAndAlpha)
{
    if (!HaveTool("identify"))
        GTEST_SKIP() << "ImageMagick is not installed";
    const std::vector<Expected> images = LookedUpImages();
    std::vector<fs::path> paths;
    // Paths are added in the order of images, so one index serves both lists below.
    for (const Expected& image : images)
        paths.push_back(kSource / "resources" / image.file);
    const std::map<std::string, std::string> answers = Identify(paths);
    for (std::size_t i = 0; i < images.size(); ++i) {
        // identify prints the name it was given, so the path string sent to it is also the key of
        // its answer.
        const auto answer = answers.find(paths[i].string());
        // Stops the test here, because answer is dereferenced right after.
        ASSERT_NE(answer, answers.end()) << images[i].file << " is missing or unreadable";
        // ImageMagick names an image with an alpha channel "True" or "Blend".
        const std::string size = std::to_string(images[i].width) + " " + std::to_string(images[i].height);
        // The whole answer is compared, so for the cap only "47 22 True" or "47 22 Blend" passes;
        // a wrong size and a lost alpha channel both fail.
        EXPECT_TRUE(answer->second == size + " True" || answer->second == size + " Blend")
            << images[i].file << ": " << answer->second;
    }
}

// Runs the script from a copy in a temporary folder laid out like the source tree. The drawing
// lands in the copy's resources, and the committed files are only read for the comparison.
TEST(Artwork, TheScriptWritesTheCommittedFilesAgain)
{
    if (!HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    TemporaryFolder folder("make-skin-");
    fs::create_directories(folder / "scripts");
    fs::copy_file(kSource / "scripts" / "make-skin.sh", folder / "scripts" / "make-skin.sh");
    // Only make-skin.sh is started by the test; this second script is laid beside it.
    fs::copy_file(kSource / "scripts" / "make-programmer-glyphs.sh", folder / "scripts" / "make-programmer-glyphs.sh");
    // The language badges are drawn from the language files in the shipped font.
    fs::create_directories(folder / "resources" / "fonts");
    // copy_file does not create folders, so fonts has to exist first. That call also creates
    // resources, which the languages copy below needs.
    fs::copy_file(kSource / "resources" / "fonts" / "arial.ttf", folder / "resources" / "fonts" / "arial.ttf");
    fs::copy(kSource / "resources" / "languages", folder / "resources" / "languages");
    // If the script fails the test ends here, as comparing a partial drawing would only bury the
    // real cause.
    ASSERT_EQ(std::system(("bash '" + (folder / "scripts" / "make-skin.sh").string() + "'").c_str()), 0);
    int compared = 0;
    for (const char* tree : {"glyphs/display", "glyphs/class", "glyphs/prism", "glyphs/pattern", "glyphs/language",
                             "skin"}) {
        // The first pass goes from drawn to committed: each file drawn must equal, byte for byte,
        // the one at the same relative path, for example skin/cap.png.
        for (const auto& entry : fs::recursive_directory_iterator(folder / "resources" / tree)) {
            if (!entry.is_regular_file())
                continue;
            const fs::path relative = fs::relative(entry.path(), folder / "resources");
            EXPECT_EQ(ReadWholeFile(entry.path()), ReadWholeFile(kSource / "resources" / relative)) << relative;
            ++compared;
        }
        // Nothing committed that the script no longer draws.
        for (const auto& entry : fs::recursive_directory_iterator(kSource / "resources" / tree)) {
            // The second pass goes the other way and checks existence only, as the contents were
            // compared above.
            if (entry.is_regular_file()) {
                EXPECT_TRUE(fs::exists(folder / "resources" / fs::relative(entry.path(), kSource / "resources")))
                    << entry.path();
            }
        }
    }
    // A lower bound, because the number of badges grows with the language files. It catches a
    // script that succeeds but draws next to nothing.
    EXPECT_GT(compared, 90);
}

} // namespace
