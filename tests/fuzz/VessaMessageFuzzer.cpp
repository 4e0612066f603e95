// libFuzzer entry for the controller message reader: every input is read as
// a datagram from a controller, and every message read is written back, so
// that a declared payload reaching past the datagram or the payload area shows.

#include "engine/controllers/VessaMessage.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy: the sanitizer sees any byte read past its end.
    const std::vector<std::uint8_t> datagram(data, data + size);
    CVessaMessage message;
    if (!message.Read(datagram.data(), datagram.size())) {
        fuzz::Check(size < 5, "a datagram of five bytes or more is read");
        return 0;
    }
    const std::size_t length = message.GetWireLength();
    fuzz::Check(length <= CVessaMessage::kHeaderSize + CVessaMessage::kDataSize, "the wire length fits the area");
    std::vector<std::uint8_t> written(length);
    fuzz::Check(message.Write(written.data()) == length, "Write writes the wire length");
    CVessaMessage again;
    fuzz::Check(again.Read(written.data(), written.size()), "a written message reads again");
    fuzz::Check(again.GetCommand() == (message.GetCommand() & 0xFFFFu), "the command survives");
    (void)message.GetText();
    (void)CVessaMessage::MatchesRequest(message, again);
    (void)CVessaMessage::Equals(message, again);
    return 0;
}
