#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/WatchSet.h"

#include <array>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CDialogDmxAddress;
class CDialogFixtureProperties;
class CDialogNotification;
class CDialogPersonality;
class CDialogRename;
class CDialogUnsigned;
class CProxyStagorin;
class CPrxFixture;
class CPrxFixtureManager;
class CPrxOptions;
class CPrxPersManufacturer;
class CPrxSelectionFixture;
class CPrxUniverseManager;

// The patch page: a table of the patched fixtures the universe filter lets
// through (label, universe, start address, property letters, manufacturer,
// model, mode), the action buttons on the left and the 32 universe filter
// buttons on the right. It keeps no fixture data of its own: it reads the
// fixture-manager, fixture, selection and universe proxies, and every change
// leaves through them as one batch.
//
// User-interface thread only.
class CViewPatch : public CArea2
{
public:
    static constexpr int kColumnCount = 7;
    static constexpr int kUniverseButtons = 32;
    static constexpr std::int32_t kMaxFixtures = 512;
    static constexpr std::int32_t kMaxUniverses = 70;
    static constexpr int kCommandCut = 4;
    static constexpr int kCommandCopy = 5;
    static constexpr int kCommandPaste = 6;
    static constexpr int kCommandSelectAll = 10;

    CViewPatch(CArea2* parent, CProxyStagorin* hub);
    ~CViewPatch() override;

    void Refresh();

    CAreaGridSmart<CPrxFixture>* GetTable() const { return m_table; }
    CAreaButtonSoft* GetAddButton() const { return m_add; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaButtonSoft* GetReplaceButton() const { return m_replace; }
    CAreaButtonSoft* GetRenameButton() const { return m_rename; }
    CAreaButtonSoft* GetAddressButton() const { return m_address; }
    CAreaButtonSoft* GetPropertiesButton() const { return m_properties; }
    CAreaButtonSoft* GetUpButton() const { return m_up; }
    CAreaButtonSoft* GetDownButton() const { return m_down; }
    CAreaButtonSoft* GetAllButton() const { return m_all; }
    CAreaButtonSoft* GetUniverseButton(int index) const;
    CDialogPersonality* GetAddDialog() const { return m_addDialog; }
    CDialogPersonality* GetChangeDialog() const { return m_changeDialog; }
    CDialogFixtureProperties* GetPropertiesDialog() const { return m_propertiesDialog; }
    CDialogRename* GetRenameDialog() const { return m_renameDialog; }
    CDialogDmxAddress* GetAddressDialog() const { return m_addressDialog; }
    CDialogUnsigned* GetUniverseDialog() const { return m_universeDialog; }
    CDialogNotification* GetRemoveAllDialog() const { return m_removeAllDialog; }
    const CWatchSet& GetWatchSet() const { return m_watch; }

    // The text and colour of one cell, as the table draws it.
    void GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                 bool& highlighted, std::vector<CQuorvixImage>& icons);
    // A double click on a cell of the column acts on the first selected whole fixture.
    void OnCellDoubleClick(std::int32_t column);
    // The table's choice with a reason: 0 clear, 1 add, 2 replace, 3 toggle.
    void OnSelectionGesture(std::int32_t reason, const std::vector<CPrxFixture*>& fixtures);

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
    void RemoveLongPress();
    void SetCaptions();
    void RefillWatchSet();
    // The selected whole fixtures, in selection order.
    std::vector<CPrxFixture*> SelectedFixtures() const;
    CPrxFixture* FirstSelectedFixture() const;
    // The position in the fixture list of the first selected item + 1, or -1.
    std::int32_t InsertPosition() const;
    // Where a paste goes: the position in the fixture list (layers
    // included) of the first selected item + 1, or -1.
    std::int32_t PastePosition() const;
    void OpenCentred(CArea2* dialog);
    void OpenAddressDialog(CPrxFixture* fixture);
    void ApplyAddress();
    void ApplyUniverse();
    // The button a key works, or null.
    CAreaButton* ButtonOfKey(int key) const;
    const CQuorvixImage& ClassIcon(std::uint32_t fixtureClass);

    CProxyStagorin* m_hub;
    CPrxUniverseManager* m_universes;
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionFixture* m_selection;
    CPrxOptions* m_options;
    CAreaGridSmart<CPrxFixture>* m_table = nullptr;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_replace = nullptr;
    CAreaButtonSoft* m_rename = nullptr;
    CAreaButtonSoft* m_address = nullptr;
    CAreaButtonSoft* m_properties = nullptr;
    CAreaButtonSoft* m_up = nullptr;
    CAreaButtonSoft* m_down = nullptr;
    CAreaButtonSoft* m_all = nullptr;
    std::vector<CAreaButtonSoft*> m_universeButtons;
    CDialogPersonality* m_addDialog = nullptr;
    CDialogPersonality* m_changeDialog = nullptr;
    CDialogFixtureProperties* m_propertiesDialog = nullptr;
    CDialogRename* m_renameDialog = nullptr;
    CDialogDmxAddress* m_addressDialog = nullptr;
    CDialogUnsigned* m_universeDialog = nullptr;
    CDialogNotification* m_removeAllDialog = nullptr;
    CWatchSet m_watch;
    bool m_watching = false;
    // The manufacturers asked to load while the view is shown.
    std::set<CPrxPersManufacturer*> m_loadAsked;
    // The class icons, looked up once each.
    std::array<CQuorvixImage, 19> m_classIcons;
    std::array<bool, 19> m_classLooked{};
};
