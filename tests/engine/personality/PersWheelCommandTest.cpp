/*
 * Drives a CPersWheel through request macros and checks what comes back. Send hands a macro
 * straight to the wheel's OnMacro; answers to questions are read from the manufacturer's batches
 * with Replies, while changes show up as single notifications read with Reports. Both records keep
 * growing, so a test clears them between its setup and the step it checks. The cases cover
 * questions, adding, removing and moving slots and ranges, and the routing of macros to a wheel's
 * children.
 */
#include "engine/personality/PersWheel.h"

#include "../libraries/LibraryTestSupport.h"
#include "PersTestSupport.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersMode.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlot.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using perstest::Reports;
using perstest::Request;
using perstest::TestManufacturer;
using Lines = std::vector<std::string>;

namespace
{
constexpr int kOn = 0;
constexpr int kLinear = 8;

// The kind of an argument matters as much as its value: the wheel picks the variant of an add by
// it, so the tests build each kind explicitly.
CArgument U(uint32_t n)
{
    return CArgument::CArgumentOfUnsigned(n);
}
CArgument F(float f)
{
    return CArgument::CArgumentOfFloat(f);
}

// The order of the members matters. The folder is made before the gobo manager that reads it, and
// the models, which hold a plain pointer to that manager, are destroyed before it, because members
// go in reverse order.
class PersWheelCommandTest : public ::testing::Test
{
protected:
    PersWheelCommandTest()
    {
        librarytest::MakeGoboLibrary(resources.Path() / "glyphs" / "gobo" / "Standard", "GB_", "Standard",
                                     {"Open.gif", "Closed.gif"});
        // The files have to be in place by now, since the manager is loaded from this folder.
        gobos = std::make_unique<CGoboManager>(resources.Path().string());
        gobos->Load();
        model = manufacturer.AddModel(nullptr, gobos.get());
        // Drops what making the model may have recorded, so that each test counts from zero.
        manufacturer.ClearRecords();
    }
    // A model wheel: its address is 3, 0, index.
    CPersWheel* Wheel(uint32_t part) { return model->AddWheel(part, -1, true); }
    // Calls the wheel itself, so the address does not choose which wheel answers. It is filled in
    // because replies carry it back.
    void Send(CPersWheel* wheel, int32_t command, const CArgument& v1 = CArgument(),
              const CArgument& v2 = CArgument())
    {
        wheel->OnMacro(Request(EObjectType::PersModelWheel, command, {3, 0, model->IndexOfWheel(wheel)}, v1, v2));
    }
    // One string per reply: the command, "=", and the first value by its kind, with floats in the
    // six decimals of std::to_string. A second value is added after a comma only if it is
    // unsigned, as in "86=8,2".
    Lines Replies() const
    {
        Lines lines;
        for (const CMacro& macro : manufacturer.Replies())
        {
            const CArgument v = macro.GetValue();
            std::string text = std::to_string(macro.GetCommand()) + "=";
            if (v.GetKind() == ArgumentKind::Float)
                text += std::to_string(v.GetFloat());
            else if (v.GetKind() == ArgumentKind::String)
                text += v.GetString();
            else
                text += std::to_string(v.GetUnsigned());
            if (macro.GetValue2().GetKind() == ArgumentKind::Unsigned)
                text += "," + std::to_string(macro.GetValue2().GetUnsigned());
            lines.push_back(text);
        }
        return lines;
    }

    TemporaryFolder resources{"stagorin-wheelcmd-"};
    std::unique_ptr<CGoboManager> gobos;
    TestManufacturer manufacturer;
    CPersModel* model = nullptr;
};

TEST_F(PersWheelCommandTest, QuestionsAreAnsweredInOneBatchWithTheRequestsAddress)
{
    CPersWheel* wheel = Wheel(WheelPart::ColourFix);
    wheel->AddSlot(true, -1, true);
    wheel->AddSlot(true, -1, true);
    wheel->SetLabel("Wheel", true);
    Send(wheel, ECommand::GetLabel);
    Send(wheel, ECommand::ccGetPart);
    Send(wheel, ECommand::ccGetCountSlot);
    Send(wheel, ECommand::ccGetCountRange);
    // The answer to ccGetPart carries two values, the part (8) and the number of slots (2), so it
    // agrees with the 108=2 that follows.
    EXPECT_EQ(Replies(), (Lines{"15=Wheel", "86=8,2", "108=2", "107=0"}));
    // Each of the four questions was sent as its own macro, and each is answered with its own
    // batch.
    EXPECT_EQ(manufacturer.batches.size(), 4u);
    const CMacro first = manufacturer.Replies().front();
    EXPECT_EQ(first.GetObjectType(), EObjectType::PersModelWheel);
    EXPECT_EQ(first.GetIndex2(), model->IndexOfWheel(wheel));
    // Changes alone send no batch.
    manufacturer.ClearRecords();
    Send(wheel, ECommand::SetLabel, CArgument::CArgumentOfString("Other"));
    EXPECT_TRUE(manufacturer.batches.empty());
    EXPECT_EQ(Reports(manufacturer), (Lines{"8/C15@3,0,0=Other"}));
}

// A digest has no readable text form here, so the value is compared directly; the ASSERT on the
// count guards the index into the replies.
TEST_F(PersWheelCommandTest, DigestReplyMatchesTheWheelsDigest)
{
    CPersWheel* wheel = Wheel(WheelPart::Gobo);
    wheel->AddSlot(true, -1, true);
    Send(wheel, ECommand::ccDigest);
    ASSERT_EQ(manufacturer.Replies().size(), 1u);
    EXPECT_TRUE(manufacturer.Replies()[0].GetValue().GetDigest().Equals(wheel->GetDigest()));
}

TEST_F(PersWheelCommandTest, MacroWheelCountsItsOnRangesAsSlots)
{
    CPersWheel* wheel = Wheel(WheelPart::Macro);
    wheel->AddRange(CChannelFunction(kOn, 0, 0, 10), true);
    wheel->AddRange(CChannelFunction(kOn, 0, 11, 20), true);
    // Five real slots against two "On" ranges: both answers have to say 2, which shows that the
    // slots themselves are not counted on this part.
    for (int i = 0; i < 5; ++i)
        wheel->AddSlot(true, -1, false);
    Send(wheel, ECommand::ccGetPart);
    Send(wheel, ECommand::ccGetCountSlot);
    EXPECT_EQ(Replies(), (Lines{"86=20,2", "108=2"}));
}

TEST_F(PersWheelCommandTest, GetTimeAnswersOnlyWhenTheTimesDiffer)
{
    CPersWheel* wheel = Wheel(WheelPart::Lamp);
    wheel->SetTime(2.5f, true);
    struct Case
    {
        float held;
        bool answered;
    };
    for (const Case& c : {Case{2.5f, false}, Case{3.0f, true}, Case{std::nanf(""), true}})
    {
        manufacturer.ClearRecords();
        Send(wheel, ECommand::ccGetTime, F(c.held));
        EXPECT_EQ(manufacturer.Replies().size(), c.answered ? 1u : 0u) << c.held;
    }
    manufacturer.ClearRecords();
    // The first request changes 2.5 to 4.0 and is reported; the second finds 4.0 already set and
    // adds nothing, which leaves one report.
    Send(wheel, ECommand::ccSetTime, F(4.0f));
    Send(wheel, ECommand::ccSetTime, F(4.0f));
    EXPECT_EQ(Reports(manufacturer).size(), 1u);
    EXPECT_FLOAT_EQ(wheel->GetTime(), 4.0f);
}

TEST_F(PersWheelCommandTest, SettingTheSameLabelNeitherReportsNorMarks)
{
    CPersWheel* wheel = Wheel(WheelPart::Custom);
    // Set quietly, so the wheel is still unmodified when the same text arrives as a command.
    wheel->SetLabel("Same", true);
    Send(wheel, ECommand::SetLabel, CArgument::CArgumentOfString("Same"));
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_FALSE(wheel->IsModified());
    EXPECT_EQ(manufacturer.modelModified, 0);
}

TEST_F(PersWheelCommandTest, AddRangeByFunctionNumber)
{
    CPersWheel* shutter = Wheel(WheelPart::Shutter);
    // Only the function number is sent; the wheel supplies the rest, here channel 0 and the values
    // 1 to 255.
    Send(shutter, ECommand::ccAddRange, U(kLinear));
    ASSERT_EQ(shutter->GetCountRange(), 1);
    const CChannelFunction added = shutter->GetRangeChannelFunction(0);
    EXPECT_EQ(added.GetFunction(), kLinear);
    EXPECT_EQ(added.GetOffset(), 0);
    EXPECT_EQ(added.GetMin(), 1);
    EXPECT_EQ(added.GetMax(), 255);
    EXPECT_EQ(Reports(manufacturer), (Lines{"8/C107@3,0,0=1"}));
    // "Linear" is limited to one range.
    manufacturer.ClearRecords();
    Send(shutter, ECommand::ccAddRange, U(kLinear));
    EXPECT_EQ(shutter->GetCountRange(), 1);
    EXPECT_TRUE(manufacturer.notified.empty());
    // A function number beyond the vocabulary would not read back.
    Send(shutter, ECommand::ccAddRange, U(64));
    // Read as a signed 32-bit number this is -294967296, so a check against the upper bound alone
    // would let it through.
    Send(shutter, ECommand::ccAddRange, U(4000000000u));
    EXPECT_EQ(shutter->GetCountRange(), 1);

    // A function that does not follow the last range opens the next channel.
    CPersWheel* parked = Wheel(WheelPart::Parked);
    // The last range sits on channel 2, so function 20 goes to 2 + 1 = 3. That range is then the
    // last one, which is why the "On" after it lands on 3 and not on 2.
    parked->AddRange(CChannelFunction(kLinear, 2, 0, 255), true);
    Send(parked, ECommand::ccAddRange, U(20));
    EXPECT_EQ(parked->GetRangeChannelFunction(1).GetOffset(), 3);
    // "On" lands on the last range's channel.
    Send(parked, ECommand::ccAddRange, U(kOn));
    EXPECT_EQ(parked->GetRangeChannelFunction(2).GetOffset(), 3);
    // A whole channel function is taken as it is.
    Send(parked, ECommand::ccAddRange, CArgument::CArgumentOfRange(CChannelFunction(21, 7, 5, 6)));
    EXPECT_EQ(parked->GetRangeChannelFunction(3).GetOffset(), 7);
    EXPECT_EQ(parked->GetRangeChannelFunction(3).GetMin(), 5);
}

TEST_F(PersWheelCommandTest, AddSlotVariants)
{
    CPersWheel* wheel = Wheel(WheelPart::ColourFix);
    // Two unsigned values are the lowest and highest value of the one range the new slot gets.
    Send(wheel, ECommand::ccAddSlot, U(10), U(20));
    ASSERT_EQ(wheel->GetCountSlot(), 1);
    ASSERT_EQ(wheel->GetSlot(0)->GetCountRange(), 1);
    EXPECT_EQ(wheel->GetSlot(0)->GetRange(0)->GetMin(), 10);
    EXPECT_EQ(wheel->GetSlot(0)->GetRange(0)->GetMax(), 20);
    // Only the low eight bits count.
    Send(wheel, ECommand::ccAddSlot, U(0x10A), U(0x114));
    EXPECT_EQ(wheel->GetSlot(1)->GetRange(0)->GetMin(), 10);
    EXPECT_EQ(wheel->GetSlot(1)->GetRange(0)->GetMax(), 20);
    // "Bool" false: no defaults.
    Send(wheel, ECommand::ccAddSlot, CArgument::CArgumentOfBool(false));
    EXPECT_EQ(wheel->GetSlot(2)->GetCountRange(), 0);
    // Any other kind: with defaults.
    Send(wheel, ECommand::ccAddSlot, F(1.0f));
    EXPECT_EQ(wheel->GetSlot(3)->GetCountRange(), 1);
    // The child index places the slot.
    CPersSlot* last = wheel->GetSlot(3);
    // The fourth index is the place of the new slot. Place 0 pushes the four existing slots up by
    // one, so the slot held in last moves from 3 to 4, and the slot without ranges is now the
    // first.
    wheel->OnMacro(Request(EObjectType::PersModelWheel, ECommand::ccAddSlot, {3, 0, 0, 0},
                           CArgument::CArgumentOfBool(false)));
    EXPECT_EQ(wheel->GetCountSlot(), 5);
    EXPECT_EQ(wheel->GetSlot(4), last);
    EXPECT_EQ(wheel->GetSlot(0)->GetCountRange(), 0);
}

TEST_F(PersWheelCommandTest, RemovingOutOfRangeDoesNothing)
{
    CPersWheel* wheel = Wheel(WheelPart::Gobo);
    wheel->AddSlot(true, -1, true);
    wheel->AddRange(CChannelFunction(13, 1, 0, 255), true);
    manufacturer.ClearRecords();
    // With one slot and one range, index 1 is the first that does not exist, and 0xFFFFFFFF would
    // be -1 if taken as signed. Neither may remove or report anything.
    for (int32_t command : {ECommand::ccRemoveSlot, ECommand::ccRemoveRange})
    {
        Send(wheel, command, U(1));
        Send(wheel, command, U(0xFFFFFFFFu));
    }
    EXPECT_EQ(wheel->GetCountSlot(), 1);
    EXPECT_EQ(wheel->GetCountRange(), 1);
    EXPECT_TRUE(manufacturer.notified.empty());
    Send(wheel, ECommand::ccRemoveSlot, U(0));
    Send(wheel, ECommand::ccRemoveRange, U(0));
    // A removal reports the count that is left, so taking the only slot and the only range gives 0
    // for both.
    EXPECT_EQ(Reports(manufacturer), (Lines{"8/C108@3,0,0=0", "8/C107@3,0,0=0"}));
}

TEST_F(PersWheelCommandTest, MovesTakeWholeFinitePlacesAndIndexes)
{
    struct Case
    {
        float places;
        float index;
        int firstAfter; // which original slot is first afterwards
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Both numbers are cut to whole ones: 1.9 places at index 0.7 moves item 0 by one, so item 1
    // comes first. Moving item 2 up by one leaves item 0 first, while moving item 1 up puts it
    // first. NaN, infinity, an index without an item and a move of 512 places are ignored; if 512
    // were held to the end of the list, item 0 would no longer be first.
    const Case cases[] = {
        {1.9f, 0.7f, 1},       {-1.0f, 2.0f, 0},      {std::nanf(""), 0.0f, 0}, {1.0f, std::nanf(""), 0},
        {inf, 0.0f, 0},        {1.0f, -inf, 0},       {512.0f, 0.0f, 0},        {1.0f, 600.0f, 0},
        {1.0f, -1.0f, 0},      {-1.0f, 1.0f, 1},
    };
    for (const Case& c : cases)
    {
        // One wheel of a part per holder: a fresh model each time.
        CPersWheel* wheel = manufacturer.AddModel(nullptr, gobos.get())->AddWheel(WheelPart::Prism, -1, true);
        for (int i = 0; i < 3; ++i)
            wheel->AddSlot(true, -1, false);
        // The pointers are taken before the move, so the check is about which object is first and
        // not about equal contents.
        CPersSlot* original[] = {wheel->GetSlot(0), wheel->GetSlot(1), wheel->GetSlot(2)};
        Send(wheel, ECommand::ccMoveSlot, F(c.places), F(c.index));
        EXPECT_EQ(wheel->GetSlot(0), original[c.firstAfter]) << c.places << " " << c.index;

        wheel->AddRange(CChannelFunction(kOn, 0, 0, 10), true);
        wheel->AddRange(CChannelFunction(kOn, 0, 11, 20), true);
        wheel->AddRange(CChannelFunction(kOn, 0, 21, 30), true);
        CPersRange* ranges[] = {wheel->GetRange(0), wheel->GetRange(1), wheel->GetRange(2)};
        // The ranges get the same pair of numbers as the slots, since both moves follow the same
        // rules.
        Send(wheel, ECommand::ccMoveRange, F(c.places), F(c.index));
        EXPECT_EQ(wheel->GetRange(0), ranges[c.firstAfter]) << c.places << " " << c.index;
    }
}

TEST_F(PersWheelCommandTest, ClearingAndOffsets)
{
    CPersWheel* wheel = Wheel(WheelPart::Gobo);
    wheel->AddSlot(true, -1, true);
    wheel->AddSlot(true, -1, true);
    wheel->AddRange(CChannelFunction(13, 1, 0, 255), true);
    Send(wheel, ECommand::ccSetSlotRangeOffsets, U(4));
    EXPECT_EQ(wheel->GetSlot(1)->GetRange(0)->GetOffset(), 4);
    Send(wheel, ECommand::ccSetRangeOffsets, U(6));
    EXPECT_EQ(wheel->GetRange(0)->GetOffset(), 6);
    // The offsets form a set: both slots now share channel 4 and the wheel's own range is on 6,
    // which leaves two entries.
    EXPECT_EQ(wheel->GetChannelOffsets(), (std::set<int32_t>{4, 6}));
    // The offset commands may have been recorded as well; only the two clearings are to be counted
    // below.
    manufacturer.ClearRecords();
    Send(wheel, ECommand::ccClearSlots);
    Send(wheel, ECommand::ccClearRanges);
    EXPECT_EQ(Reports(manufacturer), (Lines{"8/C108@3,0,0=0", "8/C107@3,0,0=0"}));
    EXPECT_TRUE(wheel->IsModified());
}

TEST_F(PersWheelCommandTest, RoutingByObjectTypeAndChildIndex)
{
    // A wheel in a mode is addressed one level deeper than one in a model, so its children are
    // found at index 4 and a slot's ranges at index 5.
    CPersMode* mode = model->AddMode("Basic", -1, true);
    CPersWheel* wheel = mode->AddWheel(WheelPart::ColourFix, -1, true);
    ASSERT_EQ(wheel->GetObjectType(), EObjectType::PersModeWheel);
    // Each slot gets one default range and the wheel gets two of its own. The count in a reply
    // therefore tells who answered: 107=1 is a slot, 107=2 the wheel.
    wheel->AddSlot(true, -1, true);
    wheel->AddSlot(true, -1, true);
    wheel->AddRange(CChannelFunction(7, 0, 200, 255), true);
    wheel->AddRange(CChannelFunction(42, 1, 0, 255), true);
    // Address: 3, 0 (model), 0 (mode), 0 (wheel), then the child.
    struct Case
    {
        int32_t type;
        std::initializer_list<int32_t> indexes;
        int32_t command;
        Lines replies;
    };
    const Case cases[] = {
        {EObjectType::PersModeWheel, {3, 0, 0, 0}, ECommand::ccGetCountRange, {"107=2"}},
        // The slot at index 4 answers its own type.
        {EObjectType::PersModeSlot, {3, 0, 0, 0, 1}, ECommand::ccGetCountRange, {"107=1"}},
        // A mode wheel hands a model-slot macro to the slot at index 4 too; the slot takes
        // only its own type and its children's, so nothing answers.
        {EObjectType::PersModelSlot, {3, 0, 0, 0, 1}, ECommand::ccGetCountRange, {}},
        {EObjectType::PersModeSlot, {3, 0, 0, 0, 2}, ECommand::ccGetCountRange, {}},
        {EObjectType::PersModeSlot, {3, 0, 0, 0, -1}, ECommand::ccGetCountRange, {}},
        // The wheel's own ranges: type 23 at index 4.
        {EObjectType::PersModeRange, {3, 0, 0, 0, 1}, ECommand::ccDigest, {"352=0"}},
        {EObjectType::PersModeRange, {3, 0, 0, 0, -1}, ECommand::ccDigest, {}},
        {EObjectType::PersModeRange, {3, 0, 0, 0, 2}, ECommand::ccDigest, {}},
        // A slot's range goes through the slot at index 4 to the range at index 5.
        {EObjectType::PersModeSlotRange, {3, 0, 0, 0, 0, 0}, ECommand::ccDigest, {"352=0"}},
        {EObjectType::PersModeSlotRange, {3, 0, 0, 0, 5, 0}, ECommand::ccDigest, {}},
        // Types the wheel does not route.
        {EObjectType::PersModeSub, {3, 0, 0, 0, 0}, ECommand::ccDigest, {}},
        {34, {3, 0, 0, 0, 0}, ECommand::ccDigest, {}},
        {7, {3, 0, 0, 0, 0}, ECommand::ccDigest, {}},
    };
    for (const Case& c : cases)
    {
        manufacturer.ClearRecords();
        wheel->OnMacro(Request(c.type, c.command, c.indexes));
        Lines got;
        // A digest is written as 0, so this table only checks that a digest reply came. Whose
        // digest it is gets checked after the loop.
        for (const CMacro& m : manufacturer.Replies())
            got.push_back(std::to_string(m.GetCommand()) + "=" +
                          (m.GetCommand() == ECommand::ccDigest ? "0" : std::to_string(m.GetValue().GetUnsigned())));
        EXPECT_EQ(got, c.replies) << c.type;
    }
    // A mode-slot range digest is the range's own.
    manufacturer.ClearRecords();
    wheel->OnMacro(Request(EObjectType::PersModeRange, ECommand::ccDigest, {3, 0, 0, 0, 1}));
    ASSERT_EQ(manufacturer.Replies().size(), 1u);
    EXPECT_TRUE(manufacturer.Replies()[0].GetValue().GetDigest().Equals(wheel->GetRange(1)->GetDigest()));
}
} // namespace
