/*
 * Holds a list of connected controllers and logs what the code under test passes through the link.
 * Connect fills the list, QueueRequest checks it and stores the encoded request, and TakeBytes
 * hands the stored bytes to the test and starts a new log. Serial lines and input events are
 * logged for whatever address they name, connected or not.
 */
#pragma once
// Connected controllers for the tests, standing in for the controller
// manager: every request queued is recorded as the bytes it travels as.
#include "engine/vessa/VessaLink.h"
#include "engine/vessa/VessaRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vessatest {

class FakeVessaLink : public CVessaLink
{
public:
    struct Sent
    {
        CIpAddress address;
        std::vector<std::uint8_t> bytes;
    };
    struct Report
    {
        CIpAddress address;
        std::string line;
    };
    struct Raise
    {
        CIpAddress address;
        std::int32_t depth;
    };

    static CIpAddress Address(const char* text)
    {
        CIpAddress address;
        address.Parse(text);
        return address;
    }
    void Connect(const char* address, std::int32_t model) { controllers.push_back({Address(address), model}); }

    std::vector<Controller> GetControllers() override { return controllers; }
    void QueueRequest(const CIpAddress& address, const CVessaRequest& request) override
    {
        // A request to an address that was not connected leaves no entry. Returning at the first
        // match keeps one request to one entry even if an address was connected twice.
        for (const Controller& controller : controllers)
            if (controller.address.Equals(address)) {
                sent.push_back({address, request.Encode()});
                return;
            }
    }
    void ReportSerialLine(const CIpAddress& address, const std::string& line) override
    {
        reports.push_back({address, line});
    }
    void RaiseInputEvents(const CIpAddress& address, std::int32_t depth) override
    {
        raised.push_back({address, depth});
    }

    // Returns the bytes in queueing order without their addresses; a test that needs those must
    // read sent first, since this call clears it.
    std::vector<std::vector<std::uint8_t>> TakeBytes()
    {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const Sent& one : sent)
            bytes.push_back(one.bytes);
        sent.clear();
        return bytes;
    }

    std::vector<Controller> controllers;
    std::vector<Sent> sent;
    std::vector<Report> reports;
    std::vector<Raise> raised;
};

} // namespace vessatest
