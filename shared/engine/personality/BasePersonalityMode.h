#pragma once
#include <cstdint>
#include <string>

// What a personality mode (and so a model) shares with its user-interface
// mirror: its label and its matrix description.
class CBasePersonalityMode
{
public:
    // The mapping of a mode that is no matrix.
    static constexpr uint32_t kNoMapping = 9;

    explicit CBasePersonalityMode(const std::string& label = std::string()) : m_label(label) {}

    const std::string& GetLabel() const { return m_label; }
    uint32_t GetMatrixMapping() const { return m_matrixMapping; }
    uint32_t GetMatrixWidth() const { return m_matrixWidth; }

protected:
    std::string m_label;
    // A matrix mapping code 0..8; 9 for none.
    uint32_t m_matrixMapping = kNoMapping;
    // Cells in one row; 0 for none.
    uint32_t m_matrixWidth = 0;
};
