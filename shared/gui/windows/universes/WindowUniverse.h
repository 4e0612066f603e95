#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaGrid;
class CDialogArtNet;
class CDialogConnection;
class CDialogRename;
class CDialogSAcn;
class CProxyStagorin;
class CPrxOptions;
class CPrxUniverse;
class CPrxClipboard;
class CPrxUniverseManager;
class CPrxVessaManager;

// The universe page of the patch screen: a table of the show's universes
// (number, label, master flag, the controller port it is routed to, Art-Net
// and sACN output) with buttons to add, remove, reorder and change the cells
// of the selected rows. It keeps no universe data of its own: it reads the
// universe-manager and universe proxies, and every change leaves through
// them as a batch.
//
// The connection cell is red while no known controller has its address,
// yellow while that controller's firmware is too old for the desk, orange
// while another computer is its master. "Change" on that column opens the
// connection chooser, and the ports chosen there go to the selected
// universes in turn.
//
// User-interface thread only.
class CWindowUniverse : public CArea2
{
public:
    static constexpr int kColumnCount = 6;
    static constexpr std::uint32_t kMaxUniverses = 70;
    static constexpr std::int32_t kConnectionColumn = 3;
    static constexpr int kCommandCut = 4;
    static constexpr int kCommandCopy = 5;
    static constexpr int kCommandPaste = 6;
    static constexpr int kCommandSelectAll = 10;

    CWindowUniverse(CArea2* parent, CProxyStagorin* hub);
    ~CWindowUniverse() override;

    void Refresh();

    CAreaGrid* GetTable() const { return m_table; }
    CAreaButtonSoft* GetAddButton() const { return m_add; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }
    CAreaButtonSoft* GetUpButton() const { return m_up; }
    CAreaButtonSoft* GetDownButton() const { return m_down; }
    CDialogRename* GetRenameDialog() const { return m_renameDialog; }
    CDialogArtNet* GetArtNetDialog() const { return m_artNetDialog; }
    CDialogSAcn* GetSAcnDialog() const { return m_sacnDialog; }
    CDialogConnection* GetConnectionDialog() const { return m_connectionDialog; }
    const CWatchSet& GetWatchSet() const { return m_watch; }

    // The text and colour of one cell, as the table draws it.
    void GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour) const;
    static std::string HeaderText(std::int32_t column);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void Layout() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    static void OnRemoveLongPress(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void Change();
    void SetCaptions();
    void RefillWatchSet();
    void RefillControllerWatchSet();
    // The universes of the selection's rows, in row order.
    std::vector<CPrxUniverse*> SelectedUniverses() const;
    // Whole rows copy their universes; the connection column alone copies
    // the connections' addresses.
    void Copy(CPrxClipboard& clipboard);
    // Universes are appended; addresses and controller ports become the
    // connections of the selected rows of the connection column, in turn.
    void Paste(const CPrxClipboard& clipboard);
    void OpenCentred(CArea2* dialog);
    void CloseDialogs();
    // The button a key works, or null.
    CAreaButton* ButtonOfKey(int key) const;

    CProxyStagorin* m_hub;
    CPrxUniverseManager* m_universes;
    CPrxOptions* m_options;
    CPrxVessaManager* m_vessas;
    CAreaGrid* m_table = nullptr;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    CAreaButtonSoft* m_up = nullptr;
    CAreaButtonSoft* m_down = nullptr;
    CDialogRename* m_renameDialog = nullptr;
    CDialogArtNet* m_artNetDialog = nullptr;
    CDialogSAcn* m_sacnDialog = nullptr;
    CDialogConnection* m_connectionDialog = nullptr;
    CWatchSet m_watch;
    CWatchSet m_controllerWatch;
    bool m_watching = false;
};
