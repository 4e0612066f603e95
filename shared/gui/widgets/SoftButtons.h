#pragma once
#include "gui/widgets/AreaButton.h"

class CArea2;
class CAreaButtonSoft;

// What the windows and dialogs built from soft buttons share: making a
// button, the arrow icons, keys that work a button, and a slot split into
// two halves.
namespace soft_buttons {

// A soft button added to the parent, named, with the text (none when null)
// and a click callback whose owner is the parent.
CAreaButtonSoft* Add(CArea2* parent, const char* text, bool translate, const char* name,
                     CAreaButton::Callback onClick);

// The up and down arrows of the display glyphs, when the glyphs are loaded.
void SetArrowIcons(CAreaButtonSoft* up, CAreaButtonSoft* down);

// A key pressed (down) or released works the button when it is enabled; a key
// with a button is taken even while the button is disabled.
void WorkByKey(CAreaButton* button, bool down, bool& handled);

// The first area keeps the left half of its rectangle and the second takes the
// right half, 4 pixels apart.
void SplitSlot(CArea2* left, CArea2* right);

} // namespace soft_buttons
