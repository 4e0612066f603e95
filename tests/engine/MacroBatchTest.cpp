/*
 * Checks that a batch behaves as a value holding two ordered lists, one of forward macros and one
 * of undo macros. Only the forward list can be read, so the tests call SwapLists to bring the undo
 * list to the front and look at it. The macros differ in index 0 alone, which lets a list be
 * compared as a row of numbers.
 */
#include "engine/MacroBatch.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Makes a macro that is recognised by its index 0; the tests give undo macros negative numbers.
CMacro Numbered(std::int32_t index)
{
    CMacro macro = CMacro::InitTypeCommand(EObjectType::Universe, ECommand::SetLabel);
    macro.SetIndex0(index);
    return macro;
}

// Index 0 of every forward macro, in order.
std::vector<std::int32_t> ForwardIndexes(const CMacroBatch& batch)
{
    std::vector<std::int32_t> indexes;
    for (std::uint32_t i = 0; i < batch.GetCount(); ++i)
        indexes.push_back(batch.Get(i).GetIndex0());
    return indexes;
}

// These are the same values that a default-constructed CMacro has in the Macro tests.
void ExpectDefault(const CMacro& macro)
{
    EXPECT_EQ(macro.GetObjectType(), 185);
    EXPECT_EQ(macro.GetCommand(), 397);
    EXPECT_EQ(macro.GetIndex0(), -1);
    EXPECT_EQ(macro.GetIndex6(), -1);
    EXPECT_EQ(macro.GetValue().GetKind(), ArgumentKind::Unknown);
}

} // namespace

TEST(MacroBatch, KeepsCopiesInOrder)
{
    CMacroBatch batch;
    EXPECT_EQ(batch.GetCount(), 0u);
    EXPECT_FALSE(batch.IsUndoable());

    CMacro macro = Numbered(1);
    batch.Add(macro);
    // Changing the macro after Add must not reach the batch: the first entry stays 1 and the
    // second becomes 2.
    macro.SetIndex0(2);
    batch.Add(macro);
    batch.Add(Numbered(3));
    EXPECT_EQ(batch.GetCount(), 3u);
    EXPECT_EQ(ForwardIndexes(batch), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_FALSE(batch.IsUndoable());

    // A copy handed out does not change the batch.
    CMacro taken = batch.Get(0);
    taken.SetIndex0(50);
    EXPECT_EQ(batch.Get(0).GetIndex0(), 1);
}

TEST(MacroBatch, TakesMovedMacrosInOrderBesideCopies)
{
    CMacroBatch batch;
    batch.Reserve(4);
    EXPECT_EQ(batch.GetCount(), 0u) << "room is no macro";
    CMacro moved = Numbered(1);
    moved.SetValue(CArgument::CArgumentOfString("Wash"));
    // The moved macro is not read again after this; its label is looked up in the batch instead,
    // to show that the value came along with the index.
    batch.Add(std::move(moved));
    const CMacro copied = Numbered(2);
    batch.Add(copied);
    batch.Add(Numbered(3));
    EXPECT_EQ(ForwardIndexes(batch), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(batch.At(0).GetValue().GetString(), "Wash");
    EXPECT_EQ(batch.At(1).GetIndex0(), batch.Get(1).GetIndex0());
    EXPECT_EQ(copied.GetIndex0(), 2) << "the caller keeps a copied macro";
}

TEST(MacroBatch, GetPastTheEndGivesADefaultMacro)
{
    CMacroBatch batch;
    ExpectDefault(batch.Get(0));
    batch.Add(Numbered(1));
    ExpectDefault(batch.Get(1));
    // The largest 32-bit index: a bounds check that added 1 to it would wrap round to 0 and let it
    // through.
    ExpectDefault(batch.Get(4294967295u));
}

TEST(MacroBatch, SwappingUndoesAndRedoes)
{
    CMacroBatch batch;
    batch.Add(Numbered(1));
    batch.Add(Numbered(2));
    // Undo macros keep the order in which they are added, so the caller adds the undo of the last
    // step first: -2, then -1.
    batch.AddUndo(Numbered(-2));
    batch.AddUndo(Numbered(-1));
    EXPECT_TRUE(batch.IsUndoable());
    // Undo macros do not count here.
    EXPECT_EQ(batch.GetCount(), 2u);

    batch.SwapLists();
    EXPECT_EQ(ForwardIndexes(batch), (std::vector<std::int32_t>{-2, -1}));
    // The former forward list now serves as the undo list, which is what makes a redo possible.
    EXPECT_TRUE(batch.IsUndoable());
    batch.SwapLists();
    EXPECT_EQ(ForwardIndexes(batch), (std::vector<std::int32_t>{1, 2}));
}

// The swap moves the forward macros to the undo side and leaves the forward list empty. The batch
// is undoable exactly when something was moved: not with 0 macros, but with 1 or 3.
TEST(MacroBatch, SwappingWithoutUndoList)
{
    struct Case
    {
        int forwardCount;
        bool undoableAfterSwap;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
        CMacroBatch batch;
        for (int i = 0; i < c.forwardCount; ++i)
            batch.Add(Numbered(i));
        batch.SwapLists();
        EXPECT_EQ(batch.GetCount(), 0u) << c.forwardCount;
        EXPECT_EQ(batch.IsUndoable(), c.undoableAfterSwap) << c.forwardCount;
    }
}

TEST(MacroBatch, CopiesAreIndependent)
{
    CMacroBatch batch;
    batch.Add(Numbered(1));
    batch.AddUndo(Numbered(-1));

    CMacroBatch copy(batch);
    copy.Add(Numbered(2));
    copy.AddUndo(Numbered(-2));
    EXPECT_EQ(batch.GetCount(), 1u);
    EXPECT_EQ(copy.GetCount(), 2u);

    CMacroBatch assigned;
    // The target already holds a macro, so the assignment has to replace its content; appending
    // would give 7, 1.
    assigned.Add(Numbered(7));
    assigned = batch;
    EXPECT_EQ(ForwardIndexes(assigned), (std::vector<std::int32_t>{1}));
    assigned.SwapLists();
    EXPECT_EQ(ForwardIndexes(assigned), (std::vector<std::int32_t>{-1}));

    // The undo macro -2 went to the copy only, so the source shows just -1.
    batch.SwapLists();
    EXPECT_EQ(ForwardIndexes(batch), (std::vector<std::int32_t>{-1}));
    copy.SwapLists();
    EXPECT_EQ(ForwardIndexes(copy), (std::vector<std::int32_t>{-1, -2}));

    // Assigning a batch to itself changes nothing.
    CMacroBatch& alias = copy;
    // An assignment that emptied the target before reading the source would lose both lists here:
    // -1, -2 in front and 1, 2 behind.
    copy = alias;
    EXPECT_EQ(ForwardIndexes(copy), (std::vector<std::int32_t>{-1, -2}));
    EXPECT_TRUE(copy.IsUndoable());
}
