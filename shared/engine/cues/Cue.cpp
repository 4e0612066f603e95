/*
 * Runs, edits and stores one cue of a cuelist. Streams and the cuelist's targets are paired by
 * position: stream 3 plays on target 3. Reset places the run at its start, and Tick moves the
 * position, starts the streams once the delay has passed, ticks them until they finish and
 * executes the action once per run. Macros arrive at OnMacro and end in the same setters other
 * code calls, which mark the cue modified and tell its listeners. m_remaining follows the duration
 * less the position, so code that changes either one has to bring it up to date.
 */
#include "engine/cues/Cue.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/options/Options.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/cues/CueNumberText.h"
#include "utils/cues/CueVocabulary.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/UnknownFeatures.h"
#include "utils/log/LogMessage.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

constexpr uint32_t kNotifyCondition = 90;
constexpr uint32_t kNotifyPosition = 500;
constexpr int32_t kAddChange = 159;
constexpr int32_t kGetLink = 228;
constexpr int32_t kSetLink = 229;
constexpr int32_t kGetNumber = 230;
constexpr int32_t kRenumber = 231;

constexpr uint32_t kHalt = 0;

int32_t StreamTypeOf(int32_t cueType)
{
    return cueType == EObjectType::CueGlobal ? EObjectType::CueStreamGlobal : EObjectType::CueStream;
}

// Times below zero become zero here, so stored delays, fades and waits set through the setters
// cannot pull a run backwards.
CTime NonNegative(const CTime& time)
{
    return time.IsPositive() ? time : CTime();
}

// A cue number attribute of the file: read when it holds a cue number,
// otherwise refused, the number staying as it was. The text refused, shown
// in part and without control characters; empty when nothing was refused.
std::string ReadCueNumber(const TiXmlElement* element, const char* name, CCueNumber& number)
{
    std::string text;
    // A missing attribute is no refusal: the text is empty in that case too, and the number keeps
    // its value.
    if (QueryXmlAttributeText(element, name, text) != 0 || ReadCueNumberText(text, number))
        return {};
    std::string shown = std::string("\"") + name + "\" \"";
    // The cast matters where char is signed: a byte from 0x80 up, as in UTF-8 text, would
    // otherwise be negative and turn into a question mark.
    for (const char c : text.substr(0, 32))
        shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return shown + "\"";
}

const char* const kNotACueNumber = ": not a number 0 to 65535 with an optional part after a dot";

} // namespace

CCue::CCue(CCuelist* cuelist, uint32_t streamCount, int32_t objectType, CEngine* engine)
    : CEnginePart(cuelist, objectType), m_engine(engine), m_cuelist(cuelist)
{
    // The cuelist's own options win over the engine's; with neither, the times keep their initial
    // values.
    m_options = cuelist && cuelist->GetOptions() ? cuelist->GetOptions()
                                                 : (engine ? engine->GetOptionsPart() : nullptr);
    if (m_options) {
        m_delay = NonNegative(m_options->GetDelayTime());
        m_fadeIn = NonNegative(m_options->GetFadeInTime());
        m_fadeOut = NonNegative(m_options->GetFadeOutTime());
    }
    m_streams.reserve(streamCount);
    // The streams are added silently, as the cue is still being built and nothing about it has
    // been edited.
    for (uint32_t i = 0; i < streamCount; ++i)
        AddStream(true);
    m_remaining = GetDuration().GetTotalSeconds();
}

CCue::~CCue()
{
    // Sent first, while the cue can still be asked for its indexes and its streams exist.
    SendNotification(NOTIFY_RELEASE);
    // The active list only borrows pointers to streams owned by m_streams, so it is emptied before
    // they are destroyed.
    m_activeStreams.clear();
    while (!m_streams.empty())
        m_streams.pop_back();
    if (m_engine)
        m_engine->ForgetCue(this);
    m_action.reset();
}

CAction* CCue::GetAction() const
{
    // Made on first use, even from a const cue, so code that only wants to know whether there is
    // an action tests m_action and does not call this.
    if (!m_action)
        m_action = MakeCueAction(*const_cast<CCue*>(this), m_actionOwner, m_engine);
    return m_action.get();
}

int32_t CCue::GetIndex() const
{
    return m_cuelist ? m_cuelist->IndexOfCue(this) : -1;
}

int32_t CCue::GetCuelistIndex() const
{
    return m_cuelist ? m_cuelist->GetIndex() : -1;
}

// A notice carries only a number saying what changed, not the new value; Report is the one that
// sends the value along.
void CCue::SendNotification(uint32_t number)
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetIndex0(GetCuelistIndex());
    macro.SetIndex1(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

void CCue::SendRunningPosition()
{
    // The position moves at every tick of the run, and the user interface
    // reads it when told: while the last notice still waits for it, the
    // engine queues no other. That holds only when the notice would climb
    // straight to the engine through parents that merely pass it on.
    const CEnginePart* top = GetParent();
    while (top && top->GetParent())
        top = top->GetParent();
    // Any other chain of parents gets the ordinary notice, which passes through each parent in its
    // turn.
    if (!m_engine || top != m_engine || !m_cuelist || GetParent() != m_cuelist) {
        SendNotification(kNotifyPosition);
        return;
    }
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetIndex0(GetCuelistIndex());
    macro.SetIndex1(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(kNotifyPosition));
    Invalidate();
    m_engine->NotifyWhileMoving(macro, m_positionMark);
}

void CCue::Report(int32_t command, const CArgument& value)
{
    EmitIndexed2(GetCuelistIndex(), GetIndex(), command, value);
}

// ---------------------------------------------------------------------------
// Effective times

CTime CCue::EffectiveChaseTime(bool delay) const
{
    // Splits the chase's step between delay and fade by the attack. With a step of 2 seconds and
    // an attack of 0.25, the delay is 0.5 and each fade 1.5, so the cue lasts exactly one step.
    // The caller must have checked that there is a cuelist.
    const CTime step(static_cast<double>(m_cuelist->GetStepTime()));
    const float attack = m_cuelist->GetAttack();
    CTime result = step;
    result.MultiplyInPlace(delay ? attack : 1.0f - attack);
    return result;
}

CTime CCue::GetDelay() const
{
    // During a chase the cue's own time is only passed over, not overwritten, and counts again
    // once the chase is off.
    return m_cuelist && m_cuelist->GetChase() ? EffectiveChaseTime(true) : m_delay;
}

CTime CCue::GetFadeIn() const
{
    return m_cuelist && m_cuelist->GetChase() ? EffectiveChaseTime(false) : m_fadeIn;
}

CTime CCue::GetFadeOut() const
{
    return m_cuelist && m_cuelist->GetChase() ? EffectiveChaseTime(false) : m_fadeOut;
}

// The fades run side by side, so only the longer one counts: a delay of 1, a fade in of 2 and a
// fade out of 3 give 4 seconds. The wait is not part of it; Reset accounts for that by starting
// the position below zero.
CTime CCue::GetDuration() const
{
    CTime duration;
    duration.AddInPlace(GetDelay());
    const CTime fadeIn = GetFadeIn();
    const CTime fadeOut = GetFadeOut();
    duration.AddInPlace(fadeIn.IsGreater(fadeOut) ? fadeIn : fadeOut);
    return duration;
}

// ---------------------------------------------------------------------------
// What the programmer reads

uint32_t CCue::GetChangeCount(uint32_t stream) const
{
    const CCueStream* s = GetStream(stream);
    return s ? s->GetChangeCount() : 0;
}

const CAttributeChange* CCue::GetChange(uint32_t stream, uint32_t position) const
{
    const CCueStream* s = GetStream(stream);
    return s ? s->GetChange(position) : nullptr;
}

CFixtureSub* CCue::GetTargetFixture(uint32_t stream) const
{
    const CCueTarget* target = TargetAt(stream);
    return target ? target->GetFixture() : nullptr;
}

CCueTarget* CCue::TargetAt(uint32_t position) const
{
    // Null without a cuelist or, as callers allow for, where no target answers to the position.
    return m_cuelist ? m_cuelist->GetTarget(static_cast<int32_t>(position)) : nullptr;
}

// ---------------------------------------------------------------------------
// Streams

CCueStream* CCue::AddStream(bool silent)
{
    // The new stream goes to the end, so the positions of the others, and with them their targets,
    // stay the same.
    m_streams.push_back(std::make_unique<CCueStream>(this, m_engine, StreamTypeOf(GetObjectType())));
    CCueStream* stream = m_streams.back().get();
    if (!silent) {
        SendNotification(NOTIFY_LIST);
        SetModified(true);
    }
    return stream;
}

void CCue::RemoveStream(CCueStream* stream)
{
    const int32_t position = IndexOfStream(stream);
    if (position >= 0)
        RemoveStreamAt(static_cast<uint32_t>(position));
}

void CCue::RemoveStreamAt(uint32_t position)
{
    if (position >= m_streams.size())
        return;
    // Tick follows the pointers in the active list, so the stream has to leave it before it is
    // destroyed. The streams behind it move down one position and pair with the target at their
    // new one.
    std::erase(m_activeStreams, m_streams[position].get());
    m_streams.erase(m_streams.begin() + position);
    RebuildAttributes();
    SendNotification(NOTIFY_LIST);
    SetModified(true);
}

CCueStream* CCue::GetStream(uint32_t position) const
{
    return position < m_streams.size() ? m_streams[position].get() : nullptr;
}

int32_t CCue::IndexOfStream(const CCueStream* stream) const
{
    for (size_t i = 0; i < m_streams.size(); ++i) {
        if (m_streams[i].get() == stream)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CCue::ClearStreams(bool silent)
{
    if (m_streams.empty())
        return;
    // Only the changes go. The streams themselves stay, so their positions still match the
    // cuelist's targets and pointers in the active list remain valid.
    for (const auto& stream : m_streams)
        stream->ClearChanges();
    RebuildAttributes();
    if (!silent) {
        SendNotification(NOTIFY_LIST);
        SetModified(true);
    }
}

void CCue::RebuildAttributes()
{
    // Rebuilt when next asked for, so reading a show does not rebuild the
    // lists once for every change it reads.
    m_attributesValid = false;
    if (m_cuelist)
        m_cuelist->RebuildFeatures();
}

// Merges the streams' attributes, each once and in order of first appearance: streams with 1, 5
// and 5, 7 give 1, 5, 7. The reference is to the cue's own list, which is refilled in place after
// the next RebuildAttributes.
const std::vector<uint32_t>& CCue::GetAttributes() const
{
    if (!m_attributesValid) {
        m_attributes.clear();
        for (const auto& stream : m_streams) {
            for (uint32_t i = 0; i < stream->GetAttributeCount(); ++i) {
                const uint32_t feature = stream->GetAttribute(i);
                if (std::find(m_attributes.begin(), m_attributes.end(), feature) == m_attributes.end())
                    m_attributes.push_back(feature);
            }
        }
        m_attributesValid = true;
    }
    return m_attributes;
}

uint32_t CCue::GetAttribute(uint32_t position) const
{
    const auto& attributes = GetAttributes();
    // A position past the end is answered with 60 and not treated as an error.
    return position < attributes.size() ? attributes[position] : 60;
}

// The first stream that has the feature decides, so changes of the same feature in later streams
// are not seen here.
CCueChange* CCue::FindChange(uint32_t feature) const
{
    for (const auto& stream : m_streams) {
        if (CCueChange* change = stream->FindChange(feature))
            return change;
    }
    return nullptr;
}

bool CCue::HasChange(int32_t stream, uint32_t feature) const
{
    // The signed position lets a caller pass the -1 of a failed lookup and get false.
    if (stream < 0 || static_cast<size_t>(stream) >= m_streams.size())
        return false;
    return m_streams[static_cast<size_t>(stream)]->HasChange(feature);
}

// ---------------------------------------------------------------------------
// Setters

void CCue::SetLabel(const std::string& label)
{
    // Setting the same text again sends nothing and leaves the modified state alone, as in the
    // setters below.
    if (label == m_label)
        return;
    m_label = label;
    SetModified(true);
    Report(ECommand::GetLabel, CArgument::CArgumentOfString(label));
}

void CCue::SetNumber(const CCueNumber& number)
{
    if (number == m_number)
        return;
    m_number = number;
    SetModified(true);
    Report(kGetNumber, CArgument::CArgumentOfCueNumber(number));
}

void CCue::SetLink(const CCueNumber& link)
{
    if (link == m_link)
        return;
    m_link = link;
    SetModified(true);
    Report(kGetLink, CArgument::CArgumentOfCueNumber(link));
}

void CCue::SetCondition(uint32_t condition)
{
    if (condition == m_condition)
        return;
    m_condition = condition;
    SetModified(true);
    // The condition decides whether the wait counts, so a cue that is not running is rewound to a
    // start that fits the new one. A running cue carries on undisturbed.
    if (m_runPhase != PhaseRunning)
        Reset();
    SendNotification(kNotifyCondition);
}

void CCue::SetWait(const CTime& time)
{
    const CTime wait = NonNegative(time);
    if (wait.Differs(m_wait)) {
        // Stored before Reset, which subtracts m_wait to find the starting position. A cue still
        // counting down its wait therefore starts the new wait from the beginning.
        m_wait = wait;
        if (m_runPhase != PhaseRunning)
            Reset();
        SetModified(true);
        SendNotification(NOTIFY_WAIT);
        m_remaining = GetDuration().GetTotalSeconds() - m_position.GetTotalSeconds();
    }
    // The options receive the wait even when the cue's own did not change, whereas SetOwnTime
    // passes on only a changed time.
    if (m_options)
        m_options->SetWaitTime(wait);
}

// `which` picks the option to update: 0 the delay, 1 the fade in, anything else the fade out.
// Since the constructor reads those options, a time set here also becomes the starting time of
// cues made later with them. A silent change touches neither the options nor the modified state.
void CCue::SetOwnTime(CTime& field, const CTime& time, bool silent, uint32_t notification, int which)
{
    const CTime value = NonNegative(time);
    if (!value.Differs(field))
        return;
    field = value;
    if (!silent) {
        SetModified(true);
        SendNotification(notification);
        if (m_options) {
            if (which == 0)
                m_options->SetDelayTime(value);
            else if (which == 1)
                m_options->SetFadeInTime(value);
            else
                m_options->SetFadeOutTime(value);
        }
    }
    // Needed for silent changes too, or the run would end at the old time. The duration is the
    // effective one, so during a chase a new own time does not alter it.
    m_remaining = GetDuration().GetTotalSeconds() - m_position.GetTotalSeconds();
}

void CCue::SetDelay(const CTime& time, bool silent)
{
    SetOwnTime(m_delay, time, silent, NOTIFY_DELAY, 0);
}

void CCue::SetFadeIn(const CTime& time, bool silent)
{
    SetOwnTime(m_fadeIn, time, silent, NOTIFY_FADE_IN, 1);
}

void CCue::SetFadeOut(const CTime& time, bool silent)
{
    SetOwnTime(m_fadeOut, time, silent, NOTIFY_FADE_OUT, 2);
}

// Moves the run without changing its phase; the next Tick acts on the new position. With a
// duration of 4 seconds, position 3 leaves 1 second.
void CCue::SetPosition(const CTime& time)
{
    m_position = time;
    m_remaining = GetDuration().GetTotalSeconds() - m_position.GetTotalSeconds();
    SendNotification(kNotifyPosition);
}

bool CCue::IsModified() const
{
    // Looks at m_action directly, so the question does not create an action.
    if (m_modified || (m_action && m_action->IsModified()))
        return true;
    return std::any_of(m_streams.begin(), m_streams.end(), [](const auto& stream) { return stream->IsModified(); });
}

void CCue::SetModified(bool modified)
{
    // Compared with the combined state, so a cue already modified through a stream or its action
    // sends no second notice.
    if (modified == IsModified())
        return;
    m_modified = modified;
    // Clearing has to reach the streams and the action, since one flag left set there would make
    // IsModified true again. Setting marks the cue alone.
    if (!modified) {
        for (const auto& stream : m_streams)
            stream->SetModified(false);
        if (m_action)
            m_action->SetModified(false);
    }
    SendNotification(NOTIFY_MODIFIED);
}

// ---------------------------------------------------------------------------
// The run

void CCue::Reset()
{
    m_runPhase = PhaseReset;
    SendNotification(NOTIFY_STATE);
    m_position = CTime();
    // The wait becomes a negative starting position, except under the halt condition, where it
    // does not count. With a wait of 2, a delay of 1 and a longest fade of 3, the run starts at -2
    // with 6 seconds remaining, and its streams start after 3.
    if (m_condition != kHalt)
        m_position.SubtractInPlace(m_wait);
    SendNotification(kNotifyPosition);
    // A run starts afresh: what a run cut short left active goes, so the
    // next run ticks every stream and every change again.
    m_activeStreams.clear();
    for (const auto& stream : m_streams)
        stream->Rearm();
    // The countdown covers the wait too, so the run ends with its last fade.
    m_remaining = GetDuration().GetTotalSeconds() - m_position.GetTotalSeconds();
}

void CCue::SetPhase(uint32_t phase)
{
    // Listeners hear of a phase only when it changes, so Tick may ask for the same one at every
    // step.
    if (phase == m_runPhase)
        return;
    m_runPhase = phase;
    Report(ECommand::GetState, CArgument::CArgumentOfCueState(phase));
}

// `elapsed` is in seconds since the last tick.
void CCue::Tick(double elapsed)
{
    // Counts from the first tick, before the delay is over, because m_remaining includes both wait
    // and delay.
    m_remaining -= elapsed;
    // A tick of zero length moves nothing and sends no position, yet it can still start a run
    // whose delay is already reached.
    if (elapsed > 0.0) {
        m_position.AddInPlace(CTime(elapsed));
        SendRunningPosition();
    }
    if (m_position.IsLess(GetDelay()))
        return;

    // A finished cue counts as ready to begin, so a further tick after the end starts its streams
    // and its action again unless the caller stops ticking it.
    const bool runBegins = m_runPhase == PhaseReset || m_runPhase == PhaseFinished;
    if (runBegins)
        m_actionDone = false;
    SetPhase(PhaseRunning);
    // The streams start once per run; a stream that finished early stays
    // finished until the next run.
    if (runBegins) {
        m_activeStreams.clear();
        for (const auto& stream : m_streams)
            m_activeStreams.push_back(stream.get());
        m_runPhase = PhaseStarted;
    }

    // Counted once in whole milliseconds for every change of every stream.
    const std::int64_t position = CTime::MillisecondsOfSeconds(m_position.GetTotalSeconds());
    // Walked from the back, so erasing a finished stream does not shift those still to be visited.
    for (size_t i = m_activeStreams.size(); i-- > 0;) {
        CCueStream* stream = m_activeStreams[i];
        // Looked up in m_streams, as the place in the active list stops matching the target's
        // position once an earlier stream has finished.
        const int32_t index = IndexOfStream(stream);
        CCueTarget* target = m_cuelist ? m_cuelist->GetTarget(index) : nullptr;
        if (stream->TickAt(target, position) == CCueStream::Finished)
            m_activeStreams.erase(m_activeStreams.begin() + static_cast<ptrdiff_t>(i));
    }

    // The end depends on the countdown alone, not on whether every stream has reported itself
    // finished.
    if (m_remaining <= 0.0)
        SetPhase(PhaseFinished);
    // Executed once per run, in its first tick past the delay and after the streams have been
    // ticked.
    if (!m_actionDone) {
        m_actionDone = true;
        // Run even without tasks: the action shows as active.
        GetAction()->Execute(CArgument::CArgumentOfBool(true), 0);
    }
}

// Takes out what the countdown holds beyond the duration, such as the wait: 6 seconds remaining
// with a duration of 4 become 4. The position is not moved.
void CCue::ClampRemaining()
{
    const double duration = GetDuration().GetTotalSeconds();
    if (duration < m_remaining)
        m_remaining = duration;
}

void CCue::CaptureStartValues()
{
    for (size_t i = 0; i < m_streams.size(); ++i) {
        // A stream whose position has no target is skipped.
        if (CCueTarget* target = TargetAt(static_cast<uint32_t>(i)))
            m_streams[i]->CaptureStartValues(target);
    }
}

void CCue::CancelAttribute(const CCueTarget* target, uint32_t feature)
{
    if (!m_cuelist)
        return;
    // The target's position in the cuelist is also that of its stream here; a target the cuelist
    // does not know gives a negative position and cancels nothing.
    const int32_t position = m_cuelist->IndexOfTarget(target);
    if (CCueStream* stream = position >= 0 ? GetStream(static_cast<uint32_t>(position)) : nullptr)
        stream->CancelAttribute(feature);
}

void CCue::ApplyOwnValues()
{
    for (size_t i = 0; i < m_streams.size(); ++i) {
        if (CCueTarget* target = TargetAt(static_cast<uint32_t>(i)))
            m_streams[i]->ApplyOwnValues(target);
    }
}

// ---------------------------------------------------------------------------
// Recording

namespace {

// The cuelist's target of the programmer stream's fixture, made when missing.
CCueTarget* TargetForFixture(CCuelist* cuelist, CFixtureSub* fixture)
{
    // Looks for the fixture itself first, then for a target with its label, and only then adds
    // one, so a target that has lost its fixture is taken up again and not doubled. A target found
    // by label that already has a fixture keeps it.
    if (!fixture)
        return nullptr;
    if (CCueTarget* target = cuelist->FindTargetOfFixture(fixture))
        return target;
    CCueTarget* target = cuelist->FindTarget(fixture->GetLabel());
    if (!target)
        target = cuelist->AddTarget(fixture->GetLabel(), false);
    if (target && !target->GetFixture())
        target->SetFixture(fixture);
    return target;
}

} // namespace

// Merges the programmer into the cue: attributes found there overwrite or add changes, while
// changes of other attributes stay as they were.
void CCue::RecordProgrammer()
{
    CProgrammer* programmer = m_engine ? m_engine->GetProgrammer() : nullptr;
    if (!programmer || !m_cuelist)
        return;
    for (uint32_t s = 0; s < programmer->GetCount(); ++s) {
        CProgrammerStream* source = programmer->GetStream(s);
        CCueTarget* target = source ? TargetForFixture(m_cuelist, source->GetFixture()) : nullptr;
        if (!target)
            continue;
        const int32_t position = m_cuelist->IndexOfTarget(target);
        CCueStream* stream = GetStream(static_cast<uint32_t>(position));
        // Fills up the streams until one stands at the target's position: with 3 streams and
        // position 5, three are added. A position of -1 never enters the loop, and as an unsigned
        // number it lies beyond every stream, so the fixture is skipped.
        while (!stream && position >= 0 && GetStreamCount() <= static_cast<uint32_t>(position)) {
            AddStream(false);
            stream = GetStream(static_cast<uint32_t>(position));
        }
        if (!stream)
            continue;
        for (uint32_t c = 0; c < source->GetCount(); ++c) {
            CProgrammerChange* programmed = source->GetChange(c);
            if (!programmed)
                continue;
            CCueChange* change = stream->GetOrAddChange(programmed->GetAttribute(), false);
            // A programmed palette is recorded as a reference by its index, not as the value it
            // gives at the moment.
            if (CPaletteChangeLink* palette = programmed->GetPaletteChange())
                change->SetPalette(palette->GetPaletteIndex());
            else
                change->SetValue(programmed->GetValue());
        }
    }
    // The cuelist applies its current cue, which may be a different one from the cue recorded
    // into.
    if (m_cuelist->GetState() == CCuelist::Paused)
        m_cuelist->ApplyCurrentCue();
}

void CCue::RemoveProgrammerAttributes()
{
    CProgrammer* programmer = m_engine ? m_engine->GetProgrammer() : nullptr;
    if (!programmer || !m_cuelist)
        return;
    for (uint32_t s = 0; s < programmer->GetCount(); ++s) {
        CProgrammerStream* source = programmer->GetStream(s);
        CCueTarget* target = source ? TargetForFixture(m_cuelist, source->GetFixture()) : nullptr;
        if (!target)
            continue;
        CCueStream* stream = GetStream(static_cast<uint32_t>(m_cuelist->IndexOfTarget(target)));
        if (!stream)
            continue;
        for (uint32_t c = 0; c < source->GetCount(); ++c) {
            // Removed by attribute alone, whatever value the cue or the programmer holds for it.
            if (CProgrammerChange* programmed = source->GetChange(c))
                stream->RemoveChangeOfAttribute(programmed->GetAttribute());
        }
    }
    if (m_cuelist->GetState() == CCuelist::Paused)
        m_cuelist->ApplyCurrentCue();
}

// ---------------------------------------------------------------------------
// Show file

void CCue::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    element->SetAttribute("number", m_number.ToText());
    if (!m_label.empty())
        element->SetAttribute("label", m_label);
    // The condition is stored by name and read back by name. The times written are the cue's own,
    // even while a chase replaces them.
    element->SetAttribute("condition", CueConditionName(static_cast<int>(m_condition)));
    element->SetAttribute("wait", m_wait.ToStorageText());
    element->SetAttribute("delay", m_delay.ToStorageText());
    element->SetAttribute("fade_in", m_fadeIn.ToStorageText());
    element->SetAttribute("fade_out", m_fadeOut.ToStorageText());
    // A link whose major part is 0 is left out of the file.
    if (m_link.GetMajor() != 0)
        element->SetAttribute("link", m_link.ToText());
    for (const auto& stream : m_streams) {
        auto* child = new TiXmlElement("stream");
        stream->WriteXml(child);
        // LinkEndChild hands the child to the element, which deletes it. The streams are written
        // in order because reading pairs them with streams by position, not by a name.
        element->LinkEndChild(child);
    }
    if (m_action && m_action->HasTasksToWrite()) {
        auto* child = new TiXmlElement("action");
        m_action->WriteXml(*child);
        element->LinkEndChild(child);
    }
}

// Fills the fields directly, without notices and without marking the cue modified. An attribute
// missing from the element leaves its field as it was, while the changes of all streams are
// cleared first.
void CCue::ReadXml(const TiXmlElement* element, CUnknownFeatures* unknown, SRefusedNumbers* refused)
{
    if (!element)
        return;
    ClearStreams(true);
    std::string text;
    if (QueryXmlAttributeText(element, "condition", text) == 0)
        m_condition = static_cast<uint32_t>(CueConditionOfName(text));
    if (QueryXmlAttributeText(element, "wait", text) == 0)
        m_wait.ParseText(text);
    if (QueryXmlAttributeText(element, "delay", text) == 0)
        m_delay.ParseText(text);
    if (QueryXmlAttributeText(element, "fade_in", text) == 0)
        m_fadeIn.ParseText(text);
    if (QueryXmlAttributeText(element, "fade_out", text) == 0)
        m_fadeOut.ParseText(text);
    if (QueryXmlAttributeText(element, "label", text) == 0)
        m_label = text;
    for (const std::string& shown : {ReadCueNumber(element, "number", m_number), ReadCueNumber(element, "link", m_link)}) {
        if (shown.empty())
            continue;
        // With a collector given, refusals are counted and only the first text is kept: if number
        // and link are both refused, a count of 0 becomes 2 and the text is that of the number.
        // Without one, each is logged.
        if (!refused)
            LogMessage("Cue", "Refused the cue's " + shown + kNotACueNumber, 2);
        else if (refused->count++ == 0)
            refused->first = shown;
    }

    uint32_t streamCount = 0;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->ValueStr();
        if (name == "stream") {
            // Reading adds no streams. The cue must already have as many as the file holds; those
            // beyond are counted as unknown, or skipped when nobody collects them.
            if (CCueStream* stream = GetStream(streamCount))
                stream->ReadXml(child, unknown);
            else if (unknown)
                unknown->streamsBeyond.Add();
            ++streamCount;
        } else if (name == "action") {
            // Creates the action if there is none, which is why m_action can be used directly
            // below. Its old tasks go first, so reading replaces them.
            GetAction()->ClearTasks();
            STaskReadReport tasks;
            m_action->ReadXml(*child, 0, unknown ? &tasks : nullptr);
            if (unknown) {
                unknown->actionTasks.AddMany(tasks.GetTaskCount());
                // Elements of the action the desk does not know count as
                // those of the cue, by the first one's name.
                if (tasks.otherElements.GetCount() > 0) {
                    // The first element is added by name and the rest by number: of 3 unknown
                    // elements, one goes in here and 2 on the next line.
                    unknown->otherElements.Add(tasks.otherElements.GetFirst());
                    unknown->otherElements.AddMany(tasks.otherElements.GetCount() - 1);
                }
            }
        } else if (unknown) {
            unknown->otherElements.Add(name);
        }
    }
    m_remaining = GetDuration().GetTotalSeconds() - m_position.GetTotalSeconds();
}

void CCue::ResolveActionReferences()
{
    // A cue without an action has no references to resolve, and none is made for it.
    if (!m_action)
        return;
    if (const CActionManager* manager = m_action->GetActionManager())
        m_action->ResolveReferences(*manager);
}

// ---------------------------------------------------------------------------
// Macros

void CCue::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::CueStream:
    case EObjectType::CueChange:
    case EObjectType::CueStreamGlobal:
    case EObjectType::CueChangeGlobal:
        // For streams and changes, index2 is the stream's position; a negative one or one past the
        // end is ignored without a reply.
        if (macro.GetIndex2() >= 0)
            if (CCueStream* stream = GetStream(static_cast<uint32_t>(macro.GetIndex2())))
                stream->OnMacro(macro);
        break;
    case EObjectType::Cue:
    case EObjectType::CueGlobal:
        HandleCueMacro(macro);
        break;
    case EObjectType::CueAction:
    case EObjectType::CueActionTask:
        // A cue's action is made once something asks more of it than its
        // count of tasks: a big show's cues mostly never have one.
        if (!m_action && macro.GetObjectType() == EObjectType::CueAction && macro.GetCommand() == ECommand::GetCount) {
            Reply(macro, CArgument::CArgumentOfUnsigned(0));
            break;
        }
        GetAction()->OnMacro(macro);
        break;
    default:
        break;
    }
}

// Reads are answered with a reply to the macro; edits go through the setters, which tell every
// listener and not just the sender.
void CCue::HandleCueMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetStreamCount()));
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(value.GetString());
        break;
    case ECommand::GetState:
        Reply(macro, CArgument::CArgumentOfCueState(m_runPhase));
        break;
    case ECommand::GetCondition:
        Reply(macro, CArgument::CArgumentOfCueCondition(m_condition));
        break;
    case ECommand::SetCondition:
        SetCondition(value.GetUnsigned());
        break;
    case ECommand::GetPosition:
        Reply(macro, CArgument::CArgumentOfTime(m_position));
        break;
    case ECommand::ccSetPosition:
        SetPosition(value.GetClockTime());
        break;
    case ECommand::GetWait:
        Reply(macro, CArgument::CArgumentOfTime(m_wait));
        break;
    case ECommand::SetWait:
        SetWait(value.GetClockTime());
        break;
    // This and the fade reads answer the cue's own times, also during a chase, when GetDelay and
    // its like give the chase's.
    case ECommand::GetDelay:
        Reply(macro, CArgument::CArgumentOfTime(m_delay));
        break;
    case ECommand::SetDelay:
        SetDelay(value.GetClockTime(), false);
        break;
    case ECommand::GetFadeIn:
        Reply(macro, CArgument::CArgumentOfTime(m_fadeIn));
        break;
    case ECommand::SetFadeIn:
        SetFadeIn(value.GetClockTime(), false);
        break;
    case ECommand::GetFadeOut:
        Reply(macro, CArgument::CArgumentOfTime(m_fadeOut));
        break;
    case ECommand::SetFadeOut:
        SetFadeOut(value.GetClockTime(), false);
        break;
    case ECommand::AddAttribute:
        // The attribute is added on every stream, that is for every fixture of the cue, and a
        // change already there is kept.
        for (const auto& stream : m_streams)
            stream->GetOrAddChange(value.GetUnsigned(), false);
        break;
    case ECommand::RemoveAttribute: {
        const uint32_t feature = value.GetUnsigned();
        for (size_t i = 0; i < m_streams.size(); ++i) {
            m_streams[i]->RemoveChangeOfAttribute(feature);
            // The target's value goes only when the cuelist no longer uses the feature at that
            // position. The cue's own change is removed first, so that it does not count as a use.
            if (m_cuelist && !m_cuelist->UsesFeature(feature, static_cast<int32_t>(i)))
                if (CCueTarget* target = TargetAt(static_cast<uint32_t>(i)))
                    target->RemoveValue(feature);
        }
        break;
    }
    // Here the value is the target's label, index2 the feature and the second value what the
    // change is set to. An unknown label adds a target to the cuelist.
    case kAddChange: {
        if (!m_cuelist)
            break;
        const std::string label = value.GetString();
        CCueTarget* target = m_cuelist->FindTarget(label);
        if (!target)
            target = m_cuelist->AddTarget(label, false);
        const int32_t position = m_cuelist->IndexOfTarget(target);
        CCueStream* stream = position >= 0 ? GetStream(static_cast<uint32_t>(position)) : nullptr;
        // Unlike RecordProgrammer, this adds no stream itself: without one at the target's
        // position the macro has no effect on the cue.
        if (stream && macro.GetIndex2() >= 0)
            stream->GetOrAddChange(static_cast<uint32_t>(macro.GetIndex2()), false)->SetValue(macro.GetValue2());
        break;
    }
    case kGetLink:
        Reply(macro, CArgument::CArgumentOfCueNumber(m_link));
        break;
    case kSetLink:
        SetLink(value.GetCueNumber());
        break;
    case kGetNumber:
        Reply(macro, CArgument::CArgumentOfCueNumber(m_number));
        break;
    case kRenumber:
        SetNumber(value.GetCueNumber());
        break;
    case ECommand::ccDigest:
        Reply(macro, CArgument::CArgumentOfDigest(GetDigest()));
        break;
    case ECommand::ccGetInitialInfo: {
        // Each read a new mirror needs, answered in this order as if asked
        // one by one: the stream count, the times, the label, link and
        // number, then the count of the cue's tasks.
        CMacro read = macro;
        read.ClearValues();
        for (int32_t command : {static_cast<int32_t>(ECommand::GetCount), static_cast<int32_t>(ECommand::GetPosition),
                                static_cast<int32_t>(ECommand::GetCondition), static_cast<int32_t>(ECommand::GetWait),
                                static_cast<int32_t>(ECommand::GetDelay), static_cast<int32_t>(ECommand::GetFadeIn),
                                static_cast<int32_t>(ECommand::GetFadeOut), static_cast<int32_t>(ECommand::GetLabel),
                                kGetLink, kGetNumber}) {
            read.SetCommand(command);
            // Calls itself one level deep, as this command is not in its own list.
            HandleCueMacro(read);
        }
        read.SetObjectType(EObjectType::CueAction);
        read.SetCommand(ECommand::GetCount);
        // Sent through OnMacro and not to the action, so a cue without one answers 0 and still has
        // none afterwards.
        OnMacro(read);
        break;
    }
    default:
        break;
    }
}

CDigest CCue::ComputeDigest()
{
    CDigestBuilder builder;
    // The position is part of the digest, so the digest of a running cue keeps changing.
    builder.AddTime(m_position);
    builder.AddTime(m_wait);
    builder.AddTime(m_delay);
    builder.AddTime(m_fadeIn);
    builder.AddTime(m_fadeOut);
    builder.AddInt(static_cast<int32_t>(m_condition));
    builder.AddString(m_label);
    for (const auto& stream : m_streams)
        builder.AddDigest(stream->GetDigest());
    return builder.GetDigest();
}
