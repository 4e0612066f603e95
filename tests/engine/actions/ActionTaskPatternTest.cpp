// The pattern task over the program's pattern library: the parameter named
// exactly by argument 1 of the pattern at the identifier's position on the
// first page takes the value or argument 2; a media path is taken only for
// an existing file inside the data folder.
#include "ActionRig.h"
#include "engine/actions/ActionTaskPattern.h"
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternPage.h"
#include "engine/patterns/PatternParameter.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace actiontest;
namespace fs = std::filesystem;

namespace {

// Type numbers as GetType returns them. The tests rely on the default library having a pattern of
// type 22 with the parameters Text and Vertical, and one of type 28 with Path.
constexpr std::int32_t kTextStatic = 22;
constexpr std::int32_t kImage = 28;

// Runs the task against a real pattern library and two real temporary folders: data is the folder
// the links name, outside holds a file that no path may reach.
class PatternTaskTest : public ::testing::Test
{
protected:
    PatternTaskTest()
        : data("stagorin-pattern-task-")
        , outside("stagorin-pattern-outside-")
    {
        patterns.ResetToDefault();
        rig.Relink([this](CActionLinks& links) {
            links.patterns = &patterns;
            links.dataDirectory = data.Path().string();
        });
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
        fs::create_directories(data.Path() / "media");
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // test looks for it.
        std::ofstream(data.Path() / "media" / "logo.png") << "picture";
        // This file has to exist, or the rows that point at it would be refused as missing and
        // prove nothing about the folder.
        std::ofstream(outside.Path() / "secret.png") << "picture";
        // The link's own path lies inside the data folder and only its target lies outside, so
        // comparing path texts alone would let it through.
        fs::create_symlink(outside.Path() / "secret.png", data.Path() / "media" / "link.png");
    }
    // patterns is declared after rig and so destroyed before it; clearing the lists first means no
    // task outlives the library it works on.
    ~PatternTaskTest() override { rig.manager.Clear(); }

    // Searches the first page and returns the first pattern of the type, or null. Value uses the
    // result unchecked, so it may only be called while the library holds that pattern.
    CPattern* OfType(std::int32_t type) const
    {
        CPatternPage* page = patterns.GetPage(0);
        for (std::uint32_t i = 0; i < page->GetCount(); ++i)
            if (page->GetPattern(static_cast<std::int32_t>(i))->GetType() == type)
                return page->GetPattern(static_cast<std::int32_t>(i));
        return nullptr;
    }
    CActionTask* Task(std::int32_t type, std::int32_t feature, std::int32_t function, const char* name)
    {
        action->ClearTasks();
        CActionTask* task = action->AddTask(CActionTaskPattern::kKind, -1, true);
        EXPECT_NE(task, nullptr);
        // Tasks name a pattern by its position on the first page, not by its type, so the position
        // is worked out anew from the library as it stands.
        const std::int32_t position = patterns.GetPage(0)->IndexOfPattern(OfType(type));
        task->SetIdentifier(CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(position)));
        task->SetFeature(feature);
        task->SetFunction(function);
        task->SetArgument1(CArgument::CArgumentOfString(name));
        return task;
    }
    // Reads the parameter straight from the library and looks the pattern up on every call, so no
    // pointer is kept across a ResetToDefault.
    CArgument Value(std::int32_t type, const char* name) const
    {
        return OfType(type)->FindParameter(name)->GetValue();
    }
    void Run(const CArgument& value = CArgument()) { action->Execute(value, 0); }

    TemporaryFolder data;
    TemporaryFolder outside;
    ActionRig rig;
    CPatternManager patterns{&rig.engine};
    CActionlist* list = nullptr;
    CAction* action = nullptr;
};

TEST_F(PatternTaskTest, TheNamedParameterTakesTheValueOrArgumentTwo)
{
    using T = CActionTaskPattern;
    struct Case
    {
        const char* what;
        std::int32_t feature;
        std::int32_t function;
        // The name given to the task; parameter below is the one read back. They differ only in
        // the row that asks for "text" and expects "Text" to be untouched.
        const char* name;
        CArgument argument2;
        CArgument value;
        const char* parameter;
        CArgument expected;
    };
    const CArgument hello = CArgument::CArgumentOfString("Hello");
    const CArgument world = CArgument::CArgumentOfString("World");
    // "StagorinPro" is the library's default text, so it stands for "nothing was changed". The
    // second row gives both argument 2 and a value, Hello and World, and expects World: under
    // Control the value wins.
    const Case cases[] = {
        {"text from argument 2", T::kParameterString, TaskFunction::Set, "Text", hello, {}, "Text", hello},
        {"text from the value", T::kParameterString, TaskFunction::Control, "Text", hello, world, "Text", world},
        {"flag from argument 2", T::kParameterBool, TaskFunction::Set, "Vertical", CArgument::CArgumentOfBool(true),
         {}, "Vertical", CArgument::CArgumentOfBool(true)},
        {"Toggle takes argument 2 too", T::kParameterBool, TaskFunction::Toggle, "Vertical",
         CArgument::CArgumentOfBool(true), {}, "Vertical", CArgument::CArgumentOfBool(true)},
        {"flag from the value", T::kParameterBool, TaskFunction::Control, "Vertical", {},
         CArgument::CArgumentOfBool(true), "Vertical", CArgument::CArgumentOfBool(true)},
        {"the name is exact", T::kParameterString, TaskFunction::Set, "text", hello, {}, "Text",
         CArgument::CArgumentOfString("StagorinPro")},
        {"a value of another kind is refused", T::kParameterString, TaskFunction::Control, "Text", {},
         CArgument::CArgumentOfFloat(0.5f), "Text", CArgument::CArgumentOfString("StagorinPro")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back what the row before stored. It comes ahead of Task, which reads the pattern's
        // position from the library.
        patterns.ResetToDefault();
        CActionTask* task = Task(kTextStatic, c.feature, c.function, c.name);
        if (c.argument2.GetKind() != ArgumentKind::Unknown)
            task->SetArgument2(c.argument2);
        Run(c.value);
        EXPECT_EQ(Value(kTextStatic, c.parameter), c.expected);
    }
}

// Every text runs twice, once as a string and once as a path argument, and must give the same
// result. Either the canonical path of the file is stored or the parameter ends up empty.
TEST_F(PatternTaskTest, AMediaPathMustBeAnExistingFileInsideTheDataFolder)
{
    // The expected path is made canonical because the temporary folder may itself be reached
    // through a link, and the stored path has such links resolved.
    const std::string logo = fs::canonical(data.Path() / "media" / "logo.png").string();
    struct Case
    {
        const char* what;
        std::string text;
        std::string stored;
    };
    // "Climbing out" goes from media up to the data folder, up again to its parent and down into
    // the other folder. It reaches the real file only while both temporary folders share a parent.
    // The file address names the good file and is still refused, because the scheme makes it no
    // plain path.
    const Case cases[] = {
        {"a file inside", (data.Path() / "media" / "logo.png").string(), logo},
        {"relative to the data folder", "media/logo.png", logo},
        {"a file outside", (outside.Path() / "secret.png").string(), ""},
        {"climbing out", "media/../../" + outside.Path().filename().string() + "/secret.png", ""},
        {"a link to a file outside", "media/link.png", ""},
        {"a folder", (data.Path() / "media").string(), ""},
        {"a missing file", "media/none.png", ""},
        {"a web address", "http://127.0.0.1/logo.png", ""},
        {"a file address", "file://" + logo, ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        patterns.ResetToDefault();
        // Created anew for each row, so that the count below belongs to this row's run.
        LogCapture log;
        Task(kImage, CActionTaskPattern::kParameterString, TaskFunction::Control, "Path");
        Run(CArgument::CArgumentOfString(c.text));
        EXPECT_EQ(Value(kImage, "Path").GetPath(), c.stored);
        // Each refusal is logged exactly once, the empty text included, and an accepted file logs
        // nothing.
        EXPECT_EQ(log.Count("Pattern media"), c.stored.empty() ? 1u : 0u);
        // The same check holds for a path given as a path.
        patterns.ResetToDefault();
        // The same task runs again after the reset; its identifier still fits because the default
        // library has the same order each time.
        Run(CArgument::CArgumentOfPath(c.text));
        EXPECT_EQ(Value(kImage, "Path").GetPath(), c.stored);
    }
}

TEST_F(PatternTaskTest, WithoutThePatternNothingHappens)
{
    CActionTask* task = Task(kTextStatic, CActionTaskPattern::kParameterString, TaskFunction::Control, "Text");
    // Needs a position without a pattern; a default first page of more than 40 patterns would give
    // this run a target.
    task->SetIdentifier(CArgument::CArgumentOfUnsigned(40));
    Run(CArgument::CArgumentOfString("Gone"));
    EXPECT_EQ(Value(kTextStatic, "Text"), CArgument::CArgumentOfString("StagorinPro"));
    patterns.ClearPages();
    // With the pages gone there is no parameter left to read back, so this run and the next pass
    // by returning normally.
    Run(CArgument::CArgumentOfString("Gone"));
    rig.Relink([](CActionLinks& links) { links.patterns = nullptr; });
    Run(CArgument::CArgumentOfString("Gone"));
}

// The kind of argument 2 follows the feature, Bool for a flag and String for a text, and it is
// empty under Control, where the event brings the value.
TEST_F(PatternTaskTest, ArgumentsFollowTheFeatureAndFunction)
{
    CActionTask* task = Task(kTextStatic, CActionTaskPattern::kParameterBool, TaskFunction::Set, "Vertical");
    EXPECT_EQ(task->GetArgument1(), CArgument::CArgumentOfString("Vertical"));
    EXPECT_EQ(task->GetArgument2().GetKind(), ArgumentKind::Bool);
    task->SetFunction(TaskFunction::Control);
    EXPECT_EQ(task->GetArgument2().GetKind(), ArgumentKind::Unknown);
    // The function was Control until now; the String argument expected next shows that a change of
    // feature sets argument 2 up afresh and does not keep it empty.
    task->SetFeature(CActionTaskPattern::kParameterString);
    EXPECT_EQ(task->GetArgument2().GetKind(), ArgumentKind::String);
}

} // namespace
