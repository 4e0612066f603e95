/*
 * Checks how the skin manager finds an image: first in the page of the chosen skin, then in the
 * shared page. The fixture writes small plain pictures into a temporary skin folder and its
 * subfolders, giving the copies of one name different widths, so that the width of the answer
 * tells which file was served. The tests load that folder, switch skins by name and read the
 * captured log. Two more cases cover a folder that does not exist and files that are not proper
 * pictures.
 */
#include "gui/glyphs/SkinManager.h"

#include "GlyphFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using glyph_test::LogCapture;
using glyph_test::WritePlainPng;

namespace {

const CColourRgba kShared(1, 2, 3, 255);
const CColourRgba kPro(4, 5, 6, 255);

class SkinManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copies of "cap" are 30 wide in the shared folder, 31 in StagorinPro and 32 in
        // Stagorin; "button_up" is 40 wide when shared and 41 in stagorinpro.
        const auto skin = m_folder / "skin";
        ASSERT_TRUE(WritePlainPng(skin / "button_up.png", 40, 20, kShared));
        ASSERT_TRUE(WritePlainPng(skin / "led_on-16.png", 16, 16, kShared));
        ASSERT_TRUE(WritePlainPng(skin / "led_on-32.png", 32, 32, kShared));
        ASSERT_TRUE(WritePlainPng(skin / "cap.png", 30, 50, kShared));
        ASSERT_TRUE(WritePlainPng(skin / "StagorinPro" / "cap.png", 31, 51, kPro));
        ASSERT_TRUE(WritePlainPng(skin / "stagorinpro" / "button_up.png", 41, 21, kPro));
        ASSERT_TRUE(WritePlainPng(skin / "Stagorin" / "cap.png", 32, 52, kShared));
    }

    TemporaryFolder m_folder{"skin-"};
};

TEST_F(SkinManagerTest, TheEditionsFolderFirstThenTheSharedImages)
{
    LogCapture log;
    CSkinManager manager;
    EXPECT_EQ(manager.GetSkinName(), "stagorin");
    manager.Load(m_folder.Path().string());
    // The shared page, then two skins: the two spellings of one folder make one page.
    ASSERT_EQ(manager.GetPageCount(), 3u);
    EXPECT_EQ(manager.GetPage(0)->GetName(), "skin");
    // The count is of files, not names: the two sizes of led_on count twice, and pictures in the
    // subfolders are left to their own pages.
    EXPECT_EQ(manager.GetPage(0)->GetImageCount(), 4);

    // The default name finds "Stagorin" ignoring case.
    EXPECT_EQ(manager.GetImage("cap", 32).GetWidth(), 32);
    // The Stagorin folder holds only a cap, so this one comes from the shared page.
    EXPECT_EQ(manager.GetImage("button_up", 32).GetWidth(), 40);

    manager.SetSkinName("STAGORINPRO");
    EXPECT_EQ(manager.GetImage("CAP", 32).GetWidth(), 31);
    // A blank in the name matches the underscore of the file. This picture and the cap above come
    // from differently spelled folders, so the merged page must hold both.
    EXPECT_EQ(manager.GetImage("button up", 32).GetWidth(), 41);
    // The Pro page has no led_on, so the shared one answers; of its sizes 16 and 32, a request for
    // 20 gets the 16.
    EXPECT_EQ(manager.GetImage("led_on", 20).GetWidth(), 16);
    EXPECT_EQ(manager.GetImage("led_on", 32).GetWidth(), 32);

    manager.SetSkinName("NoSuchEdition");
    // An unknown skin is no error: the lookup goes on to the shared cap.
    EXPECT_EQ(manager.GetImage("cap", 32).GetWidth(), 30);
    const CQuorvixImage* ref = manager.GetImageRef("cap", 32);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->GetPixelXY(0, 0), kShared);
    EXPECT_EQ(manager.GetImageRef("nothing", 32), nullptr);
    // When nothing is found the target keeps its content, here its width of 3, whereas GetImage
    // returns an empty image.
    CQuorvixImage kept(3, 3);
    manager.GetImageInto(kept, "nothing", 32);
    EXPECT_EQ(kept.GetWidth(), 3);
    EXPECT_EQ(manager.GetImage("nothing", 32).GetWidth(), 0);

    const std::vector<std::string> lines = log.TextsOf("SkinManager");
    // One line for the folder, one for the number of pages and one for each of the three pages.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Loading from \"" + (m_folder / "skin").string() + "\"");
    EXPECT_EQ(lines[1], "3 glyph pages loaded:");
    EXPECT_EQ(lines[2], "Page \"skin\" loaded 4 images from " + (m_folder / "skin").string());
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.level, 1);
}

TEST(SkinManagerWithoutFolder, KeepsOneEmptyPage)
{
    TemporaryFolder folder("skin-none-");
    LogCapture log;
    CSkinManager manager;
    // No "skin" folder was made under the temporary one, yet the shared page must still exist.
    manager.Load(folder.Path().string());
    ASSERT_EQ(manager.GetPageCount(), 1u);
    EXPECT_EQ(manager.GetImage("button_up", 32).GetWidth(), 0);
    const std::string skin = (folder / "skin").string();
    EXPECT_EQ(log.TextsOf("SkinManager"),
              (std::vector<std::string>{"Loading from \"" + skin + "\"", "1 glyph pages loaded:",
                                        "Page \"skin\" loaded 0 images from " + skin}));
}

TEST(SkinManagerBadFiles, DamagedImagesDrawNothing)
{
    TemporaryFolder folder("skin-bad-");
    glyph_test::WriteText(folder / "skin" / "button_up.png", "not a picture");
    // The eight bytes that open a PNG file and nothing after them, so the file starts rightly but
    // holds no picture.
    glyph_test::WriteText(folder / "skin" / "led_on.png", std::string("\x89PNG\r\n\x1a\n", 8));
    glyph_test::WriteText(folder / "skin" / "cap.png", "");
    CSkinManager manager;
    manager.Load(folder.Path().string());
    // Capturing starts after Load, so the message looked for below has to be printed while the
    // images are being fetched.
    testing::internal::CaptureStdout();
    for (const char* name : {"button_up", "led_on", "cap"}) {
        EXPECT_EQ(manager.GetImage(name, 32).GetWidth(), 0) << name;
        EXPECT_EQ(manager.GetImageRef(name, 32), nullptr) << name;
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("button_up.png"), std::string::npos) << output;
}

} // namespace
