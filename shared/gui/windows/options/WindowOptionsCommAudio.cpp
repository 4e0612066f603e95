/*
 * Shows the audio input devices in a one-column grid beside two switches, for audio input and for
 * sounds. Nothing is cached here: GetCell and Refresh read the audio manager and the options each
 * time. Presses go the other way, through PressRow and OnBox into those two objects, and their
 * notifications lead back to Refresh. The page observes them only while it is visible, so becoming
 * visible also has to refresh.
 */
#include "gui/windows/options/WindowOptionsCommAudio.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/audio/PrxAudioInManager.h"
#include "proxy/options/PrxOptions.h"
#include "utils/text/Utf8Text.h"

namespace {

// The audio input's selected device changed.
constexpr std::uint32_t kNotifyDevice = 242;

} // namespace

// Without a hub both pointers are null; the methods test them before use, and the page then shows
// an empty list and cleared boxes.
CWindowOptionsCommAudio::CWindowOptionsCommAudio(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false)
    , m_audio(hub ? hub->GetAudioInManager() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CWindowOptionsCommAudio");
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Communication", true, false);
    AddChild(m_captionBar);
    m_list = new CAreaGrid(this, false);
    m_list->SetName("Select Audio Input");
    m_list->SetColumnCount(1);
    m_list->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t, std::string& text) {
        text = CAreaServices::Translate("Select Audio Input", true);
    });
    m_list->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row, std::string& text,
                                     CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&) {
        static_cast<CWindowOptionsCommAudio*>(owner)->GetCell(row, text, colour, highlighted);
    });
    m_list->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CWindowOptionsCommAudio*>(owner)->PressRow(row);
    });
    AddChild(m_list);
    m_input = new CAreaCheckbox(this, true);
    m_input->SetName("Enable Audio Input");
    m_input->SetText("Enable Audio Input", true);
    // Both boxes share OnBox, which tells them apart by pointer.
    m_input->SetOnChange(this, &CWindowOptionsCommAudio::OnBox);
    AddChild(m_input);
    m_output = new CAreaCheckbox(this, true);
    m_output->SetName("Enable Audio Output");
    m_output->SetText("Enable Audio Output", true);
    m_output->SetOnChange(this, &CWindowOptionsCommAudio::OnBox);
    AddChild(m_output);
    Refresh();
}

void CWindowOptionsCommAudio::Refresh()
{
    m_list->SetRowCount(m_audio ? m_audio->GetDeviceCount() : 0u);
    m_input->SetChecked(m_audio && m_audio->GetEnabled());
    m_output->SetChecked(m_options && m_options->GetEnableSounds());
}

// The grid calls this for each cell it needs. The colour is set before the range test, so a row
// outside the device list still gets the normal text colour while its text and highlight stay as
// passed in.
void CWindowOptionsCommAudio::GetCell(std::int32_t row, std::string& text, CColourRgba& colour,
                                      bool& highlighted) const
{
    colour = GetTextColour();
    if (!m_audio || row < 0 || std::uint32_t(row) >= m_audio->GetDeviceCount())
        return;
    text = ValidUtf8(m_audio->GetDeviceText(std::uint32_t(row)));
    highlighted = m_audio->GetDevice() == row;
    // The selected row swaps its text to the background colour to stand out from the highlight.
    if (highlighted)
        colour = GetBackgroundColour();
}

// A negative row is ignored, but a row past the last device deselects. With three devices, row 2
// selects device 2 and row 3 sends -1.
void CWindowOptionsCommAudio::PressRow(std::int32_t row)
{
    if (!m_audio || row < 0)
        return;
    m_audio->SetDevice(std::uint32_t(row) < m_audio->GetDeviceCount() ? row : -1);
}

void CWindowOptionsCommAudio::OnBox(void* owner, CAreaCheckbox* box)
{
    auto* page = static_cast<CWindowOptionsCommAudio*>(owner);
    if (box == page->m_input && page->m_audio)
        page->m_audio->SetEnabled(box->IsChecked());
    else if (box == page->m_output && page->m_options)
        page->m_options->SetEnableSounds(box->IsChecked());
}

// m_watching pairs each Observe with one Unobserve, even if this is called twice with the same
// visibility. Changes made while hidden were not notified, hence the redraw and Refresh on
// showing.
void CWindowOptionsCommAudio::OnVisibilityChanged()
{
    if (IsVisible() && !m_watching) {
        m_watching = true;
        subject_lists::Observe(*this, m_audio, m_options);
        m_list->Invalidate();
        Refresh();
    } else if (!IsVisible() && m_watching) {
        m_watching = false;
        subject_lists::Unobserve(*this, m_audio, m_options);
    }
}

void CWindowOptionsCommAudio::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    // The pointer has to be dropped before Refresh, which would otherwise query the released
    // object. m_watching stays set because the other subject may still be observed.
    if (notification == NOTIFY_RELEASE) {
        if (subject == m_audio)
            m_audio = nullptr;
        if (subject == m_options)
            m_options = nullptr;
        Refresh();
        return;
    }
    // A change of list or device alters the cells, so the grid is invalidated as well; the enabled
    // state only concerns the checkbox.
    if (subject == m_audio) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST || notification == NOTIFY_SOURCE ||
            notification == kNotifyDevice) {
            m_list->Invalidate();
            Refresh();
        } else if (notification == NOTIFY_ENABLED) {
            Refresh();
        }
        return;
    }
    if (subject == m_options &&
        (notification == NOTIFY_UNKNOWN || notification == NOTIFY_AUDIO_OUT_ENABLED)) {
        Refresh();
        m_list->Invalidate();
    }
}

void CWindowOptionsCommAudio::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // The list takes the right half less the gap. With a width of 804 and a caption bar of 50,
    // listW is 400 and starts at 404, x is 54 and boxW is 346, so the boxes end at 400, 4 short of
    // the list.
    const std::int32_t listW = (w - 4) / 2;
    m_list->SetRect(CRect(w - listW, 4, listW, h - 4));
    const std::int32_t x = m_captionBar->GetWidth() + 4;
    const std::int32_t boxW = std::max<std::int32_t>(0, w - listW - 4 - x);
    m_input->SetRect(CRect(x, 4, boxW, 50));
    m_output->SetRect(CRect(x, 4 + 50 + 4, boxW, 50));
}
