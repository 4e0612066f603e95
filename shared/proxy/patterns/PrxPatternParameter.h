#pragma once
#include "engine/patterns/BasePatternParameter.h"
#include "proxy/Subject.h"

#include <cstdint>

class CMacro;
class CMacroBatch;
class CPrxPattern;

// The user interface's mirror of one parameter of a pattern: its label and
// its whole value (kind, value, range, strings, image) as the engine last
// reported them. It stands for a position: after the engine reorders, it
// reads the parameter now at its place.
//
// Observers hear NOTIFY_LABEL and 84 when the value changed.
//
// User-interface thread only.
class CPrxPatternParameter : public CSubject, public CBasePatternParameter
{
public:
    static constexpr uint32_t kNotifyValue = 84;

    explicit CPrxPatternParameter(CPrxPattern* pattern);
    ~CPrxPatternParameter() override;

    // A macro of object type PatternParameter addressed to this parameter.
    void Receive(const CMacro& macro);

    CPrxPattern* GetPattern() const { return m_pattern; }
    // The position in the pattern's list; -1 without pattern or when not in it.
    int32_t GetIndex() const;

    // Sends the value with the current one as its reverse; nothing when it
    // equals the current value.
    void SetValue(const CArgument& value);

    // Appends to the undo list the request that gives the parameter at the
    // address its current value back.
    void AppendUndo(CMacroBatch& batch, int32_t page, int32_t pattern, int32_t parameter) const;

    // Through the pattern; nothing without one.
    void Send(const CMacroBatch& batch);

    // The owning pattern is going first.
    void ForgetPattern() { m_pattern = nullptr; }

private:
    CPrxPattern* m_pattern;
};
