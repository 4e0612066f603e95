#pragma once
#include "engine/palettes/BasePalette.h"
#include "proxy/LabelledObject.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CPrxFixtureSub;
class CPrxPaletteChange;
class CPrxPaletteManager;
class CPrxPaletteStream;
class CWatchSet;

// The mirror of one palette: its label and one stream proxy per engine
// stream, position for position, filled as the engine answers; a smaller
// stream count takes stream proxies from the front. Two lists are derived
// on demand: the palette's attributes (each once, in first-seen order over
// the streams) and its fixture labels (each once, in stream order).
//
// Every edit is one batch with the macros that undo it. Removed or cleared
// streams come back with their changes' values; removed streams come back
// at their former positions, except that a former first stream can only
// come back last (nothing is ever inserted before the first stream).
//
// User-interface thread only.
class CPrxPalette : public CSubject, public CBasePalette, public CLabelledObject
{
public:
    explicit CPrxPalette(CPrxPaletteManager* manager);
    // Deletes the stream proxies, the last first.
    ~CPrxPalette() override;

    // Macros of object type Palette go to the palette itself, those of
    // PaletteStream and PaletteChange to the stream proxy at index 1.
    void OnMacro(const CMacro& macro);

    // No label and no streams.
    bool IsEmpty() const { return m_label.empty() && m_streams.empty(); }
    // The position in the manager proxy; -1 without manager.
    int32_t GetIndex() const;
    CPrxPaletteManager* GetManager() const { return m_manager; }

    int32_t GetStreamCount() const { return static_cast<int32_t>(m_streams.size()); }
    // Null out of range.
    CPrxPaletteStream* GetStream(int32_t index) const;
    // -1 when the stream is not one of this palette's.
    int32_t GetStreamIndex(const CPrxPaletteStream* stream) const;

    // The attribute list's length, rebuilt first when stale.
    int32_t GetAttributeCount();
    // The cached list as it is (ask for the count first); 60 past its end.
    uint32_t GetAttribute(int32_t index) const;
    std::vector<uint32_t> GetAttributes() const { return m_attributes; }
    // The fixture list's length, rebuilt first when stale.
    int32_t GetFixtureCount();
    int32_t GetFixtureLabelCount() { return GetFixtureCount(); }
    // The cached list as it is; empty past its end.
    std::string GetFixtureLabel(int32_t index) const;

    // The value of the first change of the attribute in the first stream, in
    // stream order, that has one; an empty value when none has.
    CArgument GetValue(uint32_t attribute) const;
    CArgument GetFirstValue(uint32_t attribute) const { return GetValue(attribute); }

    // Watch sets: the set is emptied (the area stops observing what it held),
    // then filled with every stream, every change of every stream, or the
    // changes of one attribute. Nothing without a set.
    void ObserveStreams(CObserver* area, CWatchSet* set);
    void ObserveChanges(CObserver* area, CWatchSet* set);
    void ObserveChangesOfAttribute(CObserver* area, CWatchSet* set, uint32_t attribute);
    // The same for a palette that may be missing: without one the set is
    // only emptied.
    static void WatchStreams(CPrxPalette* palette, CWatchSet* set, CObserver* area);
    static void WatchChanges(CPrxPalette* palette, CWatchSet* set, CObserver* area);
    static void WatchChangesOf(CPrxPalette* palette, uint32_t attribute, CWatchSet* set, CObserver* area);

    // Called by the stream proxies: a stream's label changed (the fixture
    // list becomes stale, observers hear NOTIFY_FIXTURE when it was up to
    // date); a stream's attributes changed (the attribute list becomes
    // stale and observers hear 500, every time).
    void OnFixturesChanged();
    void OnAttributesChanged();

    // Through the manager proxy; nothing without one or for an empty batch.
    void Send(const CMacroBatch& batch);

    // The edits. Each sends one batch on the palette's address.
    std::string GetLabel() const override { return CBasePalette::GetLabel(); }
    // Nothing when equal to the label.
    void SetLabel(const std::string& label) override;
    // Appends one stream per entry (a null entry adds one without label).
    void AddFixtures(const std::vector<CPrxFixtureSub*>& fixtures);
    void AddAttribute(uint32_t attribute);
    // The undo gives every stream that held the attribute its change back
    // with its value, in its former place.
    void RemoveAttribute(uint32_t attribute);
    // Removes the streams by position, the highest first; streams that are
    // not this palette's are skipped, nothing is sent for none.
    void RemoveStreams(const std::vector<CPrxPaletteStream*>& streams);
    void Clear();

private:
    void HandleMacro(const CMacro& macro);
    void Resize(uint32_t count);
    CMacro MakeMacro(int32_t command) const;
    // Adds to the undo list the macros that give the stream at the position
    // the changes of the given stream proxy, in order, with their values.
    void AddChangesUndo(CMacroBatch& batch, int32_t position, const CPrxPaletteStream& stream) const;

    CPrxPaletteManager* m_manager;
    std::vector<std::unique_ptr<CPrxPaletteStream>> m_streams;
    std::vector<uint32_t> m_attributes;
    std::vector<std::string> m_fixtures;
    bool m_attributesStale = true;
    bool m_fixturesStale = true;
};
