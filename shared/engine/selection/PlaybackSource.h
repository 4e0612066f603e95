#pragma once
#include <cstdint>

class CPlayback;

// What the playback manager offers the playback selection: its playbacks
// by kind (0 faders, 1 buttons), bank and position in the bank (8 to a
// bank), and where each playback sits. The playback manager implements it
// and attaches itself to the selection when it initialises.
//
// Engine thread only.
class CPlaybackSource
{
public:
    static constexpr int32_t kPlaybacksPerBank = 8;

    virtual ~CPlaybackSource() = default;

    // The playback at the position of the bank of that kind; null when the
    // bank or the playback is missing.
    virtual CPlayback* GetPlayback(int32_t kind, int32_t bank, int32_t position) const = 0;
    // 0 fader, 1 button.
    virtual int32_t GetKind(const CPlayback* playback) const = 0;
    // The position of the playback's bank in the manager; -1 when it has no bank.
    virtual int32_t GetBankIndex(const CPlayback* playback) const = 0;
    // The playback's position in its bank.
    virtual int32_t GetPosition(const CPlayback* playback) const = 0;
};
