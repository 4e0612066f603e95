// What a cue target hands to its fixture's stacks: a table over precedence,
// dominant feature, level and the kinds of feature, against a target whose
// contact with the stacks is recorded.
#include "CueRig.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/colour/ColourValue.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <map>

using namespace cuetest;

namespace {

// The default precedence of -1 matches neither 0 nor 1, the precedences the table uses, so an
// entry made merely by indexing an absent feature cannot pass for a recorded one.
struct Contribution
{
    CArgument value;
    CArgument raw;
    int32_t precedence = -1;
};

// Records every contribution set and removed instead of touching the stacks.
class RecordingTarget : public CCueTarget
{
public:
    // The recorder stands beside the cuelist rather than in it: rig.Set makes the cuelist's own
    // "Spot 1", while this one just points at the same list. Declare it after the rig and the
    // fixture, so that it is destroyed before either of them.
    RecordingTarget(CCuelist* cuelist, CFixtureSub* fixture) : CCueTarget(cuelist, "Spot 1", EObjectType::CueTarget, nullptr)
    {
        SetFixture(fixture);
    }
    // Clearing the fixture here, not later, matters because virtual calls made during this
    // destructor still reach the overrides below. Once the base destructor runs, they would go to
    // the base versions.
    ~RecordingTarget() override { ClearFixture(); }

    // Both records are histories: a removal does not erase the entry in set, and a repeated set
    // replaces the earlier one. A test that applies twice must therefore read calls or the latest
    // value, not mere presence.
    std::map<uint32_t, Contribution> set;
    std::vector<uint32_t> removed;
    int calls = 0;

protected:
    void SetContribution(uint32_t feature, const CArgument& value, const CArgument& raw, int32_t precedence) override
    {
        set[feature] = {value, raw, precedence};
        ++calls;
    }
    void RemoveContribution(uint32_t feature) override
    {
        removed.push_back(feature);
        ++calls;
    }
};

// The table passes a speed of 0.8 so that the offset of 0.5 runs past 1 and the upper limit comes
// into play.
CArgument Shape(float speed, float size)
{
    CFxValue fx;
    fx.SetShape(2);
    fx.SetSpeed(speed);
    fx.SetSize(size);
    return CArgument::CArgumentOfShape(fx);
}

// Red is already full, so mixing towards white moves just the green and blue components.
CArgument Red()
{
    return CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0, 255));
}

// What the target stores per feature for each dominant feature's cuelist,
// in the order its cue sets them.
std::vector<std::pair<uint32_t, CArgument>> FeaturesFor(uint32_t dominant)
{
    // Each list starts with the feature expected to dominate. The same list goes into the cue,
    // which decides dominance, and into the recording target, which decides what gets applied.
    switch (dominant) {
    case 3:
        return {{3, Float(0.8f)}, {4, Shape(0.8f, 0.6f)}, {27, CArgument::CArgumentOfUnsigned(2)}, {9, Float(0.4f)}};
    case 14:
        return {{14, Red()}, {15, Shape(0.8f, 0.6f)}, {27, CArgument::CArgumentOfUnsigned(2)}, {9, Float(0.4f)}};
    case 16:
        return {{16, Red()}, {27, CArgument::CArgumentOfUnsigned(2)}, {9, Float(0.4f)}};
    default: // Zoom first: no preferred feature, so the first one rules
        return {{9, Float(0.4f)}, {27, CArgument::CArgumentOfUnsigned(2)}, {8, Float(0.3f)}};
    }
}

// The four outcomes a feature can have when a level is applied; Kind picks one and the table test
// turns it into expected values.
enum class Expect
{
    Scaled,    // the value times the level, raw value unscaled
    ToWhite,   // CMY mixed towards white by 1 - level
    Snapped,   // set unscaled with raw equal to it, or removed
    Unscaled,  // set as it is
};

// Dominance brings a partner along: with dominant 14, feature 15 is scaled too, while 9 stays
// unscaled. Without a preferred feature 9 rules and 8 stays unscaled.
Expect Kind(uint32_t dominant, uint32_t feature)
{
    if (feature == 27)
        return Expect::Snapped;
    const uint32_t dominantFeature = dominant == 0 ? 9 : dominant;
    // The lists never contain 60, so for the other dominant features it serves as a partner that
    // matches nothing.
    const uint32_t partner = dominant == 3 ? 4 : dominant == 14 ? 15 : 60;
    if (feature == dominantFeature || feature == partner)
        return feature == 16 ? Expect::ToWhite : Expect::Scaled;
    return Expect::Unscaled;
}

// One combination of the table, with the level as handed to Apply.
struct TargetRow
{
    uint32_t precedence;
    uint32_t dominant; // 0 stands for a cuelist without a preferred feature
    float level;
};

class TargetOutput : public ::testing::TestWithParam<TargetRow>
{
};

// The expected result is worked out from Kind for each feature and compared with the record of a
// single Apply, so set and removed describe exactly one pass.
TEST_P(TargetOutput, FeedsTheStacksByDominanceAndLevel)
{
    const TargetRow row = GetParam();
    CueRig rig;
    rig.cuelist->SetPrecedence(row.precedence);
    CCue* cue = rig.AddCue();
    const auto features = FeaturesFor(row.dominant);
    for (const auto& [feature, value] : features)
        rig.Set(cue, 0, feature, value);
    // Stops here if the cuelist picks another dominant feature, since every expectation below is
    // built on this one.
    ASSERT_EQ(rig.cuelist->GetDominantFeature(), row.dominant == 0 ? 9u : row.dominant);

    CFixtureSub fixture(nullptr, nullptr, CPersReference(), nullptr, nullptr);
    RecordingTarget target(rig.cuelist.get(), &fixture);
    // No cue is ticked; the values go into the target directly, which keeps fades and timing out
    // of the result.
    for (const auto& [feature, value] : features)
        target.SetValue(feature, value);
    // One call with 60 has to deal with every feature of the list. The last argument is the speed
    // offset that the shapes receive.
    target.Apply(60, row.level, 0.5f);

    const bool hasDimmer = row.dominant == 3;
    for (const auto& [feature, value] : features) {
        SCOPED_TRACE("feature " + std::to_string(feature));
        const Expect kind = Kind(row.dominant, feature);
        const bool removed = std::find(target.removed.begin(), target.removed.end(), feature) != target.removed.end();
        if (kind == Expect::Snapped) {
            // With the dimmer dominant a snapped feature stays at any level, even 0. Otherwise the
            // switch lies at one half: 0.49 removes it and 0.5 sets it.
            const bool shown = hasDimmer || row.level >= 0.5f;
            EXPECT_EQ(target.set.count(feature), shown ? 1u : 0u);
            EXPECT_EQ(removed, !shown);
            if (shown) {
                EXPECT_TRUE(CArgument::Equals(target.set[feature].value, value));
                EXPECT_TRUE(CArgument::Equals(target.set[feature].raw, value));
            }
            continue;
        }
        // At level 0 a scaled feature is taken off rather than set to zero. Unscaled features do
        // not come this way and must still be set.
        if ((kind == Expect::Scaled || kind == Expect::ToWhite) && row.level <= 0.0f) {
            EXPECT_EQ(target.set.count(feature), 0u);
            EXPECT_TRUE(removed);
            continue;
        }
        ASSERT_EQ(target.set.count(feature), 1u);
        EXPECT_FALSE(removed);
        const Contribution& got = target.set[feature];
        EXPECT_EQ(got.precedence, static_cast<int32_t>(row.precedence));
        EXPECT_TRUE(CArgument::Equals(got.raw, value)) << "the value before scaling";
        CArgument expected = value;
        // Only the applied value gets the offset; the raw value checked above still has the speed
        // 0.8.
        if (expected.GetKind() == ArgumentKind::Shape) {
            CFxValue fx = expected.GetShape();
            fx.SetSpeed(1.0f); // 0.8 + 0.5, held to 1
            expected = CArgument::CArgumentOfShape(fx);
        }
        if (kind == Expect::Scaled)
            expected.Scale(row.level);
        // The mixing weight is the missing part of the level: at 0.49 the colour goes 0.51 of the
        // way to white, at 1.0 it stays as it is.
        if (kind == Expect::ToWhite) {
            const CColourValue white(CColourRgba(255, 255, 255, 255));
            expected = CArgument::CArgumentOfColour(CColourValue::Mix(value.GetColourAt(0), white, 1.0f - row.level));
        }
        EXPECT_TRUE(CArgument::Equals(got.value, expected)) << got.value.ToText() << " != " << expected.ToText();
        // The expected shape went through Scale as well, so this separate check is what pins down
        // that the level leaves the speed at 1.
        if (expected.GetKind() == ArgumentKind::Shape) {
            EXPECT_FLOAT_EQ(got.value.GetShape().GetSpeed(), 1.0f);
        }
    }
}

std::vector<TargetRow> TargetRows()
{
    std::vector<TargetRow> rows;
    for (uint32_t precedence : {0u, 1u})
        for (uint32_t dominant : {3u, 14u, 16u, 0u})
            for (float level : {0.0f, 0.49f, 0.5f, 1.0f})
                rows.push_back({precedence, dominant, level});
    return rows;
}

// Names such as Ltp_D14_L50 keep to letters, digits and underscores, as googletest requires, and
// the percentage keeps the four levels distinct.
INSTANTIATE_TEST_SUITE_P(Table, TargetOutput, ::testing::ValuesIn(TargetRows()),
                         [](const ::testing::TestParamInfo<TargetRow>& info) {
                             const TargetRow& row = info.param;
                             return std::string(row.precedence == 0 ? "Htp" : "Ltp") + "_D" +
                                    std::to_string(row.dominant) + "_L" +
                                    std::to_string(static_cast<int>(row.level * 100));
                         });

TEST(CueTarget, CmyIsHalfWayToWhiteAtHalfLevel)
{
    CueRig rig;
    rig.Set(rig.AddCue(), 0, 16, Red());
    CFixtureSub fixture(nullptr, nullptr, CPersReference(), nullptr, nullptr);
    RecordingTarget target(rig.cuelist.get(), &fixture);
    target.SetValue(16, Red());
    target.Apply(60, 0.5f, 0.0f);
    const CColourValue colour = target.set[16].value.GetColourAt(0);
    EXPECT_EQ(colour.GetComponent(CColourValue::Red), 65535);
    // Green starts at 0 and goes half way to 65535, which is 32767.5, so the tolerance of 1
    // accepts either rounding.
    EXPECT_NEAR(colour.GetComponent(CColourValue::Green), 32767, 1);
    EXPECT_NEAR(colour.GetComponent(CColourValue::Blue), 32767, 1);
    target.Apply(60, 1.0f, 0.0f);
    EXPECT_TRUE(CArgument::Equals(target.set[16].value, CArgument::CArgumentOfColour(Red().GetColourAt(0))));
}

// Apply compares with what it applied last, and each of level, offset and value must count as a
// change by itself.
TEST(CueTarget, EqualTicksSetNothingUntilLevelOffsetOrValueChange)
{
    CueRig rig;
    rig.Set(rig.AddCue(), 0, 3, Float(1.0f));
    CFixtureSub fixture(nullptr, nullptr, CPersReference(), nullptr, nullptr);
    RecordingTarget target(rig.cuelist.get(), &fixture);
    target.SetValue(3, Float(1.0f));
    target.Apply(60, 0.3f, 0.0f);
    EXPECT_FLOAT_EQ(target.set[3].value.GetFloat(), 0.3f);
    target.calls = 0;
    target.Apply(60, 0.3f, 0.0f);
    EXPECT_EQ(target.calls, 0);
    target.Apply(60, 0.4f, 0.0f);
    EXPECT_EQ(target.calls, 1);
    // The offset alone triggers a new contribution, even though the target holds a plain float and
    // no shape.
    target.Apply(60, 0.4f, 0.1f);
    EXPECT_EQ(target.calls, 2);
    target.SetValue(3, Float(0.5f));
    target.Apply(60, 0.4f, 0.1f);
    EXPECT_EQ(target.calls, 3);
    // The new value at the unchanged level: 0.5 times 0.4.
    EXPECT_FLOAT_EQ(target.set[3].value.GetFloat(), 0.2f);
}

// A target without a fixture must still remember its values, although Apply sends nothing on.
TEST(CueTarget, WithoutFixtureKeepsValuesAndFeedsNothing)
{
    CueRig rig;
    rig.Set(rig.AddCue(), 0, 3, Float(1.0f));
    RecordingTarget target(rig.cuelist.get(), nullptr);
    target.SetValue(3, Float(1.0f));
    target.Apply(60, 1.0f, 0.0f);
    EXPECT_EQ(target.calls, 0);
    ASSERT_NE(target.FindValue(3), nullptr);
}

TEST(CueTarget, ReleaseAndRemoveValueTakeContributionsOff)
{
    CueRig rig;
    rig.Set(rig.AddCue(), 0, 3, Float(1.0f));
    CFixtureSub fixture(nullptr, nullptr, CPersReference(), nullptr, nullptr);
    RecordingTarget target(rig.cuelist.get(), &fixture);
    target.SetValue(3, Float(1.0f));
    target.SetValue(9, Float(0.5f));
    // No Apply has run before this, so the removal follows from the value being held and not from
    // an earlier contribution.
    target.RemoveValue(9);
    EXPECT_EQ(target.removed, std::vector<uint32_t>{9});
    EXPECT_EQ(target.FindValue(9), nullptr);
    target.RemoveValue(9); // none left: nothing taken off
    EXPECT_EQ(target.removed.size(), 1u);
    target.Release();
    // Release finishes with a removal for 60, not for feature 3, the one still held.
    EXPECT_EQ(target.removed.back(), 60u);
    EXPECT_TRUE(target.GetValues().empty());
}

TEST(CueTarget, ReadsLabelAttributeBeforeTextAndWritesText)
{
    struct Row
    {
        const char* xml;
        const char* label;
    };
    // Every row starts from the label "old", so the last one shows that an element with neither
    // attribute nor text empties the label instead of keeping it.
    const Row rows[] = {
        {"<target label=\"Wash 2\">Spot 1</target>", "Wash 2"},
        {"<target>Spot 1</target>", "Spot 1"},
        {"<target/>", ""},
    };
    for (const Row& row : rows) {
        CueRig rig;
        CCueTarget* target = rig.cuelist->AddTarget("old", true);
        auto document = Parse(row.xml);
        target->ReadXml(document->RootElement());
        EXPECT_EQ(target->GetLabel(), row.label) << row.xml;
    }
    CueRig rig;
    CCueTarget* target = rig.cuelist->AddTarget("Spot 1", true);
    TiXmlElement element("target");
    target->WriteXml(&element);
    ASSERT_NE(element.GetText(), nullptr);
    EXPECT_STREQ(element.GetText(), "Spot 1");
}

TEST(CueTarget, DigestIsSha1OfTheLabel)
{
    CueRig rig;
    CCueTarget* target = rig.cuelist->AddTarget("Spot 1", true);
    // The model takes the label's bytes in hexadecimal, which also keeps the space out of the
    // command line. There are six bytes and no terminating zero.
    const auto expected = RunModel("sha1 53706f742031"); // "Spot 1"
    // Without this check a model that printed nothing would lead to reading past the end of the
    // lines.
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(target->GetDigest().ToText(), expected[0]);
}

TEST(CueTarget, SetLabelCommandNotifiesOnlyAChange)
{
    CueRig rig;
    CCueTarget* target = rig.cuelist->AddTarget("Spot 1", true);
    // Drops whatever adding the target recorded, so that the empty check below concerns the
    // command alone.
    rig.manager.Clear();
    CMacro macro(EObjectType::CueTarget, ECommand::SetLabel);
    macro.SetValue(CArgument::CArgumentOfString("Spot 1"));
    target->OnMacro(macro);
    EXPECT_TRUE(rig.manager.Notifications(EObjectType::CueTarget).empty());
    macro.SetValue(CArgument::CArgumentOfString("Spot 2"));
    target->OnMacro(macro);
    EXPECT_EQ(rig.manager.Notifications(EObjectType::CueTarget), std::vector<uint32_t>{NOTIFY_LABEL});
    EXPECT_EQ(target->GetLabel(), "Spot 2");
}

} // namespace
