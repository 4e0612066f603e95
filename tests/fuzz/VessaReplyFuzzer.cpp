// libFuzzer entry for the driver's reply handling: every input is read as a
// controller's datagram and handed to a driver of the model its first byte
// picks, as the engine thread would; the driver's fields stay in range.

#include "engine/controllers/Vessa.h"

#include "FuzzSupport.h"
#include "VessaFuzzOwner.h"

#include <array>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CVessaFuzzOwner owner;
    // No worker: the driver handles replies exactly as on the engine thread.
    static std::array<std::unique_ptr<CVessa>, 15> drivers;
    if (size < 1)
        return 0;
    const std::int32_t model = data[0] % 15;
    auto& driver = drivers[static_cast<std::size_t>(model)];
    if (!driver)
        driver = std::make_unique<CVessa>(&owner, CIpAddress(), model);
    const std::vector<std::uint8_t> datagram(data + 1, data + size);
    CVessaMessage reply;
    if (!reply.Read(datagram.data(), datagram.size()))
        return 0;
    driver->HandleReply(reply);
    driver->Tick(0.025f);
    fuzz::Check(driver->GetPortModes().size() == 8, "eight port modes");
    fuzz::Check(driver->GetChunkSize() == 249 || driver->GetChunkSize() == 1074, "a chunk size of the protocol");
    (void)driver->GetInputText();
    if (driver->GetRequestCount() > 10000)
        driver->ClearRequests();
    return 0;
}
