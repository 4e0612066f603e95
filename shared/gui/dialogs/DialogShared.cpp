/*
 * Ends small dialogs with result 1 for Ok or 2 for Cancel through click callbacks, which get the
 * dialog back as the owner registered with the button; keys work those same buttons and set no
 * result themselves.
 */
#include "gui/dialogs/DialogShared.h"

#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonSoft.h"

#include <SDL.h>

namespace dialog_look {

void CloseWithOk(void* dialog, CAreaButton*)
{
    static_cast<CArea2*>(dialog)->SetDialogResult(1);
}

void CloseWithCancel(void* dialog, CAreaButton*)
{
    static_cast<CArea2*>(dialog)->SetDialogResult(2);
}

CAreaButtonSoft* AddCloseButton(CArea2* dialog, bool ok)
{
    const char* text = ok ? "Ok" : "Cancel";
    auto* button = new CAreaButtonSoft(dialog, false);
    button->SetText(text, true);
    button->SetName(text);
    button->SetOnClick(dialog, ok ? &CloseWithOk : &CloseWithCancel);
    dialog->AddChild(button);
    return button;
}

bool WorkButtons(int key, bool down, CAreaButton* ok, CAreaButton* cancel)
{
    CAreaButton* button = nullptr;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        button = ok;
    else if (key == SDLK_ESCAPE)
        button = cancel;
    else
        return false;
    // A null button still ends in true: the key is taken and nothing is pressed.
    if (button) {
        if (down)
            button->SimulatePress();
        else
            button->SimulateRelease();
    }
    return true;
}

} // namespace dialog_look
