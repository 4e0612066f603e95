/*
 * Sends request macros to one CPersModel and checks the macros it sends back, the notifications it
 * causes and the state it ends in. A request goes through OnMacro, the test manufacturer under the
 * model records batches, notified and forgotten parts, and the tests compare these records with
 * short text lines or decode them. Setup calls mostly pass true as their last argument, which
 * keeps them out of the records; where a setup call lacks it, the records are cleared before the
 * request. The last two tests decode the packed mode list and mode summary and compare them with
 * the live modes.
 */
#include "engine/personality/PersModel.h"

#include "PersTestSupport.h"
#include "engine/personality/PersChange.h"
#include "engine/personality/PersModeList.h"
#include "engine/personality/PersWheel.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>

using perstest::Request;
using perstest::TestManufacturer;
using Lines = std::vector<std::string>;

namespace
{
// The kind of an argument matters as much as its value: ccRemoveMode takes an unsigned as an index
// and a string as a label, and ignores a float. Hence one helper for each kind.
CArgument U(uint32_t n)
{
    return CArgument::CArgumentOfUnsigned(n);
}
CArgument F(float f)
{
    return CArgument::CArgumentOfFloat(f);
}
CArgument S(const std::string& text)
{
    return CArgument::CArgumentOfString(text);
}

// GoogleTest builds a new fixture for each test, so a test starts with one untouched model and
// empty records.
class PersModelCommandTest : public ::testing::Test
{
protected:
    PersModelCommandTest()
    {
        model = manufacturer.AddModel();
        // Adding the model may itself leave records; they are dropped so that the counts in the
        // tests start from zero.
        manufacturer.ClearRecords();
    }
    // The request is addressed to index 3, 0 and index2. For the commands that add something,
    // index2 is the place to insert at: the default -1 appends, 0 puts the new part first.
    void Send(int32_t command, const CArgument& v1 = CArgument(), const CArgument& v2 = CArgument(),
              int32_t index2 = -1)
    {
        model->OnMacro(Request(EObjectType::PersModel, command, {3, 0, index2}, v1, v2));
    }
    // "<command>=<value 1>[,<value 2>]" of every macro of every batch, in order;
    // a notification reads "N<number>".
    Lines Sent() const
    {
        // The batches are flattened here, so a test that cares how macros were grouped has to look
        // at batches.size() as well.
        Lines lines;
        for (const CMacro& macro : manufacturer.Replies())
        {
            // A notification shows its number alone, with no object or index, so equal lines may
            // concern different parts.
            if (macro.GetCommand() == ECommand::Notify)
            {
                lines.push_back("N" + std::to_string(macro.GetValue().GetUnsigned()));
                continue;
            }
            // The second value is printed for ccGetAngle alone. A line without a comma therefore
            // does not prove that the macro had no second value: the answer to ccGetLoop carries
            // one that is not seen here.
            lines.push_back(std::to_string(macro.GetCommand()) + "=" + Text(macro.GetValue()) +
                            (macro.GetValue2().GetKind() == ArgumentKind::Float &&
                                     macro.GetCommand() == ECommand::ccGetAngle
                                 ? "," + Text(macro.GetValue2())
                                 : ""));
        }
        return lines;
    }
    static std::string Text(const CArgument& v)
    {
        switch (v.GetKind())
        {
        case ArgumentKind::String:
            return v.GetString();
        case ArgumentKind::Float: {
            char text[32];
            // The %g format drops trailing zeros, so an angle of 540.0f reads "540" in the
            // expected lines.
            std::snprintf(text, sizeof text, "%g", static_cast<double>(v.GetFloat()));
            return text;
        }
        case ArgumentKind::Bool:
            return v.GetBool() ? "true" : "false";
        default:
            return std::to_string(v.GetUnsigned());
        }
    }
    Lines ModeLabels() const
    {
        Lines labels;
        for (int i = 0; i < model->GetCountMode(); ++i)
            labels.push_back(model->GetMode(i)->GetLabel());
        return labels;
    }

    TestManufacturer manufacturer;
    // Set in the constructor from AddModel; the fixture does not delete it.
    CPersModel* model = nullptr;
};

// Values still at their defaults are left out of the first information: the empty alias, the zero
// counts, class 18 and the angles 180 and 90. A receiver has to assume these when no macro names
// them.
TEST_F(PersModelCommandTest, AFreshModelIntroducesItselfWithItsLabelAlone)
{
    model->SetLabel("Fresh", true);
    Send(ECommand::ccGetInitialInfo);
    EXPECT_EQ(Sent(), (Lines{"15=Fresh"}));
    ASSERT_EQ(manufacturer.batches.size(), 1u);
}

TEST_F(PersModelCommandTest, InitialInfoOfAScanner)
{
    model->SetLabel("Scan", true);
    model->AddMode("A", -1, true);
    model->AddMode("B", -1, true);
    // Class 0 differs from the default 18, so it is sent as "64=0"; zero does not mean unset here.
    model->SetClass(0);
    model->SetAnglePan(540.0f);
    model->SetAngleTilt(270.0f);
    // The two angle setters above are called without the silent flag, so their records are cleared
    // before the request.
    manufacturer.ClearRecords();
    Send(ECommand::ccGetInitialInfo);
    EXPECT_EQ(Sent(), (Lines{"15=Scan", "9=2", "64=0", "109=540,270"}));
    ASSERT_EQ(manufacturer.batches.size(), 1u);

    // The alias and the two counts appear at fixed places between the others, not in the order
    // they were set: label, alias, modes, subs, wheels, class, angles. All of them still travel in
    // one batch.
    model->SetAlias("mover", true);
    model->AddSub(EObjectType::PersModelSub, -1, true);
    model->AddWheel(WheelPart::Dimmer, -1, true);
    manufacturer.ClearRecords();
    Send(ECommand::ccGetInitialInfo);
    EXPECT_EQ(Sent(), (Lines{"15=Scan", "111=mover", "9=2", "11=1", "8=1", "64=0", "109=540,270"}));
}

// A direct query is answered even when the value is empty, zero or at its default, unlike the
// first information, which skips such values.
TEST_F(PersModelCommandTest, Queries)
{
    model->SetLabel("Q", true);
    model->AddWheel(WheelPart::Dimmer, -1, true);
    model->AddWheel(WheelPart::Shutter, -1, true);
    model->AddSub(EObjectType::PersModelSub, -1, true);
    model->AddChange("u", "n", CDateAndTime(), -1, true);
    for (int32_t command : {ECommand::ccGetCountChange, ECommand::GetCountWheel, ECommand::GetCountMode,
                            ECommand::GetCountSub, ECommand::GetLabel, ECommand::GetClass, ECommand::ccGetAngle,
                            ECommand::ccGetAlias, ECommand::ccGetModified, ECommand::ccGetMatrixMapping,
                            ECommand::ccGetMatrixWidth})
        Send(command);
    // The lines follow the order of the commands above. "348=false" shows that the silent edits
    // leave the model unmodified, while an AddSub command marks it as modified.
    EXPECT_EQ(Sent(), (Lines{"5=1", "8=2", "9=0", "11=1", "15=Q", "64=18", "109=180,90", "111=", "348=false",
                             "381=9", "383=0"}));
    // Eleven commands give eleven batches. The records were not cleared after the setup, so this
    // also proves that the silent calls sent nothing.
    EXPECT_EQ(manufacturer.batches.size(), 11u);
    // The reply keeps the request's address.
    EXPECT_EQ(manufacturer.Replies()[0].GetIndex0(), 3);
    EXPECT_EQ(manufacturer.Replies()[0].GetIndex1(), 0);
}

// Both commands answer with the model's digest as first value, so a client can compare a polled
// digest with one it asked for directly.
TEST_F(PersModelCommandTest, LoopAndDigestAgree)
{
    model->AddMode("M", -1, true);
    Send(ECommand::ccGetLoop);
    Send(ECommand::ccDigest);
    const std::vector<CMacro> replies = manufacturer.Replies();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_TRUE(replies[0].GetValue().GetDigest().Equals(replies[1].GetValue().GetDigest()));
    EXPECT_TRUE(replies[0].GetValue().GetDigest().Equals(model->GetDigest()));
}

TEST_F(PersModelCommandTest, AddSubAddsAtLeastOneAndStopsAtTheLimit)
{
    // A count of 0 is raised to 1, so the command adds one sub and not none.
    Send(ECommand::AddSub, U(0));
    EXPECT_EQ(model->GetCountSub(), 1);
    manufacturer.ClearRecords();
    Send(ECommand::AddSub, U(3));
    EXPECT_EQ(model->GetCountSub(), 4);
    // One notification goes out for each added sub, not one for the whole command.
    EXPECT_EQ(Sent(), (Lines{"N145", "N145", "N145"}));
    EXPECT_EQ(model->GetSub(3)->GetObjectType(), EObjectType::PersModelSub);
    EXPECT_TRUE(model->IsModified());
    // A huge count fills up to the limit and no further.
    manufacturer.ClearRecords();
    // The count is above 2147483647, the largest int32_t, and would not survive a conversion to a
    // signed int; it has to be limited to the room left while still unsigned.
    Send(ECommand::AddSub, U(4000000000u));
    EXPECT_EQ(model->GetCountSub(), static_cast<int>(CPersModel::kMaxOwnSubs));
    // Four subs exist already, so kMaxOwnSubs - 4 are added, with one batch each.
    EXPECT_EQ(manufacturer.batches.size(), CPersModel::kMaxOwnSubs - 4);
    manufacturer.ClearRecords();
    // The limit wins over the rule of at least one: a full model adds nothing and sends nothing.
    Send(ECommand::AddSub, U(1));
    EXPECT_EQ(model->GetCountSub(), static_cast<int>(CPersModel::kMaxOwnSubs));
    EXPECT_TRUE(manufacturer.batches.empty());
}

TEST_F(PersModelCommandTest, RemovingSubsAndWheelsForgetsThemFirst)
{
    model->AddSub(EObjectType::PersModelSub, -1, true);
    CPersWheel* wheel = model->AddWheel(WheelPart::Dimmer, -1, true);
    // Both pointers are taken before the removal and afterwards compared by address alone; they
    // must not be dereferenced once the parts are removed.
    CPersSub* sub = model->GetSub(0);
    // With one sub and one wheel, index 1 is just past the end, and the request must neither
    // remove nor report.
    Send(ECommand::ccRemoveSub, U(1));
    Send(ECommand::ccRemoveWheel, U(1));
    EXPECT_TRUE(manufacturer.forgotten.empty());
    EXPECT_TRUE(manufacturer.batches.empty());
    Send(ECommand::ccRemoveSub, U(0));
    Send(ECommand::ccRemoveWheel, U(0));
    // The manufacturer is told of each removed part, in the order of the requests, sub first and
    // then wheel.
    EXPECT_EQ(manufacturer.forgotten, (std::vector<CEnginePart*>{sub, wheel}));
    EXPECT_EQ(model->GetCountSub(), 0);
    EXPECT_EQ(model->CountWheels(), 0);
}

TEST_F(PersModelCommandTest, WheelsByCommand)
{
    Send(ECommand::ccAddWheel, U(WheelPart::Dimmer));
    // Index 0 inserts the shutter before the dimmer, which the next checks and the move below rely
    // on.
    Send(ECommand::ccAddWheel, U(WheelPart::Shutter), CArgument(), 0);
    ASSERT_EQ(model->CountWheels(), 2);
    EXPECT_EQ(model->GetWheel(0)->GetPart(), static_cast<int32_t>(WheelPart::Shutter));
    // Beyond the limit of one wheel of the part nothing is added or sent.
    const size_t reports = manufacturer.notified.size();
    // A second dimmer is refused. The number of notifications is compared with the one taken just
    // before, since the records still hold those of the two accepted wheels.
    Send(ECommand::ccAddWheel, U(WheelPart::Dimmer));
    EXPECT_EQ(model->CountWheels(), 2);
    EXPECT_EQ(manufacturer.notified.size(), reports);
    // The first value is how many places to move, the second the index of the wheel: one place
    // from index 0 brings the shutter to index 1 and the dimmer to index 0.
    Send(ECommand::ccMoveWheel, F(1.0f), F(0.0f));
    EXPECT_EQ(model->GetWheel(1)->GetPart(), static_cast<int32_t>(WheelPart::Shutter));
    // NaN, infinite or far places and indexes do nothing.
    for (const auto& [places, index] :
         std::vector<std::pair<float, float>>{{std::nanf(""), 0.0f},
                                              {1.0f, std::numeric_limits<float>::infinity()},
                                              {1e10f, 0.0f},
                                              {-1.0f, -1e10f}})
    {
        Send(ECommand::ccMoveWheel, F(places), F(index));
        EXPECT_EQ(model->GetWheel(1)->GetPart(), static_cast<int32_t>(WheelPart::Shutter));
    }
}

TEST_F(PersModelCommandTest, ModesByCommand)
{
    model->AddMode("BASIC", -1, true);
    // Labels are compared without regard to case, so "Basic" clashes with "BASIC" and the new mode
    // becomes "Basic - Copy". The next request puts "First" at index 0, ahead of both.
    Send(ECommand::ccAddMode, S("Basic"));
    Send(ECommand::ccAddMode, S("First"), CArgument(), 0);
    EXPECT_EQ(ModeLabels(), (Lines{"First", "BASIC", "Basic - Copy"}));
    EXPECT_EQ(Sent(), (Lines{"N33", "N33"}));

    manufacturer.ClearRecords();
    // Three requests that match nothing: a float, though a mode 0 exists, an unknown label, and
    // index 3 with three modes.
    Send(ECommand::ccRemoveMode, F(0.0f));
    Send(ECommand::ccRemoveMode, S("nothing"));
    Send(ECommand::ccRemoveMode, U(3));
    EXPECT_EQ(model->GetCountMode(), 3);
    EXPECT_TRUE(manufacturer.batches.empty());
    CPersMode* basic = model->GetMode(1);
    // The label is matched in full and without regard to case: "basic" removes "BASIC" and leaves
    // "Basic - Copy" alone.
    Send(ECommand::ccRemoveMode, S("basic"));
    EXPECT_EQ(ModeLabels(), (Lines{"First", "Basic - Copy"}));
    // Checked before the next removal, which would add a second part to the list.
    EXPECT_EQ(manufacturer.forgotten, (std::vector<CEnginePart*>{basic}));
    Send(ECommand::ccRemoveMode, U(0));
    EXPECT_EQ(ModeLabels(), (Lines{"Basic - Copy"}));
    // Two removals, two notifications; the refused requests before them added none.
    EXPECT_EQ(Sent(), (Lines{"N33", "N33"}));

    model->AddMode("Z", -1, true);
    manufacturer.ClearRecords();
    // By -1 from the first mode, past the last mode, or by NaN: nothing.
    Send(ECommand::ccMoveMode, F(-1.0f), F(0.0f));
    Send(ECommand::ccMoveMode, F(1.0f), F(2.0f));
    Send(ECommand::ccMoveMode, F(std::nanf("")), F(0.0f));
    EXPECT_TRUE(manufacturer.batches.empty());
    // Fractions are accepted: 1.7 places from index 0.2 moves the mode at index 0 by one, to index
    // 1, with a single notification.
    Send(ECommand::ccMoveMode, F(1.7f), F(0.2f));
    EXPECT_EQ(ModeLabels(), (Lines{"Z", "Basic - Copy"}));
    EXPECT_EQ(Sent(), (Lines{"N33"}));
}

// A setter sends nothing when the value equals the present one or lies outside the accepted range.
// The range matters because reading replaces bad values: in PersModelReadBackTest.cpp a mode
// written with a matrix width of 600 is read with a width of 1.
TEST_F(PersModelCommandTest, SettersNotifyOnlyChangesAndRefuseValuesThatWouldNotReadBack)
{
    struct Case
    {
        int32_t command;
        CArgument v1;
        CArgument v2;
        // An empty list means that the request must send nothing at all.
        Lines sent;
    };
    // The rows run on one model in this order and build on each other: the second "New" and the
    // second class 3 are repeats, and class 18 is the default. The angles 180 and 100 change the
    // tilt alone, as the pan is 180 already, so one notification comes; 200 and 120 change both
    // and give two. With a single change stored, removing index 1 does nothing and index 0 removes
    // it.
    const Case cases[] = {
        {ECommand::SetLabel, S("New"), {}, {"N1100"}},
        {ECommand::SetLabel, S("New"), {}, {}},
        {ECommand::ccSetAlias, S("al"), {}, {"N161"}},
        {ECommand::ccSetClass, U(18), {}, {}},
        {ECommand::ccSetClass, U(3), {}, {"N96"}},
        {ECommand::ccSetClass, U(3), {}, {}},
        {ECommand::ccSetClass, U(19), {}, {}},
        {ECommand::ccSetAngle, F(180.0f), F(100.0f), {"N162"}},
        {ECommand::ccSetAngle, F(200.0f), F(120.0f), {"N162", "N162"}},
        {ECommand::ccSetMatrixMapping, U(10), {}, {}},
        {ECommand::ccSetMatrixMapping, U(2), {}, {"N181"}},
        {ECommand::ccSetMatrixWidth, U(1000), {}, {}},
        {ECommand::ccSetMatrixWidth, U(512), {}, {"N182"}},
        {ECommand::ccAddChange, S("me"), S("notes"), {"N204"}},
        {ECommand::ccRemoveChange, U(1), {}, {}},
        {ECommand::ccRemoveChange, U(0), {}, {"N204"}},
    };
    for (const Case& c : cases)
    {
        // Cleared for each row, so that Sent() holds the answer to this row's request alone.
        manufacturer.ClearRecords();
        Send(c.command, c.v1, c.v2);
        EXPECT_EQ(Sent(), c.sent) << c.command;
    }
    EXPECT_EQ(model->GetLabel(), "New");
    EXPECT_EQ(model->GetAlias(), "al");
    EXPECT_EQ(model->GetStoredClass(), 3u);
    EXPECT_FLOAT_EQ(model->GetAnglePan(), 200.0f);
    EXPECT_EQ(model->GetMatrixMapping(), 2u);
    EXPECT_EQ(model->GetMatrixWidth(), 512u);
    EXPECT_EQ(model->GetCountChange(), 0);
    EXPECT_TRUE(model->IsModified());

    // Every accepted value is written so that it reads back as it is.
    TiXmlElement element("model");
    // The element is handed over directly, without being printed or parsed, to a model under a
    // second manufacturer, so nothing can come from the first model's state.
    model->WriteXml(&element);
    TestManufacturer other;
    CPersModel* read = other.AddModel();
    read->ReadXml(&element);
    EXPECT_EQ(read->GetStoredClass(), 3u);
    EXPECT_EQ(read->GetMatrixWidth(), 512u);
    EXPECT_EQ(read->GetMatrixMapping(), 2u);
}
} // namespace

// The first information of a model's modes goes in one batch of macros of at
// most 256 modes each, in order, each macro naming its first index: the
// modes of a model reach the user interface together, not two or three
// macros for each mode. A first index past the end is answered with an empty
// list.
TEST_F(PersModelCommandTest, TheModesListIsAnsweredInOneBatchOfRunsInOrder)
{
    // 600 modes need three macros of 256, 256 and 88 modes, so two full runs and a partial one are
    // covered.
    constexpr int kModes = 600;
    for (int i = 0; i < kModes; ++i)
        model->AddMode("Mode " + std::to_string(i + 1), -1, true);
    // The marked modes lie one in each run: 7 in the first, 300 in the second and 599 at the end
    // of the third. A shift at the border of a run would show up in their values.
    model->GetMode(7)->SetMatrixMapping(3, true);
    model->GetMode(7)->SetMatrixWidth(4);
    model->GetMode(300)->AddSub(EObjectType::PersModeSub, -1, true);
    model->GetMode(300)->AddSub(EObjectType::PersModeSub, -1, true);
    model->GetMode(599)->AddWheel(WheelPart::Dimmer, -1, true);
    struct Case
    {
        uint32_t first;
        std::vector<uint32_t> runs;  // the first index of each macro
        int modes;
    };
    // From 256 on, 344 modes are left, in runs of 256 and 88; from 590 on, 10 are left. A first
    // index past the end is answered as 600, the number of modes, even for 4000000000.
    for (const Case& c : {Case{0, {0, 256, 512}, kModes}, Case{590, {590}, 10}, Case{256, {256, 512}, 344},
                          Case{600, {600}, 0}, Case{4000000000u, {600}, 0}})
    {
        SCOPED_TRACE(c.first);
        manufacturer.ClearRecords();
        Send(CPersModeList::kCommandGetModes, U(c.first));
        // The number of macros varies with the case, but they must come in one batch.
        ASSERT_EQ(manufacturer.batches.size(), 1u);
        const std::vector<CMacro> replies = manufacturer.Replies();
        ASSERT_EQ(replies.size(), c.runs.size());
        std::vector<CPersModeList::SMode> all;
        for (size_t r = 0; r < replies.size(); ++r)
        {
            EXPECT_EQ(replies[r].GetCommand(), CPersModeList::kCommandGetModes);
            EXPECT_EQ(replies[r].GetObjectType(), EObjectType::PersModel);
            EXPECT_EQ(replies[r].GetIndex1(), 0);
            EXPECT_EQ(replies[r].GetValue().GetUnsigned(), c.runs[r]);
            std::vector<CPersModeList::SMode> run;
            ASSERT_TRUE(CPersModeList::Read(replies[r].GetValue2().GetString(), run));
            EXPECT_LE(run.size(), CPersModeList::kModesPerMacro);
            // A run has to start where the runs before it ended. Asked from 0, the third run names
            // 512 when 512 modes have been collected.
            EXPECT_EQ(c.runs[r] - c.runs[0], all.size());
            all.insert(all.end(), run.begin(), run.end());
        }
        ASSERT_EQ(all.size(), size_t(c.modes));
        for (size_t k = 0; k < all.size(); ++k)
        {
            // Entry k belongs to the mode at the first run's index plus k: asked from 590, entry 9
            // is mode 599.
            const CPersMode* mode = model->GetMode(int(c.runs[0] + k));
            EXPECT_EQ(all[k].label, mode->GetLabel());
            EXPECT_EQ(all[k].mapping, mode->GetMatrixMapping());
            EXPECT_EQ(all[k].width, mode->GetMatrixWidth());
            EXPECT_EQ(all[k].subs, uint32_t(mode->GetCountSub()));
            EXPECT_EQ(all[k].wheels, uint32_t(mode->CountWheels()));
        }
        // Asked from 0, the position in the list equals the mode's index. The fixed numbers catch
        // an error that the list and the getters compared above would share.
        if (c.first == 0)
        {
            EXPECT_EQ(all[7].mapping, 3u);
            EXPECT_EQ(all[7].width, 4u);
            EXPECT_EQ(all[300].subs, 2u);
            EXPECT_EQ(all[599].wheels, 1u);
            EXPECT_EQ(all[0].mapping, CBasePersonalityMode::kNoMapping);
        }
    }
}

// The summary of the modes comes in one macro, whatever the index asked
// for: their count, the one digest of their digests, the features any of
// them has (its class is derived from them) and the least and most channels
// of one (past the highest offset of its wheels and its sub-fixtures'),
// with the model's digest and its folded one: the model's recipe with the
// modes' one digest in place of theirs.
TEST_F(PersModelCommandTest, TheModeSummaryIsAnsweredInOneMacroWithTheModelsDigestBesideTheFoldedOne)
{
    using Summary = CPersModeList::SSummary;
    // Sends one request and decodes its answer. GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value, so the size is checked again before replies[0] is read; on
    // failure a default summary is returned.
    auto askSummary = [this](uint32_t first) {
        manufacturer.ClearRecords();
        Send(CPersModeList::kCommandGetModeSummaries, U(first));
        Summary summary;
        EXPECT_EQ(manufacturer.batches.size(), 1u);
        const std::vector<CMacro> replies = manufacturer.Replies();
        EXPECT_EQ(replies.size(), 1u);
        if (replies.size() == 1)
        {
            EXPECT_EQ(replies[0].GetCommand(), CPersModeList::kCommandGetModeSummaries);
            EXPECT_TRUE(CPersModeList::ReadSummary(replies[0].GetValue2().GetString(), summary));
        }
        return summary;
    };
    // Without modes.
    Summary none = askSummary(0);
    EXPECT_EQ(none.count, 0u);
    EXPECT_EQ(none.features, 0u);
    EXPECT_EQ(none.leastChannels, 0u);
    EXPECT_EQ(none.mostChannels, 0u);
    EXPECT_TRUE(none.model.Equals(model->GetDigest()));

    constexpr int kModes = 300;
    for (int i = 0; i < kModes; ++i)
        model->AddMode("Mode " + std::to_string(i + 1), -1, true);
    // The second argument is the channel's offset, and a mode has one channel more than its
    // highest offset: offset 3 gives mode 1 four channels.
    model->GetMode(1)->AddWheel(WheelPart::Position, -1, true)->AddRange(CChannelFunction(8, 3, 0, 255), true);
    model->GetMode(2)->AddWheel(WheelPart::Gobo, -1, true);
    // The gobo wheel has no range and so brings a feature but no channel. The sub's zoom at offset
    // 9 gives mode 2 its ten channels, the most of all modes.
    model->GetMode(2)
        ->AddSub(EObjectType::PersModeSub, -1, true)
        ->AddWheel(WheelPart::Zoom, -1, true)
        ->AddRange(CChannelFunction(8, 9, 0, 255), true);
    // Offset 0 gives the last mode one channel, which becomes the least once the other modes have
    // channels too.
    model->GetMode(299)->AddWheel(WheelPart::Zoom, -1, true)->AddRange(CChannelFunction(8, 0, 0, 255), true);
    // The model's own dimmer and alias are part of its digest, but they must not show in the
    // features or channel counts, which concern the modes.
    model->AddWheel(WheelPart::Dimmer, -1, true);
    model->SetAlias("Alias", true);

    CDigestBuilder modes;
    for (int i = 0; i < kModes; ++i)
        modes.AddDigest(model->GetMode(i)->GetDigest());
    const CDigest modesDigest = modes.GetDigest();
    // The folded digest, fed by hand as the model's recipe is.
    CDigestBuilder folded;
    // Label, alias, class, both angles, the modes' one digest and the model's wheel, in this
    // order. Nothing is added for subs, of which the model has none, or for the matrix values,
    // which are at their defaults. A change to the model's recipe has to be repeated here.
    folded.AddString(model->GetLabel());
    folded.AddString("Alias");
    folded.AddUnsigned(model->GetStoredClass());
    folded.AddFloat(model->GetAnglePan());
    folded.AddFloat(model->GetAngleTilt());
    folded.AddDigest(modesDigest);
    folded.AddDigest(model->GetWheel(0)->GetDigest());
    const CDigest foldedDigest = folded.GetDigest();
    for (const uint32_t first : {0u, 299u, 4000000000u})
    {
        SCOPED_TRACE(first);
        const Summary summary = askSummary(first);
        EXPECT_EQ(summary.count, uint32_t(kModes));
        EXPECT_TRUE(summary.modes.Equals(modesDigest));
        // Neither the zoom wheels nor the model's dimmer add a feature bit.
        EXPECT_EQ(summary.features, Summary::kPosition | Summary::kGobo);
        // Most modes still have no wheel and thus no channel, so the least is 0.
        EXPECT_EQ(summary.leastChannels, 0u);
        EXPECT_EQ(summary.mostChannels, 10u);
        EXPECT_TRUE(summary.model.Equals(model->GetDigest()));
        EXPECT_TRUE(summary.folded.Equals(foldedDigest));
        // The two must differ, as the model's digest takes in the modes' digests one by one.
        EXPECT_FALSE(summary.folded.Equals(summary.model));
    }
    // A poll's answer gives the folded digest beside the model's.
    manufacturer.ClearRecords();
    Send(ECommand::ccGetLoop, CArgument());
    const std::vector<CMacro> polled = manufacturer.Replies();
    ASSERT_EQ(polled.size(), 1u);
    EXPECT_EQ(polled[0].GetCommand(), ECommand::ccGetLoop);
    EXPECT_TRUE(polled[0].GetValue().GetDigest().Equals(model->GetDigest()));
    EXPECT_TRUE(polled[0].GetValue2().GetDigest().Equals(foldedDigest));
    // Every mode with a channel: the least is that of the fewest.
    for (int i = 0; i < kModes; ++i)
        if (model->GetMode(i)->CountWheels() == 0)
            model->GetMode(i)->AddWheel(WheelPart::Zoom, -1, true)->AddRange(CChannelFunction(8, 1, 0, 255), true);
    const Summary all = askSummary(0);
    EXPECT_EQ(all.leastChannels, 1u);
    EXPECT_EQ(all.mostChannels, 10u);
    EXPECT_EQ(all.features, Summary::kPosition | Summary::kGobo);
}
