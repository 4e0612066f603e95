#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <vector>

class CAttributeChange;
class CFixtureSub;
class CPalette;
class CPaletteChangeLink;
class CPlayback;

// What the programmer reads of palettes, cues and playbacks to load them
// and for the playback shortcuts. The palette, cue and playback parts
// implement these; every position out of range gives null.

// The changes of one palette for one fixture.
class CPaletteStreamLink
{
public:
    virtual uint32_t GetCount() const = 0;
    virtual CPaletteChangeLink* GetChange(uint32_t position) const = 0;
    virtual CPaletteChangeLink* FindChange(uint32_t attribute) const = 0;

protected:
    ~CPaletteStreamLink() = default;
};

class CPaletteLink
{
public:
    // The palette's stream of the fixture, else its first stream; null without streams.
    virtual CPaletteStreamLink* FindStreamOrFirst(const CFixtureSub* fixture) const = 0;

protected:
    ~CPaletteLink() = default;
};

// One cue: one stream per target of its cuelist, in target order.
class CCueLink
{
public:
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetChangeCount(uint32_t stream) const = 0;
    virtual const CAttributeChange* GetChange(uint32_t stream, uint32_t position) const = 0;
    // The fixture of the cuelist's target at that position.
    virtual CFixtureSub* GetTargetFixture(uint32_t stream) const = 0;

protected:
    ~CCueLink() = default;
};

class CCuelistLink
{
public:
    virtual uint32_t GetCount() const = 0;
    virtual CCueLink* GetCue(uint32_t position) const = 0;
    // Removes and deletes the cue.
    virtual void RemoveCue(CCueLink* cue) = 0;
    // The cue shown as current; negative when there is none.
    virtual int32_t GetCurrentIndex() const = 0;
    // Recording the programmer: a new cue at the end, a new cue at the
    // current position, into the cue at the index (a negative index meaning
    // the current cue), or the programmer taken out of the current cue.
    virtual void RecordNewCue() = 0;
    virtual void RecordInsertCue() = 0;
    virtual void RecordReplaceCue(int32_t index) = 0;
    virtual void RecordMergeCue(int32_t index) = 0;
    virtual void RecordRemoveFromCue() = 0;

protected:
    ~CCuelistLink() = default;
};

class CPlaybackLink
{
public:
    virtual std::string GetCuelistName() const = 0;
    virtual void SetCuelistName(const std::string& name, bool quiet) = 0;
    virtual void ClearCuelist() = 0;
    virtual void ResolveCuelist(bool quiet) = 0;
    virtual void Refresh() = 0;
    // The cuelist the playback runs; null without one.
    virtual CCuelistLink* GetCuelist() const = 0;

protected:
    ~CPlaybackLink() = default;
};

// What the grid dashboards need of one of the numbered palettes besides
// loading it: its label, the fixtures it holds, recording the programmer
// into it and applying it to the selected fixtures.
class CPaletteItemLink : public CPaletteLink
{
public:
    // The palette as the palette selection holds it.
    virtual CPalette* AsPalette() = 0;
    virtual std::string GetLabel() const = 0;
    // The fixtures the palette holds values for, in stream order.
    virtual std::vector<CFixtureSub*> GetFixtures() const = 0;
    // The programmer replaces the palette's contents, is merged into them,
    // or has its attributes removed from them.
    virtual void RecordReplace() = 0;
    virtual void RecordMerge() = 0;
    virtual void RecordRemove() = 0;
    // The palette's values go into the programmer for the selected fixtures.
    virtual void LoadIntoProgrammer() = 0;

protected:
    ~CPaletteItemLink() = default;
};

// The palette manager as the grid dashboards reach it through its slot.
class CPaletteListLink
{
public:
    // Palette n of the fixed table; null past its end.
    virtual CPaletteItemLink* GetPalette(uint64_t number) const = 0;
    // The link of a palette the palette selection holds; null for others.
    virtual CPaletteItemLink* LinkOf(const CPalette* palette) const = 0;

protected:
    ~CPaletteListLink() = default;
};

// The playback manager as the dashboards reach it through its slot.
class CPlaybackManagerLink
{
public:
    // The link of a playback the playback selection holds; null for others.
    virtual CPlaybackLink* LinkOf(const CPlayback* playback) const = 0;

protected:
    ~CPlaybackManagerLink() = default;
};

// The cue manager and the palette manager as the programmer reaches them,
// and the desk's sounds. Empty calls are skipped.
struct CProgrammerLinks
{
    std::function<CPaletteLink*(int32_t index)> getPalette;
    std::function<CCuelistLink*(const std::string& name)> findCuelist;
    std::function<void(CCuelistLink* cuelist)> removeCuelist;
    std::function<std::string()> newCuelistName;
    // Creates a cuelist of the name with the programmer recorded into its first cue.
    std::function<void(const std::string& name)> addRecordedCuelist;
    std::function<void()> beepSuccess;
    std::function<void()> beepNegative;
};
