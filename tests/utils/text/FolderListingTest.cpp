/*
 * Tests folder listing against a fixture folder rebuilt for each test, holding files with
 * mixed-case extensions, subfolders, a working link and a broken one. The general listing appends
 * full paths to the caller's vector and returns the vector's new size, while the clean-up listing
 * returns its own vector and takes neither folders nor links. Results pass through a sorting
 * helper before they are compared, so the expected names must be written in byte order, capitals
 * before small letters.
 */
#include "utils/text/FolderListing.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = MakeTemporaryFolder("stagorin-listing-");
        // The names cover the edge cases of an extension: other case, two dots, no dot, and a dot
        // only at the start.
        for (const char* name : {"a.PNG", "b.png", "a.png.bak", "png", ".png", "Arial.TTF",
                                 "my.font.ttf", "noext", "c.Png"})
            Touch(name);
        fs::create_directory(m_dir / "sub");
        // A folder whose name looks like a picture file, to show that filesOnly goes by the kind
        // of entry and not by its name.
        fs::create_directory(m_dir / "sub.png");
        // No expected list contains this folder, not even those that let folders in.
        fs::create_directory(m_dir / ".svn");
        fs::create_symlink(m_dir / "missing-target.png", m_dir / "broken.png");
        fs::create_symlink(m_dir / "b.png", m_dir / "link.png");
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // clean-up.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    void Touch(const std::string& name)
    {
        std::ofstream(m_dir / name) << "x";
    }
    // The listed paths as file names, sorted, so that tests do not depend on
    // the order the file system happens to give.
    static std::vector<std::string> Names(const std::vector<std::string>& paths, const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const std::string& p : paths) {
            // Checked before the folder part is dropped, since the names alone would not reveal a
            // wrong folder.
            EXPECT_EQ(fs::path(p).parent_path(), dir) << p;
            names.push_back(fs::path(p).filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path m_dir;
};

// One row of the selection table; a pattern may be written with or without the leading "*.".
struct ListingCase {
    const char* pattern;
    bool filesOnly;
    std::vector<std::string> expected; // sorted
};

// With filesOnly false, folders are listed whatever the pattern says: "*.gif" matches no file, yet
// still yields "sub" and "sub.png".
TEST_F(FolderListingTest, SelectsByExtensionIgnoringCase)
{
    const std::vector<ListingCase> cases = {
        // The symbolic link to b.png is a regular file through its target; the
        // broken link cannot be examined and is skipped.
        {"*.png", true, {"a.PNG", "b.png", "c.Png", "link.png"}},
        {"png", true, {"a.PNG", "b.png", "c.Png", "link.png"}},
        {"*.PNG", false, {"a.PNG", "b.png", "c.Png", "link.png", "sub", "sub.png"}},
        {"*.ttf", true, {"Arial.TTF", "my.font.ttf"}},
        {"*.bak", true, {"a.png.bak"}},
        {"*.*", true, {".png", "Arial.TTF", "a.PNG", "a.png.bak", "b.png", "c.Png", "link.png",
                       "my.font.ttf", "noext", "png"}},
        {"*", true, {".png", "Arial.TTF", "a.PNG", "a.png.bak", "b.png", "c.Png", "link.png",
                     "my.font.ttf", "noext", "png"}},
        // A name without a dot, or whose only dot comes first, has no
        // extension: only the patterns that take every file list it.
        {"noext", true, {}},
        {".png", true, {}},
        {"", true, {}},
        {"*.gif", true, {}},
        {"*.gif", false, {"sub", "sub.png"}},
    };
    for (const ListingCase& c : cases) {
        std::vector<std::string> paths;
        // The vector starts empty in each round, so the returned total equals the number of
        // matches.
        const std::size_t count = ListFolderEntries(m_dir.string(), c.pattern, paths, c.filesOnly);
        EXPECT_EQ(count, c.expected.size()) << c.pattern << " filesOnly " << c.filesOnly;
        EXPECT_EQ(Names(paths, m_dir), c.expected) << c.pattern << " filesOnly " << c.filesOnly;
    }
}

TEST_F(FolderListingTest, AppendsToTheListAndCountsEverything)
{
    std::vector<std::string> paths = {"earlier"};
    // The result counts what was already in the vector: one earlier entry plus two fonts gives 3,
    // and the same two again give 5, as duplicates are kept.
    EXPECT_EQ(ListFolderEntries(m_dir.string(), "*.ttf", paths, true), 3u);
    EXPECT_EQ(ListFolderEntries(m_dir.string(), "*.ttf", paths, true), 5u);
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[0], "earlier");
}

TEST_F(FolderListingTest, FullPathsWithOrWithoutTrailingSeparator)
{
    std::vector<std::string> paths;
    ListFolderEntries(m_dir.string() + "/", "*.bak", paths, true);
    ASSERT_EQ(paths.size(), 1u);
    // Compared as paths rather than strings, so a doubled separator would not matter.
    EXPECT_EQ(fs::path(paths[0]), m_dir / "a.png.bak");
    EXPECT_TRUE(fs::exists(paths[0]));
}

TEST_F(FolderListingTest, MissingFolderOrAFileAddsNothing)
{
    std::vector<std::string> paths = {"kept"};
    // The 1 is the entry already in the vector, not a match; a caller cannot read this result as
    // the number of files found.
    EXPECT_EQ(ListFolderEntries((m_dir / "nowhere").string(), "*.*", paths, false), 1u);
    EXPECT_EQ(ListFolderEntries((m_dir / "b.png").string(), "*.*", paths, false), 1u);
    EXPECT_EQ(ListFolderEntries("", "*.*", paths, false), 1u);
    EXPECT_EQ(paths, std::vector<std::string>{"kept"});
}

TEST_F(FolderListingTest, EmptyFolderAddsNothing)
{
    std::vector<std::string> paths;
    EXPECT_EQ(ListFolderEntries((m_dir / "sub").string(), "*", paths, false), 0u);
    EXPECT_TRUE(paths.empty());
}

} // namespace

// Takes the same fixture, but folders, the working link and the broken link must all stay out,
// whatever the pattern.
TEST_F(FolderListingTest, CleanUpListsOnlyRegularFilesAndNoLinks)
{
    // "link.png" leads to a regular file and "broken.png" nowhere: neither is
    // the folder's own file.
    EXPECT_EQ(Names(ListFilesToCleanUp(m_dir.string(), "*.png"), m_dir),
              (std::vector<std::string>{"a.PNG", "b.png", "c.Png"}));
    EXPECT_EQ(Names(ListFilesToCleanUp(m_dir.string(), "*"), m_dir),
              (std::vector<std::string>{".png", "Arial.TTF", "a.PNG", "a.png.bak", "b.png", "c.Png", "my.font.ttf",
                                        "noext", "png"}));
    // A folder that is itself a link lists nothing, though it leads to files.
    const fs::path linked = m_dir.parent_path() / (m_dir.filename().string() + "-link");
    // The link lies beside the fixture folder, not in it, so TearDown would not remove it; the
    // remove below does, and takes away the link without touching its target.
    fs::create_directory_symlink(m_dir, linked);
    EXPECT_TRUE(ListFilesToCleanUp(linked.string(), "*.png").empty());
    fs::remove(linked);
    EXPECT_TRUE(ListFilesToCleanUp((m_dir / "missing").string(), "*").empty());
    EXPECT_TRUE(ListFilesToCleanUp((m_dir / "b.png").string(), "*").empty());
}
