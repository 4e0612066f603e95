#pragma once
#include <string>

// The framing shutters of a fixture: four shutters with two blades each and
// the rotation of the whole frame, each a fraction kept within 0..1.
class CFrame
{
public:
    CFrame() = default;

    float SetBlade1A(float value) { return m_blade1A = Clamp(value); }
    float SetBlade1B(float value) { return m_blade1B = Clamp(value); }
    float SetBlade2A(float value) { return m_blade2A = Clamp(value); }
    float SetBlade2B(float value) { return m_blade2B = Clamp(value); }
    float SetBlade3A(float value) { return m_blade3A = Clamp(value); }
    float SetBlade3B(float value) { return m_blade3B = Clamp(value); }
    float SetBlade4A(float value) { return m_blade4A = Clamp(value); }
    float SetBlade4B(float value) { return m_blade4B = Clamp(value); }
    float SetRotation(float value) { return m_rotation = Clamp(value); }
    float GetBlade1A() const { return m_blade1A; }
    float GetBlade1B() const { return m_blade1B; }
    float GetBlade2A() const { return m_blade2A; }
    float GetBlade2B() const { return m_blade2B; }
    float GetBlade3A() const { return m_blade3A; }
    float GetBlade3B() const { return m_blade3B; }
    float GetBlade4A() const { return m_blade4A; }
    float GetBlade4B() const { return m_blade4B; }
    float GetRotation() const { return m_rotation; }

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
    // Not a number counts as 0, so a value always stays within 0..1.
    static float Clamp(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }
    float* Field(int index);
    const float* Field(int index) const;

    float m_blade1A = 0.0f;
    float m_blade1B = 0.0f;
    float m_blade2A = 0.0f;
    float m_blade2B = 0.0f;
    float m_blade3A = 0.0f;
    float m_blade3B = 0.0f;
    float m_blade4A = 0.0f;
    float m_blade4B = 0.0f;
    float m_rotation = 0.5f;
};
