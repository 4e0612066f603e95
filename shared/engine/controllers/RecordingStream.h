#pragma once
#include <cstdint>
#include <vector>

class CVersionNumber;
class CVessaMessage;
class TiXmlElement;

// A recorded DMX sequence as a controller memory keeps it: per frame the
// change records of its channels (channel = port x 512 + slot, its high
// four bits in the record's type byte), each frame closed by 0xD0 and the
// stream by 0xE0.
//
//   0x1n low value        one channel set to a value other than 0
//   0x2n low              one channel set to 0
//   0x3n low count v...   a run of 1 to 32 channels with their values
//   0x4n low count        a run of 1 to 32 channels set to 0
//
// Every byte after a type byte whose value is 0xC0, 0xD0 or 0xE0 is
// preceded by the escape byte 0xC0. A stream travels with its size in bytes,
// its number of frames, a sample rate and a version of which major and
// minor are sent.

// True when the stream is as long as the size, every record up to the end
// byte reads whole and the frame markers before it number the frames.
bool IsValidRecordingStream(const std::vector<std::uint8_t>& stream, std::uint32_t fileSize, std::uint32_t frames);

// Adds the stream as base64 text to the element when it is not empty and
// valid; otherwise adds nothing.
void WriteRecordingText(TiXmlElement& element, const std::vector<std::uint8_t>& stream, std::uint32_t fileSize,
                        std::uint32_t frames);

// The messages that store the stream into a memory: an empty stream erases
// it (173). Fast: 160, 153, 1,024-byte blocks of 177 (the last filled up
// with 0xFF) and 162, all with index3 1, or nothing for a stream that is not
// valid. Slow: 159, then for a valid stream 160, 128-byte blocks of 161, 162
// and 153, all with index3 0.
void AppendRecordingUpload(std::vector<CVessaMessage>& messages, std::uint16_t memory,
                           const std::vector<std::uint8_t>& stream, std::uint32_t fileSize, std::uint32_t frames,
                           std::uint32_t sampleRate, const CVersionNumber& version, bool fast);

// The requests that download a memory of the size a file-size reply (151)
// gave: 1,024-byte blocks (178) or 128-byte ones (158), numbered from 0.
// The size is first held to the capacity of one memory; returns the size
// held, the file size the download then fills.
std::uint32_t AppendRecordingDownload(std::vector<CVessaMessage>& messages, std::uint16_t memory,
                                      std::uint32_t fileSize, std::uint32_t capacity, bool wholeBlocks);

// Takes one block reply of a download (158 or 178): a block other than the
// next one expected is ignored; otherwise its bytes are appended while the
// stream is shorter than the file size and the next block is expected.
// Next block -1: no download began, every block is ignored.
void AppendRecordingBlock(const CVessaMessage& reply, std::vector<std::uint8_t>& stream, std::int32_t& nextBlock,
                          std::uint32_t fileSize);
