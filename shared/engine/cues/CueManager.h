#pragma once
#include "engine/EnginePart.h"
#include "engine/selection/SelectionSource.h"
#include "utils/cues/BaseCuelistManager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCuelist;
class CEngine;
class CFixtureManager;
class CArgument;
class CFixtureSub;
class COptions;
class CPersWheel;
class CSelectionCuelist;
class CSelectionFixture;
class TiXmlElement;
struct SShowPiece;

// Every cuelist of the show, in one ordered list whose positions are the
// first index of every macro addressing a cuelist or anything inside one.
// It makes labels unique, creates, records, removes, moves and empties
// cuelists, finds them by label, reads and writes the "cuelists" section,
// and marks every cuelist as not yet run at the start of each tick. It is
// the cuelist selection's list.
//
// Engine thread only. A cuelist removed while it runs its tick (by a cue's
// action) leaves the list at once and is freed at the start of the next tick.
class CCueManager : public CEnginePart, public CBaseCuelistManager, public CSelectionSource<CCuelist>
{
public:
    // A move of this many places or more is refused.
    static constexpr int32_t kMaxMove = 512;

    // The values of ccGenerate.
    static constexpr uint32_t kGenerateChase = 0;
    static constexpr uint32_t kGenerateTest = 1;

    // Draws a number from 0 to RAND_MAX.
    using RandomSource = std::function<int()>;
    // One step of a chase: the positions of the targets that are on.
    using ChaseStep = std::vector<uint32_t>;

    // The engine may be null: the cuelists then reach no programmer, and
    // a deleted cuelist is announced to nobody.
    CCueManager(CEnginePart* parent, CEngine* engine, COptions* options);
    ~CCueManager() override;

    void OnMacro(const CMacro& macro) override;

    // The engine's parts this manager reads; empty until linked.
    void Link(CFixtureManager* fixtures, CSelectionFixture* fixtureSelection, CSelectionCuelist* cuelistSelection);
    void Unlink();

    CCuelist* GetCuelist(int32_t position) const;
    // The first cuelist of the label, compared ignoring case.
    CCuelist* FindCuelist(const std::string& label) const;
    std::string MakeUniqueLabel(const std::string& requested, const std::string& prefix) const;
    std::string GetDefaultLabel() const;

    CCuelist* CreateCuelist(const std::string& label, int32_t position, bool silent);
    // A new cuelist whose one cue records the programmer.
    CCuelist* AddAndStore(const std::string& label);
    void RemoveCuelist(CCuelist* cuelist);
    bool MoveCuelist(CCuelist* cuelist, int32_t delta);
    void Clear();
    // Deletes every cuelist as the engine shuts down, leaving the modified state.
    void RemoveAll();
    void ReleaseAll();

    bool IsModified() const;
    void SetModified(bool modified);

    void ReadXml(const TiXmlElement* section);
    // Reads as ReadXml does and frees each cuelist's element once its cues
    // are made: a show's cues and their text are never held whole together.
    void ReadXmlFreeing(TiXmlElement* section);
    // The section read a run of cuelists at a time: BeginReadXmlEach, then
    // ReadXmlEach for each run (an element holding some of the section's
    // cuelists, in file order, which leave it as they are read), then
    // EndReadXmlEach do together what ReadXmlFreeing does with the whole
    // section. Only the whole section's text need never be held at once.
    void BeginReadXmlEach();
    void ReadXmlEach(TiXmlElement* run);
    // A cuelist too big for a run comes in pieces between the runs: each an
    // element like a run holding one element of the cuelist's name and
    // attributes with some of its nodes, the cues of its "cues" a run at a
    // time (see SShowPiece); the pieces together do what a run holding the
    // whole cuelist does.
    void ReadXmlPiece(const TiXmlElement& run, const SShowPiece& piece);
    void EndReadXmlEach();
    // How many changes the last ReadXml left out for naming no attribute.
    std::size_t GetSkippedAtRead() const { return m_skippedAtRead; }
    void WriteXml(TiXmlElement* section);

    // Generated cuelists, built from the fixture selection and appended.
    // A chase: one cue per step of the generator order over every selected
    // item, the generator attribute at the on value on the step's targets
    // and at the off value on the others.
    CCuelist* GenerateChase();
    // A test of the first selected whole fixture's personality: toggles,
    // colour mixes and every slot of its wheels, on every selected whole
    // fixture. With no whole fixture selected it has no targets and no cues.
    CCuelist* GenerateTest();
    // The steps of an order (0 Forward .. 4 Random) over that many targets;
    // none for no target or an unknown order.
    std::vector<ChaseStep> MakeChaseSteps(uint32_t order, uint32_t count) const;
    void AddToggleTest(CCuelist* cuelist, uint32_t feature);
    void AddRgbTest(CCuelist* cuelist);
    void AddCmyTest(CCuelist* cuelist);
    void AddWheelTest(CCuelist* cuelist, CPersWheel* wheel);
    // The random chase order draws from here; rand() unless set.
    void SetRandomSource(RandomSource random) { m_random = std::move(random); }

    // Sets every cuelist's run flag for the tick; frees the cuelists
    // removed during the last one.
    void ResetFrameFlags(bool value);
    void FixturesChanged(CFixtureSub* fixture);
    void FixtureRemoved(CFixtureSub* fixture);
    // The palette of the number changed its values; the cues that show
    // them take them again at the next RefreshPaletteValues.
    void PaletteChanged(uint32_t palette);
    // Once per tick, before the cuelists run: every cuelist's targets take
    // again the values of the changed palettes their cues refer to.
    void RefreshPaletteValues();
    void RefreshActionTasks();

    // The list, as the cuelist selection reads it too; -1 for a cuelist not in it.
    int32_t GetCount() const override { return static_cast<int32_t>(m_cuelists.size()); }
    CCuelist* GetItem(int32_t position) const override { return GetCuelist(position); }
    int32_t IndexOf(const CCuelist* cuelist) const override;
    int32_t GetItemIndex(const CCuelist* cuelist) const override { return IndexOf(cuelist); }
    CCuelist* FromPart(CEnginePart* part) const override;

private:
    // The reading of ReadXml and ReadXmlFreeing; with `freeing` (the section
    // itself) each cuelist's element leaves it once read.
    void ReadCuelists(const TiXmlElement* section, TiXmlElement* freeing);
    // Makes a cuelist of each child of the section or run; with `freeing`
    // (the element itself) each child leaves it once read.
    void ReadRun(const TiXmlElement& section, TiXmlElement* freeing);
    void HandleManagerMacro(const CMacro& macro);
    void SendNotification(uint32_t number, int32_t index0 = -1);
    void SelectOnly(CCuelist* cuelist);
    void AnnounceSelectionCount();
    // Deletes the cuelist now, or after the tick when it is running one.
    void Dispose(std::unique_ptr<CCuelist> cuelist);
    void DeleteAll();
    // A test cue in front of the others: Follow, the feature at the value in
    // every stream, and a delay of one second when asked.
    void AddTestCue(CCuelist* cuelist, uint32_t feature, const CArgument& value, bool delayed);

    CEngine* m_engine;
    COptions* m_options;
    CFixtureManager* m_fixtures = nullptr;
    CSelectionFixture* m_fixtureSelection = nullptr;
    CSelectionCuelist* m_cuelistSelection = nullptr;
    std::vector<std::unique_ptr<CCuelist>> m_cuelists;
    // Where IndexOf last found a cuelist: engine thread only.
    mutable size_t m_lastIndex = 0;
    std::vector<std::unique_ptr<CCuelist>> m_retired;
    // By palette number: changed since the last refresh.
    std::vector<bool> m_changedPalettes;
    bool m_anyPaletteChanged = false;
    bool m_modified = false;
    std::size_t m_skippedAtRead = 0;
    // What a read in runs has found so far.
    struct SReading;
    std::unique_ptr<SReading> m_reading;
    RandomSource m_random;
};
