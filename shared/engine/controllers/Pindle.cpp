/*
 * Drives a controller with one DMX port, switched outputs and a serial line. Levels wait in a
 * prebuilt datagram until the tick finds the send timer due, while output and serial commands are
 * queued as requests. Serial input arrives in replies, is gathered into lines and leaves as a
 * report and a trigger to the owner. Macros and replies not handled here go on to the base.
 */
#include "engine/controllers/Pindle.h"

#include "engine/Macro.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaOwner.h"
#include "engine/controllers/VessaProduction.h"
#include "engine/vessa/VessaOutputRequests.h"
#include "engine/vocabulary/Command.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"

#include <algorithm>
#include "utils/text/CompareNoCase.h"

#include <cstring>

namespace {

constexpr std::uint32_t kDmxGetPorts = 171;
constexpr std::uint32_t kDmxSetPorts = 172;
constexpr std::uint8_t kDmxOutput = 182;
constexpr std::uint32_t kSerialInput = 223;
constexpr std::size_t kHeaderSize = 9;

constexpr std::int32_t kSourceSerial = 9;
constexpr std::int32_t kTriggerString = 9;
constexpr std::int32_t kFlankChange = 0;

} // namespace

CPindle::CPindle(CVessaOwner* owner, const CIpAddress& address, std::int32_t model)
    : CVessa(owner, address, model)
{
    // DmxOutput, indexes 0, one block of 512 levels.
    m_datagram[1] = kDmxOutput;
    m_datagram[8] = 1;
    // Started last, once the members and the datagram's header are set up.
    StartWorker("PindleThread");
}

CPindle::~CPindle()
{
    // Stopped here because this class's members are destroyed before the base's destructor runs.
    StopWorker();
}

void CPindle::SetDmxOutput(std::uint32_t, const std::uint8_t* levels)
{
    // Copies a full block whatever the universe, so levels must point to at least kDatagramSize -
    // kHeaderSize bytes. The header set in the constructor stays untouched.
    std::memcpy(m_datagram.data() + kHeaderSize, levels, kDatagramSize - kHeaderSize);
    m_sendTimer.Arm();
}

float CPindle::GetSecondsUntilDue() const
{
    return m_sendTimer.GetSecondsUntilDue(CVessa::GetSecondsUntilDue());
}

void CPindle::CatchUpTicks(const float* seconds, std::size_t count)
{
    CVessa::CatchUpTicks(seconds, count);
    m_sendTimer.CatchUp(seconds, count);
}

void CPindle::Tick(float seconds)
{
    CVessa::Tick(seconds);
    SendDmx(seconds);
}

void CPindle::SendDmx(float seconds)
{
    // Take restarts the second even if the checks below then prevent the send. The levels stay in
    // the datagram and are tried again when the timer next falls due.
    if (!m_sendTimer.Take(seconds))
        return;
    const CVessaHost* host = GetHost();
    if (host && IsMasterLocal(host->localAddresses) && IsPortInUse(0))
        SendDatagramNow(m_datagram.data(), m_datagram.size());
}

void CPindle::SetOutput(std::uint32_t output, bool on)
{
    QueueRequest(CVessaMessage::OfRequest(vessaoutputs::Output(output, on)));
}

void CPindle::ToggleOutput(std::uint32_t output)
{
    QueueRequest(CVessaMessage::OfRequest(vessaoutputs::Toggle(output)));
}

void CPindle::SetOutputPattern(const std::string& pattern)
{
    CVessaRequest request;
    // A pattern that yields no request queues nothing.
    if (vessaoutputs::Pattern(pattern, request))
        QueueRequest(CVessaMessage::OfRequest(request));
}

void CPindle::SendSerialLine(const std::string& text)
{
    const std::string line = vessaoutputs::SerialLineOf(text);
    QueueRequest(CVessaMessage::OfRequest(vessaoutputs::SerialLine(line)));
    // Reports the line as SerialLineOf returned it, the same text that was queued, rather than the
    // caller's argument.
    Report(ECommand::ccSerialSent, CArgument::CArgumentOfString(line));
}

void CPindle::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kDmxGetPorts: {
        const std::string text = reply.GetText();
        m_dmxPortIsInput = CompareNoCase(text, "Input") == 0 || CompareNoCase(text, "I") == 0;
        // The base keeps the port's letter and tells the user interface of a change.
        CVessa::HandleReply(reply);
        break;
    }
    case kSerialInput:
        HandleSerialInput(reply.GetData(), reply.GetLength());
        break;
    default:
        CVessa::HandleReply(reply);
        break;
    }
}

void CPindle::HandleSerialInput(const std::uint8_t* bytes, std::size_t count)
{
    // A line may span several replies, since m_serialLine keeps its characters between calls. For
    // "AB\r\nC", the \r raises "AB", the \n finds an empty line and raises nothing, and "C" waits
    // for a later line end.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t c = bytes[i];
        if (c == 0 || c == '\n' || c == '\r') {
            RaiseSerialLine();
            continue;
        }
        // Bytes outside printable ASCII, tabs included, are dropped without ending the line.
        if (c < ' ' || c > '~')
            continue;
        m_serialLine.push_back(static_cast<char>(c));
        // A peer that never ends its line would make it grow without end.
        if (m_serialLine.size() >= kMaxSerialLine) {
            // Logged once for the driver's lifetime, so a peer that keeps sending overlong lines
            // does not fill the log.
            if (!m_longLineLogged) {
                m_longLineLogged = true;
                LogMessage(kLogSource,
                           "Serial line of " + GetLogName() + " reached " + std::to_string(kMaxSerialLine) +
                               " characters without a line end; it is raised as it stands",
                           2);
            }
            RaiseSerialLine();
        }
    }
}

void CPindle::RaiseSerialLine()
{
    if (m_serialLine.empty())
        return;
    // The argument is built before the buffer is cleared, and the report and the trigger both
    // carry it.
    const CArgument line = CArgument::CArgumentOfString(m_serialLine);
    Report(ECommand::ccSerialReceived, line);
    if (m_owner) {
        CActionTrigger trigger(kTriggerString, kFlankChange);
        trigger.SetSpecifier(CArgument::CArgumentOfIpAddress(m_address));
        trigger.SetValue(line);
        m_owner->RaiseTrigger(kSourceSerial, trigger, line, 0);
    }
    m_serialLine.clear();
}

void CPindle::PrepareProductionTest()
{
    // Without a host the edition is passed as -1, and VariantOfEdition settles the variant for
    // that too.
    const std::int32_t variant = vessaproduction::VariantOfEdition(GetHost() ? GetHost()->edition : -1);
    QueueRequests(vessaproduction::Requests(variant, variant == 0 ? "MyPindle" : "MyJarvik"));
    CVessaMessage ports(kDmxSetPorts);
    ports.SetText("Input");
    QueueRequest(ports);
}

void CPindle::HandleMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::ccToggleOutput:
        // Outputs count from 0; a negative index names none.
        if (macro.GetIndex1() >= 0)
            ToggleOutput(static_cast<std::uint32_t>(macro.GetIndex1()));
        break;
    case ECommand::ccSetOutputPattern:
        SetOutputPattern(macro.PeekValue().GetString());
        break;
    case ECommand::ccPrepareProductionTest:
        PrepareProductionTest();
        break;
    case ECommand::ccSetOutput:
        if (macro.GetIndex1() >= 0)
            SetOutput(static_cast<std::uint32_t>(macro.GetIndex1()), macro.PeekValue().GetBool());
        break;
    default:
        // Macros without a case above keep the base's handling.
        CVessa::HandleMacro(macro);
        break;
    }
}
