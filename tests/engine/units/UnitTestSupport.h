#pragma once
// The "Test Units B" personalities loaded through the personality library,
// an owner that logs what units write, and a sibling unit that logs what
// the command units ask of it.
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersMode.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersWheel.h"
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/UnitOwner.h"
#include "support/TestPersonalities.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace unittest {

using Lines = std::vector<std::string>;

// Every byte written ("offset=value") and every notification ("N<number>"),
// in order, in one log.
class LogOwner : public CUnitOwner
{
public:
    void SetChannel(int32_t offset, uint8_t value) override
    {
        log.push_back(std::to_string(offset) + "=" + std::to_string(value));
    }
    void NotifyAttribute(uint32_t id) override { log.push_back("N" + std::to_string(id)); }
    void ReportAttribute(int32_t attribute, const CArgument&) override
    {
        log.push_back("R" + std::to_string(attribute));
    }

    Lines Take()
    {
        Lines taken;
        taken.swap(log);
        return taken;
    }

    Lines log;
};

// A dimmer, shutter, colour or gobo unit as a command unit sees it: it
// drives the given channels, may be busy, and logs its outputs into the
// owner's log as "<name> out".
class FakeSibling : public CSharedCommandChannel
{
public:
    FakeSibling(Lines& log, std::string name, std::set<int32_t> offsets)
        : m_log(log), m_name(std::move(name)), m_offsets(std::move(offsets))
    {
    }
    bool UsesAnyChannel(const std::set<int32_t>& offsets) const override
    {
        for (int32_t offset : offsets)
            if (m_offsets.count(offset))
                return true;
        return false;
    }
    bool IsBusy() const override { return busy; }
    void GetChannelOffsets(std::set<int32_t>& offsets) const override { offsets.insert(m_offsets.begin(), m_offsets.end()); }
    void Output() override { m_log.push_back(m_name + " out"); }

    bool busy = false;

private:
    Lines& m_log;
    std::string m_name;
    std::set<int32_t> m_offsets;
};

// The "Test Units B" manufacturer of tests/data/personalities.
class TestPersonalities
{
public:
    TestPersonalities()
    {
        maker = library.Get()->FindFactoryManufacturer("Test Units B");
        if (maker)
            maker->LoadNow();
    }

    CPersModel* Model(const std::string& label) const { return maker ? maker->FindModel(label) : nullptr; }

    // The n-th wheel of the part of a model (or of its mode), null when absent.
    CPersWheel* Wheel(const std::string& model, uint32_t part, uint32_t n = 0, const std::string& mode = "") const
    {
        CPersModel* found = Model(model);
        if (!found)
            return nullptr;
        CPersSub* holder = found;
        if (!mode.empty())
            holder = found->FindMode(mode);
        return holder ? holder->FindWheelByPart(part, n) : nullptr;
    }

    testpersonalities::TestPersonalityLibrary library;
    CPersManufacturer* maker = nullptr;
};

// One loaded library for all tests of a program.
inline const TestPersonalities& Personalities()
{
    static const TestPersonalities personalities;
    return personalities;
}

} // namespace unittest
