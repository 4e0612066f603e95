#pragma once
#include "gui/Area2.h"

#include <string>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaProgressBar;

// A captioned progress bar, shown over the windows while a show loads, with
// an optional Cancel that sets result 2 (Escape works it too).
class CDialogProgress : public CArea2
{
public:
    CDialogProgress(CArea2* parent, const std::string& caption, bool withCancel);

    // Clamped to 0..1 by the bar.
    void SetProgress(float value);
    CAreaProgressBar* GetProgressBar() const { return m_bar; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    CAreaCaptionBar* m_captionBar;
    CAreaProgressBar* m_bar;
    CAreaButtonSoft* m_cancel = nullptr;
};
