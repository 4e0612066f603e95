/*
 * Plays the recorder's side of settings, uploads and downloads. Answer deals with the
 * recorder-wide commands first, then picks a memory by index1. An upload runs from 160 through
 * blocks of 161 or 177 to 162; its bytes gather in the transfers and replace the memory's stream
 * at 162, so reads in between still give the old stream. The transfer counters record which block
 * form was used.
 */
#include "support/controllers/SimRecorder.h"

#include <algorithm>

namespace simrecorder {

namespace {

std::string TextOf(const std::vector<std::uint8_t>& payload)
{
    return std::string(payload.begin(), std::find(payload.begin(), payload.end(), std::uint8_t{0}));
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Writes the bytes at the offset, growing the upload as needed.
void Put(std::vector<std::uint8_t>& upload, std::size_t offset, const std::vector<std::uint8_t>& bytes)
{
    // Any gap is filled with 0xFF: a block at offset 2,048 after a first one of 1,024 bytes leaves
    // bytes 1,024 to 2,047 as 0xFF until their own block arrives.
    if (upload.size() < offset + bytes.size())
        upload.resize(offset + bytes.size(), 0xFF);
    std::copy(bytes.begin(), bytes.end(), upload.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool IsMemoryCommand(std::uint16_t command)
{
    // 159 is left out because Answer counts it before a memory is chosen.
    return (command >= 147 && command <= 162 && command != 159) || command == 173 || command == 177 ||
           command == 178 || command == 194 || command == 195;
}

} // namespace

bool Answer(SRecorder& recorder, STransfers& transfers, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out,
            bool& getter)
{
    getter = false;
    const std::vector<std::uint8_t>& in = frame.payload;
    // A set stores the value and leaves out alone; a payload under four bytes stores 0.
    auto number = [&](std::uint32_t& field, bool set) {
        if (set)
            field = simcodec::ReadLittle32(in);
        else
            out = simcodec::Little32(field);
        getter = !set;
        return true;
    };
    auto text = [&](std::string& field, bool set) {
        if (set)
            field = TextOf(in);
        else
            out = Bytes(field);
        getter = !set;
        return true;
    };
    switch (frame.command) {
    case 132:
    case 133:
        return number(recorder.routeDmx, frame.command == 133);
    case 134:
    case 135:
        return number(recorder.routeArtnet, frame.command == 135);
    case 136:
    case 137:
        return number(recorder.memories, frame.command == 137);
    case 138:
    case 139:
        return text(recorder.precedence, frame.command == 139);
    case 140:
    case 141:
        return number(recorder.trigger, frame.command == 141);
    case 142:
    case 143:
        return number(recorder.sampleRate, frame.command == 143);
    case 144:
    case 145:
        return text(recorder.source, frame.command == 145);
    // Acknowledged without any effect on the recorder.
    case 146:
        return true;
    case 159:
        ++transfers.slowAnnouncements;
        return true;
    default:
        break;
    }
    if (!IsMemoryCommand(frame.command))
        return false;
    // Memories the recorder does not have are acknowledged and kept nowhere.
    if (frame.index1 >= recorder.recordings.size())
        return true;
    SRecording& memory = recorder.recordings[frame.index1];
    // Shares index1 with the recordings; both arrays have 16 entries, so the check above covers
    // this access too.
    std::vector<std::uint8_t>& upload = transfers.uploading[frame.index1];
    switch (frame.command) {
    case 147:
    case 148:
        return text(memory.label, frame.command == 148);
    case 149:
        out = memory.version;
        getter = true;
        return true;
    case 150:
        return number(memory.frames, false);
    case 151:
        // Counts the finished stream, not the bytes of an upload under way.
        out = simcodec::Little32(static_cast<std::uint32_t>(memory.stream.size()));
        getter = true;
        return true;
    case 152:
    case 153:
        return number(memory.sampleRate, frame.command == 153);
    case 154:
    case 155:
        return number(memory.loop, frame.command == 155);
    case 156:
    case 157:
        return number(memory.timecode, frame.command == 157);
    case 194:
    case 195:
        return text(memory.timecodeOffset, frame.command == 195);
    case 158: {
        // Index2 counts blocks of 128 bytes. For a stream of 300 bytes, block 2 starts at 256 and
        // gives the last 44; block 3 starts beyond the end and puts nothing into out, yet still
        // counts as a reply.
        const std::size_t offset = std::size_t(frame.index2) * 128;
        if (offset < memory.stream.size())
            out.assign(memory.stream.begin() + static_cast<std::ptrdiff_t>(offset),
                       memory.stream.begin() + static_cast<std::ptrdiff_t>(std::min(offset + 128, memory.stream.size())));
        ++transfers.slowBlocksOut;
        getter = true;
        return true;
    }
    case 178: {
        const std::size_t offset = std::size_t(frame.index2) * 1024;
        // This form answers with a full 1,024 bytes even past the end: block 0 of a 300-byte
        // stream is those 300 followed by 724 of 0xFF.
        out.assign(1024, 0xFF);
        for (std::size_t i = 0; i < 1024 && offset + i < memory.stream.size(); ++i)
            out[i] = memory.stream[offset + i];
        ++transfers.fastBlocksOut;
        getter = true;
        return true;
    }
    case 160:
        // The version changes as soon as the upload begins, while the stream and frame count wait
        // for 162.
        memory.version = in;
        // Remembered until 162, which needs to know whether padding has to be removed.
        transfers.fast[frame.index1] = frame.index3 == 1;
        // Drops what an unfinished upload left behind, so its bytes cannot mix with the new ones.
        upload.clear();
        return true;
    case 161:
        // The block's index fixes its place, so blocks may come in any order and a repeated one
        // overwrites itself.
        Put(upload, std::size_t(frame.index2) * 128, in);
        ++transfers.slowBlocksIn;
        return true;
    case 177:
        Put(upload, std::size_t(frame.index2) * 1024, in);
        ++transfers.fastBlocksIn;
        return true;
    // A 1,500-byte stream sent as two fast blocks gathers 2,048 bytes, and the last 548 are
    // removed here. The slow form keeps its bytes exactly as sent.
    case 162:
        // The fast form's last block is filled up with 0xFF; a stream ends
        // with its end byte or a frame marker, never with 0xFF.
        if (transfers.fast[frame.index1])
            while (!upload.empty() && upload.back() == 0xFF)
                upload.pop_back();
        memory.stream = upload;
        // The frame count is taken from the closing request, not worked out from the stream.
        memory.frames = simcodec::ReadLittle32(in);
        // A second 162 with no blocks before it therefore stores an empty stream.
        upload.clear();
        return true;
    case 173:
        // The label, version and settings of the memory survive an erase, as does an upload under
        // way.
        memory.stream.clear();
        memory.frames = 0;
        ++transfers.erases;
        return true;
    default:
        return true;
    }
}

} // namespace simrecorder
