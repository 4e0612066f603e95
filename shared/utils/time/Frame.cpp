/*
 * Does arithmetic, comparison and text conversion on nine values kept in one array in field order.
 * Adding, subtracting and scaling clamp each value on its own to 0..1, while FromText stores
 * numbers as read.
 */
#include "utils/time/Frame.h"

#include <cstdio>

bool CFrame::Equals(const CFrame& other) const
{
    return m_values == other.m_values;
}

bool CFrame::IsLess(const CFrame& other) const
{
    // Different frames with equal sums are not less than each other, so this order cannot replace
    // Equals.
    float mine = 0.0f;
    float theirs = 0.0f;
    for (int i = 0; i < kFieldCount; ++i)
    {
        mine += m_values[i];
        theirs += other.m_values[i];
    }
    return mine < theirs;
}

void CFrame::AddInPlace(const CFrame& other)
{
    // Clamping loses the excess: 0.8 + 0.5 is held at 1, and subtracting 0.5 again gives 0.5.
    for (int i = 0; i < kFieldCount; ++i)
        m_values[i] = Clamp(m_values[i] + other.m_values[i]);
}

void CFrame::SubtractInPlace(const CFrame& other)
{
    for (int i = 0; i < kFieldCount; ++i)
        m_values[i] = Clamp(m_values[i] - other.m_values[i]);
}

void CFrame::Scale(float factor)
{
    for (float& value : m_values)
        value = Clamp(value * factor);
}

std::string CFrame::ToText() const
{
    std::string text;
    char number[32];
    for (int i = 0; i < kFieldCount; ++i)
    {
        // Nine significant digits are enough to read the same float back.
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(m_values[i]));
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
        m_values[i] = values[i];
    return read;
}
