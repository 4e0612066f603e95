/*
 * Edits the forwarding lists and incoming ports for OSC and UDP, and lists the local addresses.
 * The widgets hold no data of their own: grid callbacks fetch rows from the options, while
 * buttons, checkboxes and closed dialogs write to the options or the two managers. The display
 * then follows through OnNotify, which calls ShowPorts or RefreshLists. Observation lasts only
 * while the page is visible. Only the selected rows, the open dialog with its target, and the
 * local addresses are kept here.
 */
#include "gui/windows/options/WindowOptionsCommOsc.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogNumber.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/options/OptionsLinks.h"
#include "proxy/ProxyCue.h"
#include "proxy/network/PrxOscManager.h"
#include "proxy/network/PrxUdpManager.h"
#include "proxy/options/PrxOptions.h"
#include "utils/net/AddressTexts.h"

#include <algorithm>

namespace {

// A manager's port changed.
constexpr std::uint32_t kNotifyPort = 193;
const CColourRgba kRed(255, 0, 0, 255);

// Indexed by EList, so OSC comes first. The port labels below run the other way, with UDP at 0 and
// OSC at 1; the two kinds of index must not be mixed.
constexpr const char* kListHeaders[2] = {"Output IP OSC", "Output IP UDP"};
constexpr const char* kPortLabels[2] = {"Incoming UDP Port", "Incoming OSC Port"};

std::string AddressText(const CIpAddress& address)
{
    const std::uint32_t value = address.GetHostOrder();
    return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 0xFF) + "." +
           std::to_string((value >> 8) & 0xFF) + "." + std::to_string(value & 0xFF);
}

} // namespace

CWindowOptionsCommOsc::CWindowOptionsCommOsc(CArea2* parent, CProxyCue* hub)
    : CArea2(parent, false)
    , m_udp(hub ? hub->GetUdpManager() : nullptr)
    , m_osc(hub ? hub->GetOscManager() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CWindowOptionsCommOsc");
    // The addresses are read once here and not again, so a later change on the computer does not
    // appear in this page.
    if (const COptionsLinks* links = COptionsLinks::Get())
        m_localAddresses = links->GetLocalAddresses();
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Communication", true, false);
    AddChild(m_captionBar);

    // Here i is an EList value: each pass builds the grid, plus, minus and "Forward" box of one
    // list.
    for (int i = 0; i < 2; ++i) {
        auto* list = new CAreaGrid(this, false);
        list->SetName(kListHeaders[i]);
        list->SetColumnCount(1);
        // The same callbacks serve both grids. They compare the grid with m_lists[kOsc] and take
        // any other grid as UDP.
        list->SetHeaderCallback(this, [](void* owner, CAreaGrid* grid, std::int32_t, std::string& text) {
            auto* page = static_cast<CWindowOptionsCommOsc*>(owner);
            text = CAreaServices::Translate(kListHeaders[grid == page->m_lists[kOsc] ? 0 : 1], true);
        });
        list->SetCellCallback(this, [](void* owner, CAreaGrid* grid, std::int32_t, std::int32_t row, std::string& text,
                                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&) {
            auto* page = static_cast<CWindowOptionsCommOsc*>(owner);
            page->GetCell(grid == page->m_lists[kOsc] ? kOsc : kUdp, row, text, colour, highlighted);
        });
        list->SetOnCellPress(this, [](void* owner, CAreaGrid* grid, std::int32_t, std::int32_t row) {
            auto* page = static_cast<CWindowOptionsCommOsc*>(owner);
            page->PressRow(grid == page->m_lists[kOsc] ? kOsc : kUdp, row);
        });
        list->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid* grid, std::int32_t, std::int32_t row) {
            auto* page = static_cast<CWindowOptionsCommOsc*>(owner);
            page->DoubleClickRow(grid == page->m_lists[kOsc] ? kOsc : kUdp, row);
        });
        AddChild(list);
        m_lists[i] = list;
        m_plus[i] = soft_buttons::Add(this, nullptr, false, i == 0 ? "plus OSC" : "plus UDP",
                                      &CWindowOptionsCommOsc::OnButton);
        m_minus[i] = soft_buttons::Add(this, nullptr, false, i == 0 ? "minus OSC" : "minus UDP",
                                       &CWindowOptionsCommOsc::OnButton);
        // The glyphs where the display page has them, else the signs as text.
        CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
        const CQuorvixImage plus = glyphs ? glyphs->GetImage("display", "plus", 32) : CQuorvixImage();
        const CQuorvixImage minus = glyphs ? glyphs->GetImage("display", "minus", 32) : CQuorvixImage();
        // Both images are required, so the pair never shows a glyph on one button and text on the
        // other.
        if (plus.GetWidth() > 0 && minus.GetWidth() > 0) {
            m_plus[i]->SetIcon(plus);
            m_minus[i]->SetIcon(minus);
        } else {
            m_plus[i]->SetText("+", false);
            m_minus[i]->SetText("-", false);
        }
        m_forward[i] = new CAreaCheckbox(this, true);
        m_forward[i]->SetName(i == 0 ? "Forward OSC" : "Forward UDP");
        m_forward[i]->SetText("Forward", true);
        m_forward[i]->SetOnChange(this, &CWindowOptionsCommOsc::OnForward);
        AddChild(m_forward[i]);
    }

    m_local = new CAreaGrid(this, false);
    m_local->SetName("Local IP Addresses");
    m_local->SetColumnCount(1);
    m_local->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t, std::string& text) {
        text = CAreaServices::Translate("Local IP Addresses", true);
    });
    m_local->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row, std::string& text,
                                      CColourRgba& colour, bool&, std::vector<CQuorvixImage>&) {
        auto* page = static_cast<CWindowOptionsCommOsc*>(owner);
        colour = page->GetTextColour();
        if (row >= 0 && std::size_t(row) < page->m_localAddresses.size())
            text = AddressText(page->m_localAddresses[std::size_t(row)]);
    });
    AddChild(m_local);

    // Here i is a port index, 0 for UDP and 1 for OSC, as in kPortLabels and OpenPortDialog. The
    // fields are read-only because a port is changed only through the number dialog, where its
    // range is checked.
    for (int i = 0; i < 2; ++i) {
        m_portFields[i] = new CAreaEditField(this, false, true);
        m_portFields[i]->SetName(kPortLabels[i]);
        m_portFields[i]->SetLabel(kPortLabels[i], true);
        m_portFields[i]->SetLabelWidth(120);
        m_portFields[i]->SetReadOnly(true);
        AddChild(m_portFields[i]);
        m_portButtons[i] =
            soft_buttons::Add(this, "Change", true, i == 0 ? "Change UDP port" : "Change OSC port",
                              &CWindowOptionsCommOsc::OnButton);
    }
    // Needs the grids, minus buttons and boxes built above. The port fields stay empty until the
    // page is first shown.
    RefreshLists();
}

// Without options both lists count as empty, which makes the row checks in GetCell and PressRow
// fail for each row.
std::uint32_t CWindowOptionsCommOsc::CountOf(EList list) const
{
    if (!m_options)
        return 0;
    return list == kOsc ? m_options->GetOscForwardCount() : m_options->GetUdpForwardCount();
}

// Does not check the row. Callers compare it with CountOf first, GetCell directly and
// DoubleClickRow through PressRow.
CIpAddress CWindowOptionsCommOsc::EntryOf(EList list, std::uint32_t row) const
{
    if (!m_options)
        return {};
    return list == kOsc ? m_options->GetOscForwardAddress(row) : m_options->GetUdpForwardAddress(row);
}

// The low byte in host order is the last octet, so 0x010203FF is refused whatever its port. The
// test only affects the colour in GetCell; such an entry can still be stored.
bool CWindowOptionsCommOsc::IsUnusableOscEntry(const CIpAddress& entry)
{
    return entry.GetHostOrder() == 0 || entry.GetPort() == 0 || (entry.GetHostOrder() & 0xFF) == 0xFF;
}

// A field whose manager is missing or released keeps its last text.
void CWindowOptionsCommOsc::ShowPorts()
{
    if (m_udp)
        m_portFields[0]->SetText(std::to_string(m_udp->GetPort()), false);
    if (m_osc)
        m_portFields[1]->SetText(std::to_string(m_osc->GetPort()), false);
}

void CWindowOptionsCommOsc::RefreshLists()
{
    for (EList list : {kOsc, kUdp}) {
        const std::uint32_t count = CountOf(list);
        m_lists[list]->SetRowCount(count);
        // Minus depends on there being rows, not on a selection; pressed with none selected, it
        // removes nothing.
        m_minus[list]->SetEnabled(count > 0);
        m_lists[list]->Invalidate();
    }
    // Without options the boxes keep their last state, whereas the lists above become empty.
    if (m_options) {
        m_forward[kOsc]->SetChecked(m_options->GetForwardOsc());
        m_forward[kUdp]->SetChecked(m_options->GetForwardUdp());
    }
    m_local->SetRowCount(std::uint32_t(m_localAddresses.size()));
}

// A row outside the list leaves text and highlight as passed in and only sets the normal colour.
void CWindowOptionsCommOsc::GetCell(EList list, std::int32_t row, std::string& text, CColourRgba& colour,
                                    bool& highlighted) const
{
    colour = GetTextColour();
    if (row < 0 || std::uint32_t(row) >= CountOf(list))
        return;
    const CIpAddress entry = EntryOf(list, std::uint32_t(row));
    text = FormatIpv4WithPort(entry);
    highlighted = row == m_selected[list];
    if (highlighted)
        colour = GetBackgroundColour();
    // Tested after the highlight so that red wins: a selected unusable entry stays red.
    if (list == kOsc && IsUnusableOscEntry(entry))
        colour = kRed;
}

// A press outside the entries clears the selection: with three rows, row 3 stores -1. The
// selection is known only to this page, so no notification follows and the grid must be
// invalidated here.
void CWindowOptionsCommOsc::PressRow(EList list, std::int32_t row)
{
    m_selected[list] = row >= 0 && std::uint32_t(row) < CountOf(list) ? row : -1;
    m_lists[list]->Invalidate();
}

void CWindowOptionsCommOsc::DoubleClickRow(EList list, std::int32_t row)
{
    // PressRow does the range check, so a selection of 0 or more afterwards means that row is a
    // valid entry.
    PressRow(list, row);
    if (m_selected[list] < 0 || GetModalChild())
        return;
    auto* dialog = new CDialogIp(this, true);
    dialog->SetCaption(kListHeaders[list]);
    dialog->SetAddress(EntryOf(list, std::uint32_t(row)));
    // The result arrives later in OnDialogClosed, which recognises the dialog by this pointer and
    // needs the list and row it was opened for. They are therefore stored before the dialog opens.
    m_addressDialog = dialog;
    m_addressDialogFor = list;
    m_addressRow = row;
    OpenDialog(dialog, false);
}

void CWindowOptionsCommOsc::OpenPortDialog(int which)
{
    // One dialog at a time: the target is held in single members, which a second dialog would
    // overwrite.
    if (GetModalChild())
        return;
    auto* dialog = new CDialogNumber(this);
    dialog->SetCaption("Set Port Number");
    // A port is 16 bits, and 0 is no port at all.
    dialog->SetRange(kLowestPort, kHighestPort);
    const std::uint16_t port = which == 0 ? (m_udp ? m_udp->GetPort() : 0) : (m_osc ? m_osc->GetPort() : 0);
    dialog->SetValue(port);
    m_portDialog = dialog;
    m_portDialogFor = which;
    OpenDialog(dialog, false);
}

// Handles the plus, minus and "Change" buttons, told apart by pointer. Adding and removing only
// alter the options; the row counts follow when OnNotify calls RefreshLists.
void CWindowOptionsCommOsc::OnButton(void* owner, CAreaButton* button)
{
    auto* page = static_cast<CWindowOptionsCommOsc*>(owner);
    CPrxOptions* options = page->m_options;
    for (EList list : {kOsc, kUdp}) {
        if (button == page->m_plus[list] && options) {
            if (list == kOsc)
                options->AddOscForwardAddress();
            else
                options->AddUdpForwardAddress();
        }
        if (button == page->m_minus[list] && options) {
            const std::int32_t row = page->m_selected[list];
            if (row >= 0) {
                if (list == kOsc)
                    options->RemoveOscForwardAddress(std::uint32_t(row));
                else
                    options->RemoveUdpForwardAddress(std::uint32_t(row));
            }
            // After a removal the same index names the next entry. If row 1 of three is removed,
            // the old row 2 becomes row 1, and a kept selection would let a second press delete it
            // too.
            page->m_selected[list] = -1;
            page->m_lists[list]->Invalidate();
        }
    }
    for (int which = 0; which < 2; ++which)
        if (button == page->m_portButtons[which])
            page->OpenPortDialog(which);
}

// Writes the box state to the options; without options the press has no effect beyond the box.
void CWindowOptionsCommOsc::OnForward(void* owner, CAreaCheckbox* box)
{
    auto* page = static_cast<CWindowOptionsCommOsc*>(owner);
    if (!page->m_options)
        return;
    if (box == page->m_forward[kOsc])
        page->m_options->SetForwardOsc(box->IsChecked());
    else if (box == page->m_forward[kUdp])
        page->m_options->SetForwardUdp(box->IsChecked());
}

void CWindowOptionsCommOsc::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog && dialog == m_portDialog) {
        // Cleared before any return, so the pointer does not outlive the dialog when it was
        // cancelled or its text rejected.
        m_portDialog = nullptr;
        std::uint32_t port = 0;
        auto* number = static_cast<CDialogNumber*>(dialog);
        // Only result 1 is taken as confirmation. The text is read and range-checked again as 32
        // bits, because the cast below would wrap: 65537 would become port 1.
        if (result != 1 || !number->ReadValue(number->GetField()->GetText(), port) || port < kLowestPort ||
            port > kHighestPort)
            return;
        // An unchanged port is not sent. The manager is tested again because it may have been
        // released while the dialog was open.
        if (m_portDialogFor == 0 && m_udp && port != m_udp->GetPort())
            m_udp->SetPort(std::uint16_t(port));
        if (m_portDialogFor == 1 && m_osc && port != m_osc->GetPort())
            m_osc->SetPort(std::uint16_t(port));
        return;
    }
    if (dialog && dialog == m_addressDialog) {
        m_addressDialog = nullptr;
        // The options may likewise have gone since the dialog opened. The row is the one saved by
        // DoubleClickRow, not the present selection.
        if (result != 1 || !m_options || m_addressRow < 0)
            return;
        const CIpAddress entry = static_cast<CDialogIp*>(dialog)->GetAddress();
        if (m_addressDialogFor == kOsc)
            m_options->SetOscForwardAddress(std::uint32_t(m_addressRow), entry);
        else
            m_options->SetUdpForwardAddress(std::uint32_t(m_addressRow), entry);
    }
}

void CWindowOptionsCommOsc::OnVisibilityChanged()
{
    if (IsVisible() && !m_watching) {
        m_watching = true;
        // Observing comes before asking, so that the answer's notification is not missed.
        // ShowPorts then shows the value held so far, and OnNotify replaces it when the port
        // arrives.
        subject_lists::Observe(*this, m_udp, m_osc, m_options);
        // The mirrors learn the ports only when asked.
        if (m_udp)
            m_udp->AskPort();
        if (m_osc)
            m_osc->AskPort();
        ShowPorts();
        RefreshLists();
    } else if (!IsVisible() && m_watching) {
        // Reset together with Unobserve, so the next showing observes again and a repeated hide
        // does nothing.
        m_watching = false;
        subject_lists::Unobserve(*this, m_udp, m_osc, m_options);
    }
}

void CWindowOptionsCommOsc::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    // The pointers are cleared so that later calls skip the released object. With m_options null,
    // CountOf returns 0 and the cell callbacks stop asking for entries.
    if (notification == NOTIFY_RELEASE) {
        if (subject == m_udp)
            m_udp = nullptr;
        if (subject == m_osc)
            m_osc = nullptr;
        if (subject == m_options)
            m_options = nullptr;
        return;
    }
    if (subject == m_udp || subject == m_osc) {
        // NOTIFY_UNKNOWN does not say what changed, so it is treated like a change of port; the
        // options branch below does the same for the lists.
        if (notification == NOTIFY_UNKNOWN || notification == kNotifyPort)
            ShowPorts();
        return;
    }
    if (subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_FORWARD_OSC ||
            notification == NOTIFY_FORWARD_UDP)
            RefreshLists();
    }
}

void CWindowOptionsCommOsc::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t left = m_captionBar->GetWidth() + 4;
    // The lists take a third of the space right of the caption bar, at most 300. With a width of
    // 1000 and a bar of 50, left is 54, 946 / 3 = 315 is cut to 300 and listX is 700.
    const std::int32_t listW = std::max<std::int32_t>(0, std::min<std::int32_t>(300, (w - left) / 3));
    const std::int32_t listX = w - listW;
    const std::int32_t oscH = h / 2 - 6;
    m_lists[kOsc]->SetRect(CRect(listX, 4, listW, oscH));
    // The UDP list takes what is left, which absorbs rounding. At height 600 oscH is 294, so OSC
    // covers 4 to 298 and UDP starts at 302, also 294 high.
    m_lists[kUdp]->SetRect(CRect(listX, 4 + oscH + 4, listW, h - 4 - (4 + oscH + 4)));
    const std::int32_t side = 100;
    const std::int32_t sideX = listX - 4 - side;
    for (EList list : {kOsc, kUdp}) {
        const std::int32_t top = m_lists[list]->GetY();
        // Three rows with two gaps of 4 must fit beside the list: a list 98 high gives (98 - 8) /
        // 3 = 30, and one 294 high is capped at 50. The list rectangles must be set before this.
        const std::int32_t rowH = std::min<std::int32_t>(50, (m_lists[list]->GetHeight() - 8) / 3);
        m_plus[list]->SetRect(CRect(sideX, top, side, rowH));
        m_minus[list]->SetRect(CRect(sideX, top + rowH + 4, side, rowH));
        m_forward[list]->SetRect(CRect(sideX, top + 2 * (rowH + 4), side, rowH));
    }
    const std::int32_t middleW = std::max<std::int32_t>(0, sideX - 4 - left);
    const std::int32_t fieldH = 50;
    // Leaves room at the bottom for two port rows, each 50 high with a gap of 4 above. At height
    // 600 localH is 492 and the rows start at 496 and 550.
    const std::int32_t localH = std::max<std::int32_t>(0, h - 2 * (fieldH + 4));
    m_local->SetRect(CRect(left, 0, middleW, localH));
    for (int i = 0; i < 2; ++i) {
        const std::int32_t y = localH + 4 + i * (fieldH + 4);
        // The 104 covers the button and its gap: with middleW 538 and left 54 the field ends at
        // 488 and the button starts at 492. The clamp keeps a narrow page from giving negative
        // widths.
        m_portFields[i]->SetRect(CRect(left, y, std::max<std::int32_t>(0, middleW - 104), fieldH));
        m_portButtons[i]->SetRect(CRect(left + std::max<std::int32_t>(0, middleW - 100), y, 100, fieldH));
    }
}
