/*
 * Moves outgoing macros up the parent chain and tracks when a part's cached digest is out of date.
 * At a part without a parent, a compact record becomes a macro, a macro becomes a batch, and the
 * batch ends in SendBatch, whose base version drops it. The Emit methods build macros for Notify,
 * which marks digests stale on its way up. GetDigest recomputes on demand and clears the mark of
 * its own part only.
 */
#include "engine/EnginePart.h"

#include "engine/CompactMacro.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"

#include <utility>

namespace {

CMacro MakeMacro(int32_t objectType, int32_t command, const CArgument& value)
{
    CMacro macro(objectType, command);
    macro.SetValue(value);
    return macro;
}

} // namespace

CEnginePart::CEnginePart(CEnginePart* parent, int32_t objectType)
    : m_parent(parent)
    , m_objectType(objectType)
{
}

CEnginePart::~CEnginePart() = default;

void CEnginePart::SendBatch(const CMacroBatch& batch)
{
    if (m_parent)
        m_parent->SendBatch(batch);
}

void CEnginePart::PassBatch(CMacroBatch&& batch)
{
    if (m_parent)
        m_parent->PassBatch(std::move(batch));
    else
        SendBatch(batch);
}

void CEnginePart::PassMacro(CMacro&& macro)
{
    if (m_parent) {
        m_parent->PassMacro(std::move(macro));
        return;
    }
    // Only the top of the chain builds a batch, so a macro from a deep child is wrapped once, not
    // at each level.
    CMacroBatch batch;
    batch.Add(std::move(macro));
    PassBatch(std::move(batch));
}

void CEnginePart::PassCompact(const CCompactMacro& macro)
{
    if (m_parent)
        m_parent->PassCompact(macro);
    else
        PassMacro(macro.ToMacro());
}

void CEnginePart::Reply(const CMacro& request, const CArgument& value)
{
    // The copy keeps object type, command and indexes, so the answer matches its request; clearing
    // both values keeps the request's second operand out of it.
    CMacro answer = request;
    answer.ClearValues();
    answer.SetValue(value);
    PassMacro(std::move(answer));
}

void CEnginePart::Notify(const CMacro& macro)
{
    Invalidate();
    if (m_parent)
        m_parent->Notify(macro);
}

void CEnginePart::Invalidate()
{
    // A stale part has stale ancestors already.
    if (m_stale)
        return;
    // Stopping early relies on ComputeDigest overrides reading children through GetDigest: a child
    // left stale under a fresh parent would not pass its next Invalidate up.
    m_stale = true;
    if (m_parent)
        m_parent->Invalidate();
}

void CEnginePart::ForgetPersonality(CEnginePart* subject)
{
    if (m_parent)
        m_parent->ForgetPersonality(subject);
}

void CEnginePart::Emit(int32_t command, const CArgument& value)
{
    Notify(MakeMacro(m_objectType, command, value));
}

void CEnginePart::EmitPair(int32_t command, const CArgument& value1, const CArgument& value2)
{
    CMacro macro = MakeMacro(m_objectType, command, value1);
    macro.SetValue2(value2);
    Notify(macro);
}

void CEnginePart::EmitIndexed(int32_t index0, int32_t command, const CArgument& value)
{
    CMacro macro = MakeMacro(m_objectType, command, value);
    macro.SetIndex0(index0);
    Notify(macro);
}

void CEnginePart::EmitIndexedPair(int32_t index0, int32_t command, const CArgument& value1,
                                  const CArgument& value2)
{
    CMacro macro = MakeMacro(m_objectType, command, value1);
    macro.SetIndex0(index0);
    macro.SetValue2(value2);
    Notify(macro);
}

void CEnginePart::EmitIndexed2(int32_t index0, int32_t index1, int32_t command, const CArgument& value)
{
    CMacro macro = MakeMacro(m_objectType, command, value);
    macro.SetIndex0(index0);
    macro.SetIndex1(index1);
    Notify(macro);
}

void CEnginePart::EmitIndexed3(int32_t index0, int32_t index1, int32_t index2, int32_t command,
                               const CArgument& value)
{
    // Indexes 4, 0 and 2 give the path 4, 0, 2, -1, -1, -1, -1.
    CMacro macro = MakeMacro(m_objectType, command, value);
    macro.SetIndex0(index0);
    macro.SetIndex1(index1);
    macro.SetIndex2(index2);
    Notify(macro);
}

CDigest CEnginePart::ComputeDigest()
{
    CDigestBuilder builder;
    return builder.GetDigest();
}

CDigest CEnginePart::GetDigest()
{
    if (m_stale) {
        // A new part starts stale, so the first call always computes.
        m_digest = ComputeDigest();
        m_stale = false;
    }
    return m_digest;
}
