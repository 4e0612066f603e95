#pragma once
#include "gui/Area2.h"

#include <string>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaLabel;

// A warning box captioned "Warning": a word-wrapped message, an optional
// detail line and Ok with an optional Cancel. Closes with result 1 for Ok and
// 2 for Cancel; Return works Ok and Escape Cancel, even while Cancel is hidden.
class CDialogNotification : public CArea2
{
public:
    explicit CDialogNotification(CArea2* parent);
    static CDialogNotification* CreateInto(CArea2* parent) { return new CDialogNotification(parent); }

    void SetMessage(const std::string& text, bool translate);
    void SetDetail(const std::string& text, bool translate);
    void SetCaption(const std::string& text, bool translate);
    void SetButtons(bool withCancel);

    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaLabel* GetMessageLabel() const { return m_message; }
    CAreaLabel* GetDetailLabel() const { return m_detail; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void SetVisible(bool visible) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    CAreaCaptionBar* m_captionBar;
    CAreaLabel* m_message;
    CAreaLabel* m_detail;
    CAreaButtonSoft* m_ok;
    CAreaButtonSoft* m_cancel;
    std::int32_t m_messageHeight;
    bool m_withCancel = false;
};
