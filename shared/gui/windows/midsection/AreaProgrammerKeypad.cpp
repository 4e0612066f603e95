/*
 * Turns pointer and keyboard input on the keys into presses and releases on the command dashboard,
 * and copies the dashboard's lit flags to the lamps. A pointer press and its release are forwarded
 * one by one as they happen, while a keyboard key sends both at once when it goes down. The lamps
 * follow the dashboard only while the keypad is visible: OnVisibilityChanged starts and stops the
 * observing, and UpdateKeys compares each flag with m_lit to find the keys that changed.
 */
#include "gui/windows/midsection/AreaProgrammerKeypad.h"

#include "gui/widgets/AreaButtonLed.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardCommand.h"

#include <string>

namespace {

// The look of a key that is not a digit. The digits need no entry, because their number is also
// their caption.
struct SKeyLook
{
    // Index into m_keys and the number reported to the dashboard.
    int number;
    const char* caption;
    // False for the signs, which are not words to translate.
    bool translate;
};

// Made after the digits, in this order.
constexpr SKeyLook kOthers[] = {{CAreaProgrammerKeypad::kBackspace, "Bkspc", true},
                                {CAreaProgrammerKeypad::kAll, "All", true},
                                {CAreaProgrammerKeypad::kMinus, "-", false},
                                {CAreaProgrammerKeypad::kPlus, "+", false},
                                {CAreaProgrammerKeypad::kThru, "Thru", true},
                                {CAreaProgrammerKeypad::kFull, "Full", true},
                                {CAreaProgrammerKeypad::kAt, "@", false},
                                {CAreaProgrammerKeypad::kPoint, ".", false},
                                {CAreaProgrammerKeypad::kEnter, "Enter", true}};

} // namespace

CAreaProgrammerKeypad::CAreaProgrammerKeypad(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 400)
    , m_dashboard(hub ? hub->GetDashboardCommand() : nullptr)
{
    SetName("CAreaProgrammerKeypad");
    const auto make = [this](int number, const std::string& caption, bool translate) {
        auto* key = new CAreaButtonLed(this, number == kEnter, false);
        key->SetOnPress(this, &CAreaProgrammerKeypad::OnKey);
        key->SetOnRelease(this, &CAreaProgrammerKeypad::OnKeyRelease);
        AddChild(key);
        key->SetText(caption, translate);
        m_keys[std::size_t(number)] = key;
    };
    for (int digit = 0; digit < 10; ++digit)
        make(digit, std::to_string(digit), false);
    for (const SKeyLook& look : kOthers)
        make(look.number, look.caption, look.translate);
    // m_lit starts out all false and UpdateKeys skips a key whose flag matches it, so the lamps
    // have to be put out here for the two to agree.
    for (int n = 0; n < kKeyCount; ++n)
        m_keys[std::size_t(n)]->SetLed(false);
    UpdateKeys();
    const CAreaButtonLed* backspace = m_keys[kBackspace];
    // Four columns of five rows, measured by the Backspace key: keys of 40 by 40 give a keypad of
    // 160 by 200.
    SetSize(4 * backspace->GetWidth(), 5 * backspace->GetHeight());
}

CAreaProgrammerKeypad* CAreaProgrammerKeypad::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* keypad = new CAreaProgrammerKeypad(parent, hub);
    if (parent)
        parent->AddChild(keypad);
    return keypad;
}

CAreaButtonLed* CAreaProgrammerKeypad::GetKey(int number) const
{
    return number >= 0 && number < kKeyCount ? m_keys[std::size_t(number)] : nullptr;
}

void CAreaProgrammerKeypad::Layout()
{
    const auto at = [this](int number) { return m_keys[std::size_t(number)]; };
    const auto place = [](CAreaButtonLed* key, std::int32_t x, std::int32_t y) {
        key->SetRect(CRect(x, y, key->GetWidth(), key->GetHeight()));
    };
    // Each column hangs under its top key, each key directly under the one above.
    const auto column = [&](std::initializer_list<int> keys) {
        // The first key of a list is not moved; it only gives the place from which the others
        // hang.
        const CAreaButtonLed* above = nullptr;
        for (int number : keys) {
            if (above)
                place(at(number), above->GetX(), above->GetBottom());
            above = at(number);
        }
    };
    const auto rightOf = [&](int number, int left) {
        place(at(number), at(left)->GetX() + at(left)->GetWidth(), at(left)->GetY());
    };
    // The order of these calls matters, since each one reads positions set by those before it.
    // Backspace stays where it is and anchors the whole block. The rows become Bkspc All - +, then
    // 7 8 9 Thru, then 4 5 6 Full, then 1 2 3 @, and last 0 . Enter with the fourth place empty.
    column({kBackspace, 7, 4, 1, 0});
    rightOf(kAll, kBackspace);
    column({kAll, 8, 5, 2, kPoint});
    rightOf(kMinus, kAll);
    column({kMinus, 9, 6, 3, kEnter});
    rightOf(kPlus, kMinus);
    column({kPlus, kThru, kFull, kAt});
}

void CAreaProgrammerKeypad::OnKey(void* owner, CAreaButtonLed* button, int)
{
    static_cast<CAreaProgrammerKeypad*>(owner)->SendKey(button);
}

void CAreaProgrammerKeypad::OnKeyRelease(void* owner, CAreaButtonLed* button)
{
    static_cast<CAreaProgrammerKeypad*>(owner)->SendKey(button);
}

// Press and release both arrive here and are told apart by the button's own state, so that state
// must already be up to date when the button calls back.
void CAreaProgrammerKeypad::SendKey(CAreaButtonLed* button)
{
    for (int number = 0; number < kKeyCount; ++number)
        if (m_keys[std::size_t(number)] == button && m_dashboard)
            m_dashboard->SetPressed(number, button->IsPressed());
}

// A digit's character minus '0' is its key number, so '7' gives 7. The star stands for @ and the
// slash for Thru, and 13 is the carriage return. Backspace, All and Full have no keyboard key
// here.
int CAreaProgrammerKeypad::KeyOfKeyboard(int key)
{
    // The number pad arrives as the same characters.
    if (key >= '0' && key <= '9')
        return key - '0';
    switch (key) {
    case 13: return kEnter;
    case '*': return kAt;
    case '+': return kPlus;
    case '-': return kMinus;
    case '.': return kPoint;
    case '/': return kThru;
    default: return -1;
    }
}

void CAreaProgrammerKeypad::OnKeyDown(int key, bool& handled)
{
    const int number = KeyOfKeyboard(key);
    // A key that drives nothing leaves the handled flag as it came.
    if (number < 0)
        return;
    handled = true;
    // The dashboard types on a key's release; the other characters of the
    // keyboard are typed on their press. Press and release go together here,
    // so that a key still held when the next one goes down has already been
    // typed; the key only looks held while the real key is.
    m_keys[std::size_t(number)]->SetPressed(true);
    if (m_dashboard) {
        m_dashboard->SetPressed(number, true);
        m_dashboard->SetPressed(number, false);
    }
}

void CAreaProgrammerKeypad::OnKeyUp(int key, bool& handled)
{
    const int number = KeyOfKeyboard(key);
    if (number < 0)
        return;
    handled = true;
    // Only the held look ends here; the dashboard had its release already in OnKeyDown.
    m_keys[std::size_t(number)]->SetPressed(false);
}

void CAreaProgrammerKeypad::UpdateKeys()
{
    for (int number = 0; number < kKeyCount; ++number) {
        // Without a dashboard every key counts as unlit.
        const bool lit = m_dashboard && m_dashboard->IsLit(number);
        if (lit == m_lit[std::size_t(number)])
            continue;
        m_lit[std::size_t(number)] = lit;
        m_keys[std::size_t(number)]->SetLed(lit);
    }
}

void CAreaProgrammerKeypad::OnVisibilityChanged()
{
    if (!m_dashboard)
        return;
    // m_observing keeps calls that repeat the same visibility from observing twice or letting go
    // twice.
    if (IsVisible() && !m_observing) {
        Observe(m_dashboard);
        m_observing = true;
        // Changes made while the keypad was hidden were not heard, so the lamps catch up now.
        UpdateKeys();
    } else if (!IsVisible() && m_observing) {
        Unobserve(m_dashboard);
        m_observing = false;
    }
}

void CAreaProgrammerKeypad::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // The notification's code is not looked at; any of them has all the keys compared again.
    if (m_dashboard && subject == m_dashboard)
        UpdateKeys();
}
