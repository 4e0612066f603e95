#include "utils/text/XmlLoading.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>

namespace {

std::string Nested(std::size_t levels)
{
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += "<a>";
    for (std::size_t i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(XmlDepthTest, CountsElementsOnly)
{
    struct Case { const char* text; std::size_t depth; };
    const Case cases[] = {
        {"", 0},
        {"<a/>", 1},
        {"<a></a>", 1},
        {"<?xml version=\"1.0\"?><!-- <b><c><d> --><a><b x=\"/>\"><c/></b></a>", 3},
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a><b></b><b><c></c></b></a>", 3},
        {"<a><b", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureXmlDepth(c.text, 1000), c.depth) << c.text;
}

TEST(XmlDepthTest, StopsOncePastTheLimit)
{
    EXPECT_EQ(MeasureXmlDepth(Nested(100000), 10), 11u);
}

TEST(XmlLoadingTest, ReadsAWellFormedFile)
{
    TemporaryFolder folder("xmlload");
    WriteFile(folder / "ok.xml", "<quorvix><options a=\"1\"/></quorvix>");
    TiXmlDocument document;
    std::string reason;
    ASSERT_TRUE(LoadXmlFile(document, (folder / "ok.xml").string(), SXmlLimits{}, "", &reason)) << reason;
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_EQ(document.RootElement()->ValueStr(), "quorvix");
}

TEST(XmlLoadingTest, RefusesWhatCouldCrashOrIsNotXml)
{
    TemporaryFolder folder("xmlload");
    std::filesystem::create_directory(folder / "folder.xml");
    WriteFile(folder / "deep.xml", Nested(100000));
    WriteFile(folder / "big.xml", "<a>" + std::string(2000000, 'x') + "</a>");
    WriteFile(folder / "empty.xml", "");
    WriteFile(folder / "broken.xml", "<a>\n<b>\n</a>");
    WriteFile(folder / "binary.xml", std::string("\x00\x01\x02\xff", 4));
    struct Case { const char* name; const char* reason; };
    const Case cases[] = {
        {"missing.xml", "No such file or directory"},
        {"folder.xml", "is a folder"},
        {"deep.xml", "nested deeper than 256 levels"},
        {"big.xml", "larger than 1000000 bytes"},
        {"empty.xml", "empty file"},
        {"broken.xml", "row 3"},
        {"binary.xml", ""},
    };
    SXmlLimits limits;
    limits.maxBytes = 1000000;
    for (const Case& c : cases) {
        TiXmlDocument document;
        std::string reason;
        EXPECT_FALSE(LoadXmlFile(document, (folder / c.name).string(), limits, "", &reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(document.RootElement(), nullptr) << c.name;
    }
}

TEST(XmlLoadingTest, AllowsNestingUpToTheLimit)
{
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxDepth = 50;
    EXPECT_TRUE(ParseXmlText(document, Nested(50), limits, "text", ""));
    EXPECT_FALSE(ParseXmlText(document, Nested(51), limits, "text", ""));
}

}
