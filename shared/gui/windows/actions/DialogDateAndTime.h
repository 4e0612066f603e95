#pragma once
#include "gui/Area2.h"
#include "gui/dialogs/BackspaceHold.h"
#include "utils/time/DateAndTime.h"

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;

// "Date and Time": a calendar date (YYYY-MM-DD, "XXXX" or "XX" for any
// year, month or day) and a time of day. A date the calendar does not have
// (a 13th month, 31 April, day 40) or a time that does not read is shown
// red and "Ok" is off; any year's 29 February is a date. Tab moves between
// the two fields.
class CDialogDateAndTime : public CArea2
{
public:
    explicit CDialogDateAndTime(CArea2* parent);

    void SetValue(const CDateAndTime& value);
    CDateAndTime GetValue() const { return m_value; }
    // Whether the texts read as a date of the calendar and a time.
    static bool IsValidDate(const std::string& text);
    static bool ReadTime(const std::string& text, CTime& time);
    void Validate();

    CAreaEditField* GetDateField() const { return m_date; }
    CAreaEditField* GetTimeField() const { return m_time; }
    CAreaEditField* GetFocusedField() const { return m_focused; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    void ShowValue();
    void Confirm();
    void Focus(CAreaEditField* field);

    CDateAndTime m_value;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaEditField* m_date = nullptr;
    CAreaEditField* m_time = nullptr;
    CAreaEditField* m_focused = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CBackspaceHold m_backspace;
};
