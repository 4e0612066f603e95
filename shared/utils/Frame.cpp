/*
 * Implements the arithmetic, ordering and text form of CFrame by walking its nine floats in one
 * fixed order. Field supplies that order for the other methods, so its table and the member list
 * must stay in step with kFieldCount. Arithmetic results pass through Clamp, while FromText stores
 * numbers as read.
 */
#include "utils/Frame.h"

#include <cstdio>

namespace {
constexpr int kFieldCount = 9;
}

// Index must lie in 0..8; nothing checks it here.
float* CFrame::Field(int index)
{
    float* fields[kFieldCount] = {&m_blade1A, &m_blade1B, &m_blade2A, &m_blade2B, &m_blade3A,
                                  &m_blade3B, &m_blade4A, &m_blade4B, &m_rotation};
    return fields[index];
}

const float* CFrame::Field(int index) const
{
    return const_cast<CFrame*>(this)->Field(index);
}

bool CFrame::Equals(const CFrame& other) const
{
    for (int i = 0; i < kFieldCount; ++i)
        if (*Field(i) != *other.Field(i))
            return false;
    return true;
}

bool CFrame::IsLess(const CFrame& other) const
{
    // Frames with equal sums are neither less nor greater, even when Equals tells them apart.
    float mine = 0.0f;
    float theirs = 0.0f;
    for (int i = 0; i < kFieldCount; ++i)
    {
        mine += *Field(i);
        theirs += *other.Field(i);
    }
    return mine < theirs;
}

void CFrame::AddInPlace(const CFrame& other)
{
    for (int i = 0; i < kFieldCount; ++i)
        *Field(i) = Clamp(*Field(i) + *other.Field(i));
}

void CFrame::SubtractInPlace(const CFrame& other)
{
    // Clamping makes this no exact inverse of AddInPlace: 0.7 plus 0.6 stops at 1, and taking 0.6
    // away leaves 0.4.
    for (int i = 0; i < kFieldCount; ++i)
        *Field(i) = Clamp(*Field(i) - *other.Field(i));
}

void CFrame::Scale(float factor)
{
    for (int i = 0; i < kFieldCount; ++i)
        *Field(i) = Clamp(*Field(i) * factor);
}

std::string CFrame::ToText() const
{
    std::string text;
    char number[32];
    for (int i = 0; i < kFieldCount; ++i)
    {
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(*Field(i)));
        if (i > 0)
            text += ' ';
        text += number;
    }
    return text;
}

int CFrame::FromText(const std::string& text)
{
    float values[kFieldCount];
    const int read = std::sscanf(text.c_str(), "%f %f %f %f %f %f %f %f %f", &values[0], &values[1], &values[2],
                                 &values[3], &values[4], &values[5], &values[6], &values[7], &values[8]);
    if (read <= 0)
        return 0;
    for (int i = 0; i < read; ++i)
        *Field(i) = values[i];
    return read;
}
