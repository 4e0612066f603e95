#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>

class CDialogRename;
class CProxyStagorin;
class CPrxDashboardDisplay;
class CPrxFixtureManager;
class CPrxGroupManager;
class CPrxPaletteManager;
class CViewFixture;
class CWindowGrid;
class CWindowGroupManager;

// The desk's start page: the group window, the fixture view and the palette
// window side by side. Which of them show is the display dashboard's
// business (its first three sub-page keys), so that remote panels and the
// desk agree; the view follows it. It also opens the rename dialog the
// dashboard asks for a group, a palette or a fixture.
//
// User-interface thread only.
class CViewOperator : public CArea2
{
public:
    CViewOperator(CArea2* parent, CProxyStagorin* hub);

    // Applies the display dashboard's flags to the three windows.
    void UpdateWindows();

    CWindowGroupManager* GetGroupWindow() const { return m_groups; }
    CViewFixture* GetFixtureView() const { return m_fixtureView; }
    CWindowGrid* GetPaletteWindow() const { return m_palettes; }
    bool IsShown(int k) const { return k >= 0 && k < 3 && m_shown[std::size_t(k)]; }
    CDialogRename* GetRenameDialog() const { return m_dialog; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void Layout() override;

private:
    void OnRenameRequest();

    CWindowGroupManager* m_groups = nullptr;
    CViewFixture* m_fixtureView = nullptr;
    CWindowGrid* m_palettes = nullptr;
    CDialogRename* m_dialog = nullptr;
    CPrxGroupManager* m_groupManager;
    CPrxPaletteManager* m_paletteManager;
    CPrxFixtureManager* m_fixtureManager;
    CPrxDashboardDisplay* m_display;
    std::array<bool, 3> m_shown{true, true, true};
};
