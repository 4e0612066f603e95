#include "gui/windows/playbacks/PageButtons.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/widgets/AreaButton.h"

namespace pagebuttons {

CAreaButton* Make(CArea2* parent, const std::string& imageName)
{
    CQuorvixImage icon;
    if (const CSkinManager* skins = CAreaServices::GetSkinManager())
        skins->GetImageInto(icon, imageName, 32);
    CAreaButton* button = CAreaButton::CreateInto(parent, "button", true);
    button->SetSize(40, 40);
    button->SetIcon(icon);
    return button;
}

} // namespace pagebuttons
