#pragma once
#include "gui/windows/programmer/ShapeSetting.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Coordinate.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <memory>
#include <string>

// A small copyable value of the programmer windows: a kind number and one
// field per kind. The position pad and the fanning dialog keep their points
// as lists of these, each a coordinate or empty. Unrelated to CArgument, with
// kind numbers of its own. A record owns its text and its raw bytes.
class CTaggedValue
{
public:
    static constexpr std::int32_t kText = 0;
    static constexpr std::int32_t kUnsigned = 1;
    static constexpr std::int32_t kBool = 2;
    static constexpr std::int32_t kFloat = 3;
    static constexpr std::int32_t kHandle = 5;
    static constexpr std::int32_t kCoordinate = 6;
    static constexpr std::int32_t kWave = 7;
    static constexpr std::int32_t kColour = 8;
    static constexpr std::int32_t kTime = 9;
    static constexpr std::int32_t kRaw = 10;
    static constexpr std::int32_t kNone = 26;

    // Empty (kind 26).
    CTaggedValue() = default;
    explicit CTaggedValue(const CCoordinate& coordinate);
    CTaggedValue(const CTaggedValue& other);
    CTaggedValue& operator=(const CTaggedValue& other);
    CTaggedValue(CTaggedValue&& other) noexcept = default;
    CTaggedValue& operator=(CTaggedValue&& other) noexcept = default;
    ~CTaggedValue() = default;

    static CTaggedValue OfText(const std::string& text);
    static CTaggedValue OfUnsigned(std::uint32_t number);
    static CTaggedValue OfBool(bool flag);
    static CTaggedValue OfFloat(float real);
    static CTaggedValue OfHandle(std::uint64_t handle);
    static CTaggedValue OfWave(const CShapeSetting& wave);
    static CTaggedValue OfColour(const CColourValue& colour);
    static CTaggedValue OfTime(const CTime& time);
    // A copy of count bytes; no buffer for a count of 0.
    static CTaggedValue OfRaw(const std::uint8_t* bytes, std::uint32_t count);

    std::int32_t GetKind() const { return m_kind; }
    const CCoordinate& GetCoordinate() const { return m_coordinate; }
    const CTime& GetTime() const { return m_time; }
    const CColourValue& GetColour() const { return m_colour; }
    const CShapeSetting& GetWave() const { return m_wave; }
    std::uint64_t GetHandle() const { return m_handle; }
    std::uint32_t GetNumber() const { return m_number; }
    const std::string& GetText() const { return m_text; }
    float GetReal() const { return m_real; }
    // Null without raw bytes; GetNumber bytes otherwise.
    const std::uint8_t* GetRaw() const { return m_raw.get(); }

    // Same kind and same value of that kind. Raw bytes are equal only with
    // equal counts and equal bytes. An empty record, or a kind without a
    // field, is never equal to anything, itself included.
    bool Equals(const CTaggedValue& other) const;

private:
    std::int32_t m_kind = kNone;
    CTime m_time;
    CCoordinate m_coordinate;
    CColourValue m_colour;
    CShapeSetting m_wave;
    std::uint64_t m_handle = 0;
    std::uint32_t m_number = 0;
    std::string m_text;
    float m_real = 0;
    std::unique_ptr<std::uint8_t[]> m_raw;
};
