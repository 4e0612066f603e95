#pragma once
#include "engine/units/SharedGoboChannel.h"
#include "engine/units/SharedMacroChannel.h"
#include "engine/units/UnitOwner.h"

#include <string>
#include <vector>

namespace wheeltest {

// Stands where the sub-fixture would: every byte written ("offset=value")
// and every announcement ("N<number>") in order, in one log.
class RecordingOwner : public CUnitOwner
{
public:
    void SetChannel(int32_t offset, uint8_t value) override
    {
        log.push_back(std::to_string(offset) + "=" + std::to_string(value));
    }
    void NotifyAttribute(uint32_t id) override { log.push_back("N" + std::to_string(id)); }
    void ReportAttribute(int32_t, const CArgument&) override {}

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
};

// A gobo unit with one wheel on one channel that may show a gobo; writes
// into the owner's log what the colour wheel asks of it.
class FakeGoboUnit : public CSharedGoboChannel
{
public:
    FakeGoboUnit(std::vector<std::string>& log, int32_t offset) : m_log(log), m_offset(offset) {}
    bool UsesChannelOffset(int32_t offset) const override { return offset == m_offset; }
    bool IsActiveOnChannel(int32_t offset) const override { return offset == m_offset && showing; }
    void OpenGoboOnChannel(int32_t offset) override
    {
        if (offset != m_offset)
            return;
        m_log.push_back("open gobo " + std::to_string(offset));
        showing = false;
    }
    bool showing = true;

private:
    std::vector<std::string>& m_log;
    int32_t m_offset;
};

class FakeMacroUnit : public CSharedMacroChannel
{
public:
    FakeMacroUnit(std::vector<std::string>& log, int32_t offset) : m_log(log), m_offset(offset) {}
    bool UsesFirstChannel(int32_t offset) const override { return offset == m_offset; }
    void ReleaseChannel(int32_t offset) override
    {
        if (offset == m_offset)
            m_log.push_back("release macro " + std::to_string(offset));
    }

private:
    std::vector<std::string>& m_log;
    int32_t m_offset;
};

} // namespace wheeltest
