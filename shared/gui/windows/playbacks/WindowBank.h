#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaGrid;
class CDialogString;
class CProxyStagorin;
class CPrxOptions;
class CPrxPlaybackBank;
class CPrxPlaybackManager;
class CWatchSet;

// The display page on which the operator manages the playback banks: the
// fader banks and the button banks side by side, each list with Add,
// Remove, Change (rename) and up and down buttons. Every change is one
// undoable batch of the playback-manager or bank proxies; a kind always
// keeps at least one bank and holds at most 32. Holding Remove empties
// every playback of the kind's banks. Delete, Insert and the up and down
// arrows work the fader column.
class CWindowBank : public CArea2
{
public:
    static constexpr std::int32_t kMaximumBanks = 32;
    static constexpr std::uint32_t kWatchLimit = 8192;

    CWindowBank(CArea2* parent, CProxyStagorin* hub);
    static CWindowBank* CreateInto(CArea2* parent, CProxyStagorin* hub);
    ~CWindowBank() override;

    // The controls of a column: kind 0 fader banks, 1 button banks.
    struct SColumn
    {
        CAreaGrid* grid = nullptr;
        CAreaButtonSoft* add = nullptr;
        CAreaButtonSoft* remove = nullptr;
        CAreaButtonSoft* change = nullptr;
        CAreaButtonSoft* up = nullptr;
        CAreaButtonSoft* down = nullptr;
        CDialogString* rename = nullptr;
    };
    const SColumn& GetColumn(std::int32_t kind) const { return m_columns[kind == 0 ? 0 : 1]; }
    // The banks of the kind at the rows of its grid's selection, first row first.
    std::vector<CPrxPlaybackBank*> SelectedBanks(std::int32_t kind) const;
    // Enable states from the bank lists and the selections.
    void UpdateStates();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnCommand(int code, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;

private:
    static void GetHeaderText(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void GetCellText(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                            CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnSelection(void* owner, CAreaGrid* grid);
    static void OnCellDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    static void OnButtonClick(void* owner, CAreaButton* button);
    static void OnButtonLongPress(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void SetCaptions(std::uint32_t notification);
    void OnBanksChanged(std::uint32_t notification);
    void OnBankNotify(CPrxPlaybackBank* bank, std::uint32_t notification);
    void Rename(std::int32_t kind);
    void Move(std::int32_t kind, std::int32_t steps);
    void CloseRenameDialogs();
    // The kind of a grid; -1 for none of them.
    std::int32_t KindOfGrid(const CAreaGrid* grid) const;
    // The fader column's button of a key; null for other keys.
    CAreaButton* ButtonOfKey(int key) const;

    CProxyStagorin* m_hub;
    CPrxPlaybackManager* m_manager;
    CPrxOptions* m_options;
    std::array<SColumn, 2> m_columns;
    std::unique_ptr<CWatchSet> m_watchSet;
    bool m_watching = false;
};
