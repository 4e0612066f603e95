#pragma once
#include "engine/EnginePart.h"
#include "engine/fixtures/ProgrammerWatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFixtureSub;
class CHeldValueQueue;
class CPaletteChangeLink;
class CProgrammer;
class CProgrammerChange;

// The programmer content of one fixture or sub-fixture: one change per
// attribute, in the order of first programming. Attributes outside 0..59
// name nothing: they are neither set nor found. It watches its
// sub-fixture's stacks, which ask it for all its values again whenever they
// no longer stand as handed on; the programmer's next tick hands them on.
//
// Engine thread only.
class CProgrammerStream : public CEnginePart, public CProgrammerWatch
{
public:
    CProgrammerStream(CProgrammer* programmer, CFixtureSub* fixture, bool blind);
    // Stops watching, then deletes the changes, the last first.
    ~CProgrammerStream() override;

    void OnMacro(const CMacro& macro) override;
    // Reports, then marks the dashboard programmer for refresh.
    void EmitIndexed(int32_t index0, int32_t command, const CArgument& value) override;

    CProgrammer* GetProgrammer() const { return m_programmer; }
    CFixtureSub* GetFixture() const { return m_fixture; }
    // Empty without fixture.
    std::string GetFixtureLabel() const;

    uint32_t GetCount() const { return static_cast<uint32_t>(m_changes.size()); }
    CProgrammerChange* GetChange(uint32_t position) const;
    CProgrammerChange* FindChange(int32_t attribute) const;
    int32_t FindChangeIndex(int32_t attribute) const;
    int32_t IndexOfChange(const CProgrammerChange* change) const;
    bool HasAttribute(int32_t attribute) const { return FindChangeIndex(attribute) >= 0; }

    // The change of the attribute, appended when missing, with the value
    // set; null for an attribute outside 0..59.
    CProgrammerChange* SetAttribute(int32_t attribute, const CArgument& value);
    // The change of the palette change's attribute, following it.
    CProgrammerChange* ReferencePaletteChange(CPaletteChangeLink* paletteChange);
    // Deletes the attribute's change; the emptied flag tells whether none is left.
    void RemoveAttribute(int32_t attribute);
    bool IsEmptied() const { return m_emptied; }

    // Hands every change's value to the sub-fixture, as at a tick.
    void Reapply();
    // Queued for the programmer's next tick.
    void ProgrammerValuesWanted() override;
    // Watches the sub-fixture's stacks (again), in place of any other stream.
    void Watch();
    // Asks for the memory the next Reapply starts from, one link of the
    // chain to it a call: step 0 this stream, 1 its list of changes (read
    // from the stream the step before asked for).
    void PrefetchReapply(int step) const
    {
        if (step == 0) {
            __builtin_prefetch(this);
            __builtin_prefetch(&m_changes);
        } else {
            __builtin_prefetch(m_changes.data());
        }
    }
    static constexpr int kPrefetchSteps = 2;
    void SetBlind(bool blind);
    bool IsBlind() const { return m_blind; }
    void ForgetPaletteChange(const CPaletteChangeLink* paletteChange);

private:
    CProgrammerChange* FindOrAppend(int32_t attribute);
    void ReportCount();

    CProgrammer* m_programmer;
    std::vector<std::unique_ptr<CProgrammerChange>> m_changes;
    CFixtureSub* m_fixture;
    bool m_emptied = false;
    bool m_blind;
    // The position in the programmer's queue, -1 when not queued.
    friend class CHeldValueQueue;
    int32_t m_queuedAt = -1;
};
