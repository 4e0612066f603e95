#include "engine/universes/BaseUniverse.h"

#include "engine/network/ArtNetPortAddress.h"
#include "utils/net/IpAddressText.h"

#include <cstdio>

CBaseUniverse::CBaseUniverse()
{
    m_artNetDestination.SetHostOrder(0xFFFFFFFFu);
    m_artNetDestination.SetPort(0);
}

CBaseUniverse CBaseUniverse::CBaseUniverseOfProxy(const CBaseUniverse& proxy)
{
    CBaseUniverse record;
    record.CopyForClipboard(proxy);
    return record;
}

CBaseUniverse& CBaseUniverse::CopyForClipboard(const CBaseUniverse& other)
{
    m_label = other.m_label;
    m_connection = other.m_connection;
    m_artNetDestination = other.m_artNetDestination;
    m_artNetSubnet = other.m_artNetSubnet;
    m_artNetEnabled = other.m_artNetEnabled;
    return *this;
}

std::string CBaseUniverse::GetArtNetText() const
{
    if (!m_artNetEnabled)
        return "Disabled";
    return FormatIpAddress(m_artNetDestination) + " @ " + ArtNetPortAddressToText(m_artNetSubnet, false);
}

std::string CBaseUniverse::GetSacnText() const
{
    if (!m_sacnEnabled)
        return "Disabled";
    char text[32];
    std::snprintf(text, sizeof(text), "Universe %u", static_cast<unsigned>(m_sacnUniverse));
    return text;
}
