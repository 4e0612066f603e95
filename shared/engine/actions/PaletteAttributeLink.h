#pragma once
#include <cstdint>

class CArgument;

// What the palette task changes in a palette besides what the grid
// dashboards reach through the palette link: one attribute in every stream
// of the palette that already holds a change of it, streams without one
// left alone. The palette part implements it beside its CPaletteItemLink;
// the task finds it on the palette the palette manager's slot gives.
class CPaletteAttributeLink
{
public:
    virtual void SetAttributeValue(std::int32_t attribute, const CArgument& value) = 0;

protected:
    ~CPaletteAttributeLink() = default;
};
