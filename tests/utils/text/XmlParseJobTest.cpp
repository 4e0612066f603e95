#include "utils/text/XmlParseJob.h"

#include "utils/text/FileReading.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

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

} // namespace
