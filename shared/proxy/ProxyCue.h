#pragma once
#include "proxy/ProxyPersonality.h"

class CPrxActionManager;
class CPrxArtNetManager;
class CPrxCueManager;
class CPrxDashboardBank;
class CPrxDashboardDisplay;
class CPrxDashboardGrid;
class CPrxDashboardMaster;
class CPrxDashboardProgrammer;
class CPrxDashboardSelection;
class CPrxDashboardTempo;
class CPrxFileBrowser;
class CPrxFileManager;
class CPrxFixtureManager;
class CPrxGroupManager;
class CPrxMidiManager;
class CPrxOscManager;
class CPrxPaletteManager;
class CPrxPlaybackManager;
class CPrxProgrammer;
class CPrxSelectionAction;
class CPrxSelectionActionTask;
class CPrxSelectionActionlist;
class CPrxSelectionCue;
class CPrxSelectionCueTarget;
class CPrxSelectionCuelist;
class CPrxSelectionFixture;
class CPrxSelectionGroup;
class CPrxSelectionGroupMember;
class CPrxSelectionPalette;
class CPrxSelectionPersManufacturer;
class CPrxSelectionPersMode;
class CPrxSelectionPersModel;
class CPrxSelectionPlayback;
class CPrxTimecodeManager;
class CPrxUdpManager;
class CPrxUniverseManager;

// The second level of the hub: the clipboard and most proxies, from the show
// files to the timecode, with the selections that refer to them.
class CProxyCue : public CProxyPersonality
{
public:
    explicit CProxyCue(CEngine* engine);
    // Deletes this level's proxies, the selections first because they refer
    // to objects the list proxies hold, and the dashboards before the
    // managers whose objects they show.
    ~CProxyCue() override;

    // The program's proxy of a slot of this level or the one below.
    static CProxySlot MakeProgramProxy(EProxySlot slot, CProxy& hub);

    // Ticks the personality-library proxy, when there is one, lets the
    // program's fixture-manager proxy fetch the attribute values that wait,
    // lets the cue-manager proxy free a few of the cues it dropped, and
    // lets the cue and action mirrors give up marks awaited too long.
    void Tick(float seconds) override;

    // Each gives the proxy, or null while its subsystem is not part of the
    // program. The hub keeps ownership. The clipboard has no accessor: it is
    // reached as the process-wide clipboard.
    CPrxFileManager* GetFileManager() const { return Get<CPrxFileManager>(EProxySlot::FileManager); }
    CPrxFileBrowser* GetFileBrowser() const { return Get<CPrxFileBrowser>(EProxySlot::FileBrowser); }
    CPrxFixtureManager* GetFixtureManager() const { return Get<CPrxFixtureManager>(EProxySlot::FixtureManager); }
    CPrxGroupManager* GetGroupManager() const { return Get<CPrxGroupManager>(EProxySlot::GroupManager); }
    CPrxCueManager* GetCueManager() const { return Get<CPrxCueManager>(EProxySlot::CueManager); }
    CPrxUniverseManager* GetUniverseManager() const { return Get<CPrxUniverseManager>(EProxySlot::UniverseManager); }
    CPrxMidiManager* GetMidiManager() const { return Get<CPrxMidiManager>(EProxySlot::MidiManager); }
    CPrxUdpManager* GetUdpManager() const { return Get<CPrxUdpManager>(EProxySlot::UdpManager); }
    CPrxOscManager* GetOscManager() const { return Get<CPrxOscManager>(EProxySlot::OscManager); }
    CPrxArtNetManager* GetArtNetManager() const { return Get<CPrxArtNetManager>(EProxySlot::ArtNetManager); }
    CPrxSelectionFixture* GetSelectionFixture() const { return Get<CPrxSelectionFixture>(EProxySlot::SelectionFixture); }
    CPrxProgrammer* GetProgrammer() const { return Get<CPrxProgrammer>(EProxySlot::Programmer); }
    CPrxDashboardMaster* GetDashboardMaster() const { return Get<CPrxDashboardMaster>(EProxySlot::DashboardMaster); }
    CPrxDashboardTempo* GetDashboardTempo() const { return Get<CPrxDashboardTempo>(EProxySlot::DashboardTempo); }
    CPrxDashboardSelection* GetDashboardSelection() const { return Get<CPrxDashboardSelection>(EProxySlot::DashboardSelection); }
    CPrxDashboardProgrammer* GetDashboardProgrammer() const { return Get<CPrxDashboardProgrammer>(EProxySlot::DashboardProgrammer); }
    CPrxDashboardDisplay* GetDashboardDisplay() const { return Get<CPrxDashboardDisplay>(EProxySlot::DashboardDisplay); }
    CPrxDashboardGrid* GetDashboardFixture() const { return Get<CPrxDashboardGrid>(EProxySlot::DashboardFixture); }
    CPrxDashboardGrid* GetDashboardGroup() const { return Get<CPrxDashboardGrid>(EProxySlot::DashboardGroup); }
    CPrxDashboardGrid* GetDashboardPalette() const { return Get<CPrxDashboardGrid>(EProxySlot::DashboardPalette); }
    CPrxDashboardBank* GetDashboardFaderBank() const { return Get<CPrxDashboardBank>(EProxySlot::DashboardFaderBank); }
    CPrxDashboardBank* GetDashboardButtonBank() const { return Get<CPrxDashboardBank>(EProxySlot::DashboardButtonBank); }
    CPrxPlaybackManager* GetPlaybackManager() const { return Get<CPrxPlaybackManager>(EProxySlot::PlaybackManager); }
    CPrxActionManager* GetActionManager() const { return Get<CPrxActionManager>(EProxySlot::ActionManager); }
    CPrxPaletteManager* GetPaletteManager() const { return Get<CPrxPaletteManager>(EProxySlot::PaletteManager); }
    CPrxSelectionGroup* GetSelectionGroup() const { return Get<CPrxSelectionGroup>(EProxySlot::SelectionGroup); }
    CPrxSelectionGroupMember* GetSelectionGroupMember() const { return Get<CPrxSelectionGroupMember>(EProxySlot::SelectionGroupMember); }
    CPrxSelectionCuelist* GetSelectionCuelist() const { return Get<CPrxSelectionCuelist>(EProxySlot::SelectionCuelist); }
    CPrxSelectionCue* GetSelectionCue() const { return Get<CPrxSelectionCue>(EProxySlot::SelectionCue); }
    CPrxSelectionCueTarget* GetSelectionCueTarget() const { return Get<CPrxSelectionCueTarget>(EProxySlot::SelectionCueTarget); }
    CPrxSelectionPersManufacturer* GetSelectionPersManufacturer() const { return Get<CPrxSelectionPersManufacturer>(EProxySlot::SelectionPersManufacturer); }
    CPrxSelectionPersModel* GetSelectionPersModel() const { return Get<CPrxSelectionPersModel>(EProxySlot::SelectionPersModel); }
    CPrxSelectionPersMode* GetSelectionPersMode() const { return Get<CPrxSelectionPersMode>(EProxySlot::SelectionPersMode); }
    CPrxSelectionPlayback* GetSelectionPlayback() const { return Get<CPrxSelectionPlayback>(EProxySlot::SelectionPlayback); }
    CPrxSelectionActionlist* GetSelectionActionlist() const { return Get<CPrxSelectionActionlist>(EProxySlot::SelectionActionlist); }
    CPrxSelectionAction* GetSelectionAction() const { return Get<CPrxSelectionAction>(EProxySlot::SelectionAction); }
    CPrxSelectionActionTask* GetSelectionActionTask() const { return Get<CPrxSelectionActionTask>(EProxySlot::SelectionActionTask); }
    CPrxSelectionPalette* GetSelectionPalette() const { return Get<CPrxSelectionPalette>(EProxySlot::SelectionPalette); }
    CPrxTimecodeManager* GetTimecodeManager() const { return Get<CPrxTimecodeManager>(EProxySlot::TimecodeManager); }

protected:
    CProxyCue(CEngine* engine, const ProxyFactory& makeProxy);

private:
    // The program's proxy of a slot that a test factory may have replaced
    // by another type: cast once for each proxy the slot holds, not at every
    // tick.
    template <typename Proxy>
    struct STicked
    {
        Proxy* Of(CSubject* subject)
        {
            if (subject != seen) {
                seen = subject;
                cast = dynamic_cast<Proxy*>(subject);
            }
            return cast;
        }
        CSubject* seen = nullptr;
        Proxy* cast = nullptr;
    };
    STicked<CPrxFixtureManager> m_tickedFixtures;
    STicked<CPrxCueManager> m_tickedCues;
    STicked<CPrxActionManager> m_tickedActions;
};
