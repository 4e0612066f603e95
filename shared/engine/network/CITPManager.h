#pragma once
#include "engine/EnginePart.h"
#include "engine/network/BaseCITPManager.h"
#include "engine/network/BaseUdpServer.h"
#include "utils/system/Mutex.h"

#include <cstdint>
#include <string>

class CUniverseManager;

// The CITP part (object type 166), set to port 4811. The engine builds and
// initialises it with the other network parts, but it is never started: it
// opens no socket, runs no thread, sends and receives nothing and answers no
// macro.
class CCITPManager : public CBaseUdpServer, public CBaseCITPManager, public CEnginePart
{
public:
    static constexpr std::int32_t kObjectType = 166;
    static constexpr std::uint16_t kRate = 40;
    static constexpr std::uint16_t kPort = 4811;

    explicit CCITPManager(CEnginePart* parent);
    ~CCITPManager() override;

    // Takes the universe manager and the bind address text; starts nothing.
    void Init(CUniverseManager* universes, const std::string& bindAddress);

    void OnMacro(const CMacro& macro) override;

    CUniverseManager* GetUniverseManager() const { return m_universes; }

private:
    CUniverseManager* m_universes = nullptr;
    CMutex m_mutex;
};
