/*
 * Translates dates and times to and from payload bytes, keeps the last reported ones and derives
 * the clock's rate error. Both measurement calls use the time held at that moment, so StoreTime
 * must run with the fresh controller time before each of them.
 */
#include "engine/controllers/VessaClock.h"

namespace {

enum EDevice : std::uint32_t
{
    kSetDate = 14,
    kSetTime = 16,
};

// The seconds from one reading to the next; a reading that passed midnight
// counts on into the next day.
double SecondsBetween(const CTime& first, const CTime& second)
{
    // From 23:59:50 to 00:00:10 the difference is -86380, and adding a day gives 20. Only one
    // midnight can be recognised: a full day apart reads as 0.
    double seconds = second.GetTotalSeconds() - first.GetTotalSeconds();
    if (seconds < 0.0)
        seconds += CVessaClock::kSecondsPerDay;
    return seconds;
}

} // namespace

CDate CVessaClock::ReadDate(const CVessaMessage& reply)
{
    const std::uint8_t* data = reply.GetData();
    // Bytes 7 and 232 give the year 7 * 256 + 232 = 2024. The length is checked before any byte is
    // read.
    return reply.GetLength() == 4 ? CDate(data[0] << 8 | data[1], data[2], data[3]) : CDate();
}

CTime CVessaClock::ReadTime(const CVessaMessage& reply)
{
    const std::uint8_t* data = reply.GetData();
    return reply.GetLength() == 3 ? CTime(data[0], data[1], data[2]) : CTime();
}

CVessaMessage CVessaClock::DateRequest(const CDate& date)
{
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(date.GetYear() >> 8),
                                  static_cast<std::uint8_t>(date.GetYear() & 0xFF),
                                  static_cast<std::uint8_t>(date.GetMonth()), static_cast<std::uint8_t>(date.GetDay())};
    CVessaMessage request(kSetDate);
    request.SetData(bytes, sizeof bytes);
    return request;
}

CVessaMessage CVessaClock::TimeRequest(const CTime& time)
{
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(time.GetHours()),
                                  static_cast<std::uint8_t>(time.GetMinutes()),
                                  static_cast<std::uint8_t>(time.GetSeconds())};
    CVessaMessage request(kSetTime);
    request.SetData(bytes, sizeof bytes);
    return request;
}

bool CVessaClock::StoreDate(const CDate& date)
{
    if (!date.Differs(m_date))
        return false;
    m_date = date;
    return true;
}

bool CVessaClock::StoreTime(const CTime& time)
{
    if (time.Equals(m_timeOfDay))
        return false;
    m_timeOfDay = time;
    return true;
}

void CVessaClock::BeginMeasurement(const CTime& reference)
{
    m_firstControllerTime = m_timeOfDay;
    m_firstReferenceTime = reference;
}

double CVessaClock::EndMeasurement(const CTime& reference)
{
    const double controller = SecondsBetween(m_firstControllerTime, m_timeOfDay);
    const double referenced = SecondsBetween(m_firstReferenceTime, reference);
    // With 3606 controller seconds over 3600 reference seconds the result is about -0.00167:
    // negative means the controller runs fast, positive slow.
    return 1.0 - controller / referenced;
}
