#pragma once
#include "engine/BaseChange.h"
#include "engine/EnginePart.h"
#include "engine/programmer/PaletteChangeLink.h"

#include <cstdint>

class CPaletteStream;
class TiXmlElement;
class TiXmlNode;

// One attribute of a palette stream with its value, object type
// PaletteChange, addressed by the palette's number and the positions of its
// stream and itself in index 0, 1 and 2. A palette change always holds a
// value, never a reference to a palette. Programmer changes may follow it;
// when it is deleted they keep its last value.
//
// Engine thread only.
class CPaletteChange : public CEnginePart, public CBaseChange, public CPaletteChangeLink
{
public:
    // The blank attribute of a change read without one.
    static constexpr uint32_t kBlankAttribute = 60;

    CPaletteChange(CPaletteStream* stream, uint32_t attribute);
    // Reports its release, then lets the programmer changes that follow it go.
    ~CPaletteChange() override;

    void OnMacro(const CMacro& macro) override;
    // NOTIFY_* of object type PaletteChange at its full address.
    void Notify(uint32_t number);
    using CEnginePart::Notify;

    // CPaletteChangeLink and CBaseChange
    uint32_t GetAttribute() const override { return m_attribute; }
    CArgument GetValue() const override { return m_value; }
    const CArgument* GetHeldValue() const override { return &m_value; }
    bool TellsOfNewValues() const override { return true; }
    int32_t GetPaletteIndex() const override;

    CPaletteStream* GetStream() const { return m_stream; }
    // The position in the stream; -1 when not listed.
    int32_t GetIndex() const;

    // A different value is stored and reported. A gobo selection that names
    // its gobo by text is kept as that text, so it finds the same gobo on any
    // wheel; a number without a text keeps its kind.
    void SetValue(const CArgument& value);
    // A different attribute is stored and reported as NOTIFY_POSITION.
    void SetAttribute(uint32_t attribute);

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Clears the modified mark: the file now holds the change.
    void WriteXml(TiXmlElement& element);
    // Only an element is read; neither reports nor marks modified.
    void ReadXml(const TiXmlNode& node);

private:
    // The programmer changes that follow it hand the new value on.
    void TellProgrammer();

    CPaletteStream* m_stream;
    bool m_modified = false;
};
