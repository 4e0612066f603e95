// The pattern library on its own, under a parent that records what climbs
// up: pages and patterns added, placed, moved, removed and cleared, the
// modified flags, parameter values and labels, the section "patterns"
// written and read, and the copy of a pattern turned into requests.
#include "../RecordingParent.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternCopy.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternPage.h"
#include "engine/patterns/PatternParameter.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/patterns/PatternTypeNames.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

using enginetest::RecordingParent;

namespace {

// These tests drive a pattern manager without an engine, under a parent that records everything
// sent up to it. Requests go in as macros through the manager's OnMacro, mostly by way of Post,
// which fills in the address: page, pattern, parameter. Notifications and replies are then read
// from the parent. Many tests first empty the record and reset the modified flag, so that what
// they find comes from the step under test alone. The section tests turn text into an element with
// Parse and back with Print, and so can compare what was written as plain text.
std::string Print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.Str();
}

// The root element is returned as a copy, because the document that owns it ends with this
// function. Text without a root gives an element named "none". A parse error is reported with
// EXPECT, since an ASSERT cannot return from a function that has a result.
TiXmlElement Parse(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.Error()) << text;
    return document.RootElement() ? *document.RootElement() : TiXmlElement("none");
}

class PatternLibrary : public ::testing::Test
{
protected:
    std::vector<std::string> Labels(const CPatternPage& page) const
    {
        std::vector<std::string> labels;
        for (std::uint32_t i = 0; i < page.GetCount(); ++i)
            labels.push_back(page.GetPattern(static_cast<std::int32_t>(i))->GetLabel());
        return labels;
    }
    std::vector<std::string> PageLabels() const
    {
        std::vector<std::string> labels;
        for (std::uint32_t i = 0; i < manager.GetCount(); ++i)
            labels.push_back(manager.GetPage(static_cast<std::int32_t>(i))->GetLabel());
        return labels;
    }
    // A page holding patterns labelled A, B, C.
    CPatternPage* PageOfThree()
    {
        CPatternPage* page = manager.AddPage(-1, true, false);
        for (const char* label : {"A", "B", "C"})
            page->AddPattern(0, true, -1)->SetLabel(label);
        // The notifications sent while the page was built are dropped, so a test sees only those
        // of its own step.
        parent.Clear();
        return page;
    }
    // A negative index is left unset in the macro rather than sent as a number. That is how a test
    // asks for "at the end" or addresses the manager itself. The macro is taken by value, so
    // filling in the address does not change the caller's.
    void Post(CMacro macro, std::int32_t index0 = -1, std::int32_t index1 = -1, std::int32_t index2 = -1)
    {
        if (index0 >= 0)
            macro.SetIndex0(index0);
        if (index1 >= 0)
            macro.SetIndex1(index1);
        if (index2 >= 0)
            macro.SetIndex2(index2);
        manager.OnMacro(macro);
    }
    static CMacro Request(std::int32_t type, std::int32_t command, const CArgument& value = CArgument())
    {
        CMacro macro(type, command);
        macro.SetValue(value);
        return macro;
    }

    RecordingParent parent;
    // The manager is declared after the parent and is therefore destroyed first. Patterns announce
    // their release when they are destroyed, so the parent must still exist at that time.
    CPatternManager manager{&parent};
};

TEST_F(PatternLibrary, TheDefaultPageHoldsOnePatternOfEveryTypeNamedByItsType)
{
    manager.ResetToDefault();
    ASSERT_EQ(manager.GetCount(), 1u);
    CPatternPage* page = manager.GetPage(0);
    EXPECT_EQ(page->GetLabel(), "Page01");
    ASSERT_EQ(page->GetCount(), 31u);
    // The position in the default page equals the type number, so one counter checks both, from 0
    // to 30. Type 31, the unknown one, is not part of the page.
    for (std::int32_t type = 0; type < 31; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(page->GetPattern(type)->GetType(), type);
        EXPECT_EQ(page->GetPattern(type)->GetLabel(), PatternTypeName(type));
    }
    EXPECT_TRUE(manager.IsModified());
}

TEST_F(PatternLibrary, EveryTypeIsMadeWithItsDurationAndParameters)
{
    struct Row {
        std::int32_t type;
        float duration;
        std::vector<std::pair<std::string, std::int32_t>> parameters;
    };
    using K = std::pair<std::string, std::int32_t>;
    // Each row gives the type, the duration and the parameters in their order. The order matters,
    // because requests address a parameter by its position.
    const std::vector<Row> rows = {
        {0, 5.0f, {}},
        {2, 5.0f, {}},
        {3, 5.0f, {K{"Background", ArgumentKind::Colour}}},
        {7, 5.0f, {K{"Background", ArgumentKind::Colour}, K{"Bounce", ArgumentKind::Bool}}},
        {9, 5.0f, {K{"Background", ArgumentKind::Colour}, K{"Bounce", ArgumentKind::Bool}}},
        {15, 5.0f, {}},
        {16, 30.0f, {K{"Bounce", ArgumentKind::Bool}}},
        {19, 5.0f, {K{"Thickness", ArgumentKind::Float}, K{"Overlap", ArgumentKind::Bool}}},
        {23, 5.0f,
         {K{"Font", ArgumentKind::String}, K{"Text", ArgumentKind::String}, K{"Vertical", ArgumentKind::Bool},
          K{"Orientation", ArgumentKind::Unsigned}}},
        {26, 5.0f, {K{"Random colour", ArgumentKind::Bool}}},
        {27, 0.3f, {K{"Random", ArgumentKind::Bool}, K{"Grayscale", ArgumentKind::Bool}}},
        {28, 5.0f, {K{"Path", ArgumentKind::Path}, K{"Stretch", ArgumentKind::Bool}}},
        {29, 5.0f,
         {K{"Path", ArgumentKind::Path}, K{"Repeat", ArgumentKind::Bool}, K{"Stretch", ArgumentKind::Bool},
          K{"Saturation", ArgumentKind::Float}}},
        {30, 5.0f,
         {K{"Input", ArgumentKind::Unsigned}, K{"Stretch", ArgumentKind::Bool}, K{"Saturation", ArgumentKind::Float}}},
        {31, 5.0f, {}},
        {44, 5.0f, {}},
    };
    CPatternPage* page = manager.AddPage(-1, true, false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        CPattern* pattern = page->AddPattern(row.type, true, -1);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->GetType(), row.type);
        EXPECT_FLOAT_EQ(pattern->GetDuration(), row.duration);
        ASSERT_EQ(pattern->GetParameterCount(), row.parameters.size());
        for (std::size_t i = 0; i < row.parameters.size(); ++i) {
            const CPatternParameter* parameter = pattern->GetParameter(static_cast<std::int32_t>(i));
            EXPECT_EQ(parameter->GetLabel(), row.parameters[i].first);
            EXPECT_EQ(parameter->GetKind(), row.parameters[i].second);
        }
        page->RemovePattern(pattern);
    }
    // A few defaults that the drawings and the files rely on.
    CPattern* text = page->AddPattern(22, true, -1);
    // The parameter is found although its label is "Font": FindParameter ignores case.
    EXPECT_EQ(text->FindParameter("font")->GetValue().GetString(), "Arial");
    EXPECT_EQ(text->FindParameter("TEXT")->GetValue().GetString(), "StagorinPro");
    EXPECT_TRUE(page->AddPattern(19, true, -1)->FindParameter("Overlap")->GetValue().GetBool());
    // A number without a name, such as 44, still gives a pattern that keeps its type, but its
    // label is empty. Type 31 does have a name, "Unknown".
    EXPECT_EQ(page->AddPattern(44, true, -1)->GetLabel(), "");
    EXPECT_EQ(page->AddPattern(31, true, -1)->GetLabel(), "Unknown");
}

TEST_F(PatternLibrary, AddPlacesBeforeThePositionOrAtTheEnd)
{
    struct Row {
        std::int32_t position;
        std::vector<std::string> expected;
    };
    // Position 3 equals the number of patterns, so it means the end, just as -1 does. Post leaves
    // the index unset for -1.
    const Row rows[] = {
        {0, {"new", "A", "B", "C"}},
        {1, {"A", "new", "B", "C"}},
        {3, {"A", "B", "C", "new"}},
        {-1, {"A", "B", "C", "new"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        CPatternPage* page = PageOfThree();
        // For Add the value carries the type to make, while the second index carries the place to
        // put it.
        Post(Request(EObjectType::PatternPage, ECommand::Add, CArgument::CArgumentOfUnsigned(5)),
             manager.IndexOfPage(page), row.position < 0 ? -1 : row.position);
        std::vector<std::string> labels = Labels(*page);
        // A new pattern is labelled with the name of its type. It is renamed in this copy of the
        // labels only, so that the rows above can simply say "new".
        for (std::string& label : labels)
            if (label == PatternTypeName(5))
                label = "new";
        EXPECT_EQ(labels, row.expected);
        EXPECT_EQ(parent.Notifications(EObjectType::PatternPage), std::vector<uint32_t>{NOTIFY_LIST});
        EXPECT_TRUE(page->IsModified());
        manager.RemovePage(page);
    }
}

TEST_F(PatternLibrary, AFullPageRefusesTheThirtyThirdPatternQuietly)
{
    CPatternPage* page = manager.AddPage(-1, true, false);
    // The remainder keeps the types within 0 to 30, so the last of the 32 patterns is of type 0
    // again. With these the page is full.
    for (int i = 0; i < 32; ++i)
        ASSERT_NE(page->AddPattern(i % 31, true, -1), nullptr);
    page->SetModified(false);
    parent.Clear();
    // The refusal is tested twice, by a direct call and by a macro. Both must leave the count, the
    // notifications and the modified flag as they were, and the direct call returns null, which a
    // caller has to expect.
    EXPECT_EQ(page->AddPattern(0, false, 0), nullptr);
    Post(Request(EObjectType::PatternPage, ECommand::Add, CArgument::CArgumentOfUnsigned(0)), 0, 0);
    EXPECT_EQ(page->GetCount(), 32u);
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_FALSE(page->IsModified());
}

TEST_F(PatternLibrary, MoveSwapsWithANeighbourOnlyByOneStepInsideTheList)
{
    struct Row {
        std::int32_t from;
        float offset;
        std::vector<std::string> expected;
    };
    // The fraction of the offset is cut off: 1.9 counts as one step and swaps B with C, while -2.5
    // counts as two and does nothing. A step past either end of the list is ignored, not wrapped
    // or shortened.
    const Row rows[] = {
        {0, 1.0f, {"B", "A", "C"}},  {2, -1.0f, {"A", "C", "B"}}, {2, 1.0f, {"A", "B", "C"}},
        {0, -1.0f, {"A", "B", "C"}}, {0, 2.0f, {"A", "B", "C"}},  {1, 1.9f, {"A", "C", "B"}},
        {1, -2.5f, {"A", "B", "C"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " by " + std::to_string(row.offset));
        CPatternPage* page = PageOfThree();
        page->SetModified(false);
        Post(Request(EObjectType::PatternPage, ECommand::Move, CArgument::CArgumentOfFloat(row.offset)),
             manager.IndexOfPage(page), row.from);
        EXPECT_EQ(Labels(*page), row.expected);
        // A row that expects the old order also expects silence: no modified flag and no
        // notification.
        const bool moved = row.expected != std::vector<std::string>{"A", "B", "C"};
        EXPECT_EQ(page->IsModified(), moved);
        EXPECT_EQ(parent.Notifications(EObjectType::PatternPage).size(), moved ? 1u : 0u);
        manager.RemovePage(page);
    }
    // Pages move the same way.
    manager.AddPage(-1, true, false);
    manager.AddPage(-1, true, false);
    manager.SetModified(false);
    // For pages the first index names the page to move. Page02 goes from position 1 to 0; the
    // second request then tries to push Page01, now at position 1, past the end and must change
    // nothing.
    Post(Request(EObjectType::PatternManager, ECommand::Move, CArgument::CArgumentOfFloat(-1.0f)), 1);
    EXPECT_EQ(PageLabels(), (std::vector<std::string>{"Page02", "Page01"}));
    EXPECT_TRUE(manager.IsModified());
    manager.SetModified(false);
    Post(Request(EObjectType::PatternManager, ECommand::Move, CArgument::CArgumentOfFloat(1.0f)), 1);
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(PatternLibrary, RemoveTakesAPositionOrTheFirstLabelIgnoringCase)
{
    CPatternPage* page = PageOfThree();
    // The labels are now A, B, b. Removing "B" matches both of the last two, and the "b" that is
    // left shows that the first match was taken and only that one.
    page->GetPattern(2)->SetLabel("b");
    Post(Request(EObjectType::PatternPage, ECommand::Remove, CArgument::CArgumentOfString("B")), 0);
    EXPECT_EQ(Labels(*page), (std::vector<std::string>{"A", "b"}));
    // The kind of the value decides how it is read: an Unsigned is a position, a String is a
    // label. A Float is neither, so the 0.0 sent below does not remove the pattern at position 0.
    Post(Request(EObjectType::PatternPage, ECommand::Remove, CArgument::CArgumentOfUnsigned(1)), 0);
    EXPECT_EQ(Labels(*page), (std::vector<std::string>{"A"}));
    // Nothing for a position past the end, a label nobody has, or another kind.
    parent.Clear();
    Post(Request(EObjectType::PatternPage, ECommand::Remove, CArgument::CArgumentOfUnsigned(1)), 0);
    Post(Request(EObjectType::PatternPage, ECommand::Remove, CArgument::CArgumentOfString("Z")), 0);
    Post(Request(EObjectType::PatternPage, ECommand::Remove, CArgument::CArgumentOfFloat(0.0f)), 0);
    EXPECT_EQ(page->GetCount(), 1u);
    EXPECT_TRUE(parent.notified.empty());

    // Pages by position and by label.
    manager.AddPage(-1, true, false);
    Post(Request(EObjectType::PatternManager, ECommand::Remove, CArgument::CArgumentOfString("PAGE02")));
    EXPECT_EQ(PageLabels(), (std::vector<std::string>{"Page01"}));
    Post(Request(EObjectType::PatternManager, ECommand::Remove, CArgument::CArgumentOfUnsigned(0)));
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(PatternLibrary, ANewPageTakesTheFirstFreeLabelIgnoringCase)
{
    manager.AddPage(-1, true, false);
    // The second page gets Page02 and is then renamed to "page02". That still occupies the name,
    // because case is ignored, and so the next page becomes Page03. Once the first page is
    // removed, Page01 is free again and is given out before any higher number.
    manager.AddPage(-1, true, false)->SetLabel("page02");
    EXPECT_EQ(manager.AddPage(-1, true, false)->GetLabel(), "Page03");
    manager.RemovePage(manager.GetPage(0));
    EXPECT_EQ(manager.AddPage(0, false, false)->GetLabel(), "Page01");
    EXPECT_EQ(PageLabels(), (std::vector<std::string>{"Page01", "page02", "Page03"}));
    // The label is announced while the page is in no list yet.
    parent.Clear();
    manager.AddPage(-1, false, false);
    // The first entry is read below, so the test must stop here if there is none. Its page index
    // is -1 because the label is set before the page joins the manager's list; the change of the
    // list is announced separately.
    ASSERT_GE(parent.notified.size(), 2u);
    EXPECT_EQ(parent.notified[0].GetObjectType(), EObjectType::PatternPage);
    EXPECT_EQ(parent.notified[0].GetIndex0(), -1);
    EXPECT_EQ(parent.notified[0].GetValue().GetUnsigned(), NOTIFY_LABEL);
    EXPECT_EQ(parent.Notifications(EObjectType::PatternManager), std::vector<uint32_t>{NOTIFY_LIST});
}

TEST_F(PatternLibrary, AClearByCommandIsAChangeButAResetOrALoadIsNot)
{
    manager.ResetToDefault();
    manager.SetModified(false);
    // The page itself stays and only its patterns go. The modified flag is read from the manager,
    // so a change inside a page has to count for the whole library.
    Post(Request(EObjectType::PatternPage, ECommand::Clear), 0);
    EXPECT_EQ(manager.GetPage(0)->GetCount(), 0u);
    EXPECT_TRUE(manager.IsModified());

    manager.SetModified(false);
    Post(Request(EObjectType::PatternManager, ECommand::Clear));
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_TRUE(manager.IsModified());

    manager.SetModified(false);
    manager.ClearPages();
    manager.AddPage(-1, true, false)->ClearPatterns();
    manager.SetModified(false);
    manager.GetPage(0)->ClearPatterns();
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(PatternLibrary, ParametersTakeValuesOfTheirKindAndTextForAPath)
{
    CPatternPage* page = manager.AddPage(-1, true, false);
    page->AddPattern(3, true, -1);
    CPattern* image = page->AddPattern(28, true, -1);
    manager.SetModified(false);
    parent.Clear();
    CPatternParameter* background = page->GetPattern(0)->FindParameter("Background");
    CPatternParameter* path = image->FindParameter("path");

    // A Bool onto a Colour: refused, nothing sent.
    background->OnMacro(Request(EObjectType::PatternParameter, ECommand::SetValue, CArgument::CArgumentOfBool(true)));
    EXPECT_EQ(background->GetKind(), ArgumentKind::Colour);
    EXPECT_TRUE(parent.notified.empty());
    // The value it holds: nothing sent either.
    background->SetValue(background->GetValue());
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_FALSE(manager.IsModified());

    // A String onto a Path: stored as a Path and announced with its address.
    Post(Request(EObjectType::PatternParameter, ECommand::SetValue, CArgument::CArgumentOfString("/show/logo.png")), 0,
         1, 0);
    EXPECT_EQ(path->GetKind(), ArgumentKind::Path);
    EXPECT_EQ(path->GetValue().GetPath(), "/show/logo.png");
    ASSERT_EQ(parent.notified.size(), 1u);
    const CMacro announced = parent.notified[0];
    EXPECT_EQ(announced.GetObjectType(), EObjectType::PatternParameter);
    EXPECT_EQ(announced.GetCommand(), ECommand::GetValue);
    EXPECT_EQ(announced.GetIndex0(), 0);
    EXPECT_EQ(announced.GetIndex1(), 1);
    EXPECT_EQ(announced.GetIndex2(), 0);
    EXPECT_EQ(announced.GetValue().GetKind(), ArgumentKind::Path);
    EXPECT_TRUE(manager.IsModified());
    // The same text again changes nothing.
    parent.Clear();
    // The text counts as the value already held even though it arrives as a String and is kept as
    // a Path.
    path->SetValue(CArgument::CArgumentOfString("/show/logo.png"));
    EXPECT_TRUE(parent.notified.empty());

    // Replies: label and value at the parameter's address; a parameter has no SetLabel.
    Post(Request(EObjectType::PatternParameter, ECommand::SetLabel, CArgument::CArgumentOfString("Other")), 0, 1, 0);
    Post(Request(EObjectType::PatternParameter, ECommand::GetLabel), 0, 1, 0);
    Post(Request(EObjectType::PatternParameter, ECommand::GetValue), 0, 1, 1);
    // The image pattern has two parameters, so index 2 addresses none and gets no reply at all.
    // Three questions therefore lead to two replies.
    Post(Request(EObjectType::PatternParameter, ECommand::GetValue), 0, 1, 2);
    const std::vector<CMacro> replies = parent.Replies();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].GetValue().GetString(), "Path");
    EXPECT_EQ(replies[1].GetIndex2(), 1);
    EXPECT_EQ(replies[1].GetValue().GetKind(), ArgumentKind::Bool);
}

TEST_F(PatternLibrary, PatternCommandsAnswerAndTheSameLabelSendsNothing)
{
    CPatternPage* page = manager.AddPage(-1, true, false);
    page->AddPattern(0, true, -1);
    page->AddPattern(9, true, -1);
    manager.SetModified(false);
    parent.Clear();
    Post(Request(EObjectType::Pattern, ECommand::GetCount), 0, 1);
    Post(Request(EObjectType::Pattern, ECommand::ccGetType), 0, 1);
    Post(Request(EObjectType::Pattern, ECommand::GetLabel), 0, 1);
    // The page holds two patterns, so this one addresses nobody. The four requests give three
    // replies.
    Post(Request(EObjectType::Pattern, ECommand::GetLabel), 0, 2);
    const std::vector<CMacro> replies = parent.Replies();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].GetValue().GetUnsigned(), 2u);
    EXPECT_EQ(replies[1].GetValue().GetUnsigned(), 9u);
    EXPECT_EQ(replies[2].GetValue().GetString(), "Gradient Blinds");
    EXPECT_EQ(replies[2].GetIndex1(), 1);

    // The pattern already has this label from its type, so setting it again is no change. The
    // request after it brings a new label, which is announced with the command GetLabel and sets
    // the modified flag.
    Post(Request(EObjectType::Pattern, ECommand::SetLabel, CArgument::CArgumentOfString("Gradient Blinds")), 0, 1);
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_FALSE(manager.IsModified());
    Post(Request(EObjectType::Pattern, ECommand::SetLabel, CArgument::CArgumentOfString("Blinds")), 0, 1);
    ASSERT_EQ(parent.notified.size(), 1u);
    EXPECT_EQ(parent.notified[0].GetCommand(), ECommand::GetLabel);
    EXPECT_EQ(parent.notified[0].GetIndex1(), 1);
    EXPECT_TRUE(manager.IsModified());
}

TEST_F(PatternLibrary, ADestroyedPatternAnnouncesItsReleaseOnceOutsideItsPage)
{
    CPatternPage* page = PageOfThree();
    page->RemovePattern(page->GetPattern(1));
    std::vector<CMacro> releases;
    // Other notifications climb up during the removal as well, so the releases are picked out by
    // object type and value.
    for (const CMacro& macro : parent.notified)
        if (macro.GetObjectType() == EObjectType::Pattern && macro.GetValue().GetUnsigned() == NOTIFY_RELEASE)
            releases.push_back(macro);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].GetIndex0(), 0);
    // The pattern has already left the list of its page when it is destroyed, so it has no
    // position any more, while the index of the page is still known.
    EXPECT_EQ(releases[0].GetIndex1(), -1);
    EXPECT_EQ(parent.Notifications(EObjectType::PatternPage), std::vector<uint32_t>{NOTIFY_LIST});
}

TEST_F(PatternLibrary, AppendRebuildAsksForTheLabelThenEachParameter)
{
    CPatternCopy copy;
    // A copy starts as the unknown type with its default label and duration, until the caller
    // fills it.
    EXPECT_EQ(copy.GetPattern().GetType(), 31);
    EXPECT_EQ(copy.GetPattern().GetLabel(), "Unknown");
    EXPECT_FLOAT_EQ(copy.GetPattern().GetDuration(), 5.0f);
    copy.GetPattern().AssignLabel("Blinds");
    copy.GetParameters().push_back(CBasePatternParameter::CBasePatternParameterOf(
        "Background", CArgument::CArgumentOfColourRgba(CColourRgba(10, 20, 30))));
    copy.GetParameters().push_back(
        CBasePatternParameter::CBasePatternParameterOf("Bounce", CArgument::CArgumentOfBool(true)));
    CMacroBatch batch;
    // The two numbers are the page and the pattern that the requests will address. Five requests
    // come out: one for the label of the pattern, and a label and a value for each of the two
    // parameters. The label of the pattern itself has no parameter index, hence the -1 in the
    // first row below.
    copy.AppendRebuild(batch, 2, 7);
    ASSERT_EQ(batch.GetCount(), 5u);
    struct Expected {
        std::int32_t type;
        std::int32_t command;
        std::int32_t index2;
    };
    const Expected expected[] = {
        {EObjectType::Pattern, ECommand::SetLabel, -1},
        {EObjectType::PatternParameter, ECommand::SetLabel, 0},
        {EObjectType::PatternParameter, ECommand::SetValue, 0},
        {EObjectType::PatternParameter, ECommand::SetLabel, 1},
        {EObjectType::PatternParameter, ECommand::SetValue, 1},
    };
    for (std::uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CMacro macro = batch.Get(i);
        EXPECT_EQ(macro.GetObjectType(), expected[i].type);
        EXPECT_EQ(macro.GetCommand(), expected[i].command);
        EXPECT_EQ(macro.GetIndex0(), 2);
        EXPECT_EQ(macro.GetIndex1(), 7);
        EXPECT_EQ(macro.GetIndex2(), expected[i].index2);
    }
    EXPECT_EQ(batch.Get(0).GetValue().GetString(), "Blinds");
    EXPECT_EQ(batch.Get(3).GetValue().GetString(), "Bounce");
    EXPECT_TRUE(batch.Get(4).GetValue().GetBool());

    // Played onto a pattern, the values land and the labels change nothing.
    CPatternPage* page = manager.AddPage(-1, true, false);
    page->AddPattern(9, true, -1);
    for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
        // Each request is copied and pointed at page 0, pattern 0, since the batch was built for
        // another address. The label requests for the parameters have no effect, because a
        // parameter does not take a new label.
        CMacro macro = batch.Get(i);
        macro.SetIndex0(0);
        macro.SetIndex1(0);
        manager.OnMacro(macro);
    }
    CPattern* pattern = page->GetPattern(0);
    EXPECT_EQ(pattern->GetLabel(), "Blinds");
    EXPECT_EQ(pattern->GetParameter(0)->GetLabel(), "Background");
    EXPECT_EQ(CColourRgba(pattern->GetParameter(0)->GetValue().GetColourValue()), CColourRgba(10, 20, 30));
    EXPECT_TRUE(pattern->GetParameter(1)->GetValue().GetBool());
}

// ---------------------------------------------------------------- the section

TEST_F(PatternLibrary, TheSectionReadsTypesByTheirNamesOldAndNew)
{
    std::string section = "<patterns><page label=\"Looks\">";
    // The label repeats the type text, so the pattern can be recognised after its type has been
    // resolved. A name that nobody knows gives type 31 instead of dropping the pattern, and case
    // is ignored, as "rainbow STREAK" shows.
    for (const char* name : {"Vortex", "Spectrum", "Fill", "Scan", "Unknown", "nonsense", "rainbow STREAK"})
        section += std::string("<pattern type=\"") + name + "\" label=\"" + name + "\"/>";
    section += "</page></patterns>";
    const TiXmlElement element = Parse(section);
    manager.ReadXml(&element);
    ASSERT_EQ(manager.GetCount(), 1u);
    CPatternPage* page = manager.GetPage(0);
    EXPECT_EQ(page->GetLabel(), "Looks");
    std::vector<std::int32_t> types;
    for (std::uint32_t i = 0; i < page->GetCount(); ++i)
        types.push_back(page->GetPattern(static_cast<std::int32_t>(i))->GetType());
    EXPECT_EQ(types, (std::vector<std::int32_t>{4, 10, 0, 7, 31, 31, 17}));
    EXPECT_FALSE(manager.IsModified());

    TiXmlElement written("patterns");
    manager.WriteXml(written);
    const std::string text = Print(written);
    // Writing uses the current name of the type, not the text that was read: "Vortex" becomes
    // "Gradient Spiral" and "nonsense" becomes "Unknown". The labels keep the old text.
    EXPECT_NE(text.find("<pattern type=\"Unknown\" label=\"nonsense\""), std::string::npos) << text;
    EXPECT_NE(text.find("<pattern type=\"Gradient Spiral\" label=\"Vortex\">"), std::string::npos) << text;
}

TEST_F(PatternLibrary, ThePageKeepsItsFirstThirtyTwoPatternsAndOnlyElementsMakePages)
{
    // Comments and loose text are nodes next to the page. Counting them as pages would give more
    // than one page here.
    std::string section = "<patterns><!-- a comment -->text<page label=\"Big\">";
    // The section offers 40 patterns; the first 32 fill the page and the other 8 are left out
    // without an error.
    for (int i = 0; i < 40; ++i)
        section += "<pattern type=\"Static Fill\"/>";
    section += "</page><!-- another --></patterns>";
    const TiXmlElement element = Parse(section);
    manager.ReadXml(&element);
    ASSERT_EQ(manager.GetCount(), 1u);
    EXPECT_EQ(manager.GetPage(0)->GetCount(), 32u);
    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(parent.Notifications(EObjectType::PatternManager).back(), NOTIFY_LIST);
}

TEST_F(PatternLibrary, AnEmptySectionLoadsTheDefaultPageUnmodified)
{
    // This page must be gone after the load, because reading replaces what the library held, even
    // if the section names no page.
    manager.AddPage(-1, false, false);
    const TiXmlElement element = Parse("<patterns><!-- nothing --></patterns>");
    manager.ReadXml(&element);
    ASSERT_EQ(manager.GetCount(), 1u);
    EXPECT_EQ(manager.GetPage(0)->GetCount(), 31u);
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(PatternLibrary, ParametersLoadByLabelInAnyCaseAndMissingOnesKeepTheirDefaults)
{
    // The label "background" differs in case from the parameter's own, and "Nothing" belongs to no
    // parameter and is skipped. The first pattern names no Bounce and the second no Stretch, so
    // these keep false and true. The second pattern has no label either and takes the name of its
    // type. The colour 0x102030 splits into 16, 32 and 48.
    const TiXmlElement element = Parse(
        "<patterns><page label=\"P\">"
        "<pattern type=\"Gradient Scan\" label=\"Scan\">"
        "<parameter label=\"background\"><argument type=\"Colour\">0x102030</argument></parameter>"
        "<parameter label=\"Nothing\"><argument type=\"Bool\">on</argument></parameter>"
        "</pattern>"
        "<pattern type=\"Movie\"><parameter label=\"PATH\"><argument type=\"Path\">/a/b.mov</argument></parameter>"
        "<parameter label=\"Saturation\"><argument type=\"Float\">0.25</argument></parameter></pattern>"
        "</page></patterns>");
    manager.ReadXml(&element);
    CPatternPage* page = manager.GetPage(0);
    ASSERT_EQ(page->GetCount(), 2u);
    CPattern* scan = page->GetPattern(0);
    EXPECT_EQ(CColourRgba(scan->FindParameter("Background")->GetValue().GetColourValue()), CColourRgba(16, 32, 48));
    EXPECT_FALSE(scan->FindParameter("Bounce")->GetValue().GetBool());
    CPattern* movie = page->GetPattern(1);
    EXPECT_EQ(movie->GetLabel(), "Movie");
    EXPECT_EQ(movie->FindParameter("Path")->GetValue().GetPath(), "/a/b.mov");
    EXPECT_FLOAT_EQ(movie->FindParameter("Saturation")->GetValue().GetFloat(), 0.25f);
    EXPECT_TRUE(movie->FindParameter("Stretch")->GetValue().GetBool());
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(PatternLibrary, WrittenSectionsReadBackToTheSameText)
{
    manager.ResetToDefault();
    CPatternPage* second = manager.AddPage(-1, false, false);
    // The ampersand and the quotes have to be escaped in an attribute, so this label tests that
    // they survive writing and reading.
    second->SetLabel("Second & \"quoted\"");
    CPattern* scan = second->AddPattern(7, false, -1);
    scan->FindParameter("Bounce")->SetValue(CArgument::CArgumentOfBool(true));
    scan->FindParameter("Background")->SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(1, 2, 3)));
    second->AddPattern(29, false, -1)->FindParameter("Path")->SetValue(CArgument::CArgumentOfString("/x/y z.mov"));
    TiXmlElement first("patterns");
    manager.WriteXml(first);
    // The default page and the edits above had set the flag; writing the section clears it.
    EXPECT_FALSE(manager.IsModified());
    const std::string text = Print(first);
    EXPECT_EQ(text.find("Duration"), std::string::npos);

    // The text is read into a second manager and written again. Comparing the two texts covers
    // pages, labels, types and parameters at once, without a list of what to compare.
    CPatternManager other(&parent);
    const TiXmlElement reread = Parse(text);
    other.ReadXml(&reread);
    EXPECT_FALSE(other.IsModified());
    TiXmlElement again("patterns");
    other.WriteXml(again);
    EXPECT_EQ(Print(again), text);
}

} // namespace
