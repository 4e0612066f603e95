#pragma once
#include <cstdint>

// An effect shape number with its three small settings, as a tagged value
// carries it. The second setting is signed: a shape swept backwards differs
// from the same shape swept forwards.
class CShapeSetting
{
public:
    CShapeSetting() = default;
    CShapeSetting(std::uint32_t shape, std::uint8_t first, std::int8_t second, std::uint8_t third)
        : m_shape(shape)
        , m_first(first)
        , m_second(second)
        , m_third(third)
    {
    }

    // All four fields 0.
    void Clear();
    // True when all four fields are equal.
    bool Equals(const CShapeSetting& other) const;

    std::uint32_t GetShape() const { return m_shape; }
    std::uint8_t GetFirst() const { return m_first; }
    std::int8_t GetSecond() const { return m_second; }
    std::uint8_t GetThird() const { return m_third; }

private:
    std::uint32_t m_shape = 0;
    std::uint8_t m_first = 0;
    std::int8_t m_second = 0;
    std::uint8_t m_third = 0;
};
