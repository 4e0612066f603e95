#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;

// Asks how the members of the matrix are to be arranged: four buttons, one
// per method, each ending the dialog with that method chosen, and
// "CANCEL".
//
// User-interface thread only.
class CDialogArrange : public CArea2
{
public:
    static constexpr uint32_t kNone = 4;
    static constexpr uint32_t kMethodCount = 4;

    explicit CDialogArrange(CArea2* parent);

    // 0 to 3, or kNone until a method was pressed.
    uint32_t GetMethod() const { return m_method; }
    CAreaButtonSoft* GetMethodButton(uint32_t method) const { return method < kMethodCount ? m_methods[method] : nullptr; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnMethod(void* owner, CAreaButton* button);

    CAreaCaptionBar* m_caption = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_methods[kMethodCount] = {};
    uint32_t m_method = kNone;
};
