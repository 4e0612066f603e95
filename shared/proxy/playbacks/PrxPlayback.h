#pragma once
#include "proxy/Subject.h"
#include "utils/cues/BasePlayback.h"

#include <cstdint>
#include <string>

class CArgument;
class CMacro;
class CMacroBatch;
class CPrxCuelist;
class CPrxPlaybackBank;

// The user interface's mirror of one fader or button playback: the label
// of its cuelist, the cuelist's state, current cue and cue count as the
// engine playback mirrors them, its button functions, bundle, fader start,
// background, level, speed, attack and effect rate. It asks the engine for
// what a notification announces and tells its observers what changed; its
// edits are one undo step each.
//
// Addressed as object type 64 (faders) or 65 (buttons), index 0 its bank's
// index among the banks of its kind, index 1 its position in the bank.
//
// User-interface thread only.
class CPrxPlayback : public CSubject, public CBasePlayback
{
public:
    static constexpr int32_t kStateUnknown = 4;

    CPrxPlayback(CPrxPlaybackBank* bank, int32_t kind);
    ~CPrxPlayback() override = default;

    // The engine's notifications, replies and pushed values.
    void OnMacro(const CMacro& macro);

    CPrxPlaybackBank* GetBank() const { return m_bank; }
    // Position in the bank; -1 without bank.
    int32_t GetPosition() const;
    // Index of the bank among those of its kind; -1 without.
    int32_t GetBankIndex() const;
    std::string GetLabel() const { return m_label; }
    int32_t GetState() const { return m_state; }
    int32_t GetCueIndex() const { return m_cueIndex; }
    int32_t GetCueCount() const { return m_cueCount; }

    // The cuelist proxy the label names; null without one or without the
    // cue-manager proxy.
    CPrxCuelist* GetCuelist() const;
    bool HasCuelist() const { return GetCuelist() != nullptr; }

    // Edits. The setters send nothing for the value held; AssignCuelist
    // always sends (null: no cuelist) and its undo gives back the old
    // cuelist and the attack, which the playback takes from a cuelist it
    // binds. Clear is undone with the label, bundle, fader start and
    // background.
    void AssignCuelist(const CPrxCuelist* cuelist);
    // Appends the assignment with its undo to a batch, so that several
    // playbacks take a cuelist in one undo step; false (and nothing
    // appended) for a cuelist that cannot be named.
    bool AddAssignment(CMacroBatch& batch, const CPrxCuelist* cuelist) const;
    void Clear();
    void SetFaderStart(bool on);
    void SetBackground(bool on);
    void SetBundle(int32_t bundle);
    void SetFunctionPrimary(int32_t function);
    void SetFunctionSecondary(int32_t function);

    // Appends the thirteen requests of the full refresh, addressed as the
    // playback is now.
    void AddFullRefresh(CMacroBatch& requests) const;

    // The macro of the playback with the command, addressed as it is now.
    CMacro Address(int32_t command) const;
    // Appends to the undo list the macros that give a playback at the
    // address, fresh from a Clear or a new bank, this one's cuelist and
    // settings: 311 with the label, then every setting that differs from a
    // new playback's (bundle, fader start, background, the primary and
    // secondary functions, speed and attack).
    // With allSettings false only what a Clear resets: the label, bundle,
    // fader start and background.
    void AddRestore(CMacroBatch& batch, int32_t bankIndex, int32_t position, bool allSettings) const;

private:
    void Send(const CMacroBatch& batch) const;
    // One undo step: the command with the value, undone with the old one.
    void SendEdit(int32_t command, const CArgument& value, const CArgument& old);
    void Request(CMacroBatch& requests, const CMacro& received, int32_t command) const;
    void FullRefresh(CMacroBatch& requests, const CMacro& received) const;
    void Take(const CMacro& macro);
    template <typename T>
    void Update(T& field, T value, uint32_t notification);

    CPrxPlaybackBank* m_bank;
    std::string m_label;
    int32_t m_state = kStateUnknown;
    int32_t m_cueIndex = 0;
    int32_t m_cueCount = 0;
};
