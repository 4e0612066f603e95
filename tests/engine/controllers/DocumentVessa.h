#pragma once
// A controller driver without a worker, of a chosen model and firmware,
// whose queue starts empty: the configuration document's tests read what
// it queues.
#include "engine/controllers/Vessa.h"
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"

#include <optional>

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
