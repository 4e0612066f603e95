#pragma once
#include <string>

// The data a group shares with its mirror: the label.
class CBaseGroup
{
public:
    CBaseGroup() = default;
    explicit CBaseGroup(std::string label) : m_label(std::move(label)) {}
    std::string GetLabel() const { return m_label; }

protected:
    ~CBaseGroup() = default;
    std::string m_label;
};

// The base the group manager shares with its mirror.
class CBaseGroupManager
{
public:
    CBaseGroupManager() = default;
    CBaseGroupManager(const CBaseGroupManager&) = delete;
    CBaseGroupManager& operator=(const CBaseGroupManager&) = delete;

protected:
    ~CBaseGroupManager() = default;
};
