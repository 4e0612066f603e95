#pragma once
#include "proxy/ProxyCue.h"

#include <functional>
#include <string>

class CPrxAstronomicClock;
class CPrxAudioInManager;
class CPrxBackupManager;
class CPrxCommandLine;
class CPrxDashboardCommand;
class CPrxDumper;
class CPrxFirmwareManager;
class CPrxMatrix;
class CPrxPatternManager;
class CPrxSelectionLayer;
class CPrxSelectionMatrixMember;
class CPrxSelectionPattern;
class CPrxSelectionPatternPage;
class CPrxVessaManager;

// The proxy hub as the application builds it, once, after the engine: the
// last proxies, and the routing of everything the engine sends. Each macro
// of a received batch goes to the proxy that mirrors its object type;
// macros of the engine itself empty the histories or play a sound.
class CProxyStagorin : public CProxyCue
{
public:
    // Plays a user-interface sound by its name ("success", "failure",
    // "positive", "negative"). The application sets it; the player decides
    // whether sounds are enabled.
    using SoundPlayer = std::function<void(const std::string& name)>;

    explicit CProxyStagorin(CEngine* engine);
    // Deletes this level's proxies, the selections first.
    ~CProxyStagorin() override;

    // Counts the batch and hands each macro of its forward list, in order,
    // to the proxy of the macro's object type. Macros of no proxy's type are
    // dropped.
    void Receive(const CMacroBatch& batch) override;
    // A macro of object type Engine: Clear empties the histories, the four
    // beeps play their sounds; anything else is ignored.
    void OnEngineMacro(const CMacro& macro);

    // The program's proxy of any slot, as a hub without a factory builds it.
    static CProxySlot MakeProgramProxy(EProxySlot slot, CProxy& hub);

    // Without a player the engine's beeps are silent.
    void SetSoundPlayer(SoundPlayer player) { m_playSound = std::move(player); }

    // Each gives the proxy, or null while its subsystem is not part of the
    // program. The hub keeps ownership.
    CPrxMatrix* GetMatrix() const { return Get<CPrxMatrix>(EProxySlot::Matrix); }
    CPrxVessaManager* GetVessaManager() const { return Get<CPrxVessaManager>(EProxySlot::VessaManager); }
    CPrxFirmwareManager* GetFirmwareManager() const { return Get<CPrxFirmwareManager>(EProxySlot::FirmwareManager); }
    CPrxBackupManager* GetBackupManager() const { return Get<CPrxBackupManager>(EProxySlot::BackupManager); }
    CPrxAudioInManager* GetAudioInManager() const { return Get<CPrxAudioInManager>(EProxySlot::AudioInManager); }
    CPrxPatternManager* GetPatternManager() const { return Get<CPrxPatternManager>(EProxySlot::PatternManager); }
    CPrxAstronomicClock* GetAstronomicClock() const { return Get<CPrxAstronomicClock>(EProxySlot::AstronomicClock); }
    CPrxDashboardCommand* GetDashboardCommand() const { return Get<CPrxDashboardCommand>(EProxySlot::DashboardCommand); }
    CPrxCommandLine* GetCommandLine() const { return Get<CPrxCommandLine>(EProxySlot::CommandLine); }
    CPrxDumper* GetDumper() const { return Get<CPrxDumper>(EProxySlot::Dumper); }
    CPrxSelectionMatrixMember* GetSelectionMatrixMember() const { return Get<CPrxSelectionMatrixMember>(EProxySlot::SelectionMatrixMember); }
    CPrxSelectionLayer* GetSelectionLayer() const { return Get<CPrxSelectionLayer>(EProxySlot::SelectionLayer); }
    CPrxSelectionPatternPage* GetSelectionPatternPage() const { return Get<CPrxSelectionPatternPage>(EProxySlot::SelectionPatternPage); }
    CPrxSelectionPattern* GetSelectionPattern() const { return Get<CPrxSelectionPattern>(EProxySlot::SelectionPattern); }

protected:
    CProxyStagorin(CEngine* engine, const ProxyFactory& makeProxy);

private:
    SoundPlayer m_playSound;
};
