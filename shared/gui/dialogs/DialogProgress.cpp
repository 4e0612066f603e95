/*
 * Shows a caption and a bar that the owner moves through SetProgress; nothing here advances it.
 * Cancel is created only on request, and its pointer doubles as the flag for that in the key
 * handlers and in Layout.
 */
#include "gui/dialogs/DialogProgress.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaProgressBar.h"

#include <SDL.h>

CDialogProgress::CDialogProgress(CArea2* parent, const std::string& caption, bool withCancel)
    : CArea2(parent, false, 400, 150)
{
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption(caption, true, true);
    AddChild(m_captionBar);
    m_bar = new CAreaProgressBar(this);
    AddChild(m_bar);
    if (withCancel) {
        m_cancel = new CAreaButtonSoft(this, false);
        m_cancel->SetText("Cancel", true);
        m_cancel->SetOnClick(this, &dialog_look::CloseWithCancel);
        AddChild(m_cancel);
    }
}

void CDialogProgress::SetProgress(float value)
{
    m_bar->SetValue(value);
}

void CDialogProgress::OnKeyDown(int key, bool& handled)
{
    // Without a Cancel button the key is left unhandled, so the caller can still use it.
    if (key == SDLK_ESCAPE && m_cancel) {
        m_cancel->SimulatePress();
        handled = true;
    }
}

void CDialogProgress::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_ESCAPE && m_cancel) {
        m_cancel->SimulateRelease();
        handled = true;
    }
}

void CDialogProgress::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t x = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    // Only the left edge and the width are set; the bar keeps its own y and height. At a width of
    // 400 it ends at 396.
    m_bar->SetRect(CRect(x, m_bar->GetY(), w - 4 - x, m_bar->GetHeight()));
    if (m_cancel)
        m_cancel->SetRect(CRect(w - 100, h - 40, 100, 40));
}
