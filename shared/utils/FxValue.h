#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

class TiXmlElement;

// The setting of one effect: which shape an attribute runs, how fast (the sign
// gives the direction), how large, and how far ahead in its cycle. All zero is
// no effect. A plain record: arguments of kind "Shape" carry it in their value
// area, and fades add, subtract and scale its size.
class CFxValue
{
public:
    // Shape indexes 0 to 12 have names; any other index behaves like "None".
    static constexpr int32_t kShapeNone = 0;
    static constexpr int32_t kShapeCount = 13;

    CFxValue() = default;

    void Clear() { *this = CFxValue(); }

    int32_t GetShape() const { return m_shape; }
    float GetSpeed() const { return m_speed; }
    float GetSize() const { return m_size; }
    float GetOffset() const { return m_offset; }

    // The index is stored as given. Speed and offset are kept within -1..1,
    // size within 0..1.
    void SetShape(int32_t shape) { m_shape = shape; }
    void SetSpeed(float speed);
    void SetSize(float size);
    void SetOffset(float offset);

    // Fade arithmetic: each changes the size only, keeping it within 0..1.
    void ScaleSize(float factor);
    void AddSize(const CFxValue& other);
    void SubtractSize(const CFxValue& other);
    void Scale(float factor) { ScaleSize(factor); }
    void AddInPlace(const CFxValue& other) { AddSize(other); }
    void SubtractInPlace(const CFxValue& other) { SubtractSize(other); }

    // True when any field differs; floats compared exactly.
    bool Differs(const CFxValue& other) const;
    // Effect values sort by their shape index alone.
    bool IsShapeLess(const CFxValue& other) const { return m_shape < other.m_shape; }
    bool IsLess(const CFxValue& other) const { return IsShapeLess(other); }

    // "None", "Circle", ... "Rainbow"; "None" for any index without a name.
    static std::string ShapeName(int32_t shape);
    static std::string GetShapeName(int32_t shape) { return ShapeName(shape); }
    // The first shape whose name equals the text ignoring case; kShapeCount
    // when none does.
    static int32_t ShapeOfName(const std::string& text);

    // Appends "algorithm" (the shape name), "speed", "size" and "offset" (each
    // "%.02f") to the element; nothing for a null element.
    void WriteXml(TiXmlElement* element) const;
    // Reads the children of the element in document order: "algorithm" or
    // "shape", "speed", "size" or "size_x", "offset" or "phase"; others are
    // ignored. A missing child, a shape name that names no shape and a number
    // that does not read keep their field; read numbers are not clamped.
    void ReadXml(const TiXmlElement* element);

    // "shape|speed|size|size|offset": the shape as "%u", the floats as "%.9g".
    std::string ToText() const;
    // Reads that text: an empty text changes nothing; otherwise every field
    // starts at 0 and the fields are read in order (the fourth, the size again,
    // wins over the third) until one does not convert, which ends the reading
    // and keeps what was read before it. Fields past the fifth are ignored.
    void FromText(const std::string& text);

private:
    int32_t m_shape = 0;
    float m_speed = 0.0f;
    float m_size = 0.0f;
    float m_offset = 0.0f;
};

static_assert(std::is_trivially_copyable_v<CFxValue>);
static_assert(std::is_standard_layout_v<CFxValue>);
static_assert(sizeof(CFxValue) == 16, "no padding inside an argument's value area");
