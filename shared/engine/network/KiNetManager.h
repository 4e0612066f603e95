#pragma once
#include "engine/EnginePart.h"
#include "engine/network/BaseKiNetManager.h"
#include "engine/network/BaseUdpServer.h"
#include "utils/system/Mutex.h"

#include <cstdint>
#include <string>

class CUniverseManager;

// The KiNet part (object type 165). The engine builds and initialises it
// with the other network parts, but it is never started: it opens no
// socket, runs no thread, sends and receives nothing and answers no macro.
class CKiNetManager : public CBaseUdpServer, public CBaseKiNetManager, public CEnginePart
{
public:
    static constexpr std::int32_t kObjectType = 165;
    static constexpr std::uint16_t kRate = 40;

    explicit CKiNetManager(CEnginePart* parent);
    ~CKiNetManager() override;

    // Takes the universe manager and the bind address text; starts nothing.
    void Init(CUniverseManager* universes, const std::string& bindAddress);

    void OnMacro(const CMacro& macro) override;

    CUniverseManager* GetUniverseManager() const { return m_universes; }

private:
    CUniverseManager* m_universes = nullptr;
    CMutex m_mutex;
};
