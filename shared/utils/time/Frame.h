#pragma once
#include <array>
#include <string>

// The framing shutters of a fixture: four shutters with two blades each and
// the rotation of the whole frame, each a fraction kept within 0..1.
class CFrame
{
public:
    CFrame() = default;

    float SetBlade1A(float value) { return Set(kBlade1A, value); }
    float SetBlade1B(float value) { return Set(kBlade1B, value); }
    float SetBlade2A(float value) { return Set(kBlade2A, value); }
    float SetBlade2B(float value) { return Set(kBlade2B, value); }
    float SetBlade3A(float value) { return Set(kBlade3A, value); }
    float SetBlade3B(float value) { return Set(kBlade3B, value); }
    float SetBlade4A(float value) { return Set(kBlade4A, value); }
    float SetBlade4B(float value) { return Set(kBlade4B, value); }
    float SetRotation(float value) { return Set(kRotation, value); }
    float GetBlade1A() const { return m_values[kBlade1A]; }
    float GetBlade1B() const { return m_values[kBlade1B]; }
    float GetBlade2A() const { return m_values[kBlade2A]; }
    float GetBlade2B() const { return m_values[kBlade2B]; }
    float GetBlade3A() const { return m_values[kBlade3A]; }
    float GetBlade3B() const { return m_values[kBlade3B]; }
    float GetBlade4A() const { return m_values[kBlade4A]; }
    float GetBlade4B() const { return m_values[kBlade4B]; }
    float GetRotation() const { return m_values[kRotation]; }

    bool Equals(const CFrame& other) const;
    bool Differs(const CFrame& other) const { return !Equals(other); }
    // Compares the sums of the nine values only.
    bool IsLess(const CFrame& other) const;

    void AddInPlace(const CFrame& other);
    void SubtractInPlace(const CFrame& other);
    void Scale(float factor);

    // The nine values in field order as "%.9g", blank separated.
    std::string ToText() const;
    // Reads up to nine blank separated numbers into the fields in order, as
    // they are; fields past the last number read keep their values. Returns
    // how many numbers were read.
    int FromText(const std::string& text);

private:
    // The fields in their order of the text form.
    enum Field
    {
        kBlade1A,
        kBlade1B,
        kBlade2A,
        kBlade2B,
        kBlade3A,
        kBlade3B,
        kBlade4A,
        kBlade4B,
        kRotation,
        kFieldCount
    };

    // Not a number counts as 0, so a value always stays within 0..1.
    static float Clamp(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }
    float Set(Field field, float value) { return m_values[field] = Clamp(value); }

    std::array<float, kFieldCount> m_values = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
};
