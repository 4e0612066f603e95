/*
 * Divides the section among its child areas, choosing one of three arrangements from the current
 * size each time Layout runs. The command line, programmer buttons and bank buttons are made once
 * in the constructor and afterwards only moved, shown or hidden. The keypad is different: a wide
 * layout makes it when there is none, and a narrow one deletes it, so m_keypad may be null at any
 * time.
 */
#include "gui/windows/midsection/AreaMidSection.h"

#include "gui/windows/midsection/AreaCommandLine.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/midsection/AreaProgrammerKeypad.h"
#include "gui/windows/playbacks/AreaBankButton.h"

namespace {

constexpr std::int32_t kBlockWidth = 162;
constexpr std::int32_t kBlockHeight = 204;

} // namespace

CAreaMidSection::CAreaMidSection(CArea2* parent, CProxyStagorin* hub) : CArea2(parent, false, 400, 400), m_hub(hub)
{
    SetName("CAreaMidSection");
    m_commandLine = new CAreaCommandLine(this, hub);
    AddChild(m_commandLine);
    m_programmerButtons = new CAreaProgrammerButtons(this, hub);
    AddChild(m_programmerButtons);
    m_bankButtons = new CAreaBankButton(this, hub);
    AddChild(m_bankButtons);
}

bool CAreaMidSection::IsCompact() const
{
    // Both limits must hold. A section of 450 by 310 is not compact and gets the narrow layout
    // because of its width.
    return GetWidth() <= 450 && GetHeight() <= 306;
}

void CAreaMidSection::SetVisible(bool visible)
{
    CArea2::SetVisible(visible);
    // This comes after the base call so that hiding has the last word.
    if (m_bankButtons && IsCompact())
        m_bankButtons->SetVisible(false);
}

void CAreaMidSection::Layout()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    const std::int32_t bankHeight = m_bankButtons ? m_bankButtons->GetHeight() : 0;
    if (IsCompact()) {
        if (m_bankButtons) {
            m_bankButtons->SetVisible(false);
            m_bankButtons->SetRect(CRect(0, 0, width, bankHeight));
        }
        // Both start 2 pixels down with 2 pixels between them, and end at the
        // section's right and bottom edges: nothing of them lies outside it,
        // where the drawing would cut it off.
        const std::int32_t third = width / 3;
        // At a width of 450 the buttons take 150 pixels from x 300, and the command line gets 450
        // - 150 - 2 = 298.
        m_programmerButtons->SetRect(CRect(width - third, 2, third, height - 2));
        m_commandLine->SetRect(CRect(0, 2, width - m_programmerButtons->GetWidth() - 2, height - 2));
        return;
    }
    if (m_bankButtons) {
        m_bankButtons->SetVisible(IsVisible());
        m_bankButtons->SetRect(CRect(0, 0, width, bankHeight));
    }
    const std::int32_t top = height - kBlockHeight;
    m_programmerButtons->SetRect(CRect(width - 158, top, kBlockWidth, kBlockHeight));
    if (width < 452 || height <= 300) {
        if (m_keypad) {
            // The member is cleared before the deletion, so m_keypad never points to a deleted
            // child.
            CAreaProgrammerKeypad* keypad = m_keypad;
            m_keypad = nullptr;
            DeleteChild(keypad);
        }
        m_commandLine->SetRect(CRect(0, top, width - kBlockWidth - 4, kBlockHeight));
        return;
    }
    if (!m_keypad)
        m_keypad = CAreaProgrammerKeypad::CreateInto(this, m_hub);
    // With a section 800 wide and a keypad 200 wide the line gets 800 - 162 - 200 - 4 = 434
    // pixels, and the keypad starts at 438.
    const std::int32_t lineWidth = width - kBlockWidth - m_keypad->GetWidth() - 4;
    m_commandLine->SetRect(CRect(0, top, lineWidth, kBlockHeight));
    m_keypad->SetRect(CRect(lineWidth + 4, top, m_keypad->GetWidth(), m_keypad->GetHeight()));
}
