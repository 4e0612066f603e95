#pragma once
#include <string>

// What a pattern page shares with its proxy: its label.
class CBasePatternPage
{
public:
    std::string GetLabel() const { return m_label; }

protected:
    std::string m_label;
};
