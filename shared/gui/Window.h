#pragma once
#include "gui/Area2.h"

#include <cstdint>

// The base of the windows shown on the display area that close themselves:
// an unbuffered area that records the result it was closed with and tells a
// registered owner.
class CWindow : public CArea2
{
public:
    using CloseFunction = void (*)(void* owner, CWindow* window);

    // The result a window holds until it is closed.
    static constexpr std::int32_t kNoResult = 13;

    CWindow(CArea2* parent, std::int32_t width, std::int32_t height);

    // Stores the result and calls the close callback when an owner is set.
    void Close(std::int32_t result);
    void SetOnClose(void* owner, CloseFunction function);
    std::int32_t GetCloseResult() const { return m_closeResult; }

private:
    void* m_closeOwner = nullptr;
    CloseFunction m_closeFunction = nullptr;
    std::int32_t m_closeResult = kNoResult;
};
