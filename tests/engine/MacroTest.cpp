/*
 * Checks CMacro as a plain value: what its constructors leave unset, its seven indexes, its two
 * values and address, and that copies are complete and independent. The seven indexes are compared
 * as one vector, so a write to the wrong index shows up as well as a missing one.
 */
#include "engine/Macro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Position n of the result is index n.
std::vector<std::int32_t> Indexes(const CMacro& macro)
{
    return {macro.GetIndex0(), macro.GetIndex1(), macro.GetIndex2(), macro.GetIndex3(),
            macro.GetIndex4(), macro.GetIndex5(), macro.GetIndex6()};
}

// An index that was never set reads -1, which keeps it apart from a real index 0.
const std::vector<std::int32_t> kNoIndexes(7, -1);

void ExpectEmptyValues(const CMacro& macro)
{
    EXPECT_EQ(macro.GetValue().GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(macro.GetValue2().GetKind(), ArgumentKind::Unknown);
    EXPECT_TRUE(CArgument::Equals(macro.GetValue(), CArgument()));
    EXPECT_TRUE(CArgument::Equals(macro.GetValue2(), CArgument()));
}

} // namespace

TEST(Macro, Construction)
{
    struct Case
    {
        std::string name;
        CMacro macro;
        std::int32_t objectType;
        std::int32_t command;
    };
    // The expected numbers are written out instead of the enumerators, so renumbering an
    // enumerator fails here. A part that is not given reads 185 for the object type and 397 for
    // the command. Notify is 0, so a zero command is a real one and does not mean unset.
    const std::vector<Case> cases = {
        {"default", CMacro(), 185, 397},
        {"type and command", CMacro::InitTypeCommand(EObjectType::Universe, ECommand::SetLabel), 40, 16},
        {"type", CMacro::InitType(EObjectType::Engine), 72, 397},
        {"command", CMacro::InitCommand(ECommand::Notify), 185, 0},
    };
    for (const Case& c : cases) {
        // Names the case in failures reported from inside the helper too.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.macro.GetObjectType(), c.objectType);
        EXPECT_EQ(c.macro.GetCommand(), c.command);
        EXPECT_EQ(Indexes(c.macro), kNoIndexes);
        ExpectEmptyValues(c.macro);
        EXPECT_EQ(c.macro.GetAddress().GetHostOrder(), 0u);
        EXPECT_EQ(c.macro.GetAddress().GetPort(), 0);
    }
}

TEST(Macro, IndexesByNameAndByNumber)
{
    CMacro macro;
    macro.SetIndex0(10);
    macro.SetIndex1(11);
    macro.SetIndex2(12);
    macro.SetIndex3(13);
    macro.SetIndex4(14);
    macro.SetIndex5(15);
    macro.SetIndex6(16);
    EXPECT_EQ(Indexes(macro), (std::vector<std::int32_t>{10, 11, 12, 13, 14, 15, 16}));

    CMacro numbered;
    for (int n = 0; n < 7; ++n)
        numbered.SetIndex(n, 100 + n);
    EXPECT_EQ(Indexes(numbered), (std::vector<std::int32_t>{100, 101, 102, 103, 104, 105, 106}));

    // Valid numbers run from 0 to 6. Any other must be ignored without touching an index, so 7,
    // the first past the end, and -1, the last before the start, are both tried on a fresh macro.
    for (const int outside : {7, 8, -1, -100, 1000}) {
        CMacro untouched;
        untouched.SetIndex(outside, 5);
        EXPECT_EQ(Indexes(untouched), kNoIndexes) << outside;
    }
}

TEST(Macro, FieldsAndValues)
{
    CMacro macro = CMacro::InitTypeCommand(EObjectType::CueList, ECommand::SetLabel);
    macro.SetObjectType(EObjectType::Cue);
    macro.SetCommand(ECommand::GetLabel);
    EXPECT_EQ(macro.GetObjectType(), 48);
    EXPECT_EQ(macro.GetCommand(), 15);

    macro.SetValue(CArgument::CArgumentOfString("Opening"));
    macro.SetValue2(CArgument::CArgumentOfUnsigned(3));
    EXPECT_EQ(macro.GetValue().GetString(), "Opening");
    // GetArgument and GetValue read the same field, and SetArgument below writes to it.
    EXPECT_EQ(macro.GetArgument().GetString(), "Opening");
    EXPECT_EQ(macro.GetValue2().GetUnsigned(), 3u);

    // The new value replaces the string together with its kind.
    macro.SetArgument(CArgument::CArgumentOfFloat(0.5f));
    EXPECT_TRUE(macro.GetValue().EqualsFloat(0.5f));

    // Both values are set at this point, the first to 0.5 and the second to 3, so the check covers
    // the clearing of each.
    macro.ClearValues();
    ExpectEmptyValues(macro);
}

TEST(Macro, CopiesCarryEveryField)
{
    CMacro macro = CMacro::InitTypeCommand(EObjectType::Fixture, ECommand::SetAttribute);
    // Gives 0, 3, 6 up to 18: seven different numbers, so two indexes swapped in a copy would be
    // noticed.
    for (int n = 0; n < 7; ++n)
        macro.SetIndex(n, n * 3);
    macro.SetValue(CArgument::CArgumentOfString("Spot 1"));
    macro.SetValue2(CArgument::CArgumentOfColourRgba(CColourRgba(1, 2, 3)));
    CIpAddress address;
    ASSERT_TRUE(address.Parse("127.0.0.1:6454"));
    macro.SetAddress(address);

    // Compares partly with the original itself, so it has to be called while the original is
    // unchanged.
    const auto expectCopy = [&](const CMacro& copy) {
        EXPECT_EQ(copy.GetObjectType(), EObjectType::Fixture);
        EXPECT_EQ(copy.GetCommand(), ECommand::SetAttribute);
        EXPECT_EQ(Indexes(copy), Indexes(macro));
        EXPECT_EQ(copy.GetValue().GetKind(), ArgumentKind::String);
        EXPECT_EQ(copy.GetValue().GetString(), "Spot 1");
        EXPECT_TRUE(CArgument::Equals(copy.GetValue2(), macro.GetValue2()));
        EXPECT_TRUE(copy.GetAddress().Equals(address));
        EXPECT_EQ(copy.GetAddress().GetPort(), 6454);
    };
    const CMacro copied(macro);
    expectCopy(copied);
    // Starts out with another command and no values, so every field has to be overwritten by the
    // assignment.
    CMacro assigned = CMacro::InitCommand(ECommand::Clear);
    assigned = macro;
    expectCopy(assigned);

    // The copy is independent of the original.
    assigned.SetIndex0(99);
    assigned.SetValue(CArgument::CArgumentOfString("Spot 2"));
    // Still 0, the value the loop gave to index 0, and not the 99 set in the copy.
    EXPECT_EQ(macro.GetIndex0(), 0);
    EXPECT_EQ(macro.GetValue().GetString(), "Spot 1");
}
