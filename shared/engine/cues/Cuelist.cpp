/*
 * Keeps an ordered list of cues and the targets they drive, and plays it. A cue's stream finds its
 * target by position alone, so AddTarget and DeleteTargetAt change both sides together. Jump,
 * which Go and GoBack use, fills m_running; Tick moves those cues on, starts their successors and
 * then lets the targets apply their values to the fixtures. A cue's action may change the run in
 * the middle of a tick, so such changes set m_runInterrupted and discarded cues wait in
 * m_retiredCues. Reading a show goes from BeginReadXml through the pieces to EndReadXml, which
 * links the fixtures last.
 */
#include "engine/cues/Cuelist.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/fixtures/FixtureLabelIndex.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/cues/CueVocabulary.h"
#include "utils/cues/SpeedScaling.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/fixtures/UnknownFeatures.h"
#include "utils/log/ItemLogTally.h"
#include "utils/log/LogMessage.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace {

constexpr uint32_t kNotifyPrecedence = 83;
constexpr uint32_t kNotifyRepeat = 291;
// These numbers stand beside ECommand's in the one switch of HandleCuelistMacro, where two equal
// cases do not compile.
constexpr int32_t kJump = 155;
constexpr int32_t kGetIndex = 186;
constexpr int32_t kGetChase = 194;
constexpr int32_t kSetChase = 195;
constexpr int32_t kGetTempoDivider = 196;
constexpr int32_t kRenumber = 231;
constexpr int32_t kGetRepeat = 594;
constexpr int32_t kSetRepeat = 595;
constexpr int32_t kGetPrecedence = 596;
constexpr int32_t kSetPrecedence = 597;

// How a cue starts after the one before it, as Tick reads it: Follow starts it once that cue has
// finished, Wait already while that cue runs, with its own wait counted. With another condition
// the cuelist pauses, unless it is a chase.
constexpr uint32_t kConditionFollow = 1;
constexpr uint32_t kConditionWait = 2;
constexpr uint32_t kUnknownClass = 18;

// The numbers travel in macros (kSetRepeat stores what it is given), so they are fixed. A value
// above 4 leaves a cue without a successor unless the cue has a link.
enum Repeat : uint32_t
{
    Loop = 0,
    Bounce = 1,
    Random = 2,
    Off = 3,
    OffUnknown = 4,
};

// The number after a cue's: the next whole number, and past the last major
// number the next part after its dot, so that a cue added or read without a
// number still follows the one before and none is numbered 0, which the file
// reads as no number at all. Past the very last number it stays there.
CCueNumber NumberAfter(const CCueNumber& number)
{
    // 12.3 is followed by 13, 65535 by 65535.1, and 65535.65535 by itself.
    const uint16_t major = number.GetMajor();
    if (major < UINT16_MAX)
        return CCueNumber(static_cast<uint16_t>(major + 1), 0);
    const uint16_t minor = number.GetMinor();
    return CCueNumber(major, minor < UINT16_MAX ? static_cast<uint16_t>(minor + 1) : minor);
}

bool IsGlobalList(int32_t type)
{
    return type == EObjectType::CueListGlobal;
}

// A label as a log line shows it: control characters and the backslash
// written as escapes, so no label can start a line of its own.
std::string EscapeForLog(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Read as unsigned char, since a plain char may be negative above 0x7f and would then pass
        // for a control character. A line break becomes the four characters \x0A; bytes from 0x80
        // on, as in UTF-8 letters, stay as they are.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\x%02X", byte);
            escaped += buffer;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

bool AttributeIsTrue(const TiXmlElement* element, const char* name, bool missing)
{
    std::string text;
    // The fallback answers for an absent attribute only; a present one is true for exactly "true",
    // so "1" or "TRUE" gives false.
    if (QueryXmlAttributeText(element, name, text) != 0)
        return missing;
    return text == "true";
}

// The line of a cuelist's refused numbers, counted while a show loads.
constexpr SItemLineKind kRefusedNumbers{
    "Refused ", " cue numbers of cuelists in all: not a number 0 to 65535 with an optional part after a dot"};

} // namespace

CCuelist::CCuelist(CEngine* engine, CEnginePart* cueManager, CFixtureManager* fixtures, COptions* options,
                   const std::string& label, int32_t objectType)
    : CEnginePart(cueManager, objectType), CBaseCuelist(label), m_engine(engine), m_fixtures(fixtures),
      m_options(options), m_random([] { return std::rand(); })
{
    if (m_options)
        m_releaseTime = m_options->GetReleaseTime();
}

CCuelist::~CCuelist()
{
    // The order matters. The interface is told while the index can still be looked up; m_releasing
    // then makes IndexOfCue answer -1 while the list is being emptied. The plain pointers in
    // m_running are dropped before the cues they name. Targets call TargetMarked and GetIndex from
    // their destructors, so they are emptied here, with the cuelist's members still whole.
    SendNotification(NOTIFY_RELEASE);
    m_releasing = true;
    m_retiredCues.clear();
    m_running.clear();
    m_newlyStarted = nullptr;
    while (!m_cues.empty())
        m_cues.pop_back();
    while (!m_targets.empty())
        m_targets.pop_back();
    m_releaseCue.reset();
    if (m_engine)
        m_engine->ForgetCuelist(this);
}

int32_t CCuelist::GetIndex() const
{
    return m_indexLookup ? m_indexLookup(this) : -1;
}

void CCuelist::SendNotification(uint32_t number)
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetIndex0(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

CProgrammer* CCuelist::GetProgrammer() const
{
    return m_engine ? m_engine->GetProgrammer() : nullptr;
}

// ===========================================================================
// Cues

CCue* CCuelist::GetCue(uint32_t position) const
{
    return position < m_cues.size() ? m_cues[position].get() : nullptr;
}

int32_t CCuelist::IndexOfCue(const CCue* cue) const
{
    if (m_releasing || !cue || cue->m_place < 0)
        return -1;
    // The place a cue remembers is checked against the list, so no search is needed and a cue that
    // is not in this list gets no place. The release cue, which is kept outside m_cues, gets -1 as
    // well.
    const auto place = static_cast<size_t>(cue->m_place);
    if (place < m_cues.size() && m_cues[place].get() == cue)
        return cue->m_place;
    // A cue of another cuelist.
    return -1;
}

void CCuelist::PlaceCuesFrom(size_t from)
{
    // IndexOfCue relies on these places: code that inserts, removes or sorts cues has to call this
    // from the first position that moved.
    for (size_t i = from; i < m_cues.size(); ++i)
        m_cues[i]->m_place = static_cast<int32_t>(i);
}

bool CCuelist::IsRunning(const CCue* cue) const
{
    return std::find(m_running.begin(), m_running.end(), cue) != m_running.end();
}

CCue* CCuelist::AddCue(int32_t position, bool record, bool quiet)
{
    const int32_t cueType = IsGlobalList(GetObjectType()) ? EObjectType::CueGlobal : EObjectType::Cue;
    auto owned = std::make_unique<CCue>(this, GetCountTarget(), cueType, m_engine);
    CCue* cue = owned.get();
    const int32_t count = static_cast<int32_t>(m_cues.size());
    if (position < 0 || position >= count) {
        const CCueNumber number = m_cues.empty() ? CCueNumber(1, 0) : NumberAfter(m_cues.back()->GetNumber());
        m_cues.push_back(std::move(owned));
        PlaceCuesFrom(m_cues.size() - 1);
        cue->SetNumber(number);
    } else {
        m_cues.insert(m_cues.begin() + position, std::move(owned));
        PlaceCuesFrom(static_cast<size_t>(position));
        if (position > 0) {
            // The new cue takes the next part after its neighbour's number, and cues that hold
            // that number are pushed on one by one. Inserted after 2 in the list 2, 2.1, 2.2, 3,
            // it becomes 2.1, the old 2.1 becomes 2.2, the old 2.2 becomes 2.3, and 3 stays.
            const CCueNumber before = m_cues[static_cast<size_t>(position) - 1]->GetNumber();
            CCueNumber given(before.GetMajor(), static_cast<uint16_t>(before.GetMinor() + 1));
            cue->SetNumber(given);
            for (size_t i = static_cast<size_t>(position) + 1; i < m_cues.size(); ++i) {
                CCue* following = m_cues[i].get();
                if (!(following->GetNumber() == given))
                    continue;
                given = CCueNumber(given.GetMajor(), static_cast<uint16_t>(given.GetMinor() + 1));
                following->SetNumber(given);
            }
        }
        // The playhead stays on the cue it was on.
        if (m_currentIndex >= position)
            SetCurrentIndex(m_currentIndex + 1);
    }
    if (!quiet) {
        SendNotification(NOTIFY_LIST);
        SetModified(true);
    }
    // Recording comes last, with the cue already in m_cues: AddTarget gives a new target's stream
    // only to the cues it finds there.
    if (record)
        cue->RecordProgrammer();
    return cue;
}

void CCuelist::NumberInOrder()
{
    // Counts from 1, since 0 is read from a file as no number; past 65535 cues the rest share
    // 65535 instead of wrapping round to 0.
    for (size_t i = 0; i < m_cues.size(); ++i)
        m_cues[i]->SetNumber(CCueNumber(static_cast<uint16_t>(std::min<size_t>(i + 1, UINT16_MAX)), 0));
}

void CCuelist::RemoveCue(CCueLink* cue)
{
    RemoveCue(dynamic_cast<CCue*>(cue));
}

void CCuelist::RemoveCue(CCue* cue)
{
    const int32_t position = IndexOfCue(cue);
    if (position < 0)
        return;
    // The run ends first, as m_running, the draws and the alongside pairs hold plain pointers to
    // cues. Stop returns early in a stopped cuelist without clearing m_running, so the cue is
    // taken out of it by hand as well.
    Stop();
    std::erase(m_running, cue);
    if (m_newlyStarted == cue)
        m_newlyStarted = nullptr;
    std::unique_ptr<CCue> taken = std::move(m_cues[static_cast<size_t>(position)]);
    m_cues.erase(m_cues.begin() + position);
    taken->m_place = -1;
    PlaceCuesFrom(static_cast<size_t>(position));
    Discard(std::move(taken));
    RebuildFeatures();
    SendNotification(NOTIFY_LIST);
    SetModified(true);
}

void CCuelist::ClearCues()
{
    Stop();
    m_running.clear();
    m_newlyStarted = nullptr;
    const bool hadCues = !m_cues.empty();
    while (!m_cues.empty()) {
        std::unique_ptr<CCue> taken = std::move(m_cues.back());
        m_cues.pop_back();
        taken->m_place = -1;
        Discard(std::move(taken));
    }
    RebuildFeatures();
    SendNotification(NOTIFY_LIST);
    if (hadCues)
        SetModified(true);
}

void CCuelist::SortCues()
{
    // The cue under the playhead is held by pointer and its new place looked up afterwards, since
    // sorting may move it. The sort is stable: cues with equal numbers keep their order.
    CCue* current = GetCue(static_cast<uint32_t>(std::max(m_currentIndex, 0)));
    std::stable_sort(m_cues.begin(), m_cues.end(),
                     [](const auto& a, const auto& b) { return a->GetNumber() < b->GetNumber(); });
    PlaceCuesFrom(0);
    if (m_currentIndex >= 0 && current)
        SetCurrentIndex(IndexOfCue(current));
}

// ===========================================================================
// Targets

CCueTarget* CCuelist::GetTarget(int32_t position) const
{
    return position >= 0 && static_cast<size_t>(position) < m_targets.size() ? m_targets[static_cast<size_t>(position)].get()
                                                                              : nullptr;
}

int32_t CCuelist::IndexOfTarget(const CCueTarget* target) const
{
    for (size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i].get() == target)
            return static_cast<int32_t>(i);
    }
    return -1;
}

CCueTarget* CCuelist::FindTarget(const std::string& label) const
{
    // Labels are compared without regard to case. The cast to unsigned char matters, as
    // std::tolower is undefined for a negative char.
    for (const auto& target : m_targets) {
        const std::string own = target->GetLabel();
        if (own.size() == label.size() &&
            std::equal(own.begin(), own.end(), label.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return target.get();
    }
    return nullptr;
}

CCueTarget* CCuelist::FindTargetOfFixture(const CFixtureSub* fixture) const
{
    if (!fixture)
        return nullptr;
    for (const auto& target : m_targets) {
        if (target->GetFixture() == fixture)
            return target.get();
    }
    return nullptr;
}

CCueTarget* CCuelist::AddTarget(const std::string& label, bool quiet)
{
    const int32_t targetType = IsGlobalList(GetObjectType()) ? EObjectType::CueTargetGlobal : EObjectType::CueTarget;
    m_targets.push_back(std::make_unique<CCueTarget>(this, label, targetType, m_fixtures));
    CCueTarget* target = m_targets.back().get();
    // A new target has all its values to apply.
    m_targetsApplied = false;
    // A target read from a file starts without a label: its label comes
    // next, and all of them are looked up together once the list is read.
    if (!label.empty())
        target->Resolve(quiet);
    // One stream more per cue keeps stream i beside target i; the release cue needs it too while
    // it runs.
    for (const auto& cue : m_cues)
        cue->AddStream(false);
    if (m_releaseCue)
        m_releaseCue->AddStream(true);
    m_featureMaskValid = false;
    if (!quiet) {
        SendNotification(NOTIFY_TARGET);
        SetModified(true);
    }
    return target;
}

CCueTarget* CCuelist::AddTargetOfFixture(CFixtureSub* fixture, bool quiet)
{
    if (!fixture)
        return nullptr;
    return AddTarget(fixture->GetLabel(), quiet);
}

void CCuelist::DeleteTargetAt(size_t position)
{
    // Both sides lose the same position, else every later stream would drive its neighbour's
    // target. The target's destructor takes its contributions off the fixture. The notification is
    // left to the callers, so that several targets can leave under one.
    m_targets.erase(m_targets.begin() + static_cast<ptrdiff_t>(position));
    for (const auto& cue : m_cues)
        cue->RemoveStreamAt(static_cast<uint32_t>(position));
    if (m_releaseCue)
        m_releaseCue->RemoveStreamAt(static_cast<uint32_t>(position));
    m_featureMaskValid = false;
}

void CCuelist::RemoveTarget(CCueTarget* target)
{
    const int32_t position = IndexOfTarget(target);
    if (position < 0)
        return;
    DeleteTargetAt(static_cast<size_t>(position));
    SendNotification(NOTIFY_TARGET);
    SetModified(true);
}

void CCuelist::ClearTargets()
{
    const bool hadTargets = !m_targets.empty();
    while (!m_targets.empty())
        m_targets.pop_back();
    for (const auto& cue : m_cues) {
        for (uint32_t i = 0; i < cue->GetStreamCount(); ++i)
            cue->GetStream(i)->ClearChanges();
    }
    if (m_releaseCue) {
        // Set before the release cue leaves, so that a Tick under way ends its pass without
        // looking at the running cues again.
        m_runInterrupted = true;
        std::erase(m_running, m_releaseCue.get());
        Discard(std::move(m_releaseCue));
    }
    m_featureMaskValid = false;
    SendNotification(NOTIFY_TARGET);
    if (hadTargets)
        SetModified(true);
}

void CCuelist::RemoveUnusedTargets()
{
    // From the back, as RemoveTarget moves every later target down by one. A target counts as used
    // when any cue holds a change for it, whether that cue runs or not.
    for (size_t i = m_targets.size(); i-- > 0;) {
        const bool used = std::any_of(m_cues.begin(), m_cues.end(), [i](const auto& cue) {
            const CCueStream* stream = cue->GetStream(static_cast<uint32_t>(i));
            return stream && stream->GetChangeCount() > 0;
        });
        if (!used)
            RemoveTarget(m_targets[i].get());
    }
}

bool CCuelist::RemoveDuplicateTargets(size_t* changesDropped)
{
    // The last target of each label survives. From the back, every earlier
    // one hands the survivor the changes it lacks, then all of them leave,
    // from the back, with their streams. One pass with the labels seen:
    // comparing each target with those after it grew with the square of a
    // big show's targets.
    std::unordered_map<std::string, size_t> survivors;
    survivors.reserve(m_targets.size());
    std::vector<size_t> duplicates;
    for (size_t i = m_targets.size(); i-- > 0;) {
        // try_emplace keeps the first entry of a label, which from the back is the last target.
        // With labels A, B, A, position 2 survives and 0 becomes a duplicate.
        const auto [seen, first] = survivors.try_emplace(m_targets[i]->GetLabel(), i);
        if (first)
            continue;
        const size_t survivor = seen->second;
        for (const auto& cue : m_cues) {
            CCueStream* from = cue->GetStream(static_cast<uint32_t>(i));
            CCueStream* to = cue->GetStream(static_cast<uint32_t>(survivor));
            if (!from || !to)
                continue;
            for (uint32_t c = 0; c < from->GetChangeCount(); ++c) {
                const CCueChange* change = from->GetChange(c);
                // The survivor's own change wins, and among the duplicates the one nearest the
                // end, as it is met first. Changes that find their feature taken are left behind
                // and counted in changesDropped.
                if (!to->HasChange(change->GetAttribute()))
                    to->GetOrAddChange(change->GetAttribute(), true)->CopySettings(*change);
                else if (changesDropped)
                    ++*changesDropped;
            }
        }
        duplicates.push_back(i);
    }
    // Highest first, so that each position still names its target.
    for (const size_t i : duplicates)
        DeleteTargetAt(i);
    if (duplicates.empty())
        return false;
    SendNotification(NOTIFY_TARGET);
    return true;
}

void CCuelist::RefreshTargets(CFixtureSub* fixture, bool quiet)
{
    // Targets without a fixture look their labels up. Many of them (a show
    // being loaded) share one index of the fixture list, made once: a
    // search of the whole list per target grew with the square of the show.
    constexpr size_t kIndexFrom = 8;
    const size_t unresolved = static_cast<size_t>(std::count_if(
        m_targets.begin(), m_targets.end(), [](const auto& target) { return !target->GetFixture(); }));
    std::optional<CFixtureLabelIndex> index;
    if (m_fixtures && unresolved >= kIndexFrom)
        index.emplace(*m_fixtures);
    for (const auto& target : m_targets) {
        // With a fixture given, targets linked to another one are left alone; those without a
        // fixture are looked up all the same.
        if (fixture && target->GetFixture() && target->GetFixture() != fixture)
            continue;
        if (index && !target->GetFixture()) {
            if (CFixtureSub* found = index->Find(target->GetLabel()))
                target->SetFixture(found);
        } else {
            target->Resolve(quiet);
        }
    }
    RemoveDuplicateTargets();
}

void CCuelist::RefreshPaletteValues(const std::vector<bool>& changedPalettes)
{
    const int32_t current = GetCurrentIndex();
    if (m_state == Stopped || current < 0)
        return;
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CCueTarget* target = m_targets[t].get();
        // A copy: setting a value may reorder the list.
        const auto held = target->GetValues();
        for (const auto& entry : held) {
            const uint32_t feature = entry.first;
            // The cue that last set the feature decides, searched back from the current one. With
            // the playhead at 4 and changes in cues 2 and 1, only 2 is asked; if its palette is
            // not among the changed ones, the value stays and the search ends just the same.
            for (int32_t position = current; position >= 0; --position) {
                CCue* cue = GetCue(static_cast<uint32_t>(position));
                CCueStream* stream = cue ? cue->GetStream(static_cast<uint32_t>(t)) : nullptr;
                const CCueChange* change = stream ? stream->FindChange(feature) : nullptr;
                if (!change)
                    continue;
                const int32_t palette = change->GetPalette();
                if (palette >= 0 && static_cast<size_t>(palette) < changedPalettes.size() &&
                    changedPalettes[static_cast<size_t>(palette)])
                    target->SetValue(feature, change->GetTargetValue());
                break;
            }
        }
    }
}

void CCuelist::ForgetFixture(CFixtureSub* fixture)
{
    for (const auto& target : m_targets) {
        if (target->GetFixture() == fixture)
            target->ClearFixture();
    }
}

// ===========================================================================
// Settings

void CCuelist::SetLabel(const std::string& label)
{
    if (label == m_label)
        return;
    m_label = label;
    SetModified(true);
    SendNotification(NOTIFY_LABEL);
}

void CCuelist::SetRepeat(uint32_t mode)
{
    if (mode == m_repeat)
        return;
    m_repeat = mode;
    SendNotification(kNotifyRepeat);
    SetModified(true);
}

void CCuelist::SetPrecedence(uint32_t precedence)
{
    if (precedence == m_precedence)
        return;
    m_precedence = precedence;
    SendNotification(kNotifyPrecedence);
    SetModified(true);
}

void CCuelist::SetChase(bool chase)
{
    if (chase == m_chase)
        return;
    m_chase = chase;
    SendNotification(NOTIFY_CHASE);
    SetModified(true);
}

void CCuelist::SetAttack(float attack)
{
    if (attack == m_attack)
        return;
    m_attack = attack;
    SendNotification(NOTIFY_ATTACK);
    SetModified(true);
}

void CCuelist::SetReleaseTime(const CTime& time, bool quiet)
{
    // A time of zero or less is stored as zero. A quiet call changes this cuelist alone; otherwise
    // the time also goes to the options, where the constructor finds it for the next cuelist.
    const CTime value = time.IsPositive() ? time : CTime();
    if (!value.Differs(m_releaseTime))
        return;
    m_releaseTime = value;
    if (quiet)
        return;
    SetModified(true);
    SendNotification(NOTIFY_RELEASE_TIME);
    if (m_options)
        m_options->SetReleaseTime(value);
}

void CCuelist::SetTempoDivider(uint32_t divider)
{
    if (divider == m_tempoDivider)
        return;
    // The step time is carried over by the ratio of steps: 2 s at 4 steps become 4 s at 8. A
    // divider without steps leaves it as it was, which also keeps the division clear of 0. Tick
    // calls this each time it runs, so the early return above keeps the cues from being retimed at
    // every tick.
    const int oldSteps = TempoDividerSteps(static_cast<int>(m_tempoDivider));
    const int newSteps = TempoDividerSteps(static_cast<int>(divider));
    if (oldSteps > 0 && newSteps > 0)
        m_stepTime = m_stepTime / static_cast<float>(oldSteps) * static_cast<float>(newSteps);
    m_tempoDivider = divider;
    RetimeCues();
    SendNotification(NOTIFY_TEMPO_DIVIDER);
}

bool CCuelist::IsModified() const
{
    if (m_modified)
        return true;
    return std::any_of(m_cues.begin(), m_cues.end(), [](const auto& cue) { return cue->IsModified(); });
}

void CCuelist::SetModified(bool modified)
{
    // Compared with the state of the whole cuelist, cues included. If a cue is modified already,
    // SetModified(true) ends here and sends nothing; clearing has to reach the cues, or IsModified
    // would go on answering true.
    if (modified == IsModified())
        return;
    m_modified = modified;
    if (!modified) {
        for (const auto& cue : m_cues)
            cue->SetModified(false);
    }
    SendNotification(NOTIFY_MODIFIED);
}

// ===========================================================================
// Features

void CCuelist::RebuildFeatures()
{
    // Recomputed when next asked: a show of many cues rebuilds its lists
    // once, not once for every change read.
    m_featuresValid = false;
    // The dominant feature is chosen from the feature list, and the mask is read from the same
    // changes, so the caches fall together.
    m_dominantValid = false;
    m_featureMaskValid = false;
}

void CCuelist::EnsureFeatures() const
{
    if (m_featuresValid)
        return;
    // Features stand in the order the cues first bring them, which counts: GetDominantFeature
    // falls back on the first.
    m_features.clear();
    for (const auto& cue : m_cues) {
        for (const uint32_t feature : cue->GetAttributes()) {
            if (std::find(m_features.begin(), m_features.end(), feature) == m_features.end())
                m_features.push_back(feature);
        }
    }
    m_featuresValid = true;
}

const std::vector<uint32_t>& CCuelist::GetFeatures() const
{
    EnsureFeatures();
    return m_features;
}

bool CCuelist::HasFeature(uint32_t feature) const
{
    const auto& features = GetFeatures();
    return std::find(features.begin(), features.end(), feature) != features.end();
}

bool CCuelist::UsesFeature(uint32_t feature, int32_t targetPosition) const
{
    if (targetPosition < 0)
        return false;
    // The mask has 64 bits per target, so higher features are asked of the cues directly; a shift
    // by 64 or more would be undefined.
    if (feature >= 64) {
        return std::any_of(m_cues.begin(), m_cues.end(),
                           [&](const auto& cue) { return cue->HasChange(targetPosition, feature); });
    }
    if (!m_featureMaskValid) {
        m_featureMask.clear();
        for (const auto& cue : m_cues) {
            if (m_featureMask.size() < cue->GetStreamCount())
                m_featureMask.resize(cue->GetStreamCount(), 0);
            for (uint32_t s = 0; s < cue->GetStreamCount(); ++s) {
                const CCueStream* stream = cue->GetStream(s);
                for (uint32_t c = 0; c < stream->GetChangeCount(); ++c) {
                    const uint32_t id = stream->GetChange(c)->GetAttribute();
                    if (id < 64)
                        m_featureMask[s] |= uint64_t{1} << id;
                }
            }
        }
        m_featureMaskValid = true;
    }
    const auto position = static_cast<size_t>(targetPosition);
    // A mask of 9 has the bits of features 0 and 3: shifted by 3 it ends in 1, by 2 in 0. A
    // position past the streams answers false.
    return position < m_featureMask.size() && (m_featureMask[position] >> feature & 1u) != 0;
}

uint32_t CCuelist::GetDominantFeature()
{
    if (m_dominantValid)
        return m_dominant;
    const auto& features = GetFeatures();
    // The candidates go by rank, not by their order in the cues: features 6 and 16 give 16.
    // Without any candidate the first feature is dominant, and 60 stands for a list without
    // features.
    m_dominant = features.empty() ? 60 : features.front();
    for (const uint32_t candidate : {3u, 14u, 16u, 1u, 0u, 6u}) {
        if (std::find(features.begin(), features.end(), candidate) != features.end()) {
            m_dominant = candidate;
            break;
        }
    }
    m_dominantValid = true;
    return m_dominant;
}

CTime CCuelist::GetDuration() const
{
    CTime total;
    for (const auto& cue : m_cues)
        total.AddInPlace(cue->GetDuration());
    return total;
}

void CCuelist::RemoveHolder(uint32_t kind)
{
    // Takes off one entry of the kind, so a kind entered twice needs two calls. The playback stops
    // once no holder is left.
    const auto holder = std::find(m_holders.begin(), m_holders.end(), kind);
    if (holder != m_holders.end())
        m_holders.erase(holder);
    if (m_holders.empty())
        Stop();
}

void CCuelist::ResolveActionReferences()
{
    for (const auto& cue : m_cues)
        cue->ResolveActionReferences();
}

// ===========================================================================
// Recording

int32_t CCuelist::RecordingIndex(int32_t index) const
{
    if (index >= 0)
        return index;
    return m_currentIndex >= 0 ? m_currentIndex : 0;
}

void CCuelist::RecordNewCue()
{
    AddCue(-1, true, false);
}

void CCuelist::RecordInsertCue()
{
    // The new cue goes before the current one; without a current cue the index is -1, and AddCue
    // appends.
    AddCue(m_currentIndex, true, false);
}

void CCuelist::RecordReplaceCue(int32_t index)
{
    CCue* cue = GetCue(static_cast<uint32_t>(RecordingIndex(index)));
    if (!cue)
        return;
    // The order counts: targets emptied by the clearing are removed only after the recording,
    // which may fill them again. Removed earlier, they would lose their place and their link to
    // the fixture.
    for (uint32_t i = 0; i < cue->GetStreamCount(); ++i)
        cue->GetStream(i)->ClearChanges();
    cue->RecordProgrammer();
    RemoveUnusedTargets();
}

void CCuelist::RecordMergeCue(int32_t index)
{
    if (CCue* cue = GetCue(static_cast<uint32_t>(RecordingIndex(index))))
        cue->RecordProgrammer();
}

void CCuelist::RecordRemoveFromCue()
{
    if (CCue* cue = GetCue(static_cast<uint32_t>(RecordingIndex(-1))))
        cue->RemoveProgrammerAttributes();
}

void CCuelist::ApplyCurrentCue()
{
    if (CCue* cue = GetCue(static_cast<uint32_t>(std::max(m_currentIndex, 0))); cue && m_currentIndex >= 0)
        cue->ApplyOwnValues();
}

// ===========================================================================
// The run

void CCuelist::SetState(uint32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    SendNotification(NOTIFY_STATE);
}

void CCuelist::SetCurrentIndex(int32_t index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    SendNotification(NOTIFY_INDEX);
}

void CCuelist::Discard(std::unique_ptr<CCue> cue)
{
    // While a tick runs, frames further up the call may still use the cue, so it waits in
    // m_retiredCues until the tick ends. Otherwise it is destroyed together with the parameter.
    if (m_ticking > 0)
        m_retiredCues.push_back(std::move(cue));
}

void CCuelist::ForgetDraws()
{
    // These hold plain pointers to cues and belong to one run; kept past its end they could name a
    // cue that is gone or hand a new run an old draw.
    m_drawnFor = nullptr;
    m_drawn = nullptr;
    m_alongside.clear();
}

void CCuelist::DropRunning()
{
    m_runInterrupted = true;
    ForgetDraws();
    // A cue taken out of its run starts afresh the next time it runs.
    std::vector<CCue*> dropped;
    dropped.swap(m_running);
    for (CCue* cue : dropped)
        cue->Reset();
}

void CCuelist::Jump(uint32_t position, bool snap)
{
    if (position >= m_cues.size())
        return;
    LogMessage("Cuelist", "Cuelist \"" + EscapeForLog(m_label) + "\" jumps to cue " + std::to_string(position + 1), 3);
    SetCurrentIndex(static_cast<int32_t>(position));
    DropRunning();
    // Going on from a release takes the cuelist back: the release is over.
    if (m_releaseCue)
        Discard(std::move(m_releaseCue));
    const size_t count = m_cues.size();
    for (size_t step = 0, i = position; step < count; ++step, i = (i + 1) % count) {
        CCue* cue = m_cues[i].get();
        // A cue gone to skips its wait and counts its delay; snapped, it
        // stands at the end of its fade-in.
        CTime start;
        if (snap) {
            start = cue->GetDelay();
            start.AddInPlace(cue->GetFadeIn());
        }
        cue->SetPosition(start);
        m_running.push_back(cue);
        if (cue->GetCondition() != kConditionWait)
            break;
    }
    // Taken before the next tick, while the targets still hold what the run before left: a jump
    // does not release them, so the fade can go on from there.
    m_cues[position]->CaptureStartValues();
    SetState(Playing);
    for (const auto& target : m_targets)
        target->BringToFront();
}

void CCuelist::Go()
{
    // A stopped cuelist starts at its first cue wherever the playhead stands. Otherwise
    // SuccessorOf is asked directly, as FollowingCue gives no cue during a release. With no
    // successor nothing starts and the running cues go on.
    if (m_state == Stopped) {
        if (!m_cues.empty())
            Jump(0, false);
    } else if (CCue* current = m_currentIndex >= 0 ? GetCue(static_cast<uint32_t>(m_currentIndex)) : nullptr) {
        // While releasing too: Go runs the cue after the current one.
        if (CCue* next = SuccessorOf(current))
            Jump(static_cast<uint32_t>(IndexOfCue(next)), false);
    }
    // Lets Tick start the successor of a finished cue by itself again, which GoBack bars.
    m_wentBack = false;
}

void CCuelist::GoBack()
{
    if (m_currentIndex > 0)
        Jump(static_cast<uint32_t>(m_currentIndex - 1), false);
    else if (m_repeat == Loop && !m_cues.empty())
        Jump(static_cast<uint32_t>(m_cues.size() - 1), false);
    // After a step back Tick starts no successor when a cue finishes: once nothing runs any more,
    // the cuelist pauses and the flag is cleared.
    m_wentBack = true;
}

void CCuelist::Stop()
{
    m_runInterrupted = true;
    ForgetDraws();
    // The release cue goes even in a stopped cuelist; it leaves m_running first, as Discard may
    // destroy it at once.
    if (m_releaseCue) {
        std::erase(m_running, m_releaseCue.get());
        Discard(std::move(m_releaseCue));
    }
    if (m_state == Stopped)
        return;
    SetState(Stopped);
    SetCurrentIndex(0);
    m_running.clear();
    m_newlyStarted = nullptr;
    // Unlike Release of the cuelist, this takes the contributions off at once, without a fade.
    for (const auto& target : m_targets)
        target->Release();
    for (const auto& cue : m_cues)
        cue->Reset();
}

void CCuelist::Release()
{
    if (m_state == Stopped)
        return;
    m_runInterrupted = true;
    if (m_releaseCue) {
        // A release during a release starts over, with the full release time again. The old cue
        // leaves m_running before DropRunning resets what is left there, as Discard may have
        // destroyed it by then.
        std::erase(m_running, m_releaseCue.get());
        Discard(std::move(m_releaseCue));
    }
    DropRunning();
    m_newlyStarted = nullptr;
    MakeReleaseCue();
    // The start values are read while the targets still hold the last run's values, so the fade to
    // the home values begins there.
    m_releaseCue->CaptureStartValues();
    m_running.push_back(m_releaseCue.get());
    SetState(Releasing);
}

void CCuelist::MakeReleaseCue()
{
    const int32_t cueType = IsGlobalList(GetObjectType()) ? EObjectType::CueGlobal : EObjectType::Cue;
    auto cue = std::make_unique<CCue>(this, GetCountTarget(), cueType, m_engine);
    cue->SetDelay(CTime(), true);
    cue->SetFadeIn(m_releaseTime, true);
    cue->SetFadeOut(m_releaseTime, true);
    // A copy, because changes are added below, while the list behind GetFeatures is refilled
    // whenever it has been invalidated.
    const std::vector<uint32_t> features = GetFeatures();
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CCueStream* stream = cue->GetStream(static_cast<uint32_t>(t));
        if (!stream)
            continue;
        const CFixtureSub* fixture = m_targets[t]->GetFixture();
        const uint32_t fixtureClass = fixture ? fixture->GetPersonality().GetClass() : kUnknownClass;
        // Each target gets a change for each feature of the cuelist, even one that no cue sets on
        // it, towards the home value of its fixture class.
        for (const uint32_t feature : features) {
            CArgument home;
            DefaultFeatureValue(fixtureClass, feature, home);
            stream->GetOrAddChange(feature, true)->SetValueQuietly(home);
        }
    }
    m_releaseCue = std::move(cue);
}

CCue* CCuelist::NextCue(const CCue* cue)
{
    return FollowingCue(cue, true);
}

CCue* CCuelist::FollowingCue(const CCue* cue, bool advance)
{
    // A finished release cue has no successor; Tick then finds m_releaseCue still set and stops
    // the cuelist.
    if (m_state == Releasing)
        return nullptr;
    return cue ? SuccessorOf(cue, advance) : nullptr;
}

CCue* CCuelist::SuccessorOf(const CCue* cue)
{
    return cue ? SuccessorOf(cue, true) : nullptr;
}

CCue* CCuelist::SuccessorOf(const CCue* cue, bool advance)
{
    const auto count = static_cast<int32_t>(m_cues.size());
    // A link goes before the repeat mode and is used as a place counted from 1: link 3 leads to
    // m_cues[2]. Link 0 means none, and one past the end is ignored.
    const uint16_t link = cue->GetLink().GetMajor();
    if (link != 0 && link - 1 < count)
        return m_cues[static_cast<size_t>(link - 1)].get();
    const int32_t i = IndexOfCue(cue);
    if (i < 0)
        return nullptr;
    switch (m_repeat) {
    case Loop:
        return m_cues[static_cast<size_t>((i + 1) % count)].get();
    case Bounce: {
        // A single cue has nowhere to turn to: it follows itself.
        if (count == 1)
            return m_cues[0].get();
        int32_t next = 0;
        // With 4 cues going forwards, index 3 turns to 2 and the direction to backwards; from 0 it
        // turns to 1 and forwards again. The direction is worked out in a copy, so that looking
        // ahead leaves m_bouncingBack alone.
        uint32_t backwards = m_bouncingBack;
        if (backwards == 0) {
            if (i >= count - 1) {
                backwards = 1;
                next = count - 2;
            } else {
                next = i + 1;
            }
        } else {
            if (i <= 0) {
                backwards = 0;
                next = 1;
            } else {
                next = i - 1;
            }
        }
        if (advance)
            m_bouncingBack = backwards;
        return m_cues[static_cast<size_t>(next)].get();
    }
    case Random: {
        if (count == 1)
            return m_cues[0].get();
        // One draw per step: looking ahead (for a Wait cue to start
        // alongside) draws the cue that the step then takes.
        CCue* next = nullptr;
        if (m_drawnFor == cue && m_drawn) {
            next = m_drawn;
        } else {
            // Draws until another cue comes up; a source that keeps giving
            // the same cue ends on the cue after this one.
            next = m_cues[static_cast<size_t>((i + 1) % count)].get();
            for (int attempt = 0; attempt < 1000; ++attempt) {
                // The casts to unsigned keep the index in 0 to count - 1 even if the source gives
                // a negative number.
                const auto drawn =
                    static_cast<int32_t>(static_cast<unsigned>(m_random()) % static_cast<unsigned>(count));
                if (drawn != i) {
                    next = m_cues[static_cast<size_t>(drawn)].get();
                    break;
                }
            }
        }
        // A look ahead keeps its draw for this cue; the real step uses it up.
        m_drawnFor = advance ? nullptr : cue;
        m_drawn = advance ? nullptr : next;
        return next;
    }
    case Off:
    case OffUnknown:
        return i + 1 < count ? m_cues[static_cast<size_t>(i + 1)].get() : nullptr;
    default:
        return nullptr;
    }
}

void CCuelist::TakeOver(CCueTarget* target, uint32_t feature, const CCue* cue)
{
    // Only the cue at the end of m_running, the one added last, may take a feature from the
    // others; an older one that still runs would otherwise cancel the newer. With fewer than two
    // running there is nobody to take it from.
    if (m_running.size() < 2 || m_running.back() != cue)
        return;
    for (CCue* other : m_running) {
        if (other != cue)
            other->CancelAttribute(target, feature);
    }
}

void CCuelist::Tick(bool beatBreak, double period, float speed, float level, float speedOffset)
{
    // Further calls do nothing until m_ticked is cleared, so the time of one tick is not counted
    // twice.
    if (m_ticked)
        return;
    m_ticked = true;
    SetTempoDivider(TempoDividerOfSpeed(speed));

    ++m_ticking;
    // A release goes on in any case; a playing chase stands still on a beat break. Stopped and
    // paused cuelists move no cue but still reach the targets below, so that a new level shows.
    const bool advance = m_state == Releasing || (m_state == Playing && (!beatBreak || !m_chase));
    if (advance) {
        // The speed says how fast the running cues go on, never where they
        // are; at 0 (or below) they stand still.
        const double elapsed = m_chase ? period : (speed > 0.0f ? ScaleBySpeed(period, speed) : 0.0);
        m_runInterrupted = false;
        // From the cue added last to the first. A successor appended during the pass lands at
        // index i or above, so it gets its first tick in the next pass and not with this one's
        // elapsed time.
        for (size_t i = m_running.size(); i-- > 0;) {
            if (i >= m_running.size())
                break;
            CCue* cue = m_running[i];
            cue->Tick(elapsed);
            // The cue's action may have stopped, released or jumped the
            // cuelist, or removed cues (this one too, kept until the tick ends).
            if (m_runInterrupted)
                break;
            if (cue->GetRunPhase() == CBaseCue::PhaseFinished) {
                m_running.erase(m_running.begin() + static_cast<ptrdiff_t>(i));
                // The cue has left m_running by now, so it can follow itself, as in a loop of a
                // single cue: IsRunning would otherwise find it and start nothing.
                cue->Reset();
                CCue* next = NextCue(cue);
                // A Wait cue started alongside this run has run already.
                bool ranAlongside = false;
                for (auto pair = m_alongside.begin(); pair != m_alongside.end();) {
                    if (pair->first == cue) {
                        ranAlongside = ranAlongside || pair->second == next;
                        pair = m_alongside.erase(pair);
                    } else {
                        ++pair;
                    }
                }
                // Nothing follows: a finished release ends in Stop, a finished list starts its
                // release fade.
                if (!next) {
                    // Either may delete the cue that just completed (the
                    // release cue): the pass ends here and touches no cue.
                    if (m_releaseCue)
                        Stop();
                    else
                        Release();
                    break;
                }
                if (IsRunning(next))
                    continue;
                // A chase runs on whatever the condition. Otherwise a cue with neither Follow nor
                // Wait leaves the cuelist to pause, and that only when no other cue is still
                // running.
                const uint32_t condition = next->GetCondition();
                if ((condition == kConditionWait || condition == kConditionFollow || m_chase) && !m_wentBack &&
                    !ranAlongside) {
                    // From its start, its wait included (a wait read from a
                    // file counts as well as one set since).
                    next->Reset();
                    m_running.push_back(next);
                    m_newlyStarted = next;
                    SetCurrentIndex(IndexOfCue(next));
                } else if (m_running.empty()) {
                    SetState(Paused);
                    m_wentBack = false;
                }
            } else if (cue->GetRunPhase() == CBaseCue::PhaseStarted) {
                // Looked up without advancing, so that the direction under Bounce stays and the
                // draw under Random is kept for the real step once the cue finishes.
                CCue* next = FollowingCue(cue, false);
                if (next && !IsRunning(next) && next->GetCondition() == kConditionWait && !m_chase) {
                    next->Reset();
                    m_running.push_back(next);
                    // Noted, so that the end of this cue does not start the other one a second
                    // time if that has finished by then.
                    m_alongside.emplace_back(cue, next);
                }
            }
            if (m_runInterrupted)
                break;
        }
    }

    // A target applies its values again only once marked or at another
    // level or speed offset: while none is marked and both stay (a cue
    // resting on its effects), the pass over the targets, thousands on a
    // big show, is left out. A target marked during the pass makes the next.
    if (!m_targetsApplied || level != m_appliedLevel || speedOffset != m_appliedSpeedOffset) {
        m_targetsApplied = true;
        m_appliedLevel = level;
        m_appliedSpeedOffset = speedOffset;
        for (const auto& target : m_targets)
            target->Apply(CCueTarget::kAllFeatures, level, speedOffset);
    }

    if (m_newlyStarted) {
        // Comes after the pass over the targets, so that the new cue fades from the values this
        // tick has already put on the fixtures.
        m_newlyStarted->CaptureStartValues();
        m_newlyStarted = nullptr;
    }
    if (--m_ticking == 0)
        m_retiredCues.clear();
}

void CCuelist::BeatStep(uint32_t step, float period)
{
    const int steps = TempoDividerSteps(static_cast<int>(m_tempoDivider));
    if (m_state != Playing || steps <= 0)
        return;
    // The step time follows the beat at each call while playing; the cue is corrected only on a
    // chase's full steps, with 4 steps at 0, 4, 8.
    m_stepTime = static_cast<float>(steps) * period;
    if (!m_chase || step % static_cast<uint32_t>(steps) != 0)
        return;
    CCue* cue = m_currentIndex >= 0 ? GetCue(static_cast<uint32_t>(m_currentIndex)) : nullptr;
    if (!cue)
        return;
    // Pulls the cue half of the way to the nearer end of the step, so that drift shrinks from step
    // to step. With a step of 2 s, 1.6 s becomes 1.8 s and 0.4 s becomes 0.2 s; a cue at or past
    // the step time is left alone.
    const auto d = static_cast<float>(cue->GetPosition().GetTotalSeconds());
    const float t = m_stepTime;
    if (d > t / 2.0f) {
        if (d < t)
            cue->SetPosition(CTime(static_cast<double>(d + (t - d) / 2.0f)));
    } else {
        cue->SetPosition(CTime(static_cast<double>(d / 2.0f)));
    }
}

void CCuelist::SetStepPeriod(float period)
{
    m_stepTime = static_cast<float>(TempoDividerSteps(static_cast<int>(m_tempoDivider))) * period;
    RetimeCues();
}

void CCuelist::RetimeCues()
{
    // A running cue keeps its place. Only a chase's times follow the step,
    // so only there may its end come sooner; elsewhere the times stay and
    // so does the end (its wait included).
    for (size_t i = 0; i < m_cues.size(); ++i) {
        // The cue under the playhead keeps its place too, even if it has finished and left
        // m_running. The others go back to their start.
        if (static_cast<int32_t>(i) == m_currentIndex || IsRunning(m_cues[i].get())) {
            if (m_chase)
                m_cues[i]->ClampRemaining();
        } else {
            m_cues[i]->Reset();
        }
    }
}

// ===========================================================================
// Macros

void CCuelist::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::CueList:
    case EObjectType::CueListGlobal:
        HandleCuelistMacro(macro);
        break;
    case EObjectType::CueTarget:
    case EObjectType::CueTargetGlobal:
        if (CCueTarget* target = GetTarget(macro.GetIndex1()))
            target->OnMacro(macro);
        break;
    case EObjectType::Cue:
    case EObjectType::CueStream:
    case EObjectType::CueChange:
    case EObjectType::CueGlobal:
    case EObjectType::CueStreamGlobal:
    case EObjectType::CueChangeGlobal:
    case EObjectType::CueAction:
    case EObjectType::CueActionTask:
        if (macro.GetIndex1() >= 0)
            if (CCue* cue = GetCue(static_cast<uint32_t>(macro.GetIndex1())))
                cue->OnMacro(macro);
        break;
    default:
        break;
    }
}

void CCuelist::HandleCuelistMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Clear:
        ClearCues();
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(value.GetString());
        break;
    case ECommand::Add:
        AddCue(macro.GetIndex1(), value.GetBool(), false);
        break;
    case ECommand::Remove:
        if (CCue* cue = GetCue(value.GetUnsigned()))
            RemoveCue(cue);
        break;
    case ECommand::ccGetReleaseTime:
        Reply(macro, CArgument::CArgumentOfTime(m_releaseTime));
        break;
    case ECommand::ccSetReleaseTime:
        SetReleaseTime(value.GetClockTime(), false);
        break;
    case ECommand::GetState:
        Reply(macro, CArgument::CArgumentOfPlayState(m_state));
        break;
    case ECommand::GetCountTarget:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCountTarget()));
        break;
    case ECommand::ClearTarget:
        ClearTargets();
        break;
    case ECommand::AddTarget:
        if (!FindTarget(value.GetString()))
            AddTarget(value.GetString(), false);
        break;
    case ECommand::RemoveTarget:
        // Named by label or by position. A position above the int32_t range becomes -1, for which
        // GetTarget answers null, as FindTarget does for an unknown label; RemoveTarget ignores
        // null.
        if (value.GetKind() == ArgumentKind::String)
            RemoveTarget(FindTarget(value.GetString()));
        else
            RemoveTarget(GetTarget(value.GetUnsigned() > 0x7fffffffu ? -1 : static_cast<int32_t>(value.GetUnsigned())));
        break;
    case kJump:
        Jump(value.GetUnsigned(), false);
        break;
    case kGetIndex:
        // Without a current cue, -1 goes out as 4294967295.
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_currentIndex)));
        break;
    case kGetChase:
        Reply(macro, CArgument::CArgumentOfBool(m_chase));
        break;
    case kSetChase:
        SetChase(value.GetBool());
        break;
    case kGetTempoDivider:
        Reply(macro, CArgument::CArgumentOfTempoDivider(m_tempoDivider));
        break;
    case kRenumber:
        Renumber(value.GetCueNumber());
        break;
    case kGetRepeat:
        Reply(macro, CArgument::CArgumentOfUnsigned(m_repeat));
        break;
    case kSetRepeat:
        SetRepeat(value.GetUnsigned());
        break;
    case kGetPrecedence:
        Reply(macro, CArgument::CArgumentOfUnsigned(m_precedence));
        break;
    case kSetPrecedence:
        SetPrecedence(value.GetUnsigned());
        break;
    case ECommand::ccGetInitialInfo: {
        // Everything a new mirror of the cuelist reads, answered in this
        // order as if asked one by one.
        CMacro read = macro;
        // The copy drops the values of the request, and each command runs through this same
        // function, so the answers match single ones. The list must not name ccGetInitialInfo
        // itself, or the calls would never end.
        read.ClearValues();
        for (int32_t command : {static_cast<int32_t>(ECommand::GetLabel), static_cast<int32_t>(ECommand::GetCount),
                                static_cast<int32_t>(ECommand::GetCountTarget), static_cast<int32_t>(ECommand::ccGetReleaseTime),
                                kGetIndex, kGetRepeat, kGetPrecedence, kGetChase, static_cast<int32_t>(ECommand::GetState),
                                kGetTempoDivider}) {
            read.SetCommand(command);
            HandleCuelistMacro(read);
        }
        break;
    }
    default:
        break;
    }
}

void CCuelist::Renumber(const CCueNumber& start)
{
    const auto* selection =
        m_engine ? dynamic_cast<const CCueSelectionLink*>(m_engine->GetSlotPart(EPartSlot::SelectionCue)) : nullptr;
    CCueNumber number = start;
    if (selection) {
        // Numbers go out in the order of the selection. From 5 the cues get 5, 6, 7, from 5.2 they
        // get 5.2, 5.3, 5.4: the start decides which half counts up. Sorting waits until all are
        // numbered.
        for (uint32_t i = 0; i < selection->GetSelectedCueCount(); ++i) {
            CCue* cue = selection->GetSelectedCue(i);
            if (!cue)
                continue;
            cue->SetNumber(number);
            if (number.GetMinor() == 0)
                number.SetMajor(static_cast<uint16_t>(number.GetMajor() + 1));
            else
                number.SetMinor(static_cast<uint16_t>(number.GetMinor() + 1));
        }
    }
    SortCues();
    SendNotification(NOTIFY_LIST);
}

// ===========================================================================
// Show file

void CCuelist::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    element->SetAttribute("label", m_label);
    // The three flags say again what "repeat" says by name. BeginReadXml goes by the name and
    // falls back on loop and random only when it is missing.
    element->SetAttribute("loop", m_repeat == Loop ? "true" : "false");
    element->SetAttribute("bounce", m_repeat == Bounce ? "true" : "false");
    element->SetAttribute("random", m_repeat == Random ? "true" : "false");
    element->SetAttribute("repeat", RepeatModeName(static_cast<int>(m_repeat)));
    element->SetAttribute("precedence", PrecedenceName(static_cast<int>(m_precedence)));
    element->SetAttribute("chase", m_chase ? "true" : "false");
    element->SetAttribute("release_time", m_releaseTime.ToStorageText());
    auto* targets = new TiXmlElement("targets");
    // Targets are written in their order, as a stream finds its target by position alone.
    for (const auto& target : m_targets) {
        auto* child = new TiXmlElement("target");
        target->WriteXml(child);
        targets->LinkEndChild(child);
    }
    element->LinkEndChild(targets);
    auto* cues = new TiXmlElement("cues");
    for (const auto& cue : m_cues) {
        auto* child = new TiXmlElement("cue");
        cue->WriteXml(child);
        cues->LinkEndChild(child);
    }
    element->LinkEndChild(cues);
}

void CCuelist::ReadXml(const TiXmlNode* node, CUnknownFeatures* unknown)
{
    if (!node)
        return;
    const TiXmlElement* element = node->ToElement();
    if (!element) {
        m_repeat = Loop;
        SendNotification(NOTIFY_UNKNOWN);
        return;
    }
    BeginReadXml(*element);
    ReadXmlPiece(*element, false, false, unknown);
    EndReadXml(unknown);
}

void CCuelist::BeginReadXml(const TiXmlElement& element)
{
    m_cuesReading.reset();
    std::string text;
    // The label is compared first, so that a cuelist read again under its own label is not handed
    // to m_uniqueLabel as a clash with itself.
    if (QueryXmlAttributeText(&element, "label", text) == 0 && text != m_label)
        m_label = m_uniqueLabel ? m_uniqueLabel(text) : text;
    // Both count only without a "repeat" attribute. A missing loop is taken as true, so an element
    // with neither gives Loop; loop false gives Random when random is true, otherwise Off.
    const bool loop = AttributeIsTrue(&element, "loop", true);
    const bool random = AttributeIsTrue(&element, "random", false);
    if (QueryXmlAttributeText(&element, "chase", text) == 0)
        m_chase = text == "true";
    if (QueryXmlAttributeText(&element, "release_time", text) == 0)
        m_releaseTime.ParseText(text);
    if (QueryXmlAttributeText(&element, "repeat", text) == 0)
        m_repeat = static_cast<uint32_t>(RepeatModeOfName(text));
    else
        m_repeat = loop ? Loop : (random ? Random : Off);
    if (QueryXmlAttributeText(&element, "precedence", text) == 0)
        m_precedence = static_cast<uint32_t>(PrecedenceOfName(text));
}

void CCuelist::ReadXmlPiece(const TiXmlElement& piece, bool continued, bool goesOn, CUnknownFeatures* unknown)
{
    for (const TiXmlElement* child = piece.FirstChildElement(); child;) {
        const TiXmlElement* next = child->NextSiblingElement();
        if (child->ValueStr() == "targets") {
            ReadTargets(child);
        } else if (child->ValueStr() == "cues") {
            // Only the first may go on from the piece before.
            if (!continued || child != piece.FirstChildElement() || !m_cuesReading) {
                EndReadCues();
                BeginReadCues();
            }
            ReadCues(child, unknown);
            // A list that ends its piece while the cuelist goes on stays open: cues split over two
            // pieces share the expected numbers, the count of refusals and one sort at the end.
            if (!goesOn || next)
                EndReadCues();
        } else if (unknown) {
            unknown->otherElements.Add(child->ValueStr());
        }
        child = next;
    }
}

void CCuelist::EndReadXml(CUnknownFeatures* unknown)
{
    EndReadCues();
    // Duplicates leave once the cues are read, so that their streams go with
    // them and every stream stays beside its own target. What the survivor
    // holds already of theirs is left out of the show.
    size_t dropped = 0;
    RemoveDuplicateTargets(&dropped);
    if (unknown)
        unknown->repeatedTargets.AddMany(dropped);
    RefreshTargets(nullptr, true);
    SendNotification(NOTIFY_UNKNOWN);
}

void CCuelist::ReadTargets(const TiXmlElement* element)
{
    // The empty label holds back the lookup in AddTarget, and ReadXml then sets the real one
    // quietly. Cues already in the list get their stream for the target in AddTarget.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        AddTarget("", true)->ReadXml(child);
}

void CCuelist::BeginReadCues()
{
    m_cuesReading = std::make_unique<SCuesReading>();
}

void CCuelist::ReadCues(const TiXmlElement* element, CUnknownFeatures* unknown)
{
    if (!m_cuesReading)
        BeginReadCues();
    SCuesReading& reading = *m_cuesReading;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        CCue* cue = AddCue(-1, false, true);
        cue->ReadXml(child, unknown, &reading.refused);
        // A cue without a number takes the expected one: after a cue numbered 4 it becomes 5, and
        // the next is expected at 6.
        if (cue->GetNumber() == CCueNumber())
            cue->SetNumber(reading.expected);
        reading.expected = NumberAfter(cue->GetNumber());
    }
}

void CCuelist::EndReadCues()
{
    // Moving the state out below leaves no reading open, so a second call returns here.
    if (!m_cuesReading)
        return;
    // Numbers refused are counted: one line for the cuelist says how many.
    const std::unique_ptr<SCuesReading> reading = std::move(m_cuesReading);
    if (reading->refused.count > 0)
        LogItem(kRefusedNumbers, "Cue", "Refused " + std::to_string(reading->refused.count) + " cue numbers of cuelist \"" +
                              EscapeForLog(m_label) + "\" (the first: " + reading->refused.first +
                              "): not a number 0 to 65535 with an optional part after a dot",
                2, reading->refused.count);
    // Sorted once, after all cues are in; equal numbers stay in the order they were read.
    SortCues();
    SendNotification(NOTIFY_LIST);
}
