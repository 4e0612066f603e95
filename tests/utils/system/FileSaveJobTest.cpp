#include "utils/system/FileSaveJob.h"

#include "support/ResidentMemory.h"
#include "support/TestFiles.h"
#include "utils/system/FileSaving.h"
#include "utils/system/FreedMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileSaveJobTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = MakeTemporaryFolder("file-save-job-"); }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    static void WaitUntilDone(const CFileSaveJob& job)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!job.IsDone() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path m_folder;
};

TEST_F(FileSaveJobTest, WritesTheTextOrGivesTheWritersReason)
{
    // A large text, so that the write is still going on while the job is asked.
    std::string text(8u << 20, 'a');
    text.back() = '\n';
    const fs::path path = m_folder / "large.xml";
    std::ofstream(path) << "old";
    {
        CFileSaveJob job(path.string(), text);
        std::string reason = "untouched";
        WaitUntilDone(job);
        ASSERT_TRUE(job.IsDone());
        EXPECT_TRUE(job.Succeeded(&reason));
        EXPECT_EQ(reason, "untouched");
    }
    EXPECT_EQ(Read(path), text);

    // The same failure and reason as the writer gives in place.
    const std::string nowhere = (m_folder / "no-such-folder" / "b.xml").string();
    std::string inPlace;
    ASSERT_FALSE(ReplaceFileSafely(nowhere, "x", SFileReplace{}, &inPlace));
    CFileSaveJob failing(nowhere, "x");
    WaitUntilDone(failing);
    std::string reason;
    EXPECT_FALSE(failing.Succeeded(&reason));
    EXPECT_EQ(reason, inPlace);
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(FileSaveJobTest, AJobDroppedWhileWritingLeavesTheFileWhole)
{
    const fs::path path = m_folder / "dropped.xml";
    const std::string old = "<old/>\n";
    std::ofstream(path) << old;
    std::string text(16u << 20, 'b');
    {
        CFileSaveJob job(path.string(), text);
    }
    // The write goes on to its end: the file is the old one or the new one,
    // never a part of either.
    // The new file takes the old one's place whole: its size tells which is there.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::file_size(path) != text.size() && std::chrono::steady_clock::now() < end) {
        ASSERT_EQ(fs::file_size(path), old.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Read(path), text);
    // Nothing is left beside it.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

// As a show is saved: the thread that makes the text reads it out of a
// document of many small pieces, which it lets go before the text is
// written (some pieces of the show stay); once the text is written, the
// pages of both go back to the system.
TEST_F(FileSaveJobTest, TheDocumentsPagesGoBackOnceTheTextIsWritten)
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's allocator keeps pages of its own";
#endif
    constexpr size_t kMiB = size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> staying;
    std::string text;
    // What earlier tests freed would otherwise serve the document.
    ReturnFreedMemory();
    const size_t before = ResidentBytes();
    {
        std::vector<std::unique_ptr<char[]>> document;
        document.reserve(40000);
        for (int i = 0; i < 40000; ++i)
            document.push_back(std::make_unique<char[]>(1500));
        for (size_t i = 63; i < document.size(); i += 64)
            staying.push_back(std::move(document[i]));
        text.assign(4u << 20, 'a');
    }
    ASSERT_GT(ResidentBytes(), before + 40 * kMiB) << "the allocator gave the pages back by itself";
    const fs::path path = m_folder / "show.xml";
    CFileSaveJob job(path.string(), std::move(text));
    WaitUntilDone(job);
    ASSERT_TRUE(job.Succeeded(nullptr));
    EXPECT_LT(ResidentBytes(), before + 10 * kMiB);
}

} // namespace
