#pragma once
#include <cstdint>
#include <functional>
#include <string>

class CBaseChange;
class CFixtureSub;
class CPaletteChangeLink;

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
    virtual CPaletteStreamLink* FindStream(const CFixtureSub* fixture) const = 0;

protected:
    ~CPaletteLink() = default;
};

// One cue: one stream per target of its cuelist, in target order.
class CCueLink
{
public:
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetChangeCount(uint32_t stream) const = 0;
    virtual const CBaseChange* GetChange(uint32_t stream, uint32_t position) const = 0;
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

protected:
    ~CPlaybackLink() = default;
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
