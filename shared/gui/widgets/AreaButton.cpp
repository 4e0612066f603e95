/*
 * Runs a push button drawn from skin images, one for each combination of pressed and on. A pointer
 * press marks it as held and wakes the ticks; OnTick then times the hold, fires the long press and
 * repeats clicks, and the pointer's release ends it with a click or, after a long press, without
 * one. The pressed and on states change before the callbacks run, so these see the new state.
 */
#include "gui/widgets/AreaButton.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"

CAreaButton::CAreaButton(CArea2* parent, const std::string& skinBaseName, bool buffered) : CArea2(parent, buffered)
{
    SetName("CAreaButton");
    m_skinName = CAreaServices::ButtonSkinName(skinBaseName);
    // The up image is needed at once because the button takes its size from it; the other three
    // are looked up when Draw first needs them. If it is missing, the size isn't set here.
    m_upImage = LookUp({"_off_up", "_up"});
    if (m_upImage)
        SetSize(m_upImage->GetWidth(), m_upImage->GetHeight());
}

CAreaButton* CAreaButton::CreateInto(CArea2* parent, const std::string& skinBaseName, bool buffered)
{
    auto* button = new CAreaButton(parent, skinBaseName, buffered);
    if (parent)
        parent->AddChild(button);
    return button;
}

// Suffixes are tried in the order given, so the most specific comes first. The image belongs to
// the skin manager and may be kept as a pointer only while that exists.
const CQuorvixImage* CAreaButton::LookUp(std::initializer_list<const char*> suffixes) const
{
    const CSkinManager* skin = CAreaServices::GetSkinManager();
    if (!skin)
        return nullptr;
    for (const char* suffix : suffixes)
        if (const CQuorvixImage* image = skin->GetImageRef(m_skinName + suffix, 32))
            return image;
    return nullptr;
}

void CAreaButton::SetOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    Invalidate();
}

// Changes the look without sound or callbacks, unlike OnPointerDown.
void CAreaButton::SetPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    if (m_pressed)
        WakeTicks();
    Layout();
    Invalidate();
}

void CAreaButton::SetText(const std::string& text, bool translate)
{
    // The caption is compared after translation, so setting a text that translates to the one
    // already shown causes no redraw.
    const std::string caption = translate ? CAreaServices::Translate(text, false) : text;
    if (caption == m_caption)
        return;
    m_caption = caption;
    Invalidate();
}

void CAreaButton::SetIcon(const CQuorvixImage& icon)
{
    if (!m_icon.Differs(icon))
        return;
    m_icon.Assign(icon);
    Invalidate();
}

void CAreaButton::SetIconMaxHeight(std::int32_t height)
{
    if (height == m_iconMaxHeight)
        return;
    m_iconMaxHeight = height;
    Invalidate();
}

void CAreaButton::SimulatePress()
{
    bool handled = false;
    OnPointerDown(CPoint(0, 0), 1, handled);
}

void CAreaButton::SimulateRelease()
{
    bool handled = false;
    OnPointerUp(CPoint(0, 0), handled);
}

// The sound follows the current state, so m_pressed must be changed before the call.
void CAreaButton::PlayClickSound()
{
    CAreaServices::PlaySound(m_pressed ? "hw_down" : "hw_up");
}

void CAreaButton::OnPointerDown(const CPoint& point, int button, bool& handled)
{
    // In mode 0 the press is left unhandled, whereas a disabled button does nothing but still
    // marks it as handled.
    if (m_mode == 0)
        return;
    if (IsEnabled()) {
        if (!m_pressed) {
            m_heldTime = 0.0f;
            m_pressed = true;
            WakeTicks();
            Layout();
            Invalidate();
            PlayClickSound();
        }
        // Mode 1 switches on the press and not on the release, ahead of the press callback.
        if (m_mode == 1) {
            m_on = !m_on;
            Invalidate();
        }
        if (m_press.function) {
            m_pointerButton = button;
            m_press.Call(this);
        }
    }
    handled = true;
}

void CAreaButton::OnPointerUp(const CPoint& point, bool& handled)
{
    if (m_pressed) {
        m_pressed = false;
        Layout();
        Invalidate();
        PlayClickSound();
        // A hold that already counted as a long press doesn't also click when let go, but the
        // release callback still runs.
        if (!m_longPressFired)
            m_click.Call(this);
        m_release.Call(this);
    }
    // Cleared even when the button wasn't pressed, so that the next hold can fire its long press.
    m_longPressFired = false;
    handled = true;
}

void CAreaButton::OnTick(double seconds)
{
    // A button that is not held has nothing to time until it is pressed.
    if (!m_pressed) {
        RestFromTicks();
        return;
    }
    const float step = static_cast<float>(seconds);
    m_heldTime += step;
    // The flag limits the long press to one call per hold, although the held time stays above the
    // limit on later ticks.
    if (m_heldTime >= kLongPressSeconds && !m_longPressFired) {
        m_longPressFired = true;
        m_longPress.Call(this);
    }
    if (!m_autoRepeat || m_heldTime < kLongPressSeconds)
        return;
    float interval = 1.0f;
    if (m_heldTime > 8.0f)
        interval = 0.002f;
    else if (m_heldTime > 6.0f)
        interval = 0.05f;
    else if (m_heldTime > 4.0f)
        interval = 0.1f;
    else if (m_heldTime > 2.0f)
        interval = 0.02f;
    if (interval != 1.0f) {
        // Time gathered at the old rate is discarded when the rate changes, so the first click at
        // the new rate waits its full interval.
        if (interval != m_repeatInterval) {
            m_repeatInterval = interval;
            m_repeatAccumulator = 0.0f;
        }
    } else {
        m_repeatInterval = 1.0f;
    }
    m_repeatAccumulator += step;
    // At most one click is made per tick, and the surplus is carried over: 1.02 seconds gathered
    // at an interval of 1 leaves 0.02.
    if (m_repeatAccumulator >= m_repeatInterval) {
        m_repeatAccumulator -= m_repeatInterval;
        m_click.Call(this);
    }
}

// An image found is kept for later draws, while a missing one is looked up again each time.
// Without any image the caption and icon are still drawn.
void CAreaButton::Draw(CBaseImage& target)
{
    const CQuorvixImage* image = nullptr;
    if (m_pressed && m_on) {
        if (!m_onDownImage)
            m_onDownImage = LookUp({"_on_down", "_down"});
        image = m_onDownImage;
    } else if (m_pressed) {
        if (!m_downImage)
            m_downImage = LookUp({"_off_down", "_on_down", "_down"});
        image = m_downImage;
    } else if (m_on) {
        if (!m_onUpImage)
            m_onUpImage = LookUp({"_on_up", "_up"});
        image = m_onUpImage;
    } else {
        image = m_upImage;
    }
    if (image)
        target.BlendImage(*image);
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    if (!m_caption.empty())
        DrawText(target, m_caption, GetDimColour(), CPoint(width / 2, height / 2), 2, 2);
    // The icon is centred and goes on top of the caption: 32 wide in a button of 100, it starts at
    // 50 - 16 = 34.
    if (m_icon.GetWidth() != 0)
        target.BlendImageAt(CPoint(width / 2 - m_icon.GetWidth() / 2, height / 2 - m_icon.GetHeight() / 2), m_icon);
}
