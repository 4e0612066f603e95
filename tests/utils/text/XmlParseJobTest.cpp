#include "utils/text/XmlParseJob.h"

#include "utils/text/FileReading.h"
#include "support/ResidentMemory.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A sanitizer's allocator keeps books of its own: resident figures then
// tell nothing of the parse.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The resident memory once it has held within a megabyte for `quiet`
// (up to 30 s): a parse an earlier test dropped may still be under way on
// a thread of its own, and ends by itself, freeing its document there for
// a while before its pages go back.
std::size_t SettledResidentBytes(std::chrono::milliseconds quiet)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::size_t last = ResidentBytes();
    int still = 0;
    while (still * 250 < quiet.count() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const std::size_t now = ResidentBytes();
        still = (now > last ? now - last : last - now) < kMiB ? still + 1 : 0;
        last = now;
    }
    return last;
}

// Waits up to 10 s for the resident memory to come below `limit`.
std::size_t ResidentOnceBelow(std::size_t limit)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ResidentBytes() >= limit && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ResidentBytes();
}

// A document of `count` elements under "root", the last one labelled "last".
std::string ManyElements(std::size_t count, const std::string& tail = "</root>")
{
    std::string text = "<?xml version=\"1.0\" ?>\n<root>\n";
    for (std::size_t i = 0; i + 1 < count; ++i)
        text += "<item label=\"" + std::to_string(i) + "\" />\n";
    text += "<item label=\"last\" />\n" + tail + "\n";
    return text;
}

const char* LastLabel(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.FirstChildElement("root");
    const TiXmlNode* last = root ? root->LastChild("item") : nullptr;
    return last && last->ToElement() ? last->ToElement()->Attribute("label") : nullptr;
}

class XmlParseJobTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = MakeTemporaryFolder("xml-parse-job-"); }
    void TearDown() override
    {
        StopXmlLoads(false);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    fs::path Write(const std::string& name, const std::string& text)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path m_folder;
};

TEST_F(XmlParseJobTest, SmallAndBigFilesLoadAlikeAndFailWithTheParsersReason)
{
    struct Case
    {
        const char* name;
        std::size_t elements;
        const char* tail;
        bool loads;
    };
    // About 30 bytes an element: 100,000 are well above the size parsed in place.
    const Case cases[] = {
        {"small", 10, "</root>", true},
        {"big", 100000, "</root>", true},
        {"small, cut", 10, "", false},
        {"big, cut", 100000, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = ManyElements(c.elements, c.tail);
        EXPECT_EQ(text.size() > kXmlParseAsideBytes, c.elements > 10);
        const fs::path path = Write("file.xml", text);
        std::string reason;
        const std::unique_ptr<TiXmlDocument> document =
            LoadXmlDocument(path.string(), SXmlLimits(), std::string(), &reason);
        ASSERT_EQ(document != nullptr, c.loads) << reason;
        if (document) {
            ASSERT_NE(LastLabel(*document), nullptr);
            EXPECT_STREQ(LastLabel(*document), "last");
            EXPECT_TRUE(reason.empty());
        } else {
            // The same reason the parser gives in place.
            TiXmlDocument inPlace;
            std::string expected;
            EXPECT_FALSE(LoadXmlFile(inPlace, path.string(), SXmlLimits(), std::string(), &expected));
            EXPECT_EQ(reason, expected);
        }
    }
}

TEST_F(XmlParseJobTest, AWaitForABigParseEndsOnceLoadsAreStopped)
{
    const fs::path path = Write("big.xml", ManyElements(400000));
    for (const bool byFlag : {true, false}) {
        SCOPED_TRACE(byFlag ? "the caller's flag" : "every load stopped");
        std::atomic<bool> stop{byFlag};
        StopXmlLoads(!byFlag);
        std::string reason;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(LoadXmlDocument(path.string(), SXmlLimits(), std::string(), &reason, &stop), nullptr);
        EXPECT_EQ(reason, kXmlLoadStopped);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        StopXmlLoads(false);
    }
    // Stopping leaves small files alone: they are read in place.
    StopXmlLoads(true);
    const fs::path small = Write("small.xml", ManyElements(3));
    std::string reason;
    EXPECT_NE(LoadXmlDocument(small.string(), SXmlLimits(), std::string(), &reason), nullptr) << reason;
}

TEST_F(XmlParseJobTest, AJobDroppedBeforeItsParseEndsLeavesTheOthersAlone)
{
    const fs::path path = Write("big.xml", ManyElements(100000));
    {
        CXmlParseJob dropped(path.string(), SXmlLimits());
    }
    CXmlParseJob job(path.string(), SXmlLimits());
    while (!job.IsDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string reason;
    const std::unique_ptr<TiXmlDocument> document = job.Take(&reason);
    ASSERT_NE(document, nullptr) << reason;
    EXPECT_STREQ(LastLabel(*document), "last");
    EXPECT_EQ(job.Take(&reason), nullptr) << "taken once";
}

// A big document is built in memory the parse's own thread takes; once it
// is let go, wherever and however that happens, its pages go back to the
// system, or a library or show read once stays resident as freed memory,
// several times the file's size, for as long as the desk runs. Each way a
// document can go is tried in turn.
TEST_F(XmlParseJobTest, ABigDocumentsMemoryGoesBackHoweverItIsLetGo)
{
    std::size_t count = 1;
    while (ManyElements(count).size() <= 6 * kMiB)
        count *= 2;
    const std::string path = Write("big.xml", ManyElements(count)).string();

    const auto waitDone = [](const CXmlParseJob& job) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!job.IsDone() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return job.IsDone();
    };
    struct SCase
    {
        const char* name;
        // Holds the document (or not) for a moment, then lets it go; the
        // resident bytes while held, 0 when nothing was held.
        std::function<std::size_t()> run;
        // Whether the whole document is resident while held.
        bool whole;
    };
    const std::vector<SCase> cases = {
        {"loaded and let go after the load returned",
         [&] {
             std::string reason;
             std::unique_ptr<TiXmlDocument> document = LoadXmlDocument(path, SXmlLimits(), std::string(), &reason);
             EXPECT_NE(document, nullptr) << reason;
             EXPECT_STREQ(document ? LastLabel(*document) : nullptr, "last");
             return ResidentBytes();
         },
         true},
        {"taken, the job dropped, then the document",
         [&] {
             std::unique_ptr<TiXmlDocument> document;
             std::size_t held = 0;
             {
                 CXmlParseJob job(path, SXmlLimits());
                 EXPECT_TRUE(waitDone(job));
                 document = job.Take(nullptr);
             }
             EXPECT_NE(document, nullptr);
             held = ResidentBytes();
             // Let go on a thread that ends before the job's thread could.
             std::thread([document = std::move(document)]() mutable { document.reset(); }).join();
             return held;
         },
         true},
        {"dropped with the job once parsed, never taken",
         [&] {
             CXmlParseJob job(path, SXmlLimits());
             EXPECT_TRUE(waitDone(job));
             return ResidentBytes();
         },
         true},
        {"dropped with the job before it was parsed",
         [&] {
             const std::size_t start = ResidentBytes();
             {
                 CXmlParseJob job(path, SXmlLimits());
             }
             // The parse goes on unseen: the document is there once the
             // memory grew by most of it.
             const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::size_t held = ResidentBytes();
             while (held <= start + 40 * kMiB && std::chrono::steady_clock::now() < end) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                 held = ResidentBytes();
             }
             return held;
         },
         true},
        {"cut down where it was parsed, then taken",
         [&] {
             CXmlParseJob job(path, SXmlLimits(), [](TiXmlDocument& document) {
                 if (TiXmlElement* root = document.FirstChildElement("root"))
                     root->Clear();
             });
             EXPECT_TRUE(waitDone(job));
             const std::unique_ptr<TiXmlDocument> document = job.Take(nullptr);
             EXPECT_NE(document, nullptr);
             EXPECT_EQ(document ? LastLabel(*document) : "", nullptr) << "what was cut stays cut";
             return ResidentBytes();
         },
         false},
    };
    // A parse an earlier test dropped ends first; each case ends only once
    // its own document's pages went back.
    SettledResidentBytes(std::chrono::seconds(4));
    for (const SCase& test : cases) {
            SCOPED_TRACE(test.name);
            const std::size_t before = SettledResidentBytes(std::chrono::milliseconds(500));
            const std::size_t held = test.run();
            if (!kPlainAllocator)
                continue;
            if (test.whole) {
                EXPECT_GT(held, before + 40 * kMiB) << "the document is too small to tell";
            } else if (held != 0) {
                EXPECT_LT(held, before + 8 * kMiB) << "what was cut went back before the document was taken";
            }
            EXPECT_LT(ResidentOnceBelow(before + 8 * kMiB), before + 8 * kMiB) << "the document's pages stayed resident";
        }
}

} // namespace
