/*
 * Edits a date and a time as two text fields and holds the result in m_value. Each change of a
 * text runs Validate, which colours the fields and switches Ok, but m_value changes only through
 * SetValue or Confirm. ShowValue goes the other way and writes m_value back over both texts. Keys
 * go to the dialog, which applies them to the text of m_focused, so one field must be in focus
 * from the constructor on.
 */
#include "gui/windows/actions/DialogDateAndTime.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

#include <cctype>

namespace {

const CColourRgba kRed(255, 0, 0, 255);

// One part of a date text: "X"s for any (-1), else its decimal number.
bool ReadPart(const std::string& part, long& value)
{
    // The empty part must be refused here, as the loop below would leave it counting as all "X".
    // At most four characters also keep std::stol in range.
    if (part.empty() || part.size() > 4)
        return false;
    bool any = true;
    bool digits = true;
    for (char c : part) {
        any = any && (c == 'X' || c == 'x');
        digits = digits && std::isdigit(static_cast<unsigned char>(c));
    }
    if (any) {
        value = -1;
        return true;
    }
    // A mix such as "2X" is neither all "X" nor all digits and is refused.
    if (!digits)
        return false;
    value = std::stol(part);
    return true;
}

} // namespace

CDialogDateAndTime::CDialogDateAndTime(CArea2* parent)
    : CArea2(parent, false, 600, 350), m_value(CDate(2007, 1, 1), CTime())
{
    SetName("CDialogDateAndTime");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Date and Time", true, true);
    AddChild(m_captionBar);
    const auto makeField = [this](const char* name) {
        auto* field = new CAreaEditField(this, false, true);
        field->SetName(name);
        field->SetLabel(name, true);
        field->SetOnChange(this, [](void* owner, CAreaEditField*) {
            static_cast<CDialogDateAndTime*>(owner)->Validate();
        });
        field->SetOnPress(this, [](void* owner, CAreaEditField* pressed) {
            static_cast<CDialogDateAndTime*>(owner)->Focus(pressed);
        });
        AddChild(field);
        return field;
    };
    m_date = makeField("Date");
    m_time = makeField("Time");
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_ok = dialog_look::AddCloseButton(this, true);
    // Ok goes through Confirm, so the texts are read into m_value before the dialog closes.
    m_ok->SetOnClick(this, [](void* owner, CAreaButton*) { static_cast<CDialogDateAndTime*>(owner)->Confirm(); });
    Focus(m_date);
    // Comes after the fields and Ok are made, because Validate uses all three.
    ShowValue();
}

void CDialogDateAndTime::Focus(CAreaEditField* field)
{
    // The old field lets go before the new one grabs, so only one of the two holds the focus.
    if (m_focused && m_focused != field)
        m_focused->GrabFocus(false);
    m_focused = field;
    field->GrabFocus(true);
    SetFocus(field);
}

void CDialogDateAndTime::SetValue(const CDateAndTime& value)
{
    m_value = value;
    ShowValue();
}

void CDialogDateAndTime::ShowValue()
{
    m_date->SetText(m_value.GetDate().ToText(), false);
    m_time->SetText(m_value.GetTime().ToText(true, true, false), false);
    Validate();
}

bool CDialogDateAndTime::IsValidDate(const std::string& text)
{
    std::string parts[3];
    std::size_t count = 0;
    for (char c : text) {
        if (c == '-') {
            // A third dash ends the reading before parts[3] could be touched. "2024-02-29" gives
            // "2024", "02" and "29".
            if (++count > 2)
                return false;
        } else {
            parts[count] += c;
        }
    }
    if (count != 2)
        return false;
    long year = 0;
    long month = 0;
    long day = 0;
    if (!ReadPart(parts[0], year) || !ReadPart(parts[1], month) || !ReadPart(parts[2], day))
        return false;
    // An "X" part is -1 and passes these tests; a month or day written as 0 does not.
    if (month == 0 || month > 12 || day == 0 || day > 31)
        return false;
    // With the month or day left open there is no month length to check, so "XXXX-XX-31" is valid.
    // Past this line month is 1 to 12 and can index kDays.
    if (month < 0 || day < 0)
        return true;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1])
        return false;
    // The 29th of February is a date in a leap year and in any year.
    const bool leap = year < 0 || (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
    // February counts 29 days in the table, so the leap rule is applied here: 29 February passes
    // for 2000 and 2024 but not for 1900 or 2023.
    return !(month == 2 && day == 29 && !leap);
}

bool CDialogDateAndTime::ReadTime(const std::string& text, CTime& time)
{
    // The second way of reading is tried only when the first fails.
    return time.ParseCString(text.c_str()) || time.ParseText(text);
}

void CDialogDateAndTime::Validate()
{
    CTime time;
    const bool dateValid = IsValidDate(m_date->GetText());
    const bool timeValid = ReadTime(m_time->GetText(), time);
    m_date->SetTextColour(dateValid ? GetTextColour() : kRed);
    m_time->SetTextColour(timeValid ? GetTextColour() : kRed);
    m_ok->SetEnabled(dateValid && timeValid);
}

void CDialogDateAndTime::Confirm()
{
    CTime time;
    // Both texts are checked before m_value is touched, so it never takes a new date with an old
    // time. A failure leaves the dialog open.
    if (!IsValidDate(m_date->GetText()) || !ReadTime(m_time->GetText(), time))
        return;
    CDate date;
    date.ParseCString(m_date->GetText().c_str());
    m_value.SetDate(date);
    m_value.SetTime(time);
    SetDialogResult(1);
    ShowValue();
}

void CDialogDateAndTime::OnKeyDown(int key, bool& handled)
{
    // Tab is claimed here but moves the focus only when it is let go, in OnKeyUp.
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel) || key == SDLK_TAB) {
        handled = true;
        return;
    }
    // The key works on a copy, which goes back to the field only if the key changed or was
    // accepted for the text.
    std::string text = m_focused->GetText();
    bool applied = false;
    ApplyKeyToText(key, text, applied);
    if (key == SDLK_BACKSPACE)
        m_backspace.Press();
    if (applied) {
        handled = true;
        m_focused->SetText(text, false);
        Validate();
    }
}

void CDialogDateAndTime::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_BACKSPACE)
        m_backspace.Release();
    if (key == SDLK_TAB) {
        Focus(m_focused == m_date ? m_time : m_date);
        handled = true;
    } else if (dialog_look::WorkButtons(key, false, m_ok, m_cancel)) {
        handled = true;
    }
}

void CDialogDateAndTime::OnTick(double seconds)
{
    if (m_backspace.Tick(seconds)) {
        // The typed texts give way to the value as it stands.
        ShowValue();
    }
}

void CDialogDateAndTime::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t x = m_captionBar->GetWidth() + 4;
    // At 600 by 350 a button is (350 - 16) / 5 = 66 high and both start at y 284, Ok from x 396 to
    // 496 and Cancel from 500.
    const std::int32_t buttonHeight = (h - 16) / 5;
    m_cancel->SetRect(CRect(w - 100, h - buttonHeight, 100, buttonHeight));
    m_ok->SetRect(CRect(w - 204, h - buttonHeight, 100, buttonHeight));
    // A field that has no height yet is given 40, which centres it at y 155 in a height of 350.
    const std::int32_t fieldHeight = m_date->GetHeight() > 0 ? m_date->GetHeight() : 40;
    m_date->SetRect(CRect(x, (h - fieldHeight) / 2, 200, fieldHeight));
    m_time->SetRect(CRect(x + 204, (h - fieldHeight) / 2, 200, fieldHeight));
}
