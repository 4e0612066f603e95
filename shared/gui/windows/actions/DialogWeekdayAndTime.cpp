/*
 * Edits a set of weekdays together with a time of day. The two parts are stored differently: a day
 * box writes to m_value as soon as it changes, while the typed time stays text in the field until
 * Confirm parses it into m_value. Day changes are therefore in m_value even if the dialog is not
 * confirmed. Validate colours the text and switches Ok after each edit, and Confirm sets the
 * result to 1.
 */
#include "gui/windows/actions/DialogWeekdayAndTime.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

namespace {

const CColourRgba kRed(255, 0, 0, 255);
// Shares its order with kDayNumbers and m_days: index 6 is the Sunday box, whose day number is 0,
// not 6.
constexpr const char* kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
// The day number of each box: Sunday is 0.
constexpr int kDayNumbers[] = {1, 2, 3, 4, 5, 6, 0};

// Used by both Validate and Confirm, so the text that enables Ok is the text Confirm accepts.
bool ReadTime(const std::string& text, CTime& time)
{
    return time.ParseUserText(text);
}

} // namespace

CDialogWeekdayAndTime::CDialogWeekdayAndTime(CArea2* parent) : CArea2(parent, false, 600, 350)
{
    SetName("CDialogWeekdayAndTime");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Weekday and Time", true, true);
    AddChild(m_captionBar);
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        auto* box = new CAreaCheckbox(this, true);
        box->SetName(kDayNames[i]);
        box->SetText(kDayNames[i], true);
        // Finds the box by pointer to get its day number, stores its state in m_value and then
        // sets all boxes from m_value, which stays the reference for what is shown.
        box->SetOnChange(this, [](void* owner, CAreaCheckbox* changed) {
            auto* self = static_cast<CDialogWeekdayAndTime*>(owner);
            for (std::size_t d = 0; d < self->m_days.size(); ++d)
                if (self->m_days[d] == changed)
                    self->m_value.SetDay(kDayNumbers[d], changed->IsChecked());
            self->ShowDays();
        });
        AddChild(box);
        m_days[i] = box;
    }
    m_field = new CAreaEditField(this, false, true);
    m_field->SetName("time");
    m_field->SetLabel("Time", true);
    m_field->GrabFocus(true);
    m_field->SetOnChange(this, [](void* owner, CAreaEditField*) {
        static_cast<CDialogWeekdayAndTime*>(owner)->Validate();
    });
    AddChild(m_field);
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_ok = dialog_look::AddCloseButton(this, true);
    // Ok goes through Confirm so that the time is stored before the dialog gets its result.
    m_ok->SetOnClick(this, [](void* owner, CAreaButton*) { static_cast<CDialogWeekdayAndTime*>(owner)->Confirm(); });
    SetFocus(m_field);
    // Runs last, since it fills the field, the boxes and the state of Ok, which must all exist.
    SetValue(m_value);
}

void CDialogWeekdayAndTime::SetValue(const CWeekdayAndTime& value)
{
    // Stored first because both the field text and ShowDays read from m_value.
    m_value = value;
    m_field->SetText(m_value.GetTime().ToText(true, true, false), false);
    ShowDays();
    Validate();
}

void CDialogWeekdayAndTime::ShowDays()
{
    for (std::size_t i = 0; i < m_days.size(); ++i)
        m_days[i]->SetChecked(m_value.IsDaySet(kDayNumbers[i]));
}

// Only judges the text; the parsed time is dropped, so m_value keeps its earlier time while the
// user types.
void CDialogWeekdayAndTime::Validate()
{
    CTime time;
    const bool valid = ReadTime(m_field->GetText(), time);
    m_ok->SetEnabled(valid);
    m_field->SetTextColour(valid ? GetTextColour() : kRed);
}

void CDialogWeekdayAndTime::Confirm()
{
    CTime time;
    // Parsed again because Validate keeps no result; text that does not read leaves the value and
    // the dialog as they are.
    if (!ReadTime(m_field->GetText(), time))
        return;
    m_value.SetTime(time);
    SetDialogResult(1);
}

void CDialogWeekdayAndTime::OnKeyDown(int key, bool& handled)
{
    // Keys that work Ok or Cancel stop here, so they neither edit the text nor start the Backspace
    // hold.
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel)) {
        handled = true;
        return;
    }
    std::string text = m_field->GetText();
    bool applied = false;
    ApplyKeyToText(key, text, applied);
    if (key == SDLK_BACKSPACE)
        m_backspace.Press();
    if (applied) {
        handled = true;
        m_field->SetText(text, false);
        Validate();
    }
}

void CDialogWeekdayAndTime::OnKeyUp(int key, bool& handled)
{
    // The hold ends before the buttons are looked at, so releasing Backspace stops it in any case.
    if (key == SDLK_BACKSPACE)
        m_backspace.Release();
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogWeekdayAndTime::OnTick(double seconds)
{
    // A long hold clears the time text only; the days in m_value stay set.
    if (m_backspace.Tick(seconds)) {
        m_field->SetText("", false);
        Validate();
        ShowDays();
    }
}

void CDialogWeekdayAndTime::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t x = m_captionBar->GetWidth() + 4;
    DistributeAreas({nullptr, m_days[0], m_days[1], m_days[2], m_days[3], m_days[4], m_days[5], m_days[6], nullptr},
                    CRect(x, 0, 200, h), 4, false);
    // At height 350 this gives 66, so both buttons start at 284. Ok sits 204 from the right edge:
    // two widths of 100 and a gap of 4.
    const std::int32_t buttonHeight = (h - 16) / 5;
    m_cancel->SetRect(CRect(w - 100, h - buttonHeight, 100, buttonHeight));
    m_ok->SetRect(CRect(w - 204, h - buttonHeight, 100, buttonHeight));
    // Keeps the field's own height, or 40 while it has none. At height 350, a field of 40 starts
    // at 155, centred beside the 200 wide day column and its gap of 4.
    const std::int32_t fieldHeight = m_field->GetHeight() > 0 ? m_field->GetHeight() : 40;
    m_field->SetRect(CRect(x + 204, (h - fieldHeight) / 2, 200, fieldHeight));
}
