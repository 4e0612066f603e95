/*
 * Hosts the group, fixture and palette windows and shows those whose cell, 0 to 2, is lit on the
 * display dashboard. Becoming visible and the notifications 600 to 603 both lead to UpdateWindows,
 * which keeps the flags in m_shown for Layout to read. A text notification leads to
 * OnRenameRequest instead, which opens a rename dialog. The dashboard is observed only while this
 * view is visible, so each showing reads the flags afresh.
 */
#include "gui/windows/operator/ViewOperator.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/windows/groups/WindowGroupManager.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/palettes/WindowPaletteManager.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteManager.h"

CViewOperator::CViewOperator(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false)
    , m_groupManager(hub ? hub->GetGroupManager() : nullptr)
    , m_paletteManager(hub ? hub->GetPaletteManager() : nullptr)
    , m_fixtureManager(hub ? hub->GetFixtureManager() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
{
    SetName("CViewOperator");
    m_groups = new CWindowGroupManager(this, hub);
    m_groups->CreateChildren();
    AddChild(m_groups, true);
    m_fixtureView = new CViewFixture(this, hub);
    m_fixtureView->CreateChildren();
    AddChild(m_fixtureView, true);
    auto* palettes = new CWindowPaletteManager(this, hub);
    palettes->CreateChildren();
    AddChild(palettes, true);
    m_palettes = palettes;
}

void CViewOperator::UpdateWindows()
{
    const std::array<CArea2*, 3> windows{m_groups, m_fixtureView, m_palettes};
    bool changed = false;
    for (std::size_t k = 0; k < 3; ++k) {
        const bool shown = m_display ? m_display->IsLit(std::int32_t(k)) : true;
        if (shown != m_shown[k]) {
            m_shown[k] = shown;
            changed = true;
        }
        // Set on every pass, not just when a flag changed, because the view's own visibility
        // counts too. m_shown keeps the dashboard's flag alone, so Layout does not depend on
        // whether the view is visible.
        if (windows[k])
            windows[k]->SetVisible(shown && IsVisible());
    }
    if (changed)
        Layout();
}

void CViewOperator::OnVisibilityChanged()
{
    // Without a dashboard there is nothing to observe, and UpdateWindows then counts all three
    // windows as shown.
    if (!m_display) {
        if (IsVisible())
            UpdateWindows();
        return;
    }
    if (IsVisible()) {
        Observe(m_display);
        UpdateWindows();
    } else {
        Unobserve(m_display);
    }
}

void CViewOperator::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // The null test comes first because m_display may itself be null and would then match a null
    // subject.
    if (!subject || subject != m_display)
        return;
    if (notification >= 600 && notification <= 603)
        UpdateWindows();
    else if (notification == CPrxDashboardDisplay::kNotifyText)
        OnRenameRequest();
}

void CViewOperator::OnRenameRequest()
{
    // m_display needs no test here: OnNotify, the only caller, has just matched it with a non-null
    // subject.
    const std::string text = m_display->GetText();
    const std::int32_t index = m_display->GetTextIndex0();
    CDialogRename* dialog = nullptr;
    if (text == "group") {
        dialog = new CDialogRename(this, m_groupManager);
        // An index without a group still opens the dialog, only with no group set; palettes and
        // fixtures are handled alike.
        if (CPrxGroup* group = m_groupManager ? m_groupManager->GetGroup(index) : nullptr)
            dialog->SetGroup({group});
    } else if (text == "palette") {
        dialog = new CDialogRename(this, m_paletteManager);
        if (CPrxPalette* palette = m_paletteManager ? m_paletteManager->GetPalette(index) : nullptr)
            dialog->SetPalette(palette);
    } else if (text == "fixture") {
        // Checked against the fixtures' labels, not the palettes'.
        dialog = new CDialogRename(this, m_fixtureManager);
        if (CPrxFixture* fixture = m_fixtureManager ? m_fixtureManager->GetFixture(index, true) : nullptr)
            dialog->SetFixture(fixture);
    } else {
        return;
    }
    // Stored before opening: should an earlier rename dialog close during OpenDialog,
    // OnDialogClosed no longer matches it and the new pointer survives.
    m_dialog = dialog;
    OpenDialog(dialog, false);
}

void CViewOperator::OnDialogClosed(CArea2* dialog, std::int32_t)
{
    if (dialog == m_dialog)
        m_dialog = nullptr;
}

void CViewOperator::Layout()
{
    const std::array<CArea2*, 3> windows{m_groups, m_fixtureView, m_palettes};
    std::vector<CArea2*> shown;
    // Hidden windows take no space; the others share the width in their fixed order.
    for (std::size_t k = 0; k < 3; ++k)
        if (m_shown[k])
            shown.push_back(windows[k]);
    if (shown.empty())
        return;
    DistributeAreas(shown, CRect(1, 1, GetWidth() - 2, GetHeight() - 2), 3, true);
}
