#pragma once
#include "engine/network/BaseUdpManager.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <deque>

class CMacro;
class CProxy;

// The user interface's mirror of the plain-UDP part: the received and sent
// lists as the engine counts them, newest first, and the port. Observers
// hear 271 and 272 when a record is refreshed, 273 and 274 when a list
// changes, 193 when the port changes and 6 when it goes.
class CPrxUdpManager : public CSubject, public CBaseUdpManager
{
public:
    static constexpr std::uint32_t kNotifyPort = 193;
    static constexpr std::uint32_t kNotifyReceivedRecord = 271;
    static constexpr std::uint32_t kNotifySentRecord = 272;
    static constexpr std::uint32_t kNotifyReceived = 273;
    static constexpr std::uint32_t kNotifySent = 274;

    explicit CPrxUdpManager(CProxy* hub);
    ~CPrxUdpManager() override;

    void HandleMacro(const CMacro& macro);

    // Asks the engine for the port with an undoable batch.
    void SetPort(std::uint16_t port);
    // Asks the engine for the port, for a window that shows it; the stored
    // port follows the answer.
    void AskPort();
    std::uint16_t GetPort() const { return m_port; }
    // Asks the engine to empty both lists; they empty when its counts come.
    void ClearLists();

private:
    void Request(std::int32_t command, std::int32_t index0 = -1);
    // Follows the engine's count and asks for every record again.
    void FollowCount(std::deque<CUdpMessage>& list, std::uint32_t count, std::int32_t recordCommand,
                     std::uint32_t notification);
    void Refresh(std::deque<CUdpMessage>& list, const CMacro& macro, std::uint32_t notification);
    void Keep(std::deque<CUdpMessage>& list, const CMacro& macro, std::uint32_t notification);

    CProxy* m_hub = nullptr;
    std::uint16_t m_port = 0;
};
