/*
 * Tests how a show is written out as XML text and loaded back tick by tick. CShowSections holds
 * the section table and calls the owners attached to it to write, read, empty, reset or report
 * changes. CShowLoad takes a path and a string of section letters in Start, then moves on only
 * when Step is called, until it answers Finished or Failed. The fake owners record those calls in
 * one event list and keep their contents in a map, so the tests can check both the order of calls
 * and what was loaded.
 */
#include "engine/files/ShowLoad.h"
#include "engine/files/ShowSections.h"

#include "FakeShowOwners.h"
#include "FilesTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <tinyxml.h>

using namespace filestest;

namespace {


// Runs a load to its end; the progress values a visible load would report.
std::vector<float> RunLoad(CShowLoad& load, CShowLoad::EStep& last, int limit = 1000)
{
    std::vector<float> progress;
    // The limit stops a load that never ends, such as one waiting for a missing file. When it is
    // reached, last is still Running. The step that ends the load is recorded too, so the vector
    // has one entry for each call of Step.
    for (int i = 0; i < limit; ++i)
    {
        last = load.Step();
        // The step counts in tenths: 40 is reported as 4.0, and the -1 left after the finish as
        // -0.1.
        progress.push_back(static_cast<float>(load.GetStep()) / 10.0f);
        if (last != CShowLoad::EStep::Running)
            break;
    }
    return progress;
}

TEST(ShowSections, TheTableHoldsTenSectionsInFileOrder)
{
    CShowSections sections;
    std::string order, letters;
    for (const CShowSection& s : sections.GetAll())
    {
        order += s.GetName() + " ";
        // A section may have 0 for its letter. Ten names give only nine letters here, and
        // appending the 0 would put a NUL into the string.
        if (s.GetLetter())
            letters += s.GetLetter();
    }
    EXPECT_EQ(order, "universes fixtures matrix palettes cuelists stacklists playbacks actions patterns groups ");
    EXPECT_EQ(letters, "ufmlcbapg");
    // Being in the table is not enough to be attached: stacklists is listed and still refused.
    // Names are matched with their case, so "Fixtures" does not find "fixtures".
    EXPECT_FALSE(sections.Attach("stacklists", CShowSection()));
    EXPECT_FALSE(sections.Attach("Fixtures", CShowSection()));
    EXPECT_TRUE(CShowSections::HasLetter("xxfz", 'f'));
    // A letter of 0 must not match the terminator of the string, or a section without a letter
    // would count as chosen.
    EXPECT_FALSE(CShowSections::HasLetter(CShowSections::kAllLetters, 0));
}

TEST(ShowSections, AnEmptyShowIsWrittenWithEveryElementEmpty)
{
    CShowSections sections;
    const std::string text = sections.BuildText("Stagorin Pro", "1.4.39");
    EXPECT_EQ(text, "<?xml version=\"1.0\" ?>\n"
                    "<show application=\"Stagorin Pro\" version=\"1.4.39\">\n"
                    "    <universes />\n    <fixtures />\n    <matrix />\n    <palettes />\n"
                    "    <cuelists />\n    <stacklists />\n    <playbacks />\n    <actions />\n"
                    "    <patterns />\n    <groups />\n</show>\n");
    // With no owner attached there is nobody to report a change.
    EXPECT_FALSE(sections.AnyChanged());
}

TEST(ShowSections, OwnersWriteInTheirOrderAndEveryOwnerIsAsked)
{
    CShowSections sections;
    FakeOwners owners(sections, kOwned);
    owners.changed["actions"] = true;
    EXPECT_TRUE(sections.AnyChanged());
    // One changed owner is enough for the answer, yet the single call above must reach all nine.
    EXPECT_EQ(owners.asked, 9) << "every owner is asked, not only up to the first change";
    owners.events.clear();
    sections.BuildText("A", "1.0.0");
    // The order in which owners write differs from the order of elements in the text: groups is
    // written third here but stands last in the file.
    EXPECT_EQ(owners.Only("write "), (std::vector<std::string>{"universes", "fixtures", "groups", "cuelists",
                                                              "palettes", "patterns", "matrix", "playbacks",
                                                              "actions"}));
    // Writing the text also settles the change reported for actions; MarkChanged then raises it
    // again, even for groups, which had none before.
    EXPECT_FALSE(sections.AnyChanged());
    sections.MarkChanged();
    EXPECT_TRUE(owners.changed["groups"]);

    owners.events.clear();
    sections.ResetForNew();
    // Resetting has an order of its own, with matrix second, where writing puts it seventh.
    EXPECT_EQ(owners.Only("reset "), (std::vector<std::string>{"universes", "matrix", "fixtures", "groups",
                                                              "palettes", "patterns", "cuelists", "playbacks",
                                                              "actions"}));
}

// Members are built in the order they are declared, so dir must come before path, and sections
// before the owners and the load that are given it.
class Load : public ::testing::Test
{
protected:
    TemporaryFolder dir{"stagorin-files-"};
    fs::path path = dir / "show01.xml";
    CShowSections sections;
    FakeOwners owners{sections, kOwned};
    CShowLoad load{sections};
};

TEST_F(Load, AWrittenShowReadsBackSectionBySection)
{
    for (const std::string& name : kOwned)
        owners.content[name] = "in " + name;
    WriteText(path, sections.BuildText("A", "1.0.0"));
    const auto saved = owners.content;
    // Clearing the contents means that whatever is compared with saved below can only have come
    // from the file.
    owners.content.clear();
    owners.events.clear();

    ASSERT_TRUE(load.Start(path.string(), CShowSections::kAllLetters));
    EXPECT_FALSE(load.Start(path.string(), "f")) << "one load at a time";
    CShowLoad::EStep last{};
    const auto progress = RunLoad(load, last);
    EXPECT_EQ(last, CShowLoad::EStep::Finished);
    EXPECT_EQ(progress.size(), 34u) << "the parse, ten reads every third tick, an empty read, the finish";
    // Guards the index below: with fewer than two entries the unsigned subtraction would wrap
    // around.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_FLOAT_EQ(progress[progress.size() - 2], 4.0f);
    EXPECT_FLOAT_EQ(progress.back(), -0.1f);
    EXPECT_EQ(owners.content, saved);
    // Only five of the nine owners are emptied before reading, again in an order that is not the
    // file's.
    EXPECT_EQ(owners.Only("empty "),
              (std::vector<std::string>{"fixtures", "groups", "cuelists", "playbacks", "actions"}));
    EXPECT_FALSE(load.IsRunning());
}

TEST_F(Load, ImportWithOneLetterTouchesOnlyThatSection)
{
    owners.content["fixtures"] = "file";
    owners.content["groups"] = "file";
    WriteText(path, sections.BuildText("A", "1.0.0"));
    owners.content = {{"fixtures", "mine"}, {"groups", "mine"}};
    owners.events.clear();
    load.Start(path.string(), "f");
    CShowLoad::EStep last{};
    RunLoad(load, last);
    EXPECT_EQ(owners.content["fixtures"], "file");
    EXPECT_EQ(owners.content["groups"], "mine");
    // The whole event list is compared, so a call to any other owner would fail the test. The
    // section is emptied before it is read.
    EXPECT_EQ(owners.events, (std::vector<std::string>{"empty fixtures", "read fixtures"}));
}

TEST_F(Load, EveryChildIsReadHoweverManyComeFirst)
{
    std::string text = "<?xml version=\"1.0\" ?>\n<show application=\"A\">\n";
    // Fifteen comments and fifteen unknown elements put thirty nodes ahead of the first known
    // section. Groups also comes before universes, against the table's order.
    for (int i = 0; i < 15; ++i)
        text += "<!-- note " + std::to_string(i) + " -->\n<extra />\n";
    text += "<groups text=\"late\" />\n<universes text=\"later\" />\n</show>\n";
    WriteText(path, text);
    load.Start(path.string(), CShowSections::kAllLetters);
    CShowLoad::EStep last{};
    RunLoad(load, last);
    EXPECT_EQ(last, CShowLoad::EStep::Finished);
    EXPECT_EQ(owners.content["groups"], "late");
    EXPECT_EQ(owners.content["universes"], "later");
}

TEST_F(Load, ABigShowIsParsedAsideWhileTheStepsGoOnAndReadsTheSame)
{
    struct Case
    {
        const char* name;
        bool whole;
    };
    for (const Case& c : {Case{"whole", true}, Case{"cut short", false}})
    {
        SCOPED_TRACE(c.name);
        // Well above the size parsed in place: the first steps only wait.
        std::string text = "<?xml version=\"1.0\" ?>\n<show application=\"A\">\n<extras>\n";
        while (text.size() < 3u * 1024u * 1024u)
            text += "<extra label=\"abcdefghijklmnopqrstuvwxyz\" value=\"0123456789\" />\n";
        // The short version stops inside an attribute, so the parse can fail only at the very end
        // of the text.
        text += c.whole ? "</extras>\n<groups text=\"late\" />\n</show>\n" : "</extras>\n<groups text=";
        WriteText(path, text);
        owners.content = {{"groups", "mine"}};
        owners.events.clear();
        ASSERT_TRUE(load.Start(path.string(), CShowSections::kAllLetters));
        CShowLoad::EStep last = load.Step();
        EXPECT_EQ(last, CShowLoad::EStep::Running);
        EXPECT_EQ(load.GetStep(), 0);
        EXPECT_TRUE(owners.events.empty()) << "nothing is emptied before the parse is done";
        EXPECT_FALSE(load.Start(path.string(), "g")) << "one load at a time";
        // Generous: the parse runs on a loaded machine.
        for (int i = 0; i < 200000 && last == CShowLoad::EStep::Running && load.GetStep() == 0; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            last = load.Step();
        }
        // RunLoad always steps at least once and overwrites last, so it must not be called when
        // the loop above already saw the end.
        if (last == CShowLoad::EStep::Running)
            RunLoad(load, last);
        if (c.whole)
        {
            EXPECT_EQ(last, CShowLoad::EStep::Finished);
            EXPECT_TRUE(load.GetError().empty()) << load.GetError();
            EXPECT_EQ(owners.content["groups"], "late");
        }
        else
        {
            EXPECT_EQ(last, CShowLoad::EStep::Failed);
            EXPECT_FALSE(load.GetError().empty());
            EXPECT_FALSE(load.LackedMemory());
            // The failed parse leaves the owner's earlier content in place. The same load object
            // serves both cases, so it has to be idle again after each.
            EXPECT_EQ(owners.content["groups"], "mine");
        }
        EXPECT_FALSE(load.IsRunning());
    }
}

TEST_F(Load, AMissingShowIsWaitedForUntilItIsWritten)
{
    load.Start(path.string(), CShowSections::kAllLetters);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(load.Step(), CShowLoad::EStep::Running);
        // Waiting for the file is neither a failure nor progress: the step stays at 0.
        EXPECT_EQ(load.GetStep(), 0);
    }
    owners.content["actions"] = "now";
    WriteText(path, sections.BuildText("A", "1.0.0"));
    owners.content.clear();
    CShowLoad::EStep last{};
    RunLoad(load, last);
    EXPECT_EQ(last, CShowLoad::EStep::Finished);
    EXPECT_EQ(owners.content["actions"], "now");
}

TEST_F(Load, AShowThatDoesNotParseEndsTheLoadWithoutEmptyingAnything)
{
    WriteText(path, "<show application=\"A\"><fixtures></show>");
    owners.content["fixtures"] = "kept";
    load.Start(path.string(), CShowSections::kAllLetters);
    // A small text is parsed within the first step, so the failure shows at once, unlike the big
    // show above.
    EXPECT_EQ(load.Step(), CShowLoad::EStep::Failed);
    EXPECT_FALSE(load.IsRunning());
    EXPECT_FALSE(load.GetError().empty());
    EXPECT_EQ(owners.content["fixtures"], "kept");
    EXPECT_TRUE(load.Start(path.string(), "f")) << "a new load may start at once";
}

TEST_F(Load, AFileWithoutAShowFinishesOnTheNextTickUntouched)
{
    WriteText(path, "<?xml version=\"1.0\" ?>\n<options />\n");
    load.Start(path.string(), CShowSections::kAllLetters);
    EXPECT_EQ(load.Step(), CShowLoad::EStep::Running);
    // Without a show element the step jumps straight to 40, the value a full load reports just
    // before its finish.
    EXPECT_EQ(load.GetStep(), 40);
    EXPECT_EQ(load.Step(), CShowLoad::EStep::Finished);
    EXPECT_TRUE(owners.events.empty());
}

} // namespace
