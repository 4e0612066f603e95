#pragma once
#include "utils/net/IpAddress.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEngine;
class CVessaRequest;

// What MIDI and show control reach of the controller manager: the connected
// controllers, the requests queued to one of them and its input events
// raised again. The controller manager's part implements it; while its
// slot is empty (or holds a part without it) nothing is looked up and
// nothing is sent.
// Controllers are named by their IPv4 address (the port takes no part).
class CVessaLink
{
public:
    struct Controller
    {
        CIpAddress address;
        std::int32_t model = -1;
    };

    virtual ~CVessaLink() = default;

    // The engine's controller manager as this interface; null without one.
    static CVessaLink* Of(const CEngine& engine);

    // The connected controllers in the manager's order, read under its lock.
    virtual std::vector<Controller> GetControllers() = 0;
    // Queues one request to the controller with the address; nothing when
    // none is connected. The controller's own thread sends it.
    virtual void QueueRequest(const CIpAddress& address, const CVessaRequest& request) = 0;
    // The controller tells the user interface the line it sent through its
    // serial port (object type Vessa, command 48, its position as index).
    virtual void ReportSerialLine(const CIpAddress& address, const std::string& line) = 0;
    // The controller raises the events of all its inputs again, with their
    // present states, at the nesting depth given.
    virtual void RaiseInputEvents(const CIpAddress& address, std::int32_t depth) = 0;
    // A show-control object names the controller (up) or no longer does
    // (down); the count keeps a claimed controller mastered. Nothing while
    // none is connected.
    virtual void CountInputListener(const CIpAddress& address, bool up) {}

    // The switched outputs (counted from 0), the LEDs (from 0) and the
    // serial port of a controller, as show control sets them: the
    // controller's driver carries them out. A link without drivers queues
    // the same requests and reports a sent line itself.
    virtual void SetOutput(const CIpAddress& address, std::uint32_t output, bool on);
    virtual void ToggleOutput(const CIpAddress& address, std::uint32_t output);
    // Eight characters; another length is ignored.
    virtual void SetOutputPattern(const CIpAddress& address, const std::string& pattern);
    // The text, cut to what one request holds, then "\r\n".
    virtual void SendSerialLine(const CIpAddress& address, const std::string& text);
    virtual void SetLedLevel(const CIpAddress& address, std::uint32_t led, float level);
    // One MIDI message out of the MIDI port of the controller (models with one).
    virtual void SendMidi(const CIpAddress& address, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    // The connected controller with the address; false when there is none.
    bool FindByAddress(const CIpAddress& address, Controller& found);
    // The first connected controller with a MIDI port (models 0, 7 and 8)
    // at the address.
    bool FindMidiController(const CIpAddress& address);
};
