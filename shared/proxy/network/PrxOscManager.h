#pragma once
#include "engine/network/BaseOscManager.h"
#include "engine/network/OscItem.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <deque>

class CMacro;
class CProxy;

// The user interface's mirror of the OSC part: the last 20 received and the
// last 20 sent messages, newest first, and the port. Observers hear 273 and
// 274 when a list changes, 193 when the port changes and 6 when it goes.
class CPrxOscManager : public CSubject, public CBaseOscManager
{
public:
    static constexpr std::uint32_t kListLimit = 20;
    static constexpr std::uint32_t kNotifyPort = 193;
    static constexpr std::uint32_t kNotifyReceived = 273;
    static constexpr std::uint32_t kNotifySent = 274;

    explicit CPrxOscManager(CProxy* hub);
    ~CPrxOscManager() override;

    void HandleMacro(const CMacro& macro);

    // Asks the engine for the port with an undoable batch; the stored port
    // follows the engine's answer.
    void SetPort(std::uint16_t port);
    // Asks the engine for the port, for a window that shows it; the stored
    // port follows the answer.
    void AskPort();
    std::uint16_t GetPort() const { return m_port; }

    void ClearReceived();
    void ClearSent();
    std::uint32_t GetReceivedCount() const { return static_cast<std::uint32_t>(m_received.size()); }
    std::uint32_t GetSentCount() const { return static_cast<std::uint32_t>(m_sent.size()); }
    // The empty record for an index out of range.
    COscItem GetReceived(std::uint32_t index) const;
    COscItem GetSent(std::uint32_t index) const;

private:
    void Keep(std::deque<COscItem>& list, const CMacro& macro);
    void Request(std::int32_t command);

    CProxy* m_hub = nullptr;
    std::deque<COscItem> m_received;
    std::deque<COscItem> m_sent;
    std::uint16_t m_port = 0;
};
