// The pattern library in its slot of a running engine: requests posted from
// the user-interface side cross to the engine thread, and what the library
// answers and announces comes back through the hub's delivery.
#include "../TestEngineParts.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternManagerSlot.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace enginetest;

namespace {

using namespace std::chrono_literals;

// The value goes with up to three indexes that address its target: in the requests below index 0
// is a page, index 1 a pattern or a position on that page, index 2 a parameter. An index left at
// -1 is not given, so an Add without a position appends.
CMacro Request(std::int32_t type, std::int32_t command, std::int32_t index0 = -1, std::int32_t index1 = -1,
               std::int32_t index2 = -1, const CArgument& value = CArgument())
{
    CMacro macro(type, command);
    macro.SetIndex0(index0);
    macro.SetIndex1(index1);
    macro.SetIndex2(index2);
    macro.SetValue(value);
    return macro;
}

class PatternEngine : public ::testing::Test
{
protected:
    // The factory answers for one slot only; every other slot gets an empty CPartSlot, so what
    // reaches the hub comes from an engine without those parts.
    PatternEngine()
        : engine(
              [](EPartSlot slot, CEngine& owner) {
                  return slot == EPartSlot::PatternManager ? MakePatternManagerSlot(owner) : CPartSlot{};
              },
              true)
    {
        engine.SetProxy(&hub);
    }

    // Posts the requests as one batch, then a count request that marks the
    // end, and gives back every macro delivered before the mark's answer.
    std::vector<CMacro> Send(const std::vector<CMacro>& requests)
    {
        CMacroBatch batch;
        for (const CMacro& macro : requests)
            batch.Add(macro);
        engine.Post(batch);
        CMacroBatch mark;
        // The mark is recognised by object type and index 777 alone, so no request under test may
        // use that pair. It works because batches are answered in the order they were posted: once
        // the mark's answer is seen, the earlier answers have been seen too.
        mark.Add(Request(EObjectType::PatternManager, ECommand::GetCount, 777));
        engine.Post(mark);
        std::vector<CMacro> delivered;
        // The engine thread answers in its own time, so delivery is polled: 2000 passes with a 5
        // ms sleep give it at least ten seconds before the test fails.
        for (int i = 0; i < 2000; ++i) {
            engine.DeliverToProxy();
            bool marked = false;
            for (const CMacroBatch& received : hub.Batches())
                for (std::uint32_t j = 0; j < received.GetCount(); ++j) {
                    const CMacro macro = received.Get(j);
                    if (macro.GetObjectType() == EObjectType::PatternManager && macro.GetIndex0() == 777)
                        marked = true;
                    else if (!marked)
                        delivered.push_back(macro);
                }
            // Emptied after each pass, or the next pass would collect the same macros a second
            // time.
            hub.Clear();
            if (marked)
                return delivered;
            std::this_thread::sleep_for(5ms);
        }
        ADD_FAILURE() << "no answer from the engine thread";
        return delivered;
    }
    // The labels of the patterns on page 0, asked through the hub.
    std::vector<std::string> Labels()
    {
        const std::vector<CMacro> count = Send({Request(EObjectType::PatternPage, ECommand::GetCount, 0)});
        // Exactly one answer is expected. Anything else returns a label that no row expects, which
        // fails the comparison without reading count[0] of an empty vector.
        if (count.size() != 1)
            return {"?"};
        std::vector<CMacro> asks;
        for (std::uint32_t i = 0; i < count[0].GetValue().GetUnsigned(); ++i)
            asks.push_back(Request(EObjectType::Pattern, ECommand::GetLabel, 0, static_cast<std::int32_t>(i)));
        std::vector<std::string> labels;
        // The result carries no positions of its own: labels stand in page order because the
        // answers arrive in the order of the asks.
        for (const CMacro& answer : Send(asks))
            labels.push_back(answer.GetValue().GetString());
        return labels;
    }
    // Page 0 emptied and filled with patterns labelled A, B, C.
    void PageOfThree()
    {
        // Clear makes the helper repeatable within a test. The page is added with false and starts
        // empty; with true it would come filled with patterns.
        std::vector<CMacro> setup = {Request(EObjectType::PatternManager, ECommand::Clear),
                                     Request(EObjectType::PatternManager, ECommand::Add, -1, -1, -1,
                                             CArgument::CArgumentOfBool(false))};
        const char* labels[] = {"A", "B", "C"};
        for (std::int32_t i = 0; i < 3; ++i) {
            // Each Add appends, so the new pattern stands at position i on the emptied page, and
            // the SetLabel right after it can address it there.
            setup.push_back(Request(EObjectType::PatternPage, ECommand::Add, 0, -1, -1, CArgument::CArgumentOfUnsigned(0)));
            setup.push_back(Request(EObjectType::Pattern, ECommand::SetLabel, 0, i, -1,
                                    CArgument::CArgumentOfString(labels[i])));
        }
        // Send returns only after the mark, so the notices of this set-up are used up here and
        // can't mix with those of the request under test.
        Send(setup);
    }
    static std::vector<std::uint32_t> Notifications(const std::vector<CMacro>& macros, std::int32_t type)
    {
        std::vector<std::uint32_t> numbers;
        for (const CMacro& macro : macros)
            if (macro.GetObjectType() == type && macro.GetCommand() == ECommand::Notify)
                numbers.push_back(macro.GetValue().GetUnsigned());
        return numbers;
    }

    // The hub is declared before the engine, so it is built first and destroyed last. The engine
    // holds its address, so this order must stay.
    BatchCollector hub;
    TestEngine engine;
};

TEST_F(PatternEngine, AddPlacesThePatternAtTheRequestedPosition)
{
    struct Row {
        std::int32_t position;
        std::vector<std::string> expected;
    };
    // Type 7 arrives under its own label, Gradient Scan. Position 3 equals the count of the list
    // and still is accepted, with the same result as -1.
    const Row rows[] = {
        {0, {"Gradient Scan", "A", "B", "C"}},
        {1, {"A", "Gradient Scan", "B", "C"}},
        {3, {"A", "B", "C", "Gradient Scan"}},
        {-1, {"A", "B", "C", "Gradient Scan"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        PageOfThree();
        const std::vector<CMacro> sent = Send(
            {Request(EObjectType::PatternPage, ECommand::Add, 0, row.position, -1, CArgument::CArgumentOfUnsigned(7))});
        // Comparing the whole vector also proves that the page sends its list notice once, not
        // once per moved pattern.
        EXPECT_EQ(Notifications(sent, EObjectType::PatternPage), std::vector<std::uint32_t>{NOTIFY_LIST});
        EXPECT_EQ(Labels(), row.expected);
    }
}

TEST_F(PatternEngine, TheThirtyThirdPatternIsRefusedWithNothingSent)
{
    PageOfThree();
    std::vector<CMacro> fill;
    // Three patterns from the set-up and 29 more make 32, the most a page takes.
    for (int i = 0; i < 29; ++i)
        fill.push_back(Request(EObjectType::PatternPage, ECommand::Add, 0, -1, -1, CArgument::CArgumentOfUnsigned(1)));
    Send(fill);
    // Position 0 is valid in itself, so only the full page can be the reason for the refusal. The
    // empty result means neither an answer nor a notice.
    const std::vector<CMacro> sent =
        Send({Request(EObjectType::PatternPage, ECommand::Add, 0, 0, -1, CArgument::CArgumentOfUnsigned(2))});
    EXPECT_TRUE(sent.empty());
    const std::vector<CMacro> count = Send({Request(EObjectType::PatternPage, ECommand::GetCount, 0)});
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(count[0].GetValue().GetUnsigned(), 32u);
}

TEST_F(PatternEngine, MoveAndRemoveActOnlyInsideTheList)
{
    struct Row {
        const char* what;
        CMacro request;
        std::vector<std::string> expected;
    };
    // Index 1 names the pattern to move and the value is the offset. From 2, +1 would leave the
    // list, as would -1 from 0. An offset of 2 from 0 would land inside it, yet the order must
    // stay. Remove takes its target in the value, as a position or as a label.
    const std::vector<Row> rows = {
        {"last +1", Request(EObjectType::PatternPage, ECommand::Move, 0, 2, -1, CArgument::CArgumentOfFloat(1.0f)),
         {"A", "B", "C"}},
        {"first -1", Request(EObjectType::PatternPage, ECommand::Move, 0, 0, -1, CArgument::CArgumentOfFloat(-1.0f)),
         {"A", "B", "C"}},
        {"by 2", Request(EObjectType::PatternPage, ECommand::Move, 0, 0, -1, CArgument::CArgumentOfFloat(2.0f)),
         {"A", "B", "C"}},
        {"first +1", Request(EObjectType::PatternPage, ECommand::Move, 0, 0, -1, CArgument::CArgumentOfFloat(1.0f)),
         {"B", "A", "C"}},
        {"by position", Request(EObjectType::PatternPage, ECommand::Remove, 0, -1, -1, CArgument::CArgumentOfUnsigned(1)),
         {"A", "C"}},
        {"by capitals", Request(EObjectType::PatternPage, ECommand::Remove, 0, -1, -1, CArgument::CArgumentOfString("C")),
         {"A", "B"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from A, B, C again, so a move or removal doesn't carry over into the
        // next row.
        PageOfThree();
        Send({row.request});
        EXPECT_EQ(Labels(), row.expected);
    }
}

TEST_F(PatternEngine, NewPagesTakeTheFirstFreeLabel)
{
    // The second page is renamed in lower case. Since the new page is expected to become Page03, a
    // label counts as taken whatever its capitals; otherwise Page02 would be free.
    Send({Request(EObjectType::PatternManager, ECommand::Clear),
          Request(EObjectType::PatternManager, ECommand::Add, -1, -1, -1, CArgument::CArgumentOfBool(false)),
          Request(EObjectType::PatternManager, ECommand::Add, -1, -1, -1, CArgument::CArgumentOfBool(true)),
          Request(EObjectType::PatternPage, ECommand::SetLabel, 1, -1, -1, CArgument::CArgumentOfString("page02"))});
    // Inserted at index 0, the new page pushes the others up by one, which is why the filled page
    // is asked for at index 2 below.
    Send({Request(EObjectType::PatternManager, ECommand::Add, 0, -1, -1, CArgument::CArgumentOfBool(false))});
    const std::vector<CMacro> labels = Send({Request(EObjectType::PatternPage, ECommand::GetLabel, 0),
                                             Request(EObjectType::PatternPage, ECommand::GetCount, 2)});
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].GetValue().GetString(), "Page03");
    EXPECT_EQ(labels[1].GetValue().GetUnsigned(), 31u);
}

TEST_F(PatternEngine, ParameterValuesAreCheckedAndAnnounced)
{
    Send({Request(EObjectType::PatternManager, ECommand::Clear),
          Request(EObjectType::PatternManager, ECommand::Add, -1, -1, -1, CArgument::CArgumentOfBool(true))});
    // Gradient Radial's "Background" (3, 0) and Image's "Path" (28, 0).
    struct Row {
        const char* what;
        std::int32_t pattern;
        CArgument value;
        bool announced;
    };
    // The rows build on each other, as the page is made only once: rows three and four repeat the
    // path set by row two, and the last row repeats the colour before it. A value of the wrong
    // kind and a value already held are both silent.
    const std::vector<Row> rows = {
        {"Bool onto Colour", 3, CArgument::CArgumentOfBool(true), false},
        {"String onto Path", 28, CArgument::CArgumentOfString("/pictures/a.png"), true},
        {"the same text again", 28, CArgument::CArgumentOfString("/pictures/a.png"), false},
        {"the same Path", 28, CArgument::CArgumentOfPath("/pictures/a.png"), false},
        {"a new colour", 3, CArgument::CArgumentOfColourRgba(CColourRgba(9, 8, 7)), true},
        {"that colour again", 3, CArgument::CArgumentOfColourRgba(CColourRgba(9, 8, 7)), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<CMacro> sent =
            Send({Request(EObjectType::PatternParameter, ECommand::SetValue, 0, row.pattern, 0, row.value)});
        ASSERT_EQ(sent.size(), row.announced ? 1u : 0u);
        if (row.announced) {
            // A change is announced as a GetValue macro that carries the full address, the same
            // form as the answer to a question.
            EXPECT_EQ(sent[0].GetCommand(), ECommand::GetValue);
            EXPECT_EQ(sent[0].GetIndex1(), row.pattern);
            EXPECT_EQ(sent[0].GetIndex2(), 0);
        }
    }
    // The text was sent as a String, but the parameter keeps its own kind and gives it back as a
    // Path.
    const std::vector<CMacro> path = Send({Request(EObjectType::PatternParameter, ECommand::GetValue, 0, 28, 0)});
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0].GetValue().GetKind(), ArgumentKind::Path);
    EXPECT_EQ(path[0].GetValue().GetPath(), "/pictures/a.png");
}

TEST_F(PatternEngine, LabelsAndReleasesTravelWithTheirAddress)
{
    PageOfThree();
    // The pattern at position 1 is already called B, so setting that label again is no change and
    // sends nothing.
    EXPECT_TRUE(Send({Request(EObjectType::Pattern, ECommand::SetLabel, 0, 1, -1, CArgument::CArgumentOfString("B"))})
                    .empty());
    const std::vector<CMacro> removed =
        Send({Request(EObjectType::PatternPage, ECommand::Remove, 0, -1, -1, CArgument::CArgumentOfUnsigned(1))});
    std::vector<CMacro> releases;
    for (const CMacro& macro : removed)
        if (macro.GetObjectType() == EObjectType::Pattern && macro.GetValue().GetUnsigned() == NOTIFY_RELEASE)
            releases.push_back(macro);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].GetIndex0(), 0);
    // The release still names the page, but no position: the removed pattern no longer has one.
    EXPECT_EQ(releases[0].GetIndex1(), -1);
    EXPECT_EQ(Notifications(removed, EObjectType::PatternPage), std::vector<std::uint32_t>{NOTIFY_LIST});
}

} // namespace
