/*
 * Builds the frame of a controller chooser and routes what happens in it to virtual methods. The
 * grid's callbacks turn the owner pointer back into the dialog and forward presses and cell
 * requests, so a derived class supplies the rows and the reactions. The manager and its
 * controllers are observed through one watch set, which is filled anew before the list is
 * refreshed. Rows are not stored here; texts, colours and icons are asked for each time.
 */
#include "gui/windows/vessa/BaseDialogSelectVessa.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <algorithm>

namespace {

const CColourRgba kOrange(255, 128, 0, 255);
const CColourRgba kYellow(255, 255, 0, 255);
constexpr std::int32_t kButtonColumnWidth = 100;
constexpr std::int32_t kMargin = 4;
constexpr std::int32_t kCentred = 2;

} // namespace

// A null hub leaves m_manager null, and the dialog then observes nothing. The filter is held to 0
// to kAnyModel, so -1 becomes 0 and 20 becomes 14; this class only stores it for the derived
// chooser.
CBaseDialogSelectVessa::CBaseDialogSelectVessa(CArea2* parent, CProxyStagorin* hub, std::int32_t modelFilter)
    : CArea2(parent, false, 500, 400)
    , m_manager(hub ? hub->GetVessaManager() : nullptr)
    , m_modelFilter(std::clamp(modelFilter, 0, kAnyModel))
{
    SetName("CBaseDialogSelectVessa");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Select Device", true, true);
    AddChild(m_captionBar);
    m_firmwareWarning = AddWarning("This device is too old, please upgrade firmware");
    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("devices");
    m_grid->SetColumnCount(1);
    m_grid->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        text = column == 0 ? CAreaServices::Translate("Devices", true) : std::string();
    });
    // The lambdas capture nothing; the dialog comes back as the owner pointer registered with
    // them. The calls are virtual, so they reach the derived chooser once it is constructed.
    m_grid->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CBaseDialogSelectVessa*>(owner)->OnRowPress(row);
    });
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CBaseDialogSelectVessa*>(owner)->OnRowDoubleClick(row);
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                     std::string& text, CColourRgba& colour, bool& highlighted,
                                     std::vector<CQuorvixImage>& icons) {
        static_cast<CBaseDialogSelectVessa*>(owner)->GetCellContent(column, row, text, colour, highlighted, icons);
    });
    m_grid->SetDetailCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                       std::string& text, CColourRgba&) {
        static_cast<CBaseDialogSelectVessa*>(owner)->GetCellSubText(column, row, text);
    });
    AddChild(m_grid);
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_ok = dialog_look::AddCloseButton(this, true);
    SetFocus(m_grid);
    if (m_manager)
        Observe(m_manager);
    ObserveControllers();
}

CBaseDialogSelectVessa::~CBaseDialogSelectVessa()
{
    // Clear takes the observer as its argument, so it is called here, while the dialog is still
    // whole.
    m_watch.Clear(this);
}

CAreaLabel* CBaseDialogSelectVessa::AddWarning(const char* text)
{
    auto* label = new CAreaLabel(this, false, false);
    label->SetText(text, true, false);
    label->SetAlignment(kCentred);
    label->SetWordWrap(true);
    AddChild(label);
    label->SetVisible(false);
    m_warnings.push_back(label);
    // Called after the label is in m_warnings, since only labels in that list are tinted.
    TintWarnings();
    return label;
}

void CBaseDialogSelectVessa::TintWarnings()
{
    for (CAreaLabel* warning : m_warnings) {
        warning->SetTextColour(kYellow);
        warning->SetDimColour(kYellow);
    }
}

void CBaseDialogSelectVessa::SetTextColour(const CColourRgba& colour)
{
    // The base goes first and the tint last, so the warnings end up yellow whatever the base does
    // with its children's colours.
    CArea2::SetTextColour(colour);
    TintWarnings();
}

void CBaseDialogSelectVessa::SetDimColour(const CColourRgba& colour)
{
    CArea2::SetDimColour(colour);
    TintWarnings();
}

// Called at construction and again after manager changes, so that the watch set follows the
// controllers the manager has now.
void CBaseDialogSelectVessa::ObserveControllers()
{
    if (m_manager)
        m_manager->SelectAll(this, &m_watch);
    else
        m_watch.Clear(this);
}

// For derived choosers: the base never takes out a single controller itself, not even when
// OnNotify passes on its release.
void CBaseDialogSelectVessa::ForgetController(CPrxVessa* vessa)
{
    m_watch.Remove(this, vessa);
}

// Asks GetCellContent for column 0 with the dialog's text colour as the starting value, as a
// derived class may leave the colour alone. The icons are thrown away, and both pointers may be
// null.
std::string CBaseDialogSelectVessa::GetRowText(std::int32_t row, CColourRgba* colour, bool* highlighted)
{
    std::string text;
    CColourRgba shown = GetTextColour();
    bool lit = false;
    std::vector<CQuorvixImage> icons;
    GetCellContent(0, row, text, shown, lit, icons);
    // As the grid draws it: where the highlight takes the row's own colour,
    // that colour shows the row's state.
    const CAreaGrid::SCellColours drawn = m_grid->GetCellColours(shown, m_grid->GetDimColour(), lit);
    if (colour)
        *colour = drawn.ownFill ? drawn.fill : drawn.text;
    if (highlighted)
        *highlighted = lit;
    return text;
}

std::string CBaseDialogSelectVessa::GetRowSubText(std::int32_t row)
{
    std::string text;
    GetCellSubText(0, row, text);
    return text;
}

CColourRgba CBaseDialogSelectVessa::ControllerColour(const CBaseVessa& vessa, const CColourRgba& normal) const
{
    const CIpAddress master = vessa.GetMaster();
    // Only address 0 together with port 0 means no master; either one being non-zero counts as
    // having one. Without a manager the address cannot be checked as local, so the normal colour
    // stays.
    const bool hasMaster = master.GetHostOrder() != 0 || master.GetPort() != 0;
    if (hasMaster && m_manager && !m_manager->IsLocalAddress(master))
        return kOrange;
    return normal;
}

void CBaseDialogSelectVessa::AddControllerIcon(const CBaseVessa& vessa, std::vector<CQuorvixImage>& icons) const
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (!glyphs)
        return;
    // The picture is requested at the height of the grid's first column rectangle; a width of 0 is
    // taken as no picture, and the row gets no icon.
    CQuorvixImage icon = glyphs->GetImage(
        "device", CBaseVessa::GetModelId(vessa.GetModel(), vessa.GetVariant()), m_grid->GetColumnRect(0).GetHeight());
    if (icon.GetWidth() > 0)
        icons.push_back(std::move(icon));
}

void CBaseDialogSelectVessa::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (m_manager && subject == m_manager) {
        if (notification == NOTIFY_MODIFIED || notification == NOTIFY_RELEASE)
            return;
        // The controllers are selected again before RefreshList, so the derived chooser rebuilds
        // its rows with the new ones already observed.
        ObserveControllers();
        RefreshList();
        return;
    }
    // The cast relies on m_watch holding nothing but controllers; it is filled only by the
    // manager's SelectAll.
    if (m_watch.Contains(subject))
        OnControllerNotify(static_cast<CPrxVessa*>(subject), notification);
}

void CBaseDialogSelectVessa::OnKeyDown(int key, bool& handled)
{
    dialog_look::WorkButtons(key, true, m_ok, m_cancel);
    // Set whether or not a button used the key, so that no key goes past the dialog.
    handled = true;
}

void CBaseDialogSelectVessa::OnKeyUp(int key, bool& handled)
{
    dialog_look::WorkButtons(key, false, m_ok, m_cancel);
    handled = true;
}

void CBaseDialogSelectVessa::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // At 500 x 400 the column is at x 396 and y 4, 100 wide and 392 high. With a caption bar 30
    // wide, the grid then starts at 34 and is 358 wide.
    const CRect column(w - kMargin - kButtonColumnWidth, kMargin, kButtonColumnWidth, std::max(h - 2 * kMargin, 0));
    DistributeAreas({nullptr, nullptr, nullptr, nullptr, m_ok, m_cancel}, column, kMargin, false);
    const std::int32_t left = m_captionBar->GetX() + m_captionBar->GetWidth() + kMargin;
    m_grid->SetRect(CRect(left, kMargin, std::max(column.GetX() - kMargin - left, 0), column.GetHeight()));
    // The warning fills the column from its top to 4 pixels above Ok, so it must be placed after
    // DistributeAreas has moved the button. The height stops at 0 in a very low window.
    m_firmwareWarning->SetRect(
        CRect(column.GetX(), column.GetY(), column.GetWidth(), std::max(m_ok->GetY() - kMargin - column.GetY(), 0)));
}
