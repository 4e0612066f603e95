#pragma once
#include "engine/EnginePart.h"
#include "engine/palettes/BasePaletteStream.h"
#include "engine/palettes/PaletteChange.h"
#include "engine/programmer/ProgrammerLinks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArgument;
class CFixtureLookup;
class CFixtureSub;
class CPalette;
class CProgrammerStream;
struct CPaletteReadReport;
class TiXmlElement;
class TiXmlNode;

// The values of one palette for one fixture, object type PaletteStream,
// addressed by the palette's number and its position in index 0 and 1. It
// names its fixture by label and is bound to the fixture of that label while
// one exists, so it outlives the deletion and re-patching of the fixture.
// Its changes keep the order of addition; lookups take the first change of
// an attribute.
//
// Engine thread only.
class CPaletteStream : public CEnginePart, public CBasePaletteStream, public CPaletteStreamLink
{
public:
    static constexpr uint32_t kChangeLimit = 256;

    // Binds to the fixture of the label, when the patch has one.
    CPaletteStream(CPalette* palette, CFixtureLookup* fixtures, const std::string& label);
    // Reports its release, deletes its changes and lets its fixture go.
    ~CPaletteStream() override;

    void OnMacro(const CMacro& macro) override;
    // NOTIFY_* of object type PaletteStream at its palette's number and its position.
    void Notify(uint32_t number);
    using CEnginePart::Notify;

    // A different label lets the fixture go and binds to the one bearing the
    // new label; unless silent it is reported and marks the stream modified.
    void SetLabel(const std::string& label, bool silent);
    // The bound fixture's current label becomes the stored one; the binding goes.
    void Detach();
    // Unbound: binds to the fixture bearing the stored label, if any.
    void Rebind();
    // The bound fixture's label, else the stored one.
    std::string GetCurrentLabel() const;
    CFixtureSub* GetFixture() const { return m_fixture; }

    uint32_t GetCount() const override { return static_cast<uint32_t>(m_changes.size()); }
    CPaletteChange* GetChange(uint32_t position) const override;
    CPaletteChange* FindChange(uint32_t attribute) const override;
    int32_t IndexOf(const CPaletteChange* change) const;
    // The position in the palette; -1 when not listed.
    int32_t GetIndex() const;
    CPalette* GetPalette() const { return m_palette; }
    int32_t GetPaletteIndex() const;

    // A blank change (attribute 60) appended; null when the stream is full.
    CPaletteChange* AddChange(bool quiet);
    // The attribute's change, appended with an empty value when missing.
    CPaletteChange* EnsureChange(uint32_t attribute, bool quiet);
    void RemoveChange(CPaletteChange* change);
    // Only the first change of the attribute.
    void RemoveAttribute(uint32_t attribute);
    void ClearChanges();
    void SetAttributeValue(uint32_t attribute, const CArgument& value);

    // Takes the programmer stream's label, attributes and current values;
    // an attribute that finds the stream full is skipped.
    void Merge(const CProgrammerStream& programmed);
    // Deletes the changes of the attributes the programmer stream holds.
    void RemoveProgrammerAttributes(const CProgrammerStream& programmed);

    bool IsModified() const;
    void SetModified(bool modified);

    void WriteXml(TiXmlElement& element) const;
    // The report, when given, counts the children beyond the change limit.
    void ReadXml(const TiXmlNode& node, CPaletteReadReport* report = nullptr);

private:
    void BindTo(CFixtureSub* fixture);
    std::unique_ptr<CPaletteChange> TakeChange(size_t position);

    CPalette* m_palette;
    CFixtureLookup* m_fixtures;
    CFixtureSub* m_fixture = nullptr;
    std::vector<std::unique_ptr<CPaletteChange>> m_changes;
    bool m_modified = false;
};
