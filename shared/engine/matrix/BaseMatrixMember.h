#pragma once
#include <cstdint>
#include <string>

// What a matrix member shares with its mirror: where its origin cell lies,
// its rotation, the name of its fixture and its identification flag.
class CBaseMatrixMember
{
public:
    virtual ~CBaseMatrixMember() = default;

    virtual std::string GetFixtureName() const { return m_fixtureName; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetRotation() const { return m_rotation; }
    bool IsSelected() const { return m_selected; }

protected:
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_rotation = 0;
    std::string m_fixtureName;
    bool m_selected = false;
};
