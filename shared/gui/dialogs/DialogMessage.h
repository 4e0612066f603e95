#pragma once
#include "gui/Area2.h"

#include <string>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaLabel;

// A wide message box: caption, message line, detail line and Ok with an
// optional Cancel. Closes with result 1 for Ok and 2 for Cancel; Return works
// Ok and Escape Cancel, from the key's release.
class CDialogMessage : public CArea2
{
public:
    explicit CDialogMessage(CArea2* parent);
    static CDialogMessage* CreateInto(CArea2* parent) { return new CDialogMessage(parent); }

    void SetCaption(const std::string& text, bool translate);
    void SetMessage(const std::string& text, bool translate);
    void SetDetail(const std::string& text, bool translate);
    // Showing the dialog shows every child, so the Cancel button shows
    // whenever the dialog does; the windows that use the dialog ask for it.
    void ShowCancel(bool show);

    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaLabel* GetMessageLabel() const { return m_message; }
    CAreaLabel* GetDetailLabel() const { return m_detail; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    CAreaCaptionBar* m_captionBar;
    CAreaLabel* m_message;
    CAreaLabel* m_detail;
    CAreaButtonSoft* m_ok;
    CAreaButtonSoft* m_cancel;
};
