/*
 * Offers a latch button for each bundle and one for None, and keeps the choice as a single number,
 * m_bundle. SetPlayback and the buttons, which the keys press as well, change that number, and
 * UpdateButtons then derives the latches from it and the text colours from the playback manager.
 * Ok and Cancel just set the dialog result; the choice reaches a playback when ApplyTo is called.
 * The manager and its playbacks are observed, so the colours keep up with bundle changes made
 * while the dialog is open.
 */
#include "gui/windows/playbacks/DialogPlaybackBundle.h"

#include "engine/vocabulary/Notification.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/WatchSet.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackManager.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace {

// A playback's bundle changed.
constexpr std::uint32_t kNotifyBundle = 164;
const CColourRgba kUsed(255, 0, 0, 255);
constexpr std::int32_t kColumnWidth = 100;
constexpr std::int32_t kGap = 4;
constexpr std::size_t kPerRow = 6;

} // namespace

CDialogPlaybackBundle::CDialogPlaybackBundle(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, kWidth, kHeight)
    , m_manager(hub ? hub->GetPlaybackManager() : nullptr)
    , m_watch(std::make_unique<CWatchSet>())
{
    SetName("CDialogPlaybackBundle");
    SetBackgroundColour(dialog_look::Background());
    m_caption = CAreaCaptionBar::CreateInto(this, false);
    m_caption->SetCaption("Playback Bundle", true, false);
    auto makeButton = [this](const std::string& text, bool translate) {
        auto* button = new CAreaButtonSoft(this, false);
        button->SetName(text);
        button->SetText(text, translate);
        button->SetOnClick(this, &CDialogPlaybackBundle::OnButtonClick);
        AddChild(button);
        return button;
    };
    m_none = makeButton("None", true);
    m_cancel = makeButton("Cancel", true);
    m_ok = makeButton("Ok", true);
    // Bundle n lands at index n - 1, which GetBundleButton, UpdateButtons and OnButton rely on.
    // The numbers are not translated.
    for (std::uint32_t bundle = 1; bundle <= kBundleCount; ++bundle)
        m_bundles.push_back(makeButton(std::to_string(bundle), false));
    if (m_manager) {
        Observe(m_manager);
        m_manager->ObservePlaybacks(this, m_watch.get());
    }
    Layout();
    UpdateButtons();
}

CDialogPlaybackBundle::~CDialogPlaybackBundle()
{
    m_watch->Clear(this);
}

CAreaButtonSoft* CDialogPlaybackBundle::GetBundleButton(std::uint32_t bundle) const
{
    return bundle >= 1 && bundle <= m_bundles.size() ? m_bundles[bundle - 1] : nullptr;
}

void CDialogPlaybackBundle::SetPlayback(CPrxPlayback* playback)
{
    if (!playback)
        return;
    // A negative bundle counts as none. One above 24 is kept: 30 lights neither a number nor None,
    // and ApplyTo hands 30 back unless another button is pressed first.
    m_bundle = static_cast<std::uint32_t>(std::max(playback->GetBundle(), 0));
    UpdateButtons();
}

void CDialogPlaybackBundle::ApplyTo(CPrxPlayback* playback) const
{
    if (playback)
        playback->SetBundle(static_cast<std::int32_t>(m_bundle));
}

void CDialogPlaybackBundle::UpdateButtons()
{
    if (!m_manager)
        return;
    for (std::uint32_t bundle = 1; bundle <= m_bundles.size(); ++bundle) {
        CAreaButtonSoft* button = m_bundles[bundle - 1];
        button->SetOn(bundle == m_bundle);
        const CColourRgba colour =
            m_manager->IsBundleUsed(static_cast<std::int32_t>(bundle)) ? kUsed : GetTextColour();
        // This runs over all the numbers at each press and each reported bundle change, so a
        // colour that is already right is not set again.
        if (button->GetTextColour() != colour)
            button->SetTextColour(colour);
    }
    m_none->SetOn(m_bundle == 0);
}

void CDialogPlaybackBundle::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CDialogPlaybackBundle*>(owner)->OnButton(button);
}

void CDialogPlaybackBundle::OnButton(CAreaButton* button)
{
    if (button == m_cancel) {
        SetDialogResult(2);
        return;
    }
    if (button == m_ok) {
        SetDialogResult(1);
        return;
    }
    if (button == m_none) {
        m_bundle = 0;
    } else {
        // The button found at index 6 gives bundle 7. A button that is not in the vector leaves
        // the choice alone. Neither None nor a number closes the dialog.
        const auto found = std::find(m_bundles.begin(), m_bundles.end(), button);
        if (found == m_bundles.end())
            return;
        m_bundle = static_cast<std::uint32_t>(found - m_bundles.begin()) + 1;
    }
    UpdateButtons();
}

void CDialogPlaybackBundle::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_manager && subject == static_cast<CSubject*>(m_manager)) {
        if (notification == NOTIFY_MODIFIED || notification == NOTIFY_RELEASE)
            return;
        // Playbacks may have been added or removed, so the observations are renewed before the
        // colours are worked out again.
        m_manager->ObservePlaybacks(this, m_watch.get());
        UpdateButtons();
        return;
    }
    // A watched playback refreshes the buttons when its bundle changed or the kind of change is
    // unknown; its other reports have no effect on them.
    if (!m_watch->Contains(subject))
        return;
    if (notification == NOTIFY_RELEASE)
        m_watch->Remove(this, subject);
    else if (notification == NOTIFY_UNKNOWN || notification == kNotifyBundle)
        UpdateButtons();
}

CAreaButton* CDialogPlaybackBundle::ButtonOfKey(int key) const
{
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        return m_ok;
    if (key == SDLK_ESCAPE)
        return m_cancel;
    if (key == SDLK_0)
        return m_none;
    // SDL's digit codes follow one another, so SDLK_7 - SDLK_0 is 7. Bundles 10 to 24 have no key.
    if (key >= SDLK_1 && key <= SDLK_9)
        return GetBundleButton(static_cast<std::uint32_t>(key - SDLK_0));
    return nullptr;
}

void CDialogPlaybackBundle::OnKeyDown(int key, bool& handled)
{
    // A key without a button leaves handled as the caller set it.
    if (CAreaButton* button = ButtonOfKey(key)) {
        button->SimulatePress();
        handled = true;
    }
}

void CDialogPlaybackBundle::OnKeyUp(int key, bool& handled)
{
    if (CAreaButton* button = ButtonOfKey(key)) {
        button->SimulateRelease();
        handled = true;
    }
}

void CDialogPlaybackBundle::Layout()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    // None and the four rows of numbers make five rows, and the four gaps of 4 between them make
    // the 16. At a height of 340 a row is (340 - 16) / 5 = 64 high, and the last one ends at 4 *
    // 68 + 64 = 336.
    const std::int32_t rowHeight = height > 16 ? (height - 16) / 5 : 0;
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), height));
    DistributeAreas({nullptr, nullptr, nullptr, nullptr, m_ok, m_cancel},
                    CRect(width - kColumnWidth, 0, kColumnWidth, height), 1, false);
    const std::int32_t left = m_caption->GetWidth() + kGap;
    // Reads the place of m_ok, so the button column has to be distributed first.
    const std::int32_t span = std::max(m_ok->GetX() - kGap - left, 0);
    m_none->SetRect(CRect(left, 0, span, rowHeight));
    for (std::size_t row = 0; row * kPerRow < m_bundles.size(); ++row) {
        // Row 1 takes the indexes 6 to 11, which are bundles 7 to 12. The min keeps a last row
        // that is not full within the vector.
        std::vector<CArea2*> buttons(m_bundles.begin() + std::ptrdiff_t(row * kPerRow),
                                     m_bundles.begin() + std::ptrdiff_t(std::min(m_bundles.size(), (row + 1) * kPerRow)));
        const std::int32_t y = static_cast<std::int32_t>(row + 1) * (rowHeight + kGap);
        DistributeAreas(buttons, CRect(left, y, span, rowHeight), kGap, true);
    }
}
