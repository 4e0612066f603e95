#pragma once
#include "utils/geometry/Point.h"

#include <cstdint>
#include <string>

class CBaseMatrixLayer;
class CMacroBatch;

// A matrix layer's size, position and label without its engine part, kept
// by the clipboard and turned back into requests when pasted. Copied by value.
class CMatrixLayerCopy
{
public:
    // The index that addresses the matrix's last layer, the one a paste has
    // just appended, however many layers a mirror last heard of: a layer
    // request sent with it reaches that layer, and a layer removal with it
    // and no value removes it.
    static constexpr int32_t kNewestLayer = -2;

    CMatrixLayerCopy() = default;
    CMatrixLayerCopy(int32_t width, int32_t height, const CPoint& position, const std::string& label);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    CPoint GetPosition() const { return m_position; }
    const std::string& GetLabel() const { return m_label; }
    void SetWidth(int32_t width) { m_width = width; }
    void SetHeight(int32_t height) { m_height = height; }
    void SetPosition(const CPoint& position) { m_position = position; }
    void SetLabel(const std::string& label) { m_label = label; }

    // Takes the size and position of a layer or of its mirror, and the label.
    void FromProxy(const CBaseMatrixLayer& layer, const std::string& label);

    // Appends the requests that give the layer at `layer` this copy's width,
    // height, position and label, in this order.
    void AddMacros(CMacroBatch& batch, int32_t layer) const;

    bool operator==(const CMatrixLayerCopy& other) const = default;

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    CPoint m_position;
    std::string m_label;
};
