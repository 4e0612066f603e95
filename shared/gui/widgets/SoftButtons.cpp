/*
 * Makes soft buttons and works on existing ones through free functions that keep no state between
 * calls. Add gives the new button to its parent, which is also registered as the owner for the
 * click callback.
 */
#include "gui/widgets/SoftButtons.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"

namespace soft_buttons {

CAreaButtonSoft* Add(CArea2* parent, const char* text, bool translate, const char* name,
                     CAreaButton::Callback onClick)
{
    auto* button = new CAreaButtonSoft(parent, false);
    if (text)
        button->SetText(text, translate);
    button->SetName(name);
    button->SetOnClick(parent, onClick);
    parent->AddChild(button);
    return button;
}

void SetArrowIcons(CAreaButtonSoft* up, CAreaButtonSoft* down)
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (!glyphs)
        return;
    up->SetIcon(glyphs->GetImage("display", "up", 32));
    down->SetIcon(glyphs->GetImage("display", "down", 32));
}

void WorkByKey(CAreaButton* button, bool down, bool& handled)
{
    if (!button)
        return;
    if (button->IsEnabled()) {
        if (down)
            button->SimulatePress();
        else
            button->SimulateRelease();
    }
    handled = true;
}

void SplitSlot(CArea2* left, CArea2* right)
{
    // Copied before left is resized, because the right half is worked out from the whole slot.
    const CRect slot = left->GetRect();
    // A slot 101 wide gives (101 - 4) / 2 = 48 to each half; the odd pixel stays unused at the
    // right.
    const std::int32_t half = (slot.GetWidth() - 4) / 2;
    left->SetRect(CRect(slot.GetX(), slot.GetY(), half, slot.GetHeight()));
    right->SetRect(CRect(slot.GetX() + half + 4, slot.GetY(), half, slot.GetHeight()));
}

} // namespace soft_buttons
