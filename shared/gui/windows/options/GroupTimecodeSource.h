#pragma once
#include "gui/widgets/AreaGroup.h"

#include <array>
#include <cstdint>

class CAreaButton;
class CAreaButtonSoft;

// A titled group of four buttons from which the operator picks where the
// timecode comes from: 0 "Internal", 1 "SMPTE", 2 "MTC", 3 "Art-Net". It
// knows no proxy: it holds the chosen number (4, none, at first) and tells
// its owner through a callback.
//
// User-interface thread only.
class CGroupTimecodeSource : public CAreaGroup
{
public:
    using Callback = void (*)(void* owner, CGroupTimecodeSource* group);
    static constexpr std::int32_t kNone = 4;

    explicit CGroupTimecodeSource(CArea2* parent);

    void SetCallback(void* owner, Callback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    std::int32_t GetSource() const { return m_source; }
    // Shown at once; the callback is not called.
    void SetSource(std::int32_t source);
    CAreaButtonSoft* GetButton(int source) const { return m_buttons[std::size_t(source)]; }

    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void ShowSource();

    std::array<CAreaButtonSoft*, 4> m_buttons{};
    std::int32_t m_source = kNone;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
