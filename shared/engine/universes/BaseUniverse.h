#pragma once
#include "utils/fixtures/UniverseAddress.h"
#include "utils/net/IpAddress.h"

#include <cstdint>
#include <string>

class CMacroBatch;

// The settings of one DMX universe that the engine universe and its mirror
// on the user-interface side share. It has no setters: the engine universe
// and the proxy write the fields themselves.
class CBaseUniverse
{
public:
    CBaseUniverse();
    CBaseUniverse(const CBaseUniverse&) = default;

    // The clipboard's copy: label, connection, Art-Net destination, sub-universe
    // and switch only; the target keeps its sACN settings, subnet-valid flag and master.
    static CBaseUniverse CBaseUniverseOfProxy(const CBaseUniverse& proxy);
    CBaseUniverse& CopyForClipboard(const CBaseUniverse& other);
    // A whole copy.
    CBaseUniverse& operator=(const CBaseUniverse&) = default;

    // Appends to the batch's forward list the macros that give the universe
    // at the position the record's label, connection, Art-Net destination,
    // sub-universe and Art-Net switch.
    static void AddPasteMacros(const CBaseUniverse& record, CMacroBatch& batch, std::int32_t position);

    std::string GetLabel() const { return m_label; }
    CUniverseAddress GetConnection() const { return m_connection; }
    CIpAddress GetArtNetDestination() const { return m_artNetDestination; }
    std::uint8_t GetArtNetSubnet() const { return m_artNetSubnet; }
    bool GetArtNetEnabled() const { return m_artNetEnabled; }
    std::int32_t GetSacnUniverse() const { return m_sacnUniverse; }
    bool GetSacnEnabled() const { return m_sacnEnabled; }
    bool GetSubnetValid() const { return m_subnetValid; }
    bool GetMaster() const { return m_master; }

    // "Disabled", or the destination's octets, " @ " and the sub-universe as "%u.%u".
    std::string GetArtNetText() const;
    // "Disabled", or "Universe " and the sACN universe as an unsigned number.
    std::string GetSacnText() const;

protected:
    std::string m_label;
    CUniverseAddress m_connection;
    CIpAddress m_artNetDestination;
    std::uint8_t m_artNetSubnet = 0;
    bool m_artNetEnabled = false;
    std::int32_t m_sacnUniverse = 1;
    bool m_sacnEnabled = false;
    bool m_subnetValid = false;
    bool m_master = true;
};
