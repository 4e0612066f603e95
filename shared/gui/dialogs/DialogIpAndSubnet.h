#pragma once
#include "gui/Area2.h"
#include "utils/net/IpAddress.h"

#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;
class CAreaRadio;

// Asks for an address and a subnet mask, with a DHCP / Static selector when
// the device offers DHCP; in DHCP mode both fields are read-only. Both
// fields are checked at every change: in Static mode Ok is enabled only for
// an address whose first octet is not 0 and a contiguous mask, an invalid
// field drawn red; in DHCP mode Ok is always enabled.
class CDialogIpAndSubnet : public CArea2
{
public:
    CDialogIpAndSubnet(CArea2* parent, bool dhcpOption, bool focusSubnet);
    static CDialogIpAndSubnet* CreateInto(CArea2* parent, bool dhcpOption, bool focusSubnet)
    {
        return new CDialogIpAndSubnet(parent, dhcpOption, focusSubnet);
    }
    ~CDialogIpAndSubnet() override;

    CIpAddress GetAddress() const;
    CIpAddress GetSubnet() const;
    void SetAddress(const CIpAddress& address);
    void SetSubnet(const CIpAddress& address);
    bool IsDhcp() const;
    void SetDhcp(bool dhcp);
    void UpdateColours();
    static bool IsValidAddressText(const std::string& text);
    // Ones from the top, then zeros only (0.0.0.0 and 255.255.255.255 included).
    static bool IsValidSubnetText(const std::string& text);

    CAreaEditField* GetAddressField() const { return m_addressField; }
    CAreaEditField* GetSubnetField() const { return m_subnetField; }
    CAreaRadio* GetModeSelector() const { return m_modeSelector; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }

    void OnVisibilityChanged() override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnRadio(void* owner, CAreaRadio* radio);
    static void OnField(void* owner, CAreaEditField* field);

    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaRadio* m_modeSelector = nullptr;
    CAreaEditField* m_addressField = nullptr;
    CAreaEditField* m_subnetField = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    float m_backspaceTimer = 0;
    bool m_backspaceHeld = false;
    bool m_dhcpOption;
    bool m_focusSubnet;
};
