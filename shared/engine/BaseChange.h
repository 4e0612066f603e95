#pragma once
#include "utils/argument/Argument.h"

#include <cstdint>

// What a reader asks of any attribute change: which attribute (a feature
// id) gets which value, or which palette supplies the value instead. A
// reader asks GetPalette first: -1 means the change carries its own value.
class CAttributeChange
{
public:
    virtual uint32_t GetAttribute() const = 0;
    virtual CArgument GetValue() const = 0;
    virtual int32_t GetPalette() const = 0;

protected:
    ~CAttributeChange() = default;
};

// The data the programmer's and the palettes' changes share, on the engine
// side and in their proxies, and the proxy of a cue change: the attribute,
// the value and the palette. (A cue change keeps its value in less room.)
class CBaseChange : public CAttributeChange
{
public:
    // An empty value and no palette. The rotation attributes may turn either
    // way, so their value runs from -1.
    explicit CBaseChange(uint32_t attribute);

    uint32_t GetAttribute() const override { return m_attribute; }
    CArgument GetValue() const override { return m_value; }
    int32_t GetPalette() const override { return m_palette; }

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
