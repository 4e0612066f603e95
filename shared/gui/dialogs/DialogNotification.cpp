/*
 * Builds a message box from child controls and hands its clicks and keys to the shared dialog_look
 * helpers, so mouse and keyboard work the same Ok and Cancel buttons. The setters write into the
 * children, while Layout alone decides the geometry. Two states shape that geometry, whether the
 * detail text is empty and whether Cancel is wanted, and changing either one runs Layout again.
 */
#include "gui/dialogs/DialogNotification.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"
#include "utils/colour/ColourContrast.h"

namespace {

constexpr double kLeastMessageContrast = 4.5;

} // namespace

CDialogNotification::CDialogNotification(CArea2* parent) : CArea2(parent, false, 400, 200)
{
    SetBackgroundColour(dialog_look::Background());
    SetTextColour(dialog_look::Text());
    // The labels write in the dim colour taken from the window that opens
    // the notification: kept where it reads at 4.5:1 on the dialog's grey.
    SetDimColour(ReadableOn(GetDimColour(), dialog_look::Background(), kLeastMessageContrast));
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Warning", true, true);
    AddChild(m_captionBar);
    m_message = new CAreaLabel(this, false, false);
    m_message->SetWordWrap(true);
    // The height is taken once, before Layout resizes the label. Layout can make the label two
    // lines tall, so reading the height back there would double it again on each pass.
    m_messageHeight = m_message->GetHeight();
    AddChild(m_message);
    m_detail = new CAreaLabel(this, false, false);
    AddChild(m_detail);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("OK", true);
    m_ok->SetOnClick(this, &dialog_look::CloseWithOk);
    AddChild(m_ok);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &dialog_look::CloseWithCancel);
    AddChild(m_cancel, true);
}

void CDialogNotification::SetMessage(const std::string& text, bool translate)
{
    // No Layout here: the rectangles depend on the detail text, not on the message.
    m_message->SetText(text, translate, false);
}

void CDialogNotification::SetDetail(const std::string& text, bool translate)
{
    m_detail->SetText(text, translate, false);
    Layout();
}

void CDialogNotification::SetCaption(const std::string& text, bool translate)
{
    m_captionBar->SetCaption(text, translate, false);
}

void CDialogNotification::SetButtons(bool withCancel)
{
    m_withCancel = withCancel;
    m_cancel->SetVisible(IsVisible() && m_withCancel);
    Layout();
    Invalidate();
}

void CDialogNotification::SetVisible(bool visible)
{
    CArea2::SetVisible(visible);
    // Runs after the base call, so IsVisible gives the new state and Cancel stays hidden when it
    // is not wanted, whatever the base did to it.
    m_cancel->SetVisible(IsVisible() && m_withCancel);
}

void CDialogNotification::OnKeyDown(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogNotification::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogNotification::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const CPoint corner(w - m_cancel->GetWidth() - 4, h - m_cancel->GetHeight() - 4);
    if (m_withCancel) {
        m_cancel->SetRect(CRect(corner.GetX(), corner.GetY(), m_cancel->GetWidth(), m_cancel->GetHeight()));
        m_ok->SetRect(CRect(corner.GetX() - m_ok->GetWidth() - 4, corner.GetY(), m_ok->GetWidth(), m_ok->GetHeight()));
    } else {
        m_ok->SetRect(CRect(corner.GetX(), corner.GetY(), m_ok->GetWidth(), m_ok->GetHeight()));
    }
    const std::int32_t x = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    const std::int32_t width = w - 4 - x;
    // With a height of 200 and a line of 20, a detail puts the message at 80 to 100 and the detail
    // at 100. Without one, the message gets two lines, 90 to 130.
    if (!m_detail->GetText().empty())
        m_message->SetRect(CRect(x, h / 2 - m_messageHeight, width, m_messageHeight));
    else
        m_message->SetRect(CRect(x, h / 2 - m_messageHeight / 2, width, 2 * m_messageHeight));
    m_detail->SetRect(CRect(x, m_message->GetBottom(), width, m_detail->GetHeight()));
}
