/*
 * Sets the rate at construction and keeps what Init hands over without starting anything; macros
 * are taken and ignored.
 */
#include "engine/network/KiNetManager.h"

CKiNetManager::CKiNetManager(CEnginePart* parent)
    : CEnginePart(parent, kObjectType)
{
    SetRate(kRate);
}

CKiNetManager::~CKiNetManager()
{
    Run(false);
}

void CKiNetManager::Init(CUniverseManager* universes, const std::string& bindAddress)
{
    m_universes = universes;
    SetBindAddressText(bindAddress);
}

void CKiNetManager::OnMacro(const CMacro&)
{
}
