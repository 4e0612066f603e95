#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The keypad of the command line as the engine part and its mirror share
// it: nineteen keys with lamp, held and active flags. Nothing lights a lamp
// or sets an active flag; they stay false.
class CBaseDashboardCommand
{
public:
    static constexpr int32_t kKeyCount = 19;

    virtual ~CBaseDashboardCommand() = default;

    // Stores the held flag; the engine part and the mirror add what pressing does.
    virtual void SetPressed(int32_t key, bool state)
    {
        if (IsKey(key))
            m_pressed[static_cast<size_t>(key)] = state;
    }

    // False above key 18.
    bool IsLit(int32_t key) const { return IsKey(key) && m_lit[static_cast<size_t>(key)]; }
    bool IsPressed(int32_t key) const { return IsKey(key) && m_pressed[static_cast<size_t>(key)]; }
    bool IsActive(int32_t key) const { return IsKey(key) && m_active[static_cast<size_t>(key)]; }

    static bool IsKey(int32_t key) { return key >= 0 && key < kKeyCount; }

protected:
    std::array<bool, kKeyCount> m_lit{};
    std::array<bool, kKeyCount> m_pressed{};
    std::array<bool, kKeyCount> m_active{};
};
