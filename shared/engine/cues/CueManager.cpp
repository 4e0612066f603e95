/*
 * Owns the cuelists of a show in playing order, makes, moves and removes them, reads and writes
 * them as XML, and generates chases and test lists. Macros enter at OnMacro: those for the manager
 * are handled here, and those for a cuelist or its parts go to the cuelist at the macro's first
 * index. Changes to the list are announced by numbered notifications, and the modified mark
 * combines the manager's own flag with those of its cuelists. A cuelist removed during its own
 * tick waits in m_retired until ResetFrameFlags or RemoveAll frees it, or until the manager itself
 * goes. A read runs from BeginReadXmlEach to EndReadXmlEach, with SReading holding what must last
 * between the calls.
 */
#include "engine/cues/CueManager.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/actions/Action.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManagerCommands.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/Cuelist.h"
#include "engine/files/ShowSection.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/options/Options.h"
#include "engine/personality/PersWheel.h"
#include "engine/selection/SelectionCuelist.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/colour/ColourRgba.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/UnknownFeatures.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FreedMemory.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Sent by RemoveCuelist, with the position the cuelist had as the macro's first index.
constexpr uint32_t kNotifyRemoved = 113;
constexpr const char* kDefaultPrefix = "CueList";
constexpr const char* kChasePrefix = "Chase";
constexpr const char* kTestPrefix = "Test";

// The orders MakeChaseSteps knows; any other number from the options gives no steps, and so a
// chase without cues.
constexpr uint32_t kOrderForward = 0;
constexpr uint32_t kOrderReversed = 1;
constexpr uint32_t kOrderZigzag = 2;
constexpr uint32_t kOrderSynchronous = 3;
constexpr uint32_t kOrderRandom = 4;

constexpr uint32_t kConditionFollow = 1;
constexpr float kChaseAttack = 0.5f;
constexpr int kToggleCycles = 10;
constexpr int kColourCycles = 10;
constexpr int kWheelCycles = 5;

// Channel functions of a colour-mix wheel's ranges.
constexpr int kFunctionRed = 16;
constexpr int kFunctionGreen = 18;
constexpr int kFunctionBlue = 20;
constexpr int kFunctionCyan = 30;

// Answers false for null as well, so a caller that needs a fixture has to test for null itself.
bool IsSubFixture(const CFixtureSub* fixture)
{
    return fixture && fixture->GetOwner() != nullptr;
}

CArgument Rgba(uint8_t red, uint8_t green, uint8_t blue)
{
    return CArgument::CArgumentOfColourRgba(CColourRgba(red, green, blue, 255));
}

// Pads the number to at least two digits: "CueList" with 1 gives "CueList01", with 100
// "CueList100".
std::string Numbered(const std::string& prefix, int counter)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02i", counter);
    return prefix + text;
}

} // namespace

// What one read keeps between its calls: the tally of skipped items, whether a cuelist was made,
// and the cues counted since memory was last returned. The pointer to the cuelist in pieces does
// not own it; the list does, which is why Dispose has to reset it.
struct CCueManager::SReading
{
    CUnknownFeatures unknown;
    bool made = false;
    std::size_t cuesSinceReturn = 0;
    // The cuelist read in pieces, until its last piece.
    CCuelist* inPieces = nullptr;
};

namespace {

// The memory freed with the elements read goes back to the system every so
// many cues, not after each small cuelist.
constexpr std::size_t kCuesBetweenReturns = 2000;

} // namespace

CCueManager::CCueManager(CEnginePart* parent, CEngine* engine, COptions* options)
    : CEnginePart(parent, EObjectType::CueManager), m_engine(engine), m_options(options),
      m_random([] { return std::rand(); })
{
}

// The retired cuelists are freed before the list is emptied. The modified flag is set directly
// rather than through SetModified, so no NOTIFY_MODIFIED goes out from here.
CCueManager::~CCueManager()
{
    SendNotification(NOTIFY_RELEASE);
    m_retired.clear();
    SendNotification(NOTIFY_CLEAR);
    DeleteAll();
    SendNotification(NOTIFY_LIST);
    m_modified = true;
}

// CreateCuelist hands the fixture manager to each cuelist it makes, so cuelists that need it must
// be made after this call. Without the selections, SelectOnly does nothing and the generators find
// no fixtures.
void CCueManager::Link(CFixtureManager* fixtures, CSelectionFixture* fixtureSelection,
                       CSelectionCuelist* cuelistSelection)
{
    m_fixtures = fixtures;
    m_fixtureSelection = fixtureSelection;
    m_cuelistSelection = cuelistSelection;
}

void CCueManager::Unlink()
{
    m_fixtures = nullptr;
    m_fixtureSelection = nullptr;
    m_cuelistSelection = nullptr;
}

void CCueManager::SendNotification(uint32_t number, int32_t index0)
{
    CMacro macro(EObjectType::CueManager, ECommand::Notify);
    macro.SetIndex0(index0);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

// ---------------------------------------------------------------------------
// The list

CCuelist* CCueManager::GetCuelist(int32_t position) const
{
    // Rejects negative and too large positions, so that indices straight from a macro can be
    // passed in; the caller must expect null.
    if (position < 0 || static_cast<size_t>(position) >= m_cuelists.size())
        return nullptr;
    return m_cuelists[static_cast<size_t>(position)].get();
}

// Finds the position by comparing addresses. m_lastIndex is no more than a hint: the entry there
// is compared before it is believed, so insertions, moves and removals need not update it. After
// an answer of 4, positions 4 and 5 are tried before the whole list is searched.
int32_t CCueManager::IndexOf(const CCuelist* cuelist) const
{
    // A running cuelist asks for its position with every notification it
    // sends, and the next one asked is often the next in the list.
    for (const size_t guess : {m_lastIndex, m_lastIndex + 1}) {
        if (guess < m_cuelists.size() && m_cuelists[guess].get() == cuelist) {
            m_lastIndex = guess;
            return static_cast<int32_t>(guess);
        }
    }
    for (size_t i = 0; i < m_cuelists.size(); ++i) {
        if (m_cuelists[i].get() == cuelist) {
            m_lastIndex = i;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The object type is checked before the static_cast, which checks nothing itself; null or a part
// of another type gives null.
CCuelist* CCueManager::FromPart(CEnginePart* part) const
{
    if (!part || part->GetObjectType() != EObjectType::CueList)
        return nullptr;
    return static_cast<CCuelist*>(part);
}

// Case is ignored, so "Intro" and "INTRO" count as the same label, here and in MakeUniqueLabel.
// The first match in list order wins.
CCuelist* CCueManager::FindCuelist(const std::string& label) const
{
    for (const auto& cuelist : m_cuelists)
        if (CompareNoCase(cuelist->GetLabel(), label) == 0)
            return cuelist.get();
    return nullptr;
}

// An empty request takes the first free number after the prefix, filling gaps: with CueList01 and
// CueList03 present it gives CueList02. A request already taken becomes "Intro - Copy", then
// "Intro - Copy (2)", "Intro - Copy (3)" and so on; the prefix plays no part there. Both loops end
// because the list is finite.
std::string CCueManager::MakeUniqueLabel(const std::string& requested, const std::string& prefix) const
{
    if (requested.empty()) {
        for (int counter = 1;; ++counter) {
            std::string label = Numbered(prefix, counter);
            if (!FindCuelist(label))
                return label;
        }
    }
    if (!FindCuelist(requested))
        return requested;
    std::string label = requested + " - Copy";
    for (int counter = 2; FindCuelist(label); ++counter)
        label = requested + " - Copy (" + std::to_string(counter) + ")";
    return label;
}

// Works out the label without reserving it: two calls with no cuelist made between them give the
// same answer.
std::string CCueManager::GetDefaultLabel() const
{
    return MakeUniqueLabel(std::string(), kDefaultPrefix);
}

// The manager owns the new cuelist, and the pointer returned is borrowed. Positions from 1 to one
// less than the count insert there; 0, a negative number or one at or past the end appends. The
// label may come back altered, since it is made unique first.
CCuelist* CCueManager::CreateCuelist(const std::string& label, int32_t position, bool silent)
{
    auto made = std::make_unique<CCuelist>(m_engine, this, m_fixtures, m_options,
                                           MakeUniqueLabel(label, kDefaultPrefix), EObjectType::CueList);
    CCuelist* cuelist = made.get();
    // Both callbacks capture this manager, which owns the cuelist in m_cuelists or m_retired. They
    // let the cuelist ask for its position and for a free label without holding either itself.
    cuelist->SetIndexLookup([this](const CCuelist* which) { return IndexOf(which); });
    cuelist->SetUniqueLabel([this](const std::string& wanted) { return MakeUniqueLabel(wanted, kDefaultPrefix); });
    if (position > 0 && static_cast<size_t>(position) < m_cuelists.size())
        m_cuelists.insert(m_cuelists.begin() + position, std::move(made));
    else
        m_cuelists.push_back(std::move(made));
    // Silent creation leaves the announcement to the caller: a read makes many cuelists and
    // EndReadXmlEach sends a single NOTIFY_LIST for them.
    if (!silent) {
        SendNotification(NOTIFY_LIST);
        SetModified(true);
    }
    // Done for silent creation too, so each cuelist read replaces the selection in turn.
    SelectOnly(cuelist);
    return cuelist;
}

CCuelist* CCueManager::AddAndStore(const std::string& label)
{
    CCuelist* cuelist = CreateCuelist(label, -1, false);
    cuelist->AddCue(-1, true, false);
    return cuelist;
}

// Takes ownership of a cuelist already off the list, and either frees it on return or keeps it in
// m_retired.
void CCueManager::Dispose(std::unique_ptr<CCuelist> cuelist)
{
    if (!cuelist)
        return;
    // A cuelist removed while it is read in pieces takes the rest of them with it.
    if (m_reading && m_reading->inPieces == cuelist.get())
        m_reading->inPieces = nullptr;
    // Freeing a cuelist whose tick is still on the stack would leave that tick running on a
    // destroyed object.
    if (!cuelist->IsTicking())
        return; // freed here
    // Its tick is still on the stack: the playbacks and selections let go
    // of it now, and it is freed at the start of the next tick.
    if (m_engine)
        m_engine->ForgetCuelist(cuelist.get());
    m_retired.push_back(std::move(cuelist));
}

// The position is looked up first because it is gone once the entry is erased, and the
// notification has to carry it. Null or a cuelist not in the list gives -1 and changes nothing.
void CCueManager::RemoveCuelist(CCuelist* cuelist)
{
    const int32_t position = IndexOf(cuelist);
    if (position < 0)
        return;
    // The cuelist is taken out of its slot and the slot erased before it is disposed of, so a
    // lookup made during its destruction meets neither a half-destroyed entry nor an empty one.
    std::unique_ptr<CCuelist> taken = std::move(m_cuelists[static_cast<size_t>(position)]);
    m_cuelists.erase(m_cuelists.begin() + position);
    Dispose(std::move(taken));
    SendNotification(kNotifyRemoved, position);
    SetModified(true);
}

// Moves by swapping with one neighbour after another, so the other cuelists keep their order among
// themselves. A move past an end stops there: in a list of five, position 3 with a delta of 4 ends
// at 4 and still answers true. False means that nothing moved and nothing was announced.
bool CCueManager::MoveCuelist(CCuelist* cuelist, int32_t delta)
{
    int32_t position = IndexOf(cuelist);
    // The limit also rules out the most negative int32_t, for which std::abs has no result.
    if (position < 0 || delta == 0 || delta >= kMaxMove || delta <= -kMaxMove)
        return false;
    const int32_t step = delta > 0 ? 1 : -1;
    bool moved = false;
    for (int32_t i = 0; i < std::abs(delta); ++i) {
        const int32_t other = position + step;
        if (other < 0 || other >= GetCount())
            break;
        std::swap(m_cuelists[static_cast<size_t>(position)], m_cuelists[static_cast<size_t>(other)]);
        position = other;
        moved = true;
    }
    if (!moved)
        return false;
    SetModified(true);
    SendNotification(NOTIFY_LIST);
    AnnounceSelectionCount();
    return true;
}

// Works from the back and shortens the list before each cuelist is disposed of, so the list holds
// no dead entries at any point. It announces nothing; the callers put NOTIFY_CLEAR before it and
// NOTIFY_LIST after it.
void CCueManager::DeleteAll()
{
    while (!m_cuelists.empty()) {
        std::unique_ptr<CCuelist> taken = std::move(m_cuelists.back());
        m_cuelists.pop_back();
        Dispose(std::move(taken));
    }
}

void CCueManager::Clear()
{
    SendNotification(NOTIFY_CLEAR);
    DeleteAll();
    SendNotification(NOTIFY_LIST);
    SetModified(true);
}

// Unlike Clear, this leaves the modified mark as it is, says nothing when the list is already
// empty, and frees the retired cuelists first. It must therefore not be called from within a
// cuelist's tick.
void CCueManager::RemoveAll()
{
    m_retired.clear();
    if (m_cuelists.empty())
        return;
    SendNotification(NOTIFY_CLEAR);
    DeleteAll();
    SendNotification(NOTIFY_LIST);
}

void CCueManager::ReleaseAll()
{
    // Counts by index and reads the size again at each pass, which stays valid even if a release
    // changes the list; an iterator would not.
    for (size_t i = 0; i < m_cuelists.size(); ++i)
        m_cuelists[i]->Release();
}

void CCueManager::SelectOnly(CCuelist* cuelist)
{
    if (!m_cuelistSelection)
        return;
    m_cuelistSelection->Clear(true);
    m_cuelistSelection->Add(cuelist, true, true);
}

void CCueManager::AnnounceSelectionCount()
{
    if (m_cuelistSelection)
        m_cuelistSelection->AnnounceCount();
}

// ---------------------------------------------------------------------------
// Changes

bool CCueManager::IsModified() const
{
    // The manager's own flag covers changes to the list, while edits inside a cuelist are marked
    // on that cuelist.
    if (m_modified)
        return true;
    return std::any_of(m_cuelists.begin(), m_cuelists.end(), [](const auto& cuelist) { return cuelist->IsModified(); });
}

// Compares with the combined state, so NOTIFY_MODIFIED goes out when that state flips and not at
// each edit. When a cuelist is already marked, setting true returns early and leaves m_modified as
// it was.
void CCueManager::SetModified(bool modified)
{
    if (modified == IsModified())
        return;
    m_modified = modified;
    // A single cuelist left marked would keep IsModified true, so clearing has to reach them all.
    if (!modified)
        for (const auto& cuelist : m_cuelists)
            cuelist->SetModified(false);
    SendNotification(NOTIFY_MODIFIED);
}

// ---------------------------------------------------------------------------
// The run and the relays

void CCueManager::ResetFrameFlags(bool value)
{
    // Frees the cuelists that were removed during their own tick. This has to run while no
    // cuelist's tick is on the stack.
    m_retired.clear();
    for (const auto& cuelist : m_cuelists)
        cuelist->SetTicked(value);
}

// Notes the palette and nothing more; RefreshPaletteValues does the work later, so a palette
// changed many times in between costs one refresh.
void CCueManager::PaletteChanged(uint32_t palette)
{
    // Palette numbers run to 255; anything larger names none.
    constexpr uint32_t kPaletteNumbers = 256;
    if (palette >= kPaletteNumbers)
        return;
    if (m_changedPalettes.size() < kPaletteNumbers)
        m_changedPalettes.resize(kPaletteNumbers, false);
    m_changedPalettes[palette] = true;
    m_anyPaletteChanged = true;
}

void CCueManager::RefreshPaletteValues()
{
    if (!m_anyPaletteChanged)
        return;
    // Each cuelist gets the whole set of flags at once, and the set is cleared after the last one
    // has seen it.
    for (const auto& cuelist : m_cuelists)
        cuelist->RefreshPaletteValues(m_changedPalettes);
    m_changedPalettes.assign(m_changedPalettes.size(), false);
    m_anyPaletteChanged = false;
}

void CCueManager::FixturesChanged(CFixtureSub* fixture)
{
    for (const auto& cuelist : m_cuelists)
        cuelist->RefreshTargets(fixture, true);
}

void CCueManager::FixtureRemoved(CFixtureSub* fixture)
{
    for (const auto& cuelist : m_cuelists)
        cuelist->ForgetFixture(fixture);
}

void CCueManager::RefreshActionTasks()
{
    for (const auto& cuelist : m_cuelists)
        cuelist->ResolveActionReferences();
}

// ---------------------------------------------------------------------------
// The show file

void CCueManager::WriteXml(TiXmlElement* section)
{
    // Appends to the section and keeps what it already holds. LinkEndChild gives each new element
    // to the section, which deletes it later, so there is no delete here. Writing ends by clearing
    // the modified mark, including those of the cuelists.
    if (!section)
        return;
    for (const auto& cuelist : m_cuelists) {
        auto* element = new TiXmlElement("cuelist");
        cuelist->WriteXml(element);
        section->LinkEndChild(element);
    }
    SetModified(false);
}

void CCueManager::ReadXml(const TiXmlElement* section)
{
    ReadCuelists(section, nullptr);
}

// Empties the section while reading, so that the XML and the cuelists built from it are not both
// held in full. ReadXml leaves its section untouched.
void CCueManager::ReadXmlFreeing(TiXmlElement* section)
{
    ReadCuelists(section, section);
}

// Both pointers name the same element when freeing is wanted; otherwise the second is null and the
// section is only read.
void CCueManager::ReadCuelists(const TiXmlElement* section, TiXmlElement* freeing)
{
    if (!section)
        return;
    BeginReadXmlEach();
    if (freeing)
        ReadXmlEach(freeing);
    else
        ReadRun(*section, nullptr);
    EndReadXmlEach();
}

// Replaces the state of a read still open, with the tallies it held.
void CCueManager::BeginReadXmlEach()
{
    m_reading = std::make_unique<SReading>();
}

// May be called many times between BeginReadXmlEach and EndReadXmlEach, and opens a read itself if
// none is open. A run of whole cuelists means that the one being read in pieces gets no more of
// them, so that one is ended first.
void CCueManager::ReadXmlEach(TiXmlElement* run)
{
    if (!run)
        return;
    if (!m_reading)
        BeginReadXmlEach();
    if (m_reading->inPieces) {
        m_reading->inPieces->EndReadXml(&m_reading->unknown);
        m_reading->inPieces = nullptr;
    }
    ReadRun(*run, run);
}

// Needs m_reading to be set, which both callers see to.
void CCueManager::ReadRun(const TiXmlElement& section, TiXmlElement* freeing)
{
    SReading& reading = *m_reading;
    for (const TiXmlNode* child = section.FirstChild(); child;) {
        // Fetched before the child is read, because RemoveChild deletes the child and its link to
        // the next one.
        const TiXmlNode* next = child->NextSibling();
        CCuelist* cuelist = CreateCuelist(std::string(), -1, true);
        cuelist->ReadXml(child, &reading.unknown);
        reading.made = true;
        if (freeing) {
            // Each element read leaves, so the one read is always the first.
            freeing->RemoveChild(freeing->FirstChild());
            // Cues are counted only when elements are freed, since otherwise there is no memory to
            // give back.
            reading.cuesSinceReturn += cuelist->GetCount();
            if (reading.cuesSinceReturn >= kCuesBetweenReturns) {
                ReturnFreedMemory();
                reading.cuesSinceReturn = 0;
            }
        }
        child = next;
    }
}

// The first piece makes the cuelist, the later ones extend it and the last one ends it; one piece
// can be both first and last. Only the first element of the run is read. If the cuelist was
// removed between pieces, inPieces is null and the rest is ignored until another first piece
// arrives.
void CCueManager::ReadXmlPiece(const TiXmlElement& run, const SShowPiece& piece)
{
    if (!m_reading)
        BeginReadXmlEach();
    SReading& reading = *m_reading;
    const TiXmlElement* element = run.FirstChildElement();
    if (!element)
        return;
    if (piece.first) {
        if (reading.inPieces)
            reading.inPieces->EndReadXml(&reading.unknown);
        reading.inPieces = CreateCuelist(std::string(), -1, true);
        reading.inPieces->BeginReadXml(*element);
        reading.made = true;
    }
    CCuelist* cuelist = reading.inPieces;
    if (!cuelist)
        return;
    // GetCount is the total so far, so only the difference belongs to this piece: 1500 before and
    // 2100 after adds 600.
    const uint32_t before = cuelist->GetCount();
    cuelist->ReadXmlPiece(*element, piece.continued, piece.goesOn, &reading.unknown);
    if (piece.last) {
        cuelist->EndReadXml(&reading.unknown);
        reading.inPieces = nullptr;
    }
    reading.cuesSinceReturn += cuelist->GetCount() - before;
    if (reading.cuesSinceReturn >= kCuesBetweenReturns) {
        ReturnFreedMemory();
        reading.cuesSinceReturn = 0;
    }
}

// Closes the read: ends a cuelist still in pieces, logs what was skipped, announces the list once
// and clears the modified mark. Called with no read open, it still resets the skipped count and
// the mark.
void CCueManager::EndReadXmlEach()
{
    if (!m_reading)
        BeginReadXmlEach();
    // Moved to a local so that m_reading is already empty while the notifications below go out;
    // the state is freed on return.
    const std::unique_ptr<SReading> reading = std::move(m_reading);
    // A cuelist whose last piece never came ends as read so far.
    if (reading->inPieces)
        reading->inPieces->EndReadXml(&reading->unknown);
    const CUnknownFeatures& unknown = reading->unknown;
    // Five separate tallies make up the total: unknown features, streams beyond the targets,
    // action tasks, other elements and repeated targets.
    m_skippedAtRead = unknown.GetCount() + unknown.streamsBeyond.GetCount() + unknown.actionTasks.GetCount() +
                      unknown.otherElements.GetCount() + unknown.repeatedTargets.GetCount();
    if (unknown.GetCount() > 0)
        LogMessage("CueManager", unknown.Describe("cue changes"), 2);
    unknown.streamsBeyond.Log("CueManager", 2, "A cue stream beyond its cuelist's targets was skipped",
                              "cue streams beyond their cuelists' targets were skipped");
    unknown.actionTasks.Log("CueManager", 2,
                            "A task of a cue's action was skipped: without a type, of an unknown type or beyond " +
                                std::to_string(CAction::kMaxTasks),
                            "tasks of cues' actions were skipped: without a type, of an unknown type or beyond " +
                                std::to_string(CAction::kMaxTasks));
    unknown.otherElements.Log("CueManager", 2,
                              "An element \"" + unknown.otherElements.GetFirst() +
                                  "\" a cuelist or cue does not know was skipped",
                              "elements cuelists and cues do not know were skipped");
    unknown.repeatedTargets.Log("CueManager", 2,
                                "A cue change of a target named twice in its cuelist was skipped: the last target "
                                "of the name has its own",
                                "cue changes of targets named twice in their cuelists were skipped: the last "
                                "targets of the names have their own");
    if (reading->made)
        SendNotification(NOTIFY_LIST);
    SetModified(false);
}

// ---------------------------------------------------------------------------
// Generated cuelists

std::vector<CCueManager::ChaseStep> CCueManager::MakeChaseSteps(uint32_t order, uint32_t count) const
{
    // Each step lists the target positions lit together in one cue. No targets give no steps,
    // which also keeps the count - 1 below from wrapping around.
    std::vector<ChaseStep> steps;
    if (count == 0)
        return steps;
    const uint32_t half = count / 2;
    switch (order) {
    case kOrderForward:
        for (uint32_t i = 0; i < count; ++i)
            steps.push_back({i});
        break;
    // The test comes before the decrement, so the unsigned counter ends cleanly after 0: a count
    // of 3 gives 2, 1, 0.
    case kOrderReversed:
        for (uint32_t i = count; i-- > 0;)
            steps.push_back({i});
        break;
    // Four targets give 0, 1, 2, 3, 2, 1: the ends appear once, so a repeating chase does not hold
    // them for two steps. With one or two targets there is no way back to add.
    case kOrderZigzag:
        for (uint32_t i = 0; i < count; ++i)
            steps.push_back({i});
        // Back down without either end again.
        for (uint32_t i = count - 1; count >= 3 && i-- > 1;)
            steps.push_back({i});
        break;
    case kOrderSynchronous:
        // From the middle outward, two at a time; an odd count opens alone.
        if (count % 2 == 1) {
            // Five targets have half = 2 and give {2}, {1, 3}, {0, 4}.
            steps.push_back({half});
            for (uint32_t k = 1; k <= half; ++k)
                steps.push_back({half - k, half + k});
        } else {
            // Four targets have half = 2 and give {2, 1}, {0, 3}. Stopping at k < half keeps half
            // - 1 - k from going below zero.
            steps.push_back({half, half - 1});
            for (uint32_t k = 1; k < half; ++k)
                steps.push_back({half - 1 - k, half + k});
        }
        break;
    // Draws without putting back, so each target is lit exactly once per round.
    case kOrderRandom: {
        std::vector<uint32_t> pool(count);
        for (uint32_t i = 0; i < count; ++i)
            pool[i] = i;
        while (!pool.empty()) {
            // The cast to unsigned makes even a negative number from m_random give a remainder
            // within the pool.
            const size_t drawn = static_cast<size_t>(static_cast<unsigned>(m_random())) % pool.size();
            steps.push_back({pool[drawn]});
            pool.erase(pool.begin() + static_cast<ptrdiff_t>(drawn));
        }
        break;
    }
    default:
        break;
    }
    return steps;
}

// Makes a chase over the selected fixtures with one cue per step. The cuelist is created and
// announced before the attribute is checked, so an attribute out of range leaves a chase with
// targets but no cues.
CCuelist* CCueManager::GenerateChase()
{
    uint32_t feature = Feature::Dimmer;
    uint32_t order = kOrderForward;
    CArgument on = CArgument::CArgumentOfFloat(1.0f);
    CArgument off = CArgument::CArgumentOfFloat(0.0f);
    // Without options the chase runs the dimmer forward between 1.0 and 0.0.
    if (m_options) {
        feature = m_options->GetGeneratorAttribute();
        order = m_options->GetGeneratorOrder();
        on = m_options->GetGeneratorValueOn();
        off = m_options->GetGeneratorValueOff();
    }

    CCuelist* cuelist = CreateCuelist(MakeUniqueLabel(std::string(), kChasePrefix), -1, false);
    cuelist->SetChase(true);
    cuelist->SetAttack(kChaseAttack);
    for (uint32_t i = 0; m_fixtureSelection && i < m_fixtureSelection->GetCount(); ++i)
        cuelist->AddTargetOfFixture(m_fixtureSelection->GetFixture(i), false);
    if (feature >= Feature::Parked) {
        LogMessage("CueManager", "The chase generator has no attribute " + std::to_string(feature), 2);
        return cuelist;
    }

    // Counts the cuelist's targets, not the selected fixtures, because the step positions are
    // compared with stream positions below.
    const std::vector<ChaseStep> steps = MakeChaseSteps(order, cuelist->GetCountTarget());
    for (const ChaseStep& step : steps) {
        CCue* cue = cuelist->AddCue(static_cast<int32_t>(cuelist->GetCount()), false, false);
        // Every stream gets a value, the off value included, so a target lit in one step is told
        // to go dark in the next.
        for (uint32_t i = 0; i < cue->GetStreamCount(); ++i) {
            const bool lit = std::find(step.begin(), step.end(), i) != step.end();
            cue->GetStream(i)->GetOrAddChange(feature, false)->SetValue(lit ? on : off);
        }
    }
    return cuelist;
}

// Builds a test for the selected fixtures from the wheels of the first one that is not a
// sub-fixture; the others get the same cues whatever their own personality holds. AddTestCue puts
// each cue in front, so the tests play in the reverse of the order they are added here: the prism,
// if there is one, comes first and the dimmer last.
CCuelist* CCueManager::GenerateTest()
{
    CCuelist* cuelist = CreateCuelist(MakeUniqueLabel(std::string(), kTestPrefix), -1, false);
    const CFixtureSub* first = nullptr;
    for (uint32_t i = 0; m_fixtureSelection && i < m_fixtureSelection->GetCount(); ++i) {
        CFixtureSub* fixture = m_fixtureSelection->GetFixture(i);
        if (!fixture || IsSubFixture(fixture))
            continue;
        if (!first)
            first = fixture;
        cuelist->AddTargetOfFixture(fixture, false);
    }
    if (!first)
        return cuelist;

    const CPersReference personality = first->GetPersonality();
    for (const uint32_t feature : {Feature::Dimmer, Feature::Iris, Feature::Focus, Feature::Frost, Feature::Zoom,
                                   Feature::StrobeLinear})
        if (personality.FindWheel(feature))
            AddToggleTest(cuelist, feature);
    // The two colour tests do not exclude each other: a wheel with both cyan and red, green or
    // blue ranges gets both.
    if (CPersWheel* mix = personality.FindWheel(Feature::ColourRgb)) {
        if (mix->CountFunction(kFunctionCyan) > 0)
            AddCmyTest(cuelist);
        if (mix->CountFunction(kFunctionRed) > 0 || mix->CountFunction(kFunctionGreen) > 0 ||
            mix->CountFunction(kFunctionBlue) > 0)
            AddRgbTest(cuelist);
    }
    for (const uint32_t feature : {Feature::Colour1, Feature::Colour2, Feature::Colour3, Feature::Gobo1,
                                   Feature::Gobo2, Feature::Gobo3, Feature::Prism})
        if (CPersWheel* wheel = personality.FindWheel(feature))
            AddWheelTest(cuelist, wheel);

    // Each test cue went in front of the others, all numbered 0.0; number
    // them in the order they play, so that sorting keeps it.
    cuelist->NumberInOrder();
    return cuelist;
}

// Inserting at position 0 pushes the earlier cues back, so callers add their cues last one first.
// Each stream of the cue gets the same value.
void CCueManager::AddTestCue(CCuelist* cuelist, uint32_t feature, const CArgument& value, bool delayed)
{
    CCue* cue = cuelist->AddCue(0, false, false);
    cue->SetCondition(kConditionFollow);
    if (delayed)
        cue->SetDelay(CTime(1.0), true);
    for (uint32_t i = 0; i < cue->GetStreamCount(); ++i)
        cue->GetStream(i)->GetOrAddChange(feature, false)->SetValue(value);
}

void CCueManager::AddToggleTest(CCuelist* cuelist, uint32_t feature)
{
    if (!cuelist)
        return;
    // Ten cycles make 20 cues. Since each goes in front, the 0.0 of a cycle plays before its 1.0.
    for (int cycle = 0; cycle < kToggleCycles; ++cycle) {
        AddTestCue(cuelist, feature, CArgument::CArgumentOfFloat(1.0f), false);
        AddTestCue(cuelist, feature, CArgument::CArgumentOfFloat(0.0f), false);
    }
    // A dimmer test ends with the light on.
    if (feature == Feature::Dimmer)
        AddTestCue(cuelist, feature, CArgument::CArgumentOfFloat(1.0f), false);
}

void CCueManager::AddCmyTest(CCuelist* cuelist)
{
    if (!cuelist)
        return;
    // Four colours over ten cycles make 40 cues, played from the last colour of the array to the
    // first.
    const CArgument colours[] = {Rgba(87, 253, 233), Rgba(255, 0, 115), Rgba(255, 255, 0), Rgba(255, 255, 255)};
    for (int cycle = 0; cycle < kColourCycles; ++cycle)
        for (const CArgument& colour : colours)
            AddTestCue(cuelist, Feature::ColourCmy, colour, false);
}

void CCueManager::AddRgbTest(CCuelist* cuelist)
{
    if (!cuelist)
        return;
    const CArgument colours[] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 255)};
    for (int cycle = 0; cycle < kColourCycles; ++cycle)
        for (const CArgument& colour : colours)
            AddTestCue(cuelist, Feature::ColourRgb, colour, false);
}

void CCueManager::AddWheelTest(CCuelist* cuelist, CPersWheel* wheel)
{
    if (!cuelist || !wheel)
        return;
    const uint32_t feature = WheelPartFirstFeature(static_cast<uint32_t>(wheel->GetPart()));
    const int slots = wheel->GetCountSlot();
    // A wheel of three slots gives 5 * 3 + 1 = 16 cues, each with a one second delay. They play as
    // slot 0, then 2, 1, 0 five times over. A wheel without slots still gets the single cue for
    // slot 0.
    for (int cycle = 0; cycle < kWheelCycles; ++cycle)
        for (int slot = 0; slot < slots; ++slot)
            AddTestCue(cuelist, feature, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(slot)), true);
    AddTestCue(cuelist, feature, CArgument::CArgumentOfUnsigned(0), true);
}

// ---------------------------------------------------------------------------
// Macros

void CCueManager::OnMacro(const CMacro& macro)
{
    // For everything below the manager the first index is the cuelist's position; a macro whose
    // position names no cuelist is dropped without a reply.
    switch (macro.GetObjectType()) {
    case EObjectType::CueManager:
        HandleManagerMacro(macro);
        break;
    case EObjectType::CueList:
    case EObjectType::Cue:
    case EObjectType::CueTarget:
    case EObjectType::CueStream:
    case EObjectType::CueChange:
    case EObjectType::CueAction:
    case EObjectType::CueActionTask:
        if (CCuelist* cuelist = GetCuelist(macro.GetIndex0()))
            cuelist->OnMacro(macro);
        break;
    default:
        break;
    }
}

void CCueManager::HandleManagerMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetCount())));
        break;
    case ECommand::Clear:
        Clear();
        break;
    case ECommand::Add:
        // The first index is the wanted position, and 0 appends, as CreateCuelist has it.
        CreateCuelist(value.GetString(), macro.GetIndex0(), false);
        break;
    case ECommand::AddAndStore:
        AddAndStore(value.GetString());
        break;
    case ECommand::Remove:
        // An unsigned value is a position, a string a label. The position is capped at INT32_MAX
        // so that a large one does not turn negative in the cast; it then names no cuelist and
        // nothing is removed.
        if (value.GetKind() == ArgumentKind::Unsigned)
            RemoveCuelist(GetCuelist(static_cast<int32_t>(std::min<uint32_t>(value.GetUnsigned(), INT32_MAX))));
        else if (value.GetKind() == ArgumentKind::String)
            RemoveCuelist(FindCuelist(value.GetString()));
        break;
    case ECommand::Move: {
        // Truncated toward zero; a value that is no finite number, or lies
        // beyond the range of a move, moves nothing.
        const float places = value.GetFloat();
        // Tested before the cast, because converting a float beyond the integer's range is
        // undefined. 2.9 moves two places, and -0.5 becomes 0 and moves nothing.
        if (!std::isfinite(places) || std::fabs(places) >= static_cast<float>(kMaxMove))
            break;
        MoveCuelist(GetCuelist(macro.GetIndex0()), static_cast<int32_t>(places));
        break;
    }
    case ECommand::ReleaseAll:
        ReleaseAll();
        break;
    // Sends the value back as it came and changes nothing.
    case CueManagerCommand::kReadMark:
        Reply(macro, value);
        break;
    case ECommand::ccGenerate:
        if (value.GetKind() != ArgumentKind::Unsigned)
            break;
        if (value.GetUnsigned() == kGenerateChase)
            GenerateChase();
        else if (value.GetUnsigned() == kGenerateTest)
            GenerateTest();
        break;
    default:
        break;
    }
}
