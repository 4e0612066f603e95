#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCounter;

// A counter between an up and a down button stepping by 1; the counter
// wraps from 512 to 1 and back unless told otherwise. The buttons repeat
// while held, and every step they make is reported to the change callback.
class CAreaUpDownSingle : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaUpDownSingle* spinner);

    explicit CAreaUpDownSingle(CArea2* parent);
    static CAreaUpDownSingle* CreateInto(CArea2* parent) { return new CAreaUpDownSingle(parent); }

    std::uint32_t GetValue() const;
    std::uint32_t GetRawValue() const;
    // No change callback.
    void SetValue(std::uint32_t value);
    std::int32_t GetMinimum() const;
    std::int32_t GetMaximum() const;
    void SetMinimum(std::int32_t minimum);
    void SetMaximum(std::int32_t maximum);
    void SetWrap(bool wrap);
    // Press and release a button from code, exactly like a click.
    void PressUp();
    void PressDown();
    void SetOnChange(void* owner, Callback function);

    // Steps the counter count times by one while enabled; no change callback.
    virtual void StepBy(std::int32_t count);
    // The click of any of the spinner's buttons.
    virtual void OnButton(CAreaButton* button);
    virtual void UpdateButtons() {}

    void Layout() override;

    CAreaCounter* GetCounter() const { return m_counter; }
    CAreaButtonSoft* GetUpButton() const { return m_upButton; }
    CAreaButtonSoft* GetDownButton() const { return m_downButton; }

protected:
    // A step button with the "up" or "down" icon, clicking into OnButton and
    // repeating while held, added as a child.
    CAreaButtonSoft* MakeStepButton(bool up);
    // Steps by delta, updates the buttons and reports the change.
    void StepAndReport(std::int32_t delta);

    static constexpr std::int32_t kRowHeight = 40;

private:
    static void OnButtonClick(void* owner, CAreaButton* button);

    CAreaCounter* m_counter = nullptr;
    CAreaButtonSoft* m_upButton = nullptr;
    CAreaButtonSoft* m_downButton = nullptr;
    void* m_changeOwner = nullptr;
    Callback m_change = nullptr;
};
