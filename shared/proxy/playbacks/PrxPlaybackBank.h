#pragma once
#include "proxy/LabelledObject.h"
#include "proxy/Subject.h"
#include "utils/cues/BasePlaybackBank.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CMacro;
class CMacroBatch;
class CPrxPlayback;
class CPrxPlaybackManager;

// The user interface's mirror of one fader or button bank: its label and
// its eight playback proxies. Addressed as object type 61 (faders) or 62
// (buttons), index 0 its index among the manager's banks of its kind.
//
// User-interface thread only.
class CPrxPlaybackBank : public CSubject, public CBasePlaybackBank, public CLabelledObject
{
public:
    static constexpr int32_t kPlaybackCount = 8;

    CPrxPlaybackBank(CPrxPlaybackManager* manager, int32_t kind);
    // Tells its observers of the release, then deletes the playback
    // proxies, the last first.
    ~CPrxPlaybackBank() override;

    // Macros of the bank and of its playbacks (index 1).
    void OnMacro(const CMacro& macro);

    CPrxPlaybackManager* GetManager() const { return m_manager; }
    // Null out of 0..7.
    CPrxPlayback* GetPlayback(int32_t position) const;
    // -1 when not in the bank.
    int32_t GetPosition(const CPrxPlayback* playback) const;
    // The bank's index in the manager's list of its kind; -1 when absent.
    int32_t GetIndex() const;
    // Whether a playback of the bank, in position order, has the bundle.
    bool IsBundleUsed(int32_t bundle) const;

    std::string GetLabel() const override { return m_label; }
    // Sends nothing for the label held; one undo step otherwise.
    void SetLabel(const std::string& label) override;

    // One batch: the bank's label and the full refresh of every playback,
    // as after the bank list changed under the bank.
    void Refresh();

    // Through the manager to the hub; an empty batch is not sent.
    void Send(const CMacroBatch& batch) const;

private:
    void OnBankMacro(const CMacro& macro);

    CPrxPlaybackManager* m_manager;
    std::array<std::unique_ptr<CPrxPlayback>, kPlaybackCount> m_playbacks;
};
