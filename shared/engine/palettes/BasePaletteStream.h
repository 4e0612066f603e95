#pragma once
#include <string>

// The data a palette stream shares with its mirror: the label of its
// fixture as stored.
class CBasePaletteStream
{
public:
    CBasePaletteStream() = default;
    explicit CBasePaletteStream(std::string label) : m_label(std::move(label)) {}

    std::string GetLabel() const { return m_label; }

protected:
    ~CBasePaletteStream() = default;
    std::string m_label;
};
