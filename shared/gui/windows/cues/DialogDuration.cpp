/*
 * Edits one time span as text and remembers the exact time beside the text it was shown as.
 * SetDuration stores the pair; GetDuration returns the stored time while the field still holds
 * that text and otherwise parses what was typed. Presses and changes in the field run
 * UpdateButtons, which sets Ok and the text colour from one validity test and the clear button
 * from whether there is text.
 */
#include "gui/windows/cues/DialogDuration.h"

#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"

namespace {

const CColourRgba kRefused(255, 0, 0, 255);

} // namespace

CDialogDuration::CDialogDuration(CArea2* parent)
    : CArea2(parent, false, CAreaServices::IsTouchLayout() ? kTouchWidth : kWidth,
             CAreaServices::IsTouchLayout() ? kTouchHeight : kHeight)
    , m_touch(CAreaServices::IsTouchLayout())
{
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Edit Duration", true, false);
    AddChild(m_captionBar);
    m_field = new CAreaEditField(this, false, false);
    m_field->GrabFocus(true);
    m_field->SetOnPress(this, &CDialogDuration::OnField);
    m_field->SetOnChange(this, &CDialogDuration::OnField);
    AddChild(m_field);
    // Taken before the first UpdateButtons, which may turn the text red; this is the colour a
    // valid text goes back to.
    m_fieldColour = m_field->GetTextColour();
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_ok->SetOnClick(this, &CDialogDuration::OnButton);
    AddChild(m_ok);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &CDialogDuration::OnButton);
    AddChild(m_cancel);
    m_clear = new CAreaButtonSoft(this, false);
    m_clear->SetText("X", true);
    m_clear->SetOnClick(this, &CDialogDuration::OnButton);
    AddChild(m_clear);
    if (m_touch) {
        // Layout reads Cancel's width and gives it to both buttons, so the touch widths have to be
        // set before it runs.
        m_ok->SetWidth(200);
        m_cancel->SetWidth(200);
    }
    UpdateButtons();
    SetTextInput(true);
}

CDialogDuration::~CDialogDuration()
{
    SetTextInput(false);
}

void CDialogDuration::SetDuration(const CTime& time)
{
    // Time and text are stored before UpdateButtons runs, because the validity test compares the
    // field with m_givenText.
    m_given = time;
    m_givenText = time.ToDurationText();
    m_field->SetText(m_givenText, false);
    m_field->SelectAll();
    UpdateButtons();
}

CTime CDialogDuration::GetDuration() const
{
    const std::string text = m_field->GetText();
    // The empty check matters before any SetDuration: an empty field would then equal the empty
    // m_givenText and return m_given without being parsed.
    if (!m_givenText.empty() && text == m_givenText)
        return m_given;
    CTime read;
    read.ParseUserText(text);
    return read;
}

void CDialogDuration::SetCaption(const std::string& text)
{
    m_captionBar->SetCaption(text, true, false);
}

bool CDialogDuration::IsTextValid() const
{
    const std::string text = m_field->GetText();
    // Text written by SetDuration counts as valid without asking the parser; an empty text always
    // goes to the parser.
    if (!m_givenText.empty() && text == m_givenText)
        return true;
    CTime probe;
    return probe.ParseUserText(text);
}

void CDialogDuration::UpdateButtons()
{
    const bool valid = IsTextValid();
    m_clear->SetEnabled(!m_field->GetText().empty());
    m_ok->SetEnabled(valid);
    m_field->SetTextColour(valid ? m_fieldColour : kRefused);
}

void CDialogDuration::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogDuration*>(owner);
    if (button == self->m_ok) {
        // The click tests the text itself and doesn't rely on the state of the button.
        if (self->IsTextValid())
            self->SetDialogResult(1);
    } else if (button == self->m_cancel) {
        self->SetDialogResult(2);
    } else if (button == self->m_clear) {
        self->m_field->SetText("", false);
        self->UpdateButtons();
    }
}

void CDialogDuration::OnField(void* owner, CAreaEditField*)
{
    static_cast<CDialogDuration*>(owner)->UpdateButtons();
}

void CDialogDuration::OnKeyDown(int key, bool& handled)
{
    // Only a key that WorkButtons takes is marked handled; for others the flag stays as it came.
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogDuration::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogDuration::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    // At height 250 a button is (250 - 16) / 5 = 46 high and Cancel starts at 250 - 4 - 46 = 200.
    const std::int32_t buttonHeight = (h - 16) / 5;
    const std::int32_t buttonWidth = m_cancel->GetWidth();
    m_cancel->SetRect(CRect(w - 4 - buttonWidth, h - 4 - buttonHeight, buttonWidth, buttonHeight));
    m_ok->SetRect(CRect(m_cancel->GetX() - 4 - buttonWidth, m_cancel->GetY(), buttonWidth, buttonHeight));
    const std::int32_t fieldX = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    const std::int32_t fieldHeight = m_field->GetHeight();
    // Centres the field in the space above the buttons: with Cancel at 200 and a field 30 high,
    // 100 - 15 = 85.
    const std::int32_t fieldY = m_cancel->GetY() / 2 - fieldHeight / 2;
    // A square as high as the field, placed first because the field's width ends 4 before it.
    m_clear->SetRect(CRect(w - 4 - fieldHeight, fieldY, fieldHeight, fieldHeight));
    m_field->SetRect(CRect(fieldX, fieldY, m_clear->GetX() - 4 - fieldX, fieldHeight));
}
