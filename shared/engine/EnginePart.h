#pragma once
#include "utils/digest/Digest.h"

#include <cstdint>

class CArgument;
class CCompactMacro;
class CEngine;
class CMacro;
class CMacroBatch;

// Base of every object on the engine side: the engine, the parts it owns and
// every child they hold. A part knows its parent and its object type, sends
// everything meant for the user interface up the parent chain to the
// engine, and keeps a digest of its state that any change marks stale up
// the chain and that is recomputed only when asked for.
//
// Engine thread only: nothing here is locked.
class CEnginePart
{
public:
    CEnginePart(CEnginePart* parent, int32_t objectType);
    CEnginePart(const CEnginePart&) = delete;
    CEnginePart& operator=(const CEnginePart&) = delete;
    // The parent never owns; a part deletes its own children.
    virtual ~CEnginePart();

    // A macro addressed to this part or to one of its children. A part that
    // holds children handles the macros of its own object type and passes a
    // child's type on to the child that index 0 selects (that child, for a
    // grandchild's type, to its child at index 1, and so on); a macro whose
    // index selects no child is dropped.
    virtual void OnMacro(const CMacro& macro) = 0;

    // Passes a batch up unchanged; without a parent it is dropped. Replies go
    // this way: a copy of the request with the answer as its value.
    virtual void SendBatch(const CMacroBatch& batch);
    // Passes the batch itself up, so that the engine queues it without a
    // copy. A part without a parent hands it to its own SendBatch. A part
    // that looks at the batches passing through it overrides both.
    virtual void PassBatch(CMacroBatch&& batch);
    // Passes up a batch of the one macro, as PassBatch would: the macro
    // itself climbs to the engine, which queues it without a batch being
    // built on the way; a part without a parent builds the batch and hands
    // it to its own PassBatch. A part that overrides PassBatch overrides
    // this as well.
    virtual void PassMacro(CMacro&& macro);
    // Passes up the macro of the compact record, as PassMacro would: the
    // record climbs to the engine, which queues it as it is; a part without
    // a parent hands the macro to its own PassMacro. A part that overrides
    // PassMacro overrides this as well.
    virtual void PassCompact(const CCompactMacro& macro);
    // Answers a request: a copy of it whose only value is the answer, sent
    // up as a batch of its own.
    void Reply(const CMacro& request, const CArgument& value);

    // Reports a change of this part: marks the digest stale and passes the
    // macro to the parent, so it climbs to the engine, which queues it for
    // the user interface and applies the consequences of the change.
    virtual void Notify(const CMacro& macro);

    // Marks the digest stale, and the parents' digests up to the first that
    // is stale already.
    virtual void Invalidate();

    // An object of the personality library (a wheel, sub-fixture, mode,
    // model or manufacturer) is about to be deleted, and with it everything
    // below it: passed up unchanged, so that the engine can tell the parts
    // that hold plain pointers into the library. Without a parent nothing.
    virtual void ForgetPersonality(CEnginePart* subject);

    // Each builds a macro of this part's object type with the command, the
    // indexes and values given, and passes it to Notify. A child with a
    // place in its parent overrides them to fill in its own path.
    virtual void Emit(int32_t command, const CArgument& value);
    virtual void EmitPair(int32_t command, const CArgument& value1, const CArgument& value2);
    virtual void EmitIndexed(int32_t index0, int32_t command, const CArgument& value);
    virtual void EmitIndexedPair(int32_t index0, int32_t command, const CArgument& value1,
                                 const CArgument& value2);
    virtual void EmitIndexed2(int32_t index0, int32_t index1, int32_t command, const CArgument& value);
    void EmitIndexed3(int32_t index0, int32_t index1, int32_t index2, int32_t command, const CArgument& value);

    // A freshly computed digest of the part's state. The base feeds nothing,
    // so every part that does not override it has the digest of empty input.
    // A list digests its children's digests in order; a record its fields,
    // then its children's digests.
    virtual CDigest ComputeDigest();

    // The cached digest, computed first when stale.
    CDigest GetDigest();
    bool IsStale() const { return m_stale; }

    // The engine when this part is it; null for every other part.
    virtual CEngine* AsEngine() { return nullptr; }

    CEnginePart* GetParent() const { return m_parent; }
    void SetParent(CEnginePart* parent) { m_parent = parent; }
    int32_t GetObjectType() const { return m_objectType; }
    // Classes that serve several object types learn theirs from their owner.
    void SetObjectType(int32_t objectType) { m_objectType = objectType; }

private:
    CEnginePart* m_parent;
    int32_t m_objectType;
    bool m_stale = true;
    CDigest m_digest;
};
