#pragma once
#include "gui/Area2.h"
#include "gui/dialogs/BackspaceHold.h"
#include "utils/time/WeekdayAndTime.h"

#include <array>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaEditField;

// "Weekday and Time": the days of a week, Monday to Sunday, and a time of
// day. A time text that does not read as a time is shown red and "Ok" is
// off, so a typing slip never becomes midnight. The days are kept as
// `date +%w` numbers them: bit 0 Sunday to bit 6 Saturday.
class CDialogWeekdayAndTime : public CArea2
{
public:
    explicit CDialogWeekdayAndTime(CArea2* parent);

    void SetValue(const CWeekdayAndTime& value);
    CWeekdayAndTime GetValue() const { return m_value; }
    void Validate();

    CAreaEditField* GetField() const { return m_field; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    // Monday 0 to Sunday 6, as they stand.
    CAreaCheckbox* GetDayBox(int place) const { return m_days[std::size_t(place)]; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    void ShowDays();
    void Confirm();

    CWeekdayAndTime m_value;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaEditField* m_field = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    std::array<CAreaCheckbox*, 7> m_days{};
    CBackspaceHold m_backspace;
};
