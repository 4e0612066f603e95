#include "support/controllers/SimShow.h"

#include <cstddef>

namespace simshow {

namespace {

// A controller's memory holds so many; the desk's index reaches further.
constexpr std::size_t kMaxFixtures = 1024;
constexpr std::size_t kMaxCuelists = 256;
constexpr std::size_t kMaxCues = 1024;

SCue* CueOf(SShow& show, std::uint16_t cuelist, std::uint16_t cue)
{
    if (cuelist >= show.cuelists.size() || cue >= show.cuelists[cuelist].cues.size())
        return nullptr;
    return &show.cuelists[cuelist].cues[cue];
}

} // namespace

bool Answer(SShow& show, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter)
{
    getter = false;
    switch (frame.command) {
    case 208:
        out = simcodec::Little32(static_cast<std::uint32_t>(show.patch.size()));
        getter = true;
        return true;
    case 209:
        out = frame.index1 < show.patch.size() ? show.patch[frame.index1] : std::vector<std::uint8_t>(66, 0);
        getter = true;
        return true;
    case 210:
        if (frame.index1 < kMaxFixtures) {
            if (show.patch.size() <= frame.index1)
                show.patch.resize(frame.index1 + 1u, std::vector<std::uint8_t>(66, 0));
            show.patch[frame.index1] = frame.payload;
        }
        return true;
    case 211:
        out = simcodec::Little32(static_cast<std::uint32_t>(show.cuelists.size()));
        getter = true;
        return true;
    case 212:
        out = frame.index1 < show.cuelists.size() ? show.cuelists[frame.index1].record
                                                  : std::vector<std::uint8_t>(75, 0);
        getter = true;
        return true;
    case 213:
        if (frame.index1 < kMaxCuelists) {
            if (show.cuelists.size() <= frame.index1)
                show.cuelists.resize(frame.index1 + 1u);
            SCuelist& cuelist = show.cuelists[frame.index1];
            cuelist.record = frame.payload;
            // The record's cue count (bytes 67 and 68) says how many cues it holds.
            const std::size_t count =
                frame.payload.size() >= 69 ? std::size_t(frame.payload[67] | frame.payload[68] << 8) : 0;
            cuelist.cues.resize(count < kMaxCues ? count : kMaxCues);
        }
        return true;
    case 214:
        if (const SCue* cue = CueOf(show, frame.index1, frame.index2))
            out = cue->record;
        else
            out.assign(78, 0);
        getter = true;
        return true;
    case 215:
        if (SCue* cue = CueOf(show, frame.index1, frame.index2))
            cue->record = frame.payload;
        return true;
    case 123:
        if (const SCue* cue = CueOf(show, frame.index1, frame.index2); cue && frame.index3 < 2)
            out = cue->sections[frame.index3];
        if (out.empty())
            out = {0};
        getter = true;
        return true;
    case 124:
        if (SCue* cue = CueOf(show, frame.index1, frame.index2); cue && frame.index3 < 2)
            cue->sections[frame.index3] = frame.payload;
        return true;
    default:
        return false;
    }
}

} // namespace simshow
