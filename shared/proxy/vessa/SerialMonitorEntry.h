#pragma once
#include "utils/argument/Argument.h"
#include "utils/net/IpAddress.h"

// One line of serial text a controller received or sent, as the serial
// monitor lists it: the address record of the controller it belongs to and
// the line as the engine reported it. The default entry has a zero address
// and an empty value of no kind.
class CSerialMonitorEntry
{
public:
    CSerialMonitorEntry() = default;
    CSerialMonitorEntry(const CIpAddress& address, const CArgument& value)
        : m_address(address), m_value(value)
    {
    }

    CArgument GetValue() const { return m_value; }
    CIpAddress GetAddress() const { return m_address; }

private:
    CIpAddress m_address;
    CArgument m_value;
};
