/*
 * Builds a message box from two text lines and two buttons and leaves closing it to the shared
 * dialog_look helpers. A click goes straight to CloseWithOk or CloseWithCancel, and both key
 * handlers pass the key to WorkButtons, which works the same buttons. The one piece of state that
 * affects the arrangement is whether Cancel is visible, which Layout reads to place Ok.
 */
#include "gui/dialogs/DialogMessage.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"

CDialogMessage::CDialogMessage(CArea2* parent) : CArea2(parent, false, 650, 200)
{
    SetBackgroundColour(dialog_look::Background());
    SetTextColour(dialog_look::Text());
    m_captionBar = new CAreaCaptionBar(this, false);
    AddChild(m_captionBar);
    m_message = new CAreaLabel(this, false, false);
    m_message->SetAlignment(0);
    AddChild(m_message);
    m_detail = new CAreaLabel(this, false, false);
    m_detail->SetAlignment(0);
    AddChild(m_detail);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_ok->SetOnClick(this, &dialog_look::CloseWithOk);
    AddChild(m_ok);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &dialog_look::CloseWithCancel);
    AddChild(m_cancel, true);
}

void CDialogMessage::SetCaption(const std::string& text, bool translate)
{
    m_captionBar->SetCaption(text, translate, true);
}

void CDialogMessage::SetMessage(const std::string& text, bool translate)
{
    m_message->SetText(text, translate, false);
}

void CDialogMessage::SetDetail(const std::string& text, bool translate)
{
    m_detail->SetText(text, translate, false);
}

void CDialogMessage::ShowCancel(bool show)
{
    // The visibility must change before Layout runs, because Layout chooses the place of Ok by it.
    m_cancel->SetVisible(show);
    Layout();
    Invalidate();
}

void CDialogMessage::OnKeyDown(int key, bool& handled)
{
    // The flag tells a press from a release; OnKeyUp passes false. Keys that WorkButtons does not
    // take leave handled as it was.
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogMessage::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogMessage::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    // The corner is measured from Cancel's size even when it is hidden, and Ok then takes that
    // place.
    const CPoint corner(w - m_cancel->GetWidth(), h - m_cancel->GetHeight());
    m_cancel->SetRect(CRect(corner.GetX(), corner.GetY(), m_cancel->GetWidth(), m_cancel->GetHeight()));
    if (m_cancel->IsVisible())
        m_ok->SetRect(CRect(corner.GetX() - m_ok->GetWidth() - 4, corner.GetY(), m_ok->GetWidth(), m_ok->GetHeight()));
    else
        m_ok->SetRect(CRect(corner.GetX(), corner.GetY(), m_ok->GetWidth(), m_ok->GetHeight()));
    const std::int32_t x = m_captionBar->GetX() + 2 * m_captionBar->GetWidth() + 4;
    m_message->SetRect(CRect(x, h / 3, w - 4 - x, m_message->GetHeight()));
    // Starts one and a half label heights below the message's top. With a height of 200 and labels
    // 30 high, the message is at 66 and the detail at 45 + 66 = 111.
    m_detail->SetRect(CRect(x, static_cast<std::int32_t>(m_detail->GetHeight() * 1.5 + h / 3), w - 4 - x,
                            m_detail->GetHeight()));
}
