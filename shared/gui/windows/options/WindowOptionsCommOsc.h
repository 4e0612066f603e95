#pragma once
#include "gui/Area2.h"
#include "utils/net/IpAddress.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaEditField;
class CAreaGrid;
class CDialogIp;
class CDialogNumber;
class CProxyCue;
class CPrxOptions;
class CPrxOscManager;
class CPrxUdpManager;

// The "OSC & UDP" page of the communication options: the incoming UDP and
// OSC ports (1 to 65535), the lists of addresses OSC and plain UDP
// messages are forwarded to with their "Forward" switches, and this
// computer's IPv4 addresses. An OSC entry that cannot be sent to (address
// 0.0.0.0, port 0 or a last octet of 255) is drawn red.
//
// User-interface thread only.
class CWindowOptionsCommOsc : public CArea2
{
public:
    enum EList { kOsc = 0, kUdp = 1 };
    static constexpr std::uint32_t kLowestPort = 1;
    static constexpr std::uint32_t kHighestPort = 65535;

    CWindowOptionsCommOsc(CArea2* parent, CProxyCue* hub);

    void RefreshLists();
    void ShowPorts();
    void PressRow(EList list, std::int32_t row);
    void DoubleClickRow(EList list, std::int32_t row);
    // Opens the port dialog: 0 the UDP port, 1 the OSC port.
    void OpenPortDialog(int which);
    void GetCell(EList list, std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted) const;
    // Whether an OSC entry is one the engine cannot send to.
    static bool IsUnusableOscEntry(const CIpAddress& entry);

    CAreaGrid* GetList(EList list) const { return m_lists[list]; }
    CAreaGrid* GetLocalList() const { return m_local; }
    CAreaButtonSoft* GetPlusButton(EList list) const { return m_plus[list]; }
    CAreaButtonSoft* GetMinusButton(EList list) const { return m_minus[list]; }
    CAreaCheckbox* GetForwardBox(EList list) const { return m_forward[list]; }
    CAreaEditField* GetPortField(int which) const { return m_portFields[which]; }
    CAreaButtonSoft* GetPortButton(int which) const { return m_portButtons[which]; }
    std::int32_t GetSelectedRow(EList list) const { return m_selected[list]; }
    CDialogNumber* GetPortDialog() const { return m_portDialog; }
    CDialogIp* GetAddressDialog() const { return m_addressDialog; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnForward(void* owner, CAreaCheckbox* box);
    std::uint32_t CountOf(EList list) const;
    CIpAddress EntryOf(EList list, std::uint32_t row) const;

    CPrxUdpManager* m_udp;
    CPrxOscManager* m_osc;
    CPrxOptions* m_options;
    bool m_watching = false;
    std::vector<CIpAddress> m_localAddresses;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaGrid* m_lists[2] = {};
    CAreaGrid* m_local = nullptr;
    CAreaButtonSoft* m_plus[2] = {};
    CAreaButtonSoft* m_minus[2] = {};
    CAreaCheckbox* m_forward[2] = {};
    CAreaEditField* m_portFields[2] = {};
    CAreaButtonSoft* m_portButtons[2] = {};
    std::int32_t m_selected[2] = {-1, -1};
    CDialogNumber* m_portDialog = nullptr;
    int m_portDialogFor = 0;
    CDialogIp* m_addressDialog = nullptr;
    EList m_addressDialogFor = kOsc;
    std::int32_t m_addressRow = -1;
};
