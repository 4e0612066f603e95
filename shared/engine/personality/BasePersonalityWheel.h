#pragma once
#include <cstdint>
#include <string>

// What a personality wheel shares with its user-interface mirror: its label,
// its wheel part and its time, and the one feature test both sides answer
// from the same table.
class CBasePersonalityWheel
{
public:
    static constexpr float kDefaultTime = 5.0f;

    explicit CBasePersonalityWheel(int32_t part) : m_part(part) {}
    virtual ~CBasePersonalityWheel() = default;

    // The number of the wheel's ranges of a channel function; for function 2
    // "Idle" the number of idle ranges.
    virtual int CountFunction(int function) = 0;
    // Whether the wheel offers a feature (ids of AttributeFeatures.h).
    virtual bool HasFeature(uint32_t feature);
    virtual bool HasShake() = 0;
    virtual bool HasRotation() = 0;

    std::string GetLabel() const { return m_label; }
    int32_t GetPart() const { return m_part; }
    float GetTime() const { return m_time; }

protected:
    bool Has(int function) { return CountFunction(function) != 0; }

    std::string m_label;
    int32_t m_part;
    float m_time = kDefaultTime;
};
