#pragma once
// A model mirror stand-in for the tests of the range, slot, wheel, sub-fixture
// and mode mirrors, and a pump that plays requests to an engine model and its
// answers back until nothing moves.
#include "../../engine/personality/PersTestSupport.h"
#include "../ProxyTestSupport.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersModel.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/argument/Argument.h"
#include "support/SourcePaths.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace prxleaf {

// Stands where the model mirror would: its address is manufacturer 3, model
// 0 (as perstest::TestManufacturer's first model), it keeps every batch of
// requests, lists its mode mirrors and routes the engine's macros down by
// object type.
class TestModelProxy : public CPrxPersMode
{
public:
    explicit TestModelProxy(CProxyPersonality* hub = nullptr)
        : CPrxPersMode(hub, nullptr, EObjectType::PersModel)
    {
    }
    ~TestModelProxy() override { modes.clear(); }

    int FillAddress(CMacro& macro) const override
    {
        macro.SetIndex0(perstest::TestManufacturer::kIndex);
        macro.SetIndex1(0);
        return 2;
    }
    void Send(const CMacroBatch& batch) override { batches.push_back(batch); }
    int GetModeIndex(const CPrxPersMode* mode) const override
    {
        for (size_t i = 0; i < modes.size(); ++i)
            if (modes[i].get() == mode)
                return static_cast<int>(i);
        return -1;
    }
    void Invalidate() override
    {
        ++invalidations;
        CSubject::Invalidate();
    }
    void InvalidateCountChannel() override { ++channelInvalidations; }

    // Lists as many mode, own sub-fixture and own wheel mirrors as given and
    // asks each for its digest, as the model mirror does on its counts.
    void Mirror(uint32_t modeCount, uint32_t subCount, uint32_t wheelCount)
    {
        CMacroBatch batch;
        while (modes.size() > modeCount)
            modes.pop_back();
        while (modes.size() < modeCount)
            modes.push_back(std::make_unique<CPrxPersMode>(GetHub(), this));
        for (size_t j = 0; j < modes.size(); ++j)
        {
            CMacro request(EObjectType::PersMode, ECommand::ccDigest);
            request.SetIndex(FillAddress(request), static_cast<int32_t>(j));
            batch.Add(request);
        }
        BringSubsToCount(subCount, batch);
        BringWheelsToCount(wheelCount, batch);
        Send(batch);
    }

    void Route(const CMacro& macro)
    {
        const int32_t type = macro.GetObjectType();
        const int index = macro.GetIndex2();
        switch (type)
        {
        case EObjectType::PersModelWheel:
        case EObjectType::PersModelSlot:
        case EObjectType::PersModelRange:
        case EObjectType::PersModelSlotRange:
        case EObjectType::PersModelSlotColour:
            if (CPrxPersWheel* wheel = GetWheel(index))
                wheel->OnMacro(macro);
            break;
        case EObjectType::PersModelSub:
        case EObjectType::PersModelSubWheel:
        case EObjectType::PersModelSubSlot:
        case EObjectType::PersModelSubRange:
        case EObjectType::PersModelSubSlotRange:
        case EObjectType::PersModelSubSlotColour:
            if (CPrxPersSub* sub = GetSub(index))
                sub->OnMacro(macro);
            break;
        case EObjectType::PersModel:
        case EObjectType::PersChange:
            break;
        default:
            if (index >= 0 && index < static_cast<int>(modes.size()))
                modes[static_cast<size_t>(index)]->OnMacro(macro);
            break;
        }
    }

    // Every macro of every batch, in order, and the batches emptied.
    std::vector<CMacro> TakeRequests()
    {
        std::vector<CMacro> all;
        for (const CMacroBatch& batch : batches)
            for (uint32_t i = 0; i < batch.GetCount(); ++i)
                all.push_back(batch.Get(i));
        batches.clear();
        return all;
    }

    std::vector<std::unique_ptr<CPrxPersMode>> modes;
    std::vector<CMacroBatch> batches;
    int invalidations = 0;
    int channelInvalidations = 0;
};

// Plays the mirror's requests to the engine model and the engine's answers,
// reports and notifications back to the mirror until neither side has
// anything left; returns the number of rounds, -1 when it does not settle.
inline int Pump(CPersModel& engine, perstest::TestManufacturer& manufacturer, TestModelProxy& mirror,
                int maxRounds = 100)
{
    for (int round = 0; round < maxRounds; ++round)
    {
        const std::vector<CMacro> requests = mirror.TakeRequests();
        for (const CMacro& request : requests)
            engine.OnMacro(request);
        std::vector<CMacro> answers = manufacturer.Replies();
        answers.insert(answers.end(), manufacturer.notified.begin(), manufacturer.notified.end());
        manufacturer.ClearRecords();
        if (requests.empty() && answers.empty())
            return round;
        for (const CMacro& answer : answers)
            mirror.Route(answer);
    }
    return -1;
}

// A request macro of the engine protocol with the indexes given in order.
using perstest::Request;

inline CArgument U(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}
inline CArgument S(const std::string& text)
{
    return CArgument::CArgumentOfString(text);
}
inline CArgument F(float value)
{
    return CArgument::CArgumentOfFloat(value);
}

// "<type>/<command>@<indexes joined by ,>" and "=<value>" for each value that
// holds an unsigned number, a float or a text.
inline std::string Describe(const CMacro& macro)
{
    std::string line = std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand()) + "@";
    const int32_t indexes[] = {macro.GetIndex0(), macro.GetIndex1(), macro.GetIndex2(), macro.GetIndex3(),
                               macro.GetIndex4(), macro.GetIndex5(), macro.GetIndex6()};
    for (int level = 0; level < CMacro::kIndexCount && indexes[level] >= 0; ++level)
        line += (level ? "," : "") + std::to_string(indexes[level]);
    for (const CArgument& value : {macro.GetValue(), macro.GetValue2()})
    {
        switch (value.GetKind())
        {
        case ArgumentKind::Unsigned:
            line += "=" + std::to_string(value.GetUnsigned());
            break;
        case ArgumentKind::Float: {
            char text[32];
            std::snprintf(text, sizeof text, "=%g", static_cast<double>(value.GetFloat()));
            line += text;
            break;
        }
        case ArgumentKind::String:
            line += "=" + value.GetString();
            break;
        default:
            break;
        }
    }
    return line;
}

inline std::vector<std::string> Describe(const std::vector<CMacro>& macros)
{
    std::vector<std::string> lines;
    for (const CMacro& macro : macros)
        lines.push_back(Describe(macro));
    return lines;
}

// A hub that holds only the user interface's gobo libraries, read from the
// shipped resources.
struct GoboHub
{
    proxytest::TestHub hub{nullptr, [](EProxySlot slot, CProxy& owner) {
                               if (slot == EProxySlot::GoboManager)
                                   return MakeProxySlot(new CPrxGoboManager(
                                       &owner, std::string(STAGORIN_SOURCE_DIR) + "/resources"));
                               return CProxySlot{};
                           }};
    CPrxGoboManager* Gobos() const { return hub.GetGoboManager(); }
};

} // namespace prxleaf
