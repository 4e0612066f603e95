// Files that could crash, hang or corrupt the options: deep nesting, a huge
// attribute, a file cut at every byte. Each is logged and skipped, and the
// options in memory stay as they were.

#include "OptionsTestSupport.h"

#include "support/TestFiles.h"
#include "utils/text/XmlLoading.h"

#include <fstream>

using namespace optionstest;

namespace {

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class OptionsHostileFileTest : public OptionsTest
{
protected:
    // The options as their file holds them.
    std::string Saved()
    {
        EXPECT_TRUE(options->Save());
        return ReadWholeFile(OptionsPath());
    }

    // Options that differ from the defaults in many places.
    void SetOthers(uint16_t port, const std::string& language)
    {
        options->SetUdpPort(port);
        options->SetLanguage(language);
        options->SetShowFile((folder / (language + ".xml")).string());
        options->SetLatitude(-33.5f);
        options->SetFadeInTime(CTime(0, 0, 7));
        options->AddOscForwardAddress();
    }

    // Writes the text as the file, loads it and gives the options as saved
    // afterwards.
    std::string LoadAndSave(const std::string& text)
    {
        LogLines().clear();
        WriteText(OptionsPath(), text);
        options->Load();
        return Saved();
    }
};

TEST_F(OptionsHostileFileTest, DeepNestingAndAHugeAttributeAreLoggedAndSkipped)
{
    Make();
    SetOthers(7100, "Deutsch");
    const std::string before = Saved();

    std::string deep = "<quorvix><options>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const std::string huge =
        "<quorvix><options><menu tab1=\"" + std::string(100u * 1024u * 1024u, 'x') + "\"/></options></quorvix>";
    for (const std::string* text : {static_cast<const std::string*>(&deep), &huge}) {
        EXPECT_EQ(LoadAndSave(*text), before) << text->size();
        EXPECT_TRUE(LoggedContaining("Could not read ")) << text->size();
    }
}

TEST_F(OptionsHostileFileTest, AFileCutAtAnyByteLeavesTheOptionsAsTheyWere)
{
    Make();
    SetOthers(7200, "Nederlands");
    const std::string file = Saved();
    SetOthers(7100, "Deutsch");
    const std::string before = Saved();
    ASSERT_NE(file, before);

    // Only the whole root element reads; the file ends in a line end after it.
    const std::size_t complete = file.find("</quorvix>") + std::string("</quorvix>").size();
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        const std::string after = LoadAndSave(file.substr(0, cut));
        if (cut < complete) {
            ASSERT_EQ(after, before) << "cut at " << cut;
            ASSERT_TRUE(LoggedContaining("Could not read ")) << "cut at " << cut;
        } else {
            ASSERT_EQ(after, file) << "cut at " << cut;
        }
        // Back to the options held before the next cut.
        WriteText(OptionsPath(), before);
        options->Load();
    }
}



// What the desk writes back must load again: a file of more forward addresses
// than a list holds, just inside the reader's size limit, would otherwise be
// written longer than that limit and refused at the next start.
TEST_F(OptionsHostileFileTest, LongForwardListsAreCutSoThatTheFileWrittenBackReadsBack)
{
    std::string list;
    for (int i = 0; i < 40000; ++i)
        list += "<f>10." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256) + ".1</f>";
    const std::string file = "<quorvix><options><forward_osc forward=\"true\">" + list +
                             "</forward_osc><forward_udp>" + list + "</forward_udp></options></quorvix>";
    ASSERT_LT(file.size(), kXmlOptionsMaxBytes);
    Make();
    const std::string written = LoadAndSave(file);
    EXPECT_EQ(options->GetOscForwardCount(), 4096u);
    EXPECT_EQ(options->GetUdpForwardCount(), 4096u);
    EXPECT_TRUE(Logged("Ignored 35904 address(es) of forward_osc beyond the first 4096"));
    EXPECT_TRUE(Logged("Ignored 35904 address(es) of forward_udp beyond the first 4096"));
    EXPECT_LT(written.size(), kXmlOptionsMaxBytes / 4);
    // Adding to a full list is refused with a line, and the file reads back whole.
    options->AddOscForwardAddress();
    EXPECT_EQ(options->GetOscForwardCount(), 4096u);
    EXPECT_TRUE(Logged("A forward list holds at most 4096 addresses"));
    const std::string again = LoadAndSave(written);
    // Compared whole, not printed: the texts are long.
    EXPECT_TRUE(again == written) << again.size() << " bytes against " << written.size();
    EXPECT_EQ(options->GetUdpForwardCount(), 4096u);
}

} // namespace
