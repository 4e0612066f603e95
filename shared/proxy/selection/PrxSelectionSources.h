#pragma once
#include <cstdint>

class CPrxCuelist;
class CPrxPlayback;
class CSubject;

// What the cue-manager proxy offers the cuelist selection's mirror: the
// cuelist proxies by position and the position of each. The cue-manager
// proxy implements it and attaches itself to the mirror.
class CPrxCuelistSource
{
public:
    virtual ~CPrxCuelistSource() = default;
    // Null when out of range.
    virtual CPrxCuelist* GetCuelist(int32_t position) const = 0;
    // The proxy's position in the cue-manager proxy; -1 for a special
    // cuelist or without manager.
    virtual int32_t GetIndex(const CPrxCuelist* cuelist) const = 0;
    virtual CSubject* SubjectOf(CPrxCuelist* cuelist) const = 0;
};

// What the playback-manager proxy offers the playback selection's mirror:
// the playback proxies by kind (0 faders, 1 buttons), bank and position in
// the bank, and where each sits. The playback-manager proxy implements it
// and attaches itself to the mirror.
class CPrxPlaybackSource
{
public:
    virtual ~CPrxPlaybackSource() = default;
    // Null when the bank or the playback is missing.
    virtual CPrxPlayback* GetPlayback(int32_t kind, int32_t bank, int32_t position) const = 0;
    virtual int32_t GetKind(const CPrxPlayback* playback) const = 0;
    // The bank proxy's position in the playback-manager proxy; -1 without bank.
    virtual int32_t GetBankIndex(const CPrxPlayback* playback) const = 0;
    // The playback proxy's position within its bank proxy.
    virtual int32_t GetPosition(const CPrxPlayback* playback) const = 0;
    virtual CSubject* SubjectOf(CPrxPlayback* playback) const = 0;
};
