#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// A bank dashboard as the engine part and its mirror share it: two buttons
// (0 next bank, 1 previous bank) whose lamps stay off, the kind (0 fader,
// 1 button) and the shown bank's label.
class CBaseDashboardBank
{
public:
    static constexpr int32_t kButtonCount = 2;

    explicit CBaseDashboardBank(int32_t kind) : m_kind(kind) {}
    virtual ~CBaseDashboardBank() = default;

    // Stores the held flag; the engine part adds what pressing does.
    virtual void SetPressed(int32_t button, bool state)
    {
        if (IsButton(button))
            m_pressed[static_cast<size_t>(button)] = state;
    }
    // The index of the shown bank.
    virtual int32_t GetBankIndex() const = 0;

    static bool IsButton(int32_t button) { return button >= 0 && button < kButtonCount; }
    // False above button 1.
    bool IsLit(int32_t button) const { return IsButton(button) && m_lit[static_cast<size_t>(button)]; }
    bool IsPressed(int32_t button) const { return IsButton(button) && m_pressed[static_cast<size_t>(button)]; }
    int32_t GetKind() const { return m_kind; }
    const std::string& GetLabel() const { return m_label; }

protected:
    std::array<bool, kButtonCount> m_lit{};
    std::array<bool, kButtonCount> m_pressed{};
    int32_t m_kind;
    std::string m_label;
};
