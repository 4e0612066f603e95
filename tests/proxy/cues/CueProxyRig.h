#pragma once
// A hub with the program's cue proxies over an engine without thread whose
// cue-manager and playback-manager slots hold parts that writes down every request: the test
// plays the engine, handing the proxies the engine's reports and replies
// and reading back what they asked for.

#include "../ProxyTestSupport.h"

#include "proxy/Observer.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cuetest {

using namespace proxytest;

inline std::string ValueText(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Unknown:
        return "";
    case ArgumentKind::String:
        return "\"" + value.GetString() + "\"";
    case ArgumentKind::Unsigned:
        return std::to_string(value.GetUnsigned());
    case ArgumentKind::Bool:
        return value.GetBool() ? "true" : "false";
    case ArgumentKind::Float: {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value.GetFloat()));
        return text;
    }
    default:
        return ArgumentKindName(value.GetKind()) + ":" + value.ToText();
    }
}

// "type/command@index0.index1.index2.index3 value | value2": indexes of -1
// at the end, an empty value and an empty second value are left out.
inline std::string Line(const CMacro& macro)
{
    std::string line = std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand());
    const int32_t indexes[] = {macro.GetIndex0(), macro.GetIndex1(), macro.GetIndex2(), macro.GetIndex3()};
    int used = 4;
    while (used > 0 && indexes[used - 1] == -1)
        --used;
    for (int i = 0; i < used; ++i)
        line += (i == 0 ? "@" : ".") + std::to_string(indexes[i]);
    const std::string first = ValueText(macro.GetValue());
    const std::string second = ValueText(macro.GetValue2());
    if (!first.empty() || !second.empty())
        line += " " + first;
    if (!second.empty())
        line += " | " + second;
    return line;
}

// Writes down every macro as a line and the batches they came in.
class CKeepingPart : public CEnginePart
{
public:
    CKeepingPart(CEnginePart* parent, std::vector<std::string>& kept, int32_t type)
        : CEnginePart(parent, type), m_kept(kept)
    {
    }
    void OnMacro(const CMacro& macro) override { m_kept.push_back(Line(macro)); }

private:
    std::vector<std::string>& m_kept;
};

// Writes down the notifications a subject sends.
class CHeard : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { heard.push_back(notification); }
    std::vector<uint32_t> Take() { return std::exchange(heard, {}); }
    std::vector<uint32_t> heard;
};

inline CArgument Number(uint32_t number) { return CArgument::CArgumentOfUnsigned(number); }
inline CArgument Text(const std::string& text) { return CArgument::CArgumentOfString(text); }
inline CArgument Time(int seconds) { return CArgument::CArgumentOfTime(CTime(0, 0, seconds)); }

inline CMacro Reply(int32_t type, int32_t command, std::vector<int32_t> indexes, const CArgument& value)
{
    CMacro macro(type, command);
    for (size_t i = 0; i < indexes.size(); ++i)
        macro.SetIndex(static_cast<int>(i), indexes[i]);
    macro.SetValue(value);
    return macro;
}

inline CMacro Note(int32_t type, std::vector<int32_t> indexes, uint32_t number)
{
    return Reply(type, ECommand::Notify, std::move(indexes), Number(number));
}

class CueRig
{
public:
    CueRig()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot == EPartSlot::CueManager)
                      made.part = new CKeepingPart(&owner, kept, EObjectType::CueManager);
                  else if (slot == EPartSlot::PlaybackManager)
                      made.part = new CKeepingPart(&owner, kept, EObjectType::PlaybackManager);
                  else
                      return made;
                  CEnginePart* part = made.part;
                  made.object = part;
                  made.destroy = [part] { delete part; };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
        , cues(*hub.GetCueManager())
    {
    }

    void FromEngine(const CMacro& macro) { hub.Receive(BatchOf({macro})); }
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return std::exchange(kept, {});
    }

    // The manager mirrors that many cuelists, each with that many cues and
    // targets, and every cue that many streams.
    void Build(uint32_t cuelists, uint32_t cuesEach = 0, uint32_t targetsEach = 0, uint32_t streamsEach = 0)
    {
        FromEngine(Reply(EObjectType::CueManager, ECommand::GetCount, {}, Number(cuelists)));
        for (int32_t l = 0; l < static_cast<int32_t>(cuelists); ++l) {
            FromEngine(Reply(EObjectType::CueList, ECommand::GetCount, {l}, Number(cuesEach)));
            FromEngine(Reply(EObjectType::CueList, ECommand::GetCountTarget, {l}, Number(targetsEach)));
            for (int32_t c = 0; c < static_cast<int32_t>(cuesEach); ++c)
                FromEngine(Reply(EObjectType::Cue, ECommand::GetCount, {l, c}, Number(streamsEach)));
        }
        Posted();
    }

    CPrxCuelist& List(int32_t l) { return *cues.GetCuelist(l); }
    CPrxCue& CueAt(int32_t l, uint32_t c) { return *cues.GetCuelist(l)->GetCue(c); }
    CPrxCueStream& StreamAt(int32_t l, uint32_t c, uint32_t s) { return *CueAt(l, c).GetStream(s); }

    // What the edit posted, and what undoing it posts (empty when it made
    // no undo step).
    std::pair<std::vector<std::string>, std::vector<std::string>> Step(const std::function<void()>& edit)
    {
        const size_t steps = hub.GetUndoCount();
        edit();
        std::vector<std::string> forward = Posted();
        std::vector<std::string> undo;
        if (hub.GetUndoCount() > steps) {
            hub.Undo();
            undo = Posted();
        }
        return {forward, undo};
    }

    std::vector<std::string> kept;
    TestEngine engine;
    TestHub hub;
    CPrxCueManager& cues;
};

} // namespace cuetest
