/*
 * Tests a single CPersRange with both of its neighbours replaced by recorders. Commands go
 * straight into OnMacro; notifications and replies come out at the parent, while the owner
 * supplies the address and hears of the first modified mark and of offset changes. The fixture's
 * range starts with function 22, offset 3, minimum 10 and maximum 200, and the expected values in
 * the tests follow from these numbers. Digests are compared with hashes computed by Python, so
 * python3 must be there when the tests run.
 */
#include "engine/personality/PersRange.h"
#include "engine/personality/PersRangeOwner.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "../RecordingParent.h"
#include "support/RunCommand.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cctype>
#include <string>
#include <vector>

using enginetest::RecordingParent;

namespace {

// Stands where a wheel would: a model wheel at manufacturer 2, model 5,
// wheel 1, holding the range at position 3.
class RecordingOwner : public CPersRangeOwner
{
public:
    // Fills four indices and leaves the fifth alone, which the edit test later reads back as -1.
    void FillRangeAddress(const CPersRange&, CMacro& macro) const override
    {
        macro.SetIndex0(2);
        macro.SetIndex1(5);
        macro.SetIndex2(1);
        macro.SetIndex3(3);
    }
    void OnRangeModified(const CPersRange&) override { ++modifiedMarks; }
    // Stores the offset as it is during the call, so the list also shows that the range already
    // holds its new value when it tells the owner.
    void OnRangeChannelChanged(const CPersRange& range) override { channels.push_back(range.GetOffset()); }

    int modifiedMarks = 0;
    std::vector<int32_t> channels;
};

struct PersRangeTest : ::testing::Test
{
    // The range is given pointers to the parent and the owner, so both are declared before it:
    // they are built first and destroyed last.
    RecordingParent parent;
    RecordingOwner owner;
    CPersRange range{&parent, &owner, EObjectType::PersModelRange, CChannelFunction(22, 3, 10, 200)};

    CMacro Request(int32_t command, const CArgument& first = CArgument(), const CArgument& second = CArgument())
    {
        // Carries the same address that RecordingOwner fills in, as a message meant for this range
        // would.
        CMacro macro(EObjectType::PersModelRange, command);
        macro.SetIndex0(2);
        macro.SetIndex1(5);
        macro.SetIndex2(1);
        macro.SetIndex3(3);
        macro.SetValue(first);
        macro.SetValue2(second);
        return macro;
    }
    void Send(int32_t command, const CArgument& first = CArgument(), const CArgument& second = CArgument())
    {
        range.OnMacro(Request(command, first, second));
    }
};

CArgument U(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}

// The SHA-1 of each text as python3's hashlib gives it, in one run.
std::vector<std::string> Sha1Hex(const std::vector<std::string>& texts)
{
    // Each text goes to the shell between single quotes and so must not contain one. Python prints
    // one digest on each line, in the order of the arguments.
    std::string command = "python3 -c 'import hashlib,sys\nfor t in sys.argv[1:]: print(hashlib.sha1(t.encode()).hexdigest())'";
    for (const std::string& text : texts)
        command += " '" + text + "'";
    std::string out;
    RunCommand(command, &out);
    std::vector<std::string> digests;
    // Cuts the output at each line end and drops anything after the last one. Too little output
    // gives a shorter list, so the caller checks the size before using an index.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        digests.push_back(out.substr(start, end - start));
    return digests;
}

// The usual lower-case hex form: the words in order, each high byte first.
std::string Hex(const CDigest& digest)
{
    std::string text = digest.ToText();
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST_F(PersRangeTest, TakesTheChannelFunctionAndStartsUnmodified)
{
    EXPECT_EQ(range.GetOffset(), 3);
    EXPECT_EQ(range.GetMin(), 10);
    EXPECT_EQ(range.GetMax(), 200);
    EXPECT_EQ(range.GetFunction(), 22);
    EXPECT_FALSE(range.IsModified());
    EXPECT_TRUE(range.GetChannelFunction().Equals(CChannelFunction(22, 3, 10, 200)));
    EXPECT_TRUE(range.GetChannelFunction().IsDefined());
}

TEST_F(PersRangeTest, EditsReportAtTheOwnersAddressAndMarkTheOwner)
{
    // Setting the value already held is no edit: nothing is sent and neither the range nor the
    // owner is marked.
    Send(ECommand::ccSetMin, U(10));
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_FALSE(range.IsModified());
    EXPECT_EQ(owner.modifiedMarks, 0);

    Send(ECommand::ccSetMin, U(300)); // low 8 bits: 44
    EXPECT_EQ(range.GetMin(), 44);
    ASSERT_EQ(parent.notified.size(), 1u);
    const CMacro& note = parent.notified[0];
    EXPECT_EQ(note.GetObjectType(), EObjectType::PersModelRange);
    EXPECT_EQ(note.GetCommand(), ECommand::Notify);
    EXPECT_EQ(note.GetValue().GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(note.GetValue().GetUnsigned(), uint32_t(NOTIFY_MIN));
    EXPECT_EQ(note.GetIndex0(), 2);
    EXPECT_EQ(note.GetIndex3(), 3);
    // The owner left this index alone, since a range directly on a model wheel needs only four.
    EXPECT_EQ(note.GetIndex4(), -1);
    EXPECT_TRUE(range.IsModified());
    EXPECT_EQ(owner.modifiedMarks, 1);

    // Marked once: later edits do not mark the owner again.
    Send(ECommand::ccSetMax, U(201));
    EXPECT_EQ(parent.Notifications(EObjectType::PersModelRange), (std::vector<uint32_t>{NOTIFY_MIN, NOTIFY_MAX}));
    EXPECT_EQ(owner.modifiedMarks, 1);
    EXPECT_TRUE(owner.channels.empty());

    // Each value of the pair lands in its own field, the first in the minimum and the second in
    // the maximum.
    Send(ECommand::ccSetMinMax, U(1), U(2));
    EXPECT_EQ(range.GetMin(), 1);
    EXPECT_EQ(range.GetMax(), 2);
    EXPECT_TRUE(parent.batches.empty()); // setters answer nothing
}

TEST_F(PersRangeTest, OffsetIsHeldAndTellsTheOwner)
{
    struct Case {
        uint32_t sent;
        int32_t stored;
        bool reported;
    };
    // The rows share one range, so each depends on the one before. 600 is held at 511, and sending
    // 511 next then changes nothing. The value is limited as an unsigned number, so the bits of -7
    // count as very large and end at 511, not at 0.
    const Case cases[] = {
        {3, 3, false}, {600, 511, true}, {511, 511, false}, {7, 7, true},
        {0xFFFFFFF9u, 511, true}, // -7 taken as unsigned
        {0, 0, true},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the count below belongs to that row alone.
        parent.Clear();
        Send(ECommand::ccSetOffset, U(c.sent));
        EXPECT_EQ(range.GetOffset(), c.stored) << c.sent;
        EXPECT_EQ(parent.notified.size(), c.reported ? 1u : 0u) << c.sent;
        if (c.reported) {
            EXPECT_EQ(parent.Notifications(EObjectType::PersModelRange).at(0), uint32_t(NOTIFY_OFFSET));
        }
    }
    // Four of the six rows changed the offset, and the owner heard of exactly those.
    EXPECT_EQ(owner.channels, (std::vector<int32_t>{511, 7, 511, 0}));
}

TEST_F(PersRangeTest, FlipSwapsAndReportsMinThenMax)
{
    CPersRange full(&parent, &owner, EObjectType::PersModeRange, CChannelFunction(0, 0, 0, 255));
    // The macro carries no indices, which shows that the range acts on a command without comparing
    // the address with its own.
    full.OnMacro(CMacro(EObjectType::PersModeRange, ECommand::ccFlip));
    // A minimum above the maximum is a valid state: it is how a reversed range is held.
    EXPECT_EQ(full.GetMin(), 255);
    EXPECT_EQ(full.GetMax(), 0);
    EXPECT_EQ(parent.Notifications(EObjectType::PersModeRange), (std::vector<uint32_t>{NOTIFY_MIN, NOTIFY_MAX}));

    parent.Clear();
    // With equal ends a swap changes nothing, so there is neither a report nor a mark.
    CPersRange single(&parent, &owner, EObjectType::PersModeRange, CChannelFunction(0, 0, 7, 7));
    single.Flip();
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_FALSE(single.IsModified());
}

TEST_F(PersRangeTest, GettersWithTheAskersValuesAnswerOnlyOnADifference)
{
    struct Case {
        const char* name;
        int32_t command;
        CArgument first, second;
        bool answers;
        uint32_t value1, value2;
    };
    // The asker sends the values it already knows and gets a reply only if one is out of date; a
    // pair comes back whole even if just one half differs. Minimum and maximum are compared by
    // their low 8 bits: 266 is 256 + 10 and 456 is 256 + 200, so that pair counts as the same.
    const std::vector<Case> cases = {
        {"type same", ECommand::ccGetType, U(22), CArgument(), false, 0, 0},
        {"type differs", ECommand::ccGetType, U(21), CArgument(), true, 22, 0},
        {"offset+type same", ECommand::ccGetOffsetType, U(3), U(22), false, 0, 0},
        {"offset differs", ECommand::ccGetOffsetType, U(4), U(22), true, 3, 22},
        {"type of pair differs", ECommand::ccGetOffsetType, U(3), U(0), true, 3, 22},
        {"min always", ECommand::ccGetMin, CArgument(), CArgument(), true, 10, 0},
        {"max always", ECommand::ccGetMax, CArgument(), CArgument(), true, 200, 0},
        {"min/max same", ECommand::ccGetMinMax, U(10), U(200), false, 0, 0},
        {"min/max same low bytes", ECommand::ccGetMinMax, U(266), U(456), false, 0, 0},
        {"max differs", ECommand::ccGetMinMax, U(10), U(201), true, 10, 200},
        {"offset same", ECommand::ccGetOffset, U(3), CArgument(), false, 0, 0},
        {"offset differs", ECommand::ccGetOffset, U(0), CArgument(), true, 3, 0},
        {"not a range command", ECommand::GetLabel, CArgument(), CArgument(), false, 0, 0},
    };
    for (const Case& c : cases) {
        parent.Clear();
        Send(c.command, c.first, c.second);
        ASSERT_EQ(parent.batches.size(), c.answers ? 1u : 0u) << c.name;
        if (!c.answers)
            continue;
        const CMacro reply = parent.Replies().at(0);
        EXPECT_EQ(reply.GetCommand(), c.command) << c.name;
        EXPECT_EQ(reply.GetObjectType(), EObjectType::PersModelRange) << c.name;
        EXPECT_EQ(reply.GetIndex1(), 5) << c.name;
        EXPECT_EQ(reply.GetValue().GetKind(), ArgumentKind::Unsigned) << c.name;
        EXPECT_EQ(reply.GetValue().GetUnsigned(), c.value1) << c.name;
        // A second value of 0 in a row means that it is not checked, not that the reply must hold
        // 0.
        if (c.value2 != 0) {
            EXPECT_EQ(reply.GetValue2().GetUnsigned(), c.value2) << c.name;
        }
    }
    // Asking must leave no mark, or merely showing a range would count as an edit.
    EXPECT_FALSE(range.IsModified());
}

TEST_F(PersRangeTest, DigestIsTheSha1OfItsFieldsAsText)
{
    // Each text is offset, minimum, maximum and function without separators. 3, 10, 200, 22 gives
    // 31020022; after the maximum is set to 0 it becomes 310022; and 511, 255, 1, 63 gives the
    // last one.
    const std::vector<std::string> expected = Sha1Hex({"31020022", "310022", "511255163"});
    ASSERT_EQ(expected.size(), 3u);

    Send(ECommand::ccDigest);
    Send(ECommand::ccDigest); // answers also when nothing changed
    ASSERT_EQ(parent.batches.size(), 2u);
    const CMacro reply = parent.Replies().at(0);
    EXPECT_EQ(reply.GetValue().GetKind(), ArgumentKind::Digest);
    EXPECT_EQ(Hex(reply.GetValue().GetDigest()), expected[0]);

    // The twin has another object type but equal values. Equal digests show that the type is left
    // out, so ranges in different places can be compared.
    CPersRange twin(&parent, &owner, EObjectType::PersModeSubSlotRange, CChannelFunction(22, 3, 10, 200));
    EXPECT_TRUE(twin.GetDigest().Equals(range.GetDigest()));

    // An edit makes the cached digest stale.
    range.SetMax(0);
    EXPECT_EQ(Hex(range.GetDigest()), expected[1]);
    CPersRange far(&parent, &owner, EObjectType::PersModelRange, CChannelFunction(63, 511, 255, 1));
    EXPECT_EQ(Hex(far.GetDigest()), expected[2]);
}

TEST_F(PersRangeTest, WritingGivesTheRangeElementAndClearsTheMark)
{
    CPersRange lsb(&parent, &owner, EObjectType::PersModelSlotRange, CChannelFunction(23, 4, 0, 255));
    // Marks the range first; without this the check that writing clears the mark would prove
    // nothing.
    lsb.SetMin(1);
    ASSERT_TRUE(lsb.IsModified());
    TiXmlElement wheel("wheel");
    lsb.WriteXml(&wheel);
    range.WriteXml(&wheel);
    EXPECT_FALSE(lsb.IsModified());
    TiXmlPrinter printer;
    // Stream printing leaves out indents and line breaks, so the result can be compared as one
    // string.
    printer.SetStreamPrinting();
    wheel.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()),
              "<wheel><range function=\"White LSB\" offset=\"4\">1,255</range>"
              "<range function=\"White\" offset=\"3\">10,200</range></wheel>");

    lsb.SetMin(2);
    // With no element to write into, nothing was saved, so the mark must stay.
    lsb.WriteXml(nullptr);
    EXPECT_TRUE(lsb.IsModified());

    // Clearing comes from the owner and does not mark it.
    const int marks = owner.modifiedMarks;
    // Only setting the mark goes to the owner. The owner clears its ranges itself, and being told
    // about it in turn would mark it again.
    lsb.SetModified(false);
    EXPECT_EQ(owner.modifiedMarks, marks);
}
