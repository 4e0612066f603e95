/*
 * Keeps a copy of one fader's or button's settings in step with the engine and sends the edits
 * made to it. OnMacro turns a notification into questions for the values it concerns, and passes
 * any other macro to Take, which stores a changed value and notifies. Edits leave the copy
 * untouched: they send a command together with its undo, and the fields change when the engine's
 * replies come through Take. Everything goes out through the bank, which also supplies the
 * address, so a playback without a bank sends nothing.
 */
#include "proxy/playbacks/PrxPlayback.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/playbacks/PrxCuelistLookup.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "utils/argument/Argument.h"

namespace {

// Commands without a name of their own.
constexpr int32_t kGetFxRate = 102;
constexpr int32_t kGetBundle = 266;
constexpr int32_t kSetBundle = 267;
constexpr int32_t kGetBackground = 268;
constexpr int32_t kSetBackground = 269;
constexpr int32_t kGetFaderStart = 278;
constexpr int32_t kSetFaderStart = 279;
constexpr int32_t kAssign = 311;
constexpr int32_t kGetPrimary = 584;
constexpr int32_t kSetPrimary = 585;
constexpr int32_t kGetSecondary = 586;
constexpr int32_t kSetSecondary = 587;

// Notifications without a name of their own.
constexpr uint32_t kNotifyCueIndex = 42;
constexpr uint32_t kNotifyBundle = 164;
constexpr uint32_t kNotifyBackground = 197;
constexpr uint32_t kNotifyFxRate = 284;

int32_t TypeOf(int32_t kind)
{
    return kind == CBasePlayback::kFader ? EObjectType::PlaybackFader : EObjectType::PlaybackButton;
}

// Negative values survive the trip: -1 travels as 4294967295, and the cast in Take turns it back
// into -1.
CArgument Unsigned(int32_t value)
{
    return CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(value));
}

} // namespace

CPrxPlayback::CPrxPlayback(CPrxPlaybackBank* bank, int32_t kind)
    : CBasePlayback(kind)
    , m_bank(bank)
{
}

// Asked of the bank on each call, so addresses follow the playback's present place; -1 without a
// bank.
int32_t CPrxPlayback::GetPosition() const
{
    return m_bank ? m_bank->GetPosition(this) : -1;
}

int32_t CPrxPlayback::GetBankIndex() const
{
    return m_bank ? m_bank->GetIndex() : -1;
}

// Found by label on each call, so no pointer is kept that could outlive the cuelist proxy. A
// missing bank, manager or lookup gives null, as does a label that no cuelist has.
CPrxCuelist* CPrxPlayback::GetCuelist() const
{
    const CPrxPlaybackManager* manager = m_bank ? m_bank->GetManager() : nullptr;
    const CPrxCuelistLookup* cuelists = manager ? manager->GetCuelistLookup() : nullptr;
    return cuelists ? cuelists->FindCuelist(m_label) : nullptr;
}

CMacro CPrxPlayback::Address(int32_t command) const
{
    CMacro macro(TypeOf(m_kind), command);
    macro.SetIndex0(GetBankIndex());
    macro.SetIndex1(GetPosition());
    return macro;
}

void CPrxPlayback::Send(const CMacroBatch& batch) const
{
    if (m_bank)
        m_bank->Send(batch);
}

// ---------------------------------------------------------------------------
// From the engine

void CPrxPlayback::Request(CMacroBatch& requests, const CMacro& received, int32_t command) const
{
    // The copy keeps the object type and indices received; clearing the values keeps the
    // notification code out of the question.
    CMacro request = received;
    request.ClearValues();
    request.SetCommand(command);
    requests.Add(request);
}

// Asks for the same 13 values that Take can store. A newly mirrored value needs its command here
// and a case there, or a full refresh will miss it.
void CPrxPlayback::FullRefresh(CMacroBatch& requests, const CMacro& received) const
{
    for (int32_t command : {kGetBundle, static_cast<int32_t>(ECommand::GetLabel),
                            static_cast<int32_t>(ECommand::GetState), static_cast<int32_t>(ECommand::ccGetIntensity),
                            static_cast<int32_t>(ECommand::GetSpeed), static_cast<int32_t>(ECommand::GetAttack),
                            kGetFxRate, static_cast<int32_t>(ECommand::ccGetIndex),
                            static_cast<int32_t>(ECommand::GetCount), kGetFaderStart, kGetBackground, kGetPrimary,
                            kGetSecondary})
        Request(requests, received, command);
}

void CPrxPlayback::AddFullRefresh(CMacroBatch& requests) const
{
    // Only the address of this macro counts, since Request replaces the command. The caller sends
    // the batch.
    FullRefresh(requests, Address(ECommand::Notify));
}

void CPrxPlayback::OnMacro(const CMacro& macro)
{
    if (macro.GetCommand() != ECommand::Notify) {
        Take(macro);
        return;
    }
    CMacroBatch requests;
    switch (macro.GetValue().GetUnsigned()) {
    case NOTIFY_LIST:
        Request(requests, macro, ECommand::GetCount);
        break;
    // Without this case both would reach the default and ask for everything.
    case NOTIFY_MODIFIED:
    case NOTIFY_RELEASE:
        break;
    case NOTIFY_STATE:
        Request(requests, macro, ECommand::GetState);
        break;
    case NOTIFY_SPEED:
        Request(requests, macro, ECommand::GetSpeed);
        break;
    case kNotifyCueIndex:
        Request(requests, macro, ECommand::ccGetIndex);
        break;
    case NOTIFY_ATTACK:
        Request(requests, macro, ECommand::GetAttack);
        break;
    case NOTIFY_FADER_START:
        Request(requests, macro, kGetFaderStart);
        break;
    case kNotifyBundle:
        Request(requests, macro, kGetBundle);
        break;
    case kNotifyBackground:
        Request(requests, macro, kGetBackground);
        break;
    case kNotifyFxRate:
        Request(requests, macro, kGetFxRate);
        break;
    case NOTIFY_INTENSITY:
        Request(requests, macro, ECommand::ccGetIntensity);
        break;
    case NOTIFY_LABEL:
        Request(requests, macro, ECommand::GetLabel);
        break;
    default:
        // NOTIFY_FUNCTION has no case of its own, so both functions are asked for through the full
        // refresh.
        FullRefresh(requests, macro);
        break;
    }
    Send(requests);
}

template <typename T>
void CPrxPlayback::Update(T& field, T value, uint32_t notification)
{
    // A float that is not a number never equals anything, so it counts as
    // a change.
    if (field == value)
        return;
    // Stored before the notification, so a listener reads the new value.
    field = value;
    Notify(notification);
}

// Update deduces one type from both field and value, so the casts to the field's type are needed
// for the template to compile. A reply equal to the value held causes no notification.
void CPrxPlayback::Take(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Update(m_cueCount, static_cast<int32_t>(value.GetUnsigned()), NOTIFY_LIST);
        break;
    case ECommand::GetLabel:
        Update(m_label, value.GetString(), NOTIFY_LABEL);
        break;
    case ECommand::GetState:
        Update(m_state, static_cast<int32_t>(value.GetPlayState()), NOTIFY_STATE);
        break;
    case ECommand::GetSpeed:
        Update(m_speed, value.GetFloat(), NOTIFY_SPEED);
        break;
    case ECommand::GetAttack:
        Update(m_attack, value.GetFloat(), NOTIFY_ATTACK);
        break;
    case kGetFxRate:
        Update(m_fxRate, value.GetFloat(), kNotifyFxRate);
        break;
    case ECommand::ccGetIntensity:
        Update(m_level, value.GetFloat(), NOTIFY_INTENSITY);
        break;
    case ECommand::ccGetIndex:
        Update(m_cueIndex, static_cast<int32_t>(value.GetUnsigned()), kNotifyCueIndex);
        break;
    case kGetBundle:
        Update(m_bundle, static_cast<int32_t>(value.GetUnsigned()), kNotifyBundle);
        break;
    case kGetBackground:
        Update(m_background, value.GetBool(), kNotifyBackground);
        break;
    case kGetFaderStart:
        Update(m_faderStart, value.GetBool(), NOTIFY_FADER_START);
        break;
    case kGetPrimary:
        // Both functions share one notification, so a listener has to look at both.
        Update(m_functionPrimary, static_cast<int32_t>(value.GetUnsigned()), NOTIFY_FUNCTION);
        break;
    case kGetSecondary:
        Update(m_functionSecondary, static_cast<int32_t>(value.GetUnsigned()), NOTIFY_FUNCTION);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Edits

void CPrxPlayback::AssignCuelist(const CPrxCuelist* cuelist)
{
    CMacroBatch batch;
    if (AddAssignment(batch, cuelist))
        Send(batch);
}

// Adds the command and its undo without sending, and returns false with the batch untouched if the
// lookup is missing. With "A" bound at attack 2.0, assigning "B" adds kAssign "B", and as undo
// kAssign "A" and SetAttack 2.0. A null cuelist goes out as an empty label.
bool CPrxPlayback::AddAssignment(CMacroBatch& batch, const CPrxCuelist* cuelist) const
{
    std::string label;
    if (cuelist) {
        const CPrxPlaybackManager* manager = m_bank ? m_bank->GetManager() : nullptr;
        const CPrxCuelistLookup* cuelists = manager ? manager->GetCuelistLookup() : nullptr;
        // A cuelist that cannot be named is not assigned.
        if (!cuelists)
            return false;
        label = cuelists->LabelOfCuelist(cuelist);
    }
    CMacro macro = Address(kAssign);
    macro.SetValue(CArgument::CArgumentOfString(label));
    batch.Add(macro);
    macro.SetValue(CArgument::CArgumentOfString(m_label));
    batch.AddUndo(macro);
    // A playback takes the attack of the cuelist it binds, and keeps it
    // when the cuelist goes: the undo gives its own back.
    macro.SetCommand(ECommand::SetAttack);
    macro.SetValue(CArgument::CArgumentOfFloat(m_attack));
    batch.AddUndo(macro);
    return true;
}

void CPrxPlayback::Clear()
{
    CMacroBatch batch;
    batch.Add(Address(ECommand::Clear));
    // With false, the undo covers the label, bundle, fader start and background only.
    AddRestore(batch, GetBankIndex(), GetPosition(), false);
    Send(batch);
}

// Adds undo macros only, addressed to the bank and position passed in, which need not be this
// playback's own. Settings equal to a fresh playback's are left out, so the undo counts on the
// target standing at those defaults. If only the bundle differs, two macros are added, kAssign and
// kSetBundle.
void CPrxPlayback::AddRestore(CMacroBatch& batch, int32_t bankIndex, int32_t position, bool allSettings) const
{
    CMacro macro(TypeOf(m_kind), kAssign);
    macro.SetIndex0(bankIndex);
    macro.SetIndex1(position);
    // The macros share one address; the lambda changes just command and value, so both indices
    // must be set before it first runs.
    auto add = [&](int32_t command, const CArgument& value) {
        macro.SetCommand(command);
        macro.SetValue(value);
        batch.AddUndo(macro);
    };
    const CBasePlayback fresh(m_kind);
    add(kAssign, CArgument::CArgumentOfString(m_label));
    if (m_bundle != fresh.GetBundle())
        add(kSetBundle, Unsigned(m_bundle));
    if (m_faderStart != fresh.GetFaderStart())
        add(kSetFaderStart, CArgument::CArgumentOfBool(m_faderStart));
    if (m_background != fresh.GetBackground())
        add(kSetBackground, CArgument::CArgumentOfBool(m_background));
    if (!allSettings)
        return;
    if (m_functionPrimary != fresh.GetFunctionPrimary())
        add(kSetPrimary, Unsigned(m_functionPrimary));
    if (m_functionSecondary != fresh.GetFunctionSecondary())
        add(kSetSecondary, Unsigned(m_functionSecondary));
    if (m_speed != fresh.GetSpeed())
        add(ECommand::SetSpeed, CArgument::CArgumentOfFloat(m_speed));
    if (m_attack != fresh.GetAttack())
        add(ECommand::SetAttack, CArgument::CArgumentOfFloat(m_attack));
}

// An unchanged value sends nothing and so adds no undo. m_faderStart is not set here; until the
// reply arrives, a second call with the same new value is sent again.
void CPrxPlayback::SetFaderStart(bool on)
{
    if (on == m_faderStart)
        return;
    SendEdit(kSetFaderStart, CArgument::CArgumentOfBool(on), CArgument::CArgumentOfBool(m_faderStart));
}

void CPrxPlayback::SetBackground(bool on)
{
    if (on == m_background)
        return;
    SendEdit(kSetBackground, CArgument::CArgumentOfBool(on), CArgument::CArgumentOfBool(m_background));
}

void CPrxPlayback::SetBundle(int32_t bundle)
{
    // Moving from bundle 2 to 5 sends kSetBundle 5 with kSetBundle 2 as its undo; asking for 2
    // again sends nothing.
    if (bundle == m_bundle)
        return;
    SendEdit(kSetBundle, Unsigned(bundle), Unsigned(m_bundle));
}

void CPrxPlayback::SetFunctionPrimary(int32_t function)
{
    if (function == m_functionPrimary)
        return;
    SendEdit(kSetPrimary, Unsigned(function), Unsigned(m_functionPrimary));
}

void CPrxPlayback::SetFunctionSecondary(int32_t function)
{
    if (function == m_functionSecondary)
        return;
    SendEdit(kSetSecondary, Unsigned(function), Unsigned(m_functionSecondary));
}

// The edit and its undo use the same command and address and differ only in the value. Callers
// pass the mirrored value as the old one, since the engine's reply will later overwrite the field.
void CPrxPlayback::SendEdit(int32_t command, const CArgument& value, const CArgument& old)
{
    CMacroBatch batch;
    CMacro macro = Address(command);
    macro.SetValue(value);
    batch.Add(macro);
    macro.SetValue(old);
    batch.AddUndo(macro);
    Send(batch);
}
