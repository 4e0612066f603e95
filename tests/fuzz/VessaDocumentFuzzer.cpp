// libFuzzer entry for saved controller configurations: the first four
// bytes pick the section mask, the fifth the controller the document
// belongs to, the rest is read as a configuration file. What was read,
// saved, loaded and saved again must give the same bytes, and the same
// messages to restore the controller's own show (unless the file held
// characters XML does not allow, saved as U+FFFD, or bytes that are not
// UTF-8, saved as their Latin-1 characters).
//
// The fifth byte: bit 7 set, no controller; otherwise the low four bits
// the model (modulo 15), bits 4 and 5 the protocol the controller speaks
// (0.3.0, 0.4.0, 0.6.0, 0.6.0) and bit 6 its firmware (1.26, else 1.25), so
// that each model writes the sections it owns (a Brendix1 its console, a
// Vandro or a Keltor its patch and cuelists) in each protocol's form.

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaDocument.h"
#include "utils/text/Utf8Text.h"

#include "FuzzSupport.h"
#include "VessaFuzzOwner.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The driver of the fifth byte's model, told its protocol and firmware as
// a controller's replies would; no worker, so nothing is sent.
CVessa* DriverOf(std::uint8_t pick)
{
    static CVessaFuzzOwner owner;
    static std::array<std::unique_ptr<CVessa>, 15> drivers;
    if (pick & 0x80)
        return nullptr;
    auto& driver = drivers[static_cast<std::size_t>((pick & 0x0F) % 15)];
    if (!driver)
        driver = std::make_unique<CVessa>(&owner, CIpAddress(), (pick & 0x0F) % 15);
    static const std::uint8_t kProtocolMinor[] = {3, 4, 6, 6};
    CVessaMessage protocol(204);
    protocol.SetDataFromBytes({0, kProtocolMinor[(pick >> 4) & 3]});
    driver->HandleReply(protocol);
    CVessaMessage firmware(9);
    firmware.SetDataFromBytes({1, static_cast<std::uint8_t>(pick & 0x40 ? 26 : 25)});
    driver->HandleReply(firmware);
    driver->ClearRequests();
    fuzz::Check(driver->GetVersionProtocol() == CVersionNumber(0, kProtocolMinor[(pick >> 4) & 3], 0),
                "the driver speaks the protocol picked");
    return driver.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    // As the program reads every file once the file manager exists.
    TiXmlBase::SetCondenseWhiteSpace(false);
    const auto mask = static_cast<std::int32_t>(std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                                                std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24);
    CVessa* controller = DriverOf(data[4]);
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
    CVessaDocument first(controller);
    // Kept from input to input: a Brendix1's console alone makes thousands
    // of messages of a kilobyte each.
    static std::vector<CVessaMessage> messages;
    messages.clear();
    first.LoadText(text, mask);
    first.AppendSetMessages(mask, messages);
    const std::string saved = first.ToText();

    CVessaDocument second(controller);
    std::string reason;
    fuzz::Check(second.LoadText(saved, mask, &reason), "a saved document loads: " + reason);
    messages.clear();
    second.AppendSetMessages(mask, messages);
    // Bytes that are not UTF-8 are saved as the Latin-1 characters they
    // stand for, two bytes each, and a field they lengthen past its limit is
    // cut when read again: such a document is checked from its saved form on.
    const bool changedBySaving = !IsValidUtf8(text) || fuzz::MayHoldCharactersXmlRefuses(text);
    const std::string resaved = second.ToText();
    if (resaved != saved && !changedBySaving)
        fuzz::Fail("saved, loaded and saved again gives other bytes:\n" + saved + "\n----\n" + resaved);

    // The controller's own show (every section but the settings, which
    // send only what a file names) is restored alike from either.
    constexpr std::int32_t kSettings = 1;
    messages.clear();
    first.AppendSetMessages(mask & ~kSettings, messages);
    static std::vector<CVessaMessage> again;
    again.clear();
    second.AppendSetMessages(mask & ~kSettings, again);
    fuzz::Check(changedBySaving ||
                    std::equal(messages.begin(), messages.end(), again.begin(), again.end(), CVessaMessage::Equals),
                "the saved document restores its own show with the same messages");
    if (controller)
        controller->ClearRequests();
    return 0;
}
