#pragma once
#include "engine/EnginePart.h"
#include "engine/actions/PaletteAttributeLink.h"
#include "engine/palettes/BasePalette.h"
#include "engine/palettes/PaletteStream.h"
#include "engine/programmer/ProgrammerLinks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CArgument;
class CFixtureSub;
class CPaletteManager;
class CProgrammer;
struct CPaletteReadReport;
class TiXmlElement;

// One of the 256 numbered palettes, object type Palette, addressed by its
// number in index 0: a label and one stream of attribute values per
// fixture, in order. Lookups take the first stream that matches; nothing
// keeps one stream per fixture. The palette records the programmer into its
// streams, hands itself to the programmer to load, and is the palette the
// programmer's and the cues' palette references resolve to.
//
// Engine thread only.
class CPalette : public CEnginePart, public CBasePalette, public CPaletteItemLink, public CPaletteAttributeLink
{
public:
    static constexpr int32_t kStreamLimit = 256;

    CPalette(CPaletteManager* manager, const std::string& label);
    // Leaves the palette selection, reports its release, then deletes its streams.
    ~CPalette() override;

    void OnMacro(const CMacro& macro) override;
    // NOTIFY_* of object type Palette at its index; the grid cell follows.
    void Notify(uint32_t number);
    using CEnginePart::Notify;

    CPaletteManager* GetManager() const { return m_manager; }
    // The position in the manager; -1 without one.
    int32_t GetIndex() const;

    // A different text is stored and reported, and marks the palette modified.
    void SetLabel(const std::string& label);
    // The empty label, then no streams.
    void Reset();
    bool IsEmpty() const { return m_streams.empty() && m_label.empty(); }

    void ClearStreams();
    // A new stream of the fixture label, bound when a fixture bears it:
    // inserted before the stream at the position when that is 1 or more and
    // within the list, else appended. Null when the palette is full.
    CPaletteStream* AddStream(const std::string& label, int32_t position, bool quiet);
    // A stream not in the list changes nothing.
    void RemoveStream(CPaletteStream* stream);

    int32_t GetCount() const { return static_cast<int32_t>(m_streams.size()); }
    CPaletteStream* GetStream(int32_t position) const;
    int32_t IndexOf(const CPaletteStream* stream) const;
    // The first stream bound to the fixture; null for none or a null fixture.
    CPaletteStream* FindStream(const CFixtureSub* fixture) const;
    // The fixture's stream, else the first stream: a palette recorded for one
    // fixture serves every fixture it does not name.
    CPaletteStream* FindStreamOrFirst(const CFixtureSub* fixture) const override;
    // The first stream whose current fixture label equals the text without regard to case.
    CPaletteStream* FindStreamByLabel(const std::string& text) const;
    // A stream bound or let go: the fixture lookup is built again when next used.
    void BindingChanged() { m_byFixtureStale = true; }

    // Sets the attribute in every stream that already holds it.
    void SetAttributeValue(uint32_t attribute, const CArgument& value);
    // CPaletteAttributeLink: the palette task's way in; no attribute below 0.
    void SetAttributeValue(std::int32_t attribute, const CArgument& value) override;

    // CPaletteItemLink
    CPalette* AsPalette() override { return this; }
    std::string GetLabel() const override { return m_label; }
    // One entry per stream: its bound fixture, or null.
    std::vector<CFixtureSub*> GetFixtures() const override;
    // Empties the streams, then merges the programmer; the label stays.
    void RecordReplace() override;
    // Every programmer stream merged into the stream of its fixture, added when missing.
    void RecordMerge() override;
    // The programmer's attributes taken out of the streams of its fixtures.
    void RecordRemove() override;
    void LoadIntoProgrammer() override;

    void OnFixtureRemoved(const CFixtureSub* fixture);
    void RebindFixtures();

    bool IsModified() const;
    void SetModified(bool modified);

    void WriteXml(TiXmlElement& element) const;
    // The report, when given, counts the children beyond the stream limit.
    void ReadXml(const TiXmlElement& element, CPaletteReadReport* report = nullptr);

    // The first free of: the text, "<text> - Copy", "<text> - Copy (2)", ...;
    // for an empty text "<base>01", "<base>02", ...; empty without manager.
    static std::string MakeUniqueLabel(const CPaletteManager* manager, const std::string& text,
                                       const std::string& base);

private:
    CProgrammer* Programmer() const;
    std::unique_ptr<CPaletteStream> TakeStream(size_t position);

    CPaletteManager* m_manager;
    bool m_modified = false;
    std::vector<std::unique_ptr<CPaletteStream>> m_streams;
    // Each bound fixture's first stream; built again after any change of the
    // list or of a binding, so the cues' lookups every tick stay cheap.
    mutable std::unordered_map<const CFixtureSub*, CPaletteStream*> m_byFixture;
    mutable bool m_byFixtureStale = true;
};
