/*
 * Keeps the settings of a universe and turns them into display text, a clipboard copy or a list of
 * macros. For copy and paste, CopyForClipboard takes over five of the fields and AddPasteMacros
 * later writes one set command for each of those five. The two lists must stay in step, or a
 * copied setting would not be pasted.
 */
#include "engine/universes/BaseUniverse.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/network/ArtNetPortAddress.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddressText.h"

#include <cstdio>

CBaseUniverse::CBaseUniverse()
{
    // All bits set is the IPv4 broadcast address, 255.255.255.255.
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
    // The longest text is 9 characters plus 10 digits and the terminator, 20 bytes in all.
    char text[32];
    std::snprintf(text, sizeof(text), "Universe %u", static_cast<unsigned>(m_sacnUniverse));
    return text;
}

void CBaseUniverse::AddPasteMacros(const CBaseUniverse& record, CMacroBatch& batch, std::int32_t position)
{
    // Each macro carries the target's position as its first index, not that of the copied
    // universe.
    auto add = [&batch, position](std::int32_t command, const CArgument& value) {
        CMacro macro(EObjectType::Universe, command);
        macro.SetIndex0(position);
        macro.SetValue(value);
        batch.Add(macro);
    };
    add(ECommand::SetLabel, CArgument::CArgumentOfString(record.m_label));
    add(ECommand::ccSetConnection, CArgument::CArgumentOfConnection(record.m_connection));
    add(ECommand::ccSetIp, CArgument::CArgumentOfIpAddress(record.m_artNetDestination));
    add(ECommand::ccSetSubnet, CArgument::CArgumentOfUnsigned(record.m_artNetSubnet));
    add(ECommand::ccSetEnableArtNet, CArgument::CArgumentOfBool(record.m_artNetEnabled));
}
