/*
 * Runs a dump as a state machine that moves on by at most one state per tick. Arm notes the
 * recording and the playback; StartCapture fixes the channel masks and the frame count; Tick then
 * has Capture take the frames, Finish close and describe the recording, and Upload send what is
 * pending, until Done clears the dump. The setters emit each change, so the user interface can
 * follow without asking. Link must run before Arm, which refuses without a recorder.
 */
#include "engine/dumper/Dumper.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/matrix/Matrix.h"
#include "engine/matrix/MatrixLayer.h"
#include "engine/matrix/MatrixMember.h"
#include "engine/personality/PersWheel.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"
#include "utils/fixtures/PersReference.h"
#include "utils/log/LogMessage.h"
#include "utils/text/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {

const char* const kLogSource = "Dumper";

constexpr uint32_t kConditionHalt = 0;
constexpr uint32_t kRepeatLoop = 0;
constexpr uint32_t kRepeatOff = 3;
// The divider is an exponent: 1 << 6 = 64 eighths, or eight beats per cue, is the longest step. A
// larger divider counts as one eighth.
constexpr uint32_t kHighestDivider = 6;

// The effect features whose first change gives a cue's effect period, in
// the order they are looked for.
constexpr uint32_t kEffectFeatures[] = {Feature::ColourMixFx, Feature::IntensityFx, Feature::IrisFx,
                                        Feature::Shape};
// What a matrix member records of its fixture.
constexpr uint32_t kMemberFeatures[] = {Feature::Dimmer, Feature::ColourRgb};

// The share done of a total; 1 when there is nothing to do.
float Share(double total, double left)
{
    if (total <= 0.0)
        return 1.0f;
    // A total of 80 with 60 left gives 0.25. The clamp keeps the share at 0 should more be left
    // than the total said.
    return static_cast<float>(std::clamp((total - left) / total, 0.0, 1.0));
}

// Floats differ also when either is not a number.
bool SameFloat(float a, float b)
{
    return a == b;
}

// A part of a fixture leads to its owner, a whole fixture to itself. The result is null when that
// is not a CFixture, so callers must test it.
CFixture* WholeFixture(CFixtureSub* fixture)
{
    return fixture ? dynamic_cast<CFixture*>(fixture->GetOwnerOrSelf()) : nullptr;
}

} // namespace

CDumper::CDumper(CEngine* engine)
    : CEnginePart(engine, EObjectType::Dumper)
    , m_engine(engine)
{
}

CDumper::~CDumper() = default;

// The pointers are borrowed, and each may be null for an empty slot; the methods that use them
// test them first.
void CDumper::Link()
{
    if (!m_engine)
        return;
    m_playbacks = m_engine->GetPlaybackManager();
    m_recorder = CVessaRecordingSink::Of(*m_engine);
    m_universes = m_engine->GetUniverseManager();
}

void CDumper::Unlink()
{
    m_playbacks = nullptr;
    m_recorder = nullptr;
    m_universes = nullptr;
    m_current = nullptr;
}

// Asked anew at each use, unlike the pointers taken in Link, so Unlink has nothing to clear for
// it.
CMatrix* CDumper::GetMatrix() const
{
    return m_engine ? m_engine->GetMatrix() : nullptr;
}

// ---------------------------------------------------------------------------
// Setters

void CDumper::SetState(int32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    Emit(ECommand::GetState, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(state)));
}

void CDumper::SetRecording(int32_t recording)
{
    if (recording == m_recording)
        return;
    m_recording = recording;
    // The -1 of no recording goes out as 4294967295; a receiver has to cast it back to a signed
    // number.
    Emit(kGetRecording, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(recording)));
}

void CDumper::SetPlayback(int32_t playback)
{
    if (playback == m_playback)
        return;
    m_playback = playback;
    Emit(ECommand::ccGetIndex, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(playback)));
}

void CDumper::SetBankKind(int32_t kind)
{
    if (kind == m_bankKind)
        return;
    m_bankKind = kind;
    Emit(ECommand::ccGetType, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(kind)));
}

bool CDumper::SetFrameRate(uint32_t rate)
{
    // 0 would stretch every tick over endless show time, and a huge rate
    // overflows the frame count.
    if (rate < kMinFrameRate || rate > kMaxFrameRate) {
        LogMessage(kLogSource, "Frame rate " + std::to_string(rate) + " refused: 1 to 40 frames per second", 2);
        // The stored rate stays as it was. A valid rate equal to the stored one still returns
        // true, without an emit.
        return false;
    }
    if (rate != m_frameRate) {
        m_frameRate = rate;
        Emit(kGetFrameRate, CArgument::CArgumentOfUnsigned(rate));
    }
    return true;
}

void CDumper::SetIsolate(bool isolate)
{
    if (isolate == m_isolate)
        return;
    m_isolate = isolate;
    Emit(kGetIsolate, CArgument::CArgumentOfBool(isolate));
}

void CDumper::SetCaptureProgress(float progress)
{
    if (SameFloat(progress, m_captureProgress))
        return;
    m_captureProgress = progress;
    Emit(kGetCaptureProgress, CArgument::CArgumentOfFloat(progress));
}

void CDumper::SetUploadProgress(float progress)
{
    if (SameFloat(progress, m_uploadProgress))
        return;
    m_uploadProgress = progress;
    Emit(kGetUploadProgress, CArgument::CArgumentOfFloat(progress));
}

// ---------------------------------------------------------------------------
// Commands

void CDumper::Answer(const CMacro& request, const CArgument& value)
{
    Reply(request, value);
}

void CDumper::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::Dumper)
        return;
    const CArgument& value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetState:
        Answer(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_state)));
        break;
    case ECommand::ccGetIndex:
        Answer(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_playback)));
        break;
    case kGetCaptureProgress:
        Answer(macro, CArgument::CArgumentOfFloat(m_captureProgress));
        break;
    case kGetUploadProgress:
        Answer(macro, CArgument::CArgumentOfFloat(m_uploadProgress));
        break;
    case kCancel:
        Cancel();
        break;
    case kStartCapture:
        StartCapture();
        break;
    case kGetFrameRate:
        Answer(macro, CArgument::CArgumentOfUnsigned(m_frameRate));
        break;
    case kSetFrameRate:
        // A value of another kind is refused, not converted.
        if (value.GetKind() == ArgumentKind::Unsigned)
            SetFrameRate(value.GetUnsigned());
        else
            LogMessage(kLogSource, "A frame rate must be an Unsigned", 2);
        break;
    case kGetIsolate:
        Answer(macro, CArgument::CArgumentOfBool(m_isolate));
        break;
    case kSetIsolate:
        if (value.GetKind() == ArgumentKind::Bool)
            SetIsolate(value.GetBool());
        else
            LogMessage(kLogSource, "Isolate Channels must be a Bool", 2);
        break;
    case kGetRecording:
        Answer(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_recording)));
        break;
    default:
        break;
    }
}

bool CDumper::Arm(int32_t recording, int32_t playback, int32_t bankKind)
{
    if (IsRecording() || recording < 0 || !m_recorder)
        return false;
    // Recordings count from 0: with a memory count of 8 the last one accepted is 7.
    if (static_cast<uint32_t>(recording) >= m_recorder->GetRecordingMemoryCount())
        return false;
    SetCaptureProgress(0.0f);
    SetUploadProgress(0.0f);
    SetBankKind(bankKind);
    SetPlayback(playback);
    // From here IsRecording is true, so a second Arm is refused and GetRecordingPeriod gives a
    // frame period, although no frame is taken before StartCapture.
    SetRecording(recording);
    // Comes last, so that Armed is told after the playback, the recording and the cleared progress
    // it goes with.
    SetState(Armed);
    return true;
}

bool CDumper::StartCapture()
{
    // A capture started again during an upload would mix two recordings in
    // the controllers.
    if (m_state != Armed)
        return false;
    // The masks are built once per capture; a cue edited while frames are being taken does not
    // change them.
    RebuildMasks();
    // Besides counting frames this acts on the playback: it takes a looping chase back to cue 1
    // and starts a stopped cuelist.
    Measure();
    if (m_framesTotal != 0 && m_recorder && m_recording >= 0)
        m_recorder->BeginRecording(static_cast<uint32_t>(m_recording));
    SetState(Capturing);
    LogMessage(kLogSource, "Creation started.", 1);
    return true;
}

void CDumper::Cancel()
{
    SetState(Idle);
    SetRecording(-1);
    m_current = nullptr;
}

double CDumper::GetRecordingPeriod() const
{
    // 40 frames per second give 0.025 s, 25 give 0.04 s.
    return IsRecording() && m_frameRate > 0 ? 1.0 / static_cast<double>(m_frameRate) : 0.0;
}

// ---------------------------------------------------------------------------
// Channel masks

void CDumper::RebuildMasks()
{
    const uint32_t universes = m_universes ? m_universes->GetCount() : 0;
    // One mask per universe, all bits clear: with isolation on, only what is marked below gets
    // recorded.
    m_masks.assign(universes, CVessaRecordingSink::ChannelMask{});
    if (!m_isolate || m_playback < 0) {
        for (CVessaRecordingSink::ChannelMask& mask : m_masks)
            mask.fill(~uint64_t{0});
        return;
    }
    CPlayback* playback = m_playbacks ? m_playbacks->GetPlayback(m_bankKind, m_playback) : nullptr;
    CCuelist* cuelist = playback ? playback->GetCuelist() : nullptr;
    // The masks then stay empty, unlike the case above, where all channels are set.
    if (!cuelist)
        return;
    CMatrix* matrix = GetMatrix();
    for (uint32_t c = 0; c < cuelist->GetCount(); ++c) {
        const CCue* cue = cuelist->GetCue(c);
        if (!cue)
            continue;
        for (uint32_t s = 0; s < cue->GetStreamCount(); ++s) {
            const CCueStream* stream = cue->GetStream(s);
            // Stream s of a cue belongs to target s of the cuelist: the stream names the features,
            // the target the fixture.
            const CCueTarget* target = cuelist->GetTarget(static_cast<int32_t>(s));
            CFixtureSub* fixture = target ? target->GetFixture() : nullptr;
            if (!stream || !fixture)
                continue;
            CFixture* whole = WholeFixture(fixture);
            if (!whole)
                continue;
            // A matrix layer shows on the fixtures of the matrix, so the channels of its members
            // are marked in place of its own.
            if (matrix && matrix->IndexOfLayer(whole) >= 0) {
                MarkMatrixMembers();
                continue;
            }
            const std::vector<uint32_t> features = stream->GetAttributes();
            MarkFeatures(fixture, features.data(), features.size());
        }
    }
}

void CDumper::MarkFeatures(CFixtureSub* fixture, const uint32_t* features, size_t count)
{
    CFixture* whole = WholeFixture(fixture);
    if (!whole)
        return;
    // The address is that of the whole fixture, while the wheels come from the part passed in.
    // Start channel 100 and offset 3 mark channel 103.
    const CFixtureAddress address = whole->GetAddress();
    const uint32_t universe = address.GetUniverse();
    // The universe number is used as an index, and the masks cover only the universes the manager
    // counted.
    if (universe >= m_masks.size())
        return;
    CVessaRecordingSink::ChannelMask& mask = m_masks[universe];
    const CPersReference personality = fixture->GetPersonality();
    for (size_t f = 0; f < count; ++f) {
        CPersWheel* wheel = personality.FindWheel(features[f]);
        if (!wheel)
            continue;
        for (int32_t offset : wheel->GetChannelOffsets())
            CVessaRecordingSink::MarkChannel(mask, static_cast<int32_t>(address.GetStartChannel()) + offset);
    }
}

void CDumper::MarkMatrixMembers()
{
    CMatrix* matrix = GetMatrix();
    if (!matrix)
        return;
    for (int32_t m = 0; m < matrix->GetMemberCount(); ++m) {
        const CMatrixMember* member = matrix->GetMember(m);
        if (member && member->GetFixture())
            MarkFeatures(member->GetFixture(), kMemberFeatures, std::size(kMemberFeatures));
    }
}

// ---------------------------------------------------------------------------
// Measuring

CPlayback* CDumper::CurrentPlayback() const
{
    if (!m_current || !m_playbacks)
        return nullptr;
    // Looked up again by bank and position, and only the addresses are compared, so a playback
    // removed since the start is not touched through the old pointer.
    CPlayback* playback = m_playbacks->GetPlayback(m_bankKind, m_playback);
    return playback == m_current ? playback : nullptr;
}

// Finds the length in one of three ways: from the tempo for a chase, from the sum of the cue
// durations for a cuelist that runs on by itself, and otherwise from one period of the effect.
void CDumper::Measure()
{
    CPlayback* playback = m_playbacks ? m_playbacks->GetPlayback(m_bankKind, m_playback) : nullptr;
    m_current = playback;
    CCuelist* cuelist = playback ? playback->GetCuelist() : nullptr;
    double seconds = 0.0;
    if (cuelist && cuelist->GetChase()) {
        const double beat = m_engine ? m_engine->GetBeatPeriod() : 0.0;
        const uint32_t divider = cuelist->GetTempoDivider();
        const double steps = divider <= kHighestDivider ? static_cast<double>(1u << divider) : 1.0;
        // Four cues at 0.5 s per beat with divider 3 give 4 x 0.5 x 0.125 x 8 = 2 s, which is 80
        // frames at 40 per second. A stopped clock has an infinite period and leaves the length at
        // 0.
        if (std::isfinite(beat) && beat > 0.0)
            seconds = static_cast<double>(cuelist->GetCount()) * beat * 0.125 * steps;
        playback->Stop();
        if (cuelist->GetRepeat() == kRepeatLoop)
            playback->JumpToCue(1, true);
    } else if (cuelist) {
        // A negative index is read as the first cue.
        const int32_t current = std::max(cuelist->GetCurrentIndex(), 0);
        if (const CCue* cue = cuelist->GetCue(static_cast<uint32_t>(current))) {
            // Only the condition of the current cue is tested. Three cues of 2, 3 and 5 s make 10
            // s, 250 frames at 25 per second. A halting or single cue has no such length, so one
            // effect period is taken.
            if (cue->GetCondition() != kConditionHalt && cuelist->GetCount() > 1) {
                for (uint32_t c = 0; c < cuelist->GetCount(); ++c)
                    if (const CCue* each = cuelist->GetCue(c))
                        seconds += each->GetDuration().GetTotalSeconds();
            } else {
                seconds = EffectPeriod(*cuelist, *cue);
            }
            playback->GoIfStopped();
        }
    }
    // A duration that is none (or no number) records one second; even the
    // shortest one records a frame, so a capture always begins a recording.
    const double rate = static_cast<double>(m_frameRate);
    // 2.51 s at 40 frames per second is 100.4 and becomes 100 frames. The limits are applied
    // before the casts, as converting an out-of-range double to an integer is undefined; the upper
    // one is that of int32_t because m_framesLeft is signed.
    double frames = std::isfinite(seconds) && seconds > 0.0 ? std::floor(rate * seconds) : rate;
    frames = std::clamp(frames, 1.0, static_cast<double>(std::numeric_limits<int32_t>::max()));
    m_framesTotal = static_cast<uint32_t>(frames);
    m_framesLeft = static_cast<int32_t>(frames);
}

double CDumper::EffectPeriod(const CCuelist& cuelist, const CCue& cue) const
{
    const CCueTarget* first = cuelist.GetTarget(0);
    if (!first)
        return 0.0;
    // The label of the cuelist's first target decides whether this is a matrix layer; if so, its
    // pattern goes before any effect in the cue.
    if (CMatrix* matrix = GetMatrix())
        if (const CMatrixLayer* layer = matrix->FindLayerByLabel(first->GetLabel()))
            return layer->GetPatternDuration();
    // Feature order outranks stream order: a ColourMixFx in the sixth stream is taken before an
    // IntensityFx in the first.
    for (uint32_t feature : kEffectFeatures)
        for (uint32_t s = 0; s < cue.GetStreamCount(); ++s) {
            const CCueStream* stream = cue.GetStream(s);
            const CCueChange* change = stream ? stream->FindChange(feature) : nullptr;
            if (!change)
                continue;
            const CArgument value = change->GetTargetValue();
            // The first change found settles the matter even when it holds no shape; the 0 then
            // makes Measure record one second.
            if (value.GetKind() != ArgumentKind::Shape)
                return 0.0;
            return value.GetShape().GetCycleTime(kEnginePeriod);
        }
    return 0.0;
}

// ---------------------------------------------------------------------------
// The tick

void CDumper::Tick()
{
    // Only one case runs per call, so a state set by Capture, Finish or Upload is acted on in the
    // next tick.
    switch (m_state) {
    case Capturing: Capture(); break;
    case Finishing: Finish(); break;
    case Uploading: Upload(); break;
    case Done:
        SetRecording(-1);
        SetState(Idle);
        m_current = nullptr;
        break;
    default: break;
    }
}

void CDumper::Capture()
{
    if (!CurrentPlayback()) {
        SetState(Idle);
        return;
    }
    if (m_recording < 0)
        return;
    if (m_framesLeft > 0) {
        // A missing recorder ends like a refused frame. Tick has no case for TooBig, so no more
        // frames are taken.
        if (!m_recorder || !m_recorder->AddRecordingFrame(m_masks))
            SetState(TooBig);
        --m_framesLeft;
    }
    // A recording that outgrew a controller's memory stays too big, also
    // when it was the last frame.
    if (m_framesLeft <= 0 && m_state == Capturing) {
        LogMessage(kLogSource, "Creation finished.", 1);
        SetState(Finishing);
    }
    SetCaptureProgress(Share(m_framesTotal, std::max(m_framesLeft, 0)));
}

void CDumper::Finish()
{
    if (!m_recorder) {
        Cancel();
        return;
    }
    // The order counts: the recording is closed, then described, and only then are the pending
    // bytes read as the total for the upload progress.
    m_recorder->EndRecording();
    const CPlayback* playback = CurrentPlayback();
    const CCuelist* cuelist = playback ? playback->GetCuelist() : nullptr;
    // Only kRepeatOff gives a recording that plays once; without a cuelist it loops.
    const bool loop = !cuelist || cuelist->GetRepeat() != kRepeatOff;
    const std::string label = playback ? CutLabel(playback->GetLabel()) : std::string();
    m_recorder->SendRecordingHeader(static_cast<uint32_t>(m_recording), label, loop, m_frameRate);
    m_bytesTotal = m_recorder->GetPendingRecordingBytes();
    m_bytesLeft = m_bytesTotal;
    SetState(Uploading);
}

void CDumper::Upload()
{
    if (!m_recorder) {
        Cancel();
        return;
    }
    m_recorder->FlushRecording();
    // Asked of the recorder, not counted down here, so Done waits until nothing is pending. If
    // nothing was pending from the start, the first call reports full progress and ends the
    // upload.
    m_bytesLeft = m_recorder->GetPendingRecordingBytes();
    SetUploadProgress(Share(m_bytesTotal, m_bytesLeft));
    if (m_bytesLeft == 0)
        SetState(Done);
}

std::string CDumper::CutLabel(const std::string& label)
{
    if (label.size() <= kMaxLabelBytes)
        return label;
    // Steps over whole characters while they fit. With 248 single-byte characters followed by one
    // of three bytes, the next start would be 251, above 249, so the cut falls at 248.
    size_t end = 0;
    for (;;) {
        const size_t next = NextCharacterStart(label, end);
        // The second test ends the loop when no further character start is found.
        if (next > kMaxLabelBytes || next == end)
            break;
        end = next;
    }
    return label.substr(0, end);
}
