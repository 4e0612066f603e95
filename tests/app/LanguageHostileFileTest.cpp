// Language files that could crash or hang the program: deep nesting, a huge
// attribute, a file cut at every byte. Each is logged and skipped; the other
// files' languages are read as always.

#include "app/LanguageManager.h"
#include "support/TestFiles.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Filled through Record, a plain function pointer that can't carry the fixture with it, so the
// lines live at namespace scope and must be cleared between rounds.
std::vector<std::string> g_lines;
void Record(const std::string& source, const std::string& text, int)
{
    if (source == "LanguageManager")
        g_lines.push_back(text);
}

class HostileLanguageFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeTemporaryFolder("stagorin-lang-");
        fs::create_directories(root / "resources" / "languages");
        fs::create_directories(user());
        // A sound neighbour for the damaged file: each round expects English to survive, which
        // shows that one bad file doesn't stop the reading of the folder.
        std::ofstream(user() / "good.xml")
            << "<show><languages><language label=\"English\"><p ref=\"Open\">Open</p></language></languages></show>";
        g_lines.clear();
        SetLogSink(&Record);
    }
    void TearDown() override
    {
        SetLogSink(nullptr);
        fs::remove_all(root);
    }
    fs::path user() const { return root / "common" / "Languages" / "User"; }
    void WriteBad(const std::string& text) const { std::ofstream(user() / "bad.xml", std::ios::binary) << text; }
    bool BadLogged() const
    {
        // Only the start of the line is compared, because the error text after the last quote
        // depends on where and how the parse failed.
        const std::string start = "Error loading file \"" + (user() / "bad.xml").string() + "\", error = \"";
        for (const std::string& line : g_lines) {
            if (line.rfind(start, 0) == 0)
                return true;
        }
        return false;
    }

    fs::path root;
};

TEST_F(HostileLanguageFile, DeepNestingAndAHugeAttributeAreLoggedAndSkipped)
{
    // None of the 100000 p elements is closed, so this text is both very deep and incomplete.
    std::string deep = "<show><languages><language label=\"Deep\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<p>";
    // Well-formed XML whose label alone is 100 * 1024 * 1024 = 104857600 characters, so it has to
    // be refused for its size and not for its syntax.
    const std::string huge = "<show><languages><language label=\"" + std::string(100u * 1024u * 1024u, 'x') +
                             "\"/></languages></show>";
    // The cast gives both list entries the type const std::string*; without it &deep would be
    // std::string* and the list's type could not be deduced.
    for (const std::string* text : {static_cast<const std::string*>(&deep), &huge}) {
        WriteBad(*text);
        g_lines.clear();
        CLanguageManager manager(root / "resources", root / "common", CVersionNumber(1, 4, 39));
        EXPECT_TRUE(BadLogged()) << text->size();
        ASSERT_EQ(manager.GetCount(), 1u) << text->size();
        EXPECT_EQ(manager.GetLanguage(0)->GetName(), "English");
    }
}

TEST_F(HostileLanguageFile, AFileCutAtAnyByteIsLoggedAndSkipped)
{
    // The literal is split after \x96 because the f that follows is a hex digit and would be taken
    // into the escape. The two bytes of the Ö also let one cut fall inside a character.
    const std::string file = "<?xml version=\"1.0\" ?>\n<show><languages><language label=\"Deutsch\">"
                             "<p ref=\"Open\">\xC3\x96" "ffnen</p><p ref=\"Save\">Speichern</p></language>"
                             "</languages></show>\n";
    // A cut keeps the bytes before it, so a cut equal to complete holds the whole closing tag.
    // Only the newline follows, so the loop's last round is the one that expects German to load.
    const std::size_t complete = file.find("</show>") + std::string("</show>").size();
    CLanguageManager manager(root / "resources", root / "common", CVersionNumber(1, 4, 39));
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        WriteBad(file.substr(0, cut));
        g_lines.clear();
        // The same manager reads the folder again in each round, so languages from an earlier
        // round must not linger or be doubled.
        manager.Load();
        const CLanguageDictionary* german = manager.FindLanguage("Deutsch");
        if (cut < complete) {
            ASSERT_TRUE(BadLogged()) << "cut at " << cut;
            ASSERT_EQ(german, nullptr) << "cut at " << cut;
        } else {
            ASSERT_NE(german, nullptr) << "cut at " << cut;
            ASSERT_EQ(german->GetPhraseCount(), 2u) << "cut at " << cut;
        }
        ASSERT_NE(manager.FindLanguage("English"), nullptr) << "cut at " << cut;
    }
}

} // namespace
