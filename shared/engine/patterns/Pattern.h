#pragma once
#include "engine/EnginePart.h"
#include "engine/patterns/BasePattern.h"

#include <cstdint>
#include <string>
#include <vector>

class CColourValue;
class CCoordinate;
class CPatternPage;
class CSkippedItems;
class CPatternParameter;
class CPoint;
class CQuorvixImage;
class CRect;
class TiXmlElement;
struct CPatternRenderState;

// A pixel-pattern generator on a page of the pattern library (object type
// Pattern). It owns its parameters, made by its constructor from the table
// of its type and never added or removed later. A pattern keeps no state of
// a layer: whatever must survive between renders lives in the layer's render
// state and image, so one pattern may drive several layers.
//
// The base class draws the layer colour; a type without a drawing of its own
// is made as this class and keeps its type, label and parameters.
//
// Engine thread only.
class CPattern : public CEnginePart, public CBasePattern
{
public:
    CPattern(CPatternPage* page, std::int32_t type);
    // Announces its release (it has left its page by then), then deletes its
    // parameters, the last first.
    ~CPattern() override;

    using CEnginePart::Notify;
    // A notification of the pattern at its page's and its own position.
    void Notify(std::uint32_t number);

    void OnMacro(const CMacro& macro) override;

    std::uint32_t GetParameterCount() const { return static_cast<std::uint32_t>(m_parameters.size()); }
    CPatternParameter* GetParameter(std::int32_t position) const;
    std::int32_t IndexOfParameter(const CPatternParameter* parameter) const;
    // The first parameter whose label equals the text ignoring letter case.
    CPatternParameter* FindParameter(const std::string& label) const;
    CPatternPage* GetPage() const { return m_page; }
    // Position on its page, -1 when it is on none.
    std::int32_t GetIndex() const;

    // A different label is stored, announced and marks the pattern modified.
    void SetLabel(const std::string& label);

    bool IsModified() const;
    // False clears the parameters' flags too.
    void SetModified(bool modified);

    // Element "pattern": "type", "label", then one "parameter" per parameter.
    void WriteXml(TiXmlElement& element);
    // A parameter without a label is left out, and counted in `unlabelled` when given.
    void ReadXml(const TiXmlElement& element, CSkippedItems* unlabelled = nullptr);

    // The image centre moved by the position, x right and y up, each in
    // halves of the image size.
    static CPoint GetCentre(const CQuorvixImage& image, const CCoordinate& position);

    // Draws, then zooms, turns and blurs the picture as the state asks.
    virtual void Render(CPatternRenderState& state, CQuorvixImage& image);
    // Whether the layer leaves its mask off this pattern's picture.
    virtual bool IgnoresMask() const;
    // Whether Render paints the whole picture from the pattern's type and
    // parameters and the state's layer inputs alone (colour, intensity,
    // position, Custom 1..3, turn and turn speed, zoom, blur and the size),
    // never from the time, chance or what the picture held before. A layer
    // keeps the picture of such a pattern while those stay as they are.
    virtual bool DrawsFromInputsAlone() const;
    // The generator: the base fills the picture with the layer colour.
    virtual void Draw(CPatternRenderState& state, CQuorvixImage& image);
    virtual void ApplyZoom(CPatternRenderState& state, CQuorvixImage& image);
    virtual void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image);
    virtual void ApplyBlur(CPatternRenderState& state, CQuorvixImage& image);

protected:
    // The part of a picture of the size that ApplyZoom keeps: the centre
    // part a magnifying zoom stretches over the whole picture, else all of it.
    static CRect KeptPart(const CPatternRenderState& state, std::uint32_t width, std::uint32_t height);
    // The colour of a "Colour" parameter (opaque black when there is none).
    CColourValue ColourParameter(const char* label) const;
    // The flag of a "Bool" parameter (off when there is none).
    bool FlagParameter(const char* label) const;

private:
    CPatternPage* m_page;
    std::vector<CPatternParameter*> m_parameters;
    bool m_modified = false;
};
