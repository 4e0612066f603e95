#pragma once
#include "engine/EnginePart.h"
#include "engine/programmer/HeldValueQueue.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "utils/argument/Argument.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CCueLink;
class CCuelistLink;
class CFixtureLookup;
class CPaletteLink;
class CPlaybackLink;
class CFixtureSub;
class CPaletteChangeLink;
class CProgrammerChange;
class CProgrammerPanel;
class CProgrammerStream;
class CSelectedItems;

// The operator's working values: one stream per programmed fixture or
// sub-fixture, in the order of first programming, one change per attribute
// in each. A change's value is handed to its fixture's programmer slot,
// where it wins over cues and the matrix, at the tick after it moved, and
// again whenever the fixture asks for it; blind keeps the values off the
// stage. Object type Programmer; streams and changes are addressed by
// their positions in index 0 and 1.
//
// Engine thread only.
class CProgrammer : public CEnginePart
{
public:
    static constexpr int32_t kAttributeGroupCount = 8;

    // The lookup gives the positions the macros use; the selection the items
    // the selection operations work on. Either may be null.
    CProgrammer(CEnginePart* engine, CFixtureLookup* fixtures, CSelectedItems* selection);
    // Reports its release, then deletes what streams remain.
    ~CProgrammer() override;

    void OnMacro(const CMacro& macro) override;
    // Reports, then marks the dashboard programmer for refresh.
    void Emit(int32_t command, const CArgument& value) override;

    // The dashboard programmer, once it exists.
    void SetPanel(CProgrammerPanel* panel) { m_panel = panel; }
    // The cue and palette parts and the sounds, once they exist.
    void SetLinks(CProgrammerLinks links) { m_links = std::move(links); }
    CProgrammerPanel* GetPanel() const { return m_panel; }
    // Deletes every stream quietly and forgets the other parts.
    void Close();

    uint32_t GetCount() const { return static_cast<uint32_t>(m_streams.size()); }
    CProgrammerStream* GetStream(uint32_t position) const;
    CProgrammerStream* FindStream(const CFixtureSub* fixture) const;
    int32_t FindStreamIndex(const CFixtureSub* fixture) const;
    int32_t IndexOfStream(const CProgrammerStream* stream) const;
    bool IsEmpty() const { return m_streams.empty(); }
    bool IsSelectionProgrammed() const;
    bool IsAttributeProgrammed(int32_t attribute) const;
    bool IsGroupProgrammed(int32_t group) const;
    // The value of the first change of the attribute in stream order; empty when none.
    CArgument GetFirstValue(int32_t attribute) const;
    // The feature ids of attribute group 0..7 in ascending order; empty for any other.
    static const std::vector<int32_t>& GetGroupAttributes(int32_t group);

    CProgrammerStream* FindOrAddStream(CFixtureSub* fixture);
    CProgrammerStream* AddStream(CFixtureSub* fixture);
    void RemoveStream(CProgrammerStream* stream);

    void SetValueForSelection(int32_t attribute, const CArgument& value);
    void SetValueForFixture(CFixtureSub* fixture, int32_t attribute, const CArgument& value);

    // The selected items' streams when any is programmed, else everything.
    void Clear();
    void ClearAll();
    void RemoveSelectedStreams();
    void KnockoutAttribute(int32_t attribute);
    void KnockoutGroup(int32_t group);
    void Flip();
    // Every stream of the fixture or sub-fixture; null removes every stream.
    void RemoveFixture(const CFixtureSub* fixture);
    void ForgetPaletteChange(const CPaletteChangeLink* paletteChange);
    // The palette change has a new value: the changes following it hand it on at the next tick.
    void PaletteChangeMoved(const CPaletteChangeLink* paletteChange) { m_held.PaletteChangeMoved(paletteChange); }
    // What the next tick hands on; the streams and changes keep it up to date.
    CHeldValueQueue& HeldValues() { return m_held; }
    // A stream lost its last change: the next tick removes it.
    void StreamEmptied() { m_emptied = true; }

    // The programmer wheels: turn (hundredths) or reset one component of the
    // attribute for every selected item, by the panel's attribute group.
    void Dial(int32_t encoder, int32_t attribute, int32_t delta, bool fine);
    void ResetEncoder(int32_t encoder, int32_t attribute);
    // Cue stream i goes to the fixture of the cuelist's target i.
    void LoadCue(const CCueLink* cue);
    void LoadCueAt(const CCuelistLink* cuelist, uint32_t position);
    // The selected items follow the palette's changes for their fixtures.
    void LoadPalette(const CPaletteLink* palette);
    // While the Knockout button is on: the playback's last cue goes.
    bool KnockoutPlayback(CPlaybackLink* playback);
    // While the Record button is on: an empty playback gets a cuelist recorded from the programmer.
    bool RecordPlayback(CPlaybackLink* playback);

    void SetBlind(bool blind);
    bool IsBlind() const { return m_blind; }

    // Removes emptied streams and hands on what moved since the last tick.
    // While an item has two streams, whose changes take each other's slots,
    // every change is handed on at every tick, the last stream first.
    void Tick();

private:
    void ReportCount();
    void AddForFixtureAt(int32_t attribute, int32_t fixture, int32_t sub, const CArgument& value);
    CFixtureSub* FixtureAt(int32_t fixture, int32_t sub) const;
    void DeleteAllQuietly();
    CProgrammerChange* WheelChange(CFixtureSub* item, int32_t attribute);
    bool HasSharedItems() const;

    CFixtureLookup* m_fixtures;
    CSelectedItems* m_selection;
    // Declared before the streams: they leave it as they go.
    CHeldValueQueue m_held;
    std::vector<std::unique_ptr<CProgrammerStream>> m_streams;
    // Each programmed item's first stream in stream order.
    std::unordered_map<const CFixtureSub*, CProgrammerStream*> m_byFixture;
    bool m_blind = false;
    // A stream may have been emptied since the last tick.
    bool m_emptied = false;
    // Some item has more than one stream.
    bool m_shared = false;
    // Items have one stream each again: each watches its item anew.
    bool m_rewatch = false;
    CProgrammerPanel* m_panel = nullptr;
    CProgrammerLinks m_links;
};
