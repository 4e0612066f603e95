#include "utils/text/XmlLoadQueue.h"

#include "utils/text/XmlParseJob.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A document of `count` elements under "root"; the root's "name" tells which file it is.
std::string Document(const std::string& name, std::size_t count)
{
    std::string text = "<?xml version=\"1.0\" ?>\n<root name=\"" + name + "\">\n";
    for (std::size_t i = 0; i < count; ++i)
        text += "<item label=\"" + std::to_string(i) + "\" />\n";
    return text + "</root>\n";
}

class XmlLoadQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = MakeTemporaryFolder("xml-load-queue-"); }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A reader that notes the root's name, or "failed: <reason>".
    CXmlLoadQueue::Reader Note()
    {
        return [this](std::unique_ptr<TiXmlDocument> document, const std::string& reason) {
            const TiXmlElement* root = document ? document->FirstChildElement("root") : nullptr;
            const char* name = root ? root->Attribute("name") : nullptr;
            m_seen.push_back(document ? std::string(name ? name : "?") : "failed: " + reason);
        };
    }
    fs::path m_folder;
    std::vector<std::string> m_seen;
};

TEST_F(XmlLoadQueueTest, StepsAndFilesRunInOrderAndWhatAStepQueuesComesRightAfterIt)
{
    CXmlLoadQueue queue;
    EXPECT_TRUE(queue.Run()) << "nothing queued, nothing to wait for";
    const std::string a = Write("a.xml", Document("a", 3));
    const std::string b = Write("b.xml", Document("b", 3));
    queue.AddStep([&] {
        m_seen.push_back("first");
        queue.AddFile(a, SXmlLimits{}, Note());
        queue.AddStep([&] { m_seen.push_back("after a"); });
    });
    queue.AddFile(b, SXmlLimits{}, Note());
    queue.AddFile(Write("broken.xml", "<root name=\"broken\">"), SXmlLimits{}, Note());
    queue.AddFile((m_folder / "missing.xml").string(), SXmlLimits{}, Note());
    queue.AddStep([&] { m_seen.push_back("last"); });
    EXPECT_FALSE(queue.IsEmpty());

    EXPECT_TRUE(queue.Run()) << "small files are read in place";
    EXPECT_TRUE(queue.IsEmpty());
    ASSERT_EQ(m_seen.size(), 7u);
    EXPECT_EQ(m_seen[0], "first");
    EXPECT_EQ(m_seen[1], "a");
    EXPECT_EQ(m_seen[2], "after a");
    EXPECT_EQ(m_seen[3], "b");
    EXPECT_EQ(m_seen[4].rfind("failed: ", 0), 0u) << m_seen[4];
    EXPECT_GT(m_seen[4].size(), std::string("failed: ").size()) << "the parser's reason is handed on";
    EXPECT_EQ(m_seen[5].rfind("failed: ", 0), 0u) << m_seen[5];
    EXPECT_EQ(m_seen[6], "last");
}

TEST_F(XmlLoadQueueTest, ABigFileIsParsedAsideAndWhatFollowsWaitsForIt)
{
    // Well past the size read in place: the parse takes its own thread.
    std::size_t count = 1;
    while (Document("big", count).size() <= 4 * kXmlParseAsideBytes)
        count *= 2;
    const std::string big = Write("big.xml", Document("big", count));
    const std::string small = Write("small.xml", Document("small", 1));

    CXmlLoadQueue queue;
    queue.AddStep([&] { m_seen.push_back("before"); });
    // Each file tells when its parse goes aside: the big one once, the small one never.
    queue.AddFile(big, SXmlLimits{}, Note(), [&] { m_seen.push_back("aside big"); });
    queue.AddFile(small, SXmlLimits{}, Note(), [&] { m_seen.push_back("aside small"); });

    int passes = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool done = false;
    while (!(done = queue.Run()) && std::chrono::steady_clock::now() < end) {
        ++passes;
        // While the big file is parsed, nothing after it ran.
        ASSERT_EQ(m_seen, (std::vector<std::string>{"before", "aside big"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done);
    EXPECT_GE(passes, 1) << "the first pass returned before the big parse was done";
    EXPECT_EQ(m_seen, (std::vector<std::string>{"before", "aside big", "big", "small"}));
}

TEST_F(XmlLoadQueueTest, ClearDropsWhatIsQueuedAndABigParseStillRunning)
{
    std::size_t count = 1;
    while (Document("big", count).size() <= 4 * kXmlParseAsideBytes)
        count *= 2;
    const std::string big = Write("big.xml", Document("big", count));
    {
        CXmlLoadQueue queue;
        queue.AddFile(big, SXmlLimits{}, Note());
        queue.AddStep([&] { m_seen.push_back("never"); });
        queue.Run();
        queue.Clear();
        EXPECT_TRUE(queue.IsEmpty());
        EXPECT_TRUE(queue.Run());
    }
    // Unless the parse ended within the first pass, its reader heard that
    // the file was not read, and nothing after it ran.
    ASSERT_FALSE(m_seen.empty());
    if (m_seen.front() != "big") {
        EXPECT_EQ(m_seen, std::vector<std::string>{std::string("failed: ") + kXmlLoadStopped});
    }
}

} // namespace
