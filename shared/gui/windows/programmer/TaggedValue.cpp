/*
 * Builds, copies and compares values that carry a kind number and a field to go with it. Each
 * factory starts from an empty value and sets the kind and its field, so the remaining fields keep
 * their defaults, and Equals looks only at what the kind uses. Unsigned, bool and raw values share
 * m_number, as value, flag and byte count.
 */
#include "gui/windows/programmer/TaggedValue.h"

#include <algorithm>
#include <cstring>

CTaggedValue::CTaggedValue(const CCoordinate& coordinate) : m_kind(kCoordinate), m_coordinate(coordinate) {}

// Written out because a unique_ptr cannot be copied. The buffer has no length of its own: m_number
// must be its byte count whenever m_raw is set.
CTaggedValue::CTaggedValue(const CTaggedValue& other)
    : m_kind(other.m_kind)
    , m_time(other.m_time)
    , m_coordinate(other.m_coordinate)
    , m_colour(other.m_colour)
    , m_wave(other.m_wave)
    , m_handle(other.m_handle)
    , m_number(other.m_number)
    , m_text(other.m_text)
    , m_real(other.m_real)
{
    if (other.m_raw) {
        m_raw = std::make_unique<std::uint8_t[]>(other.m_number);
        std::copy_n(other.m_raw.get(), other.m_number, m_raw.get());
    }
}

CTaggedValue& CTaggedValue::operator=(const CTaggedValue& other)
{
    // The copy is finished before it is moved in, so an allocation that throws leaves this value
    // unchanged.
    if (this != &other) {
        CTaggedValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CTaggedValue CTaggedValue::OfText(const std::string& text)
{
    CTaggedValue value;
    value.m_kind = kText;
    value.m_text = text;
    return value;
}

CTaggedValue CTaggedValue::OfUnsigned(std::uint32_t number)
{
    CTaggedValue value;
    value.m_kind = kUnsigned;
    value.m_number = number;
    return value;
}

CTaggedValue CTaggedValue::OfBool(bool flag)
{
    // True and the unsigned number 1 hold the same m_number, but their kinds differ, so Equals
    // keeps them apart.
    CTaggedValue value;
    value.m_kind = kBool;
    value.m_number = flag ? 1 : 0;
    return value;
}

CTaggedValue CTaggedValue::OfFloat(float real)
{
    CTaggedValue value;
    value.m_kind = kFloat;
    value.m_real = real;
    return value;
}

CTaggedValue CTaggedValue::OfHandle(std::uint64_t handle)
{
    CTaggedValue value;
    value.m_kind = kHandle;
    value.m_handle = handle;
    return value;
}

CTaggedValue CTaggedValue::OfWave(const CShapeSetting& wave)
{
    CTaggedValue value;
    value.m_kind = kWave;
    value.m_wave = wave;
    return value;
}

CTaggedValue CTaggedValue::OfColour(const CColourValue& colour)
{
    CTaggedValue value;
    value.m_kind = kColour;
    value.m_colour = colour;
    return value;
}

CTaggedValue CTaggedValue::OfTime(const CTime& time)
{
    CTaggedValue value;
    value.m_kind = kTime;
    value.m_time = time;
    return value;
}

CTaggedValue CTaggedValue::OfRaw(const std::uint8_t* bytes, std::uint32_t count)
{
    CTaggedValue value;
    value.m_kind = kRaw;
    // Null bytes give a count of 0 whatever count was passed, so m_number never promises bytes
    // that are not there.
    if (bytes && count > 0) {
        value.m_number = count;
        value.m_raw = std::make_unique<std::uint8_t[]>(count);
        std::copy_n(bytes, count, value.m_raw.get());
    }
    return value;
}

bool CTaggedValue::Equals(const CTaggedValue& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case kText:
        return m_text == other.m_text;
    case kUnsigned:
    case kBool:
        return m_number == other.m_number;
    // Compared exactly, without a tolerance; a NaN is not equal even to itself.
    case kFloat:
        return m_real == other.m_real;
    case kHandle:
        return m_handle == other.m_handle;
    case kCoordinate:
        return m_coordinate.GetX() == other.m_coordinate.GetX() && m_coordinate.GetY() == other.m_coordinate.GetY();
    case kWave:
        return m_wave.Equals(other.m_wave);
    case kColour:
        return m_colour.Equals(other.m_colour);
    case kTime:
        return m_time.Equals(other.m_time);
    case kRaw:
        // Compared only as far as both buffers reach: a shorter buffer is
        // never read past its end.
        if (m_number != other.m_number)
            return false;
        // Two raw values without bytes are equal, although neither has a buffer.
        if (m_number == 0)
            return true;
        // A value that was moved from keeps its count but loses its buffer, so both pointers are
        // tested before memcmp.
        return m_raw && other.m_raw && std::memcmp(m_raw.get(), other.m_raw.get(), m_number) == 0;
    default:
        return false;
    }
}
