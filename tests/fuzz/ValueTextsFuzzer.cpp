// libFuzzer entry for the texts of plain values that files, panels and peers
// hand in: IPv4 addresses, times (storage and typed forms), dates, dates with
// times, weekdays with times, timecodes and cue numbers. Every input goes
// through all of them.
//
// Checks: a reader that gives false leaves the value as it was; what was read
// is written, and that text reads back to a value that writes the same text
// and reads back to itself. (Some texts keep less than the value holds, such
// as hundredths where the value has milliseconds: the first write may round.)
// Addresses, timecodes and cue numbers lose nothing and must read back equal.

#include "FuzzSupport.h"

#include "utils/cues/CueNumber.h"
#include "utils/cues/CueNumberText.h"
#include "utils/net/AddressTexts.h"
#include "utils/net/IpAddress.h"
#include "utils/net/IpAddressText.h"
#include "utils/time/Date.h"
#include "utils/time/DateAndTime.h"
#include "utils/time/Time.h"
#include "utils/time/Timecode.h"
#include "utils/time/WeekdayAndTime.h"

#include <cstdint>
#include <string>

namespace {

void FuzzIpAddress(const std::string& text)
{
    CIpAddress address;
    address.Parse("10.1.2.3:4");
    const CIpAddress before = address;
    const bool valid = CIpAddress::IsValidText(text);
    if (!address.Parse(text)) {
        fuzz::Check(!valid, "an address text called valid does not read");
        fuzz::Check(IsSameIpAddress(address, before), "an address text that does not read changed the address");
        return;
    }
    fuzz::Check(valid, "an address text that reads is not called valid");
    CIpAddress back;
    fuzz::Check(back.Parse(FormatIpv4WithPort(address)), "a written address does not read");
    fuzz::Check(IsSameIpAddress(back, address), "a written address reads back to another");
    CIpAddress dotted;
    fuzz::Check(dotted.Parse(FormatIpAddress(address)) && dotted.Equals(address),
                "a dotted address reads back to another");
}

// A time that was read, written in the storage form, reads back to itself.
void CheckTimeRoundTrip(const CTime& time, const std::string& text, const char* reader)
{
    const std::string written = time.ToStorageText();
    CTime back(1, 2, 3);
    if (!back.ParseText(written))
        fuzz::Fail(std::string(reader) + " \"" + text + "\" wrote \"" + written + "\", which does not read");
    if (back.ToStorageText() != written)
        fuzz::Fail(std::string(reader) + " \"" + text + "\" wrote \"" + written + "\", which reads back as \"" +
                   back.ToStorageText() + "\"");
    CTime again;
    fuzz::Check(again.ParseText(written) && again.Equals(back), "a written time does not read back to itself");
}

void FuzzTime(const std::string& text)
{
    const CTime before(1, 2, 3);
    CTime stored = before;
    if (stored.ParseText(text))
        CheckTimeRoundTrip(stored, text, "the storage reader");
    else
        fuzz::Check(stored.Equals(before) && stored.ToStorageText() == before.ToStorageText(),
                    "a time text that does not read changed the time");

    CTime typed = before;
    if (typed.ParseUserText(text))
        CheckTimeRoundTrip(typed, text, "the typed reader");
    else
        fuzz::Check(typed.Equals(before) && typed.ToStorageText() == before.ToStorageText(),
                    "a typed time that does not read changed the time");

    CTime scanned = before;
    if (scanned.ParseCString(text.c_str()))
        CheckTimeRoundTrip(scanned, text, "the C-text reader");

    const CTime constructed(text);
    CheckTimeRoundTrip(constructed, text, "the typed constructor");
    (void)constructed.ToDurationText();
    (void)constructed.ToText(true, true, true);
    char buffer[16];
    constructed.FormatInto(buffer, sizeof buffer, true);
}

void FuzzDate(const std::string& text)
{
    for (int reader = 0; reader < 2; ++reader) {
        CDate date;
        if (reader == 0)
            date.ParseText(text);
        else
            date.ParseCString(text.c_str());
        // Each reader reads back what it read: the laxer one keeps years
        // outside the range the dashed form holds to.
        const std::string written = date.ToText();
        CDate back(2010, 5, 6);
        if (reader == 0)
            back.ParseText(written);
        else
            back.ParseCString(written.c_str());
        if (back.Differs(date) || back.ToText() != written)
            fuzz::Fail("the date \"" + text + "\" wrote \"" + written + "\", which reads back as \"" + back.ToText() +
                       "\"");
        (void)date.GetWeekday();
        (void)date.GetDayNumber();
        (void)date.ToCompactText();
    }

    CDateAndTime dateAndTime;
    dateAndTime.FromText(text.c_str());
    const std::string written = dateAndTime.ToText();
    CDateAndTime back;
    back.FromText(written.c_str());
    if (back.ToText() != written)
        fuzz::Fail("the date and time \"" + text + "\" wrote \"" + written + "\", which reads back as \"" +
                   back.ToText() + "\"");
}

void FuzzWeekdayAndTime(const std::string& text)
{
    CWeekdayAndTime value;
    value.FromText(text);
    const std::string written = value.ToText();
    CWeekdayAndTime back;
    back.FromText(written);
    CWeekdayAndTime again;
    again.FromText(back.ToText());
    if (!(again == back) || back.ToText() != written)
        fuzz::Fail("the weekday and time \"" + text + "\" wrote \"" + written + "\", which reads back as \"" +
                   back.ToText() + "\"");
}

void FuzzTimecode(const std::string& text)
{
    CTimecode timecode;
    timecode.ParseText("01:02:03:04");
    const CTimecode before = timecode;
    if (!timecode.ParseText(text)) {
        fuzz::Check(timecode.Equals(before) && timecode.ToText() == before.ToText(),
                    "a timecode text that does not read changed the timecode");
        return;
    }
    const std::string written = timecode.ToText();
    CTimecode back;
    if (!back.ParseText(written) || !back.Equals(timecode) || back.ToText() != written)
        fuzz::Fail("the timecode \"" + text + "\" wrote \"" + written + "\", which does not read back");
}

void FuzzCueNumber(const std::string& text)
{
    for (const CCueNumber number : {CCueNumber::FromText(text), CCueNumber::FromOneBasedText(text)}) {
        const std::string written = CueNumberToText(number);
        fuzz::Check(written == number.ToText(), "the two writers of a cue number differ");
        const CCueNumber back = CCueNumber::FromText(written);
        if (!back.Equals(number))
            fuzz::Fail("the cue number \"" + text + "\" wrote \"" + written + "\", which reads back as \"" +
                       back.ToText() + "\"");
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzIpAddress(text);
    FuzzTime(text);
    FuzzDate(text);
    FuzzWeekdayAndTime(text);
    FuzzTimecode(text);
    FuzzCueNumber(text);
    return 0;
}
