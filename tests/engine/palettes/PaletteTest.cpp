// The 256 palettes over fixtures, a programmer and a palette selection made
// in the test: the commands and their replies, streams added at positions,
// recording from the programmer (merge, replace, knockout), loading into the
// programmer and what linked programmer changes keep when palette changes
// go, fixtures renamed, deleted and patched again, the limits of 256, the
// gobo values, label swaps, the grid cells and the modified marks.
#include "engine/palettes/PaletteManager.h"

#include "../RecordingParent.h"
#include "../programmer/TestRig.h"
#include "engine/Macro.h"
#include "engine/groups/GridCells.h"
#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteChange.h"
#include "engine/palettes/PaletteStream.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionPalette.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// These ids travel as unsigned values in the Add, AddAttribute and RemoveAttribute macros. The
// text "14" is not accepted in place of the number 14.
constexpr uint32_t kPosition = 0;
constexpr uint32_t kDimmer = 3;
constexpr uint32_t kZoom = 9;
constexpr uint32_t kColourRgb = 14;
constexpr uint32_t kGobo1 = 27;
constexpr uint32_t kGobo2 = 29;
constexpr uint32_t kGobo1Rotation = 28;

CArgument Level(float value)
{
    return CArgument::CArgumentOfFloat(value);
}

CArgument Colour(uint8_t red, uint8_t green, uint8_t blue)
{
    return CArgument::CArgumentOfColourRgba(CColourRgba(red, green, blue));
}

// Takes the place of the grid and notes each cell refreshed, in order and with repeats. A refresh
// of the whole grid leaves no trace here.
class RecordingCells : public CGridCells
{
public:
    void UpdateItem(int32_t index) override { items.push_back(index); }
    void UpdateAll() override {}
    std::vector<int32_t> items;
};

class PaletteTest : public ::testing::Test
{
protected:
    // The manager is linked before it creates the palettes, and the selection is attached once
    // they exist. Whatever this setup reported is then thrown away, so each test starts with empty
    // lists of notifications and cells.
    PaletteTest() : patch(&engine), programmer(&engine, &patch, &selection), paletteSelection(&engine), manager(&engine)
    {
        // Spot 1 is added first and so has index 0 in the patch, which the deletion test relies
        // on. Wash lacks position, zoom and gobo.
        spot1 = patch.AddFixture("Spot 1", {kPosition, kDimmer, kZoom, kColourRgb, kGobo1});
        spot2 = patch.AddFixture("Spot 2", {kPosition, kDimmer, kZoom, kColourRgb, kGobo1});
        wash = patch.AddFixture("Wash", {kDimmer, kColourRgb});
        manager.Link(&patch, &programmer, &paletteSelection, &cells);
        manager.CreatePalettes();
        paletteSelection.Attach(&manager);
        engine.Clear();
        cells.items.clear();
    }
    // Undone in reverse: the palettes go while the selection is still attached, so that it can
    // drop them, and the links are cut last. One test has already destroyed the palettes by then,
    // so DestroyPalettes also runs on an empty manager.
    ~PaletteTest() override
    {
        manager.DestroyPalettes();
        paletteSelection.Detach();
        manager.Unlink();
    }

    CPalette* Palette(uint64_t index) const { return manager.GetPalette(index); }
    // A stream of the fixture label holding the attributes with their values.
    CPaletteStream* AddStream(CPalette* palette, const std::string& label,
                              const std::vector<std::pair<uint32_t, CArgument>>& values)
    {
        // The stream and its changes are added silently, but SetValue has no such flag and
        // reports. Tests that check notifications therefore clear the engine after they have set
        // up their palettes.
        CPaletteStream* stream = palette->AddStream(label, -1, true);
        for (const auto& [attribute, value] : values)
            stream->EnsureChange(attribute, true)->SetValue(value);
        return stream;
    }
    std::vector<uint32_t> Attributes(const CPaletteStream* stream) const
    {
        std::vector<uint32_t> attributes;
        for (uint32_t i = 0; i < stream->GetCount(); ++i)
            attributes.push_back(stream->GetChange(i)->GetAttribute());
        return attributes;
    }
    std::vector<std::string> Labels(const CPalette* palette) const
    {
        std::vector<std::string> labels;
        for (int32_t i = 0; i < palette->GetCount(); ++i)
            labels.push_back(palette->GetStream(i)->GetLabel());
        return labels;
    }
    // "<object type>:<number>" of every notification since the last clear.
    std::vector<std::string> Reports() const
    {
        // In the expected texts 142 is a palette, 143 a stream and 144 a change. After the colon,
        // 3 stands for a changed list, 56 for a value, 500 for an attribute and 1100 for a label.
        // Replies to requests are not included, as only Notify macros pass.
        std::vector<std::string> lines;
        for (const CMacro& macro : engine.notified)
            if (macro.GetCommand() == ECommand::Notify)
                lines.push_back(std::to_string(macro.GetObjectType()) + ":" +
                                std::to_string(macro.GetValue().GetUnsigned()));
        return lines;
    }
    // Goes straight into the manager without a queue or a tick, so the effects can be checked on
    // the next line.
    void Send(const CMacro& macro) { manager.OnMacro(macro); }
    // The three indexes lead down the tree: palette, stream, change. A level that a command does
    // not need stays at -1.
    static CMacro Macro(int32_t type, int32_t command, int32_t palette = -1, int32_t stream = -1, int32_t change = -1)
    {
        CMacro macro(type, command);
        macro.SetIndex0(palette);
        macro.SetIndex1(stream);
        macro.SetIndex2(change);
        return macro;
    }

    // The order of these members matters: the later ones are constructed with pointers to the
    // earlier ones, and the manager, declared after everything it is linked to, is destroyed
    // before them.
    RecordingParent engine;
    RigPatch patch;
    RigSelection selection;
    CProgrammer programmer;
    CSelectionPalette paletteSelection;
    RecordingCells cells;
    CPaletteManager manager;
    // The patch owns the fixtures. Taking one out of it with Take passes the ownership to the
    // caller, and the pointer here is then valid only as long as the caller keeps the fixture.
    RigFixture* spot1 = nullptr;
    RigFixture* spot2 = nullptr;
    RigFixture* wash = nullptr;
};

// ---------------------------------------------------------------------------
// Commands and replies

TEST_F(PaletteTest, RequestsAreAnsweredWithACopyCarryingTheAnswer)
{
    CPalette* palette = Palette(4);
    palette->SetLabel("Warm");
    // The two changes give the dimmer index 0 and the colour index 1, which the requests below
    // use.
    AddStream(palette, "Spot 2", {{kDimmer, Level(0.25f)}, {kColourRgb, Colour(255, 0, 0)}});
    engine.Clear();

    struct Case {
        const char* what;
        CMacro request;
        CArgument answer;
    };
    const std::vector<Case> cases = {
        {"manager count", Macro(EObjectType::PaletteManager, ECommand::GetCount), CArgument::CArgumentOfUnsigned(256)},
        {"palette count", Macro(EObjectType::Palette, ECommand::GetCount, 4), CArgument::CArgumentOfUnsigned(1)},
        {"empty palette count", Macro(EObjectType::Palette, ECommand::GetCount, 255), CArgument::CArgumentOfUnsigned(0)},
        {"palette label", Macro(EObjectType::Palette, ECommand::GetLabel, 4), CArgument::CArgumentOfString("Warm")},
        {"stream count", Macro(EObjectType::PaletteStream, ECommand::GetCount, 4, 0), CArgument::CArgumentOfUnsigned(2)},
        {"stream label", Macro(EObjectType::PaletteStream, ECommand::GetLabel, 4, 0), CArgument::CArgumentOfString("Spot 2")},
        {"change attribute", Macro(EObjectType::PaletteChange, ECommand::GetAttribute, 4, 0, 1),
         CArgument::CArgumentOfUnsigned(kColourRgb)},
        {"change value", Macro(EObjectType::PaletteChange, ECommand::GetArgument, 4, 0, 0), Level(0.25f)},
    };
    for (const Case& c : cases) {
        engine.Clear();
        CMacro request = c.request;
        // The request carries a value of its own, so a reply that merely echoed it would fail the
        // comparison with the answer.
        request.SetValue(CArgument::CArgumentOfString("asked"));
        Send(request);
        const std::vector<CMacro> replies = engine.Replies();
        ASSERT_EQ(replies.size(), 1u) << c.what;
        EXPECT_EQ(engine.batches.size(), 1u) << c.what;
        const CMacro& reply = replies[0];
        // A reply keeps the type, command and all three indexes of its request; this is how the
        // asker can match the two.
        EXPECT_EQ(reply.GetObjectType(), c.request.GetObjectType()) << c.what;
        EXPECT_EQ(reply.GetCommand(), c.request.GetCommand()) << c.what;
        EXPECT_EQ(reply.GetIndex0(), c.request.GetIndex0()) << c.what;
        EXPECT_EQ(reply.GetIndex1(), c.request.GetIndex1()) << c.what;
        EXPECT_EQ(reply.GetIndex2(), c.request.GetIndex2()) << c.what;
        EXPECT_EQ(reply.GetValue(), c.answer) << c.what;
        EXPECT_EQ(reply.GetValue2().GetKind(), ArgumentKind::Unknown) << c.what << ": the values are emptied";
    }

    // Nothing answers an index that names nothing, or a command not listed.
    engine.Clear();
    // Each index lies just outside what exists: palette 256 of 0 to 255, stream 1 where there is
    // only 0, change 2 where there are 0 and 1. The last two name real objects but commands that
    // those do not answer.
    for (const CMacro& dropped :
         {Macro(EObjectType::Palette, ECommand::GetLabel, 256), Macro(EObjectType::Palette, ECommand::GetLabel, -1),
          Macro(EObjectType::PaletteStream, ECommand::GetLabel, 4, 1),
          Macro(EObjectType::PaletteStream, ECommand::GetLabel, 4, -1),
          Macro(EObjectType::PaletteChange, ECommand::GetArgument, 4, 0, 2),
          Macro(EObjectType::Palette, ECommand::GetAttribute, 4), Macro(EObjectType::PaletteManager, ECommand::GetLabel)})
        Send(dropped);
    EXPECT_TRUE(engine.batches.empty());
    EXPECT_TRUE(engine.notified.empty());
}

TEST_F(PaletteTest, AddTakesAPositionFromTheSecondStreamOn)
{
    struct Case {
        int32_t position;
        int32_t landsAt;
    };
    // With three streams present, position 3 is the end. 1 and 2 insert before the stream now
    // there, while -1 and 99 append. So does 0: a new stream cannot be put at the front by this
    // command.
    for (const Case& c : std::vector<Case>{{0, 3}, {-1, 3}, {1, 1}, {2, 2}, {3, 3}, {99, 3}}) {
        CPalette* palette = Palette(10);
        // All cases use the same palette, so it is brought back to the same three streams each
        // time.
        palette->ClearStreams();
        for (const char* label : {"Spot 1", "Spot 2", "Wash"})
            palette->AddStream(label, -1, true);
        engine.Clear();
        // The position travels in the second index, which for other commands names a stream; the
        // label is the macro's value.
        CMacro add = Macro(EObjectType::Palette, ECommand::Add, 10, c.position);
        add.SetValue(CArgument::CArgumentOfString("New"));
        Send(add);
        ASSERT_EQ(palette->GetCount(), 4) << c.position;
        EXPECT_EQ(palette->GetStream(c.landsAt)->GetLabel(), "New") << c.position;
        EXPECT_EQ(Reports(), (std::vector<std::string>{"142:3"})) << c.position;
    }
}

TEST_F(PaletteTest, StreamAndAttributeCommandsChangeEveryStreamAndReport)
{
    CPalette* palette = Palette(2);
    AddStream(palette, "Spot 1", {{kDimmer, Level(0.5f)}});
    AddStream(palette, "Spot 2", {{kDimmer, Level(0.5f)}, {kZoom, Level(0.1f)}});
    AddStream(palette, "Wash", {});
    engine.Clear();

    // Add with a colour on a stream without one: appended, then set.
    CMacro add = Macro(EObjectType::PaletteStream, ECommand::Add, 2, 0);
    // The attribute goes in the first value and its content in the second. Both must be set before
    // sending, and the macro is reused below with only one of them changed.
    add.SetValue(CArgument::CArgumentOfUnsigned(kColourRgb));
    add.SetValue2(Colour(255, 0, 0));
    Send(add);
    EXPECT_EQ(Attributes(palette->GetStream(0)), (std::vector<uint32_t>{kDimmer, kColourRgb}));
    EXPECT_EQ(palette->GetStream(0)->GetChange(1)->GetValue(), Colour(255, 0, 0));
    // The stream reports its longer list before the change reports its value, so a listener knows
    // of the new change before its value arrives.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"143:3", "144:56"}));
    // On a stream that has one, only the value changes.
    engine.Clear();
    add.SetValue2(Colour(0, 0, 255));
    Send(add);
    EXPECT_EQ(palette->GetStream(0)->GetCount(), 2u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"144:56"}));
    // An attribute that is no feature id adds nothing.
    engine.Clear();
    // Both refusals leave the stream as it was and report nothing: 4000 is an unsigned value but
    // no attribute, and "14" is of the wrong kind although the text would name a valid one.
    add.SetValue(CArgument::CArgumentOfUnsigned(4000));
    Send(add);
    add.SetValue(CArgument::CArgumentOfString("14"));
    Send(add);
    EXPECT_EQ(palette->GetStream(0)->GetCount(), 2u);
    EXPECT_TRUE(engine.notified.empty());

    // AddAttribute gives every stream without the attribute an empty change.
    CMacro addAttribute = Macro(EObjectType::Palette, ECommand::AddAttribute, 2);
    addAttribute.SetValue(CArgument::CArgumentOfUnsigned(kZoom));
    // Stream 0 gets the zoom at its end, stream 1 already has one and keeps 0.1, and the empty
    // stream 2 gets it as its only change. An added change has no value yet, so its kind is
    // Unknown.
    Send(addAttribute);
    EXPECT_EQ(Attributes(palette->GetStream(0)), (std::vector<uint32_t>{kDimmer, kColourRgb, kZoom}));
    EXPECT_EQ(Attributes(palette->GetStream(1)), (std::vector<uint32_t>{kDimmer, kZoom}));
    EXPECT_EQ(palette->GetStream(1)->GetChange(1)->GetValue(), Level(0.1f)) << "an existing change keeps its value";
    EXPECT_EQ(Attributes(palette->GetStream(2)), (std::vector<uint32_t>{kZoom}));
    EXPECT_EQ(palette->GetStream(2)->GetChange(0)->GetValue().GetKind(), ArgumentKind::Unknown);
    // RemoveAttribute takes it from every stream.
    CMacro removeAttribute = Macro(EObjectType::Palette, ECommand::RemoveAttribute, 2);
    removeAttribute.SetValue(CArgument::CArgumentOfUnsigned(kDimmer));
    Send(removeAttribute);
    EXPECT_EQ(Attributes(palette->GetStream(0)), (std::vector<uint32_t>{kColourRgb, kZoom}));
    EXPECT_EQ(Attributes(palette->GetStream(1)), (std::vector<uint32_t>{kZoom}));

    // A stream's Remove takes a change by its index; another kind does nothing.
    CMacro removeChange = Macro(EObjectType::PaletteStream, ECommand::Remove, 2, 0);
    // The float 0.0 is not read as index 0, and 5 is past the two changes present; both must leave
    // the stream alone before the valid index 0 removes one.
    removeChange.SetValue(CArgument::CArgumentOfFloat(0.0f));
    Send(removeChange);
    removeChange.SetValue(CArgument::CArgumentOfUnsigned(5));
    Send(removeChange);
    EXPECT_EQ(palette->GetStream(0)->GetCount(), 2u);
    removeChange.SetValue(CArgument::CArgumentOfUnsigned(0));
    Send(removeChange);
    EXPECT_EQ(Attributes(palette->GetStream(0)), (std::vector<uint32_t>{kZoom}));

    // A palette's Remove by label (as the fixture is called now) or by index.
    CMacro remove = Macro(EObjectType::Palette, ECommand::Remove, 2);
    // None of the three matches a stream: an unknown label, a float that is not taken for index 1,
    // and index 3, one past the last. "SPOT 2" then shows that labels are compared without regard
    // to case.
    remove.SetValue(CArgument::CArgumentOfString("nobody"));
    Send(remove);
    remove.SetValue(CArgument::CArgumentOfFloat(1.0f));
    Send(remove);
    remove.SetValue(CArgument::CArgumentOfUnsigned(3));
    Send(remove);
    EXPECT_EQ(palette->GetCount(), 3);
    remove.SetValue(CArgument::CArgumentOfString("SPOT 2"));
    Send(remove);
    EXPECT_EQ(Labels(palette), (std::vector<std::string>{"Spot 1", "Wash"}));
    // The indexes are those after the earlier removal, so 0 now takes Spot 1 and leaves Wash.
    remove.SetValue(CArgument::CArgumentOfUnsigned(0));
    Send(remove);
    EXPECT_EQ(Labels(palette), (std::vector<std::string>{"Wash"}));

    // The label and Clear; the manager's New clears every palette.
    CMacro label = Macro(EObjectType::Palette, ECommand::SetLabel, 2);
    label.SetValue(CArgument::CArgumentOfString("Ambers"));
    Send(label);
    EXPECT_EQ(palette->GetLabel(), "Ambers");
    // Clear empties the streams and keeps the label, whereas New below takes the label as well.
    // New does not replace the palette objects: the pointer stays usable and the count stays 256.
    Send(Macro(EObjectType::Palette, ECommand::Clear, 2));
    EXPECT_EQ(palette->GetCount(), 0);
    EXPECT_EQ(palette->GetLabel(), "Ambers");
    Send(Macro(EObjectType::PaletteManager, ECommand::New));
    EXPECT_TRUE(palette->IsEmpty());
    EXPECT_EQ(manager.GetCount(), 256);
}

TEST_F(PaletteTest, ChangesReportOnlyWhatChanged)
{
    CPaletteStream* stream = AddStream(Palette(0), "Spot 1", {{kDimmer, Level(0.5f)}});
    CPaletteChange* change = stream->GetChange(0);
    engine.Clear();
    // Setting an equal value or the same attribute is dropped before any report, so a caller may
    // set values freely without flooding the listeners.
    change->SetValue(Level(0.5f));
    change->SetAttribute(kDimmer);
    EXPECT_TRUE(engine.notified.empty());
    change->SetValue(Level(0.7f));
    change->SetAttribute(kZoom);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"144:56", "144:500"}));
    // A change reports with its full address, here palette 0, stream 0, change 0, so that the
    // receiver can find it without a pointer.
    const CMacro& report = engine.notified.back();
    EXPECT_EQ(report.GetIndex0(), 0);
    EXPECT_EQ(report.GetIndex1(), 0);
    EXPECT_EQ(report.GetIndex2(), 0);

    // A rotation attribute turns either way.
    change->SetAttribute(kGobo1Rotation);
    // The value's range follows the attribute: changing the attribute to a rotation alone moves
    // the minimum to -1.
    EXPECT_EQ(change->GetValue().GetMinimum(), -1.0f);
    EXPECT_EQ(change->GetPalette(), -1) << "a palette change never refers to a palette";
    EXPECT_EQ(change->GetPaletteIndex(), 0);
}

// A gobo named by text is kept as that text; a slot number keeps its kind,
// so saving it keeps the slot it selects.
TEST_F(PaletteTest, GoboValuesKeepWhatSelectsTheirGobo)
{
    // AssignString adds the text and leaves the kind at Unsigned, so this argument carries both a
    // number and a name. The gobo and zoom cases below differ in which of the two they keep.
    CArgument numberWithText = CArgument::CArgumentOfUnsigned(1);
    numberWithText.AssignString("PA_STAR");
    struct Case {
        const char* what;
        uint32_t attribute;
        CArgument value;
        int32_t kind;
        std::string text;
        float number;
    };
    const std::vector<Case> cases = {
        {"slot fraction", kGobo2, Level(0.5f), ArgumentKind::Float, "", 0.5f},
        {"slot number", kGobo1, CArgument::CArgumentOfUnsigned(2), ArgumentKind::Unsigned, "", 0.0f},
        {"gobo name", kGobo1, CArgument::CArgumentOfString("PA_STAR"), ArgumentKind::String, "PA_STAR", 0.0f},
        {"number with a name", kGobo1, numberWithText, ArgumentKind::String, "PA_STAR", 0.0f},
        {"not a gobo", kZoom, numberWithText, ArgumentKind::Unsigned, "", 0.0f},
    };
    for (const Case& c : cases) {
        // Each case adds a further stream to palette 6, so its change starts without any history.
        // The first case's stream stays at position 0 and is used again after the loop.
        CPaletteChange* change = AddStream(Palette(6), "Spot 1", {})->EnsureChange(c.attribute, true);
        // A text is set first, so that a number set afterwards fails the test if it leaves the old
        // text in place.
        change->SetValue(CArgument::CArgumentOfString("earlier text"));
        change->SetValue(c.value);
        // For a gobo attribute a text wins over the number beside it and the kind becomes String.
        // For the zoom the same argument stays Unsigned and its text is dropped.
        EXPECT_EQ(change->GetValue().GetKind(), c.kind) << c.what;
        EXPECT_EQ(change->GetValue().GetString(), c.text) << c.what << ": no text stays from an earlier value";
        if (c.kind == ArgumentKind::Float)
            EXPECT_EQ(change->GetValue().GetFloat(), c.number) << c.what;
        if (c.kind == ArgumentKind::Unsigned)
            EXPECT_EQ(change->GetValue().GetUnsigned(), c.value.GetUnsigned()) << c.what;
    }
    // Set again: an equal number is no change.
    CPaletteChange* change = Palette(6)->GetStream(0)->FindChange(kGobo2);
    engine.Clear();
    change->SetValue(Level(0.5f));
    EXPECT_TRUE(engine.notified.empty());
}

// ---------------------------------------------------------------------------
// Recording and loading

TEST_F(PaletteTest, MergeUpdatesHeldAttributesAppendsNewOnesAndClosesTheListOnce)
{
    CPaletteStream* stream = AddStream(Palette(1), "Spot 1", {{kDimmer, Level(0.2f)}, {kColourRgb, Colour(0, 0, 255)}});
    programmer.SetValueForFixture(spot1, kPosition, CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, 0.75f)));
    programmer.SetValueForFixture(spot1, kDimmer, Level(0.9f));
    engine.Clear();

    // The programmer holds position and dimmer. The dimmer is updated in place from 0.2 to 0.9,
    // the colour is untouched because the programmer lacks it, and the position is appended as the
    // third change.
    stream->Merge(*programmer.FindStream(spot1));
    EXPECT_EQ(Attributes(stream), (std::vector<uint32_t>{kDimmer, kColourRgb, kPosition}));
    EXPECT_EQ(stream->GetChange(0)->GetValue(), Level(0.9f));
    EXPECT_EQ(stream->GetChange(1)->GetValue(), Colour(0, 0, 255));
    EXPECT_EQ(stream->GetChange(2)->GetValue().GetCoordinate(), CCoordinate(0.25f, 0.75f));
    // Several attributes are merged, yet the list may be reported only once and last, so that a
    // listener rebuilds it one time when all the changes are there.
    int lists = 0;
    for (const std::string& report : Reports())
        lists += report == "143:3" ? 1 : 0;
    EXPECT_EQ(lists, 1) << "one closing NOTIFY_LIST";
    EXPECT_EQ(Reports().back(), "143:3");

    // Knocking out attributes the stream does not hold sends nothing.
    programmer.ClearAll();
    programmer.SetValueForFixture(spot1, kZoom, Level(0.3f));
    engine.Clear();
    stream->RemoveProgrammerAttributes(*programmer.FindStream(spot1));
    EXPECT_TRUE(engine.notified.empty());
}

TEST_F(PaletteTest, RecordingReplacesMergesAndKnocksOut)
{
    CPalette* palette = Palette(3);
    palette->SetLabel("Blue");
    // This stream is for a fixture that the programmer does not touch. Merging must keep it in
    // first place, while replacing must drop it.
    AddStream(palette, "Wash", {{kColourRgb, Colour(0, 0, 255)}});
    programmer.SetValueForFixture(spot1, kColourRgb, Colour(255, 0, 0));
    programmer.SetValueForFixture(spot2, kColourRgb, Colour(255, 0, 0));
    programmer.SetValueForFixture(spot2, kDimmer, Level(1.0f));

    // Spot 1 and Spot 2 have no stream yet, so each gets one at the end, in the order in which
    // they entered the programmer.
    palette->RecordMerge();
    EXPECT_EQ(Labels(palette), (std::vector<std::string>{"Wash", "Spot 1", "Spot 2"}));
    EXPECT_EQ(palette->FindStream(spot2)->FindChange(kColourRgb)->GetValue(), Colour(255, 0, 0));
    EXPECT_EQ(palette->GetFixtures(), (std::vector<CFixtureSub*>{wash, spot1, spot2}));

    palette->RecordReplace();
    EXPECT_EQ(Labels(palette), (std::vector<std::string>{"Spot 1", "Spot 2"}));
    EXPECT_EQ(palette->GetLabel(), "Blue") << "the label stays";

    // Knocking out the programmer's colour empties Spot 1's stream only:
    // that stream goes, and the palette is called "Palette" again.
    programmer.ClearAll();
    // Knocking out goes by attribute; the green set here never reaches the palette. Spot 2 keeps
    // its stream because the dimmer is left in it.
    programmer.SetValueForFixture(spot1, kColourRgb, Colour(0, 255, 0));
    programmer.SetValueForFixture(spot2, kColourRgb, Colour(0, 255, 0));
    engine.Clear();
    palette->RecordRemove();
    EXPECT_EQ(Labels(palette), (std::vector<std::string>{"Spot 2"}));
    EXPECT_EQ(Attributes(palette->GetStream(0)), (std::vector<uint32_t>{kDimmer}));
    EXPECT_EQ(palette->GetLabel(), "Palette");
    EXPECT_EQ(Reports().back(), "142:3");

    // An empty programmer changes nothing.
    programmer.ClearAll();
    engine.Clear();
    // With no streams in the programmer, neither call may touch the palette or its label, nor
    // report anything.
    palette->RecordMerge();
    palette->RecordRemove();
    EXPECT_TRUE(engine.notified.empty());
}

TEST_F(PaletteTest, ALoadedProgrammerFollowsThePaletteUntilItsChangesGo)
{
    CPalette* palette = Palette(3);
    // Spot 1 is recorded first and so becomes the palette's first stream. The two reds differ, 255
    // and 200, so that the checks can tell which stream a programmer change follows.
    programmer.SetValueForFixture(spot1, kColourRgb, Colour(255, 0, 0));
    programmer.SetValueForFixture(spot2, kColourRgb, Colour(200, 0, 0));
    palette->RecordReplace();
    // Emptied after recording, so what the programmer holds later comes from loading the palette
    // and not from the values set above.
    programmer.ClearAll();

    // Wash is not in the palette: it follows the first stream.
    selection.items = {spot2, wash};
    palette->LoadIntoProgrammer();
    // Spot 2 has a stream of its own and follows it, at 200. These pointers are kept through the
    // edit and the clearing below, so the programmer's changes themselves must stay in place.
    const CProgrammerChange* followsSpot2 = programmer.FindStream(spot2)->FindChange(kColourRgb);
    const CProgrammerChange* followsFirst = programmer.FindStream(wash)->FindChange(kColourRgb);
    ASSERT_NE(followsSpot2, nullptr);
    ASSERT_NE(followsFirst, nullptr);
    EXPECT_EQ(followsSpot2->GetValue(), Colour(200, 0, 0));
    EXPECT_EQ(followsFirst->GetValue(), Colour(255, 0, 0));
    EXPECT_EQ(followsFirst->GetPalette(), 3);

    // An edit of the palette change shows in the programmer.
    CMacro edit = Macro(EObjectType::PaletteChange, ECommand::ccSetArgument, 3, 0, 0);
    edit.SetValue(Colour(0, 0, 255));
    Send(edit);
    EXPECT_EQ(followsFirst->GetValue(), Colour(0, 0, 255));

    // Cleared, the palette's changes go: the programmer keeps their last values.
    Send(Macro(EObjectType::Palette, ECommand::Clear, 3));
    EXPECT_EQ(followsFirst->GetValue(), Colour(0, 0, 255));
    EXPECT_EQ(followsFirst->GetPalette(), -1);
    EXPECT_EQ(followsFirst->GetPaletteChange(), nullptr);
    EXPECT_EQ(followsSpot2->GetValue(), Colour(200, 0, 0));
    EXPECT_EQ(followsSpot2->GetPalette(), -1);
}

TEST_F(PaletteTest, SetAttributeValueTouchesOnlyStreamsHoldingTheAttribute)
{
    CPalette* palette = Palette(8);
    AddStream(palette, "Spot 1", {{kDimmer, Level(0.1f)}});
    AddStream(palette, "Spot 2", {{kZoom, Level(0.1f)}});
    // Unlike AddAttribute, this gives no stream a change that it lacked, so Spot 2 still has only
    // its zoom.
    palette->SetAttributeValue(kDimmer, Level(0.6f));
    EXPECT_EQ(palette->GetStream(0)->FindChange(kDimmer)->GetValue(), Level(0.6f));
    EXPECT_EQ(Attributes(palette->GetStream(1)), (std::vector<uint32_t>{kZoom}));
}

// ---------------------------------------------------------------------------
// Fixtures and lookups

TEST_F(PaletteTest, StreamsFollowTheirFixtureThroughRenameDeletionAndRepatch)
{
    CPalette* palette = Palette(0);
    // Wash comes first, so a lookup that falls back to the first stream gives another result than
    // one that finds Spot 1.
    CPaletteStream* first = AddStream(palette, "Wash", {{kDimmer, Level(0.3f)}});
    CPaletteStream* stream = AddStream(palette, "spot 1", {{kDimmer, Level(0.5f)}});
    ASSERT_EQ(stream->GetFixture(), spot1) << "bound without regard to case";
    EXPECT_EQ(palette->FindStream(spot1), stream);
    EXPECT_EQ(palette->FindStreamOrFirst(spot2), first) << "the first stream serves other fixtures";
    EXPECT_EQ(palette->FindStream(spot2), nullptr);
    EXPECT_EQ(palette->FindStream(nullptr), nullptr);

    // Renaming the fixture sends nothing to the palette. The stream asks its bound fixture for the
    // name when it is looked up by label or written, so the old name finds nothing while the
    // stored label is still "spot 1".
    spot1->label = "Spot A";
    EXPECT_EQ(stream->GetLabel(), "spot 1") << "the stored label stays";
    EXPECT_EQ(stream->GetCurrentLabel(), "Spot A");
    EXPECT_EQ(palette->FindStreamByLabel("SPOT A"), stream);
    EXPECT_EQ(palette->FindStreamByLabel("spot 1"), nullptr);
    TiXmlElement written("stream");
    stream->WriteXml(written);
    EXPECT_EQ(std::string(written.Attribute("fixture")), "Spot A");

    engine.Clear();
    std::unique_ptr<RigFixture> gone = patch.Take(0);
    // Called while the fixture still exists, because the stream copies the fixture's current label
    // before it lets go of the pointer. Without that copy it would fall back to "spot 1" and not
    // find the fixture when it is patched again.
    manager.OnFixtureRemoved(gone.get());
    gone.reset();
    EXPECT_EQ(stream->GetFixture(), nullptr);
    EXPECT_EQ(stream->GetLabel(), "Spot A") << "the label it bore when deleted";
    EXPECT_EQ(palette->FindStreamOrFirst(spot1), first);
    EXPECT_EQ(stream->GetCount(), 1u);
    EXPECT_TRUE(engine.notified.empty());

    RigFixture* again = patch.AddFixture("SPOT A", {kDimmer});
    EXPECT_EQ(stream->GetFixture(), nullptr) << "bound only when the list is reported";
    // Binding goes by the stored label "Spot A", which matches "SPOT A" without regard to case.
    // Neither the removal nor the new binding is reported.
    manager.RebindFixtures();
    EXPECT_EQ(stream->GetFixture(), again);
    EXPECT_EQ(palette->FindStream(again), stream);
    EXPECT_TRUE(engine.notified.empty());
}

TEST_F(PaletteTest, FullPalettesAndStreamsTakeNothingMore)
{
    // All 256 streams name Spot 1: a palette does not refuse several streams for one fixture.
    CPalette* palette = Palette(9);
    for (int i = 0; i < CPalette::kStreamLimit; ++i)
        ASSERT_NE(palette->AddStream("Spot 1", -1, true), nullptr);
    EXPECT_EQ(palette->AddStream("Spot 2", -1, false), nullptr);
    // The limit also holds for the command, whose position 1 would otherwise insert a stream and
    // not append it.
    CMacro add = Macro(EObjectType::Palette, ECommand::Add, 9, 1);
    add.SetValue(CArgument::CArgumentOfString("Wash"));
    Send(add);
    EXPECT_EQ(palette->GetCount(), CPalette::kStreamLimit);
    // A full palette skips a fixture it has no stream for.
    programmer.SetValueForFixture(spot2, kDimmer, Level(1.0f));
    programmer.SetValueForFixture(spot1, kDimmer, Level(0.5f));
    // Spot 2 finds no room and is left out, but the merge does not stop there: Spot 1, which has
    // streams, is still updated, and its first stream takes the 0.5.
    palette->RecordMerge();
    EXPECT_EQ(palette->GetCount(), CPalette::kStreamLimit);
    EXPECT_EQ(palette->FindStream(spot2), nullptr);
    EXPECT_EQ(palette->GetStream(0)->FindChange(kDimmer)->GetValue(), Level(0.5f));

    // A full stream skips a new attribute in a merge and keeps what it has.
    CPaletteStream* stream = Palette(10)->AddStream("Spot 2", -1, true);
    // These changes fill the stream without any of them being a dimmer, so the merge below would
    // need a new change and has no room for it.
    for (uint32_t i = 0; i < CPaletteStream::kChangeLimit; ++i)
        ASSERT_NE(stream->AddChange(true), nullptr);
    EXPECT_EQ(stream->AddChange(false), nullptr);
    engine.Clear();
    stream->Merge(*programmer.FindStream(spot2));
    EXPECT_EQ(stream->GetCount(), CPaletteStream::kChangeLimit);
    EXPECT_EQ(stream->FindChange(kDimmer), nullptr);
    EXPECT_EQ(Reports(), (std::vector<std::string>{})) << "nothing added, nothing reported";
}

// ---------------------------------------------------------------------------
// Labels

TEST_F(PaletteTest, SwapLabelsExchangesTwoDifferentPalettesOnly)
{
    struct Case {
        int32_t a;
        int32_t b;
        std::vector<std::string> labels;
        size_t reports;
    };
    // Two reports stand for one per swapped palette. The same palette twice, 256 and -1 all leave
    // the labels and the listeners alone.
    const std::vector<Case> cases = {
        {1, 2, {"Red", "Blue", "Green"}, 2}, {2, 1, {"Red", "Blue", "Green"}, 2}, {1, 1, {"Blue", "Red", "Green"}, 0},
        {1, 256, {"Blue", "Red", "Green"}, 0}, {-1, 1, {"Blue", "Red", "Green"}, 0}, {1, 3, {"Green", "Red", "Blue"}, 2},
    };
    for (const Case& c : cases) {
        // The labels are set again for each case, as the one before may have swapped them.
        Palette(1)->SetLabel("Blue");
        Palette(2)->SetLabel("Red");
        Palette(3)->SetLabel("Green");
        AddStream(Palette(1), "Spot 1", {});
        engine.Clear();
        manager.SwapLabels(c.a, c.b);
        EXPECT_EQ((std::vector<std::string>{Palette(1)->GetLabel(), Palette(2)->GetLabel(), Palette(3)->GetLabel()}),
                  c.labels)
            << c.a << " " << c.b;
        EXPECT_EQ(engine.notified.size(), c.reports) << c.a << " " << c.b;
        EXPECT_EQ(Palette(1)->GetFixtures().size(), 1u) << "the streams stay";
        // Without this the next case would add a second stream to the same palette, and the count
        // of one fixture would no longer hold.
        Palette(1)->ClearStreams();
    }
}

TEST_F(PaletteTest, UniqueLabelsCountEveryPalette)
{
    Palette(0)->SetLabel("Red");
    Palette(1)->SetLabel("red - copy");
    Palette(2)->SetLabel("01");
    struct Case {
        std::string text;
        std::string base;
        std::string unique;
    };
    // "RED" clashes with "Red", and "RED - Copy" with "red - copy", so the result is "RED - Copy
    // (2)". An empty text gives the first free two-digit number: 01 is taken, so 02. With the base
    // "Pal" the number 01 is free, as only the whole label "Pal01" counts.
    for (const Case& c : std::vector<Case>{{"Blue", "", "Blue"},
                                          {"RED", "", "RED - Copy (2)"},
                                          {"", "", "02"},
                                          {"", "Pal", "Pal01"}})
        EXPECT_EQ(CPalette::MakeUniqueLabel(&manager, c.text, c.base), c.unique) << c.text;
    // Without a manager there are no labels to compare with, and the result is an empty text
    // instead of "Blue".
    EXPECT_EQ(CPalette::MakeUniqueLabel(nullptr, "Blue", ""), "");
}

// ---------------------------------------------------------------------------
// Notifications, the selection and the modified marks

TEST_F(PaletteTest, EveryPaletteReportRefreshesItsGridCell)
{
    Palette(5)->SetLabel("Five");
    Palette(7)->AddStream("Spot 1", -1, false);
    Palette(7)->ClearStreams();
    // Three cells for four reports: the label, the added stream and the clearing each refresh
    // their palette's cell, while the removed stream's own report, 143:6, does not.
    EXPECT_EQ(cells.items, (std::vector<int32_t>{5, 7, 7}));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"142:1100", "142:3", "143:6", "142:3"}));
    EXPECT_EQ(engine.notified[0].GetIndex0(), 5);
}

TEST_F(PaletteTest, ThePaletteSelectionTakesItsPalettesFromTheManager)
{
    paletteSelection.SelectAll();
    EXPECT_EQ(paletteSelection.GetCount(), 256u);
    // LinkOf and FromPart lead from a palette to what the selection uses and back. A part that is
    // not a palette gives null, so a foreign object cannot be taken for one.
    EXPECT_EQ(manager.LinkOf(Palette(4)), Palette(4));
    EXPECT_EQ(manager.FromPart(Palette(4)), Palette(4));
    EXPECT_EQ(manager.FromPart(&programmer), nullptr);
    // One palette is selected so that its destruction has something to remove: a selection still
    // holding it would point to a deleted object.
    paletteSelection.Set(Palette(4));
    manager.DestroyPalettes();
    EXPECT_EQ(paletteSelection.GetCount(), 0u) << "a deleted palette leaves the selection";
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(PaletteTest, ModifiedMarksCoverEveryLevel)
{
    // Creating the 256 palettes does not count as a modification, so a fresh manager has nothing
    // to save.
    EXPECT_FALSE(manager.IsModified());
    CPaletteStream* stream = AddStream(Palette(12), "Spot 1", {{kDimmer, Level(0.5f)}});
    EXPECT_TRUE(manager.IsModified());
    manager.SetModified(false);
    EXPECT_FALSE(manager.IsModified());
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases build on each other and must stay in this order: the attribute becomes the zoom in
    // the fourth, which is what the last one removes. Adding a stream silently still marks the
    // palettes as modified.
    const std::vector<Case> cases = {
        {"palette label", [&] { Palette(12)->SetLabel("Twelve"); }},
        {"stream label", [&] { stream->SetLabel("Spot 2", false); }},
        {"change value", [&] { stream->GetChange(0)->SetValue(Level(0.1f)); }},
        {"change attribute", [&] { stream->GetChange(0)->SetAttribute(kZoom); }},
        {"stream added", [&] { Palette(13)->AddStream("Wash", -1, true); }},
        {"change removed", [&] { stream->RemoveAttribute(kZoom); }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(manager.IsModified()) << c.what;
        // One call on the manager has to clear the marks of palettes, streams and changes alike. A
        // mark left at any level would show in the next check.
        manager.SetModified(false);
        EXPECT_FALSE(manager.IsModified()) << c.what;
    }
    // Silent and equal changes leave the marks alone.
    stream->SetLabel("Wash", true);
    Palette(12)->SetLabel("Twelve");
    EXPECT_FALSE(manager.IsModified());
}

} // namespace
