/*
 * Checks the base class of engine parts on small trees built by hand, with no engine behind them.
 * Two things travel from a part towards its parent: changes, which mark digests stale on the way
 * up, and batches, which pass through and mark nothing. The helper parts count how often a digest
 * is computed and keep what reaches the top, so a test can tell a cached answer from a new one. A
 * digest starts out stale, so tests ask for it first when they want to see whether a later call
 * marks it.
 */
#include "engine/EnginePart.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The top of a small tree: keeps what reaches it instead of an engine.
class RootPart : public CEnginePart
{
public:
    RootPart()
        : CEnginePart(nullptr, 39)
    {
    }
    void OnMacro(const CMacro&) override {}
    // Stores the batch instead of calling the base, which ends the climb here as an engine would.
    void SendBatch(const CMacroBatch& batch) override { batches.push_back(batch); }
    // Records the macro and then calls the base version, which does the marking. Without that call
    // the root would never turn stale again after its first digest.
    void Notify(const CMacro& macro) override
    {
        notified.push_back(macro);
        CEnginePart::Notify(macro);
    }
    // Builds the digest from the children's digests, so a changed child changes the root.
    // GetDigest on a stale child computes it first; a fresh child only hands back its stored
    // value.
    CDigest ComputeDigest() override
    {
        ++computed;
        CDigestBuilder builder;
        for (CEnginePart* child : children)
            builder.AddDigest(child->GetDigest());
        return builder.GetDigest();
    }

    // Not owned: the pointers refer to parts local to a test. Having this part as parent does not
    // put a child in this list, so a test adds it by hand when the root's digest should cover it.
    std::vector<CEnginePart*> children;
    std::vector<CMacroBatch> batches;
    std::vector<CMacro> notified;
    int computed = 0;
};

// A record with one field, digested by its text.
class LabelPart : public CEnginePart
{
public:
    LabelPart(CEnginePart* parent, std::string label)
        : CEnginePart(parent, 40)
        , m_label(std::move(label))
    {
    }
    void OnMacro(const CMacro&) override {}
    CDigest ComputeDigest() override
    {
        ++computed;
        CDigestBuilder builder;
        builder.AddString(m_label);
        return builder.GetDigest();
    }
    // The label is changed before Emit, so whoever asks for the digest as a result of the macro
    // gets one of the new text.
    void SetLabel(const std::string& label)
    {
        m_label = label;
        Emit(15, CArgument::CArgumentOfString(label));
    }
    int computed = 0;

private:
    std::string m_label;
};

// A part that keeps the base digest.
class PlainPart : public CEnginePart
{
public:
    explicit PlainPart(CEnginePart* parent, int32_t type = 5)
        : CEnginePart(parent, type)
    {
    }
    void OnMacro(const CMacro&) override {}
};

// The object types 3 and 141 differ but the digests agree, so the type has no part in the digest.
TEST(EnginePart, APartThatDigestsNothingHasTheDigestOfEmptyInput)
{
    PlainPart a(nullptr, 3);
    PlainPart b(nullptr, 141);
    // sha1sum of empty input.
    EXPECT_EQ(a.GetDigest().ToText(), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_TRUE(a.GetDigest().Equals(b.GetDigest()));
}

// Follows the counters through one change. The first question computes both parts once and the
// second is answered from the stored digest. After SetLabel both are stale; the child is computed
// when asked, and the root then reuses that result, so each counter ends at 2 and not 3.
TEST(EnginePart, TheDigestIsComputedOnlyWhenStale)
{
    RootPart root;
    LabelPart child(&root, "Front wash");
    root.children.push_back(&child);
    EXPECT_TRUE(root.IsStale());
    const CDigest first = root.GetDigest();
    EXPECT_FALSE(root.IsStale());
    root.GetDigest();
    EXPECT_EQ(root.computed, 1);
    EXPECT_EQ(child.computed, 1);

    child.SetLabel("Back wash");
    EXPECT_TRUE(child.IsStale());
    EXPECT_TRUE(root.IsStale());
    // Asking the child first still leaves the list to be recomputed.
    child.GetDigest();
    const CDigest second = root.GetDigest();
    EXPECT_TRUE(first.Differs(second));
    EXPECT_EQ(root.computed, 2);
    EXPECT_EQ(child.computed, 2);
}

// Invalidate climbs only while the parts it meets are fresh. A stale part's parents either were
// marked when it became stale or never used its digest, so going further would gain nothing. The
// root stays fresh here because middle is not in its children and was never asked for a digest.
TEST(EnginePart, InvalidateStopsAtTheFirstStalePart)
{
    RootPart root;
    LabelPart middle(&root, "m");
    LabelPart leaf(&middle, "l");
    root.GetDigest();
    leaf.GetDigest();
    EXPECT_FALSE(root.IsStale());
    EXPECT_TRUE(middle.IsStale()); // never asked
    leaf.Invalidate();
    EXPECT_TRUE(leaf.IsStale());
    EXPECT_FALSE(root.IsStale()); // the stale middle part ends the climb
}

// Both calls must cope with a null parent. The digest is taken first so that the part starts
// fresh: sending a batch leaves it fresh, while Notify marks it stale even with nobody above to
// tell.
TEST(EnginePart, WithoutAParentSendingOnlyMarksStale)
{
    PlainPart alone(nullptr);
    alone.GetDigest();
    CMacroBatch batch;
    alone.SendBatch(batch);
    EXPECT_FALSE(alone.IsStale());
    alone.Notify(CMacro());
    EXPECT_TRUE(alone.IsStale());
}

// The batch goes from leaf through middle to root with its index and text intact. Root and middle
// are made fresh beforehand, otherwise the last two checks would fail however the batch travelled.
TEST(EnginePart, BatchesClimbUnchangedAndMarkNothing)
{
    RootPart root;
    LabelPart middle(&root, "m");
    PlainPart leaf(&middle);
    root.GetDigest();
    middle.GetDigest();
    CMacro reply(40, 15);
    reply.SetIndex0(3);
    reply.SetValue(CArgument::CArgumentOfString("Truss"));
    CMacroBatch batch;
    batch.Add(reply);
    leaf.SendBatch(batch);
    ASSERT_EQ(root.batches.size(), 1u);
    EXPECT_EQ(root.batches[0].Get(0).GetIndex0(), 3);
    EXPECT_EQ(root.batches[0].Get(0).GetValue().GetString(), "Truss");
    EXPECT_FALSE(root.IsStale());
    EXPECT_FALSE(middle.IsStale());
}

// PassBatch and Reply must both end in the top's SendBatch, and neither may mark a digest stale.
// PassBatch keeps the two macros together and in order, while Reply sends a new batch with a
// single macro.
TEST(EnginePart, PassedBatchesAndRepliesReachTheTopsSendBatch)
{
    RootPart root;
    LabelPart middle(&root, "m");
    PlainPart leaf(&middle);
    root.GetDigest();
    middle.GetDigest();
    CMacro first(40, 15);
    first.SetIndex0(3);
    first.SetValue(CArgument::CArgumentOfString("Truss"));
    CMacro second(40, 16);
    second.SetIndex0(4);
    CMacroBatch batch;
    batch.Add(first);
    batch.Add(second);
    leaf.PassBatch(std::move(batch));
    // The request keeps its path and command; its values give way to the answer.
    CMacro request(40, 17);
    request.SetIndex0(5);
    request.SetIndex2(9);
    request.SetValue(CArgument::CArgumentOfString("asked"));
    request.SetValue2(CArgument::CArgumentOfFloat(0.5f));
    // The answer keeps command 17 and the indexes 5 and 9. Its first value changes from "asked" to
    // the unsigned 12, and its second, 0.5 in the request, is reset to the Unknown kind.
    leaf.Reply(request, CArgument::CArgumentOfUnsigned(12));

    ASSERT_EQ(root.batches.size(), 2u);
    ASSERT_EQ(root.batches[0].GetCount(), 2u);
    EXPECT_EQ(root.batches[0].Get(0).GetValue().GetString(), "Truss");
    EXPECT_EQ(root.batches[0].Get(1).GetIndex0(), 4);
    ASSERT_EQ(root.batches[1].GetCount(), 1u);
    const CMacro answer = root.batches[1].Get(0);
    EXPECT_EQ(answer.GetCommand(), 17);
    EXPECT_EQ(answer.GetIndex0(), 5);
    EXPECT_EQ(answer.GetIndex2(), 9);
    EXPECT_EQ(answer.GetValue().GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(answer.GetValue().GetUnsigned(), 12u);
    EXPECT_EQ(answer.GetValue2().GetKind(), ArgumentKind::Unknown);
    EXPECT_FALSE(root.IsStale());
    EXPECT_FALSE(middle.IsStale());
    EXPECT_EQ(root.AsEngine(), nullptr) << "only the engine is one";
}

// Runs the emit variants through one set of checks. Each must send exactly one macro with the
// part's own type 48, the given command, -1 for each index not given, and a second value only in
// the pair forms.
TEST(EnginePart, EmitBuildsAMacroOfThePartsOwnTypeAndPath)
{
    const CArgument one = CArgument::CArgumentOfUnsigned(11);
    const CArgument two = CArgument::CArgumentOfString("two");
    struct Case {
        const char* name;
        std::function<void(CEnginePart&)> emit;
        std::vector<int32_t> indexes; // index 0 to 2
        bool pair;
    };
    // The command follows the indexes in the argument list: EmitIndexed2(4, 7, 15, one) means
    // index 0 is 4, index 1 is 7 and the command is 15.
    const std::vector<Case> cases = {
        {"Emit", [&](CEnginePart& p) { p.Emit(15, one); }, {-1, -1, -1}, false},
        {"EmitPair", [&](CEnginePart& p) { p.EmitPair(15, one, two); }, {-1, -1, -1}, true},
        {"EmitIndexed", [&](CEnginePart& p) { p.EmitIndexed(4, 15, one); }, {4, -1, -1}, false},
        {"EmitIndexedPair", [&](CEnginePart& p) { p.EmitIndexedPair(4, 15, one, two); }, {4, -1, -1}, true},
        {"EmitIndexed2", [&](CEnginePart& p) { p.EmitIndexed2(4, 7, 15, one); }, {4, 7, -1}, false},
        {"EmitIndexed3", [&](CEnginePart& p) { p.EmitIndexed3(4, 7, 9, 15, one); }, {4, 7, 9}, false},
    };
    for (const Case& c : cases) {
        RootPart root;
        PlainPart part(&root, 48);
        // Makes the part fresh, so that being stale after the call is the work of the emit.
        part.GetDigest();
        c.emit(part);
        EXPECT_TRUE(part.IsStale()) << c.name;
        ASSERT_EQ(root.notified.size(), 1u) << c.name;
        const CMacro& macro = root.notified[0];
        EXPECT_EQ(macro.GetObjectType(), 48) << c.name;
        EXPECT_EQ(macro.GetCommand(), 15) << c.name;
        EXPECT_EQ(macro.GetIndex0(), c.indexes[0]) << c.name;
        EXPECT_EQ(macro.GetIndex1(), c.indexes[1]) << c.name;
        EXPECT_EQ(macro.GetIndex2(), c.indexes[2]) << c.name;
        EXPECT_EQ(macro.GetIndex3(), -1) << c.name;
        EXPECT_EQ(macro.GetValue().GetUnsigned(), 11u) << c.name;
        if (c.pair)
            EXPECT_EQ(macro.GetValue2().GetString(), "two") << c.name;
        else
            EXPECT_EQ(macro.GetValue2().GetKind(), ArgumentKind::Unknown) << c.name;
    }
}

// Type and parent are read when the macro is sent, not when the part is built. The macro therefore
// carries 52 instead of 47 and reaches only the second root.
TEST(EnginePart, ObjectTypeAndParentCanBeReplaced)
{
    RootPart first;
    RootPart second;
    PlainPart part(&first, 47);
    part.SetObjectType(52);
    part.SetParent(&second);
    part.Emit(1, CArgument::CArgumentOfUnsigned(3));
    EXPECT_TRUE(first.notified.empty());
    ASSERT_EQ(second.notified.size(), 1u);
    EXPECT_EQ(second.notified[0].GetObjectType(), 52);
    EXPECT_EQ(part.GetParent(), &second);
}

} // namespace
