/*
 * Stands in for the playback and palette managers with objects that log each recording call as
 * text and do no recording. A test sets the fields it needs, passes a handle to the selection, and
 * later compares the calls list. Handles are the doubles' own addresses cast to the program's
 * types, and LinkOf() turns them back by comparing addresses. HoldIn() wraps a manager so that it
 * can fill an engine slot.
 */
#pragma once
// Test parts for the grid dashboards: a playback manager whose one playback
// runs a cuelist that records what it is asked, and a palette manager with
// palettes that record what they are asked. The selections hold the
// playback and the palettes by the handles the doubles give out.
#include "engine/EnginePart.h"
#include "engine/PartSlot.h"
#include "engine/programmer/ProgrammerLinks.h"

#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// The log keeps call order, and indices are part of the text, as in "merge 2". GetCue() gives null
// for every position, even those below count, so code under test gets a size but no cues.
class FakeCuelist : public CCuelistLink
{
public:
    uint32_t GetCount() const override { return count; }
    CCueLink* GetCue(uint32_t position) const override
    {
        calls.push_back("cue " + std::to_string(position));
        return nullptr;
    }
    void RemoveCue(CCueLink*) override { calls.push_back("remove"); }
    int32_t GetCurrentIndex() const override { return current; }
    void RecordNewCue() override { calls.push_back("new"); }
    void RecordInsertCue() override { calls.push_back("insert"); }
    void RecordReplaceCue(int32_t index) override { calls.push_back("replace " + std::to_string(index)); }
    void RecordMergeCue(int32_t index) override { calls.push_back("merge " + std::to_string(index)); }
    void RecordRemoveFromCue() override { calls.push_back("knockout"); }

    uint32_t count = 3;
    int32_t current = -1;
    // Mutable because GetCue() is const and logs too.
    mutable std::vector<std::string> calls;
};

class FakePlayback : public CPlaybackLink
{
public:
    std::string GetCuelistName() const override { return cuelist ? "Cuelist" : ""; }
    void SetCuelistName(const std::string&, bool) override {}
    // Only drops the pointer; the cuelist is not owned here and its log stays readable.
    void ClearCuelist() override { cuelist = nullptr; }
    void ResolveCuelist(bool) override {}
    void Refresh() override {}
    CCuelistLink* GetCuelist() const override { return cuelist; }

    // The handle the playback selection holds; never dereferenced.
    CPlayback* Handle() { return reinterpret_cast<CPlayback*>(this); }

    CCuelistLink* cuelist = nullptr;
};

class FakePlaybackManager : public CEnginePart, public CPlaybackManagerLink
{
public:
    explicit FakePlaybackManager(CEnginePart* parent) : CEnginePart(parent, 1001) {}
    void OnMacro(const CMacro&) override {}
    CPlaybackLink* LinkOf(const CPlayback* handle) const override
    {
        // With no playback set the result is null for any handle, a null one included.
        return handle == reinterpret_cast<const CPlayback*>(playback) ? playback : nullptr;
    }

    FakePlayback* playback = nullptr;
};

class FakePalette : public CPaletteItemLink
{
public:
    CPaletteStreamLink* FindStreamOrFirst(const CFixtureSub*) const override { return nullptr; }
    // The same cast from FakePalette as in the manager's LinkOf(), which is what makes the
    // addresses match.
    CPalette* AsPalette() override { return reinterpret_cast<CPalette*>(this); }
    std::string GetLabel() const override { return label; }
    std::vector<CFixtureSub*> GetFixtures() const override { return fixtures; }
    void RecordReplace() override { calls.push_back("replace"); }
    void RecordMerge() override { calls.push_back("merge"); }
    void RecordRemove() override { calls.push_back("knockout"); }
    void LoadIntoProgrammer() override { calls.push_back("load"); }

    std::string label = "Palette";
    std::vector<CFixtureSub*> fixtures;
    std::vector<std::string> calls;
};

class FakePaletteManager : public CEnginePart, public CPaletteListLink
{
public:
    // Numbers 0 to 255 find a palette; 256 and above give null.
    static constexpr uint32_t kCount = 256;

    explicit FakePaletteManager(CEnginePart* parent) : CEnginePart(parent, 1002)
    {
        for (uint32_t i = 0; i < kCount; ++i)
            palettes.push_back(std::make_unique<FakePalette>());
    }
    void OnMacro(const CMacro&) override {}
    CPaletteItemLink* GetPalette(uint64_t number) const override
    {
        return number < palettes.size() ? palettes[number].get() : nullptr;
    }
    CPaletteItemLink* LinkOf(const CPalette* handle) const override
    {
        for (const auto& palette : palettes)
            if (reinterpret_cast<const CPalette*>(palette.get()) == handle)
                return palette.get();
        return nullptr;
    }

    // Held by pointer, so a palette's address, and with it its handle, stays valid as the list
    // grows.
    std::vector<std::unique_ptr<FakePalette>> palettes;
};

// A slot holding the double; the engine deletes it.
template <typename Part>
CPartSlot HoldIn(Part* part)
{
    CPartSlot slot;
    slot.object = part;
    slot.part = part;
    // The part must come from new and must not be deleted by the test as well. Capturing the typed
    // pointer makes the delete run on the concrete class.
    slot.destroy = [part] { delete part; };
    return slot;
}

} // namespace gridtest
