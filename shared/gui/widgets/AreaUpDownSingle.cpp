/*
 * Builds a spinner from a counter and an up and a down button. The counter holds the value and its
 * limits, and the accessors pass through to it. A click arrives at the static OnButtonClick(),
 * goes to the virtual OnButton() and ends in StepAndReport(), so a derived spinner can add buttons
 * by overriding OnButton() and UpdateButtons(). Changes made through SetValue() or StepBy() do not
 * call the owner's callback.
 */
#include "gui/widgets/AreaUpDownSingle.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCounter.h"

CAreaUpDownSingle::CAreaUpDownSingle(CArea2* parent) : CArea2(parent, false)
{
    // Created before the buttons, since Layout() takes the presence of both buttons to mean that
    // the counter exists too.
    m_counter = new CAreaCounter(this, true);
    m_counter->SetMinimum(1);
    m_counter->SetMaximum(512);
    AddChild(m_counter);
    m_upButton = MakeStepButton(true);
    m_downButton = MakeStepButton(false);
    UpdateButtons();
    SetHeight(120);
    SetWidth(40);
}

CAreaButtonSoft* CAreaUpDownSingle::MakeStepButton(bool up)
{
    auto* button = new CAreaButtonSoft(this, false);
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        button->SetIcon(glyphs->GetImage("display", up ? "up" : "down", 32));
    // The owner given here must be this object as CAreaUpDownSingle, because OnButtonClick() casts
    // the untyped pointer straight back to that type.
    button->SetOnClick(this, &CAreaUpDownSingle::OnButtonClick);
    button->SetAutoRepeat(true);
    AddChild(button);
    return button;
}

void CAreaUpDownSingle::OnButtonClick(void* owner, CAreaButton* button)
{
    // Virtual, so a click on a button made by a derived class reaches that class.
    static_cast<CAreaUpDownSingle*>(owner)->OnButton(button);
}

std::uint32_t CAreaUpDownSingle::GetValue() const
{
    return m_counter->GetValue();
}

std::uint32_t CAreaUpDownSingle::GetRawValue() const
{
    return m_counter->GetRawValue();
}

void CAreaUpDownSingle::SetValue(std::uint32_t value)
{
    m_counter->SetValue(value);
    UpdateButtons();
}

std::int32_t CAreaUpDownSingle::GetMinimum() const
{
    return m_counter->GetMinimum();
}

std::int32_t CAreaUpDownSingle::GetMaximum() const
{
    return m_counter->GetMaximum();
}

void CAreaUpDownSingle::SetMinimum(std::int32_t minimum)
{
    m_counter->SetMinimum(minimum);
    // The buttons' enabled state depends on the limits as well as on the value.
    UpdateButtons();
}

void CAreaUpDownSingle::SetMaximum(std::int32_t maximum)
{
    m_counter->SetMaximum(maximum);
    UpdateButtons();
}

void CAreaUpDownSingle::SetWrap(bool wrap)
{
    m_counter->SetWrap(wrap);
}

void CAreaUpDownSingle::PressUp()
{
    m_upButton->SimulatePress();
    // Follows at once, so that the auto-repeating button is not left pressed.
    m_upButton->SimulateRelease();
}

void CAreaUpDownSingle::PressDown()
{
    m_downButton->SimulatePress();
    m_downButton->SimulateRelease();
}

void CAreaUpDownSingle::SetOnChange(void* owner, Callback function)
{
    m_changeOwner = owner;
    m_change = function;
}

void CAreaUpDownSingle::StepBy(std::int32_t count)
{
    if (!IsEnabled())
        return;
    // Moves in single steps rather than one large one: a count of 3 calls Step(1) three times, and
    // -3 runs only the second loop, with Step(-1) three times.
    for (std::int32_t i = 0; i < count; ++i)
        m_counter->Step(1);
    for (std::int32_t i = 0; i > count; --i)
        m_counter->Step(-1);
    Invalidate();
}

void CAreaUpDownSingle::StepAndReport(std::int32_t delta)
{
    if (delta != 0)
        m_counter->Step(delta);
    // The buttons are brought up to date before the callback, so the owner finds the value and the
    // buttons in agreement. The callback runs even for a delta of 0.
    UpdateButtons();
    if (m_change)
        m_change(m_changeOwner, this);
}

void CAreaUpDownSingle::OnButton(CAreaButton* button)
{
    std::int32_t delta = 0;
    if (button == m_upButton)
        delta = 1;
    else if (button == m_downButton)
        delta = -1;
    StepAndReport(delta);
}

void CAreaUpDownSingle::Layout()
{
    // Setting a size or adding a child can lead here during construction, before both buttons
    // exist.
    if (!m_upButton || !m_downButton)
        return;
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_upButton->SetRect(CRect(0, 0, w, kRowHeight));
    m_downButton->SetRect(CRect(0, h - kRowHeight, w, kRowHeight));
    m_upButton->SetIconMaxHeight(kRowHeight / 2);
    m_downButton->SetIconMaxHeight(kRowHeight / 2);
    // The counter takes what the two button rows leave of the height.
    m_counter->SetRect(CRect(0, kRowHeight, w, h - 2 * kRowHeight));
}
