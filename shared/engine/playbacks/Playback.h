#pragma once
#include "engine/EnginePart.h"
#include "engine/cues/Cuelist.h"
#include "engine/dashboards/DashboardLinks.h"
#include "utils/cues/BasePlayback.h"
#include "utils/cues/CueNumber.h"

#include <cstdint>
#include <string>

class CEngine;
class CPlaybackBank;
class TiXmlElement;

// One fader or button of a playback bank, on which at most one cuelist runs.
// It names its cuelist by label and binds the cuelist of that label once
// one exists; it holds the values the cuelist runs with, the functions of
// its four buttons, fader start, background, bundle, flash and solo; mirrors
// the cuelist's state, cue index, cue number and cue count; moves its own
// level when a motion runs; and raises show-control events for what
// happens on it. Its bank ticks it once per engine tick.
//
// Engine thread only. The engine may be null (no cue manager, no events, no
// dashboards); the bank may be null (no bundles, no step period).
class CPlayback : public CEnginePart, public CBasePlayback, public CPlaybackControlLink
{
public:
    // The state mirrored before a cuelist is bound: "Unknown".
    static constexpr int32_t kStateUnknown = 4;
    static constexpr int32_t kStateStopped = 3;

    // Motion modes.
    static constexpr int32_t kMotionNone = 0;
    static constexpr int32_t kMotionUp = 1;
    static constexpr int32_t kMotionDown = 2;
    static constexpr int32_t kMotionBounce = 3;

    // Object type 64 for a fader (kind 0), 65 for a button.
    CPlayback(CPlaybackBank* bank, CEngine* engine, int32_t kind);
    ~CPlayback() override;

    void OnMacro(const CMacro& macro) override;

    // Binding and label.
    CPlayback* AsPlayback() override { return this; }
    void AssignCuelist(CCuelist* cuelist) override;
    void ResolveCuelist(bool silent) override;
    CCuelist* GetCuelist() const override { return m_cuelist; }
    std::string GetLabel() const override { return m_label; }
    void SetLabel(const std::string& label, bool silent);
    void Reset();
    void OnCuelistNotify(CCuelist* cuelist, uint32_t number);
    void RefreshPosition();
    void OnCuelistDeleted(CCuelist* cuelist);

    // What the programmer reaches: record into and knock out of the
    // playback's cuelist.
    std::string GetCuelistName() const override { return m_label; }
    void SetCuelistName(const std::string& name, bool quiet) override { SetLabel(name, quiet); }
    void ClearCuelist() override { Reset(); }
    void Refresh() override { RefreshPosition(); }

    // Buttons, each running its stored function; down and shift come from
    // the panel that pressed it.
    void ButtonPrimary(bool down, bool shift) override;
    void ButtonSecondary(bool down, bool shift) override;
    void ButtonTertiary(bool down, bool shift) override;
    void ButtonQuadruple(bool down, bool shift) override;
    // The function stored for button 0..3; "-" for any other button.
    int32_t GetButtonFunction(int32_t button) const override;
    void DoFunction(int32_t function, bool down, bool shift);
    void SetFlash(bool down);
    void SetSolo(bool down);

    void Go() override;
    void GoBack() override;
    void Release() override;
    // What fader start does when the level, flash or solo comes up: a
    // stopped cuelist goes, a releasing one is taken back.
    void StartFromFader();
    void GoIfStopped();
    void JumpToCue(int32_t index, bool flag);
    void JumpToFraction(bool flag, float fraction);
    void Stop();

    // Values; each clamps. A value that is not a number changes nothing.
    void SetLevel(float level) override;
    void SetSpeed(float speed) override;
    void SetAttack(float attack) override;
    void SetFxRate(float rate) override;
    float GetLevel() const override { return CBasePlayback::GetLevel(); }
    float GetSpeed() const override { return CBasePlayback::GetSpeed(); }
    float GetAttack() const override { return CBasePlayback::GetAttack(); }
    float GetFxRate() const override { return CBasePlayback::GetFxRate(); }
    void SetFaderStart(bool on);
    void SetBackground(bool on);
    void SetBundle(int32_t bundle);
    void SetFunctionPrimary(int32_t function);
    void SetFunctionSecondary(int32_t function);
    void SetFunctionTertiary(int32_t function);
    void SetFunctionQuadruple(int32_t function);
    // Mode 0 none, 1 up, 2 down, 3 bounce; the rate in level per second.
    void SetMotion(int32_t mode, float rate);
    int32_t GetMotionMode() const { return m_motionMode; }
    float GetMotionRate() const { return m_motionRate; }

    // 1 while solo is held; 0 while another playback of the bundle holds
    // solo; 1 while flash is held; otherwise the level.
    float GetOutputLevel() const;

    // Position in the bank, -1 without one.
    int32_t GetIndex() const;
    CPlaybackBank* GetBank() const { return m_bank; }
    // Bank index × 8 + position; -1 outside a bank.
    int32_t GetNumber() const;
    int32_t GetState() const override { return m_state; }
    int32_t GetCueIndex() const { return m_cueIndex; }
    CCueNumber GetCueNumber() const override { return m_cueNumber; }
    int32_t GetCueCount() const { return m_cueCount; }

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);
    // Whether the bank writes the playback into the show file.
    bool HasContent() const;

    void Tick(bool beatBreak, double seconds);
    void SetStepPeriod(float seconds);
    void BeatStep(uint32_t step, float seconds);
    void BeatResync();

    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

    void SendNotification(uint32_t number);

private:
    // Sets one button's function when it is valid and new; true then.
    bool ChangeFunction(int32_t& field, int32_t function);
    // A settings change: modified set, notified the first time.
    void Touch();
    void Detach();
    void TakeState(int32_t state);
    void TakeCueCount(int32_t count);
    void ReleaseBundle();
    // Raises a show-control event of the trigger type with the value.
    void RaiseEvent(int32_t type, const CArgument& value) const;
    // Pushes a changed value as the reply of its getter.
    void Push(int32_t command, const CArgument& value);
    // The bank refreshes the dashboard that shows this playback.
    void RefreshDashboard();
    // Reads a number attribute; absent leaves it unset, bad text logs.
    bool ReadNumber(const TiXmlElement* element, const char* name, float& value) const;

    CPlaybackBank* m_bank;
    CEngine* m_engine;
    CCuelist* m_cuelist = nullptr;
    bool m_modified = true;
    std::string m_label;
    int32_t m_state = kStateUnknown;
    CCueNumber m_cueNumber;
    int32_t m_cueIndex = 0;
    int32_t m_cueCount = 0;
    int32_t m_motionMode = kMotionNone;
    float m_motionRate = 0.0f;
    bool m_bounceRising = false;
};
