#pragma once
#include "engine/BaseChange.h"
#include "proxy/Subject.h"

class CMacro;
class CMacroBatch;
class CPrxProgrammerStream;

// The mirror of one change of a programmer stream: its attribute (60 until
// the engine reports it) and its value (empty until then).
//
// Observers hear NOTIFY_POSITION when the attribute changed and
// NOTIFY_ARGUMENT when the value changed.
//
// User-interface thread only.
class CPrxProgrammerChange : public CSubject, public CBaseChange
{
public:
    static constexpr uint32_t kUnknownAttribute = 60;

    explicit CPrxProgrammerChange(CPrxProgrammerStream* stream);

    // A macro of object type ProgrammerChange; requests are sent at once.
    void OnMacro(const CMacro& macro);
    // The same, with the requests added to the batch.
    void HandleMacro(const CMacro& macro, CMacroBatch& requests);

    CPrxProgrammerStream* GetStream() const { return m_stream; }

    // Whether the change asked for its value and the answer is not in yet.
    // An answer still to come was made after every report that arrives
    // before it, so such a change need not ask again for those reports.
    bool IsAsking() const { return m_asking; }
    // The stream moved or is read anew: answers on their way may belong to
    // another change, so the next report asks again.
    void StopWaiting() { m_asking = false; }

private:
    CPrxProgrammerStream* m_stream;
    bool m_asking = false;
};
