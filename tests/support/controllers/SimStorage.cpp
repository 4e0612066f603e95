/*
 * Plays the clocks, the calibration and the recording memories of a storage controller. Memory
 * commands are handled first, on the memory that index1 names, and are logged there; the others
 * read or write fields of the storage itself. An upload begins with 160, which empties the stream,
 * goes on with slow (161) or fast (177) blocks and closes with 162. Command 159 announces a slow
 * upload, and the next 160 takes the announcement back.
 */
#include "support/controllers/SimStorage.h"

#include <algorithm>

namespace simstorage {

namespace {

// Wraps at midnight, then splits: 45296 seconds give 12, 34, 56.
std::vector<std::uint8_t> Hms(std::uint32_t seconds)
{
    seconds %= 86400;
    return {std::uint8_t(seconds / 3600), std::uint8_t(seconds / 60 % 60), std::uint8_t(seconds % 60)};
}

// Writes the bytes at the offset, growing the memory as needed.
void Put(SMemory& memory, std::size_t offset, const std::vector<std::uint8_t>& bytes)
{
    // Blocks may come in any order: a gap before the offset reads 0xFF until its own block fills
    // it.
    if (memory.data.size() < offset + bytes.size())
        memory.data.resize(offset + bytes.size(), 0xFF);
    std::copy(bytes.begin(), bytes.end(), memory.data.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Has to list the same commands as the inner switch in Answer; one left out here would never reach
// its case there.
bool IsMemoryCommand(std::uint16_t command)
{
    switch (command) {
    case 148:
    case 151:
    case 153:
    case 155:
    case 160:
    case 161:
    case 162:
    case 173:
    case 177:
    case 178:
        return true;
    default:
        return false;
    }
}

} // namespace

bool Answer(SStorage& storage, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter)
{
    getter = false;
    const std::vector<std::uint8_t>& in = frame.payload;
    if (IsMemoryCommand(frame.command)) {
        // The first command for an index creates its memory, even if that command only reads.
        SMemory& memory = storage.memories[frame.index1];
        memory.commands.push_back(frame.command);
        switch (frame.command) {
        case 148:
            memory.label.assign(in.begin(), std::find(in.begin(), in.end(), std::uint8_t{0}));
            break;
        case 151:
            out = simcodec::Little32(static_cast<std::uint32_t>(memory.data.size()));
            getter = true;
            break;
        case 153:
            memory.sampleRate = simcodec::ReadLittle32(in);
            break;
        case 155:
            memory.loop = simcodec::ReadLittle32(in);
            break;
        case 160:
            // The label, loop and sample rate survive a new upload; the stream, block count and
            // end marks start afresh.
            memory.version = in;
            memory.fast = frame.index3 == 1;
            memory.data.clear();
            memory.blocks = 0;
            memory.ended = false;
            memory.frames = 0;
            storage.slowAnnounced = false;
            break;
        case 161:
            // Slow block 3 starts at byte 384, while fast block 3 (177) starts at 3072.
            Put(memory, std::size_t(frame.index2) * 128, in);
            ++memory.blocks;
            break;
        case 162:
            memory.ended = true;
            memory.lastBlock = frame.index2;
            memory.frames = simcodec::ReadLittle32(in);
            break;
        case 173:
            memory = SMemory{};
            ++memory.erased;
            break;
        case 177:
            Put(memory, std::size_t(frame.index2) * 1024, in);
            ++memory.blocks;
            break;
        case 178: {
            const std::size_t offset = std::size_t(frame.index2) * 1024;
            // Reads past the end of the stream give 0xFF, so the reply is 1024 bytes even for an
            // empty memory.
            out.assign(1024, 0xFF);
            for (std::size_t i = 0; i < 1024 && offset + i < memory.data.size(); ++i)
                out[i] = memory.data[offset + i];
            getter = true;
            break;
        }
        default:
            break;
        }
        return true;
    }
    switch (frame.command) {
    case 13:
        // The year goes high byte first: 2026 is sent as 7, 234.
        out = {std::uint8_t(storage.year >> 8), std::uint8_t(storage.year & 0xFF), storage.month, storage.day};
        getter = true;
        return true;
    case 14:
        if (in.size() == 4) {
            storage.year = std::uint16_t(in[0] << 8 | in[1]);
            storage.month = in[2];
            storage.day = in[3];
        }
        return true;
    case 15:
        out = Hms(storage.controllerSeconds);
        getter = true;
        return true;
    case 16:
        // Hours above 23 are stored unchecked and wrap only when read: 24, 0, 0 is answered as 0,
        // 0, 0.
        if (in.size() == 3)
            storage.controllerSeconds = std::uint32_t(in[0]) * 3600 + in[1] * 60u + in[2];
        return true;
    case 19:
        out = simcodec::Little32(storage.calibration);
        getter = true;
        return true;
    case 20:
        storage.calibration = simcodec::ReadLittle32(in);
        return true;
    case 23:
        out = Hms(storage.referenceSeconds);
        getter = true;
        return true;
    case 159:
        storage.slowAnnounced = true;
        return true;
    default:
        return false;
    }
}

} // namespace simstorage
