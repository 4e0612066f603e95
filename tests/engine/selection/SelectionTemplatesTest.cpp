// The engine's cuelist, playback and palette selections driven by their
// commands, with small stand-ins for the cue, playback and palette managers
// that own the items. The stand-ins hand out distinct item addresses that
// the selections only compare and pass back, never look into.

#include "../RecordingParent.h"
#include "../TestEngineParts.h"

#include "engine/selection/SelectionCuelist.h"
#include "engine/selection/SelectionPalette.h"
#include "engine/selection/SelectionPlayback.h"
#include "engine/selection/SelectionSlots.h"
#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using enginetest::RecordingParent;

namespace {

// A manager's list of items named by letter: A, B, C ... Each item is a
// distinct address inside the stand-in, never read through.
template <class T>
class CLetterSource : public CSelectionSource<T>
{
public:
    // Makes all 32 parts whatever the count is, so a part exists for each position the tokens can
    // stand for.
    explicit CLetterSource(int32_t count) : m_count(count)
    {
        for (auto& part : parts)
            part = std::make_unique<RecordingParent>();
    }

    int32_t GetCount() const override { return m_count; }
    T* GetItem(int32_t position) const override
    {
        // An index outside the list gives null, which is how Add with index 3 finds nothing among
        // three items.
        return position >= 0 && position < m_count ? At(position) : nullptr;
    }
    int32_t IndexOf(const T* item) const override
    {
        // Searches only the first m_count tokens. After SetCount(0) no item is found, though its
        // address stays the same.
        for (int32_t position = 0; position < m_count; ++position)
            if (At(position) == item)
                return position;
        return -1;
    }
    // The item's own index differs from its position, so that a reply
    // shows which one it carries.
    int32_t GetItemIndex(const T* item) const override
    {
        const int32_t position = IndexOf(item);
        // C sits at position 2 and so reports 102.
        return position < 0 ? -1 : position + 100;
    }

    // The engine parts standing for the items, one per position.
    T* FromPart(CEnginePart* part) const override
    {
        // Compares addresses only. A part that belongs to no item within the count gives null,
        // which the test of a deleted cuelist relies on.
        for (int32_t position = 0; position < m_count; ++position)
            if (parts[static_cast<size_t>(position)].get() == part)
                return At(position);
        return nullptr;
    }
    // Owned here and public, so a test can hand the part of a given letter to the engine.
    std::array<std::unique_ptr<RecordingParent>, 32> parts;

    // Turns the address of one char into a T pointer, so the result may be compared and passed on
    // but never dereferenced. There is no range check: position must be 0 to 31. The const_cast is
    // needed because the method is const while the interface hands out non-const items.
    T* At(int32_t position) const { return reinterpret_cast<T*>(const_cast<char*>(&m_tokens[static_cast<size_t>(position)])); }
    // Takes capital letters from A, so C is position 2. Unlike GetItem it ignores the count and
    // never returns null.
    T* Letter(char letter) const { return At(letter - 'A'); }
    // Changes only how many items are listed. Pointers already held by a selection keep their
    // value, so a test can shrink the manager under a filled selection.
    void SetCount(int32_t count) { m_count = count; }

private:
    // Must not exceed 32, the size of both arrays.
    int32_t m_count;
    std::array<char, 32> m_tokens{};
};

// Fader banks 0 and 1 and button bank 0 of 8 playbacks each.
class CPlaybackBanks : public CPlaybackSource
{
public:
    CPlayback* GetPlayback(int32_t kind, int32_t bank, int32_t position) const override
    {
        // The kind is checked before BanksOf is asked, because BanksOf answers 1 for any kind
        // other than 0.
        if (kind < 0 || kind > 1 || bank < 0 || bank >= BanksOf(kind) || position < 0 || position >= 8)
            return nullptr;
        return At(kind, bank, position);
    }
    // An address that is none of the playbacks gives -1, as do the bank and position below.
    int32_t GetKind(const CPlayback* playback) const override { return Locate(playback)[0]; }
    int32_t GetBankIndex(const CPlayback* playback) const override
    {
        // Only the bank answer changes for an orphan; kind and position stay as they were. The
        // default of -2 matches neither the real banks 0 and 1 nor the -1 that Locate returns, so
        // no playback is an orphan until a test sets it.
        const auto where = Locate(playback);
        return where[1] == orphanBank ? -1 : where[1];
    }
    int32_t GetPosition(const CPlayback* playback) const override { return Locate(playback)[2]; }

    CPlayback* At(int32_t kind, int32_t bank, int32_t position) const
    {
        // Gives each playback its own char: fader bank 1, position 3 is 0 * 16 + 1 * 8 + 3 = 11,
        // and button bank 0, position 5 is 16 + 5 = 21. The highest in use is 23, inside the 32
        // tokens. The pointer must not be read through.
        return reinterpret_cast<CPlayback*>(const_cast<char*>(&m_tokens[static_cast<size_t>(kind * 16 + bank * 8 + position)]));
    }
    // A bank whose playbacks report no bank, as a playback taken out of it.
    int32_t orphanBank = -2;

private:
    static int32_t BanksOf(int32_t kind) { return kind == 0 ? 2 : 1; }
    std::array<int32_t, 3> Locate(const CPlayback* playback) const
    {
        // Undoes At by trying each of the 24 places until the address matches, so the two cannot
        // disagree about the layout.
        for (int32_t kind = 0; kind < 2; ++kind)
            for (int32_t bank = 0; bank < BanksOf(kind); ++bank)
                for (int32_t position = 0; position < 8; ++position)
                    if (At(kind, bank, position) == playback)
                        return {kind, bank, position};
        return {-1, -1, -1};
    }
    std::array<char, 32> m_tokens{};
};

// Indexes left out are set to -1, the value the expected replies show for an unused index.
CMacro Command(int32_t type, int32_t command, int32_t index0 = -1, int32_t index1 = -1, int32_t index2 = -1)
{
    CMacro macro(type, command);
    macro.SetIndex0(index0);
    macro.SetIndex1(index1);
    macro.SetIndex2(index2);
    return macro;
}

// What reached the proxy side, in order: "count n" for GetCount emitted,
// "list" for NOTIFY_LIST, "reply <command> i0 i1 i2 i3 value".
std::vector<std::string> Messages(const RecordingParent& parent)
{
    std::vector<std::string> lines;
    // Notifications are written before replies, whatever order they came in; within each group the
    // order is kept. A command that neither reports nor answers gives an empty list.
    for (const CMacro& macro : parent.notified) {
        // Anything that is neither a count nor NOTIFY_LIST becomes an "other" line, so an
        // unexpected message fails the comparison instead of being skipped.
        if (macro.GetCommand() == ECommand::GetCount)
            lines.push_back("count " + std::to_string(macro.GetValue().GetUnsigned()));
        else if (macro.GetCommand() == ECommand::Notify && macro.GetValue().GetUnsigned() == NOTIFY_LIST)
            lines.push_back("list");
        else
            lines.push_back("other " + std::to_string(macro.GetCommand()));
    }
    for (const CMacro& reply : parent.Replies()) {
        std::string line = "reply " + std::to_string(reply.GetCommand()) + " " + std::to_string(reply.GetIndex0()) +
                           " " + std::to_string(reply.GetIndex1()) + " " + std::to_string(reply.GetIndex2()) + " " +
                           std::to_string(reply.GetIndex3());
        // The value is added only when it is unsigned. A count reply therefore ends in a fifth
        // number, as in "reply 1 -1 -1 -1 -1 2", while an index reply stops after its four
        // indexes.
        if (reply.GetValue().GetKind() == ArgumentKind::Unsigned)
            line += " " + std::to_string(reply.GetValue().GetUnsigned());
        lines.push_back(line);
    }
    return lines;
}

// ---------------------------------------------------------------------------
// Cuelists and palettes share their commands and differ in their messages;
// one table runs against both.

enum class Kind
{
    Cuelist,
    Palette
};

// One row of the shared table: a starting selection, one command, and both the list and the
// messages it must lead to.
struct CommandCase
{
    const char* name;
    Kind kind;
    std::string before;    // selected letters
    int32_t command;
    // Passed as index0; the other two indexes stay at -1.
    int32_t index0;
    // Letters in the order of selection, so "CA" and "AC" are different results.
    std::string after;
    // Lines in the form that Messages writes, empty when the command must stay silent.
    std::vector<std::string> messages;
};

class CuelistPaletteCommandTest : public ::testing::TestWithParam<CommandCase>
{
};

std::string Letters(const std::vector<char>& letters)
{
    return std::string(letters.begin(), letters.end());
}

TEST_P(CuelistPaletteCommandTest, ChangesTheListAndReportsIt)
{
    const CommandCase& c = GetParam();
    RecordingParent parent;
    std::vector<char> result;
    // Both branches take the same steps. They are written out twice because the manager, the
    // selection and the macro's object type all differ by kind. The manager is declared first so
    // that it outlives the selection attached to it.
    if (c.kind == Kind::Cuelist) {
        CLetterSource<CCuelist> manager(3);
        CSelectionCuelist selection(&parent);
        selection.Attach(&manager);
        // Adds quietly, in the order of the letters, so the starting selection is built as the row
        // spells it.
        for (char letter : c.before)
            selection.Add(manager.Letter(letter), true);
        // Drops whatever the setup sent, leaving only the messages of the one command below.
        parent.Clear();
        selection.OnMacro(Command(EObjectType::SelectionCuelist, c.command, c.index0));
        // Each item is turned back into its letter through the manager. One that the manager does
        // not list has position -1 and would show as the character before A, so the row would
        // fail.
        for (CCuelist* item : selection.GetItems())
            result.push_back(static_cast<char>('A' + manager.IndexOf(item)));
    } else {
        CLetterSource<CPalette> manager(3);
        CSelectionPalette selection(&parent);
        selection.Attach(&manager);
        for (char letter : c.before)
            selection.Add(manager.Letter(letter), true);
        parent.Clear();
        selection.OnMacro(Command(EObjectType::SelectionPalette, c.command, c.index0));
        // Reads by position here, which also exercises GetCount and GetItem, where the cuelist
        // branch walks GetItems.
        for (uint32_t i = 0; i < selection.GetCount(); ++i)
            result.push_back(static_cast<char>('A' + manager.IndexOf(selection.GetItem(static_cast<int32_t>(i)))));
    }
    EXPECT_EQ(Letters(result), c.after);
    EXPECT_EQ(Messages(parent), c.messages);
}

// Short int32_t names that keep a table row on one line; the tests further down use them too.
const int32_t kGetCount = ECommand::GetCount;
const int32_t kClear = ECommand::Clear;
const int32_t kAdd = ECommand::Add;
const int32_t kRemove = ECommand::Remove;
const int32_t kAll = ECommand::All;
const int32_t kPrevious = ECommand::Previous;
const int32_t kNext = ECommand::Next;
const int32_t kSet = ECommand::Set;
const int32_t kToggle = ECommand::Toggle;
const int32_t kGetIndex = ECommand::ccGetIndex;

// The manager holds A, B and C at positions 0 to 2, so index 3 is the first one out of range. A
// step with several selected narrows the list: Next on "BC" gives B and Previous on "AC" gives C.
// Set shows the sharpest difference: over "AB" a cuelist selection reports once with the final
// count, while a palette selection reports the emptying and the adding. In the index rows,
// position 0 of "CA" is C, whose own index is 102.
INSTANTIATE_TEST_SUITE_P(
    Commands, CuelistPaletteCommandTest,
    ::testing::Values(
        // Cuelists: the list changes as GetCount, All and Clear as NOTIFY_LIST.
        CommandCase{"CuelistCount", Kind::Cuelist, "AB", kGetCount, -1, "AB", {"reply 1 -1 -1 -1 -1 2"}},
        CommandCase{"CuelistAdd", Kind::Cuelist, "A", kAdd, 2, "AC", {"count 2"}},
        CommandCase{"CuelistAddPresent", Kind::Cuelist, "A", kAdd, 0, "A", {}},
        CommandCase{"CuelistAddOutOfRange", Kind::Cuelist, "A", kAdd, 3, "A", {}},
        CommandCase{"CuelistRemove", Kind::Cuelist, "ABC", kRemove, 1, "AC", {"count 2"}},
        CommandCase{"CuelistRemoveAbsent", Kind::Cuelist, "A", kRemove, 1, "A", {}},
        CommandCase{"CuelistToggleOn", Kind::Cuelist, "A", kToggle, 1, "AB", {"count 2"}},
        CommandCase{"CuelistToggleOff", Kind::Cuelist, "AB", kToggle, 0, "B", {"count 1"}},
        CommandCase{"CuelistToggleNothing", Kind::Cuelist, "A", kToggle, -1, "A", {}},
        CommandCase{"CuelistSet", Kind::Cuelist, "AB", kSet, 2, "C", {"count 1"}},
        CommandCase{"CuelistSetOnlyOneAgain", Kind::Cuelist, "A", kSet, 0, "A", {"count 1"}},
        CommandCase{"CuelistSetNothing", Kind::Cuelist, "AB", kSet, 7, "", {"count 0"}},
        CommandCase{"CuelistClear", Kind::Cuelist, "AB", kClear, -1, "", {"list"}},
        CommandCase{"CuelistClearEmpty", Kind::Cuelist, "", kClear, -1, "", {}},
        CommandCase{"CuelistAll", Kind::Cuelist, "B", kAll, -1, "ABC", {"list"}},
        CommandCase{"CuelistNextWraps", Kind::Cuelist, "C", kNext, -1, "A", {"count 1"}},
        CommandCase{"CuelistNextOfSeveral", Kind::Cuelist, "BC", kNext, -1, "B", {"count 1"}},
        CommandCase{"CuelistNextOfNone", Kind::Cuelist, "", kNext, -1, "A", {"count 1"}},
        CommandCase{"CuelistPreviousWraps", Kind::Cuelist, "A", kPrevious, -1, "C", {"count 1"}},
        CommandCase{"CuelistPreviousOfSeveral", Kind::Cuelist, "AC", kPrevious, -1, "C", {"count 1"}},
        CommandCase{"CuelistPreviousOfNone", Kind::Cuelist, "", kPrevious, -1, "C", {"count 1"}},
        CommandCase{"CuelistPreviousSteps", Kind::Cuelist, "C", kPrevious, -1, "B", {"count 1"}},
        CommandCase{"CuelistIndex", Kind::Cuelist, "CA", kGetIndex, 0, "CA", {"reply 186 0 102 -1 -1"}},
        CommandCase{"CuelistIndexOutside", Kind::Cuelist, "CA", kGetIndex, 2, "CA", {}},
        CommandCase{"CuelistIndexNegative", Kind::Cuelist, "CA", kGetIndex, -1, "CA", {}},
        CommandCase{"CuelistOtherCommand", Kind::Cuelist, "A", ECommand::Move, 1, "A", {}},
        // Palettes: every change is NOTIFY_LIST; Set can send two.
        CommandCase{"PaletteCount", Kind::Palette, "AB", kGetCount, -1, "AB", {"reply 1 -1 -1 -1 -1 2"}},
        CommandCase{"PaletteAdd", Kind::Palette, "A", kAdd, 2, "AC", {"list"}},
        CommandCase{"PaletteAddPresent", Kind::Palette, "A", kAdd, 0, "A", {}},
        CommandCase{"PaletteRemove", Kind::Palette, "AB", kRemove, 0, "B", {"list"}},
        CommandCase{"PaletteRemoveAbsent", Kind::Palette, "AB", kRemove, 2, "AB", {}},
        CommandCase{"PaletteToggleOn", Kind::Palette, "", kToggle, 1, "B", {"list"}},
        CommandCase{"PaletteSetOverTwo", Kind::Palette, "AB", kSet, 2, "C", {"list", "list"}},
        CommandCase{"PaletteSetOnEmpty", Kind::Palette, "", kSet, 1, "B", {"list"}},
        CommandCase{"PaletteSetNothing", Kind::Palette, "AB", kSet, -1, "", {"list"}},
        CommandCase{"PaletteSetNothingOnEmpty", Kind::Palette, "", kSet, 9, "", {}},
        CommandCase{"PaletteClear", Kind::Palette, "A", kClear, -1, "", {"list"}},
        CommandCase{"PaletteClearEmpty", Kind::Palette, "", kClear, -1, "", {}},
        CommandCase{"PaletteAll", Kind::Palette, "", kAll, -1, "ABC", {"list"}},
        CommandCase{"PaletteNextWraps", Kind::Palette, "C", kNext, -1, "A", {"list", "list"}},
        CommandCase{"PalettePreviousOfNone", Kind::Palette, "", kPrevious, -1, "C", {"list"}},
        CommandCase{"PaletteIndex", Kind::Palette, "BA", kGetIndex, 1, "BA", {"reply 186 1 100 -1 -1"}},
        CommandCase{"PaletteIndexOutside", Kind::Palette, "BA", kGetIndex, 5, "BA", {}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(CuelistSelectionTest, AllWithAnEmptyManagerEmptiesAndNotifies)
{
    RecordingParent parent;
    CLetterSource<CCuelist> manager(3);
    CSelectionCuelist selection(&parent);
    selection.Attach(&manager);
    selection.Add(manager.Letter('B'));
    // B stays selected although the manager no longer lists it, so All has an old entry to drop
    // and none to add.
    manager.SetCount(0);
    parent.Clear();
    selection.OnMacro(Command(EObjectType::SelectionCuelist, kAll));
    EXPECT_EQ(selection.GetCount(), 0u);
    // All reports the list even though it ends up empty.
    EXPECT_EQ(Messages(parent), (std::vector<std::string>{"list"}));
    // Stepping through an empty manager chooses nothing.
    parent.Clear();
    selection.OnMacro(Command(EObjectType::SelectionCuelist, kNext));
    selection.OnMacro(Command(EObjectType::SelectionCuelist, kPrevious));
    EXPECT_TRUE(Messages(parent).empty());
}

TEST(CuelistSelectionTest, WithoutManagerNothingIsFoundOrStepped)
{
    RecordingParent parent;
    CSelectionCuelist selection(&parent);
    // Index 0 would name an item if a manager were attached, so it is the missing manager that
    // makes these commands find nothing.
    for (int32_t command : {kAdd, kToggle, kRemove, kAll, kNext, kPrevious})
        selection.OnMacro(Command(EObjectType::SelectionCuelist, command, 0));
    EXPECT_EQ(selection.GetCount(), 0u);
    EXPECT_TRUE(Messages(parent).empty());
    // Set naming nothing still reports the emptied list.
    selection.OnMacro(Command(EObjectType::SelectionCuelist, kSet, 0));
    // The list was already empty, yet the count is sent. A palette selection stays silent when Set
    // names nothing on an empty list.
    EXPECT_EQ(Messages(parent), (std::vector<std::string>{"count 0"}));
}

// The second argument of Add makes it quiet and the third forces a report. The calls build on each
// other, so their order matters to the counts expected at the end.
TEST(CuelistSelectionTest, DirectCallsFollowTheirFlags)
{
    RecordingParent parent;
    CLetterSource<CCuelist> manager(3);
    CSelectionCuelist selection(&parent);
    selection.Attach(&manager);

    selection.Add(manager.Letter('A'), true, false);   // quiet: silent
    selection.Add(manager.Letter('A'), false, true);   // present, forced: count again
    selection.Add(manager.Letter('B'), true, true);    // forced beats quiet
    selection.Clear(true);                             // quiet clear: silent
    selection.Add(manager.Letter('C'));
    selection.Remove(manager.Letter('C'));             // as when a cuelist is deleted
    // The quiet add and the quiet clear leave no line. The others are 1 from the forced repeat of
    // A, 2 from adding B, 1 from adding C, which proves that the quiet clear did empty the list,
    // and 0 from removing C.
    EXPECT_EQ(Messages(parent), (std::vector<std::string>{"count 1", "count 2", "count 1", "count 0"}));

    // The report is a macro of the selection's own type with no indexes.
    ASSERT_FALSE(parent.notified.empty());
    EXPECT_EQ(parent.notified.front().GetObjectType(), EObjectType::SelectionCuelist);
    EXPECT_EQ(parent.notified.front().GetIndex0(), -1);
}

TEST(CuelistSelectionTest, ADeletedCuelistLeavesTheSelectionThroughTheEngine)
{
    // Declared before the engine, which then goes first on the way out. The selection inside it
    // keeps a pointer to this manager, and the lambda refers to it as well.
    CLetterSource<CCuelist> manager(3);
    RecordingParent parent;
    enginetest::TestEngine engine(
        [&](EPartSlot slot, CEngine& owner) {
            // Other slots get an empty CPartSlot, so the cuelist selection is the only part this
            // callback supplies.
            if (slot != EPartSlot::SelectionCuelist)
                return CPartSlot{};
            CPartSlot made = MakeSelectionCuelistSlot(owner);
            // The cast relies on the slot just made holding a CSelectionCuelist. The manager is
            // attached here, before the slot is handed back to the engine.
            static_cast<CSelectionCuelist*>(made.object)->Attach(&manager);
            return made;
        },
        false);
    CSelectionCuelist& selection = *engine.GetSelectionCuelist();
    selection.Add(manager.Letter('A'), true);
    selection.Add(manager.Letter('C'), true);
    // The engine is given a part, not a cuelist. The first part stands for A, and FromPart is what
    // turns it into the item to remove, so C must be the one left.
    engine.ForgetCuelist(manager.parts[0].get());
    // Stops the test if nothing is left, since the next check reads the first item.
    ASSERT_EQ(selection.GetCount(), 1u);
    EXPECT_EQ(selection.GetItem(0), manager.Letter('C'));
    // A part that is no cuelist of the manager changes nothing.
    engine.ForgetCuelist(&parent);
    EXPECT_EQ(selection.GetCount(), 1u);
}

// ---------------------------------------------------------------------------
// Playbacks

struct PlaybackCase
{
    const char* name;
    std::vector<std::array<int32_t, 3>> before; // kind, bank, position
    int32_t command;
    // Sent as index0 to index2. What they mean depends on the command: Add, Remove and Toggle read
    // two of them, Set reads three, and ccGetIndex reads one.
    std::array<int32_t, 3> indexes;
    std::vector<std::array<int32_t, 3>> after;
    std::vector<std::string> messages;
};

class PlaybackCommandTest : public ::testing::TestWithParam<PlaybackCase>
{
};

TEST_P(PlaybackCommandTest, ChangesTheListAndReportsIt)
{
    const PlaybackCase& c = GetParam();
    RecordingParent parent;
    CPlaybackBanks banks;
    CSelectionPlayback selection(&parent);
    selection.Attach(&banks);
    // Uses At rather than GetPlayback, so a row must name a playback that exists: At would return
    // an address for a missing one too.
    for (const auto& p : c.before)
        selection.Add(banks.At(p[0], p[1], p[2]), true);
    parent.Clear();
    selection.OnMacro(Command(EObjectType::SelectionPlayback, c.command, c.indexes[0], c.indexes[1], c.indexes[2]));
    std::vector<std::array<int32_t, 3>> after;
    // Turns each selected pointer back into its three numbers, so a failure shows places instead
    // of addresses.
    for (CPlayback* playback : selection.GetItems())
        after.push_back({banks.GetKind(playback), banks.GetBankIndex(playback), banks.GetPosition(playback)});
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(Messages(parent), c.messages);
}

// Number 11 means bank 1, position 3, since 11 = 1 * 8 + 3. Button number 9 means bank 1, which
// buttons lack, so nothing is added. Set on a missing playback keeps the old list, where a cuelist
// or palette selection would be emptied. Clear reports as "count 0" instead of "list". The index
// reply "1 1 0 6" is the position asked for, then kind 1, bank 0, position 6.
INSTANTIATE_TEST_SUITE_P(
    Commands, PlaybackCommandTest,
    ::testing::Values(
        // Add, Remove and Toggle: kind and number = bank * 8 + position.
        PlaybackCase{"AddByNumber", {}, kAdd, {0, 11, -1}, {{0, 1, 3}}, {"count 1"}},
        PlaybackCase{"AddButton", {}, kAdd, {1, 5, -1}, {{1, 0, 5}}, {"count 1"}},
        PlaybackCase{"AddMissingBank", {}, kAdd, {1, 9, -1}, {}, {}},
        PlaybackCase{"AddNegativeNumber", {}, kAdd, {0, -3, -1}, {}, {}},
        PlaybackCase{"RemoveByNumber", {{0, 1, 3}, {0, 0, 1}}, kRemove, {0, 11, -1}, {{0, 0, 1}}, {"count 1"}},
        PlaybackCase{"ToggleOff", {{1, 0, 2}}, kToggle, {1, 2, -1}, {}, {"count 0"}},
        // Set: kind, bank, position; a missing playback changes nothing.
        PlaybackCase{"Set", {{0, 0, 1}, {0, 0, 2}}, kSet, {0, 1, 7}, {{0, 1, 7}}, {"count 1"}},
        PlaybackCase{"SetMissing", {{0, 0, 1}}, kSet, {0, 2, 0}, {{0, 0, 1}}, {}},
        PlaybackCase{"ClearAsCount", {{0, 0, 1}}, kClear, {-1, -1, -1}, {}, {"count 0"}},
        PlaybackCase{"ClearEmpty", {}, kClear, {-1, -1, -1}, {}, {}},
        PlaybackCase{"AllIgnored", {}, kAll, {-1, -1, -1}, {}, {}},
        PlaybackCase{"NextIgnored", {{0, 0, 1}}, kNext, {-1, -1, -1}, {{0, 0, 1}}, {}},
        PlaybackCase{"PreviousIgnored", {{0, 0, 1}}, kPrevious, {-1, -1, -1}, {{0, 0, 1}}, {}},
        PlaybackCase{"Index", {{0, 0, 1}, {1, 0, 6}}, kGetIndex, {1, -1, -1}, {{0, 0, 1}, {1, 0, 6}},
                     {"reply 186 1 1 0 6"}},
        PlaybackCase{"IndexOutside", {{0, 0, 1}}, kGetIndex, {1, -1, -1}, {{0, 0, 1}}, {}}),
    [](const ::testing::TestParamInfo<PlaybackCase>& info) { return std::string(info.param.name); });

TEST(PlaybackSelectionTest, APlaybackWithoutBankGetsNoIndexReply)
{
    RecordingParent parent;
    CPlaybackBanks banks;
    CSelectionPlayback selection(&parent);
    selection.Attach(&banks);
    selection.Add(banks.At(0, 1, 0), true);
    // Set after the playback was added, so it is still selected at position 0 and only its bank
    // has become -1.
    banks.orphanBank = 1;
    selection.OnMacro(Command(EObjectType::SelectionPlayback, kGetIndex, 0));
    // The position asked for is valid, so it is the missing bank alone that holds the reply back;
    // no answer with a bank of -1 is sent.
    EXPECT_TRUE(parent.Replies().empty());
}

} // namespace
