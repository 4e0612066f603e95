#pragma once
#include "gui/Area2.h"
#include "utils/net/IpAddress.h"

#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;

// Asks for one IPv4 address, optionally with a port: typed into a field or
// stepped octet by octet with the buttons above and below it (Up and Down
// step the last octet). Ok is enabled only for a valid address; an invalid
// text is drawn red. Holding Backspace for a second empties the field.
class CDialogIp : public CArea2
{
public:
    // The two whole-text patterns of an address, without and with a port.
    static const char* const kAddressPattern;
    static const char* const kAddressWithPortPattern;

    CDialogIp(CArea2* parent, bool withPort);
    static CDialogIp* CreateInto(CArea2* parent, bool withPort) { return new CDialogIp(parent, withPort); }

    CIpAddress GetAddress() const;
    void SetAddress(const CIpAddress& address);
    void SetCaption(const std::string& text);
    // Accepts "0.0.0.0:0", the target that means any address.
    void AllowUnspecified() { m_allowUnspecified = true; }
    // Whether the text is an address this dialog takes.
    bool IsValidText(const std::string& text) const;
    // Whether the whole text matches the pattern.
    static bool MatchesPattern(const std::string& text, bool withPort);
    void Validate();

    CAreaEditField* GetField() const { return m_field; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    // Octet 1 is the first (leftmost).
    CAreaButtonSoft* GetUpButton(int octet) const { return m_up[4 - octet]; }
    CAreaButtonSoft* GetDownButton(int octet) const { return m_down[4 - octet]; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void StepOctet(int octet, int delta);
    std::string FormatAddress(const CIpAddress& address) const;

    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    // Octets 4, 3, 2, 1.
    CAreaButtonSoft* m_up[4] = {};
    CAreaButtonSoft* m_down[4] = {};
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaEditField* m_field = nullptr;
    float m_backspaceTimer = 0;
    bool m_backspaceHeld = false;
    bool m_withPort;
    bool m_allowUnspecified = false;
};
