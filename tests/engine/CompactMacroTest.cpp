// The samples name the argument kinds unqualified, as the object types name
// theirs: they come before the engine's vocabulary.
#include "utils/argument/ArgumentSamples.h"

#include "engine/CompactMacro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every field of the two macros, the values by kind, the four floats and
// the whole value area, texts, path, references and the address.
void ExpectSameMacro(const CMacro& actual, const CMacro& expected, const std::string& what)
{
    EXPECT_EQ(actual.GetObjectType(), expected.GetObjectType()) << what;
    EXPECT_EQ(actual.GetCommand(), expected.GetCommand()) << what;
    for (int n = 0; n < CMacro::kIndexCount; ++n)
        EXPECT_EQ(actual.GetIndex(n), expected.GetIndex(n)) << what << " index " << n;
    EXPECT_TRUE(IsSameIpAddress(actual.GetAddress(), expected.GetAddress())) << what;
    const CArgument* values[2][2] = {{&actual.PeekValue(), &expected.PeekValue()},
                                     {&actual.PeekValue2(), &expected.PeekValue2()}};
    for (const auto& pair : values) {
        CArgument::SPlain a;
        CArgument::SPlain b;
        pair[0]->GetPlain(a);
        pair[1]->GetPlain(b);
        EXPECT_EQ(a.kind, b.kind) << what;
        EXPECT_EQ(std::memcmp(&a.value, &b.value, sizeof(float) * 4), 0) << what << ": the floats";
        EXPECT_EQ(a.area, b.area) << what << ": the value area";
        EXPECT_EQ(pair[0]->GetString(), pair[1]->GetString()) << what;
        EXPECT_EQ(pair[0]->GetPath(), pair[1]->GetPath()) << what;
        EXPECT_EQ(pair[0]->GetActionReference(), pair[1]->GetActionReference()) << what;
        EXPECT_EQ(pair[0]->GetActionlistReference(), pair[1]->GetActionlistReference()) << what;
    }
}

CMacro AddressedMacro()
{
    CMacro macro(EObjectType::FixtureSub, ECommand::GetAttribute);
    for (int n = 0; n < CMacro::kIndexCount; ++n)
        macro.SetIndex(n, 10 * n + 1);
    CIpAddress address;
    address.Parse("127.0.0.1:6454");
    macro.SetAddress(address);
    return macro;
}

// Values that a copy takes in part: a value that changed kind keeps the
// other kind's bytes in its area, and the floats of the range go along.
std::vector<std::pair<std::string, CArgument>> OddPlainValues()
{
    CArgument changedKind = CArgument::CArgumentOfColour(argument_samples::RedAmber());
    changedKind.SetFloat(0.75f);
    CArgument ranged = CArgument::CArgumentOfFloat(-0.0f);
    ranged.SetMinimum(-1.0f);
    ranged.SetMaximum(std::nanf(""));
    CArgument unknownWithText = CArgument::CArgumentOfString("left behind");
    unknownWithText.SetKind(ArgumentKind::Unknown);
    return {{"a float over a colour's bytes", changedKind},
            {"a negative zero with a range", ranged},
            {"an unknown kind over a text", unknownWithText},
            {"a new value", CArgument()}};
}

// A value of every kind travels in a record as a copy of the macro would:
// the plain kinds exactly, the others not at all.
TEST(CompactMacro, AValueOfEveryKindComesBackAsACopyWould)
{
    std::vector<std::pair<std::string, CArgument>> values;
    for (const argument_samples::KindSample& sample : argument_samples::AllKindSamples())
        values.emplace_back(ArgumentKindName(sample.kind), sample.make());
    for (auto& odd : OddPlainValues())
        values.push_back(std::move(odd));
    for (const auto& [what, value] : values) {
        CMacro macro = AddressedMacro();
        macro.SetValue(value);
        CCompactMacro compact;
        const bool fits = compact.TakeMacro(macro);
        EXPECT_EQ(fits, CArgument::IsPlainKind(value.GetKind())) << what;
        if (!fits)
            continue;
        const CMacro copy(macro);
        ExpectSameMacro(compact.ToMacro(), copy, what);
        // Written over a macro that held another record, it is the same again.
        CMacro reused;
        CCompactMacro other(EObjectType::Cue, ECommand::Notify);
        other.SetValue(CArgument::CArgumentOfColour(argument_samples::Teal()));
        other.WriteTo(reused);
        compact.WriteTo(reused);
        ExpectSameMacro(reused, copy, what + " written over another");
    }
}

TEST(CompactMacro, OnlyAMacroWithABlankSecondValueFits)
{
    CArgument negativeZero;
    negativeZero.SetMinimum(-0.0f);
    CArgument areaTouched = CArgument::CArgumentOfBool(true);
    areaTouched.SetKind(ArgumentKind::Unknown);
    CArgument unknownWithText = CArgument::CArgumentOfString("only a text");
    unknownWithText.SetKind(ArgumentKind::Unknown);
    const struct
    {
        const char* what;
        CArgument second;
        bool fits;
    } cases[] = {
        {"a new value", CArgument(), true},
        {"an unknown kind keeping a text a copy drops", unknownWithText, true},
        {"a float of 0", CArgument::CArgumentOfFloat(0.0f), false},
        {"a minimum of -0.0", negativeZero, false},
        {"a false flag", CArgument::CArgumentOfBool(false), false},
        {"an unknown kind over a flag's byte", areaTouched, false},
        {"an empty text", CArgument::CArgumentOfString(""), false},
    };
    for (const auto& c : cases) {
        CMacro macro = AddressedMacro();
        macro.SetValue(CArgument::CArgumentOfFloat(0.5f));
        macro.SetValue2(c.second);
        CCompactMacro compact;
        EXPECT_EQ(compact.TakeMacro(macro), c.fits) << c.what;
        CCompactMacro answer;
        EXPECT_EQ(answer.TakeAddress(macro), c.fits) << c.what;
        if (c.fits)
            ExpectSameMacro(compact.ToMacro(), CMacro(macro), c.what);
    }
}

// The record of an answer equals the request copied, given the value and
// queued: the request's first value is gone whatever it held.
TEST(CompactMacro, AnAnswerTakesTheRequestsAddressAndItsOwnValue)
{
    for (const CArgument& held : {CArgument::CArgumentOfString("asked"), CArgument::CArgumentOfFloat(0.1f),
                                  CArgument()}) {
        CMacro request = AddressedMacro();
        request.SetValue(held);
        const CArgument answer = CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, 0.75f));
        CMacro reply = request;
        reply.SetValue(answer);
        const CMacro queued(std::move(reply));
        CCompactMacro compact;
        ASSERT_TRUE(compact.TakeAddress(request));
        ASSERT_TRUE(compact.SetValue(answer));
        ExpectSameMacro(compact.ToMacro(), queued, ArgumentKindName(held.GetKind()));
        EXPECT_FALSE(compact.SetValue(CArgument::CArgumentOfPath("/tmp")));
        ExpectSameMacro(compact.ToMacro(), queued, "a path is not taken");
    }
}

TEST(CompactMacro, ANoticeNumberReadsAsTheUnsignedValue)
{
    for (const std::uint32_t number : {0u, 6u, 523u, 4000000000u}) {
        CCompactMacro notice(EObjectType::Fixture, ECommand::Notify);
        notice.SetValue(CArgument::CArgumentOfColour(argument_samples::Teal()));
        notice.SetUnsigned(number);
        EXPECT_EQ(notice.GetUnsigned(), number);
        CMacro macro(EObjectType::Fixture, ECommand::Notify);
        macro.SetValue(CArgument::CArgumentOfUnsigned(number));
        ExpectSameMacro(notice.ToMacro(), macro, std::to_string(number));
    }
}

// An answer taken in one step is the record TakeAddress and SetValue make,
// for a value of every kind and odd ones, whatever the request held; it is
// refused where either of those refuses.
TEST(CompactMacro, AnAnswerInOneStepEqualsTheAddressAndTheValueTakenInTurn)
{
    std::vector<std::pair<std::string, CArgument>> values;
    for (const argument_samples::KindSample& sample : argument_samples::AllKindSamples())
        values.emplace_back(ArgumentKindName(sample.kind), sample.make());
    for (auto& odd : OddPlainValues())
        values.push_back(std::move(odd));
    CMacro request = AddressedMacro();
    request.SetValue(CArgument::CArgumentOfString("asked"));
    CMacro paired = request;
    paired.SetValue2(CArgument::CArgumentOfBool(false));
    for (const auto& [what, value] : values) {
        CCompactMacro inTurn;
        const bool fits = inTurn.TakeAddress(request) && inTurn.SetValue(value);
        CCompactMacro answer(EObjectType::Cue, ECommand::Notify);
        answer.SetValue(CArgument::CArgumentOfColour(argument_samples::Teal()));
        EXPECT_EQ(answer.TakeAnswer(request, value), fits) << what;
        EXPECT_EQ(fits, CArgument::IsPlainKind(value.GetKind())) << what;
        if (fits)
            ExpectSameMacro(answer.ToMacro(), inTurn.ToMacro(), what);
        EXPECT_FALSE(answer.TakeAnswer(paired, value)) << what << " with a second value";
    }
}

} // namespace
