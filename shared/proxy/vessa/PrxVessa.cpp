/*
 * Turns engine notices into requests, and engine answers into stored values and notices to
 * observers. A notice enters through OnMacro, Refresh picks the matching get commands and sends
 * them as one batch through the manager, and HandleAnswer compares each answer with the copy when
 * it comes back. The setters work in the other direction: they pack their arguments and leave
 * through Request without touching the copy. Two copied values also steer the traffic: the address
 * is put on outgoing requests, and the model fixes how many input ports are asked about.
 */
#include "proxy/vessa/PrxVessa.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/SerialMonitorEntry.h"
#include "utils/argument/Argument.h"

#include <cmath>
#include <iterator>

namespace {

// The requests of a full refresh, in the order they are sent; the input
// values follow, one per port.
constexpr std::int32_t kFullRefresh[] = {
    ECommand::ccGetModel,         ECommand::ccGetVersionPcb,     ECommand::ccGetVersion,
    ECommand::ccGetVersionProtocol, ECommand::ccGetDate,         ECommand::ccGetTime,
    ECommand::ccGetIp,            ECommand::ccGetDhcp,           ECommand::ccGetSubnet,
    ECommand::ccGetRouter,        ECommand::ccGetMaster,         ECommand::ccGetMac,
    ECommand::GetLabel,           ECommand::GetState,            ECommand::ccGetStatusText,
    ECommand::ccGetSerial,        ECommand::ccGetVariant,        ECommand::ccGetPortModes,
    ECommand::ccGetOutputs,       ECommand::ccGetCalibration,    ECommand::ccGetDrift,
    ECommand::ccGetRecorderMemoryCount, ECommand::ccGetArtnetDestination, ECommand::ccGetAnswered,
    ECommand::ccGetClockRunning,  ECommand::ccGetDmxInputPorts,  ECommand::ccGetIndicator,
    ECommand::ccGetLock,
};
// Adding or removing a command above means changing this number too, otherwise the build stops.
static_assert(std::size(kFullRefresh) == 28, "the full refresh asks for 28 values");

// The one request each notice asks for; 0 for the notices that ask for
// nothing or something else.
std::int32_t RequestOf(std::uint32_t notice)
{
    // Refresh reads the 0 of the default case as "no single request fits" and falls back to the
    // full refresh, so a notice without a case here costs a whole round of requests instead of
    // being lost. The show-control count and the timecode are not part of the full refresh; they
    // are asked for only through their cases here.
    switch (notice) {
    case NOTIFY_STATE: return ECommand::GetState;
    case NOTIFY_TIME: return ECommand::ccGetTime;
    case NOTIFY_PROGRESS: return ECommand::ccGetStatusText;
    case NOTIFY_DATE: return ECommand::ccGetDate;
    case NOTIFY_DMX_PORTS: return ECommand::ccGetDmxInputPorts;
    case NOTIFY_VERSION_FIRMWARE: return ECommand::ccGetVersion;
    case NOTIFY_VERSION_PCB: return ECommand::ccGetVersionPcb;
    case NOTIFY_MASTER: return ECommand::ccGetMaster;
    case NOTIFY_OUTPUTS: return ECommand::ccGetOutputs;
    case NOTIFY_IP: return ECommand::ccGetIp;
    case NOTIFY_SUBNET: return ECommand::ccGetSubnet;
    case NOTIFY_MAC: return ECommand::ccGetMac;
    case NOTIFY_SERIAL: return ECommand::ccGetSerial;
    case NOTIFY_VARIANT: return ECommand::ccGetVariant;
    case NOTIFY_CALIBRATION: return ECommand::ccGetCalibration;
    case NOTIFY_DRIFT: return ECommand::ccGetDrift;
    case NOTIFY_ROUTER: return ECommand::ccGetRouter;
    case NOTIFY_MODEL: return ECommand::ccGetModel;
    case NOTIFY_SHOW_CONTROL_COUNT: return ECommand::ccGetShowControlCount;
    case NOTIFY_VERSION_PROTOCOL: return ECommand::ccGetVersionProtocol;
    case NOTIFY_TIMECODE: return ECommand::ccGetTimecode;
    case NOTIFY_ARTNET_DESTINATION: return ECommand::ccGetArtnetDestination;
    case NOTIFY_DHCP: return ECommand::ccGetDhcp;
    case NOTIFY_PORT_MODES: return ECommand::ccGetPortModes;
    case NOTIFY_LOCK_CONTROLLER: return ECommand::ccGetLock;
    case NOTIFY_LABEL: return ECommand::GetLabel;
    default: return 0;
    }
}

// These overloads let the store step in HandleAnswer treat every field alike, the field's type
// choosing the comparison. A new kind of field needs its own overload here unless it converts
// cleanly to one of these.
bool Differs(const std::string& a, const std::string& b) { return a != b; }
bool Differs(const CIpAddress& a, const CIpAddress& b) { return !IsSameIpAddress(a, b); }
bool Differs(const CVersionNumber& a, const CVersionNumber& b) { return a.Differs(b); }
bool Differs(const CDate& a, const CDate& b) { return a.Differs(b); }
bool Differs(const CTime& a, const CTime& b) { return a.Differs(b); }
bool Differs(const std::array<std::uint8_t, 6>& a, const std::array<std::uint8_t, 6>& b) { return a != b; }
// A value that is not a number differs from everything, itself included.
bool Differs(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }
// With separate signed and unsigned overloads, a mixed pair would be ambiguous and not compile,
// which is why HandleAnswer casts an unsigned answer before storing it in a signed field.
bool Differs(std::uint32_t a, std::uint32_t b) { return a != b; }
bool Differs(std::int32_t a, std::int32_t b) { return a != b; }
bool Differs(bool a, bool b) { return a != b; }

} // namespace

// The model starts as kNoModel, so the first answer with another number counts as a change and
// fetches the input values. The manager is not owned and is used without a null test, so it must
// outlive the mirror.
CPrxVessa::CPrxVessa(CPrxVessaManager* list)
    : CBaseVessa(kNoModel), m_list(list)
{
}

CPrxVessa::~CPrxVessa() = default;

std::int32_t CPrxVessa::GetIndex() const
{
    return m_list->IndexOf(this, kNoModel);
}

// ---------------------------------------------------------------------------
// Requests

void CPrxVessa::Request(std::int32_t command, const CArgument* value, const CArgument* value2, std::int32_t index1)
{
    // Position and address are both read at the moment of sending. The pair is what lets the
    // engine notice that the list has shifted since, so neither may be cached by a caller.
    CMacro macro(EObjectType::Vessa, command);
    macro.SetIndex0(GetIndex());
    macro.SetIndex1(index1);
    if (value)
        macro.SetValue(*value);
    if (value2)
        macro.SetValue2(*value2);
    macro.SetAddress(m_address);
    // Even a single request travels as a batch, since the manager's Send takes nothing else.
    CMacroBatch batch;
    batch.Add(std::move(macro));
    m_list->Send(batch);
}

void CPrxVessa::SetLabel(const std::string& label)
{
    // The argument lives on the stack and is handed over by pointer; that is enough because
    // Request copies it into the macro before it returns. The other setters rely on the same.
    const CArgument value = CArgument::CArgumentOfString(label);
    Request(ECommand::SetLabel, &value);
}

void CPrxVessa::SetDate(const CDate& date)
{
    const CArgument value = CArgument::CArgumentOfDate(date);
    Request(ECommand::ccSetDate, &value);
}

void CPrxVessa::SetTime(const CTime& time)
{
    const CArgument value = CArgument::CArgumentOfTime(time);
    Request(ECommand::ccSetTime, &value);
}

void CPrxVessa::SetIp(const CIpAddress& address)
{
    const CArgument value = CArgument::CArgumentOfIpAddress(address);
    Request(ECommand::ccSetIp, &value);
}

void CPrxVessa::SetSubnet(const CIpAddress& netmask)
{
    const CArgument value = CArgument::CArgumentOfIpAddress(netmask);
    Request(ECommand::ccSetSubnet, &value);
}

void CPrxVessa::SetRouter(const CIpAddress& router)
{
    const CArgument value = CArgument::CArgumentOfIpAddress(router);
    Request(ECommand::ccSetRouter, &value);
}

void CPrxVessa::SetMac(const std::array<std::uint8_t, 6>& mac)
{
    const CArgument value = CArgument::CArgumentOfMacAddress(mac);
    Request(ECommand::ccSetMac, &value);
}

void CPrxVessa::SetDhcp(bool dhcp)
{
    const CArgument value = CArgument::CArgumentOfBool(dhcp);
    Request(ECommand::ccSetDhcp, &value);
}

void CPrxVessa::SetSerial(std::uint32_t serial)
{
    const CArgument value = CArgument::CArgumentOfUnsigned(serial);
    Request(ECommand::ccSetSerial, &value);
}

void CPrxVessa::UpgradeFirmware(const std::string& path)
{
    const CArgument value = CArgument::CArgumentOfPath(path);
    Request(ECommand::ccUpgradeFirmware, &value);
}

void CPrxVessa::ApplyDefaults() { Request(ECommand::ccApplyDefaults); }
void CPrxVessa::Blink() { Request(ECommand::ccBlink); }
void CPrxVessa::MeasureClock() { Request(ECommand::ccMeasureClock); }
void CPrxVessa::ApplyDrift() { Request(ECommand::ccApplyDrift); }

void CPrxVessa::BackupToFile(const std::string& path, std::int32_t sections)
{
    const CArgument value = CArgument::CArgumentOfString(path);
    // The section mask travels as the second value, beside the path. The cast keeps the bit
    // pattern, so a mask of -1 arrives as 4294967295 with all 32 bits set.
    const CArgument mask = CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(sections));
    Request(ECommand::ccBackupToFile, &value, &mask);
}

void CPrxVessa::RestoreFromFile(const std::string& path, std::int32_t sections)
{
    const CArgument value = CArgument::CArgumentOfString(path);
    const CArgument mask = CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(sections));
    Request(ECommand::ccRestoreFromFile, &value, &mask);
}

void CPrxVessa::CancelTransfer()
{
    // The state is the mirror's last stored answer, not one freshly asked for, so it tells the
    // engine which operation the user saw when cancelling.
    const CArgument value = CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_state));
    Request(ECommand::ccCancelTransfer, &value);
}

// The output number goes into index 1, and the two null pointers leave both values of the macro
// unset.
void CPrxVessa::ToggleOutput(std::int32_t output) { Request(ECommand::ccToggleOutput, nullptr, nullptr, output); }

void CPrxVessa::SetArtnetDestination(const CIpAddress& destination)
{
    const CArgument value = CArgument::CArgumentOfIpAddress(destination);
    Request(ECommand::ccSetArtnetDestination, &value);
}

// ---------------------------------------------------------------------------
// Macros from the engine

void CPrxVessa::OnMacro(const CMacro& macro)
{
    // Three kinds of macro arrive here: a notice, which only says that something changed, serial
    // traffic, and answers to earlier requests. Any command not named here is taken for an answer,
    // and HandleAnswer ignores those it does not know.
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        Refresh(macro);
        break;
    case ECommand::ccSerialReceived:
        // The serial histories belong to the manager and mix the lines of all controllers, so each
        // entry is marked with the address this mirror holds at that moment.
        m_list->AddSerialReceived(CSerialMonitorEntry(m_address, macro.GetValue()));
        break;
    case ECommand::ccSerialSent:
        m_list->AddSerialSent(CSerialMonitorEntry(m_address, macro.GetValue()));
        break;
    default:
        HandleAnswer(macro);
        break;
    }
}

void CPrxVessa::AddInputRequests(const CMacro& address, CMacroBatch& batch) const
{
    // The count follows the model held now, so the model must be stored before this is called for
    // a new one. With three ports the requests carry index 1 as 0, 1 and 2; a model without input
    // ports adds nothing.
    const std::uint32_t ports = GetInputPortCount();
    for (std::uint32_t port = 0; port < ports; ++port) {
        // Copying the given macro keeps its index 0, so the request goes to the same controller.
        // The values are cleared because they belong to the notice or answer that was copied, not
        // to the question.
        CMacro ask = address;
        ask.SetCommand(ECommand::ccGetInputValue);
        ask.SetIndex1(static_cast<std::int32_t>(port));
        ask.ClearValues();
        batch.Add(std::move(ask));
    }
}

void CPrxVessa::Refresh(const CMacro& notice)
{
    // The notice number must be read from the notice itself; the requests built below are copies
    // with their values cleared.
    const std::uint32_t number = notice.PeekValue().GetUnsigned();
    CMacroBatch batch;
    auto ask = [&](std::int32_t command) {
        CMacro request = notice;
        request.SetCommand(command);
        request.ClearValues();
        batch.Add(std::move(request));
    };
    switch (number) {
    // Neither notice announces a value to fetch, so no request goes out and observers hear nothing
    // from here.
    case NOTIFY_MODIFIED:
    case NOTIFY_RELEASE:
        return;
    // Passed straight on to the observers, because the news is the event itself and nothing is
    // stored for it.
    case NOTIFY_CLOCK_MEASURED:
        Notify(NOTIFY_CLOCK_MEASURED);
        return;
    case NOTIFY_INPUT_VALUE:
        AddInputRequests(notice, batch);
        break;
    default:
        // A notice with one matching command costs one request: NOTIFY_TIME, for instance, asks
        // for the time alone. Any other number, including the 0 the manager sends after a count,
        // asks for the 28 values and then for the inputs.
        if (const std::int32_t command = RequestOf(number)) {
            ask(command);
        } else {
            for (std::int32_t command : kFullRefresh)
                ask(command);
            // These requests use the model held before the refresh. If the model answer brings a
            // different one, HandleAnswer asks again with the new port count.
            AddInputRequests(notice, batch);
        }
        break;
    }
    m_list->Send(batch);
}

void CPrxVessa::HandleAnswer(const CMacro& macro)
{
    const CArgument& value = macro.PeekValue();
    // The field is written before the notice goes out, so an observer that reads the mirror while
    // being notified gets the new value. An equal answer ends here without a notice, which keeps a
    // full refresh quiet when little has changed.
    auto store = [this](auto& field, const auto& answer, std::uint32_t notice) {
        if (!Differs(field, answer))
            return;
        field = answer;
        Notify(notice);
    };
    switch (macro.GetCommand()) {
    case ECommand::GetLabel: store(m_label, value.GetString(), NOTIFY_LABEL); break;
    case ECommand::ccGetLock: store(m_lock, value.GetBool(), NOTIFY_LOCK_CONTROLLER); break;
    case ECommand::GetState: store(m_state, static_cast<std::int32_t>(value.GetUnsigned()), NOTIFY_STATE); break;
    case ECommand::ccGetDate: store(m_date, value.GetDate(), NOTIFY_DATE); break;
    case ECommand::ccGetVersionPcb: store(m_versionPcb, value.GetVersion(), NOTIFY_VERSION_PCB); break;
    case ECommand::ccGetDmxInputPorts: store(m_dmxInputPorts, value.GetString(), NOTIFY_DMX_PORTS); break;
    case ECommand::ccGetVersion: store(m_versionFirmware, value.GetVersion(), NOTIFY_VERSION_FIRMWARE); break;
    case ECommand::ccGetMaster: store(m_master, value.GetIpAddress(), NOTIFY_MASTER); break;
    case ECommand::ccGetTime: store(m_time, value.GetTime(), NOTIFY_TIME); break;
    case ECommand::ccGetStatusText: store(m_statusText, value.GetString(), NOTIFY_PROGRESS); break;
    // Requests made after this carry the new address, and the manager's FindByAddress finds the
    // mirror under it.
    case ECommand::ccGetIp: store(m_address, value.GetIpAddress(), NOTIFY_IP); break;
    case ECommand::ccGetSubnet: store(m_netmask, value.GetIpAddress(), NOTIFY_SUBNET); break;
    case ECommand::ccGetMac: store(m_mac, value.GetMacAddress(), NOTIFY_MAC); break;
    case ECommand::ccGetSerial: store(m_serial, value.GetUnsigned(), NOTIFY_SERIAL); break;
    case ECommand::ccGetVariant: store(m_variant, static_cast<std::int32_t>(value.GetUnsigned()), NOTIFY_VARIANT); break;
    case ECommand::ccGetRouter: store(m_router, value.GetIpAddress(), NOTIFY_ROUTER); break;
    // The answer is widened to double before the comparison, which is exact, so a repeated value
    // compares equal. A value that is not a number is stored and announced each time it arrives.
    case ECommand::ccGetCalibration:
        store(m_calibration, static_cast<double>(value.GetFloat()), NOTIFY_CALIBRATION);
        break;
    case ECommand::ccGetDrift: store(m_drift, static_cast<double>(value.GetFloat()), NOTIFY_DRIFT); break;
    // Handled apart from the simple values because the model decides how many input ports there
    // are, so a change has to fetch the inputs anew.
    case ECommand::ccGetModel: {
        const auto model = static_cast<std::int32_t>(value.GetUnsigned());
        if (model == m_model)
            break;
        m_model = model;
        Notify(NOTIFY_MODEL);
        // The new model's input ports.
        CMacroBatch batch;
        AddInputRequests(macro, batch);
        // The batch is empty when the new model has no input ports, and the manager then sends
        // nothing.
        m_list->Send(batch);
        break;
    }
    case ECommand::ccGetShowControlCount:
        store(m_showControlCount, value.GetUnsigned(), NOTIFY_SHOW_CONTROL_COUNT);
        break;
    case ECommand::ccGetPortModes: store(m_portModes, value.GetString(), NOTIFY_PORT_MODES); break;
    // The port comes from index 1 of the answer. The first limit drops an answer that was asked
    // for under a model with more ports, the second keeps the index inside the array whatever the
    // model claims.
    case ECommand::ccGetInputValue: {
        const std::int32_t port = macro.GetIndex1();
        if (port < 0 || port >= static_cast<std::int32_t>(GetInputPortCount()) ||
            port >= static_cast<std::int32_t>(kMaxInputPorts))
            break;
        const std::uint32_t number = value.GetUnsigned();
        std::uint16_t& entry = m_inputValues[static_cast<std::size_t>(port)];
        if (number == entry)
            break;
        entry = static_cast<std::uint16_t>(number);
        Notify(NOTIFY_INPUT_VALUE);
        break;
    }
    case ECommand::ccGetOutputs: store(m_outputMask, value.GetUnsigned(), NOTIFY_OUTPUTS); break;
    case ECommand::ccGetVersionProtocol:
        store(m_versionProtocol, value.GetVersion(), NOTIFY_VERSION_PROTOCOL);
        break;
    // One answer carries two timecodes. They are stored and announced together if at least one
    // differs, so a change in the second alone still gives a single notice.
    case ECommand::ccGetTimecode: {
        const CTimecode first = value.GetTimecode();
        const CTimecode second = macro.PeekValue2().GetTimecode();
        if (!first.Differs(m_timecode) && !second.Differs(m_secondTimecode))
            break;
        m_timecode = first;
        m_secondTimecode = second;
        Notify(NOTIFY_TIMECODE);
        break;
    }
    // The manager works out the largest recording from this count, so its result changes with this
    // answer.
    case ECommand::ccGetRecorderMemoryCount:
        store(m_recorderMemoryCount, value.GetUnsigned(), NOTIFY_RECORDER_MEMORY_COUNT);
        break;
    case ECommand::ccGetArtnetDestination:
        store(m_artnetDestination, value.GetIpAddress(), NOTIFY_ARTNET_DESTINATION);
        break;
    case ECommand::ccGetDhcp: store(m_dhcp, value.GetBool(), NOTIFY_DHCP); break;
    case ECommand::ccGetAnswered: store(m_answered, value.GetBool(), NOTIFY_ANSWERED); break;
    case ECommand::ccGetClockRunning: store(m_clockRunning, value.GetBool(), NOTIFY_CLOCK_RUNNING); break;
    case ECommand::ccGetIndicator: store(m_indicator, value.GetBool(), NOTIFY_INDICATOR); break;
    default:
        break;
    }
}
