/*
 * Lets a test drive the personality mirrors one message at a time and read back what they ask for.
 * PersHub joins an engine and a hub: requests wait in the engine's inbox until Posted drains it,
 * and come out as short texts. Replies go the other way, built by Reply and the value helpers and
 * handed to the manager mirror by Receive. The two Make helpers feed the replies for a usual
 * starting tree, manufacturers first and then the models of one of them.
 */
#pragma once
// A hub with the program's personality mirrors over an engine without a
// thread whose personality slot only writes down what the hub posts: the
// test plays the engine by feeding replies to the mirrors.
#include "../ProxyTestSupport.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersModel.h"
#include "utils/digest/Digest.h"

#include <mutex>
#include <string>
#include <vector>

namespace prxperstest {

class CRecordingPersPart : public CEnginePart
{
public:
    explicit CRecordingPersPart(CEnginePart* parent) : CEnginePart(parent, EObjectType::PersManager) {}
    void OnMacro(const CMacro& macro) override { seen.push_back(macro); }
    std::vector<CMacro> seen;
};

// "type command index0 index1 index2" of a request.
inline std::string Request(int32_t type, int32_t command, int32_t i0 = -1, int32_t i1 = -1, int32_t i2 = -1)
{
    // An index left out is written as -1, so Request(5, 7, 2) gives "5 7 2 -1 -1".
    return std::to_string(type) + " " + std::to_string(command) + " " + std::to_string(i0) + " " +
           std::to_string(i1) + " " + std::to_string(i2);
}

// Values and deeper indexes are left out of the text, so two requests that differ only there read
// the same.
inline std::string Request(const CMacro& m)
{
    return Request(m.GetObjectType(), m.GetCommand(), m.GetIndex0(), m.GetIndex1(), m.GetIndex2());
}

inline CMacro Reply(int32_t type, int32_t command, int32_t i0, int32_t i1, const CArgument& value,
                    const CArgument& value2 = CArgument())
{
    CMacro macro(type, command);
    macro.SetIndex0(i0);
    macro.SetIndex1(i1);
    macro.SetValue(value);
    macro.SetValue2(value2);
    return macro;
}

inline CArgument U(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}
inline CArgument S(const std::string& value)
{
    return CArgument::CArgumentOfString(value);
}
inline CArgument B(bool value)
{
    return CArgument::CArgumentOfBool(value);
}
inline CArgument D(const CDigest& value)
{
    return CArgument::CArgumentOfDigest(value);
}

class PersHub
{
public:
    PersHub()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  // Any other slot stays empty, which leaves one part to record macros.
                  if (slot != EPartSlot::PersManager)
                      return made;
                  part = new CRecordingPersPart(&owner);
                  made.object = part;
                  made.part = part;
                  // The pointer is cleared with the object, so Posted returns an empty list rather
                  // than reading a deleted part.
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
    {
        // These are static calls, so what an earlier test accumulated could otherwise carry over
        // into this hub.
        CPrxPersManufacturer::ResetPollAccumulator();
        CPrxPersModel::ResetPollAccumulator();
    }

    CPrxPersManager& Manager() { return *hub.GetPersManager(); }

    // The requests posted since the last call, in order.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        std::vector<std::string> all;
        if (part)
        {
            for (const CMacro& m : part->seen)
                all.push_back(Request(m));
            part->seen.clear();
        }
        return all;
    }

    void Receive(const CMacro& macro) { hub.GetPersManager()->Receive(macro); }

    // n manufacturer mirrors with the labels and user flags given; the
    // requests this caused are taken.
    void MakeManufacturers(const std::vector<std::pair<std::string, bool>>& list)
    {
        // The count comes first because the replies after it address the manufacturers by
        // position. Two entries make five replies: the count, then a label and a user flag for
        // each.
        Receive(Reply(EObjectType::PersManager, ECommand::GetCount, -1, -1, U(uint32_t(list.size()))));
        for (size_t i = 0; i < list.size(); ++i)
        {
            Receive(Reply(EObjectType::PersManufacturer, ECommand::GetLabel, int32_t(i), -1, S(list[i].first)));
            Receive(Reply(EObjectType::PersManufacturer, ECommand::GetUser, int32_t(i), -1, B(list[i].second)));
        }
        Posted();
    }

    // Loaded, with model mirrors of these labels.
    void MakeModels(int manufacturer, const std::vector<std::string>& labels)
    {
        Receive(Reply(EObjectType::PersManufacturer, ECommand::GetState, manufacturer, -1, U(1)));
        Receive(Reply(EObjectType::PersManufacturer, ECommand::GetCount, manufacturer, -1,
                      U(uint32_t(labels.size()))));
        for (size_t i = 0; i < labels.size(); ++i)
            Receive(Reply(EObjectType::PersModel, ECommand::GetLabel, manufacturer, int32_t(i), S(labels[i])));
        Posted();
    }

    // Declared before the engine, so this initializer cannot wipe a pointer the factory stores
    // while the engine is being built. The hub comes last because it takes the engine's address,
    // and so it is destroyed first.
    CRecordingPersPart* part = nullptr;
    proxytest::TestEngine engine;
    proxytest::TestHub hub{&engine, ProxyFactory()};
};

} // namespace prxperstest
