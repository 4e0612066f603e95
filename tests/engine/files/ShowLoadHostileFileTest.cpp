// Show files that could crash, hang or corrupt the show: deep nesting, a huge
// attribute, thousands of fixtures of the wrong types, a file cut at every
// byte. A file that does not read ends the load with a reason (which the file
// manager logs) and leaves every section as it was.

#include "engine/files/File.h"
#include "engine/files/ShowLoad.h"
#include "engine/files/ShowSections.h"
#include "FakeShowOwners.h"
#include "FilesTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <chrono>
#include <string>
#include <thread>

using namespace filestest;

namespace {

class HostileShow : public ::testing::Test
{
protected:
    // Loads the file as the file manager does, one step per tick.
    CShowLoad::EStep Load()
    {
        CShowLoad load(sections);
        EXPECT_TRUE(load.Start(path.string(), CShowSections::kAllLetters));
        CShowLoad::EStep last = CShowLoad::EStep::Running;
        for (int i = 0; i < 1000 && last == CShowLoad::EStep::Running; ++i)
        {
            last = load.Step();
            // A big show is parsed aside: its first step lasts until the parse is done.
            while (last == CShowLoad::EStep::Running && load.GetStep() == 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                last = load.Step();
            }
        }
        error = load.GetError();
        return last;
    }

    TemporaryFolder dir{"stagorin-files-"};
    fs::path path = dir / "show01.xml";
    CShowSections sections;
    FakeOwners owners{sections, kOwned};
    std::string error;
};

TEST_F(HostileShow, DeepNestingFailsWithoutTouchingTheShow)
{
    std::string deep = "<show><fixtures>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    WriteText(path, deep);
    owners.content = {{"fixtures", "kept"}, {"universes", "kept"}};
    owners.events.clear();
    EXPECT_EQ(Load(), CShowLoad::EStep::Failed);
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    EXPECT_EQ(owners.content, (std::map<std::string, std::string>{{"fixtures", "kept"}, {"universes", "kept"}}));
    EXPECT_TRUE(owners.events.empty());
}

// A show file may be large: a 100 MB attribute lies within its limit and is
// read whole, once.
TEST_F(HostileShow, AHundredMegabyteAttributeIsReadWhole)
{
    const std::string huge(100u * 1024u * 1024u, 'x');
    WriteText(path, "<show application=\"Stagorin\"><fixtures text=\"" + huge + "\"/></show>");
    EXPECT_EQ(Load(), CShowLoad::EStep::Finished);
    EXPECT_EQ(owners.content["fixtures"].size(), huge.size());
    EXPECT_EQ(owners.Only("read "), std::vector<std::string>{"fixtures"});
}

// The loader hands the whole section to its owner in one step, whatever the
// fixtures hold; how the fixture manager reads them is tested beside it.
TEST_F(HostileShow, TenThousandFixturesOfTheWrongTypesReachTheirOwnerOnce)
{
    std::string fixtures;
    for (int i = 0; i < 10000; ++i)
        fixtures += "<fixture id=\"x" + std::to_string(i) +
                    "\" address=\"-1.zz\" universe=\"1e99\" personality=\"\" pan=\"NaN\" dimmer=\"&#x1;\"/>";
    WriteText(path, "<show><fixtures text=\"many\">" + fixtures + "</fixtures></show>");
    EXPECT_EQ(Load(), CShowLoad::EStep::Finished);
    EXPECT_EQ(owners.Only("read "), std::vector<std::string>{"fixtures"});
    EXPECT_EQ(owners.content["fixtures"], "many");
}

TEST_F(HostileShow, AFileCutAtAnyByteFailsWithoutTouchingTheShow)
{
    owners.content = {{"universes", "u"}, {"fixtures", "f"}, {"groups", "g"}, {"actions", "a & b"}};
    const std::string file = sections.BuildText("Stagorin", "1.4.39");
    const std::map<std::string, std::string> written = owners.content;
    const std::map<std::string, std::string> before = {{"fixtures", "before"}, {"palettes", "before"}};
    const std::size_t complete = file.find("</show>") + std::string("</show>").size();
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        WriteText(path, file.substr(0, cut));
        owners.content = before;
        owners.events.clear();
        const CShowLoad::EStep result = Load();
        if (cut < complete) {
            ASSERT_EQ(result, CShowLoad::EStep::Failed) << "cut at " << cut;
            ASSERT_FALSE(error.empty()) << "cut at " << cut;
            ASSERT_EQ(owners.content, before) << "cut at " << cut;
            ASSERT_TRUE(owners.events.empty()) << "cut at " << cut;
        } else {
            ASSERT_EQ(result, CShowLoad::EStep::Finished) << "cut at " << cut;
            for (const auto& [name, text] : written)
                ASSERT_EQ(owners.content[name], text) << name << " cut at " << cut;
        }
    }
}

// A comment that reads "show" before the root is no show: the element after
// it is loaded, and the browser reads its attributes.
TEST_F(HostileShow, ACommentNamedShowIsNotTakenForTheShow)
{
    WriteText(path, "<?xml version=\"1.0\" ?>\n<!--show--><show application=\"Stagorin\" readonly=\"true\">"
                    "<fixtures text=\"loaded\"/></show>\n");
    EXPECT_EQ(Load(), CShowLoad::EStep::Finished);
    EXPECT_EQ(owners.content["fixtures"], "loaded");

    CFile file(nullptr, [](const std::string& name) { return name == "Stagorin"; });
    file.SetPath(path.string());
    EXPECT_TRUE(file.IsReadOnly());
}

} // namespace
