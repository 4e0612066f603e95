/*
 * Sets port and rate at construction and keeps what Init hands over without starting anything;
 * macros are taken and ignored.
 */
#include "engine/network/CITPManager.h"

CCITPManager::CCITPManager(CEnginePart* parent)
    : CEnginePart(parent, kObjectType)
{
    SetPort(kPort);
    SetRate(kRate);
}

CCITPManager::~CCITPManager()
{
    Run(false);
}

void CCITPManager::Init(CUniverseManager* universes, const std::string& bindAddress)
{
    m_universes = universes;
    SetBindAddressText(bindAddress);
}

void CCITPManager::OnMacro(const CMacro&)
{
}
