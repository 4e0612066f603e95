#pragma once
#include "engine/controllers/VessaMessage.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

// A controller's real-time clock as its driver keeps it: the date and time
// of day the controller reported last, the requests that set them, and the
// drift measurement that pairs each reference time the controller reports
// with the controller time read last. The calibration and the drift are in
// the driver's own number form; this class works out the clock's rate from
// the two pairs. Engine thread only, as the driver that owns it.
class CVessaClock
{
public:
    static constexpr double kSecondsPerDay = 86400.0;

    // A GetDate reply (year high byte first, month, day) or a GetTime or
    // GetReferenceTime reply (hours, minutes, seconds); a payload of
    // another length reads as the default date or time.
    static CDate ReadDate(const CVessaMessage& reply);
    static CTime ReadTime(const CVessaMessage& reply);
    // SetDate (14) and SetTime (16) in the same byte order as the replies.
    static CVessaMessage DateRequest(const CDate& date);
    static CVessaMessage TimeRequest(const CTime& time);

    // Keep the controller's date or time of day; false when it is the one held.
    bool StoreDate(const CDate& date);
    bool StoreTime(const CTime& time);
    CDate GetDate() const { return m_date; }
    CTime GetTime() const { return m_timeOfDay; }

    // The first reference time of a measurement, paired with the controller
    // time held.
    void BeginMeasurement(const CTime& reference);
    // The second, paired likewise: the clock's rate error
    // 1 - (c2 - c1) / (r2 - r1), a reading that passed midnight counting on
    // into the next day. Equal reference times give a number that is not
    // finite.
    double EndMeasurement(const CTime& reference);

private:
    CDate m_date;
    CTime m_timeOfDay;
    CTime m_firstControllerTime;
    CTime m_firstReferenceTime;
};
