/*
 * Edits a timecode as text, with the field's text as the only store of the current time. Typing,
 * the step buttons and the Backspace hold all change that text and then run Validate, which sets
 * its colour and the state of Ok. GetTimecode parses the text afresh at each call. m_rateType sits
 * beside the text and limits the frame number, so it has to be set before the text is judged.
 */
#include "gui/windows/actions/DialogTimecode.h"

#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

namespace {

const CColourRgba kRed(255, 0, 0, 255);

} // namespace

CDialogTimecode::CDialogTimecode(CArea2* parent) : CArea2(parent, false, 500, 250)
{
    SetName("CDialogTimecode");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Set Time", true, true);
    AddChild(m_captionBar);
    m_field = new CAreaEditField(this, false, true);
    m_field->SetName("timecode");
    m_field->SetFontSize(22);
    m_field->SetLabel("HH:MM:SS:FF", false);
    m_field->GrabFocus(true);
    m_field->SetOnChange(this, [](void* owner, CAreaEditField*) { static_cast<CDialogTimecode*>(owner)->Validate(); });
    AddChild(m_field);
    m_label = new CAreaLabel(this, false, false);
    m_label->SetText("HH:MM:SS:FF", false, false);
    AddChild(m_label);
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    // Index i is the field (hours, minutes, seconds, frames) in both arrays; Step relies on that
    // order and Layout places the buttons by it.
    for (std::size_t i = 0; i < 4; ++i) {
        for (bool up : {true, false}) {
            auto* button = new CAreaButtonSoft(this, false);
            // Without a glyph manager the buttons are still made, only without an icon.
            if (glyphs)
                button->SetIcon(glyphs->GetImage("display", up ? "plus" : "minus", 32));
            button->SetAutoRepeat(true);
            button->SetOnClick(this, &CDialogTimecode::OnButton);
            AddChild(button);
            (up ? m_plus : m_minus)[i] = button;
        }
    }
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_ok = dialog_look::AddCloseButton(this, true);
    SetFocus(m_field);
    // Comes last because Validate switches m_ok, which must exist by then.
    Validate();
}

void CDialogTimecode::SetTimecode(const CTimecode& timecode)
{
    // The rate is stored before Validate runs, or the new frames would be judged by the old rate.
    m_rateType = timecode.GetRateType();
    m_field->SetText(timecode.ToText(), false);
    Validate();
}

bool CDialogTimecode::IsValidText(const std::string& text) const
{
    CTimecode timecode;
    // Parsing alone does not apply the dialog's rate, so the frames are compared with it here: at
    // 25 frames per second, 24 passes and 25 is refused.
    return timecode.ParseText(text) && int(timecode.GetFrames()) < TimecodeFramesPerSecond(m_rateType);
}

CTimecode CDialogTimecode::GetTimecode() const
{
    CTimecode timecode;
    // Set before the text is tested, so even the result for unreadable text carries the dialog's
    // rate.
    timecode.SetRateType(m_rateType);
    if (!IsValidText(m_field->GetText()))
        return timecode;
    timecode.ParseText(m_field->GetText());
    return timecode;
}

void CDialogTimecode::Validate()
{
    const bool valid = IsValidText(m_field->GetText());
    m_ok->SetEnabled(valid);
    m_field->SetTextColour(valid ? GetTextColour() : kRed);
}

void CDialogTimecode::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CDialogTimecode*>(owner)->Step(button);
}

void CDialogTimecode::Step(CAreaButton* button)
{
    // Starts from the parsed text. If that does not read, the step works on the default timecode
    // and the result replaces the text.
    CTimecode timecode = GetTimecode();
    for (std::size_t i = 0; i < 4; ++i) {
        if (button == m_plus[i]) {
            switch (i) {
            case 0: timecode.IncrementHours(); break;
            case 1: timecode.IncrementMinutes(); break;
            case 2: timecode.IncrementSeconds(); break;
            // Frames stop at the top and do not carry into the seconds: at 25 frames per second,
            // 23 becomes 24 and 24 stays.
            default:
                // The last frame is the rate's own.
                if (int(timecode.GetFrames()) + 1 < TimecodeFramesPerSecond(m_rateType))
                    timecode.IncrementFrames();
                break;
            }
        } else if (button == m_minus[i]) {
            switch (i) {
            case 0: timecode.DecrementHours(); break;
            case 1: timecode.DecrementMinutes(); break;
            case 2: timecode.DecrementSeconds(); break;
            default: timecode.DecrementFrames(); break;
            }
        } else {
            // This pair does not hold the button, so the next is tried. A match falls through to
            // the lines below, which write the text back and leave.
            continue;
        }
        m_field->SetText(timecode.ToText(), false);
        Validate();
        return;
    }
}

void CDialogTimecode::OnKeyDown(int key, bool& handled)
{
    // These keys are taken even when they work no button, so they are not applied to the text.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
        dialog_look::WorkButtons(key, true, m_ok, m_cancel);
        handled = true;
        return;
    }
    // Up and Down work the frame buttons, index 3. The press is held until OnKeyUp sends the
    // matching release.
    if (key == SDLK_UP || key == SDLK_DOWN) {
        (key == SDLK_UP ? m_plus : m_minus)[3]->SimulatePress();
        handled = true;
        return;
    }
    std::string text = m_field->GetText();
    bool applied = false;
    ApplyKeyToText(key, text, applied);
    // Starts the hold that OnTick measures; the same key press may also edit the text through
    // ApplyKeyToText.
    if (key == SDLK_BACKSPACE)
        m_backspace.Press();
    // A key that was not applied leaves handled as it was.
    if (applied) {
        handled = true;
        m_field->SetText(text, false);
        Validate();
    }
}

void CDialogTimecode::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_BACKSPACE)
        m_backspace.Release();
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
        dialog_look::WorkButtons(key, false, m_ok, m_cancel);
        handled = true;
    } else if (key == SDLK_UP || key == SDLK_DOWN) {
        (key == SDLK_UP ? m_plus : m_minus)[3]->SimulateRelease();
        handled = true;
    }
}

void CDialogTimecode::OnTick(double seconds)
{
    // Once the hold is long enough the whole field is emptied, and the empty text is judged like
    // any other.
    if (m_backspace.Tick(seconds)) {
        m_field->SetText("", false);
        Validate();
    }
}

void CDialogTimecode::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t x = m_captionBar->GetWidth() + 4;
    // Seven tenths of the free width, multiplied before dividing because 7 / 10 in integers is 0.
    // With x at 44 and a width of 500, 452 * 7 / 10 gives 316.
    const std::int32_t fieldWidth = (w - 4 - x) * 7 / 10;
    const std::int32_t fieldY = (h - 50) / 2;
    m_field->SetRect(CRect(x, fieldY, fieldWidth, 50));
    // Three parts with gaps of 4: at height 250 a button is 79 high, Cancel starts at 171, Ok at
    // 88 and the label above gets 84.
    const std::int32_t buttonHeight = (h - 12) / 3;
    m_cancel->SetRect(CRect(w - 100, h - buttonHeight, 100, buttonHeight));
    m_ok->SetRect(CRect(w - 100, m_cancel->GetY() - 4 - buttonHeight, 100, buttonHeight));
    m_label->SetRect(CRect(w - 100, 0, 100, std::max(m_ok->GetY() - 4, 0)));
    // An offset of 54 is the row height of 50 and a gap of 4. With the field at 100, the plus row
    // starts at 46 and the minus row at 154.
    DistributeAreas({m_plus[0], m_plus[1], m_plus[2], m_plus[3]}, CRect(x, fieldY - 54, fieldWidth, 50), 4, true);
    DistributeAreas({m_minus[0], m_minus[1], m_minus[2], m_minus[3]}, CRect(x, fieldY + 54, fieldWidth, 50), 4,
                    true);
}
