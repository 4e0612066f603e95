#pragma once
#include "proxy/Subject.h"
#include "proxy/vessa/PrxRecordingCapacity.h"
#include "proxy/vessa/SerialMonitorEntry.h"
#include "utils/net/IpAddress.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CProxy;
class CPrxVessa;
class CWatchSet;

// The user interface's mirror of the engine's controller manager: one
// CPrxVessa per connected controller, in the engine's order, so that a
// mirror's position is its controller's index. The list follows the
// engine's count (surplus mirrors go from the front, new ones are appended)
// and every mirror then asks again for all its values. Beside the mirror it
// keeps the lookups the windows use, the two serial histories of the serial
// monitor (20 lines each, newest first) and the largest recording every
// mastered recording controller can hold.
//
// Observers hear 3 when the list grew or shrank, 273 and 274 when the
// received or sent serial history changed, 6 when the list goes.
//
// User-interface thread only.
class CPrxVessaManager : public CSubject, public CPrxRecordingCapacity
{
public:
    static constexpr std::size_t kSerialHistory = 20;
    // The model number that stands for any model in the lookups.
    static constexpr std::int32_t kAnyModel = 14;
    static constexpr std::int32_t kAnySourceKind = 30;
    static constexpr std::int32_t kAnyTaskFeature = 42;

    explicit CPrxVessaManager(CProxy* hub);
    ~CPrxVessaManager() override;

    // Every macro of object types 93 and 94; those of 94 go to the mirror at
    // the macro's index 0, and are dropped when there is none.
    void Receive(const CMacro& macro);
    void OnMacro(const CMacro& macro);
    // Hands a batch to the engine through the hub; an empty one is dropped.
    void Send(const CMacroBatch& batch);

    // The n-th mirror (from 0) among those of the model; null when none.
    CPrxVessa* GetVessa(std::uint32_t n, std::int32_t model = kAnyModel) const;
    CPrxVessa* GetVessaWithSourceKind(std::uint32_t n, std::int32_t kind) const;
    CPrxVessa* GetVessaWithTaskFeature(std::uint32_t n, std::int32_t feature) const;
    // The first mirror whose address has these four octets; the port is not
    // compared.
    CPrxVessa* FindByAddress(const CIpAddress& address) const;
    std::uint32_t GetCount(std::int32_t model = kAnyModel) const;
    std::uint32_t CountWithSourceKind(std::int32_t kind) const;
    std::uint32_t CountWithTaskFeature(std::int32_t feature) const;
    // The mirror's position among those of the model; -1 when absent.
    std::int32_t IndexOf(const CPrxVessa* vessa, std::int32_t model = kAnyModel) const;

    // The area stops observing what the set holds and the set is emptied;
    // then the area observes the mirrors in list order while the set has
    // room. Without an area the set is only emptied.
    void SelectAll(CObserver* area, CWatchSet* selection) const;

    void AddSerialReceived(const CSerialMonitorEntry& entry);
    void AddSerialSent(const CSerialMonitorEntry& entry);
    void ClearSerialReceived();
    void ClearSerialSent();
    std::uint32_t GetSerialReceivedCount() const { return static_cast<std::uint32_t>(m_received.size()); }
    std::uint32_t GetSerialSentCount() const { return static_cast<std::uint32_t>(m_sent.size()); }
    // Entry n counted from the newest; the default entry beyond the last.
    CSerialMonitorEntry GetSerialReceived(std::uint32_t n) const;
    CSerialMonitorEntry GetSerialSent(std::uint32_t n) const;

    // The smallest recording size over the mirrors of models 0, 6 and 7
    // whose master is this computer; 0 when none qualifies.
    std::uint32_t GetMaximumRecordingSize() const;
    std::uint32_t GetRecordingCapacity() const override { return GetMaximumRecordingSize(); }

    // The machine's addresses the master test compares with; without this
    // call those the application gave the controller manager.
    void SetLocalAddresses(std::vector<CIpAddress> addresses);
    // The four octets equal one of those addresses; the port is not compared.
    bool IsLocalAddress(const CIpAddress& address) const;

private:
    template <typename Test>
    CPrxVessa* NthPassing(std::uint32_t n, const Test& test) const;
    template <typename Test>
    std::uint32_t CountPassing(const Test& test) const;
    void AddSerial(std::deque<CSerialMonitorEntry>& history, const CSerialMonitorEntry& entry,
                   std::uint32_t notice);
    void ClearSerial(std::deque<CSerialMonitorEntry>& history, std::uint32_t notice);
    void ApplyCount(std::uint32_t count);
    std::vector<CIpAddress> GetLocalAddresses() const;

    std::deque<CSerialMonitorEntry> m_received;
    std::deque<CSerialMonitorEntry> m_sent;
    std::vector<std::unique_ptr<CPrxVessa>> m_children;
    CProxy* m_hub;
    bool m_localAddressesGiven = false;
    std::vector<CIpAddress> m_localAddresses;
};
