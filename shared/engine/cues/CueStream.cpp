/*
 * Keeps the changes one cue makes to one target and runs them tick by tick. A stream's position in
 * its cue is also the position of its target in the cuelist, so target and fixture are looked up
 * through the cue each time and not stored. TickAt starts a run by listing the stream's changes as
 * active, drops each one as it finishes, and answers Finished once nothing is left; Rearm must
 * come before the stream can run again. In the first cue a run also gets default changes, owned by
 * the run state and kept apart from the stream's own list. Edits go through ChangesEdited or
 * GetOrAddChange, which keep the cue's attributes, the listeners and the modified state in step.
 */
#include "engine/cues/CueStream.h"

#include "engine/Macro.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/fixtures/UnknownFeatures.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// The change types of a stream's type: 50 has 51, the global 55 has 56.
int32_t ChangeTypeOf(int32_t streamType)
{
    return streamType == EObjectType::CueStreamGlobal ? EObjectType::CueChangeGlobal : EObjectType::CueChange;
}

// The personality class used for home values when the stream's target has no fixture.
constexpr uint32_t kUnknownClass = 18;

} // namespace

CCueStream::CCueStream(CCue* cue, CEngine* engine, int32_t objectType)
    : CEnginePart(cue, objectType), m_cue(cue), m_engine(engine)
{
}

CCueStream::~CCueStream()
{
    SendNotification(NOTIFY_RELEASE);
    // The active list holds plain pointers into m_changes, so it is emptied before the changes
    // they point to are freed.
    if (m_run) {
        m_run->active.clear();
        while (!m_run->defaults.empty())
            m_run->defaults.pop_back();
    }
    while (!m_changes.empty())
        m_changes.pop_back();
}

CCuelist* CCueStream::GetCuelist() const
{
    return m_cue ? m_cue->GetCuelist() : nullptr;
}

int32_t CCueStream::GetIndex() const
{
    return m_cue ? m_cue->IndexOfStream(this) : -1;
}

// Stream 2 of a cue works on target 2 of the cuelist. Null without a cue or cuelist.
CCueTarget* CCueStream::GetTarget() const
{
    CCuelist* cuelist = GetCuelist();
    return cuelist ? cuelist->GetTarget(GetIndex()) : nullptr;
}

CFixtureSub* CCueStream::GetFixture() const
{
    CCueTarget* target = GetTarget();
    return target ? target->GetFixture() : nullptr;
}

CTime CCueStream::GetDelay() const
{
    return m_cue ? m_cue->GetDelay() : CTime();
}

CTime CCueStream::GetFadeIn() const
{
    return m_cue ? m_cue->GetFadeIn() : CTime();
}

CTime CCueStream::GetFadeOut() const
{
    return m_cue ? m_cue->GetFadeOut() : CTime();
}

// The cue's times in milliseconds, gathered once per tick in TickAt and handed to each change, so
// that all changes of a tick work with the same times.
CCueChange::FollowedTimes CCueStream::GetFollowedTimes() const
{
    CCueChange::FollowedTimes times;
    times.delay = GetDelay().GetSignedMilliseconds();
    times.fadeIn = GetFadeIn().GetSignedMilliseconds();
    times.fadeOut = GetFadeOut().GetSignedMilliseconds();
    return times;
}

// Addresses the stream by cuelist, cue and stream position; without a cue all three are -1.
void CCueStream::SendNotification(uint32_t number)
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetIndex0(m_cue ? m_cue->GetCuelistIndex() : -1);
    macro.SetIndex1(m_cue ? m_cue->GetIndex() : -1);
    macro.SetIndex2(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

bool CCueStream::IsModified() const
{
    if (m_modified)
        return true;
    return std::any_of(m_changes.begin(), m_changes.end(), [](const auto& change) { return change->IsModified(); });
}

// Setting goes upwards: the cue is marked too, the changes are not. Clearing goes downwards: the
// changes are cleared too, and the cue keeps its mark.
void CCueStream::SetModified(bool modified)
{
    if (modified) {
        if (m_cue)
            m_cue->SetModified(true);
        m_modified = true;
        return;
    }
    m_modified = false;
    for (const auto& change : m_changes)
        change->SetModified(false);
}

CCueChange* CCueStream::FindChange(uint32_t feature) const
{
    for (const auto& change : m_changes) {
        if (change->GetAttribute() == feature)
            return change.get();
    }
    return nullptr;
}

CCueChange* CCueStream::GetChange(uint32_t position) const
{
    return position < m_changes.size() ? m_changes[position].get() : nullptr;
}

// Null while the stream has never run. Positions shift during a run, because TickAt erases each
// default change that finishes.
CCueChange* CCueStream::GetDefaultChange(uint32_t position) const
{
    return m_run && position < m_run->defaults.size() ? m_run->defaults[position].get() : nullptr;
}

int32_t CCueStream::IndexOfChange(const CCueChange* change) const
{
    for (size_t i = 0; i < m_changes.size(); ++i) {
        if (m_changes[i].get() == change)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CCueStream::ChangesEdited()
{
    // Rebuilt before the notification goes out, so that whoever reads the attributes in answer to
    // it finds the new ones.
    RebuildAttributes();
    SendNotification(NOTIFY_LIST);
    SetModified(true);
}

// Never null. A change already there comes back as it is, with no notification and no modified
// mark; a new one has no value set here, which is left to the caller. Silent is for loading, which
// must not make the show look edited.
CCueChange* CCueStream::GetOrAddChange(uint32_t feature, bool silent)
{
    if (CCueChange* change = FindChange(feature))
        return change;
    m_changes.push_back(std::make_unique<CCueChange>(this, m_engine, feature, ChangeTypeOf(GetObjectType())));
    CCueChange* change = m_changes.back().get();
    RebuildAttributes();
    if (!silent) {
        SendNotification(NOTIFY_LIST);
        SetModified(true);
    }
    return change;
}

void CCueStream::RemoveChange(CCueChange* change)
{
    const int32_t position = IndexOfChange(change);
    // Null or a change of another stream is not found and nothing happens. A default change is not
    // found either, as only m_changes is searched.
    if (position < 0)
        return;
    // The run's pointer goes before the change is freed; otherwise the next TickAt would tick a
    // deleted change.
    if (m_run)
        std::erase(m_run->active, change);
    m_changes.erase(m_changes.begin() + position);
    ChangesEdited();
}

void CCueStream::RemoveChangeOfAttribute(uint32_t feature)
{
    if (CCueChange* change = FindChange(feature))
        RemoveChange(change);
}

// Removes the stream's own changes only: default changes of a run in progress stay and go on being
// ticked. An empty stream sends no notification and is not marked modified.
void CCueStream::ClearChanges()
{
    if (m_changes.empty())
        return;
    if (m_run)
        m_run->active.clear();
    while (!m_changes.empty())
        m_changes.pop_back();
    ChangesEdited();
}

void CCueStream::RebuildAttributes()
{
    if (m_cue)
        m_cue->RebuildAttributes();
}

std::vector<uint32_t> CCueStream::GetAttributes() const
{
    std::vector<uint32_t> attributes;
    for (const auto& change : m_changes) {
        const uint32_t feature = change->GetAttribute();
        // Features run from 0 to 59, and 60 counts as no attribute. Changes of 3, 60, 3 and 7 give
        // the attributes 3 and 7.
        if (feature != 60 && std::find(attributes.begin(), attributes.end(), feature) == attributes.end())
            attributes.push_back(feature);
    }
    return attributes;
}

uint32_t CCueStream::GetAttributeCount() const
{
    return static_cast<uint32_t>(GetAttributes().size());
}

// Gives what GetAttributes holds at the position, without building the list, and 60 past its end.
// With changes of 3, 60, 3 and 7, position 0 gives 3, position 1 gives 7 and position 2 gives 60.
uint32_t CCueStream::GetAttribute(uint32_t position) const
{
    // A change counts unless an earlier one has its attribute.
    uint32_t seen = 0;
    for (size_t i = 0; i < m_changes.size(); ++i) {
        const uint32_t feature = m_changes[i]->GetAttribute();
        if (feature == 60)
            continue;
        bool earlier = false;
        for (size_t j = 0; j < i && !earlier; ++j)
            earlier = m_changes[j]->GetAttribute() == feature;
        if (earlier)
            continue;
        if (seen == position)
            return feature;
        ++seen;
    }
    return 60;
}

// The run state is made at first need, so a stream that never runs carries none. Callers that only
// look test m_run instead.
CCueStream::SRun& CCueStream::Run()
{
    if (!m_run)
        m_run = std::make_unique<SRun>();
    return *m_run;
}

const std::vector<CCueChange*>& CCueStream::GetActiveChanges() const
{
    static const std::vector<CCueChange*> none;
    return m_run ? m_run->active : none;
}

uint32_t CCueStream::Tick(CCueTarget* target, double position)
{
    return TickAt(target, CTime::MillisecondsOfSeconds(position));
}

// Answers Started on the tick that starts the changes, Running after that, and Finished once both
// lists are empty. Finished wins over Started: a stream with nothing to run answers Finished on
// its very first tick. Further ticks without a Rearm answer Finished again.
uint32_t CCueStream::TickAt(CCueTarget* target, std::int64_t elapsed)
{
    uint32_t answer = Running;
    // The changes start once per run: a stream whose own changes finished
    // while its default changes still fade does not start them again.
    if (target && !m_runStarted) {
        m_runStarted = true;
        std::vector<CCueChange*>& active = Run().active;
        active.clear();
        active.reserve(m_changes.size());
        for (const auto& change : m_changes)
            active.push_back(change.get());
        if (m_cue && m_cue->GetIndex() == 0)
            AddDefaultChanges();
        answer = Started;
    }
    // Reached when no target has been given yet: nothing was started, so there is nothing to wait
    // for.
    if (!m_run)
        return Finished;
    std::vector<CCueChange*>& active = m_run->active;
    std::vector<std::unique_ptr<CCueChange>>& defaults = m_run->defaults;
    const CCueChange::FollowedTimes times = GetFollowedTimes();
    // Backwards, so that an erase shifts only changes already ticked. If the middle one of three
    // finishes, the last moves from 1 to 0 + 1 and the loop goes on with 0, skipping none. Erasing
    // here drops a pointer; the change stays in m_changes.
    for (size_t i = active.size(); i-- > 0;) {
        if (active[i]->TickAt(target, elapsed, times) == Finished)
            active.erase(active.begin() + static_cast<ptrdiff_t>(i));
    }
    // The same walk, but this list owns its changes, so a finished default is freed here.
    for (size_t i = defaults.size(); i-- > 0;) {
        if (defaults[i]->TickAt(target, elapsed, times) == Finished)
            defaults.erase(defaults.begin() + static_cast<ptrdiff_t>(i));
    }
    if (active.empty() && defaults.empty())
        answer = Finished;
    return answer;
}

// Gives a change to the home value for each feature the cuelist uses at this position and the
// stream itself does not change. If the cuelist uses 3 and 7 here and the stream changes 3, only 7
// gets a default.
void CCueStream::AddDefaultChanges()
{
    // What an earlier run cut short left behind goes first, so that the
    // defaults never pile up.
    if (m_run)
        m_run->defaults.clear();
    CCuelist* cuelist = GetCuelist();
    if (!cuelist)
        return;
    const int32_t position = GetIndex();
    CFixtureSub* fixture = GetFixture();
    const uint32_t fixtureClass = fixture ? fixture->GetPersonality().GetClass() : kUnknownClass;
    for (uint32_t feature = 0; feature < 60; ++feature) {
        if (!cuelist->UsesFeature(feature, position) || HasChange(feature))
            continue;
        auto change = std::make_unique<CCueChange>(this, m_engine, feature, ChangeTypeOf(GetObjectType()));
        CArgument home;
        DefaultFeatureValue(fixtureClass, feature, home);
        change->m_value = home;
        change->ApplyRotationRange();
        // Kept out of m_changes, so that defaults are neither counted, saved nor part of the
        // digest.
        Run().defaults.push_back(std::move(change));
    }
}

void CCueStream::Rearm()
{
    // A new run ticks every change again, also after a run cut short.
    if (m_run)
        m_run->active.clear();
    // Lets the next TickAt with a target fill the active list again. Defaults left over are not
    // touched here; AddDefaultChanges clears them when it next runs.
    m_runStarted = false;
    for (const auto& change : m_changes)
        change->Rearm();
}

// Cancels every change of the feature, not just the first, and removes none: TickAt takes a change
// out of the run when it reports Finished.
void CCueStream::CancelAttribute(uint32_t feature)
{
    for (const auto& change : m_changes) {
        if (change->GetAttribute() == feature)
            change->Cancel();
    }
    // A newer cue takes a feature over from the defaults of a first cue too.
    if (m_run)
        for (const auto& change : m_run->defaults) {
            if (change->GetAttribute() == feature)
                change->Cancel();
        }
}

void CCueStream::CaptureStartValues(CCueTarget* target)
{
    for (const auto& change : m_changes)
        change->CaptureStartValue(target);
}

void CCueStream::ApplyOwnValues(CCueTarget* target)
{
    for (const auto& change : m_changes)
        change->ApplyOwnValue(target);
}

CDigest CCueStream::ComputeDigest()
{
    CDigestBuilder builder;
    for (const auto& change : m_changes)
        builder.AddDigest(change->GetDigest());
    return builder.GetDigest();
}

void CCueStream::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    // A macro for a change is passed on by its fourth index; a negative position or one past the
    // end drops it.
    if (type == EObjectType::CueChange || type == EObjectType::CueChangeGlobal) {
        if (macro.GetIndex3() >= 0)
            if (CCueChange* change = GetChange(static_cast<uint32_t>(macro.GetIndex3())))
                change->OnMacro(macro);
        return;
    }
    if (type != EObjectType::CueStream && type != EObjectType::CueStreamGlobal)
        return;
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetChangeCount()));
        break;
    case ECommand::Add:
        // The first value names the feature, the second is the value it gets. An existing change
        // of the feature is reused, so adding twice leaves one change with the later value.
        GetOrAddChange(macro.GetValue().GetUnsigned(), false)->SetValue(macro.GetValue2());
        break;
    case ECommand::ccDigest:
        Reply(macro, CArgument::CArgumentOfDigest(GetDigest()));
        break;
    default:
        break;
    }
}

// Adds to what the stream already holds. Two elements of the same attribute end in one change,
// which reads both in file order.
void CCueStream::ReadXml(const TiXmlElement* element, CUnknownFeatures* unknown)
{
    if (!element)
        return;
    // Stands in when the caller passes no collector, so the loop need not test for one.
    CUnknownFeatures own;
    if (!unknown)
        unknown = &own;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (unknown->Skips(*child))
            continue;
        // The change of the attribute it names: a change read before as
        // "Parked" is not taken over by the next one.
        std::string name;
        QueryXmlAttributeText(child, "attribute", name);
        GetOrAddChange(FeatureFromName(name), true)->ReadXml(child);
    }
    // GetOrAddChange rebuilt the attributes before the new change had read its element, so they
    // are built once more when all are read.
    RebuildAttributes();
}

void CCueStream::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    // The file lists the changes by feature; the stream's own order, which
    // the mirrors address by position, stays as it is.
    std::vector<const CCueChange*> sorted;
    sorted.reserve(m_changes.size());
    for (const auto& change : m_changes)
        sorted.push_back(change.get());
    // Stable, so that changes of the same feature keep their order in the stream: 7, 3, 7 is
    // written as 3, the first 7, the second 7.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CCueChange* a, const CCueChange* b) { return a->GetAttribute() < b->GetAttribute(); });
    for (const CCueChange* change : sorted) {
        auto* child = new TiXmlElement("change");
        change->WriteXml(child);
        // The element takes ownership of the child and deletes it with itself.
        element->LinkEndChild(child);
    }
}
