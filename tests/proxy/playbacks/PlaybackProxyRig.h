#pragma once
// A hub with the program's playback proxies over an engine without thread
// whose playback-manager slot holds a part that writes down every request:
// the test plays the engine, handing the proxies its reports and replies
// and reading back what they asked for ("type/command@index0.index1 value").

#include "../palettes/PaletteProxyRig.h"

#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace playbacktest {

using palettetest::Line;
using palettetest::Number;
using proxytest::Reply;
using palettetest::Text;
using namespace proxytest;

inline CArgument Flag(bool on) { return CArgument::CArgumentOfBool(on); }
inline CArgument Real(float value) { return CArgument::CArgumentOfFloat(value); }

// The thirteen requests of a playback's full refresh.
inline std::vector<std::string> FullRefreshOf(int32_t kind, int32_t bank, int32_t position)
{
    std::vector<std::string> lines;
    const std::string at = "@" + std::to_string(bank) + "." + std::to_string(position);
    for (int command : {266, 15, 62, 147, 67, 71, 102, 186, 1, 278, 268, 584, 586})
        lines.push_back(std::to_string(kind == 0 ? 64 : 65) + "/" + std::to_string(command) + at);
    return lines;
}

// A bank's label and the full refresh of its eight playbacks.
inline std::vector<std::string> BankRefreshOf(int32_t kind, int32_t bank)
{
    std::vector<std::string> lines = {std::to_string(kind == 0 ? 61 : 62) + "/15@" + std::to_string(bank)};
    for (int32_t position = 0; position < 8; ++position) {
        const std::vector<std::string> playback = FullRefreshOf(kind, bank, position);
        lines.insert(lines.end(), playback.begin(), playback.end());
    }
    return lines;
}

inline std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& parts)
{
    std::vector<std::string> lines;
    for (const auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

class PlaybackRig : public KeepingRig
{
public:
    PlaybackRig()
        : KeepingRig({{EPartSlot::PlaybackManager, EObjectType::PlaybackManager}}, palettetest::Line)
        , manager(*hub.GetPlaybackManager())
    {
    }

    // The manager mirrors that many banks of the kind.
    void Banks(int32_t kind, uint32_t count)
    {
        CMacro macro(EObjectType::PlaybackManager, ECommand::GetCount);
        macro.SetValue(Number(static_cast<uint32_t>(kind)));
        macro.SetValue2(Number(count));
        FromEngine(macro);
        Posted();
    }

    // A reply or pushed value for the playback of the kind at bank.position.
    void ToPlayback(int32_t kind, int32_t bank, int32_t position, int32_t command, const CArgument& value)
    {
        FromEngine(Reply(kind == 0 ? EObjectType::PlaybackFader : EObjectType::PlaybackButton, command,
                         {bank, position}, value));
    }
    void BankLabel(int32_t kind, int32_t bank, const std::string& label)
    {
        FromEngine(Reply(kind == 0 ? EObjectType::PlaybackBankFader : EObjectType::PlaybackBankButton,
                         ECommand::GetLabel, {bank}, Text(label)));
    }

    CPrxPlayback& Playback(int32_t kind, int32_t bank, int32_t position)
    {
        return *manager.GetPlayback(kind, bank, position);
    }

    // What the edit posted, and what undoing it posts (empty when it made
    // no undo step); what was posted before is dropped first.
    std::pair<std::vector<std::string>, std::vector<std::string>> Step(const std::function<void()>& edit)
    {
        Posted();
        return KeepingRig::Step(edit);
    }

    CPrxPlaybackManager& manager;
};

} // namespace playbacktest
