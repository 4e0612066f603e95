// libFuzzer entry for saved controller configurations: the first four
// bytes pick the section mask, the rest is read as a configuration file.
// What was read, saved, loaded and saved again must give the same bytes.

#include "engine/controllers/VessaDocument.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const auto mask = static_cast<std::int32_t>(std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                                                std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24);
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    CVessaDocument first(nullptr);
    std::vector<CVessaMessage> messages;
    first.LoadText(text, mask);
    first.AppendSetMessages(mask, messages);
    const std::string saved = first.ToText();

    CVessaDocument second(nullptr);
    std::string reason;
    fuzz::Check(second.LoadText(saved, mask, &reason), "a saved document loads: " + reason);
    second.AppendSetMessages(mask, messages);
    fuzz::Check(second.ToText() == saved, "saved, loaded and saved again gives the same bytes");
    return 0;
}
