#include "utils/text/XmlLoadQueue.h"

#include "utils/text/XmlParseJob.h"
#include "support/ResidentMemory.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A sanitizer's allocator keeps books of its own: resident figures then
// tell nothing of the queue.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif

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

// A big file's document is built on the parse's own thread, in memory of
// that thread's own; once its reader let it go, those pages go back to the
// system within moments, or a library read at start stays resident as
// freed memory, many times the file's size, for as long as the desk runs.
TEST_F(XmlLoadQueueTest, TheMemoryOfADocumentParsedAsideGoesBackOnceItsReaderLetItGo)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::size_t count = 1;
    while (Document("big", count).size() <= 6 * kMiB)
        count *= 2;
    const std::string big = Write("big.xml", Document("big", count));

    const std::size_t before = ResidentBytes();
    std::size_t whileRead = 0;
    CXmlLoadQueue queue;
    queue.AddFile(big, SXmlLimits{}, [&](std::unique_ptr<TiXmlDocument> document, const std::string& reason) {
        whileRead = ResidentBytes();
        m_seen.push_back(document ? "big" : "failed: " + reason);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!queue.Run() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(m_seen, std::vector<std::string>{"big"});
    if (!kPlainAllocator)
        return;
    ASSERT_GT(whileRead, before + 40 * kMiB) << "the document is too small to tell";
    // The parse's thread gives them back a moment after the reader let the document go.
    const auto given = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ResidentBytes() >= before + 8 * kMiB && std::chrono::steady_clock::now() < given)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LT(ResidentBytes(), before + 8 * kMiB) << "the document's pages stayed resident";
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

TEST_F(XmlLoadQueueTest, TheOwnersThresholdDecidesWhatIsParsedAsideAndPreparedThere)
{
    // About 4 KiB and about 100 bytes against a threshold of 1 KiB: the
    // first goes aside although it is far below the default threshold.
    const std::string big = Write("big.xml", Document("big", 150));
    const std::string small = Write("small.xml", Document("small", 1));
    const std::string broken = Write("broken.xml", "<root name=\"broken\">");
    ASSERT_GT(fs::file_size(big), 1024u);
    ASSERT_LT(fs::file_size(big), kXmlParseAsideBytes);
    ASSERT_LT(fs::file_size(small), 1024u);

    CXmlLoadQueue queue(1024);
    EXPECT_EQ(queue.GetAsideBytes(), 1024u);
    EXPECT_EQ(CXmlLoadQueue().GetAsideBytes(), kXmlParseAsideBytes);
    const std::thread::id here = std::this_thread::get_id();
    // Where each file was prepared, and how many items its document held there.
    struct SPrepared
    {
        std::thread::id where;
        std::size_t items = 0;
    };
    auto prepared = std::make_shared<std::vector<std::pair<std::string, SPrepared>>>();
    auto mutex = std::make_shared<std::mutex>();
    const auto prepare = [prepared, mutex](const std::string& name) {
        return [prepared, mutex, name](const TiXmlDocument& document) {
            SPrepared seen;
            seen.where = std::this_thread::get_id();
            for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
                ++seen.items;
            const std::lock_guard<std::mutex> lock(*mutex);
            prepared->emplace_back(name, seen);
        };
    };
    // The reader finds its file prepared already.
    const auto reader = [&](const std::string& name) {
        return [&, name](std::unique_ptr<TiXmlDocument> document, const std::string& reason) {
            const std::lock_guard<std::mutex> lock(*mutex);
            const bool ready = std::any_of(prepared->begin(), prepared->end(),
                                           [&](const auto& entry) { return entry.first == name; });
            m_seen.push_back(name + (document ? "" : " failed") + (ready ? " prepared" : ""));
            (void)reason;
        };
    };
    queue.AddFile(big, SXmlLimits{}, reader("big"), [&] { m_seen.push_back("aside big"); }, prepare("big"));
    queue.AddFile(small, SXmlLimits{}, reader("small"), [&] { m_seen.push_back("aside small"); },
                  prepare("small"));
    queue.AddFile(broken, SXmlLimits{}, reader("broken"), nullptr, prepare("broken"));

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!queue.Run() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(queue.IsEmpty());
    EXPECT_EQ(m_seen, (std::vector<std::string>{"aside big", "big prepared", "small prepared", "broken failed"}));
    ASSERT_EQ(prepared->size(), 2u) << "a file that did not parse is not prepared";
    EXPECT_EQ((*prepared)[0].first, "big");
    EXPECT_NE((*prepared)[0].second.where, here) << "a big file is prepared on its parse's thread";
    EXPECT_EQ((*prepared)[0].second.items, 150u);
    EXPECT_EQ((*prepared)[1].first, "small");
    EXPECT_EQ((*prepared)[1].second.where, here) << "a small file is prepared in place";
    EXPECT_EQ((*prepared)[1].second.items, 1u);
}

TEST_F(XmlLoadQueueTest, AReaderMayClearTheQueueAndAClearedParseIsToldItWasStopped)
{
    const std::string big = Write("big.xml", Document("big", 150));
    const std::string small = Write("small.xml", Document("small", 1));
    CXmlLoadQueue queue(1024);
    // The small file's reader gives up the rest (an owner cancelling from
    // inside its own reader, then starting anew): nothing queued before the
    // clear runs, what the reader queued after it does.
    queue.AddFile(small, SXmlLimits{}, [&](std::unique_ptr<TiXmlDocument> document, const std::string&) {
        m_seen.push_back(document ? "small" : "small failed");
        queue.AddStep([&] { m_seen.push_back("queued before the clear"); });
        queue.Clear();
        queue.AddStep([&] { m_seen.push_back("queued after the clear"); });
    });
    queue.AddStep([&] { m_seen.push_back("never"); });
    EXPECT_TRUE(queue.Run());
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(m_seen, (std::vector<std::string>{"small", "queued after the clear"}));

    // A parse under way when the owner clears: its reader hears
    // kXmlLoadStopped (not a reason of the file's), once; later runs find nothing.
    m_seen.clear();
    std::string reason;
    int calls = 0;
    std::size_t count = 1;
    while (Document("large", count).size() <= 4 * kXmlParseAsideBytes)
        count *= 2;
    const std::string large = Write("large.xml", Document("large", count));
    queue.AddFile(large, SXmlLimits{}, [&](std::unique_ptr<TiXmlDocument> document, const std::string& why) {
        ++calls;
        reason = document ? std::string("a document") : why;
    });
    const bool parsedAtOnce = queue.Run();
    queue.Clear();
    EXPECT_EQ(calls, 1);
    if (!parsedAtOnce) {
        EXPECT_EQ(reason, kXmlLoadStopped);
    }
    EXPECT_TRUE(queue.Run());
    EXPECT_EQ(calls, 1);
}

} // namespace
