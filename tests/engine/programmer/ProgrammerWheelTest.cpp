// The programmer wheels by the dashboard programmer's page, loading cues and
// palettes through their links, and the playback shortcuts.
#include "engine/programmer/Programmer.h"

#include "TestRig.h"
#include "engine/BaseChange.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "engine/programmer/ProgrammerPanel.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "support/TestPersonalities.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/time/Frame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// A panel held in memory: a test sets the page and buttons directly, and the programmer sees them
// through the same interface as a real page. The page decides how a wheel turn is read, so the
// tests set it before they dial.
class TestPanel : public CProgrammerPanel
{
public:
    // A button that was never set has no entry and reads as off. The count comes first because
    // at() throws for a missing key.
    bool GetButton(int32_t button) const override { return buttons.count(button) && buttons.at(button); }
    int32_t GetAttributeGroup() const override { return page; }
    void SetButton(int32_t button, bool on) override { buttons[button] = on; }
    void ReleaseButton(int32_t button) override { buttons[button] = false; }
    void MarkForRefresh() override { ++refreshes; }
    std::map<int32_t, bool> buttons;
    // A test that sets no page runs with none, and then dialing does not move a value.
    int32_t page = kNoGroup;
    int refreshes = 0;
};

// The programmer keeps working with the patch, the selection and the panel given to it here, so a
// test changes the selection or the page by assigning to the members, with no further call.
class ProgrammerWheelTest : public ::testing::Test
{
protected:
    ProgrammerWheelTest() : patch(&engine), programmer(&engine, &patch, &selection)
    {
        // The attribute lists decide who takes part. Both fixtures have 3, while only A has
        // position (0), colour (14), frame (51) and the rest. A has no 17 or 27, so the wheel
        // tests for those need another fixture.
        patch.AddFixture("A", {0, 3, 14, 28, 36, 39, 51, 52});
        patch.AddFixture("B", {3});
        programmer.SetPanel(&panel);
        selection.items = {patch.Fixture(0), patch.Fixture(1)};
    }
    // The panel is declared after the programmer and so is destroyed before it. Closing in the
    // destructor's body happens while panel, selection and patch all still exist.
    ~ProgrammerWheelTest() override { programmer.Close(); }

    // A missing stream or a missing change gives an empty argument, so a value that was never made
    // fails the comparison instead of crashing the test.
    CArgument ValueOf(int fixture, int32_t attribute) const
    {
        const CProgrammerStream* stream = programmer.FindStream(patch.Fixture(fixture));
        const CProgrammerChange* change = stream ? stream->FindChange(attribute) : nullptr;
        return change ? change->GetValue() : CArgument();
    }

    RecordingParent engine;
    RigPatch patch;
    RigSelection selection;
    CProgrammer programmer;
    TestPanel panel;
};

// A coarse step is worth 0.01 and a fine one 0.001: five steps take 0.5 to 0.55 or to 0.505. The
// sum is then held within the range of the attribute.
TEST_F(ProgrammerWheelTest, DialingFloatsByPage)
{
    struct Case
    {
        const char* name;
        int32_t page;
        int32_t attribute;
        float start;
        int32_t delta;
        bool fine;
        float expected;
    };
    // The lower limit follows the attribute, not just the page. On page 6, attribute 39 goes from
    // -0.5 to -0.3 and stays negative, while 52 would go from 0.1 to -0.4 and stops at 0.
    const Case cases[] = {
        {"beam up", 0, 3, 0.5f, 5, false, 0.55f},
        {"beam fine", 0, 3, 0.5f, 5, true, 0.505f},
        {"beam stops at 1", 0, 3, 0.98f, 5, false, 1.0f},
        {"beam stops at 0", 0, 3, 0.02f, -5, false, 0.0f},
        {"custom", 5, 52, 0.2f, -10, false, 0.1f},
        {"gobo rotation goes below 0", 4, 28, 0.0f, -50, false, -0.5f},
        {"gobo rotation stops at -1", 4, 28, -0.9f, -50, false, -1.0f},
        {"prism rotation", 6, 39, -0.5f, 20, false, -0.3f},
        {"misc float stops at 0", 6, 52, 0.1f, -50, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases use the same attribute, so the streams of the case before are dropped
        // first.
        programmer.ClearAll();
        programmer.SetValueForSelection(c.attribute, CArgument::CArgumentOfFloat(c.start));
        panel.page = c.page;
        programmer.Dial(0, c.attribute, c.delta, c.fine);
        EXPECT_NEAR(ValueOf(0, c.attribute).GetFloat(), c.expected, 1e-5f);
        EXPECT_EQ(ValueOf(0, c.attribute).GetKind(), ArgumentKind::Float);
    }
}

TEST_F(ProgrammerWheelTest, DialingPositionColourAndFrameComponentsByEncoder)
{
    panel.page = 1;
    // Encoder 0 turns x and encoder 1 turns y, both of one attribute. Five coarse steps take x
    // from 0.2 to 0.25, and five fine steps back take y from 0.3 to 0.295.
    programmer.SetValueForSelection(0, CArgument::CArgumentOfCoordinate(CCoordinate(0.2f, 0.3f)));
    programmer.Dial(0, 0, 5, false);
    programmer.Dial(1, 0, -5, true);
    CCoordinate position = ValueOf(0, 0).GetCoordinate();
    EXPECT_NEAR(position.GetX(), 0.25f, 1e-5f);
    EXPECT_NEAR(position.GetY(), 0.295f, 1e-5f);
    // 0.25 plus 5.0 is far out of range and ends at the limit.
    programmer.Dial(0, 0, 500, false);
    EXPECT_NEAR(ValueOf(0, 0).GetCoordinate().GetX(), 1.0f, 1e-5f) << "kept within -1..1";
    // Resetting an encoder homes its own component only: x goes to 0 and y keeps the 0.295 it was
    // dialled to.
    programmer.ResetEncoder(0, 0);
    position = ValueOf(0, 0).GetCoordinate();
    EXPECT_FLOAT_EQ(position.GetX(), 0.0f);
    EXPECT_NEAR(position.GetY(), 0.295f, 1e-5f);

    panel.page = 2;
    CColourValue colour;
    colour.SetRed(0.5f);
    colour.SetWarmWhite(0.4f);
    colour.SetAmber(0.3f);
    colour.SetGreen(0.2f);
    colour.SetBlue(0.1f);
    // All components travel in the one value of attribute 14, so each turn must carry the others
    // along. Encoder 4 takes warm white from 0.4 to 0.5, UV rises from 0 to 0.1, and red stays at
    // 0.5.
    programmer.SetValueForSelection(14, CArgument::CArgumentOfColour(colour));
    programmer.Dial(4, 14, 10, false);
    programmer.Dial(6, 14, 10, false);
    programmer.Dial(9, 14, 10, false);
    CColourValue dialled = ValueOf(0, 14).GetColourAt(0);
    EXPECT_NEAR(dialled.GetWarmWhite(), 0.5f, 0.001f);
    EXPECT_NEAR(dialled.GetUv(), 0.1f, 0.001f);
    EXPECT_NEAR(dialled.GetRed(), 0.5f, 0.001f);
    // Resetting red leaves a colour of green and blue only.
    programmer.ResetEncoder(0, 14);
    // The colour read earlier is a copy and does not follow the reset, so it is read again. Unlike
    // a position, a colour does not keep all its other components: warm white and amber go to 0
    // along with red.
    dialled = ValueOf(0, 14).GetColourAt(0);
    EXPECT_FLOAT_EQ(dialled.GetRed(), 0.0f);
    EXPECT_NEAR(dialled.GetGreen(), 0.2f, 0.005f);
    EXPECT_NEAR(dialled.GetBlue(), 0.1f, 0.005f);
    EXPECT_FLOAT_EQ(dialled.GetWarmWhite(), 0.0f);
    EXPECT_FLOAT_EQ(dialled.GetAmber(), 0.0f);

    panel.page = 7;
    // A default frame is the start. Thirty steps on encoder 2 put blade 2A at 0.3, a hundred on
    // encoder 8 bring the rotation to 1, and blade 1A stays at 0 through all three turns.
    programmer.SetValueForSelection(51, CArgument::CArgumentOfFrame(CFrame()));
    programmer.Dial(2, 51, 30, false);
    programmer.Dial(8, 51, 100, false);
    programmer.Dial(9, 51, 100, false);
    CFrame frame = ValueOf(0, 51).GetFrame();
    EXPECT_NEAR(frame.GetBlade2A(), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(frame.GetRotation(), 1.0f);
    EXPECT_FLOAT_EQ(frame.GetBlade1A(), 0.0f);
    // As with a position, only the encoder's own component goes home, and the blade keeps its 0.3.
    programmer.ResetEncoder(8, 51);
    frame = ValueOf(0, 51).GetFrame();
    EXPECT_FLOAT_EQ(frame.GetRotation(), 0.0f);
    EXPECT_NEAR(frame.GetBlade2A(), 0.3f, 1e-5f);
}

TEST_F(ProgrammerWheelTest, ResettingByPage)
{
    struct Case
    {
        int32_t page;
        int32_t attribute;
        int32_t kind;
    };
    // Attribute 36 is the odd one: it is set as a float like the others but comes back unsigned,
    // so a reset puts a new argument in place and does not just zero the old one.
    const Case cases[] = {{0, 3, ArgumentKind::Float}, {4, 28, ArgumentKind::Float}, {6, 36, ArgumentKind::Unsigned},
                          {6, 39, ArgumentKind::Float}, {5, 52, ArgumentKind::Float}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        programmer.SetValueForSelection(c.attribute, CArgument::CArgumentOfFloat(0.7f));
        panel.page = c.page;
        programmer.ResetEncoder(0, c.attribute);
        EXPECT_EQ(ValueOf(0, c.attribute).GetKind(), c.kind);
        // This holds for the unsigned case too, where the 0 is read as a float.
        EXPECT_FLOAT_EQ(ValueOf(0, c.attribute).GetFloat(), 0.0f);
    }
}

// With no page there is no rule for turning steps into a value. The dial still makes sure that the
// attribute is held, at its home value, and the 50 steps are lost.
TEST_F(ProgrammerWheelTest, WithoutAPageTheWheelOnlyCreatesTheHomeValue)
{
    panel.page = CProgrammerPanel::kNoGroup;
    programmer.Dial(0, 3, 50, false);
    ASSERT_EQ(programmer.GetCount(), 2u) << "every selected item that has the attribute";
    CArgument home;
    // The home value depends on the class of the personality, so it is asked for here and not
    // written down as a number.
    DefaultFeatureValue(patch.Fixture(0)->GetPersonality().GetClass(), 3, home);
    EXPECT_TRUE(CArgument::Equals(ValueOf(0, 3), home));
    programmer.Dial(0, 14, 50, false);
    // B has a stream from the first dial, so the lookup can be followed without a check. Only the
    // change for 14 must be absent.
    EXPECT_EQ(programmer.FindStream(patch.Fixture(1))->FindChange(14), nullptr) << "B has no colour";
    programmer.ResetEncoder(0, 3);
    EXPECT_TRUE(CArgument::Equals(ValueOf(0, 3), home));
}

// Attributes stepped by slot need a wheel in the personality to step along. A was patched without
// one, so ten steps leave the 3 as it was.
TEST_F(ProgrammerWheelTest, DialingWithoutAWheelLeavesWheelAttributes)
{
    panel.page = 6;
    programmer.SetValueForSelection(36, CArgument::CArgumentOfUnsigned(3));
    programmer.Dial(0, 36, 10, false);
    EXPECT_EQ(ValueOf(0, 36).GetUnsigned(), 3u);
    panel.page = 4;
    // Attribute 27 is not among A's attributes, so setting and dialing it leaves no value to read.
    programmer.SetValueForSelection(27, CArgument::CArgumentOfUnsigned(2));
    programmer.Dial(0, 27, 10, false);
    EXPECT_EQ(ValueOf(0, 27).GetKind(), ArgumentKind::Unknown) << "A plays no gobo wheel";
}

// Turning a wheel on a referenced value makes it the programmer's own: ten steps from the
// palette's 0.4 give 0.5, and both the link and the palette index are gone afterwards.
TEST_F(ProgrammerWheelTest, DialingAPaletteReferenceStartsFromThePalettesValue)
{
    struct Palette : CPaletteChangeLink
    {
        uint32_t GetAttribute() const override { return 3; }
        CArgument GetValue() const override { return CArgument::CArgumentOfFloat(0.4f); }
        int32_t GetPaletteIndex() const override { return 2; }
    } palette;
    // The reference is a pointer to a local of this test. The dial below replaces it, so the
    // stream does not hold it when the local goes.
    programmer.FindOrAddStream(patch.Fixture(0))->ReferencePaletteChange(&palette);
    panel.page = 0;
    // Only A stays selected, so the dial does not make a value for B.
    selection.items = {patch.Fixture(0)};
    programmer.Dial(0, 3, 10, false);
    const CProgrammerChange* change = programmer.FindStream(patch.Fixture(0))->FindChange(3);
    EXPECT_EQ(change->GetPaletteChange(), nullptr);
    EXPECT_EQ(change->GetPalette(), -1);
    EXPECT_NEAR(change->GetValue().GetFloat(), 0.5f, 1e-5f);
}

// The wheels of a real personality: stepping slot by slot.
TEST_F(ProgrammerWheelTest, StepsAlongThePersonalitysWheels)
{
    // The library is a local, while the fixture patched below belongs to the patch and outlives
    // it. The last lines of the test undo that tie.
    testpersonalities::TestPersonalityLibrary library;
    RigFixture* spot = patch.AddFixture("Spot", {17, 27, 36});
    spot->SetPersonalityReference(library.Resolve(testpersonalities::kSpot16));
    const CPersWheel* colours = spot->GetPersonality().FindWheel(17);
    const CPersWheel* gobos = spot->GetPersonality().FindWheel(27);
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(gobos, nullptr);
    ASSERT_NE(spot->GetPersonality().FindWheel(36), nullptr);
    // The colour wheel has slots 0 to 3. The two assertions pin this down, as the checks at the
    // end of the wheel mean nothing if 3 is not the last slot.
    const int last = 3;
    ASSERT_NE(colours->GetSlot(last), nullptr);
    ASSERT_EQ(colours->GetSlot(last + 1), nullptr);
    selection.items = {spot};
    // Both helpers follow pointers unchecked: the spot must already hold the attribute, and the
    // index must be a slot of the colour wheel.
    auto value = [&](int32_t attribute) { return programmer.FindStream(spot)->FindChange(attribute)->GetValue(); };
    auto slotValue = [&](int index) { return colours->GetSlot(index)->GetValue(); };

    panel.page = 3;
    programmer.SetValueForSelection(17, slotValue(0));
    // One step takes slot 0 to slot 1. Of the two steps back, the first returns to slot 0 and the
    // second has nowhere to go; the wheel does not wrap round.
    programmer.Dial(0, 17, 1, false);
    EXPECT_TRUE(CArgument::Equals(value(17), slotValue(1)));
    programmer.Dial(0, 17, -1, false);
    programmer.Dial(0, 17, -1, false);
    EXPECT_TRUE(CArgument::Equals(value(17), slotValue(0))) << "no slot before the first";
    programmer.SetValueForSelection(17, slotValue(last));
    programmer.Dial(0, 17, 1, true);
    EXPECT_TRUE(CArgument::Equals(value(17), slotValue(last))) << "no slot after the last";
    // For a wheel attribute, home is the value of the first slot.
    programmer.ResetEncoder(0, 17);
    EXPECT_TRUE(CArgument::Equals(value(17), slotValue(0)));

    panel.page = 4;
    programmer.SetValueForSelection(27, CArgument::CArgumentOfUnsigned(0));
    // Three steps in one turn still move a single slot, 0 to 1, so the direction counts and not
    // the size of the turn.
    programmer.Dial(0, 27, 3, false);
    EXPECT_EQ(value(27).GetUnsigned(), 1u);
    programmer.Dial(0, 27, 3, false);
    EXPECT_EQ(value(27).GetUnsigned(), 1u) << "the gobo wheel has two slots";
    programmer.Dial(0, 27, -3, false);
    programmer.Dial(0, 27, -3, false);
    EXPECT_EQ(value(27).GetUnsigned(), 0u);

    panel.page = 6;
    // A float that belongs to no slot gives no place to step from. The turn then replaces it with
    // an unsigned value, kind included.
    programmer.SetValueForSelection(36, CArgument::CArgumentOfFloat(0.77f));
    programmer.Dial(0, 36, 1, false);
    EXPECT_EQ(value(36).GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(value(36).GetUnsigned(), 1u) << "no slot matches: the first prism";
    // Order matters at the end: first the programmer lets go of its values for the spot, then the
    // spot lets go of the library's personality, before the library is destroyed.
    programmer.ClearAll();
    spot->SetPersonalityReference(CPersReference());
}

// ---------------------------------------------------------------------------
// Cues, palettes and playbacks through their links

struct TestChange : CBaseChange
{
    // Palette -1 marks a value of the change's own. With another index the programmer looks up
    // that palette, and the value given here does not count.
    TestChange(uint32_t attribute, float value, int32_t palette) : CBaseChange(attribute)
    {
        m_value = CArgument::CArgumentOfFloat(value);
        m_palette = palette;
    }
};

// A palette's value for one attribute. The value is read on each call, so a reference gives
// whatever it holds at that moment.
struct TestPaletteChange : CPaletteChangeLink
{
    TestPaletteChange(uint32_t attribute, float value) : attribute(attribute), value(value) {}
    uint32_t GetAttribute() const override { return attribute; }
    CArgument GetValue() const override { return CArgument::CArgumentOfFloat(value); }
    int32_t GetPaletteIndex() const override { return 1; }
    uint32_t attribute;
    float value;
};

// The stream holds plain pointers and owns nothing, so the changes a test lists must outlive it.
struct TestPaletteStream : CPaletteStreamLink
{
    uint32_t GetCount() const override { return static_cast<uint32_t>(changes.size()); }
    CPaletteChangeLink* GetChange(uint32_t position) const override
    {
        // A position past the end answers null.
        return position < changes.size() ? changes[position] : nullptr;
    }
    CPaletteChangeLink* FindChange(uint32_t attribute) const override
    {
        for (CPaletteChangeLink* change : changes)
            if (change->GetAttribute() == attribute)
                return change;
        return nullptr;
    }
    std::vector<CPaletteChangeLink*> changes;
};

struct TestPalette : CPaletteLink
{
    CPaletteStreamLink* FindStreamOrFirst(const CFixtureSub* fixture) const override
    {
        // A stream of the fixture's own goes before the shared one. With neither, the answer is
        // null and the palette does not cover the fixture.
        const auto found = streams.find(fixture);
        if (found != streams.end())
            return found->second;
        return first;
    }
    std::map<const CFixtureSub*, CPaletteStreamLink*> streams;
    CPaletteStreamLink* first = nullptr;
};

// The two vectors run in parallel: entry n of each describes stream n. They must have the same
// length, since the index is not checked, and a target without values needs an empty entry.
struct TestCue : CCueLink
{
    uint32_t GetCount() const override { return static_cast<uint32_t>(targets.size()); }
    uint32_t GetChangeCount(uint32_t stream) const override
    {
        return static_cast<uint32_t>(changes[stream].size());
    }
    const CBaseChange* GetChange(uint32_t stream, uint32_t position) const override
    {
        // The pointer goes into the vector, so the changes must not be added to or removed while a
        // load is using them.
        return &changes[stream][position];
    }
    CFixtureSub* GetTargetFixture(uint32_t stream) const override { return targets[stream]; }
    std::vector<CFixtureSub*> targets;
    std::vector<std::vector<TestChange>> changes;
};

TEST_F(ProgrammerWheelTest, LoadingACueTakesValuesAndPaletteReferencesAndEveryTarget)
{
    TestPaletteChange dimmer(3, 0.8f);
    TestPaletteStream paletteStream;
    paletteStream.changes = {&dimmer};
    TestPalette palette;
    palette.first = &paletteStream;
    // The links are filled by position, and the first is the palette lookup. It knows index 1
    // only, so a change that names palette 7 finds nothing.
    programmer.SetLinks(CProgrammerLinks{
        [&palette](int32_t index) -> CPaletteLink* { return index == 1 ? &palette : nullptr; }, {}, {}, {}, {}, {}, {}});

    RigFixture* extra = patch.AddFixture("C", {3});
    TestCue cue;
    // The targets are out of patch order and C is not selected, so streams must be made from the
    // cue's targets and not from the selection. B takes its own 0.3. A's 0.0 for attribute 3 is
    // passed over for palette 1 and reads 0.8.
    cue.targets = {patch.Fixture(1), patch.Fixture(0), extra};
    cue.changes = {{TestChange(3, 0.3f, -1)}, {TestChange(3, 0.0f, 1), TestChange(52, 0.0f, 7)}, {}};
    programmer.LoadCue(&cue);

    ASSERT_EQ(programmer.GetCount(), 3u) << "a target without values still gets a stream";
    EXPECT_FLOAT_EQ(ValueOf(1, 3).GetFloat(), 0.3f);
    const CProgrammerChange* referenced = programmer.FindStream(patch.Fixture(0))->FindChange(3);
    // The same object is expected, not an equal value: the programmer refers to the palette's
    // change and has not copied it.
    EXPECT_EQ(referenced->GetPaletteChange(), &dimmer);
    EXPECT_FLOAT_EQ(referenced->GetValue().GetFloat(), 0.8f);
    EXPECT_EQ(programmer.FindStream(patch.Fixture(0))->FindChange(52), nullptr) << "no palette 7: skipped";
    EXPECT_EQ(programmer.FindStream(extra)->GetCount(), 0u);

    // No cue and a cue without streams both leave the three streams as they are.
    programmer.LoadCue(nullptr);
    TestCue empty;
    programmer.LoadCue(&empty);
    EXPECT_EQ(programmer.GetCount(), 3u);
}

TEST_F(ProgrammerWheelTest, LoadingAPaletteReferencesItsChangesForTheSelection)
{
    TestPaletteChange dimmer(3, 0.6f);
    // Attribute 9 is not in A's list, yet it is taken over with the dimmer: a palette is loaded as
    // it stands.
    TestPaletteChange zoom(9, 0.2f);
    TestPaletteStream forA;
    forA.changes = {&dimmer, &zoom};
    TestPalette palette;
    // Only A gets an entry and the shared stream stays null, so the selected B finds nothing and
    // no stream is made for it.
    palette.streams[patch.Fixture(0)] = &forA;
    programmer.LoadPalette(&palette);
    ASSERT_EQ(programmer.GetCount(), 1u) << "B is not covered";
    EXPECT_EQ(programmer.GetStream(0)->GetCount(), 2u) << "attributes are not tested against the fixture";
    EXPECT_FLOAT_EQ(ValueOf(0, 9).GetFloat(), 0.2f);
}

struct TestCuelist : CCuelistLink
{
    uint32_t GetCount() const override { return static_cast<uint32_t>(cues.size()); }
    CCueLink* GetCue(uint32_t position) const override { return position < cues.size() ? cues[position] : nullptr; }
    // The cue must be in the list, as erasing at end() is undefined.
    void RemoveCue(CCueLink* cue) override { cues.erase(std::find(cues.begin(), cues.end(), cue)); }
    // The programmer records through the cue manager's links, never here.
    int32_t GetCurrentIndex() const override { return -1; }
    void RecordNewCue() override { recorded.push_back("new"); }
    void RecordInsertCue() override { recorded.push_back("insert"); }
    void RecordReplaceCue(int32_t) override { recorded.push_back("replace"); }
    void RecordMergeCue(int32_t) override { recorded.push_back("merge"); }
    void RecordRemoveFromCue() override { recorded.push_back("knockout"); }
    std::vector<CCueLink*> cues;
    std::vector<std::string> recorded;
};

// Each change made to the playback is written down in order, so a test can check the sequence as
// well as the result.
struct TestPlayback : CPlaybackLink
{
    std::string GetCuelistName() const override { return name; }
    void SetCuelistName(const std::string& text, bool) override
    {
        // The name is kept as well as noted, since the programmer asks for it again to find the
        // cuelist.
        name = text;
        calls.push_back("name " + text);
    }
    void ClearCuelist() override
    {
        name.clear();
        calls.push_back("clear");
    }
    void ResolveCuelist(bool) override { calls.push_back("resolve"); }
    void Refresh() override { calls.push_back("refresh"); }
    // The programmer finds the cuelist by name.
    CCuelistLink* GetCuelist() const override { return nullptr; }
    std::string name;
    std::vector<std::string> calls;
};

TEST_F(ProgrammerWheelTest, PlaybackShortcutsWhileTheirButtonsAreOn)
{
    TestCue first, second;
    TestCuelist cuelist;
    cuelist.cues = {&first, &second};
    std::vector<std::string> events;
    CProgrammerLinks links;
    // A cuelist without cues counts as not found, so emptying the list is enough to make the name
    // free.
    links.findCuelist = [&cuelist](const std::string& name) -> CCuelistLink* {
        return name == "Chase" && !cuelist.cues.empty() ? &cuelist : nullptr;
    };
    // The removal is only noted. The cuelist is a local and is filled again further down.
    links.removeCuelist = [&events](CCuelistLink*) { events.push_back("remove cuelist"); };
    links.newCuelistName = [] { return std::string("CueList01"); };
    links.addRecordedCuelist = [&events](const std::string& name) { events.push_back("record " + name); };
    links.beepSuccess = [&events] { events.push_back("success"); };
    links.beepNegative = [&events] { events.push_back("negative"); };
    programmer.SetLinks(links);

    TestPlayback playback;
    playback.name = "Chase";
    EXPECT_FALSE(programmer.KnockoutPlayback(&playback)) << "Knockout is off";
    panel.SetButton(CProgrammerPanel::kKnockout, true);
    EXPECT_TRUE(programmer.KnockoutPlayback(&playback));
    // Knockout takes the last cue, not the first. One press removes one cue and turns the button
    // off, so it has to be set again for the next.
    EXPECT_EQ(cuelist.cues, (std::vector<CCueLink*>{&first}));
    EXPECT_FALSE(panel.GetButton(CProgrammerPanel::kKnockout));
    panel.SetButton(CProgrammerPanel::kKnockout, true);
    EXPECT_TRUE(programmer.KnockoutPlayback(&playback));
    EXPECT_TRUE(cuelist.cues.empty());
    // The playback is cleared once only: the first press left a cue, and the second emptied the
    // cuelist.
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"clear"}));
    // Each press ends with the negative beep. In the second, the cuelist is removed before it
    // sounds.
    EXPECT_EQ(events, (std::vector<std::string>{"negative", "remove cuelist", "negative"}));

    // Recording: an empty programmer records nothing and keeps the button.
    events.clear();
    playback.calls.clear();
    // The knockout above cleared the playback's name, so recording starts from a playback without
    // a cuelist.
    panel.SetButton(CProgrammerPanel::kRecord, true);
    selection.items.clear();
    EXPECT_FALSE(programmer.RecordPlayback(&playback));
    EXPECT_TRUE(panel.GetButton(CProgrammerPanel::kRecord));
    // The playback is resolved and refreshed even though nothing was recorded.
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"resolve", "refresh"}));
    // One value is enough to record. The cuelist is made under the supplied name, and the playback
    // takes that name before it is resolved, so that it can find the cuelist.
    programmer.FindOrAddStream(patch.Fixture(0))->SetAttribute(3, CArgument::CArgumentOfFloat(1.0f));
    playback.calls.clear();
    EXPECT_TRUE(programmer.RecordPlayback(&playback));
    EXPECT_EQ(events, (std::vector<std::string>{"record CueList01", "success"}));
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"name CueList01", "resolve", "refresh"}));
    EXPECT_FALSE(panel.GetButton(CProgrammerPanel::kRecord));
    EXPECT_FALSE(programmer.RecordPlayback(&playback)) << "Record is off again";

    // A playback whose cuelist exists records nothing, and still answers true.
    TestCue kept;
    // A cue is needed here, or the lookup would treat Chase as missing and a new cuelist would be
    // recorded.
    cuelist.cues = {&kept};
    playback.name = "Chase";
    events.clear();
    panel.SetButton(CProgrammerPanel::kRecord, true);
    EXPECT_TRUE(programmer.RecordPlayback(&playback));
    EXPECT_TRUE(events.empty());
    // The answer true does not mean that something was recorded. Here the button stays on, whereas
    // a recording that succeeds turns it off.
    EXPECT_TRUE(panel.GetButton(CProgrammerPanel::kRecord));
}

} // namespace
