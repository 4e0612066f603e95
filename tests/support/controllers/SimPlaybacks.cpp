/*
 * Reads and changes the playbacks, their cues and the master fade. Answer narrows a command down
 * step by step: master fade, playback by index1, then cue by index2. Getters fill out and raise
 * getter; most setters just change the stored field.
 */
#include "support/controllers/SimPlaybacks.h"

#include <algorithm>

namespace simplaybacks {

namespace {

std::vector<std::uint8_t> TextOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string TextIn(const std::vector<std::uint8_t>& payload)
{
    // Text ends at the first zero byte, or at the payload's end if there is none.
    return std::string(payload.begin(), std::find(payload.begin(), payload.end(), std::uint8_t{0}));
}

bool IsPlaybackCommand(std::uint16_t command)
{
    // The range also takes in 247 to 250, which have no case below: they return true without an
    // answer or a change.
    return command == 114 || command == 115 || command == 287 || command == 298 || command == 299 ||
           (command >= 245 && command <= 268);
}

} // namespace

bool Answer(SPlaybacks& playbacks, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter)
{
    getter = false;
    const std::vector<std::uint8_t>& in = frame.payload;
    // The master fade belongs to no playback, so it is handled before index1 is checked. Setting
    // it also replies, with the text just stored.
    if (frame.command == 327 || frame.command == 328) {
        if (frame.command == 328)
            playbacks.masterFade = TextIn(in);
        out = TextOf(playbacks.masterFade);
        getter = true;
        return true;
    }
    if (!IsPlaybackCommand(frame.command))
        return false;
    // A playback that does not exist answers nothing of its own.
    if (frame.index1 >= playbacks.playbacks.size())
        return true;
    SPlayback& playback = playbacks.playbacks[frame.index1];
    // An empty field gives an empty out, so getter is what marks it as a reply.
    auto text = [&](std::string& field, bool set) {
        if (set)
            field = TextIn(in);
        else {
            out = TextOf(field);
            getter = true;
        }
    };
    auto number = [&](std::uint32_t& field, bool set) {
        if (set)
            field = simcodec::ReadLittle32(in);
        else {
            out = simcodec::Little32(field);
            getter = true;
        }
    };
    switch (frame.command) {
    case 287:
        // Replaces the whole playback, so its cue list becomes empty too.
        playback = SPlayback{};
        playbacks.defaulted.push_back(frame.index1);
        return true;
    case 245:
    case 246:
        text(playback.label, frame.command == 246);
        return true;
    case 251:
    case 252:
        text(playback.release, frame.command == 252);
        return true;
    case 253:
    case 254:
        text(playback.precedence, frame.command == 254);
        return true;
    case 255:
    case 256:
        text(playback.repeat, frame.command == 256);
        return true;
    case 257:
    case 258:
        number(playback.timecodeEnabled, frame.command == 258);
        return true;
    case 259:
    case 260:
        text(playback.timecodeOffset, frame.command == 260);
        return true;
    case 261:
        out = simcodec::Little32(static_cast<std::uint32_t>(playback.cues.size()));
        getter = true;
        return true;
    case 262:
        // The cap bounds the memory a request can claim: 0xFFFFFFFF gives 65,535 cues. Growing
        // adds cues with default values and keeps the existing ones; shrinking drops them from the
        // end.
        playback.cues.resize(std::min<std::uint32_t>(simcodec::ReadLittle32(in), 65535));
        return true;
    case 298:
    case 299:
        number(playback.masterFadeEnabled, frame.command == 299);
        return true;
    // The commands above must be settled before the cue check, or they would do nothing on a
    // playback with an empty cue list.
    default:
        break;
    }
    // The cue commands: a cue beyond the list is not kept.
    if (frame.index2 >= playback.cues.size())
        return true;
    SCue& cue = playback.cues[frame.index2];
    switch (frame.command) {
    case 114:
    case 115:
        text(cue.fade, frame.command == 115);
        return true;
    case 263:
    case 264:
        text(cue.duration, frame.command == 264);
        return true;
    case 265:
    case 266:
        text(cue.condition, frame.command == 266);
        return true;
    case 267:
    case 268:
        number(cue.number, frame.command == 268);
        return true;
    default:
        return true;
    }
}

} // namespace simplaybacks
