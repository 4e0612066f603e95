#pragma once
#include "gui/Area2.h"
#include "utils/net/IpAddress.h"

#include <array>
#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaEditField;

// Edits the Art-Net output of universes: whether it is on, the destination
// (an IPv4 address, optionally with ":port") and the 8-bit port address
// (sub-net in the high four bits, universe in the low four). Ok is enabled
// only for a destination that reads as an address whose first octet is not
// 0 and whose port fits in 16 bits; any other text is drawn red. Holding
// Backspace for a second empties the destination.
//
// Result 1 for Ok, 2 for Cancel. User-interface thread only.
class CDialogArtNet : public CArea2
{
public:
    static constexpr int kPresetCount = 3;

    explicit CDialogArtNet(CArea2* parent);

    void SetEnabled(bool enabled);
    bool GetEnabled() const;
    // The field shows the octets; the port is not shown.
    void SetDestination(const CIpAddress& destination);
    // The field's text read as an address (with its port when typed); all
    // zero when it does not read.
    CIpAddress GetDestination() const;
    void SetPortAddress(std::uint8_t portAddress);
    std::uint8_t GetPortAddress() const { return m_portAddress; }
    // Whether the text is a destination this dialog takes.
    static bool IsValidDestination(const std::string& text);
    void Update();

    CAreaCheckbox* GetEnabledBox() const { return m_enabled; }
    CAreaEditField* GetDestinationField() const { return m_destination; }
    CAreaEditField* GetPortField() const { return m_port; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaButtonSoft* GetPresetButton(int index) const { return m_presets[std::size_t(index)]; }
    CAreaButtonSoft* GetSubnetUpButton() const { return m_subnetUp; }
    CAreaButtonSoft* GetSubnetDownButton() const { return m_subnetDown; }
    CAreaButtonSoft* GetUniverseUpButton() const { return m_universeUp; }
    CAreaButtonSoft* GetUniverseDownButton() const { return m_universeDown; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);

    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaCheckbox* m_enabled = nullptr;
    CAreaEditField* m_destination = nullptr;
    CAreaEditField* m_port = nullptr;
    std::array<CAreaButtonSoft*, kPresetCount> m_presets{};
    CAreaButtonSoft* m_subnetUp = nullptr;
    CAreaButtonSoft* m_universeUp = nullptr;
    CAreaButtonSoft* m_subnetDown = nullptr;
    CAreaButtonSoft* m_universeDown = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    std::uint8_t m_portAddress = 0;
    bool m_backspaceHeld = false;
    float m_backspaceTimer = 0;
};
