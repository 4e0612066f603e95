/*
 * Connects ten buttons with the programmer dashboard in both directions. Presses, releases and the
 * mapped keyboard keys go out as button indices, and the dashboard's notifications come back
 * through OnNotify, which sets the pressed look and the lamp. One index serves m_buttons, the
 * captions, the dashboard and the layout, while separate tables give the order of creation and of
 * the single column. The constructor has to fill m_buttons before it sets captions or replays the
 * dashboard's state, because both go through that array.
 */
#include "gui/windows/midsection/AreaProgrammerButtons.h"

#include "gui/widgets/AreaButtonLed.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/options/PrxOptions.h"

#include <SDL.h>

namespace {

// The position is the dashboard's button index. Knockout at 1 and Shift at 4 must agree with
// kKnockout and kShift, and the tables below and the literal indices in Layout count on the same
// order.
constexpr const char* kCaptions[] = {"Release", "Knockout", "Rename",    "Dump",  "Shift",
                                     "Edit",    "Load",     "Record",    "Highlight", "Blind"};
// The order the buttons are made in, by index: Load, Record, Blind,
// Highlight, Shift, Dump, Knockout, Rename, Edit, Release.
constexpr int kCreation[] = {6, 7, 9, 8, 4, 3, 1, 2, 5, 0};
// The one-column order: Dump, Release, Blind, Record, Highlight, Load,
// Rename, Edit, Shift, Knockout (left and right column in turn).
constexpr int kColumn[] = {3, 0, 9, 7, 8, 6, 2, 5, 4, 1};
// The options' language changed.
constexpr std::uint32_t kNotifyLanguage = 120;
constexpr std::int32_t kOneColumnWidth = 84;

} // namespace

CAreaProgrammerButtons::CAreaProgrammerButtons(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false)
    , m_dashboard(hub ? hub->GetDashboardProgrammer() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CAreaProgrammerButtons");
    // The order of creation decides only the order of the children. Each button is stored under
    // its own index, so the first one made, Load, goes to slot 6.
    for (int index : kCreation) {
        auto* button = new CAreaButtonLed(this, true, false);
        button->SetOnPress(this, &CAreaProgrammerButtons::OnPress);
        button->SetOnRelease(this, &CAreaProgrammerButtons::OnRelease);
        AddChild(button);
        m_buttons[std::size_t(index)] = button;
    }
    if (m_dashboard)
        Observe(m_dashboard);
    if (m_options)
        Observe(m_options);
    SetCaptions();
    // A block built again (a new display mode) shows the dashboard's state
    // at once rather than after its next change.
    if (m_dashboard) {
        // The handler is given the codes the dashboard itself would send, so the reading of its
        // state stays in one place. For Shift these are 604 for the lamp and 704 for the pressed
        // look.
        for (int i = 0; i < kButtonCount; ++i) {
            OnNotify(m_dashboard, std::uint32_t(600 + i));
            OnNotify(m_dashboard, std::uint32_t(700 + i));
        }
    }
    // These are second pointers to the same buttons, kept for the single-column layout.
    for (int index : kColumn)
        m_column.push_back(m_buttons[std::size_t(index)]);
}

CAreaButtonLed* CAreaProgrammerButtons::GetButton(int index) const
{
    return index >= 0 && index < kButtonCount ? m_buttons[std::size_t(index)] : nullptr;
}

int CAreaProgrammerButtons::IndexOf(const CAreaButtonLed* button) const
{
    for (int i = 0; i < kButtonCount; ++i)
        if (m_buttons[std::size_t(i)] == button)
            return i;
    return -1;
}

void CAreaProgrammerButtons::SetCaptions()
{
    // The captions are passed in English with translation asked for, so running this again is all
    // a change of language needs.
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[std::size_t(i)]->SetText(kCaptions[i], true);
}

void CAreaProgrammerButtons::OnPress(void* owner, CAreaButtonLed* button, int)
{
    static_cast<CAreaProgrammerButtons*>(owner)->Send(button, true);
}

void CAreaProgrammerButtons::OnRelease(void* owner, CAreaButtonLed* button)
{
    static_cast<CAreaProgrammerButtons*>(owner)->Send(button, false);
}

void CAreaProgrammerButtons::Send(CAreaButtonLed* button, bool down)
{
    const int index = IndexOf(button);
    // A button that is not in the table, or a block without a dashboard, sends nothing.
    if (index >= 0 && m_dashboard)
        m_dashboard->SetPressed(index, down);
}

void CAreaProgrammerButtons::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_dashboard && subject == m_dashboard) {
        // The higher range is tested first, since 700 and above would also pass the test for 600.
        // Code 707 sets the pressed look of button 7, Record, and 607 its lamp; 650 and 710 give
        // indices past the end and are ignored.
        if (notification >= 700) {
            const std::uint32_t index = notification - 700;
            if (index < std::uint32_t(kButtonCount))
                m_buttons[index]->SetPressed(m_dashboard->IsPressed(std::int32_t(index)));
        } else if (notification >= 600) {
            const std::uint32_t index = notification - 600;
            if (index < std::uint32_t(kButtonCount))
                m_buttons[index]->SetLed(m_dashboard->GetButton(std::int32_t(index)));
        }
        return;
    }
    // Notification 0 is answered like a change of language.
    if (m_options && subject == m_options && (notification == 0 || notification == kNotifyLanguage))
        SetCaptions();
}

int CAreaProgrammerButtons::ButtonOfKey(int key)
{
    if (key == SDLK_DELETE)
        return kKnockout;
    if (key == SDLK_LSHIFT || key == SDLK_RSHIFT)
        return kShift;
    return -1;
}

void CAreaProgrammerButtons::OnKeyDown(int key, bool& handled)
{
    const int index = ButtonOfKey(key);
    if (index < 0)
        return;
    if (m_dashboard) {
        // The keyboard's Shift holds the desk's Shift only while it is down;
        // a press would latch it, and every Go after a typed "@" would go back.
        if (index == kShift)
            m_dashboard->HoldShift(true);
        else
            m_dashboard->SetPressed(index, true);
    }
    // The key counts as handled even when there is no dashboard to tell.
    handled = true;
}

void CAreaProgrammerButtons::OnKeyUp(int key, bool& handled)
{
    const int index = ButtonOfKey(key);
    if (index < 0)
        return;
    if (m_dashboard) {
        // The release has to take the same path as the press: what HoldShift(true) began,
        // HoldShift(false) ends.
        if (index == kShift)
            m_dashboard->HoldShift(false);
        else
            m_dashboard->SetPressed(index, false);
    }
    handled = true;
}

void CAreaProgrammerButtons::Layout()
{
    // Only a width of exactly 84 selects the single column; every other width gets the two columns
    // below.
    if (GetWidth() == kOneColumnWidth) {
        DistributeAreas(std::vector<CArea2*>(m_column.begin(), m_column.end()), GetClientRect(), 2, false);
        return;
    }
    // Two columns of five under Dump and Release; the buttons keep their size.
    const auto below = [](CAreaButtonLed* button, const CAreaButtonLed* above, std::int32_t x) {
        button->SetRect(CRect(x, above->GetBottom(), button->GetWidth(), button->GetHeight()));
    };
    // Dump is not moved here. Its position fixes the left column, and through its width the right
    // one as well.
    CAreaButtonLed* dump = m_buttons[3];
    // Blind, Highlight, Rename and Shift, each placed at the bottom edge of the one before.
    const int left[] = {9, 8, 2, 4};
    const CAreaButtonLed* above = dump;
    for (int index : left) {
        below(m_buttons[std::size_t(index)], above, dump->GetX());
        above = m_buttons[std::size_t(index)];
    }
    CAreaButtonLed* release = m_buttons[0];
    const std::int32_t right = dump->GetX() + dump->GetWidth();
    // Release changes only its x and keeps its y. It has to be placed before its column, because
    // the first button there reads its bottom edge.
    release->SetRect(CRect(right, release->GetY(), release->GetWidth(), release->GetHeight()));
    // Record, Load, Edit and Knockout, from top to bottom.
    const int column[] = {7, 6, 5, 1};
    above = release;
    for (int index : column) {
        below(m_buttons[std::size_t(index)], above, right);
        above = m_buttons[std::size_t(index)];
    }
}
