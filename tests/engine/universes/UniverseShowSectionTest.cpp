// The section "universes" of the show file, written through the show's
// sections as the file manager writes it, checked with xmllint, read back
// and written again.

#include "UniverseTestSupport.h"

#include "engine/files/ShowSections.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "support/TestFiles.h"
#include "utils/text/XmlLoading.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

using namespace universetest;

namespace {

// The standard output of a command and whether it ended with status 0.
std::string RunCommand(const std::string& command, bool& succeeded)
{
    // Both streams of a result matter to the callers: the text is collected in chunks of up to
    // 4096 bytes, and succeeded is set on every path, also when no pipe could be opened.
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        succeeded = false;
        return output;
    }
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), read);
    // pclose waits for the command and returns its wait status, which is 0 only for a normal exit
    // with status 0.
    succeeded = pclose(pipe) == 0;
    return output;
}

// The expression stands between single quotes for the shell, so the expressions here use double
// quotes inside. One trailing newline is cut, because xmllint ends its result with one and the
// tests compare the bare value.
std::string XPath(const std::filesystem::path& file, const std::string& expression)
{
    bool succeeded = false;
    std::string output =
        RunCommand("xmllint --xpath '" + expression + "' '" + file.string() + "' 2>/dev/null", succeeded);
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// A manager attached to a show's sections, as the engine attaches it.
struct ShowBench
{
    ShowBench() { sections.Attach("universes", MakeUniverseSection(&bench.manager)); }

    std::string Write() { return sections.BuildText("Stagorin Pro", "1.4.39"); }

    // Reads every section of the text, as a load of the whole show does.
    void Read(const std::string& text)
    {
        TiXmlDocument document;
        // A failed ASSERT leaves only this helper and not the test that called it, but it still
        // marks that test as failed.
        ASSERT_TRUE(ParseXmlText(document, text, SXmlLimits{}, "show", ""));
        for (const TiXmlNode* child = document.RootElement()->FirstChild(); child; child = child->NextSibling())
            sections.Read(*child, CShowSections::kAllLetters);
    }

    // Declared before the sections, because members are destroyed in reverse order: the section
    // holding the manager's address goes first.
    ManagerBench bench;
    CShowSections sections;
};

// The elements are inserted as they are, so a caller passes text that is already well-formed XML.
std::string ShowWithUniverses(const std::string& universes)
{
    return "<?xml version=\"1.0\" ?><show application=\"Stagorin Pro\" version=\"1.4.39\"><universes>" + universes +
           "</universes></show>";
}

TEST(UniverseShowSectionTest, SeventyUniversesRoundTripByteForByte)
{
    ShowBench first;
    CUniverseManager& manager = first.bench.manager;
    for (int i = 0; i < 70; ++i)
        ASSERT_NE(manager.Add(false), nullptr);
    for (int i = 0; i < 70; ++i) {
        CUniverse* universe = manager.GetUniverse(i);
        // The label holds all the characters that need escaping in an attribute, so it survives
        // only if writing escapes them and reading undoes it.
        universe->SetLabel("Rig <" + std::to_string(i) + "> & \"q\"");
        // Off for 0, 3, 6 up to 69, which makes the 24 elements with a "master" attribute counted
        // below.
        universe->SetMaster(i % 3 != 0);
        universe->SetConnection(Connection("10.0." + std::to_string(i / 8) + ".1:" + std::string(1, 'A' + i % 8)),
                                false);
        universe->SetArtNetEnabled(i % 2 == 0);
        universe->SetSacnEnabled(i % 5 == 0);
        // Runs from -50 to 6850, so a negative number has to survive the file as well.
        universe->SetSacnUniverse(i * 100 - 50);
        universe->SetArtNetDestination(Ip("2.0.0." + std::to_string(i)));
        universe->SetArtNetSubnet(static_cast<uint8_t>(i * 3));
    }
    ASSERT_TRUE(first.sections.AnyChanged());
    const std::string text = first.Write();
    EXPECT_FALSE(first.sections.AnyChanged());

    TemporaryFolder folder("universe-show-");
    const auto file = folder.Path() / "show.xml";
    {
        // Binary mode keeps the bytes on disk the same as those in the string.
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    bool valid = false;
    RunCommand("xmllint --noout '" + file.string() + "' 2>&1", valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(XPath(file, "count(/show/universes/universe)"), "70");
    // "master" only where it is off, and then "false".
    EXPECT_EQ(XPath(file, "count(//universe[@master])"), "24");
    EXPECT_EQ(XPath(file, "count(//universe[@master=\"false\"])"), "24");
    EXPECT_EQ(XPath(file, "string(/show/universes/universe[1]/@master)"), "false");
    // XPath counts from 1, so universe[2] is i = 1: its address has 1 / 8 = 0 as third octet and
    // its letter is 'A' + 1.
    EXPECT_EQ(XPath(file, "string(/show/universes/universe[2]/@vessa)"), "10.0.0.1:B");
    EXPECT_EQ(XPath(file, "string(/show/universes/universe[70]/@label)"), "Rig <69> & \"q\"");
    EXPECT_EQ(XPath(file, "string(/show/universes/universe[70]/@sub)"), "207");
    EXPECT_EQ(XPath(file, "string(/show/universes/universe[1]/@sacn_universe)"), "-50");

    ShowBench second;
    // The universe already present has to be replaced by the load. Were it kept, position 0 would
    // differ from the first show's in the comparison below.
    second.bench.manager.Add(false);
    second.Read(text);
    CUniverseManager& read = second.bench.manager;
    ASSERT_EQ(read.GetCount(), 70u);
    EXPECT_FALSE(second.sections.AnyChanged());
    for (int i = 0; i < 70; ++i) {
        SCOPED_TRACE(i);
        const CUniverse& a = *manager.GetUniverse(i);
        const CUniverse& b = *read.GetUniverse(i);
        EXPECT_EQ(a.GetLabel(), b.GetLabel());
        EXPECT_EQ(a.GetMaster(), b.GetMaster());
        EXPECT_EQ(a.GetConnection(), b.GetConnection());
        EXPECT_EQ(a.GetArtNetEnabled(), b.GetArtNetEnabled());
        EXPECT_EQ(a.GetSacnEnabled(), b.GetSacnEnabled());
        EXPECT_EQ(a.GetSacnUniverse(), b.GetSacnUniverse());
        EXPECT_TRUE(IsSameIpAddress(a.GetArtNetDestination(), b.GetArtNetDestination()));
        EXPECT_EQ(a.GetArtNetSubnet(), b.GetArtNetSubnet());
        EXPECT_EQ(a.GetSubnetValid(), b.GetSubnetValid());
    }
    // Writing what was read gives the same text again, which also covers anything the getters
    // above do not compare.
    EXPECT_EQ(second.Write(), text);
}

TEST(UniverseShowSectionTest, LoadingKeepsSeventyAndNeverLessThanTwo)
{
    std::string many;
    for (int i = 0; i < 75; ++i)
        many += "<universe label=\"u" + std::to_string(i) + "\"/>";
    ShowBench show;
    show.Read(ShowWithUniverses(many));
    // Of the 75 elements the first 70 are taken in file order, so the last one kept is u69 and u70
    // to u74 are dropped.
    EXPECT_EQ(show.bench.manager.GetCount(), 70u);
    EXPECT_EQ(show.bench.manager.GetUniverse(69)->GetLabel(), "u69");

    // Neither text holds an element named exactly "universe": the second has one with a capital, a
    // comment and a foreign element. Each load still clears the previous list and fills it up to
    // two default universes.
    for (const std::string& none : {std::string(), std::string("<Universe label=\"x\"/><!-- universe --><other/>")}) {
        SCOPED_TRACE(none);
        show.Read(ShowWithUniverses(none));
        ASSERT_EQ(show.bench.manager.GetCount(), 2u);
        EXPECT_EQ(show.bench.manager.GetUniverse(0)->GetLabel(), "universe01");
        EXPECT_EQ(show.bench.manager.GetUniverse(1)->GetLabel(), "universe02");
        EXPECT_FALSE(show.sections.AnyChanged());
    }

    // A new show: two fresh universes in place of the old list.
    show.bench.manager.GetUniverse(0)->SetLabel("Old");
    // Three universes now, the first renamed, so neither the count nor the label below can be left
    // over from before the reset.
    show.bench.manager.Add(false);
    show.sections.ResetForNew();
    EXPECT_EQ(show.bench.manager.GetCount(), 2u);
    EXPECT_EQ(show.bench.manager.GetUniverse(0)->GetLabel(), "universe01");

    // With the manager's own flag cleared, the change seen afterwards can only come from
    // MarkChanged.
    show.bench.manager.SetModified(false);
    show.sections.MarkChanged();
    EXPECT_TRUE(show.sections.AnyChanged());
}

} // namespace
