#pragma once
#include <string>

// The data a palette shares with its mirror: the label.
class CBasePalette
{
public:
    // The label a palette takes when the programmer's attributes are knocked
    // out of one of its streams.
    static constexpr const char* DefaultLabel = "Palette";

    CBasePalette() = default;
    explicit CBasePalette(std::string label) : m_label(std::move(label)) {}

    void Init(const std::string& label) { m_label = label; }
    std::string GetLabel() const { return m_label; }

protected:
    ~CBasePalette() = default;
    std::string m_label;
};
