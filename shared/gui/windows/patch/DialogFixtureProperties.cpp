/*
 * Four checkboxes show and edit the pan, tilt and virtual dimmer settings of the selected
 * fixtures. Reading and writing take different ways: the boxes are filled from the first entry of
 * the selection alone, while a change of one box is written to each whole fixture in it.
 * Notifications from the selection or from a watched fixture fill the boxes again, so changes made
 * elsewhere show up too. The manager and the selection may be null from the start, and their
 * pointers are dropped when the subject announces its release.
 */
#include "gui/windows/patch/DialogFixtureProperties.h"

#include "engine/vocabulary/Notification.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/selection/PrxSelectionFixture.h"

namespace {

// The order must match EBox, because a box takes its caption by its index in m_boxes.
const char* const kCaptions[CDialogFixtureProperties::kBoxCount] = {"Invert Pan", "Invert Tilt", "Swap Pan Tilt",
                                                                    "Virtual Dimmer"};

} // namespace

CDialogFixtureProperties::CDialogFixtureProperties(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 500, 280)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_selection(hub ? hub->GetSelectionFixture() : nullptr)
{
    SetName("CDialogFixtureProperties");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Fixture Properties", true, true);
    AddChild(m_captionBar);
    m_ok = dialog_look::AddCloseButton(this, true);
    m_cancel = dialog_look::AddCloseButton(this, false);
    for (int i = 0; i < kBoxCount; ++i) {
        auto* box = new CAreaCheckbox(this, true);
        box->SetText(kCaptions[i], true);
        box->SetName(kCaptions[i]);
        // All four boxes share this callback; Apply tells them apart by comparing pointers.
        box->SetOnChange(this, &CDialogFixtureProperties::OnBoxChange);
        AddChild(box);
        m_boxes[std::size_t(i)] = box;
    }
    if (m_fixtures) {
        Observe(m_fixtures);
        m_fixtures->ObserveFixtures(this, &m_watch);
    }
    if (m_selection)
        Observe(m_selection);
    // Must come after the loop above, since it writes to every entry of m_boxes.
    RefreshFromSelection();
}

CDialogFixtureProperties::~CDialogFixtureProperties()
{
    m_watch.Clear(this);
}

// Null unticks and disables all boxes, so nothing can be edited without a fixture to show.
void CDialogFixtureProperties::PresetFromFixture(CPrxFixture* fixture)
{
    if (!fixture) {
        for (CAreaCheckbox* box : m_boxes) {
            box->SetState(0);
            box->SetEnabled(false);
        }
        return;
    }
    // One attribute decides for all three pan and tilt boxes: without position they are unticked
    // and disabled, even if a flag is set in the fixture.
    const bool position = fixture->SupportsAttribute(CPrxFixture::kAttributePosition);
    const bool flags[3] = {fixture->GetInvertPan(), fixture->GetInvertTilt(), fixture->GetSwapPanTilt()};
    for (int i = 0; i < 3; ++i) {
        m_boxes[std::size_t(i)]->SetState(position && flags[i] ? 1 : 0);
        m_boxes[std::size_t(i)]->SetEnabled(position);
    }
    const bool dimmer = fixture->NeedsVirtualDimmer();
    m_boxes[kVirtualDimmer]->SetState(dimmer && fixture->GetVirtualDimmer() ? 1 : 0);
    m_boxes[kVirtualDimmer]->SetEnabled(dimmer);
}

// With no selection, or a first entry that is not a CPrxFixture, the null pointer makes
// PresetFromFixture clear the boxes.
void CDialogFixtureProperties::RefreshFromSelection()
{
    CPrxFixtureSub* first = m_selection ? m_selection->GetMainFixture(0) : nullptr;
    PresetFromFixture(dynamic_cast<CPrxFixture*>(first));
}

// Letters follow the order of EBox: Invert Pan and Virtual Dimmer ticked give "PD", no ticks give
// an empty string.
std::string CDialogFixtureProperties::GetFlagsText() const
{
    static const char kLetters[kBoxCount] = {'P', 'T', 'S', 'D'};
    std::string text;
    for (int i = 0; i < kBoxCount; ++i)
        if (m_boxes[std::size_t(i)]->IsChecked())
            text += kLetters[i];
    return text;
}

void CDialogFixtureProperties::OnBoxChange(void* owner, CAreaCheckbox* box)
{
    static_cast<CDialogFixtureProperties*>(owner)->Apply(box);
}

void CDialogFixtureProperties::Apply(CAreaCheckbox* box)
{
    if (!m_selection)
        return;
    // Read once before the loop, so that each fixture gets the same value even if OnNotify
    // refreshes the boxes meanwhile.
    const bool ticked = box->IsChecked();
    for (CPrxFixtureSub* item : m_selection->GetMainFixtures()) {
        auto* fixture = dynamic_cast<CPrxFixture*>(item);
        if (!fixture)
            continue;
        if (box == m_boxes[kInvertPan])
            fixture->SetInvertPan(ticked);
        else if (box == m_boxes[kInvertTilt])
            fixture->SetInvertTilt(ticked);
        else if (box == m_boxes[kSwapPanTilt])
            fixture->SetSwapPanTilt(ticked);
        else if (box == m_boxes[kVirtualDimmer])
            fixture->SetVirtualDimmer(ticked);
    }
}

void CDialogFixtureProperties::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_fixtures && subject == m_fixtures) {
        if (notification == NOTIFY_MODIFIED)
            return;
        if (notification == NOTIFY_RELEASE) {
            m_watch.Clear(this);
            Unobserve(m_fixtures);
            m_fixtures = nullptr;
            return;
        }
        // Observes the fixtures again on other notifications of the manager, so that m_watch
        // follows its current list.
        m_fixtures->ObserveFixtures(this, &m_watch);
        return;
    }
    if (m_selection && subject == m_selection) {
        if (notification == NOTIFY_RELEASE) {
            Unobserve(m_selection);
            m_selection = nullptr;
        }
        // Also runs after a release: m_selection is null by then, so the boxes are cleared and
        // disabled.
        RefreshFromSelection();
        return;
    }
    if (m_watch.Contains(subject)) {
        if (notification == NOTIFY_RELEASE)
            m_watch.Remove(this, subject);
        else
            RefreshFromSelection();
    }
}

void CDialogFixtureProperties::OnKeyDown(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogFixtureProperties::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogFixtureProperties::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    // At the initial 500 by 280, Cancel sits at (400, 180) and Ok above it at (400, 76), with a
    // gap of 4.
    m_cancel->SetRect(CRect(w - 100, h - 100, 100, 100));
    m_ok->SetRect(CRect(m_cancel->GetX(), m_cancel->GetY() - 4 - 100, 100, 100));
    const std::int32_t x = m_captionBar->GetRect().GetRight() + 4;
    std::int32_t y = 40;
    for (CAreaCheckbox* box : m_boxes) {
        box->SetRect(CRect(x, y, 200, 40));
        // A box height of 40 plus a gap of 4 puts the boxes at y 40, 84, 128 and 172.
        y += 44;
    }
}
