/*
 * Runs one fader or button of a playback bank: it binds a cuelist by name, turns button presses
 * and level changes into go, go back and release, and hands speed, level and rate to the cuelist
 * at each tick. The label is the lasting link; the cuelist pointer is looked up from it and
 * dropped when the cuelist goes. Setters share one pattern: refuse bad input, return when nothing
 * changes, store, then announce. That early return also ends the echo between playback and
 * cuelist. Announcements go out as triggers, as macros addressed by bank and position, and as
 * dashboard refreshes.
 */
#include "engine/playbacks/Playback.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/cues/PlaybackFunctions.h"
#include "utils/log/ItemLogTally.h"
#include "utils/text/TextReading.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr const char* kLogSource = "Playback";

// Show-control source kinds and the trigger types a playback raises.
constexpr int32_t kSourceFader = 26;
constexpr int32_t kSourceButton = 27;
constexpr int32_t kEventState = 1;
constexpr int32_t kEventRelease = 37;
constexpr int32_t kEventIntensity = 103;
constexpr int32_t kEventSpeed = 104;
constexpr int32_t kEventAttack = 105;
constexpr int32_t kEventFlash = 106;
constexpr int32_t kEventGoForward = 107;
constexpr int32_t kEventGoBack = 108;

// Commands without a name of their own, and the notifications likewise.
constexpr int32_t kCmdGetFxRate = 102;
constexpr int32_t kCmdHasCuelist = 264;
constexpr int32_t kCmdGetBundle = 266;
constexpr int32_t kCmdSetBundle = 267;
constexpr int32_t kCmdGetBackground = 268;
constexpr int32_t kCmdSetBackground = 269;
constexpr int32_t kCmdGetFaderStart = 278;
constexpr int32_t kCmdSetFaderStart = 279;
constexpr int32_t kCmdAssign = 311;
constexpr int32_t kCmdGetPrimary = 584;
constexpr int32_t kCmdSetPrimary = 585;
constexpr int32_t kCmdGetSecondary = 586;
constexpr int32_t kCmdSetSecondary = 587;
constexpr uint32_t kNotifyFlash = 151;
constexpr uint32_t kNotifyBackground = 197;
constexpr uint32_t kNotifyCueNumber = 266;

// A NaN passes through unchanged, because every comparison with it is false; the setters therefore
// test for NaN before they clamp.
float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// Relies on Flash being the lowest and None the highest function number. None itself is valid, so
// a button can be set to do nothing.
bool ValidFunction(int32_t function)
{
    return function >= PlaybackFunction::Flash && function <= PlaybackFunction::None;
}

// "%f" in the C locale, which is the program's.
std::string SixDecimals(float value)
{
    // Room for the longest float: 39 digits before the point, six after it, the point, a sign and
    // the terminator make 48 characters.
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

// A decimal floating-point text, as a leading sign, digits, a fraction and
// an exponent; trailing characters after the number are ignored. False for
// text that holds no number, for a number out of range and for "nan" and
// "inf".
bool ParseFinite(std::string_view text, double& value)
{
    text = TrimBlanks(text);
    // std::from_chars takes a minus sign but not a plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // std::from_chars reads "inf" and "nan" without an error, hence the separate test for a finite
    // number. The caller's value is untouched on failure.
    if (error != std::errc() || end == text.data() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Reads leading digits and ignores what follows: "12abc" gives 12 and "3.7" gives 3. Text without
// a number, or one too big for 64 bits, returns false and leaves the value as it was.
bool ParseInteger(std::string_view text, int64_t& value)
{
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end == text.data())
        return false;
    value = parsed;
    return true;
}

} // namespace

CPlayback::CPlayback(CPlaybackBank* bank, CEngine* engine, int32_t kind)
    : CEnginePart(bank, kind == kFader ? EObjectType::PlaybackFader : EObjectType::PlaybackButton),
      CBasePlayback(kind),
      m_bank(bank),
      m_engine(engine)
{
}

CPlayback::~CPlayback()
{
    // Takes this playback's solo back from its bundle, or the bank would go on counting a solo
    // that nobody can let go.
    if (m_solo && m_bank)
        m_bank->SoloChanged(m_bundle, -1);
    Detach();
}

// ---------------------------------------------------------------------------
// Binding

void CPlayback::Detach()
{
    if (!m_cuelist)
        return;
    // The pointer is cleared before the cuelist is told, so a notification arriving during
    // RemoveHolder fails the test in OnCuelistNotify and changes nothing here.
    CCuelist* cuelist = m_cuelist;
    m_cuelist = nullptr;
    cuelist->RemoveHolder(static_cast<uint32_t>(m_kind));
}

// Assigns by name: only the label is taken from the cuelist, and ResolveCuelist then looks it up
// in the cue manager. The same name keeps the present binding. Null gives an empty name, which
// lets the cuelist go and finds no new one.
void CPlayback::AssignCuelist(CCuelist* cuelist)
{
    const std::string name = cuelist ? cuelist->GetLabel() : std::string();
    if (name != m_label) {
        Detach();
        SetLabel(name, false);
    }
    ResolveCuelist(false);
}

// Binds the cuelist named by the label if none is bound yet, then copies its label, state, cue
// count and attack. Calling it again while bound only refreshes these values.
void CPlayback::ResolveCuelist(bool silent)
{
    if (!m_cuelist) {
        CCueManager* cues = m_engine ? m_engine->GetCueManager() : nullptr;
        CCuelist* found = cues && !m_label.empty() ? cues->FindCuelist(m_label) : nullptr;
        // The label stays when no cuelist has that name, so a later call can still bind it.
        if (!found) {
            RefreshPosition();
            return;
        }
        m_cuelist = found;
        // The holder is registered under the playback's kind; Detach has to take it back with the
        // same kind.
        found->AddHolder(static_cast<uint32_t>(m_kind));
    }
    SetLabel(m_cuelist->GetLabel(), silent);
    // Number 0 stands for everything at once: label, state, cue count and attack.
    OnCuelistNotify(m_cuelist, 0);
    // Tested again because the notifications sent by the call above may lead to the cuelist being
    // let go.
    if (m_cuelist)
        m_cuelist->SetStepPeriod(m_bank ? m_bank->GetStepPeriod() : CPlaybackBank::kDefaultStepPeriod);
    RefreshPosition();
}

// Changes the text only and binds nothing; ResolveCuelist does that. Silent holds back the label
// notification, but the playback is still marked modified.
void CPlayback::SetLabel(const std::string& label, bool silent)
{
    if (label == m_label)
        return;
    m_label = label;
    if (!silent)
        SendNotification(NOTIFY_LABEL);
    SetModified(true);
}

void CPlayback::Reset()
{
    SetLabel(std::string(), false);
    SetFaderStart(false);
    SetBackground(false);
    SetBundle(0);
}

void CPlayback::OnCuelistNotify(CCuelist* cuelist, uint32_t number)
{
    // A notification from a cuelist that is no longer bound, or a null one, is ignored.
    if (!cuelist || cuelist != m_cuelist)
        return;
    switch (number) {
    case 0:
        SetLabel(cuelist->GetLabel(), false);
        TakeState(static_cast<int32_t>(cuelist->GetState()));
        TakeCueCount(static_cast<int32_t>(cuelist->GetCount()));
        SetAttack(cuelist->GetAttack());
        break;
    case NOTIFY_LIST:
        TakeCueCount(static_cast<int32_t>(cuelist->GetCount()));
        break;
    case NOTIFY_STATE:
        TakeState(static_cast<int32_t>(cuelist->GetState()));
        break;
    case NOTIFY_ATTACK:
        // SetAttack passes the value back to the cuelist. The round trip ends there, since a
        // second call with the same value returns early.
        SetAttack(cuelist->GetAttack());
        break;
    case NOTIFY_LABEL:
        SetLabel(cuelist->GetLabel(), false);
        break;
    default:
        break;
    }
}

void CPlayback::TakeState(int32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    // The cue position is brought up to date before the state is announced, so whoever reacts to
    // the state finds the matching cue.
    RefreshPosition();
    SendNotification(NOTIFY_STATE);
}

void CPlayback::TakeCueCount(int32_t count)
{
    if (count == m_cueCount)
        return;
    m_cueCount = count;
    SendNotification(NOTIFY_LIST);
}

void CPlayback::RefreshPosition()
{
    if (m_cuelist) {
        const int32_t index = m_cuelist->GetCurrentIndex();
        if (index != m_cueIndex) {
            m_cueIndex = index;
            SendNotification(NOTIFY_INDEX);
        }
        // A negative index means there is no current cue; the number then falls back to a default
        // cue number.
        const CCue* cue = index < 0 ? nullptr : m_cuelist->GetCue(static_cast<uint32_t>(index));
        const CCueNumber number = cue ? cue->GetNumber() : CCueNumber();
        // Compared apart from the index, since another cue number can turn up at the same index,
        // for instance after a cue is renumbered.
        if (number.NotEqual(m_cueNumber)) {
            m_cueNumber = number;
            SendNotification(kNotifyCueNumber);
        }
    }
    RefreshDashboard();
}

void CPlayback::OnCuelistDeleted(CCuelist* cuelist)
{
    if (cuelist && cuelist == m_cuelist) {
        // The cuelist is on its way out: it is not told that we let go.
        m_cuelist = nullptr;
        // With the pointer already null, Detach returns at once. The label becomes empty, and
        // ResolveCuelist does not look up an empty name, so the dying cuelist cannot be bound
        // again.
        AssignCuelist(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Buttons

void CPlayback::ButtonPrimary(bool down, bool shift)
{
    DoFunction(m_functionPrimary, down, shift);
}

void CPlayback::ButtonSecondary(bool down, bool shift)
{
    DoFunction(m_functionSecondary, down, shift);
}

void CPlayback::ButtonTertiary(bool down, bool shift)
{
    DoFunction(m_functionTertiary, down, shift);
}

void CPlayback::ButtonQuadruple(bool down, bool shift)
{
    DoFunction(m_functionQuadruple, down, shift);
}

// Buttons count from 0 to 3; other numbers give None, which DoFunction ignores.
int32_t CPlayback::GetButtonFunction(int32_t button) const
{
    switch (button) {
    case 0:
        return m_functionPrimary;
    case 1:
        return m_functionSecondary;
    case 2:
        return m_functionTertiary;
    case 3:
        return m_functionQuadruple;
    default:
        return PlaybackFunction::None;
    }
}

void CPlayback::DoFunction(int32_t function, bool down, bool shift)
{
    switch (function) {
    case PlaybackFunction::Flash:
        // Shift turns a flash into a solo.
        if (shift)
            SetSolo(down);
        else
            SetFlash(down);
        break;
    case PlaybackFunction::Solo:
        SetSolo(down);
        break;
    case PlaybackFunction::GoForward:
        // Acts when the button comes up, not when it goes down; shift reverses the direction.
        if (!down) {
            if (shift)
                GoBack();
            else
                Go();
        }
        break;
    case PlaybackFunction::GoBack:
        GoBack();
        break;
    case PlaybackFunction::Release:
        Release();
        break;
    default:
        break;
    }
}

void CPlayback::SetFlash(bool down)
{
    if (down == m_flash)
        return;
    const bool was = m_flash;
    // Letting go ends the playback only if nothing else holds it up: a fader standing at 0.4 plays
    // on at 0.4, while one at 0, or a button, is released. This matters only with fader start on;
    // without it a flash changes the output level alone.
    const bool ending = was && !down && (m_level == 0.0f || m_kind == kButton);
    m_flash = down;
    SendNotification(kNotifyFlash);
    if (m_faderStart) {
        if (ending)
            Release();
        else if (!was && down)
            StartFromFader();
    }
}

void CPlayback::SetSolo(bool down)
{
    if (down == m_solo)
        return;
    const bool was = m_solo;
    // As for flash, but a flash still held keeps the playback running after the solo ends.
    const bool ending = was && !down && !m_flash && (m_level == 0.0f || m_kind == kButton);
    m_solo = down;
    // The bank gets one +1 for a press and one -1 for letting go. The early return above keeps the
    // two in balance when the same state comes in twice.
    if (m_bank)
        m_bank->SoloChanged(m_bundle, down ? 1 : -1);
    SendNotification(kNotifyFlash);
    if (m_faderStart) {
        if (ending)
            Release();
        else if (!was && down)
            StartFromFader();
    }
}

// ---------------------------------------------------------------------------
// Go, go back, jump, release

void CPlayback::ReleaseBundle()
{
    // Bundle 0 means the playback belongs to no bundle, so nothing is released. The bank is given
    // this playback to tell it from the others.
    if (m_bundle != 0 && m_bank)
        m_bank->ReleaseBundle(m_bundle, this);
}

// Starts or advances the cuelist. The bundle is released first, even when no cuelist is bound
// here.
void CPlayback::Go()
{
    ReleaseBundle();
    if (!m_cuelist)
        return;
    RaiseEvent(kEventGoForward, CArgument::CArgumentOfBool(true));
    // Tested again because the trigger raised just before may run actions that unbind the cuelist.
    // GoBack and Release do the same.
    if (m_cuelist)
        m_cuelist->Go();
}

void CPlayback::GoBack()
{
    ReleaseBundle();
    if (!m_cuelist)
        return;
    RaiseEvent(kEventGoBack, CArgument::CArgumentOfBool(true));
    if (m_cuelist)
        m_cuelist->GoBack();
}

void CPlayback::Release()
{
    if (!m_cuelist)
        return;
    RaiseEvent(kEventRelease, CArgument::CArgumentOfBool(true));
    if (m_cuelist)
        m_cuelist->Release();
}

// Used when a fader leaves zero or a flash or solo begins. A stopped playback goes, one that is
// fading out returns to its cue, and one already running is left alone, so the press does not
// advance it by a cue.
void CPlayback::StartFromFader()
{
    if (m_state == kStateStopped) {
        Go();
    } else if (m_cuelist && m_cuelist->GetState() == CCuelist::Releasing) {
        // Raised again before its release ended: the cuelist comes back to
        // its current cue, fading from where the release left it.
        JumpToCue(std::max(m_cuelist->GetCurrentIndex(), 0), false);
    }
}

void CPlayback::GoIfStopped()
{
    if (m_state == kStateStopped)
        Go();
}

// Releases the bundle as Go does, but raises no trigger of its own. A negative index does not
// reach the cuelist, because the cast to unsigned would make it a huge one.
void CPlayback::JumpToCue(int32_t index, bool flag)
{
    ReleaseBundle();
    if (m_cuelist && index >= 0)
        m_cuelist->Jump(static_cast<uint32_t>(index), flag);
}

void CPlayback::JumpToFraction(bool flag, float fraction)
{
    if (!m_cuelist || !std::isfinite(fraction))
        return;
    // With 8 cues, 0.5 gives cue index 4 and 0.99 gives 7.92, cut to 7. A fraction of 1.0 gives 8,
    // which is past the last cue, so nothing happens. The range is tested before the cast, as
    // converting an out-of-range double is undefined.
    const double index = std::trunc(static_cast<double>(m_cuelist->GetCount()) * fraction);
    if (index >= 0.0 && index < static_cast<double>(m_cuelist->GetCount()))
        m_cuelist->Jump(static_cast<uint32_t>(index), flag);
}

void CPlayback::Stop()
{
    if (m_cuelist)
        m_cuelist->Stop();
}

// ---------------------------------------------------------------------------
// Values

void CPlayback::SetModified(bool modified)
{
    // Only a change is announced, so a run of edits to an already modified playback sends this
    // notification once.
    if (modified == m_modified)
        return;
    m_modified = modified;
    SendNotification(NOTIFY_MODIFIED);
}

void CPlayback::Touch()
{
    SetModified(true);
}

void CPlayback::SetLevel(float level)
{
    // NaN differs from every value, itself included, so it would pass the test for a change on
    // every call.
    if (std::isnan(level))
        return;
    level = Clamp(level, 0.0f, 1.0f);
    if (level == m_level)
        return;
    const float old = m_level;
    // Only leaving or reaching zero counts: 0 to 0.3 starts, 0.3 to 0.6 does nothing, 0.6 to 0
    // releases. Both are worked out before m_level is overwritten.
    const bool rising = level > 0.0f && old == 0.0f;
    // A held flash keeps the playback running at level zero; SetFlash then releases it when the
    // flash ends.
    const bool falling = level == 0.0f && old > 0.0f && !m_flash;
    m_level = level;
    Touch();
    SendNotification(NOTIFY_INTENSITY);
    if (m_kind == kFader && m_faderStart) {
        if (falling)
            Release();
        else if (rising)
            StartFromFader();
    }
}

void CPlayback::SetSpeed(float speed)
{
    if (std::isnan(speed))
        return;
    speed = Clamp(speed, -1.0f, 1.0f);
    if (speed == m_speed)
        return;
    // The cuelist is not told here; it receives the speed with the next Tick.
    m_speed = speed;
    Touch();
    SendNotification(NOTIFY_SPEED);
}

void CPlayback::SetAttack(float attack)
{
    if (std::isnan(attack))
        return;
    attack = Clamp(attack, 0.0f, 1.0f);
    if (attack == m_attack)
        return;
    m_attack = attack;
    Touch();
    SendNotification(NOTIFY_ATTACK);
    // Unlike speed, attack is not passed along in Tick, so the cuelist must be told of the change
    // here.
    if (m_cuelist)
        m_cuelist->SetAttack(attack);
}

void CPlayback::SetFxRate(float rate)
{
    if (std::isnan(rate))
        return;
    rate = Clamp(rate, -1.0f, 1.0f);
    if (rate == m_fxRate)
        return;
    m_fxRate = rate;
    Touch();
    // Sends the new rate itself under the number of the get command. Push does not refresh the
    // dashboard, which is why that follows separately.
    Push(kCmdGetFxRate, CArgument::CArgumentOfFloat(rate));
    RefreshDashboard();
}

void CPlayback::SetFaderStart(bool on)
{
    if (on == m_faderStart)
        return;
    m_faderStart = on;
    Touch();
    SendNotification(NOTIFY_FADER_START);
}

void CPlayback::SetBackground(bool on)
{
    if (on == m_background)
        return;
    m_background = on;
    Touch();
    SendNotification(kNotifyBackground);
}

void CPlayback::SetBundle(int32_t bundle)
{
    if (bundle == m_bundle)
        return;
    // An active solo moves along with the playback. Going from bundle 2 to 5 takes one solo from 2
    // and adds one to 5; otherwise bundle 2 would stay soloed.
    if (m_solo && m_bank) {
        m_bank->SoloChanged(m_bundle, -1);
        m_bank->SoloChanged(bundle, 1);
    }
    m_bundle = bundle;
    Touch();
    Push(kCmdGetBundle, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(bundle)));
}

void CPlayback::SetFunctionPrimary(int32_t function)
{
    if (ChangeFunction(m_functionPrimary, function))
        Push(kCmdGetPrimary, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(function)));
}

void CPlayback::SetFunctionSecondary(int32_t function)
{
    if (ChangeFunction(m_functionSecondary, function))
        Push(kCmdGetSecondary, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(function)));
}

// Marks the playback modified like the first two functions, but pushes no value to listeners; the
// same holds for the quadruple function.
void CPlayback::SetFunctionTertiary(int32_t function)
{
    ChangeFunction(m_functionTertiary, function);
}

void CPlayback::SetFunctionQuadruple(int32_t function)
{
    ChangeFunction(m_functionQuadruple, function);
}

// Returns true only if the field really changed, which tells the callers whether there is
// something to push. A number outside the valid range leaves the field alone.
bool CPlayback::ChangeFunction(int32_t& field, int32_t function)
{
    if (!ValidFunction(function) || function == field)
        return false;
    field = function;
    Touch();
    return true;
}

void CPlayback::SetMotion(int32_t mode, float rate)
{
    if (mode < kMotionNone || mode > kMotionBounce || !std::isfinite(rate))
        return;
    // Repeating the same motion does nothing, so it cannot flip the bounce direction below.
    if (mode == m_motionMode && rate == m_motionRate)
        return;
    m_motionMode = mode;
    m_motionRate = rate;
    // Each accepted bounce reverses the direction, even if only the rate is new: a level bouncing
    // upwards at 0.5 turns down when bounce comes in at 0.8.
    if (mode == kMotionBounce)
        m_bounceRising = !m_bounceRising;
}

// The order decides who wins. The playback's own solo comes first because it is counted in its
// bundle too and would otherwise silence itself. A solo elsewhere in the bundle then beats a
// flash, and a flash beats the fader level.
float CPlayback::GetOutputLevel() const
{
    if (m_solo)
        return 1.0f;
    if (m_bank && m_bank->IsBundleSoloed(m_bundle))
        return 0.0f;
    if (m_flash)
        return 1.0f;
    return m_level;
}

int32_t CPlayback::GetIndex() const
{
    return m_bank ? m_bank->GetPosition(this) : -1;
}

int32_t CPlayback::GetNumber() const
{
    if (!m_bank)
        return -1;
    const int32_t bank = m_bank->GetIndex();
    // Numbers run on across banks: with N playbacks to a bank, position 3 of bank 2 is 2 * N + 3.
    // A bank without an index gives -1.
    return bank < 0 ? -1 : bank * CPlaybackBank::kPlaybackCount + GetIndex();
}

// Level, FX rate and button functions do not count as content.
bool CPlayback::HasContent() const
{
    return !m_label.empty() || m_bundle != 0 || m_speed != kDefaultSpeed || m_attack != kDefaultAttack ||
           m_faderStart || m_background;
}

// ---------------------------------------------------------------------------
// Tick and beat

void CPlayback::Tick(bool beatBreak, double seconds)
{
    // The motion rate is in level per second: at 0.5, a tick of 0.02 seconds moves the level by
    // 0.01, and the full travel takes 2 seconds.
    const double step = static_cast<double>(m_motionRate) * seconds;
    switch (m_motionMode) {
    case kMotionUp:
        // Going through SetLevel clamps the overshoot, so the end test meets exactly 1, and lets a
        // moving fader start or release its cuelist as a hand would.
        SetLevel(static_cast<float>(static_cast<double>(m_level) + step));
        if (m_level >= 1.0f) {
            m_motionMode = kMotionNone;
            m_motionRate = 0.0f;
        }
        break;
    case kMotionDown:
        SetLevel(static_cast<float>(static_cast<double>(m_level) - step));
        if (m_level <= 0.0f) {
            m_motionMode = kMotionNone;
            m_motionRate = 0.0f;
        }
        break;
    // Turns round at either end and goes on until SetMotion sets another mode.
    case kMotionBounce:
        if (m_bounceRising) {
            SetLevel(static_cast<float>(static_cast<double>(m_level) + step));
            if (m_level >= 1.0f)
                m_bounceRising = false;
        } else {
            SetLevel(static_cast<float>(static_cast<double>(m_level) - step));
            if (m_level <= 0.0f)
                m_bounceRising = true;
        }
        break;
    default:
        break;
    }
    // Comes after the motion, so the cuelist plays with the level of this tick and not of the one
    // before.
    if (m_cuelist)
        m_cuelist->Tick(beatBreak, seconds, m_speed, GetOutputLevel(), m_fxRate);
}

// Reaches only a cuelist bound now; one bound later gets the bank's period in ResolveCuelist.
void CPlayback::SetStepPeriod(float seconds)
{
    if (m_cuelist)
        m_cuelist->SetStepPeriod(seconds);
}

void CPlayback::BeatStep(uint32_t step, float seconds)
{
    if (m_cuelist)
        m_cuelist->BeatStep(step, seconds);
}

void CPlayback::BeatResync()
{
    // A cuelist's chase follows the next step; it has nothing to resynchronise.
}

// ---------------------------------------------------------------------------
// Notifications and events

void CPlayback::RaiseEvent(int32_t type, const CArgument& value) const
{
    if (!m_engine || !m_engine->CanRaiseTriggers())
        return;
    // A playback without a place in a bank has number -1; it is raised to 0 because the parts
    // below are cast to unsigned 16-bit values.
    const int32_t number = std::max(GetNumber(), 0);
    CActionTrigger trigger(type, 0);
    // The trigger carries the playback's place as a cue number, with the bank as the first part
    // and the position as the second: number 2 * N + 3 splits back into 2 and 3.
    trigger.SetValue(CArgument::CArgumentOfCueNumber(
        CCueNumber(static_cast<uint16_t>(number / CPlaybackBank::kPlaybackCount),
                   static_cast<uint16_t>(number % CPlaybackBank::kPlaybackCount))));
    m_engine->RaiseTrigger(m_kind == kFader ? kSourceFader : kSourceButton, trigger, value, 0);
}

// Announces a change in up to three ways: a trigger for the kinds listed in the switch, a notify
// macro, and a dashboard refresh. Speed, attack and intensity raise triggers for faders only. The
// field must be set before the call, as the trigger reads its value from there.
void CPlayback::SendNotification(uint32_t number)
{
    const bool fader = m_kind == kFader;
    switch (number) {
    case NOTIFY_STATE:
        RaiseEvent(kEventState, CArgument::CArgumentOfPlayState(static_cast<uint32_t>(m_state)));
        break;
    case NOTIFY_SPEED:
        if (fader)
            RaiseEvent(kEventSpeed, CArgument::CArgumentOfFloat(m_speed));
        break;
    case NOTIFY_ATTACK:
        if (fader)
            RaiseEvent(kEventAttack, CArgument::CArgumentOfFloat(m_attack));
        break;
    case kNotifyFlash:
        RaiseEvent(kEventFlash, CArgument::CArgumentOfBool(m_flash));
        break;
    case NOTIFY_INTENSITY:
        if (fader)
            RaiseEvent(kEventIntensity, CArgument::CArgumentOfFloat(m_level));
        break;
    default:
        break;
    }
    if (m_bank) {
        CMacro macro(GetObjectType(), ECommand::Notify);
        macro.SetIndex0(m_bank->GetIndex());
        macro.SetIndex1(GetIndex());
        // The macro tells only what changed; the new value has to be asked for with the matching
        // get command.
        macro.SetValue(CArgument::CArgumentOfUnsigned(number));
        Notify(macro);
    }
    RefreshDashboard();
}

// Unlike SendNotification, this carries the value itself, raises no trigger and leaves the
// dashboard alone. Without a bank there is no address to send from.
void CPlayback::Push(int32_t command, const CArgument& value)
{
    if (!m_bank)
        return;
    CMacro macro(GetObjectType(), command);
    macro.SetIndex0(m_bank->GetIndex());
    macro.SetIndex1(GetIndex());
    macro.SetValue(value);
    Notify(macro);
}

void CPlayback::RefreshDashboard()
{
    if (m_bank)
        m_bank->RefreshDashboard(this);
}

// ---------------------------------------------------------------------------
// Macros

void CPlayback::OnMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_cueCount)));
        break;
    case ECommand::Clear:
        // Both lets go of the cuelist and empties the label. Speed, attack, level and button
        // functions stay as they are.
        AssignCuelist(nullptr);
        SetBundle(0);
        SetFaderStart(false);
        SetBackground(false);
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::GetState:
        Reply(macro, CArgument::CArgumentOfPlayState(static_cast<uint32_t>(m_state)));
        break;
    case ECommand::GetSpeed:
        Reply(macro, CArgument::CArgumentOfFloat(m_speed));
        break;
    case ECommand::SetSpeed:
        SetSpeed(value.GetFloat());
        break;
    case ECommand::GetAttack:
        Reply(macro, CArgument::CArgumentOfFloat(m_attack));
        break;
    case ECommand::SetAttack:
        SetAttack(value.GetFloat());
        break;
    case kCmdGetFxRate:
        Reply(macro, CArgument::CArgumentOfFloat(m_fxRate));
        break;
    case ECommand::ccGetIntensity:
        Reply(macro, CArgument::CArgumentOfFloat(m_level));
        break;
    case ECommand::ccGetIndex:
        // The reply is unsigned, so an index of -1 goes out as 4294967295.
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_cueIndex)));
        break;
    case kCmdHasCuelist:
        Reply(macro, CArgument::CArgumentOfBool(m_cuelist != nullptr));
        break;
    case kCmdGetBundle:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_bundle)));
        break;
    case kCmdSetBundle:
        // Tested before the cast, since 4294967295 would otherwise arrive as bundle -1.
        if (value.GetUnsigned() <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            SetBundle(static_cast<int32_t>(value.GetUnsigned()));
        break;
    case kCmdGetBackground:
        Reply(macro, CArgument::CArgumentOfBool(m_background));
        break;
    case kCmdSetBackground:
        SetBackground(value.GetBool());
        break;
    case kCmdGetFaderStart:
        Reply(macro, CArgument::CArgumentOfBool(m_faderStart));
        break;
    case kCmdSetFaderStart:
        SetFaderStart(value.GetBool());
        break;
    case kCmdAssign: {
        CCueManager* cues = m_engine ? m_engine->GetCueManager() : nullptr;
        // A name that finds no cuelist gives null, which clears the present assignment instead of
        // keeping it.
        AssignCuelist(cues ? cues->FindCuelist(value.GetString()) : nullptr);
        break;
    }
    case kCmdGetPrimary:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_functionPrimary)));
        break;
    case kCmdSetPrimary:
        if (value.GetUnsigned() <= static_cast<uint32_t>(PlaybackFunction::None))
            SetFunctionPrimary(static_cast<int32_t>(value.GetUnsigned()));
        break;
    case kCmdGetSecondary:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_functionSecondary)));
        break;
    case kCmdSetSecondary:
        if (value.GetUnsigned() <= static_cast<uint32_t>(PlaybackFunction::None))
            SetFunctionSecondary(static_cast<int32_t>(value.GetUnsigned()));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Show file

bool CPlayback::ReadNumber(const TiXmlElement* element, const char* name, float& value) const
{
    std::string text;
    // A result of 0 means the attribute was found. A missing one returns false without a log line,
    // as it is simply left at its present value.
    if (QueryXmlAttributeText(element, name, text) != 0)
        return false;
    double parsed = 0.0;
    if (!ParseFinite(text, parsed)) {
        static constexpr SItemLineKind kNotFinite{"Kept the values of ",
                                                  " playback numbers in all that are not finite numbers"};
        LogItem(kNotFinite, kLogSource,
                std::string("Playback \"") + m_label + "\": \"" + name + "\" is not a finite number; the value is kept",
                2);
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

// Restores the playback through its setters, so values are clamped and announced as in normal use.
// Missing attributes leave the present values alone. The order matters: the label comes before the
// binding, the binding before the attack, and the level before fader start.
void CPlayback::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    std::string text;
    if (QueryXmlAttributeText(element, "function_button_primair", text) == 0)
        SetFunctionPrimary(PlaybackFunctionOfName(text));
    if (QueryXmlAttributeText(element, "function_button_secundair", text) == 0)
        SetFunctionSecondary(PlaybackFunctionOfName(text));
    if (QueryXmlAttributeText(element, "function_button_tertiair", text) == 0)
        SetFunctionTertiary(PlaybackFunctionOfName(text));
    if (QueryXmlAttributeText(element, "function_button_quadruple", text) == 0)
        SetFunctionQuadruple(PlaybackFunctionOfName(text));

    std::string label;
    // WriteXml stores the label as the element's text; a label attribute, when there is one, takes
    // precedence.
    if (QueryXmlAttributeText(element, "label", label) != 0) {
        const char* content = element->GetText();
        label = content ? content : "";
    }
    SetLabel(label, false);
    // Binding copies the cuelist's attack. Doing it before the attributes are read lets the attack
    // in the file win, and SetAttack hands that value on to the cuelist.
    ResolveCuelist(true);

    float number = 0.0f;
    if (ReadNumber(element, "level", number))
        SetLevel(number);
    // Read after "level", so it wins if both are present; WriteXml writes only "level".
    if (ReadNumber(element, "intensity", number))
        SetLevel(number);
    if (ReadNumber(element, "speed", number))
        SetSpeed(number);
    if (ReadNumber(element, "attack", number))
        SetAttack(number);
    if (ReadNumber(element, "fx_rate", number))
        SetFxRate(number);
    // Read after the level: while fader start is still off, restoring a level of 0.8 does not
    // start the cuelist. Any text other than "true" turns it off.
    if (QueryXmlAttributeText(element, "fader_start", text) == 0)
        SetFaderStart(text == "true");
    if (QueryXmlAttributeText(element, "background", text) == 0)
        SetBackground(text == "true");
    if (QueryXmlAttributeText(element, "bundle", text) == 0) {
        int64_t bundle = 0;
        // Negative numbers and those above 2147483647 are ignored, and the bundle keeps its value.
        if (ParseInteger(text, bundle) && bundle >= 0 && bundle <= std::numeric_limits<int32_t>::max())
            SetBundle(static_cast<int32_t>(bundle));
    }
}

// Writes only what differs from the defaults. ReadXml leaves missing attributes alone, so a file
// restores the same state only on a playback that still has its defaults.
void CPlayback::WriteXml(TiXmlElement* element) const
{
    element->SetAttribute("index", GetIndex());
    // Only a fader's level is saved; a button's is not.
    if (m_kind == kFader && m_level != 0.0f)
        element->SetAttribute("level", SixDecimals(m_level));
    if (m_speed != kDefaultSpeed)
        element->SetAttribute("speed", SixDecimals(m_speed));
    if (m_attack != kDefaultAttack)
        element->SetAttribute("attack", SixDecimals(m_attack));
    if (m_fxRate != kDefaultFxRate)
        element->SetAttribute("fx_rate", SixDecimals(m_fxRate));
    if (m_faderStart)
        element->SetAttribute("fader_start", "true");
    if (m_background)
        element->SetAttribute("background", "true");
    if (m_bundle != 0)
        element->SetAttribute("bundle", m_bundle);
    // Each button leaves out its own default: Flash, GoForward, GoBack and Release in turn. These
    // must agree with the values a new playback starts with, or an omitted function would read
    // back as another.
    if (m_functionPrimary != PlaybackFunction::Flash)
        element->SetAttribute("function_button_primair", PlaybackFunctionName(m_functionPrimary));
    if (m_functionSecondary != PlaybackFunction::GoForward)
        element->SetAttribute("function_button_secundair", PlaybackFunctionName(m_functionSecondary));
    if (m_functionTertiary != PlaybackFunction::GoBack)
        element->SetAttribute("function_button_tertiair", PlaybackFunctionName(m_functionTertiary));
    if (m_functionQuadruple != PlaybackFunction::Release)
        element->SetAttribute("function_button_quadruple", PlaybackFunctionName(m_functionQuadruple));
    // Written even when the label is empty. The element takes ownership of the new text node.
    element->LinkEndChild(new TiXmlText(m_label));
}
