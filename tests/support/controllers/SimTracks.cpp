/*
 * Answers the commands of a track recorder. Settings are read from and written to STracks, while
 * the getters for a single track take their values from the storage's memories, which are only
 * read here. The first switch finishes the settings and refuses unknown commands; only the track
 * getters go on to the second. StreamSize finds where a track's recorded data really ends.
 */
#include "support/controllers/SimTracks.h"

#include <algorithm>

namespace simtracks {

namespace {

std::vector<std::uint8_t> TextOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string TextIn(const std::vector<std::uint8_t>& payload)
{
    return std::string(payload.begin(), std::find(payload.begin(), payload.end(), std::uint8_t{0}));
}

} // namespace

// The high half of a type byte tells what follows it: two values for 1 and 4, one for 2, nothing
// for D, and for 3 a value, a count and that many values. E ends the stream. In 20 C0 E0 E0 the
// first E0 is an escaped value and the second the end, so the size is 4.
std::size_t StreamSize(const std::vector<std::uint8_t>& data)
{
    // Each byte after a type byte may come with the escape 0xC0 before it.
    std::size_t at = 0;
    // May step past the end of cut-off data, which is why each read checks `at` first and the
    // result still never exceeds the data.
    auto skip = [&] {
        if (at < data.size() && data[at] == 0xC0)
            ++at;
        ++at;
    };
    while (at < data.size()) {
        const std::uint8_t type = data[at++];
        switch (type >> 4) {
        case 0x1:
        case 0x4:
            skip();
            skip();
            break;
        case 0x2:
            skip();
            break;
        case 0x3: {
            skip();
            // The count may be escaped too; stepping over the escape keeps 0xC0 from being taken
            // for the count.
            if (at < data.size() && data[at] == 0xC0)
                ++at;
            const std::size_t count = at < data.size() ? data[at] : 0;
            ++at;
            for (std::size_t i = 0; i < count; ++i)
                skip();
            break;
        }
        case 0xD:
            break;
        case 0xE:
            return at;
        default:
            // The length of an unknown record can't be told, so the walk stops and counts the
            // whole data.
            return data.size();
        }
    }
    return data.size();
}

bool Answer(STracks& tracks, simstorage::SStorage& storage, const simcodec::SFrame& frame,
            std::vector<std::uint8_t>& out, bool& getter)
{
    getter = false;
    const std::vector<std::uint8_t>& in = frame.payload;
    switch (frame.command) {
    case 136:
        out = simcodec::Little32(tracks.memories);
        getter = true;
        return true;
    case 137:
        tracks.memories = simcodec::ReadLittle32(in);
        return true;
    case 140:
        out = simcodec::Little32(tracks.trigger);
        getter = true;
        return true;
    case 141:
        tracks.trigger = simcodec::ReadLittle32(in);
        return true;
    case 142:
        out = simcodec::Little32(tracks.sampleRate);
        getter = true;
        return true;
    case 143:
        tracks.sampleRate = simcodec::ReadLittle32(in);
        return true;
    case 144:
        out = TextOf(tracks.source);
        getter = true;
        return true;
    case 145:
        tracks.source = TextIn(in);
        return true;
    case 146:
        // Only counted: settings and memories stay as they are.
        ++tracks.cleared;
        return true;
    case 288:
        out = tracks.intensityMap;
        // Pads or cuts the reply alone; the stored map keeps the length it came with.
        out.resize(1024, 0);
        getter = true;
        return true;
    case 289:
        tracks.intensityMap = in;
        return true;
    case 297:
        ++tracks.modeDefaults;
        return true;
    case 344:
        out = TextOf(tracks.mode);
        getter = true;
        return true;
    case 345:
        tracks.mode = TextIn(in);
        return true;
    case 147:
    case 149:
    case 150:
    case 151:
    case 152:
        break;
    default:
        return false;
    }
    // A memory's getters: an empty memory answers empty values.
    const auto found = storage.memories.find(frame.index1);
    // Searching with find instead of [] keeps a mere question from adding a memory to the map.
    // `empty` has to live as long as the reference that may point to it.
    const simstorage::SMemory empty;
    const simstorage::SMemory& memory = found != storage.memories.end() ? found->second : empty;
    getter = true;
    switch (frame.command) {
    case 147:
        out = TextOf(memory.label);
        break;
    case 149:
        // A version that isn't two bytes long is answered as 0, 0.
        out = memory.version.size() == 2 ? memory.version : std::vector<std::uint8_t>{0, 0};
        break;
    case 150:
        out = simcodec::Little32(memory.frames);
        break;
    case 151:
        // Fast blocks are filled up with 0xFF: the stream ends at its end byte.
        out = simcodec::Little32(static_cast<std::uint32_t>(StreamSize(memory.data)));
        break;
    // Only 152 gets here, since the first switch lets no other command through.
    default:
        out = simcodec::Little32(memory.sampleRate);
        break;
    }
    return true;
}

} // namespace simtracks
