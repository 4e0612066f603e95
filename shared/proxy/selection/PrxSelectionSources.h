#pragma once
#include <cstdint>

class CPrxCue;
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

// What the cue-manager proxy offers the cue selection's mirror: the cue
// proxies by the position of their cuelist in the cue-manager proxy and
// their own position in that cuelist, where each cue sits, and the cues of
// a cuelist proxy. The cue-manager proxy implements it; the hub's maker of
// the mirror, built after it, hands it over (CPrxSelectionCue::SetSource).
class CPrxCueSource
{
public:
    virtual ~CPrxCueSource() = default;
    // Null when the cuelist or the cue is missing.
    virtual CPrxCue* FindCue(int32_t cuelist, int32_t position) const = 0;
    // The position of the cue's cuelist proxy in the cue-manager proxy; -1
    // for a null cue or one no cuelist proxy holds.
    virtual int32_t GetCuelistIndexOf(const CPrxCue* cue) const = 0;
    // The cue proxy's position in its cuelist proxy; -1 for a null cue or
    // one no cuelist proxy holds.
    virtual int32_t GetCueIndexOf(const CPrxCue* cue) const = 0;
    // The number of cue proxies of the cuelist proxy; 0 for null.
    virtual int32_t GetCueCountOf(const CPrxCuelist* cuelist) const = 0;
    // The cue proxy at the position of the cuelist proxy; null for a null
    // cuelist or a position out of range.
    virtual CPrxCue* GetCueOf(const CPrxCuelist* cuelist, int32_t position) const = 0;
    // The cue proxy as the subject whose release the mirror hears.
    virtual CSubject* SubjectOfCue(CPrxCue* cue) const = 0;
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
