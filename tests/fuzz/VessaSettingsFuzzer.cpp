// libFuzzer entry for the settings decoder: every input is a run of
// replies (command, index and length bytes, then the payload), decoded into
// one record whose lists are then built.

#include "engine/controllers/VessaSettings.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVessaSettings settings(nullptr);
    std::size_t at = 0;
    if (size > 0)
        settings.SetModel(data[at++] % 15, CVersionNumber(1, 25, 0));
    while (at + 4 <= size) {
        CVessaMessage reply(std::uint32_t(data[at]) << 8 | data[at + 1], data[at + 2]);
        const std::size_t length = std::min<std::size_t>(data[at + 3], size - at - 4);
        // An exact-size copy, so that the sanitizer sees a read past the payload.
        const std::vector<std::uint8_t> payload(data + at + 4, data + at + 4 + length);
        reply.SetDataFromBytes(payload);
        reply.SetLength(data[at + 3]);
        settings.ApplyReply(reply);
        at += 4 + length;
    }
    std::vector<CVessaMessage> messages;
    settings.GetReadRequests(messages);
    settings.GetWriteRequests(messages);
    settings.GetFactoryRequests(messages);
    for (const CVessaMessage& message : messages)
        fuzz::Check(message.GetLength() <= CVessaMessage::kMaxShortData, "a set message fits its payload");
    return 0;
}
