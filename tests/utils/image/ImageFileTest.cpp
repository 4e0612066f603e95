/*
 * Checks that CImageFile takes its name from the path alone and reads the image on the first
 * GetImage call, keeping that result from then on, whether the read worked or not.
 */
#include "utils/image/ImageFile.h"

#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

TEST(ImageFile, NameIsTheFileNameWithoutFolderAndExtension)
{
    EXPECT_EQ(CImageFile("/a/b/Open.gif").GetName(), "Open");
    // Just the part after the last dot is dropped, in either letter case.
    EXPECT_EQ(CImageFile("/a/b/x.y.GIF").GetName(), "x.y");
    EXPECT_EQ(CImageFile("/a/b/gif").GetName(), "gif");
    EXPECT_EQ(CImageFile("plain").GetName(), "plain");
    EXPECT_EQ(CImageFile("").GetName(), "");
}

TEST(ImageFile, ReadsOnceOnFirstUseAlsoFromTwoThreads)
{
    TemporaryFolder folder("stagorin-image-file-");
    const std::string path = (folder / "dots.gif").string();
    ASSERT_TRUE(RunCommand("convert -size 6x4 xc:red -fill blue -draw 'point 1,1' '" + path + "'"));

    CImageFile file(path);
    EXPECT_FALSE(file.IsLoaded());
    CQuorvixImage first, second;
    // Either thread may come first, and both must get the complete 6 x 4 image.
    std::thread a([&] { first = file.GetImage(); });
    std::thread b([&] { second = file.GetImage(); });
    a.join();
    b.join();
    EXPECT_TRUE(file.IsLoaded());
    EXPECT_EQ(first.GetWidth(), 6u);
    EXPECT_EQ(first.GetHeight(), 4u);
    EXPECT_EQ(second.GetWidth(), 6u);

    // Kept: a changed file is not read again.
    ASSERT_TRUE(RunCommand("convert -size 9x9 xc:green '" + path + "'"));
    EXPECT_EQ(file.GetImage().GetWidth(), 6u);
}

TEST(ImageFile, AFileThatCannotBeReadStaysEmpty)
{
    TemporaryFolder folder("stagorin-image-file-");
    const std::string path = (folder / "broken.gif").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // read.
    std::ofstream(path) << "not an image";
    CImageFile file(path);
    EXPECT_EQ(file.GetImage().GetWidth(), 0u);
    // A failed read counts as loaded too, so the valid 3 x 3 picture written later is ignored.
    EXPECT_TRUE(file.IsLoaded());
    ASSERT_TRUE(RunCommand("convert -size 3x3 xc:red '" + path + "'"));
    EXPECT_EQ(file.GetImage().GetWidth(), 0u);
}
