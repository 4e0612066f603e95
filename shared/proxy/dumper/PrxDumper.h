#pragma once
#include "engine/dumper/BaseDumper.h"
#include "proxy/Subject.h"

#include <cstdint>

class CArgument;
class CMacro;
class CProxy;

// The user interface's mirror of the DMX recorder: the dump's settings and
// progress as the engine reports them, and the operator's four requests.
// The cached fields change only when the engine's reports come back;
// observers then hear NOTIFY_STATE, NOTIFY_INDEX (playback or recording),
// 22 (bank kind), NOTIFY_PROGRESS (capture or upload), 100 (frame rate) or
// 110 (isolate channels). A notification 0 asks for every field again.
//
// User-interface thread only.
class CPrxDumper : public CSubject, public CBaseDumper
{
public:
    static constexpr uint32_t kNotifyBankKind = 22;
    static constexpr uint32_t kNotifyFrameRate = 100;
    static constexpr uint32_t kNotifyIsolate = 110;

    // The hub may be null; then nothing is sent.
    explicit CPrxDumper(CProxy* hub);

    void OnMacro(const CMacro& macro);

    // Each sends one macro in a batch of its own, without an undo list.
    void Cancel();
    void StartCapture();
    void SetFrameRate(uint32_t rate);
    void SetIsolate(bool isolate);

private:
    void SendCommand(int32_t command, const CArgument* value);
    void AskAll();
    template <typename T>
    void Take(T& field, T value, uint32_t notification);

    CProxy* m_hub;
};
