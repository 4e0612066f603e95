#pragma once
#include "gui/Area2.h"
#include "utils/colour/ColourRgba.h"

class CAreaButton;
class CAreaButtonSoft;

// What the small dialogs have in common: their colours, and buttons that
// close them with a result.
namespace dialog_look {

inline CColourRgba Background()
{
    return CColourRgba(48, 48, 48, 255);
}

inline CColourRgba Text()
{
    return CColourRgba(255, 255, 0, 255);
}

// Click callbacks that set the result of the button's parent dialog.
void CloseWithOk(void* dialog, CAreaButton* button);
void CloseWithCancel(void* dialog, CAreaButton* button);

// A new "Ok" (true) or "Cancel" button of the dialog, which closes it with
// that result when clicked.
CAreaButtonSoft* AddCloseButton(CArea2* dialog, bool ok);

// Return (pressed or released) works the Ok button and Escape the Cancel
// button; true when the key was one of them.
bool WorkButtons(int key, bool down, CAreaButton* ok, CAreaButton* cancel);

} // namespace dialog_look
