#pragma once
#include "gui/windows/vessa/BaseDialogSelectVessa.h"
#include "utils/fixtures/UniverseAddress.h"

#include <cstdint>
#include <vector>

class CPrxUniverseManager;

// Picks the controller DMX ports that universes are routed to: one row per
// DMX port of every known controller that no universe uses yet, and the
// port the first universe uses now, sorted by address and letter. Several
// rows can be chosen at once (drag or shift); a double click chooses one
// and confirms. Warns when a chosen controller does not answer or runs a
// firmware too old for the desk.
//
// The opener reads GetSelectionCount and GetSelection when the dialog
// closes with 1.
//
// User-interface thread only.
class CDialogConnection : public CBaseDialogSelectVessa
{
public:
    CDialogConnection(CArea2* parent, CProxyStagorin* hub);

    // Presets the connection of the first universe.
    void SetConnection(const CUniverseAddress& connection);

    std::uint32_t GetSelectionCount() const { return static_cast<std::uint32_t>(m_selection.size()); }
    // The i-th chosen port; none beyond the last.
    CUniverseAddress GetSelection(std::uint32_t i) const;
    std::uint32_t GetRowCount() const { return static_cast<std::uint32_t>(m_rows.size()); }
    CUniverseAddress GetRow(std::uint32_t row) const;
    CAreaLabel* GetCommunicationWarning() const { return m_communicationWarning; }

    void RefreshRows();
    void UpdateWarnings();

    void OnRowDoubleClick(std::int32_t row) override;
    void GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                        bool& highlighted, std::vector<CQuorvixImage>& icons) override;
    void GetCellSubText(std::int32_t column, std::int32_t row, std::string& text) override;
    void RefreshList() override;
    void OnControllerNotify(CPrxVessa* vessa, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void Layout() override;

private:
    void SelectionChanged();
    bool IsSelected(const CUniverseAddress& address) const;

    CPrxUniverseManager* m_universes;
    CUniverseAddress m_current;
    std::vector<CUniverseAddress> m_rows;
    std::vector<CUniverseAddress> m_selection;
    CAreaLabel* m_communicationWarning = nullptr;
};
