#pragma once
#include "engine/EnginePart.h"
#include "utils/colour/ColourRgba.h"

#include <string>

class CColourLibrary;

// One named colour of a colour library (object type Colour). Its index 0 in
// macros is its library's position, index 1 its own position in the library.
class CColourItem : public CEnginePart
{
public:
    // Unlabelled and opaque white until it is given values.
    explicit CColourItem(CColourLibrary* library);
    // With its values, before it joins the library.
    CColourItem(CColourLibrary* library, const std::string& label, const CColourRgba& colour);
    ~CColourItem() override;

    void OnMacro(const CMacro& macro) override;

    const std::string& GetLabel() const { return m_label; }
    CColourRgba GetColour() const { return m_colour; }
    CColourLibrary* GetLibrary() const { return m_library; }
    // The position in the library, -1 outside one.
    int GetIndex() const;

    // Each stores the value when it differs (the label byte for byte, the
    // colour in all four bytes) and, unless quiet, reports it as the answer
    // to its getter.
    void SetLabel(const std::string& label, bool quiet);
    void SetColour(const CColourRgba& colour, bool quiet);

private:
    CColourLibrary* m_library;
    std::string m_label;
    CColourRgba m_colour{255, 255, 255, 255};
};
