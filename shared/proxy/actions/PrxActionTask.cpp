/*
 * Turns the engine's macros for one task into reads or stored values, and the editor's changes
 * into batches with their undo. A notification leads to read requests; the answers come back
 * through OnMacro, are stored, and are told to the observers if they differ. The setters leave the
 * stored fields alone, so a new value shows only after the engine has reported it. Everything sent
 * is addressed and passed on through the owner, so a task without owner sends nothing. The
 * validity checks read the stored fields only.
 */
#include "proxy/actions/PrxActionTask.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Requests.h"
#include "proxy/actions/PrxAction.h"
#include "utils/actions/ActionNames.h"
#include "utils/cues/CueNumber.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/midi/MidiKey.h"
#include "utils/net/IpAddress.h"

#include <optional>
#include <string>
#include <utility>

namespace {

// Task kinds the checks single out.
constexpr std::int32_t kKindGpo = 0;
constexpr std::int32_t kKindDmx = 1;
constexpr std::int32_t kKindMidi = 2;
constexpr std::int32_t kKindOsc = 3;
constexpr std::int32_t kKindUdp = 4;
constexpr std::int32_t kKindSelection = 6;
constexpr std::int32_t kKindPlaybackFader = 11;
constexpr std::int32_t kKindPlaybackButton = 12;
constexpr std::int32_t kKindLed = 14;
constexpr std::int32_t kKindFaderBank = 26;
constexpr std::int32_t kKindButtonBank = 27;
constexpr std::int32_t kKindProgrammerDashboard = 31;

// Looks the number up by name at each call, so the checks below hold no feature numbers of their
// own.
std::int32_t Feature(const char* name)
{
    return ActionTaskFeatureFromName(name);
}

// The value of a number argument; none for other kinds.
std::optional<double> NumberOf(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Unsigned:
        return static_cast<double>(value.GetUnsigned());
    case ArgumentKind::Float:
    case ArgumentKind::Percentage:
        return static_cast<double>(value.GetFloat());
    // Only the major part of a cue number counts in the range checks.
    case ArgumentKind::CueNumber:
        return static_cast<double>(value.GetCueNumber().GetMajor());
    default:
        return std::nullopt;
    }
}

// Both limits are included. A value that is not a number fails: the string "5" is not within 1 to
// 8.
bool Within(const CArgument& value, double lowest, double highest)
{
    const std::optional<double> number = NumberOf(value);
    return number && *number >= lowest && *number <= highest;
}

bool FirstOctetSet(const CArgument& value)
{
    return value.GetKind() == ArgumentKind::IpAddress && (value.GetIpAddress().GetHostOrder() >> 24) != 0;
}

} // namespace

CPrxActionTask::CPrxActionTask(CPrxAction* owner, std::int32_t objectType)
    : CBaseActionTask(kActionTaskKindUnknown)
    , m_owner(owner)
    , m_objectType(objectType)
{
}

std::int32_t CPrxActionTask::GetIndex() const
{
    return m_owner ? m_owner->IndexOfTask(this) : -1;
}

// The owner writes its part first; the object type and index 2 are set after it, so that the
// task's own values stand. The position is looked up at each call and so follows a task that has
// moved. On false the macro is left untouched.
bool CPrxActionTask::Address(CMacro& macro) const
{
    if (!m_owner)
        return false;
    m_owner->Address(macro);
    macro.SetObjectType(m_objectType);
    macro.SetIndex2(GetIndex());
    return true;
}

void CPrxActionTask::Send(const CMacroBatch& batch)
{
    if (m_owner && batch.GetCount() > 0)
        m_owner->Send(batch);
}

void CPrxActionTask::OnMacro(const CMacro& macro)
{
    // A notification carries in its value the number of what changed; any other command is taken
    // as an answer.
    if (macro.GetCommand() == ECommand::Notify)
        Request(macro, macro.GetValue().GetUnsigned());
    else
        Store(macro);
}

void CPrxActionTask::Request(const CMacro& macro, std::uint32_t notification)
{
    if (!m_owner)
        return;
    // The pairs tie each notification to the read that fetches the changed value; the last list
    // names the reads of all six values. Store takes the answers.
    m_owner->SendRequests(RequestsForNotification(macro, notification,
                                                  {
                                                      {NOTIFY_TYPE, ECommand::ccGetType},
                                                      {NOTIFY_FUNCTION, ECommand::GetFunction},
                                                      {NOTIFY_FEATURE, ECommand::ccGetFeature},
                                                      {NOTIFY_ARGUMENT1, ECommand::ccGetArgument1},
                                                      {NOTIFY_ARGUMENT2, ECommand::ccGetArgument2},
                                                      {NOTIFY_IDENTIFIER, ECommand::ccGetIdentifier},
                                                  },
                                                  {ECommand::ccGetType, ECommand::ccGetIdentifier,
                                                   ECommand::ccGetFeature, ECommand::GetFunction,
                                                   ECommand::ccGetArgument1, ECommand::ccGetArgument2}));
}

// Each case writes the field before it notifies, so an observer that reads the mirror in its
// callback finds the new value. An answer equal to the stored value notifies nobody.
void CPrxActionTask::Store(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    auto number = [&value] { return static_cast<std::int32_t>(value.GetUnsigned()); };
    switch (macro.GetCommand()) {
    case ECommand::ccGetType:
        if (number() != m_kind) {
            m_kind = number();
            Notify(NOTIFY_TYPE);
        }
        break;
    case ECommand::GetFunction:
        if (number() != m_function) {
            m_function = number();
            Notify(NOTIFY_FUNCTION);
        }
        break;
    case ECommand::ccGetFeature:
        if (number() != m_feature) {
            m_feature = number();
            Notify(NOTIFY_FEATURE);
        }
        break;
    case ECommand::ccGetArgument1:
        if (CArgument::Differs(value, m_argument1)) {
            m_argument1 = value;
            Notify(NOTIFY_ARGUMENT1);
        }
        break;
    case ECommand::ccGetArgument2:
        if (CArgument::Differs(value, m_argument2)) {
            m_argument2 = value;
            Notify(NOTIFY_ARGUMENT2);
        }
        break;
    case ECommand::ccGetIdentifier:
        if (CArgument::Differs(value, m_identifier)) {
            StoreIdentifier(value);
            Notify(NOTIFY_IDENTIFIER);
        }
        break;
    default:
        break;
    }
}

// The present value serves twice: an equal new value stops the edit, and otherwise it becomes the
// undo's value. Changing feature 2 to 5 sends 5 forward and keeps 2 for the undo.
void CPrxActionTask::SendEdit(std::int32_t command, const CArgument& value, const CArgument& present)
{
    if (!CArgument::Differs(value, present))
        return;
    CMacro forward;
    if (!Address(forward))
        return;
    forward.SetCommand(command);
    // Copied once address and command are set, so that both macros differ in their value alone.
    CMacro reverse = forward;
    forward.SetValue(value);
    reverse.SetValue(present);
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

void CPrxActionTask::SetIdentifier(const CArgument& value)
{
    SendEdit(ECommand::ccSetIdentifier, value, m_identifier);
}

void CPrxActionTask::SetFeature(std::int32_t feature)
{
    // Both numbers pass through the same conversion, so Differs compares like with like. A feature
    // of -1 travels as 4294967295; Store casts back to signed.
    SendEdit(ECommand::ccSetFeature, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(feature)),
             CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_feature)));
}

void CPrxActionTask::SetFunction(std::int32_t function)
{
    SendEdit(ECommand::SetFunction, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(function)),
             CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_function)));
}

void CPrxActionTask::SetArgument1(const CArgument& value)
{
    SendEdit(ECommand::ccSetArgument1, value, m_argument1);
}

void CPrxActionTask::SetArgument2(const CArgument& value)
{
    SendEdit(ECommand::ccSetArgument2, value, m_argument2);
}

// Nothing goes on the undo list, and the level is passed on as given.
void CPrxActionTask::Fire(float level)
{
    CMacro macro;
    if (!Address(macro))
        return;
    macro.SetCommand(ECommand::ccFire);
    macro.SetValue(CArgument::CArgumentOfFloat(level));
    CMacroBatch batch;
    batch.Add(macro);
    Send(batch);
}

// One macro keeps the address while command and value change. The values are the mirror's at the
// time of the call, so it must be current by then. Without owner nothing is added.
void CPrxActionTask::AddRestoreMacros(CMacroBatch& batch) const
{
    CMacro macro;
    if (!Address(macro))
        return;
    auto add = [&](std::int32_t command, const CArgument& value) {
        macro.SetCommand(command);
        macro.SetValue(value);
        batch.AddUndo(macro);
    };
    // The kind goes first, so that the settings after it reach a task that already has its kind.
    add(ECommand::ccSetType, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_kind)));
    add(ECommand::ccSetIdentifier, m_identifier);
    add(ECommand::ccSetFeature, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_feature)));
    add(ECommand::SetFunction, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_function)));
    add(ECommand::ccSetArgument1, m_argument1);
    add(ECommand::ccSetArgument2, m_argument2);
}

bool CPrxActionTask::IsIdentifierValid() const
{
    switch (m_kind) {
    case kKindGpo:
    case kKindOsc:
    case kKindUdp:
    case kKindLed:
        return FirstOctetSet(m_identifier);
    case kKindMidi: {
        const std::optional<double> device = NumberOf(m_identifier);
        // Only devices from 0 up to but not including 2 pass; an identifier that is not a number
        // fails.
        return device && *device >= 0 && *device < 2;
    }
    default:
        return true;
    }
}

bool CPrxActionTask::IsArgument1Valid() const
{
    const CArgument& value = m_argument1;
    switch (m_kind) {
    case kKindGpo:
        // Binary is checked only together with the function Set, and then needs a string of
        // exactly eight characters. With other functions it falls through to true.
        if (m_feature == Feature("Binary") && m_function == TaskFunction::Set)
            return value.GetKind() == ArgumentKind::String && value.GetString().size() == 8;
        if (m_feature == Feature("Port"))
            return Within(value, 1, 8);
        return true;
    case kKindDmx: {
        if (value.GetKind() != ArgumentKind::DmxAddress)
            return false;
        const CFixtureAddress address = value.GetDmxAddress();
        // Channels count from 1 and universes from 0: channel 512 of universe 69 passes, channel 0
        // or universe 70 does not.
        return address.GetStartChannel() >= 1 && address.GetStartChannel() <= 512 && address.GetUniverse() < 70;
    }
    case kKindMidi: {
        if (value.GetKind() != ArgumentKind::MidiAddress)
            return false;
        const std::uint32_t message = value.GetMidiAddress().GetMessage();
        // Both ends are included: 8 and 15 pass, 7 and 16 fail.
        return message >= 8 && message <= 15;
    }
    case kKindOsc:
        // An OSC address begins with a slash, as in /cue/1; an empty string fails.
        return value.GetKind() == ArgumentKind::String && !value.GetString().empty() && value.GetString()[0] == '/';
    case kKindSelection:
        // Only these two features need a number from 1 to 512; the others accept any argument.
        if (m_feature == TaskFeature::Set || m_feature == TaskFeature::Toggle)
            return Within(value, 1, 512);
        return true;
    case kKindPlaybackFader:
    case kKindPlaybackButton:
        // The range matters for Jump alone: 0 fails with Jump but passes with another feature.
        return m_feature != Feature("Jump") || Within(value, 1, 1024);
    case kKindLed:
        return Within(value, 1, 6);
    case kKindFaderBank:
    case kKindButtonBank:
        return m_feature != Feature("Page") || Within(value, 1, 32);
    case kKindProgrammerDashboard:
        // A value that is not a number is replaced by 15, which fails the comparison; 14 passes.
        if (m_feature == Feature("Wheel") || m_feature == Feature("Wheel Offset"))
            return NumberOf(value).value_or(15.0) < 15.0;
        return true;
    default:
        return true;
    }
}
