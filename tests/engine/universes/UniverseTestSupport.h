#pragma once
// Small stand-ins for the parts around the universes: a controller with DMX
// ports, the controller manager's lookup, and the patch.

#include "../RecordingParent.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniversePatch.h"
#include "engine/universes/VessaFinder.h"
#include "engine/universes/VessaPorts.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace universetest {

// Writes down every call: "levels <port> <level of channel 1>" and "master <port> <0|1>".
class TestController : public CVessaPorts
{
public:
    explicit TestController(uint32_t ports = 4) : m_ports(ports) {}

    uint32_t GetDmxPortCount() const override { return m_ports; }
    void SetPortLevels(uint32_t port, const std::array<uint8_t, kDmxChannelCount>& levels) override
    {
        calls.push_back("levels " + std::to_string(port) + " " + std::to_string(levels[0]));
        lastLevels = levels;
    }
    void SetPortMaster(uint32_t port, bool master) override
    {
        calls.push_back("master " + std::to_string(port) + " " + (master ? "1" : "0"));
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    std::array<uint8_t, kDmxChannelCount> lastLevels{};

private:
    uint32_t m_ports;
};

// The connected controllers by IPv4 address; may be changed from another thread.
class TestFinder : public CVessaFinder
{
public:
    CVessaPorts* FindByAddress(const CIpAddress& address) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = m_connected.find(address.GetHostOrder());
        return found == m_connected.end() ? nullptr : found->second;
    }
    void Connect(const std::string& address, CVessaPorts* controller)
    {
        CIpAddress ip;
        ip.Parse(address);
        std::lock_guard<std::mutex> lock(m_lock);
        m_connected[ip.GetHostOrder()] = controller;
    }
    void Disconnect(const std::string& address)
    {
        CIpAddress ip;
        ip.Parse(address);
        std::lock_guard<std::mutex> lock(m_lock);
        m_connected.erase(ip.GetHostOrder());
    }

private:
    std::mutex m_lock;
    std::map<uint32_t, CVessaPorts*> m_connected;
};

// Fixtures as (universe position, start channel, footprint).
class TestPatch : public CUniversePatch
{
public:
    struct Range
    {
        int32_t universe;
        uint32_t start;
        uint32_t count;
    };
    void VisitRanges(int32_t universe,
                     const std::function<void(uint32_t start, uint32_t count)>& visit) const override
    {
        for (const Range& range : ranges)
            if (range.universe == universe)
                visit(range.start, range.count);
    }
    std::vector<Range> ranges;
};

inline CUniverseAddress Connection(const std::string& text)
{
    CUniverseAddress address;
    address.Parse(text);
    return address;
}

inline CIpAddress Ip(const std::string& text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// A universe manager below a recording parent, with the test stand-ins attached.
struct ManagerBench
{
    ManagerBench()
    {
        manager.SetPatch(&patch);
        manager.SetVessaFinder(&finder);
    }
    ~ManagerBench()
    {
        manager.Clear();
    }

    // Every macro of every batch sent since the last call, and the reports.
    std::vector<CMacro> TakeBatches()
    {
        std::vector<CMacro> all = parent.Replies();
        parent.batches.clear();
        return all;
    }
    std::vector<CMacro> TakeReports() { return std::exchange(parent.notified, {}); }

    enginetest::RecordingParent parent;
    TestPatch patch;
    TestFinder finder;
    CUniverseManager manager{&parent};
};

inline CMacro UniverseMacro(int32_t position, int32_t command)
{
    CMacro macro(EObjectType::Universe, command);
    macro.SetIndex0(position);
    return macro;
}

} // namespace universetest
