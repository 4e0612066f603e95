#pragma once
#include "gui/windows/vessa/BaseDialogSelectVessa.h"
#include "utils/net/IpAddress.h"

#include <cstdint>
#include <utility>
#include <vector>

// Picks one controller, or one DMX input port of a controller, among those
// the program knows: the controllers that offer an actionlist source kind,
// or an action task kind, or else those of the model the chooser was made
// for. At most one of the two filters is set; setting one clears the other.
// Under the "Dmx Input" source each input port of a controller is a row of
// its own, its letter after the address on the second line.
//
// The opener reads GetSelected, GetSelectedAddress and GetSelectedPort when
// the dialog closes with 1. The warning shows while the chosen controller's
// firmware is too old for the desk.
//
// User-interface thread only.
class CDialogSelectVessa : public CBaseDialogSelectVessa
{
public:
    static constexpr std::int32_t kNoSource = 30;
    static constexpr std::int32_t kNoTask = 42;
    static constexpr std::int32_t kSourceDmxInput = 1;

    CDialogSelectVessa(CArea2* parent, CProxyStagorin* hub, std::int32_t modelFilter);

    void SetSourceFilter(std::int32_t kind);
    void SetTaskFilter(std::int32_t kind);
    std::int32_t GetSourceFilter() const { return m_sourceFilter; }
    std::int32_t GetTaskFilter() const { return m_taskFilter; }
    // Presets the chosen controller (null for none) and port letter.
    void Select(CPrxVessa* vessa, char portLetter);

    CPrxVessa* GetSelected() const { return m_selected; }
    // The chosen controller's address and UDP port; all zero without one.
    CIpAddress GetSelectedAddress() const;
    // The letter of the chosen row; 'A' without a chosen port row.
    char GetSelectedPort() const;
    std::int32_t GetSelectedRow() const { return m_selectedRow; }
    std::uint32_t GetRowCount() const { return static_cast<std::uint32_t>(m_rows.size()); }
    // How often the rows were built, for the tests of the filters.
    std::uint32_t GetRefreshCount() const { return m_refreshes; }

    void OnRowPress(std::int32_t row) override;
    void OnRowDoubleClick(std::int32_t row) override;
    void GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                        bool& highlighted, std::vector<CQuorvixImage>& icons) override;
    void GetCellSubText(std::int32_t column, std::int32_t row, std::string& text) override;
    void RefreshList() override;
    void OnControllerNotify(CPrxVessa* vessa, std::uint32_t notification) override;
    void OnVisibilityChanged() override;

private:
    std::uint32_t CountMatching() const;
    CPrxVessa* MatchingAt(std::uint32_t n) const;
    void UpdateWarning();
    // Finds the chosen row again and gives the list the rows.
    void ShowRows();

    CPrxVessa* m_selected = nullptr;
    char m_selectedLetter = 'A';
    std::int32_t m_selectedRow = -1;
    std::int32_t m_sourceFilter = kNoSource;
    std::int32_t m_taskFilter = kNoTask;
    std::vector<std::pair<CPrxVessa*, char>> m_rows;
    std::uint32_t m_refreshes = 0;
};
