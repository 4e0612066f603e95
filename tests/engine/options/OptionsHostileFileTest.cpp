// Files that could crash, hang or corrupt the options: deep nesting, a huge
// attribute, a file cut at every byte. Each is logged and skipped, and the
// options in memory stay as they were.

#include "OptionsTestSupport.h"

#include "support/TestFiles.h"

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

} // namespace
