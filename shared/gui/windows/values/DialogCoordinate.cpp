/*
 * Edits a position through a pad that holds the value, so the setter, the Center button and the
 * arrow keys all write to the pad, and GetCoordinate reads its centre back. The read-out is
 * derived text: UpdateReadout formats it afresh from the pad after a value is set, and OnAxis does
 * the same when the pad reports a change. The static callbacks receive the dialog as owner and
 * cast it back before acting.
 */
#include "gui/windows/values/DialogCoordinate.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/programmer/AreaAxis.h"

#include <SDL.h>

#include <cstdio>

CDialogCoordinate::CDialogCoordinate(CArea2* parent) : CArea2(parent, false, 500, 290)
{
    SetName("CDialogCoordinate");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("set position", true, true);
    AddChild(m_captionBar);
    m_axis = new CAreaAxis(this, true);
    m_axis->SetCallback(this, &CDialogCoordinate::OnAxis);
    AddChild(m_axis);
    // The label doubles as the name, and the three buttons share OnButton, which tells them apart
    // by pointer.
    auto makeButton = [this](const char* text) {
        auto* button = new CAreaButtonSoft(this, false);
        button->SetText(text, true);
        button->SetName(text);
        button->SetOnClick(this, &CDialogCoordinate::OnButton);
        AddChild(button);
        return button;
    };
    m_ok = makeButton("Ok");
    m_cancel = makeButton("Cancel");
    m_center = makeButton("Center");
    m_readout = new CAreaLabel(this, false, false);
    m_readout->SetName("readout");
    m_readout->SetAlignment(2);
    AddChild(m_readout);
    // Reads m_axis and writes m_readout, so it can run only once both exist.
    UpdateReadout();
}

void CDialogCoordinate::SetCoordinate(const CCoordinate& coordinate)
{
    m_axis->SetValue(coordinate);
    UpdateReadout();
}

CCoordinate CDialogCoordinate::GetCoordinate() const
{
    return m_axis->GetCentre();
}

void CDialogCoordinate::SetText(const std::string& text)
{
    m_axis->SetText(text, false);
}

std::string CDialogCoordinate::ReadoutText(const CCoordinate& coordinate)
{
    char text[64];
    // (0.5, -0.25) gives "50% : -25%"; snprintf cuts a longer text to the 64 bytes, terminator
    // included.
    std::snprintf(text, sizeof text, "%.0f%% : %.0f%%", 100.0 * double(coordinate.GetX()),
                  100.0 * double(coordinate.GetY()));
    return text;
}

void CDialogCoordinate::UpdateReadout()
{
    m_readout->SetText(ReadoutText(GetCoordinate()), false, false);
}

void CDialogCoordinate::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogCoordinate*>(owner);
    if (button == self->m_ok) {
        self->SetDialogResult(1);
    } else if (button == self->m_cancel) {
        self->SetDialogResult(2);
    } else if (button == self->m_center) {
        self->m_axis->SetValue(CCoordinate(0, 0));
        self->UpdateReadout();
    }
}

void CDialogCoordinate::OnAxis(void* owner, CAreaAxis*)
{
    static_cast<CDialogCoordinate*>(owner)->UpdateReadout();
}

void CDialogCoordinate::OnKeyDown(int key, bool& handled)
{
    switch (key) {
    case SDLK_RIGHT: m_axis->NudgeRight(); break;
    case SDLK_LEFT: m_axis->NudgeLeft(); break;
    case SDLK_UP: m_axis->NudgeUp(); break;
    case SDLK_DOWN: m_axis->NudgeDown(); break;
    default:
        // Other keys go to Ok and Cancel; when neither takes the key, handled keeps the caller's
        // value.
        if (!dialog_look::WorkButtons(key, true, m_ok, m_cancel))
            return;
    }
    handled = true;
}

void CDialogCoordinate::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogCoordinate::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // At height 290 a button is (290 - 16) / 5 = 54 high: Cancel starts at 236, Ok at 178 and the
    // read-out at 58, below Center.
    const std::int32_t b = (h - 16) / 5;
    const std::int32_t x = w - 100;
    m_cancel->SetRect(CRect(x, h - b, 100, b));
    m_ok->SetRect(CRect(x, m_cancel->GetY() - 4 - b, 100, b));
    m_center->SetRect(CRect(x, 0, 100, b));
    m_readout->SetRect(CRect(x, b + 4, 100, b));
    // Width and height are both h, which keeps the pad square.
    m_axis->SetRect(CRect(m_captionBar->GetWidth() + 4, 0, h, h));
}
