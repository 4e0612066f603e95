/*
 * Sends one line of text to the serial port of a connected controller. Run finds the controller
 * through the base class, which also checks its model, then shapes argument 1 with LineOf and
 * hands it to the controller link under the controller's address.
 */
#include "engine/actions/ActionTaskSerialPort.h"

#include "engine/vessa/VessaModels.h"
#include "engine/vessa/VessaOutputRequests.h"
#include "utils/argument/Argument.h"

CActionTaskSerialPort::CActionTaskSerialPort(CAction* action, std::int32_t objectType)
    : CActionTaskVessa(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskSerialPort::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    // Both arguments are overwritten whatever they held, so an earlier text does not survive.
    argument1 = CArgument::CArgumentOfString("");
    argument2 = CArgument();
}

std::string CActionTaskSerialPort::LineOf(const std::string& text)
{
    return vessaoutputs::SerialLineOf(text);
}

void CActionTaskSerialPort::Run(const CArgument&, std::int32_t)
{
    CVessaLink::Controller controller;
    if (!FindController({VessaModel::kPindle1, VessaModel::kPindle2}, controller))
        return;
    // The controller's driver sends it and shows it in the serial monitor.
    if (CVessaLink* controllers = Controllers())
        controllers->SendSerialLine(controller.address, LineOf(GetArgument1().GetString()));
}
