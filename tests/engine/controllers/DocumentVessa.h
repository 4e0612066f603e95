#pragma once
// A controller driver without a worker, of a chosen model and firmware,
// whose queue starts empty: the configuration document's tests read what
// it queues.
#include "engine/controllers/Vessa.h"
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"

#include <cstdio>
#include <optional>
#include <string>

class CDocumentVessa : public CVessa
{
public:
    CDocumentVessa(CVessaOwner* owner, std::int32_t model, CVersionNumber firmware = CVersionNumber(1, 25, 0),
                   std::optional<CVersionNumber> protocol = std::nullopt)
        : CVessa(owner, Address(), model)
    {
        m_versionFirmware = firmware;
        if (protocol)
            m_versionProtocol = *protocol;
        ClearRequests();
    }
    static CIpAddress Address()
    {
        CIpAddress address;
        address.Parse("127.0.0.5:16946");
        return address;
    }
};

// Bytes of a payload in lower-case hexadecimal, as python3's bytes.hex() writes them.
inline std::string HexOf(const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    char pair[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}
