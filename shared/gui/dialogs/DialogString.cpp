/*
 * Lets the user edit one string and judges it again after a change. Field callbacks, the clear
 * button and the setters for text, forbidden characters and value check lead to Validate, which
 * writes the error label and derives the state of Ok from it. Ok and Cancel share one click
 * handler that sets the dialog result, and Return and Escape work those buttons instead of setting
 * a result directly.
 */
#include "gui/dialogs/DialogString.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

namespace {

// Static, because the base class needs the size before this dialog's members exist. Without a
// parent it assumes 1280 x 800, which gives 360 x 240 in layout kind 8.
CRect SizeFor(CArea2* parent, int layoutKind)
{
    return CDialogString::DialogSize(parent ? parent->GetWidth() : 1280, parent ? parent->GetHeight() : 800,
                                     layoutKind);
}

} // namespace

CRect CDialogString::DialogSize(std::int32_t pw, std::int32_t ph, int k)
{
    if (k == 6 || k == 7 || k == 9)
        return CRect(0, 0, 400, 250);
    // Width is capped at 360 and height is half the parent's, capped at 240. A parent of 240 x 400
    // gives 200 x 200; one 481 high still gives 240 through the division.
    if (k == 0 || k == 8)
        return CRect(0, 0, std::min(static_cast<std::int32_t>(pw / 1.2), 360), ph >= 482 ? 240 : ph / 2);
    // Here the height follows the parent's width, not its height: a parent 600 wide gives 500 x
    // 300.
    return CRect(0, 0, static_cast<std::int32_t>(pw / 1.2), pw / 2);
}

CDialogString::CDialogString(CArea2* parent, int layoutKind)
    : CArea2(parent, false, SizeFor(parent, layoutKind).GetWidth(), SizeFor(parent, layoutKind).GetHeight()),
      m_forbidden("\\\"?*/:<>|")
{
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Edit String", true, true);
    AddChild(m_captionBar);
    m_field = new CAreaEditField(this, false, true);
    m_field->GrabFocus(true);
    m_field->SetOnPress(this, &CDialogString::OnField);
    m_field->SetOnChange(this, &CDialogString::OnField);
    AddChild(m_field);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_ok->SetOnClick(this, &CDialogString::OnButton);
    AddChild(m_ok);
    m_errorLabel = new CAreaLabel(this, false, false);
    m_errorLabel->SetAlignment(0);
    m_errorLabel->SetDimColour(CColourRgba(255, 0, 0, 255));
    // The message shares the button row with Ok and Cancel: it wraps onto a
    // second line rather than running under the Ok button.
    m_errorLabel->SetWordWrap(true);
    AddChild(m_errorLabel);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &CDialogString::OnButton);
    AddChild(m_cancel);
    m_clear = new CAreaButtonSoft(this, false);
    m_clear->SetText("X", true);
    m_clear->SetOnClick(this, &CDialogString::OnButton);
    AddChild(m_clear);
    // Validate touches the field, the error label, Ok and the clear button, so it has to come
    // after the creation of those four.
    Validate();
    ShowTextInput(true);
}

CDialogString::~CDialogString()
{
    ShowTextInput(false);
}

std::string CDialogString::GetText() const
{
    return m_field->GetText();
}

void CDialogString::SetText(const std::string& text)
{
    m_field->SetText(text, false);
    m_field->SelectAll();
    Validate();
}

void CDialogString::SetCaption(const std::string& text)
{
    m_captionBar->SetCaption(text, true, true);
}

void CDialogString::SetForbiddenCharacters(const std::string& characters)
{
    m_forbidden = characters;
    // Judges the text already in the field by the new set, so Ok and the message can change
    // without a keystroke.
    Validate();
}

// An empty function removes the check. The function is kept and called on later validations, so
// whatever it captures must live as long as it is installed.
void CDialogString::SetValueCheck(std::function<bool(const std::string& text)> check)
{
    m_valueCheck = std::move(check);
    Validate();
}

// The first failing test decides the message, and the value check runs only on text that passed
// the other two. Empty text passes those as well, so only a value check can keep Ok off for it. A
// message is made visible only while the dialog itself is.
void CDialogString::Validate()
{
    const std::string text = m_field->GetText();
    if (!m_forbidden.empty() && text.find_first_of(m_forbidden) != std::string::npos) {
        m_errorLabel->SetText("Invalid character(s)", true, false);
        m_errorLabel->SetVisible(IsVisible());
    } else if (text.size() > kMaximumBytes) {
        m_errorLabel->SetText("Label too long", true, false);
        m_errorLabel->SetVisible(IsVisible());
    } else if (m_valueCheck && !m_valueCheck(text)) {
        m_errorLabel->SetText("Invalid value", true, false);
        m_errorLabel->SetVisible(IsVisible());
    } else {
        m_errorLabel->SetText("", false, false);
        m_errorLabel->SetVisible(false);
    }
    // The label's text doubles as the verdict, so a new refusal must set a non-empty message or Ok
    // stays enabled.
    const bool valid = m_errorLabel->GetText().empty();
    m_clear->SetEnabled(!text.empty());
    m_ok->SetEnabled(valid);
}

void CDialogString::ShowTextInput(bool start)
{
    SetTextInput(start);
}

void CDialogString::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogString*>(owner);
    if (button == self->m_ok) {
        self->SetDialogResult(1);
    } else if (button == self->m_cancel) {
        self->SetDialogResult(2);
    } else if (button == self->m_clear) {
        // Validates explicitly after emptying the field, so that Ok, the message and the clear
        // button match the empty text.
        self->m_field->SetText("", false);
        self->Validate();
    }
}

void CDialogString::OnField(void* owner, CAreaEditField*)
{
    static_cast<CDialogString*>(owner)->Validate();
}

// Only the press half happens here; OnKeyUp sends the matching release to the same button, so keep
// the two key lists alike.
void CDialogString::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_RETURN) {
        m_ok->SimulatePress();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulatePress();
        handled = true;
    }
}

void CDialogString::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_RETURN) {
        m_ok->SimulateRelease();
        handled = true;
        return;
    }
    if (key == SDLK_ESCAPE) {
        m_cancel->SimulateRelease();
        handled = true;
        return;
    }
    // The key is tried on a scratch string that is then dropped; only the answer whether it was
    // claimed counts. An earlier true in handled is left standing.
    std::string none;
    bool claimed = false;
    ApplyKeyToText(key, none, claimed);
    if (claimed)
        handled = true;
}

// The order matters, as each rectangle is built from earlier ones: Ok takes its place and width
// from Cancel, and the field ends 4 pixels before the clear button. With a height of 240 the
// buttons are (240 - 16) / 5 = 44 high and start at 240 - 44 - 4 = 192, which centres the field
// around 96.
void CDialogString::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t x0 = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    const std::int32_t c = static_cast<std::int32_t>(static_cast<std::uint32_t>(h - 16) / 5);
    m_cancel->SetRect(CRect(w - m_cancel->GetWidth() - 4, h - c - 4, m_cancel->GetWidth(), c));
    m_ok->SetRect(CRect(m_cancel->GetX() - m_cancel->GetWidth() - 4, m_cancel->GetY(), m_cancel->GetWidth(), c));
    const std::int32_t fieldY = m_cancel->GetY() / 2 - m_field->GetHeight() / 2;
    const std::int32_t side = m_field->GetHeight();
    m_clear->SetRect(CRect(w - side - 4, fieldY, side, side));
    m_field->SetRect(CRect(x0, fieldY, m_clear->GetX() - x0 - 4, m_field->GetHeight()));
    // As high as the buttons beside it, so that two lines of the message fit.
    m_errorLabel->SetRect(CRect(x0, m_cancel->GetY(), m_ok->GetX() - x0 - 4, c));
}
