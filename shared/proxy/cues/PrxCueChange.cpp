/*
 * Mirrors one change of a cue stream: an attribute with its value, palette and three times, kept
 * as the engine last reported them. Answers and notifications enter through OnMacro, which stores
 * what differs and tells the observers, or gathers reads to ask for. Edits go the other way: a
 * setter builds a batch with a forward step and its undo from the cached state, sends it through
 * the stream and leaves the cache alone until the engine answers. Addressing, sending and watcher
 * counts rely on the stream; without one, edits do nothing.
 */
#include "proxy/cues/PrxCueChange.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueChangeRecord.h"
#include "proxy/cues/PrxCueStream.h"
#include "utils/digest/DigestBuilder.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

constexpr uint32_t kNotifyPalette = 78;
constexpr int32_t kGetPalette = 145;
constexpr int32_t kSetPalette = 146;

// A palette index carried as a float, truncated toward zero; a value no
// index can hold reads as no palette.
int32_t PaletteOf(float value)
{
    // The limits are tested before the cast because converting a float outside the range of
    // int32_t is undefined. The upper one is 2147483648 since a float cannot hold 2147483647
    // exactly. So 3.9 gives 3, -0.5 gives 0, and NaN gives -1.
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f)
        return -1;
    return static_cast<int32_t>(value);
}

} // namespace

CPrxCueChange::CPrxCueChange(CPrxCueStream* stream)
    : CBaseChange(kNoAttribute)
    , m_stream(stream)
{
}

// Letting observers go here still reports to the stream, so the stream must be able to take the
// count while its changes are destroyed.
CPrxCueChange::~CPrxCueChange()
{
    ReleaseObservers();
}

void CPrxCueChange::Attach(CObserver* observer)
{
    // The count is compared before and after, so that the stream hears only of a real difference;
    // an attach that adds no entry reports nothing.
    const size_t before = GetObserverCount();
    CSubject::Attach(observer);
    if (m_stream && GetObserverCount() != before)
        m_stream->CountWatchers(static_cast<std::ptrdiff_t>(GetObserverCount() - before));
}

void CPrxCueChange::Detach(CObserver* observer)
{
    const size_t before = GetObserverCount();
    CSubject::Detach(observer);
    // Both counts are unsigned, so the smaller is taken from the larger and the sign put on
    // afterwards: from 3 to 1 reports -2.
    if (m_stream && GetObserverCount() != before)
        m_stream->CountWatchers(-static_cast<std::ptrdiff_t>(before - GetObserverCount()));
}

void CPrxCueChange::ReleaseObservers()
{
    // Here rather than in the subject's destructor: this class's Detach
    // runs, so that the stream's count follows.
    ReleaseAllObservers();
}

int32_t CPrxCueChange::GetIndex() const
{
    return m_stream ? m_stream->IndexOfChange(this) : -1;
}

void CPrxCueChange::Fill(const CPrxCueChangeRecord& record)
{
    m_attribute = record.GetAttribute();
    m_value = record.GetValue();
    m_palette = record.GetPalette();
    m_delay = record.GetTime(CPrxCueChangeRecord::Delay);
    m_fadeIn = record.GetTime(CPrxCueChangeRecord::FadeIn);
    m_fadeOut = record.GetTime(CPrxCueChangeRecord::FadeOut);
    // Set directly rather than through Invalidate: neither the stream nor the observers hear of
    // the fill, and an Invalidate that follows while the flag stands returns early.
    m_stale = true;
}

CPrxCueChangeRecord CPrxCueChange::ToRecord() const
{
    return CPrxCueChangeRecord(m_attribute, m_value, m_palette, m_delay, m_fadeIn, m_fadeOut);
}

void CPrxCueChange::Invalidate()
{
    // A change already stale stops here, so repeated calls do not climb to the stream each time.
    if (m_stale)
        return;
    m_stale = true;
    if (m_stream)
        m_stream->Invalidate();
}

// Covers the attribute and the value's text only; changes that differ just in palette or times
// have equal digests.
CDigest CPrxCueChange::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddInt(static_cast<int32_t>(m_attribute));
    builder.AddString(m_value.ToText());
    return builder.GetDigest();
}

// Takes the stream's address and narrows it to this change by type and third index, which is -1
// without a stream.
CMacro CPrxCueChange::MakeMacro(int32_t command) const
{
    CMacro macro = m_stream ? m_stream->MakeMacro(command) : CMacro(EObjectType::CueStream, command);
    macro.SetObjectType(EObjectType::CueChange);
    macro.SetIndex3(GetIndex());
    return macro;
}

void CPrxCueChange::OnMacro(const CMacro& macro)
{
    CMacroBatch requests;
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        CPrxCueChangeRecord::AskForNoticed(macro, requests);
        break;
    case ECommand::GetAttribute:
        // Each answer is stored before Notify, so an observer that reads back sees the new state;
        // an answer equal to the cache is silent.
        if (value.GetUnsigned() != m_attribute) {
            m_attribute = value.GetUnsigned();
            Notify(NOTIFY_POSITION);
            if (m_stream)
                m_stream->RebuildFeatures();
        }
        break;
    case ECommand::GetArgument:
        if (CArgument::Differs(value, m_value)) {
            m_value = value;
            Notify(NOTIFY_ARGUMENT);
        }
        break;
    case kGetPalette:
        if (const int32_t palette = PaletteOf(value.GetFloat()); palette != m_palette) {
            m_palette = palette;
            Notify(kNotifyPalette);
        }
        break;
    case ECommand::GetDelay:
    case ECommand::GetFadeIn:
    case ECommand::GetFadeOut: {
        const bool delay = macro.GetCommand() == ECommand::GetDelay;
        const bool fadeIn = macro.GetCommand() == ECommand::GetFadeIn;
        // The same two flags choose field and notification, keeping them in step: for GetFadeOut
        // both are false, giving m_fadeOut and NOTIFY_FADE_OUT.
        CTime& field = delay ? m_delay : (fadeIn ? m_fadeIn : m_fadeOut);
        const CTime time = value.GetClockTime();
        if (time.Differs(field)) {
            field = time;
            Notify(delay ? NOTIFY_DELAY : (fadeIn ? NOTIFY_FADE_IN : NOTIFY_FADE_OUT));
        }
        break;
    }
    case ECommand::ccDigest:
        // A differing digest does not say what changed, so the macro is replayed as an unknown
        // notification. The inner call sends its own requests; this one's batch stays empty.
        if (!value.GetDigest().Equals(GetDigest())) {
            CMacro again = macro;
            again.SetCommand(ECommand::Notify);
            again.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
            OnMacro(again);
        }
        break;
    default:
        break;
    }
    if (m_stream)
        m_stream->SendRequests(std::move(requests));
}

bool CPrxCueChange::AppendValue(const CArgument& value, CMacroBatch& batch) const
{
    // False means nothing was appended, either without a stream or because the cache already holds
    // the value; the setters then send nothing.
    if (!m_stream || !CArgument::Differs(value, m_value))
        return false;
    CMacro forward = MakeMacro(ECommand::ccSetArgument);
    forward.SetValue(value);
    batch.Add(forward);
    return true;
}

bool CPrxCueChange::AppendPaletteIndex(int32_t index, CMacroBatch& batch) const
{
    if (!m_stream || index == m_palette)
        return false;
    CMacro forward = MakeMacro(kSetPalette);
    forward.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(index)));
    batch.Add(forward);
    return true;
}

void CPrxCueChange::AppendRestore(CMacroBatch& batch) const
{
    if (!m_stream)
        return;
    // The value goes by the attribute, through the stream: an undo of a
    // later step may have moved the change within its stream.
    CMacro value = m_stream->MakeMacro(ECommand::Add);
    value.SetValue(CArgument::CArgumentOfUnsigned(GetAttribute()));
    value.SetValue2(m_value);
    batch.AddUndo(value);
    // Without a palette the value alone restores the change.
    if (m_palette == -1)
        return;
    CMacro palette = MakeMacro(kSetPalette);
    palette.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(m_palette)));
    batch.AddUndo(palette);
}

void CPrxCueChange::SetValue(const CArgument& value)
{
    CMacroBatch batch;
    if (!AppendValue(value, batch))
        return;
    // The undo can be written after the forward step because m_value still holds the old value.
    // The stream needs no test here, as AppendValue fails without one.
    AppendRestore(batch);
    m_stream->Send(batch);
}

void CPrxCueChange::SetPaletteIndex(int32_t index)
{
    CMacroBatch batch;
    if (!AppendPaletteIndex(index, batch))
        return;
    AppendRestore(batch);
    m_stream->Send(batch);
}
