// The dialogs that enter a trigger's value: a timecode at the trigger's own
// frame rate, a time of day on a set of weekdays, a calendar date and time,
// and a MIDI control. Texts that are not values show red with "Ok" off.
#include "../../widgets/WidgetTestSupport.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/actions/DialogDateAndTime.h"
#include "gui/windows/actions/DialogMidi.h"
#include "gui/windows/actions/DialogTimecode.h"
#include "gui/windows/actions/DialogWeekdayAndTime.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Refused text is recognised by this exact colour, so a change of the dialogs' red has to be made
// here as well.
const CColourRgba kRed(255, 0, 0, 255);

// The rate type is left as a new CTimecode has it. Tests that depend on the rate use AtRate
// instead.
CTimecode At(unsigned h, unsigned m, unsigned s, unsigned f)
{
    CTimecode timecode;
    timecode.SetHours(h);
    timecode.SetMinutes(m);
    timecode.SetSeconds(s);
    timecode.SetFrames(f);
    return timecode;
}

// A timecode of zero that carries a rate, which is how a dialog learns the rate before a text is
// read.
CTimecode AtRate(int rateType)
{
    CTimecode timecode;
    timecode.SetRateType(rateType);
    return timecode;
}

// A press and release inside the button with pointer button 1. It does not look whether the button
// is enabled, which lets a test click a disabled Ok and see that nothing happens.
void Click(CAreaButtonSoft* button)
{
    bool handled = false;
    button->OnPointerDown(CPoint(2, 2), 1, handled);
    button->OnPointerUp(CPoint(2, 2), handled);
}

// The order of the members matters: the resources are built before the root and destroyed after
// it, so the areas have them for their whole life.
struct DialogRoot
{
    widget_test::InstalledResources resources;
    CArea2 root{nullptr, false, 1280, 800};
};

TEST(DialogTimecodeTest, TextsAtTheTriggersRate)
{
    DialogRoot o;
    struct Case
    {
        const char* text;
        int rateType;
        bool taken;
    };
    // The last frame depends on the rate type: type 3 takes frame 29, type 1 takes 24 but not 29,
    // and type 0 refuses even 24. Hour 25, minute 60, a missing frame part and an empty text are
    // refused at type 3, while dots and a dash are accepted as separators.
    const Case cases[] = {
        {"23:59:59:29", 3, true},  {"23:59:59:29", 1, false}, {"23:59:59:24", 1, true},
        {"23:59:59:24", 0, false}, {"25:00:00:00", 3, false}, {"1:2:3", 3, false},
        {"", 3, false},            {"01.02.03-04", 3, true},  {"00:60:00:00", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at rate type " + std::to_string(c.rateType));
        CDialogTimecode dialog(&o.root);
        // The rate comes from the timecode set first, as the typed text has no place for it. With
        // the two calls swapped, the new timecode could replace the text under test.
        dialog.SetTimecode(AtRate(c.rateType));
        dialog.GetField()->SetText(c.text, false);
        // Validate is called by hand, so the outcome does not rest on whether setting the text
        // from code reports a change.
        dialog.Validate();
        EXPECT_EQ(dialog.GetOkButton()->IsEnabled(), c.taken);
        EXPECT_EQ(dialog.GetField()->GetTextColour() == kRed, !c.taken);
        // A refused text still gives a timecode, but one of all zeros at the trigger's rate. Ok
        // being off is therefore what tells a refused text from a real 00:00:00:00.
        const CTimecode read = dialog.GetTimecode();
        EXPECT_EQ(read.GetRateType(), c.rateType) << "the trigger's rate is kept";
        if (!c.taken) {
            EXPECT_EQ(read.ToText(), "00:00:00:00");
        }
    }
}

// Each field is stepped on its own and stops at its limits. Nothing wraps to the other end and
// nothing carries into the next field.
TEST(DialogTimecodeTest, IncrementsStopAtBothEnds)
{
    DialogRoot o;
    for (int rateType : {1, 3}) {
        SCOPED_TRACE(rateType);
        const int last = rateType == 1 ? 24 : 29;
        CDialogTimecode dialog(&o.root);
        CTimecode start = AtRate(rateType);
        start.SetHours(23);
        start.SetMinutes(59);
        start.SetSeconds(59);
        // Starting one frame short of the end lets the first click on the frames do something and
        // the other two hit the limit: at rate type 1, 23 becomes 24 and stays there.
        start.SetFrames(unsigned(last - 1));
        dialog.SetTimecode(start);
        for (int field = 0; field < 4; ++field)
            for (int i = 0; i < 3; ++i)
                Click(dialog.GetIncrementButton(field));
        char top[16];
        std::snprintf(top, sizeof top, "23:59:59:%02d", last);
        EXPECT_EQ(dialog.GetField()->GetText(), top);
        EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
        // Seventy clicks are more than the largest value, 59, so every field reaches zero and then
        // has clicks left over that must not take it below.
        for (int field = 0; field < 4; ++field)
            for (int i = 0; i < 70; ++i)
                Click(dialog.GetDecrementButton(field));
        EXPECT_EQ(dialog.GetField()->GetText(), "00:00:00:00");
    }
    // From a text that is no timecode the buttons start at 00:00:00:00.
    CDialogTimecode dialog(&o.root);
    dialog.GetField()->SetText("nonsense", false);
    // Button 1 is the minutes, counted from the hours at 0. The unreadable text counts as zero, so
    // one click gives 00:01:00:00.
    Click(dialog.GetIncrementButton(1));
    EXPECT_EQ(dialog.GetField()->GetText(), "00:01:00:00");
}

TEST(DialogTimecodeTest, ABackspaceHeldForASecondEmptiesTheFieldOnce)
{
    DialogRoot o;
    CDialogTimecode dialog(&o.root);
    dialog.SetTimecode(At(1, 2, 3, 4));
    bool handled = false;
    dialog.OnKeyDown(SDLK_BACKSPACE, handled);
    // The text is read after the key has gone down, so it does not matter what the press itself
    // takes away. What follows tests the hold alone.
    const std::string typed = dialog.GetField()->GetText();
    for (int i = 0; i < 9; ++i)
        dialog.OnTick(0.1);
    EXPECT_EQ(dialog.GetField()->GetText(), typed) << "not yet a second";
    // The tenth tick of 0.1 completes the second. The field is emptied, and as an empty text is no
    // timecode, Ok goes off too.
    dialog.OnTick(0.1);
    EXPECT_EQ(dialog.GetField()->GetText(), "");
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    // New text is put in while the key is still down. It must survive another half second,
    // otherwise a long hold would eat what was entered after the clearing.
    dialog.GetField()->SetText("00:00:01:00", false);
    dialog.OnTick(0.5);
    EXPECT_EQ(dialog.GetField()->GetText(), "00:00:01:00") << "one hold clears once";
    dialog.OnKeyUp(SDLK_BACKSPACE, handled);
}

// The weekday number `date +%w` gives the next day of that name.
int DateWeekday(const std::string& name)
{
    // LC_ALL=C keeps the English day names readable whatever the machine's language. "next Monday"
    // is a Monday on whatever day the test runs, and %w numbers the days from Sunday as 0 to
    // Saturday as 6.
    const std::string command = "LC_ALL=C date -d 'next " + name + "' +%w";
    // The pointer closes the pipe on each way out. If popen fails the pointer is null, pclose is
    // not called and the function gives -1.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    int day = -1;
    if (!pipe || std::fscanf(pipe.get(), "%d", &day) != 1)
        return -1;
    return day;
}

// The boxes stand from Monday to Sunday, but the stored bits follow the system's numbers from
// Sunday. The box at place 0 must give 1 << 1, which is 2, and the box at place 6 must give 1 <<
// 0, which is 1.
TEST(DialogWeekdayAndTimeTest, DaysAreNumberedAsTheSystemNumbersThem)
{
    DialogRoot o;
    const char* names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int place = 0; place < 7; ++place) {
        SCOPED_TRACE(names[place]);
        // A new dialog for each day starts with no box checked, so the value holds the one bit of
        // the box just pressed.
        CDialogWeekdayAndTime dialog(&o.root);
        const int day = DateWeekday(names[place]);
        ASSERT_GE(day, 0);
        bool handled = false;
        dialog.GetDayBox(place)->OnPointerDown(CPoint(2, 2), 1, handled);
        dialog.GetDayBox(place)->OnPointerUp(CPoint(2, 2), handled);
        ASSERT_TRUE(dialog.GetDayBox(place)->IsChecked());
        EXPECT_EQ(int(dialog.GetValue().GetDays()), 1 << day);
    }
    struct Case
    {
        std::uint8_t days;
        const char* text;
    };
    // 62 is bits 1 to 5, Monday to Friday. 65 is bit 6 and bit 0, Saturday and Sunday. 127 is all
    // seven.
    for (const Case& c : {Case{62, "Weekdays"}, Case{65, "Weekend"}, Case{127, "Everyday"}}) {
        CDialogWeekdayAndTime dialog(&o.root);
        dialog.SetValue(CWeekdayAndTime(CTime(7, 30, 0), c.days));
        // The mask is put together from the boxes and the system's day numbers, not from GetValue,
        // so a mistake made the same way in setting and reading would still be found.
        int checked = 0;
        for (int place = 0; place < 7; ++place)
            if (dialog.GetDayBox(place)->IsChecked())
                checked |= 1 << DateWeekday(names[place]);
        EXPECT_EQ(checked, c.days) << c.text;
        EXPECT_EQ(dialog.GetField()->GetText(), "07:30:00");
        // rfind with position 0 can match at the very start alone, so this checks that the text
        // begins with the name of the day set, whatever comes after it.
        EXPECT_EQ(dialog.GetValue().ToText().rfind(c.text, 0), 0u) << dialog.GetValue().ToText();
    }
}

TEST(DialogWeekdayAndTimeTest, ATimeThatDoesNotReadIsRefused)
{
    DialogRoot o;
    CDialogWeekdayAndTime dialog(&o.root);
    dialog.SetValue(CWeekdayAndTime(CTime(7, 30, 0), 62));
    dialog.GetField()->SetText("half past", false);
    dialog.Validate();
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog.GetField()->GetTextColour(), kRed);
    // The click goes to a disabled button. The result has to stay 0, which means the dialog is
    // still open.
    Click(dialog.GetOkButton());
    EXPECT_EQ(dialog.GetDialogResult(), 0);
    dialog.GetField()->SetText("20:15:00", false);
    dialog.Validate();
    Click(dialog.GetOkButton());
    EXPECT_EQ(dialog.GetDialogResult(), 1);
    EXPECT_EQ(dialog.GetValue().GetTime().ToText(true, true, false), "20:15:00");
    // The refused time in between has not cost the days set at the start: 62 is still there with
    // the new time.
    EXPECT_EQ(dialog.GetValue().GetDays(), 62);
}

TEST(DialogDateAndTimeTest, DatesOfTheCalendarAndPatterns)
{
    DialogRoot o;
    struct Case
    {
        const char* date;
        bool taken;
    };
    // An X leaves a part open, and a date is taken if some real day fits it: 29 February passes
    // without a year and in 2028, but not in 2027, which is no leap year. April ends at 30, months
    // 0 and 13 do not exist, and a date without its day part is refused.
    const Case cases[] = {
        {"XXXX-XX-24", true}, {"2028-02-29", true}, {"XXXX-02-29", true}, {"2027-02-29", false},
        {"2026-13-01", false}, {"2026-04-31", false}, {"2026-04-30", true}, {"2012-05-40", false},
        {"2026-00-01", false}, {"2026-05", false},   {"hello", false},      {"2026-XX-XX", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        CDialogDateAndTime dialog(&o.root);
        dialog.GetDateField()->SetText(c.date, false);
        // The time is a good one in each case, so Ok depends on the date alone.
        dialog.GetTimeField()->SetText("20:00:00", false);
        dialog.Validate();
        EXPECT_EQ(dialog.GetOkButton()->IsEnabled(), c.taken);
        EXPECT_EQ(dialog.GetDateField()->GetTextColour() == kRed, !c.taken);
    }
    CDialogDateAndTime dialog(&o.root);
    dialog.GetDateField()->SetText("XXXX-XX-24", false);
    dialog.GetTimeField()->SetText("20:00:00", false);
    dialog.Validate();
    Click(dialog.GetOkButton());
    ASSERT_EQ(dialog.GetDialogResult(), 1);
    const CDateAndTime value = dialog.GetValue();
    EXPECT_EQ(value.GetDate().ToText(), "XXXX-XX-24");
    // The day can be read as a number although the year and the month are still open.
    EXPECT_EQ(value.GetDate().GetDay(), 24u);
    EXPECT_EQ(value.GetTime().ToText(true, true, false), "20:00:00");

    // Tab goes back and forth and changes nothing.
    bool handled = false;
    EXPECT_EQ(dialog.GetFocusedField(), dialog.GetDateField());
    // Tab acts when the key is released. With two fields, the second Tab is back at the date.
    dialog.OnKeyUp(SDLK_TAB, handled);
    EXPECT_EQ(dialog.GetFocusedField(), dialog.GetTimeField());
    dialog.OnKeyUp(SDLK_TAB, handled);
    EXPECT_EQ(dialog.GetFocusedField(), dialog.GetDateField());
    EXPECT_EQ(dialog.GetValue().GetDate().ToText(), "XXXX-XX-24");
}

TEST(DialogMidiTest, ListsMarksAndOk)
{
    DialogRoot o;
    CDialogMidi dialog(&o.root);
    // Message 9 on channel -1, which stands for any channel, with index 64. The grids should show
    // this as a marked event, no marked channel and one marked index row.
    dialog.SetKey(CMidiKey(9, -1, 64));
    // GetCell answers through its reference arguments. The helper returns the text and passes the
    // mark on, so one call can check both.
    const auto cell = [&](CAreaGrid* grid, std::int32_t column, std::int32_t row, bool& marked) {
        std::string text;
        CColourRgba colour;
        dialog.GetCell(grid, column, row, text, colour, marked);
        return text;
    };
    bool marked = false;
    int channelsMarked = 0;
    for (std::int32_t row = 0; row < 16; ++row) {
        // Channels are stored from 0 but shown from 1, so row 2 reads "3" and gives channel 2 when
        // it is pressed further down.
        EXPECT_EQ(cell(dialog.GetChannelGrid(), 0, row, marked), std::to_string(row + 1));
        channelsMarked += marked ? 1 : 0;
    }
    EXPECT_EQ(channelsMarked, 0) << "any channel marks no row";
    const char* notes[] = {"C4", "C#4", "D4", "D#4", "E4", "F4", "F#4", "G4", "G#4", "A4", "A#4", "B4"};
    for (std::int32_t row = 0; row < 128; ++row) {
        const std::string name = cell(dialog.GetIndexGrid(), 1, row, marked);
        // The descriptions belong to the event: for Note On, index 60 to 71 show the octave from
        // C4 to B4 and the other rows a dash. The marked row 64 is an E4.
        if (row >= 60 && row <= 71)
            EXPECT_EQ(name, notes[row - 60]);
        else
            EXPECT_EQ(name, "-") << row;
        EXPECT_EQ(marked, row == 64);
    }
    EXPECT_EQ(cell(dialog.GetEventGrid(), 0, 1, marked), "Note On");
    EXPECT_TRUE(marked);
    // The key is valid but still the one the dialog was given, so there is nothing to confirm yet.
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());

    // Program Change: no descriptions; a channel replaces "any".
    dialog.PressRow(dialog.GetEventGrid(), 4);
    EXPECT_EQ(cell(dialog.GetIndexGrid(), 1, 60, marked), "-");
    dialog.PressRow(dialog.GetChannelGrid(), 2);
    EXPECT_EQ(dialog.GetKey().GetChannel(), 2);
    // Event rows and message numbers run in step, 8 apart: row 1 is message 9 and row 4 is message
    // 12.
    EXPECT_EQ(dialog.GetKey().GetMessage(), 12u);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());

    // A new trigger may take the key the dialog starts on.
    CDialogMidi fresh(&o.root);
    fresh.SetKey(CMidiKey());
    EXPECT_FALSE(fresh.GetOkButton()->IsEnabled());
    fresh.PressRow(fresh.GetEventGrid(), 1);
    // Row 1 is the event the new key already has, so the press changes nothing. It turns Ok on all
    // the same, otherwise a new trigger could not be given this key without choosing another one
    // first.
    EXPECT_FALSE(fresh.IsChanged());
    EXPECT_TRUE(fresh.GetOkButton()->IsEnabled());
    // The index rows end at 127. A press at 200 is dropped and not held at the last row, so the
    // index stays 0.
    fresh.PressRow(fresh.GetIndexGrid(), 200);
    EXPECT_EQ(fresh.GetKey().GetIndex(), 0u) << "below the rows";
}

} // namespace
