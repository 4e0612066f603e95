#pragma once
#include "gui/Area2.h"

class CAreaBankButton;
class CAreaCommandLine;
class CAreaProgrammerButtons;
class CAreaProgrammerKeypad;
class CProxyStagorin;

// The middle of the main screen's bottom band: the command line, the
// programmer buttons, the bank buttons above them and, on wide layouts, the
// command keypad.
class CAreaMidSection : public CArea2
{
public:
    CAreaMidSection(CArea2* parent, CProxyStagorin* hub);

    // Compact (at most 450 x 306): the programmer buttons in a third at the
    // right, the command line beside them. Narrow (under 452 wide or at most
    // 300 high): both 204 high at the bottom, no keypad. Wide: the keypad
    // between them.
    void Layout() override;
    // Shown, the compact layout still keeps the bank buttons hidden: the
    // programmer buttons take their place.
    void SetVisible(bool visible) override;

    CAreaCommandLine* GetCommandLine() const { return m_commandLine; }
    CAreaProgrammerButtons* GetProgrammerButtons() const { return m_programmerButtons; }
    CAreaProgrammerKeypad* GetKeypad() const { return m_keypad; }
    CAreaBankButton* GetBankButtons() const { return m_bankButtons; }

private:
    bool IsCompact() const;

    CProxyStagorin* m_hub;
    CAreaProgrammerKeypad* m_keypad = nullptr;
    CAreaProgrammerButtons* m_programmerButtons = nullptr;
    CAreaBankButton* m_bankButtons = nullptr;
    CAreaCommandLine* m_commandLine = nullptr;
};
