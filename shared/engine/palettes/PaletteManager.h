#pragma once
#include "engine/EnginePart.h"
#include "engine/palettes/BasePaletteManager.h"
#include "engine/palettes/Palette.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "engine/selection/SelectionSource.h"
#include "utils/fixtures/UnknownFeatures.h"
#include "utils/log/SkippedItems.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFixtureLookup;
class CFixtureSub;
class CGridCells;
class CProgrammer;
class CSelectionPalette;
class TiXmlElement;

// What one read of the show file's palettes skipped beyond the limits of a
// palette's streams and a stream's changes, reported in one log line, and the
// changes naming no attribute of this desk, reported in another.
struct CPaletteReadReport
{
    uint32_t streamsSkipped = 0;
    uint32_t changesSkipped = 0;
    CUnknownFeatures unknown;
};

// What a read of the section has left out so far: palettes without an index
// or with one that does not read, and the streams and changes of the report.
struct CPaletteReadTally
{
    std::size_t withoutIndex = 0;
    std::size_t badIndex = 0;
    // The first index that did not read, as far as the log shows it.
    std::string firstBadIndex;
    CPaletteReadReport report;
    // Indexes read so far, and the palettes that named one again: those are
    // read into the palette of that index as well, which makes the desk's own
    // file of the show a different one.
    std::vector<bool> taken;
    CSkippedItems repeated;
};

// The fixed table of 256 palettes, object type PaletteManager. Palettes keep
// their numbers for the life of the engine: they are filled, relabelled and
// cleared, never inserted, removed or reordered, so a cue change or a
// programmer change names one by its number and reads its values when it
// uses them. The manager hands the macros of palettes, streams and changes
// to the palette at index 0, owns the show-file section "palettes", and is
// the source of the palette selection and the palette grid's list.
//
// Engine thread only.
class CPaletteManager : public CEnginePart,
                        public CBasePaletteManager,
                        public CPaletteListLink,
                        public CSelectionSource<CPalette>
{
public:
    static constexpr int32_t kPaletteCount = 256;

    explicit CPaletteManager(CEnginePart* engine);
    // Deletes whatever palettes remain, the last first.
    ~CPaletteManager() override;

    // The parts the palettes reach: the patch their streams bind to, the
    // programmer they record from and load into, the palette selection they
    // leave when deleted and the grid cells that show them. Each may be null.
    void Link(CFixtureLookup* fixtures, CProgrammer* programmer, CSelectionPalette* selection, CGridCells* cells);
    void Unlink() { Link(nullptr, nullptr, nullptr, nullptr); }
    CFixtureLookup* GetFixtureLookup() const { return m_fixtures; }
    CProgrammer* GetProgrammer() const { return m_programmer; }
    CSelectionPalette* GetSelection() const { return m_selection; }
    CGridCells* GetCells() const { return m_cells; }

    // Appends the 256 empty palettes and reports the list; once.
    void CreatePalettes();
    // Deletes every palette, the last first; the list ends empty.
    void DestroyPalettes();

    void OnMacro(const CMacro& macro) override;
    // NOTIFY_* of object type PaletteManager.
    void Notify(uint32_t number);
    using CEnginePart::Notify;

    // Null when the index is not below the count.
    CPalette* GetPalette(uint64_t index) const override;
    int32_t GetCount() const override { return static_cast<int32_t>(m_palettes.size()); }
    int32_t IndexOf(const CPalette* palette) const override;
    // The first palette whose label equals the text without regard to case.
    CPalette* FindByLabel(const std::string& text) const;
    // Labels of palettes and fixtures compare without regard to case.
    static bool SameLabel(const std::string& a, const std::string& b);

    // Every palette reset, in index order.
    void ClearAll();
    // Palette a takes b's label and b a's; nothing unless both exist and differ.
    void SwapLabels(int32_t a, int32_t b);

    // The section "palettes": every palette that is not empty, in index order.
    void WriteXml(TiXmlElement& section);
    // Clears every palette, then fills those the elements name by "index".
    void ReadXml(const TiXmlElement& section);
    // The same read a run of the section's palettes at a time: ClearAll,
    // then ReadXmlRun for each run in file order (an element holding the
    // run's palettes) with one tally, then EndReadXml, which logs what the
    // tally counted and clears the modified marks.
    void ReadXmlRun(const TiXmlElement& run, CPaletteReadTally& tally);
    void EndReadXml(const CPaletteReadTally& tally);
    // How many palettes, streams and changes the last read left out, and
    // palettes it read into the palette of an index named before.
    std::size_t GetSkippedAtRead() const { return m_skippedAtRead; }

    bool IsModified() const;
    // False also clears the marks of every palette, stream and change.
    void SetModified(bool modified);

    // A fixture or sub-fixture is being deleted: streams bound to it keep its
    // label and let it go. Quiet.
    void OnFixtureRemoved(const CFixtureSub* fixture);
    // The fixture list changed: unbound streams look their fixture up again. Quiet.
    void RebindFixtures();

    // CPaletteListLink
    CPaletteItemLink* LinkOf(const CPalette* palette) const override;

    // CSelectionSource<CPalette>
    CPalette* GetItem(int32_t position) const override;
    int32_t GetItemIndex(const CPalette* palette) const override { return IndexOf(palette); }
    CPalette* FromPart(CEnginePart* part) const override;

private:
    std::vector<std::unique_ptr<CPalette>> m_palettes;
    bool m_modified = false;
    std::size_t m_skippedAtRead = 0;
    CFixtureLookup* m_fixtures = nullptr;
    CProgrammer* m_programmer = nullptr;
    CSelectionPalette* m_selection = nullptr;
    CGridCells* m_cells = nullptr;
};
