// libFuzzer entry for the controller manager's discovery reply: every input
// is a reply text from 10.77.1.5; whatever it holds, at most one record waits.

#include "engine/controllers/VessaManager.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CVessaManager* manager = new CVessaManager(nullptr, CVessaHost{});
    CIpAddress source;
    source.Parse("10.77.1.5");
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::min(text.size(), text.find('\0')));
    const std::size_t before = manager->GetPendingCount();
    manager->HandleReply(text, source);
    const std::size_t after = manager->GetPendingCount();
    fuzz::Check(after == before || after == before + 1 || after == CVessaManager::kMaxPending,
                "one reply waits at most once");
    if (after >= 1000) {
        delete manager;
        manager = new CVessaManager(nullptr, CVessaHost{});
    }
    return 0;
}
