#pragma once
#include "engine/programmer/ProgrammerLinks.h"
#include "utils/cues/CueNumber.h"

#include <cstdint>
#include <string>

class CCuelist;

// What the playback dashboards, the bank dashboards and the playback grids
// call on playbacks, playback banks and the playback manager. The playback
// parts implement these; the dashboards find them through the playback
// manager's slot.

// A playback as the dashboards work it.
class CPlaybackControlLink : public CPlaybackLink
{
public:
    // The playback as the playback selection holds it.
    virtual CPlayback* AsPlayback() = 0;
    virtual std::string GetLabel() const = 0;
    // The play state of its cuelist: 0 playing, 1 paused, 2 releasing,
    // 3 stopped; the dashboards show 4 for a playback without cuelist.
    virtual int32_t GetState() const = 0;
    // The number of the cuelist's current cue; 0.0 without one.
    virtual CCueNumber GetCueNumber() const = 0;

    virtual void Go() = 0;
    virtual void GoBack() = 0;
    virtual void Release() = 0;
    virtual void AssignCuelist(CCuelist* cuelist) = 0;

    // The four levels: intensity and attack 0..1, speed and effect rate as
    // the playback ranges them.
    virtual float GetLevel() const = 0;
    virtual float GetSpeed() const = 0;
    virtual float GetAttack() const = 0;
    virtual float GetFxRate() const = 0;
    virtual void SetLevel(float value) = 0;
    virtual void SetSpeed(float value) = 0;
    virtual void SetAttack(float value) = 0;
    virtual void SetFxRate(float value) = 0;

    // The functions assigned to the playback's four buttons, run with the
    // button going down or up and the Shift state.
    virtual void ButtonPrimary(bool down, bool shift) = 0;
    virtual void ButtonSecondary(bool down, bool shift) = 0;
    virtual void ButtonTertiary(bool down, bool shift) = 0;
    virtual void ButtonQuadruple(bool down, bool shift) = 0;
    // The function number of button 0..3 (2 Go+, 3 Go-).
    virtual int32_t GetButtonFunction(int32_t button) const = 0;

protected:
    ~CPlaybackControlLink() = default;
};

// One bank of eight playbacks.
class CPlaybackBankLink
{
public:
    static constexpr int32_t kPlaybackCount = 8;

    virtual std::string GetLabel() const = 0;
    // The playback at position 0..7; null past the end.
    virtual CPlaybackControlLink* GetPlayback(int32_t position) const = 0;
    // Releases every playback of the bank.
    virtual void ReleaseForeground() = 0;

protected:
    ~CPlaybackBankLink() = default;
};

// The playback manager's banks of one kind (0 fader, 1 button).
class CPlaybackBanksLink : public CPlaybackManagerLink
{
public:
    virtual int32_t GetBankCount(int32_t kind) const = 0;
    // Null past the end.
    virtual CPlaybackBankLink* GetBank(int32_t kind, int32_t index) const = 0;
    // The bank's position in the list of its kind; -1 when it is not in it.
    virtual int32_t IndexOfBank(int32_t kind, const CPlaybackBankLink* bank) const = 0;
    // Playback number n of the kind: bank n / 8, position n mod 8; null
    // when there is none.
    virtual CPlaybackControlLink* GetPlayback(int32_t kind, int32_t number) const = 0;

protected:
    ~CPlaybackBanksLink() = default;
};
