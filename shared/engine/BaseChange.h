#pragma once
#include "utils/argument/Argument.h"

#include <cstdint>

// The data every attribute change shares, on the engine side (programmer,
// cue and palette changes) and in their proxies: which attribute (a feature
// id) gets which value, or which palette supplies the value instead. A reader
// asks GetPalette first: -1 means the change carries its own value.
class CBaseChange
{
public:
    // An empty value and no palette. The rotation attributes may turn either
    // way, so their value runs from -1.
    explicit CBaseChange(uint32_t attribute);

    virtual uint32_t GetAttribute() const { return m_attribute; }
    virtual CArgument GetValue() const { return m_value; }
    int32_t GetPalette() const { return m_palette; }

    // Sets the value's minimum to -1 for a rotation attribute; nothing for any
    // other. Called again whenever the attribute is replaced.
    void ApplyRotationRange();

    // Gobo 1 to 3 rotation, prism rotation and barrel.
    static bool IsRotationFeature(uint32_t feature);

protected:
    // Changes are deleted as the classes that carry them, never as this.
    ~CBaseChange() = default;
    CBaseChange(const CBaseChange&) = default;
    CBaseChange& operator=(const CBaseChange&) = default;

    uint32_t m_attribute;
    CArgument m_value;
    int32_t m_palette = -1;
};
