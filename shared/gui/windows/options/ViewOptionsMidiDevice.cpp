/*
 * Shows three grids fed from the MIDI manager and marks in each the row whose name the slot's
 * device holds. The manager supplies the rows and the device for the slot number; the device
 * supplies the chosen names and receives new ones from PressRow. OnNotify keeps both sides
 * current: a report from the manager renews watch sets or the device and then counts the rows
 * again, while one from the device only redraws. The grids share their callbacks, which find the
 * list's number by comparing grid pointers.
 */
#include "gui/windows/options/ViewOptionsMidiDevice.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/ProxyCue.h"
#include "proxy/midi/PrxMidiDevice.h"
#include "proxy/midi/PrxMidiInput.h"
#include "proxy/midi/PrxMidiManager.h"
#include "proxy/midi/PrxMidiMap.h"
#include "proxy/midi/PrxMidiOutput.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/Utf8Text.h"

#include <SDL.h>

namespace {

// What the manager and a device report of their lists and names.
constexpr std::uint32_t kNotifyMaps = 122;
// The manager and the device use the same three numbers. From the manager, one of them means a set
// must be observed anew; from the device, that a single list must be redrawn.
constexpr std::uint32_t kNotifyInputs = 256;
constexpr std::uint32_t kNotifyOutputs = 257;

// Indexed by EList. Each text serves both as the grid's name and as the key its header is
// translated from.
constexpr const char* kHeaders[3] = {"Input device", "Output device", "Map"};

} // namespace

// The slot counts from 0 and is shown from 1, so slot 0 reads "MIDI 1". With a null hub or manager
// the lists are still made, but nothing is observed and no rows are set.
CViewOptionsMidiDevice::CViewOptionsMidiDevice(CArea2* parent, CProxyCue* hub, std::uint32_t slot)
    : CArea2(parent, false, 300, 200)
    , m_manager(hub ? hub->GetMidiManager() : nullptr)
    , m_slot(slot)
{
    SetName("CViewOptionsMidiDevice " + std::to_string(slot + 1));
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("MIDI " + std::to_string(slot + 1), false, true);
    AddChild(m_captionBar);
    for (int i = 0; i < 3; ++i) {
        auto* list = new CAreaGrid(this, false);
        list->SetName(kHeaders[i]);
        list->SetColumnCount(1);
        // One callback serves all three grids. It finds its list through m_lists at the time of
        // the call, so it has an effect only once the grid has been stored there at the end of the
        // loop.
        list->SetHeaderCallback(this, [](void* owner, CAreaGrid* grid, std::int32_t, std::string& text) {
            auto* view = static_cast<CViewOptionsMidiDevice*>(owner);
            for (int k = 0; k < 3; ++k)
                if (view->m_lists[k] == grid)
                    text = CAreaServices::Translate(kHeaders[k], true) + " " + std::to_string(view->m_slot + 1);
        });
        list->SetCellCallback(this, [](void* owner, CAreaGrid* grid, std::int32_t, std::int32_t row, std::string& text,
                                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&) {
            auto* view = static_cast<CViewOptionsMidiDevice*>(owner);
            for (int k = 0; k < 3; ++k)
                if (view->m_lists[k] == grid)
                    view->GetCell(EList(k), row, text, colour, highlighted);
        });
        list->SetOnCellPress(this, [](void* owner, CAreaGrid* grid, std::int32_t, std::int32_t row) {
            auto* view = static_cast<CViewOptionsMidiDevice*>(owner);
            for (int k = 0; k < 3; ++k)
                if (view->m_lists[k] == grid)
                    view->PressRow(EList(k), row);
        });
        AddChild(list);
        m_lists[i] = list;
    }
    if (m_manager) {
        Observe(m_manager);
        // Runs the catch-all branch of OnNotify once as the first fill: it observes all three
        // sets, fetches the slot's device and counts the rows. It has to come after the loop,
        // because Update uses the lists.
        OnNotify(m_manager, NOTIFY_UNKNOWN);
    }
}

// The sets are cleared by hand because Clear needs to be told which observer is leaving, and a
// member's own destructor has no way to pass that on.
CViewOptionsMidiDevice::~CViewOptionsMidiDevice()
{
    m_inputs.Clear(this);
    m_outputs.Clear(this);
    m_maps.Clear(this);
}

// Moves the observation from the old device to the new one; null means the slot has none. The same
// device again returns at once, which avoids observing it twice but also skips the Update, so
// callers that need fresh row counts call that themselves.
void CViewOptionsMidiDevice::SetDevice(CPrxMidiDevice* device)
{
    if (device == m_device)
        return;
    if (m_device)
        Unobserve(m_device);
    m_device = device;
    if (m_device)
        Observe(m_device);
    Update();
}

std::uint32_t CViewOptionsMidiDevice::CountOf(EList list) const
{
    if (!m_manager)
        return 0;
    switch (list) {
    case kInputs:
        return std::uint32_t(m_manager->GetInputCount());
    case kOutputs:
        return std::uint32_t(m_manager->GetOutputCount());
    case kMaps:
        return std::uint32_t(m_manager->GetMapCount());
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

// An empty string stands for everything that has no name to give: no manager, a negative row, or a
// row for which the manager returns null. GetCell relies on this and never marks an empty name.
std::string CViewOptionsMidiDevice::NameAt(EList list, std::int32_t row) const
{
    if (!m_manager || row < 0)
        return {};
    const CPrxMidiLabelled* item = nullptr;
    switch (list) {
    case kInputs:
        item = m_manager->GetInput(std::size_t(row));
        break;
    case kOutputs:
        item = m_manager->GetOutput(std::size_t(row));
        break;
    case kMaps:
        item = m_manager->GetMap(std::size_t(row));
        break;
    }
    return item ? item->GetLabel() : std::string();
}

// Does nothing without a manager, so it has to run while m_manager is still set if the lists are
// to change.
void CViewOptionsMidiDevice::Update()
{
    if (!m_manager)
        return;
    m_captionBar->SetCaption("MIDI " + std::to_string(m_slot + 1), false, true);
    for (int k = 0; k < 3; ++k) {
        m_lists[k]->SetRowCount(CountOf(EList(k)));
        m_lists[k]->Invalidate();
    }
}

void CViewOptionsMidiDevice::GetCell(EList list, std::int32_t row, std::string& text, CColourRgba& colour,
                                     bool& highlighted) const
{
    colour = GetTextColour();
    // Without a device the rows keep their number but get no text, as there is no slot setting
    // they could stand for.
    if (!m_device || !m_manager)
        return;
    const std::string name = NameAt(list, row);
    // Only the drawn text is made valid UTF-8. The comparisons below use the name as the manager
    // gave it, so a port whose name needed repair can still match the name in the device.
    text = ValidUtf8(name);
    switch (list) {
    case kInputs:
        // An input "Keys" is marked when the device holds "KEYS"; an output would not be. The test
        // for an empty name matters when the device holds none, as a row without a name would
        // otherwise count as the chosen one.
        highlighted = !name.empty() && CompareNoCase(name, m_device->GetInput()) == 0;
        break;
    case kOutputs:
        highlighted = !name.empty() && name == m_device->GetOutput();
        break;
    case kMaps:
        highlighted = !name.empty() && name == m_device->GetMap();
        break;
    }
    if (highlighted)
        colour = GetBackgroundColour();
}

// With three inputs, rows 0 to 2 choose a port, and row 3 or any later one sends an empty name,
// which takes the choice away. Negative rows are ignored. The lists are not redrawn here; that
// follows from the device's report.
void CViewOptionsMidiDevice::PressRow(EList list, std::int32_t row)
{
    if (!m_device || !m_manager || row < 0)
        return;
    // Below the last row: no port or map at all.
    const std::string name = std::uint32_t(row) < CountOf(list) ? NameAt(list, row) : std::string();
    switch (list) {
    case kInputs:
        // The row marked as the slot's input (names compared ignoring case)
        // is chosen already.
        if (!name.empty() && CompareNoCase(name, m_device->GetInput()) == 0)
            return;
        m_device->SetInput(name);
        break;
    case kOutputs:
        m_device->SetOutput(name);
        break;
    case kMaps:
        m_device->SetMap(name);
        break;
    }
}

// Tells the senders apart in turn: the manager, then the slot's device, then the observed ports
// and maps.
void CViewOptionsMidiDevice::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (subject == m_manager) {
        if (notification == NOTIFY_RELEASE) {
            m_inputs.Clear(this);
            m_outputs.Clear(this);
            m_maps.Clear(this);
            // Has to precede the clearing of m_manager: SetDevice stops observing the device and
            // calls Update, which would return early without a manager.
            SetDevice(nullptr);
            m_manager = nullptr;
            return;
        }
        if (notification == kNotifyMaps) {
            m_manager->ObserveMaps(this, m_maps);
        } else if (notification == kNotifyInputs) {
            m_manager->ObserveInputs(this, m_inputs);
        } else if (notification == kNotifyOutputs) {
            m_manager->ObserveOutputs(this, m_outputs);
        } else if (notification == NOTIFY_LIST) {
            // The slot may now hold another device or none; SetDevice sorts that out and does
            // nothing if it is the same.
            SetDevice(m_manager->GetDevice(m_slot));
        } else {
            m_manager->ObserveMaps(this, m_maps);
            m_manager->ObserveInputs(this, m_inputs);
            m_manager->ObserveOutputs(this, m_outputs);
            SetDevice(m_manager->GetDevice(m_slot));
        }
        // Needed even after SetDevice, which returns without updating when the device has not
        // changed although the number of ports or maps may have.
        Update();
        return;
    }
    if (subject == m_device) {
        if (notification == NOTIFY_RELEASE) {
            Unobserve(m_device);
            m_device = nullptr;
            // Redraws the lists with m_device null, so their rows lose text and mark until the
            // manager provides a device for the slot again.
            Update();
            return;
        }
        // A device's report changes which row is marked but not how many rows there are, so a
        // redraw is enough.
        if (notification == kNotifyMaps)
            m_lists[kMaps]->Invalidate();
        else if (notification == kNotifyOutputs)
            m_lists[kOutputs]->Invalidate();
        else if (notification == kNotifyInputs)
            m_lists[kInputs]->Invalidate();
        else
            for (CAreaGrid* list : m_lists)
                list->Invalidate();
        return;
    }
    for (auto [set, list] : {std::pair{&m_inputs, kInputs}, std::pair{&m_outputs, kOutputs}}) {
        if (!set->Contains(subject))
            continue;
        // The subject is taken out of its set and not touched again, hence the return before the
        // cast below.
        if (notification == NOTIFY_RELEASE) {
            set->Remove(this, subject);
            return;
        }
        // The sets are searched by plain subject; the cast reaches the item's index, which is also
        // its row, so only that row is redrawn.
        if (const auto* item = dynamic_cast<const CPrxMidiLabelled*>(subject))
            m_lists[list]->InvalidateRow(item->GetIndex());
        return;
    }
    if (m_maps.Contains(subject) && notification == NOTIFY_RELEASE)
        m_maps.Remove(this, subject);
}

// Brings the chosen rows into view when the page is shown. A name the manager cannot find, such as
// that of a port no longer present, gives null and leaves its list where it was.
void CViewOptionsMidiDevice::OnVisibilityChanged()
{
    if (!IsVisible() || !m_device || !m_manager)
        return;
    if (const CPrxMidiLabelled* input = m_manager->FindInput(m_device->GetInput()))
        m_lists[kInputs]->ScrollToRow(input->GetIndex(), true);
    if (const CPrxMidiLabelled* output = m_manager->FindOutput(m_device->GetOutput()))
        m_lists[kOutputs]->ScrollToRow(output->GetIndex(), true);
    if (const CPrxMidiLabelled* map = m_manager->FindMap(m_device->GetMap()))
        m_lists[kMaps]->ScrollToRow(map->GetIndex(), true);
}

// Up and down are marked as handled without moving anything; for other keys the flag stays as it
// came.
void CViewOptionsMidiDevice::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_UP || key == SDLK_DOWN)
        handled = true;
}

void CViewOptionsMidiDevice::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // The caption bar is 50 wide from a width of 800 on, otherwise 40. At 812 the lists start at
    // 54 and share the remaining 758.
    const std::int32_t bar = w >= 800 ? 50 : 40;
    m_captionBar->SetRect(CRect(0, 0, bar, h));
    DistributeAreas({m_lists[0], m_lists[1], m_lists[2]}, CRect(bar + 4, 0, w - bar - 4, h), 4, true);
}
