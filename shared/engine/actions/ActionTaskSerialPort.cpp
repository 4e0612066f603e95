#include "engine/actions/ActionTaskSerialPort.h"

#include "engine/vessa/VessaModels.h"
#include "engine/vessa/VessaRequest.h"
#include "utils/argument/Argument.h"

namespace {
constexpr std::uint16_t kSendLine = 224;
}

CActionTaskSerialPort::CActionTaskSerialPort(CAction* action, std::int32_t objectType)
    : CActionTaskVessa(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskSerialPort::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument::CArgumentOfString("");
    argument2 = CArgument();
}

std::string CActionTaskSerialPort::LineOf(const std::string& text)
{
    if (text.size() <= kMaxLine)
        return text;
    std::size_t end = kMaxLine;
    // Back off over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

void CActionTaskSerialPort::Run(const CArgument&, std::int32_t)
{
    CVessaLink::Controller controller;
    if (!FindController({VessaModel::kPindle1, VessaModel::kPindle2}, controller))
        return;
    const std::string line = LineOf(GetArgument1().GetString());
    CVessaRequest request(kSendLine);
    request.SetData(line + "\r\n");
    Queue(controller, request);
    if (CVessaLink* controllers = Controllers())
        controllers->ReportSerialLine(controller.address, line);
}
