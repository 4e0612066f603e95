#pragma once
// A hub with the program's cue proxies over an engine without thread whose
// cue-manager and playback-manager slots hold parts that write down every
// request (KeepingRig).

#include "../MirrorRig.h"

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

// "type/command@index0.index1.index2.index3 value | value2": indexes of -1
// at the end, an empty value and an empty second value are left out.
inline std::string Line(const CMacro& macro) { return RequestLine(macro, 4, true); }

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

inline CMacro Note(int32_t type, std::vector<int32_t> indexes, uint32_t number)
{
    return Reply(type, ECommand::Notify, std::move(indexes), Number(number));
}

class CueRig : public KeepingRig
{
public:
    CueRig()
        : KeepingRig({{EPartSlot::CueManager, EObjectType::CueManager},
                      {EPartSlot::PlaybackManager, EObjectType::PlaybackManager}},
                     Line)
        , cues(*hub.GetCueManager())
    {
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

    CPrxCueManager& cues;
};

} // namespace cuetest
