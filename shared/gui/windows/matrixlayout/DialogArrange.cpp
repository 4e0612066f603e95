/*
 * Shows four icon buttons beside a caption bar and turns a press on one of them into a number from
 * 0 to 3. The constructor creates the buttons in the order of kIcons, so one index stands for the
 * icon, the button and the number that OnMethod stores before it ends the dialog. Escape works the
 * cancel button on key down and key up and leaves the stored number alone.
 */
#include "gui/windows/matrixlayout/DialogArrange.h"

#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/SoftButtons.h"

#include <SDL.h>

namespace {

constexpr const char* kIcons[CDialogArrange::kMethodCount] = {"hlvt", "vthl", "stlr", "strl"};
constexpr int32_t kMethodSide = 100;

} // namespace

CDialogArrange::CDialogArrange(CArea2* parent) : CArea2(parent, false, 600, 250)
{
    SetName("CDialogArrange");
    SetBackgroundColour(dialog_look::Background());
    m_caption = new CAreaCaptionBar(this, false);
    m_caption->SetCaption("ARRANGING METHOD", true, true);
    AddChild(m_caption);
    m_cancel = soft_buttons::Add(this, "CANCEL", true, "CANCEL", &dialog_look::CloseWithCancel);
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    for (uint32_t method = 0; method < kMethodCount; ++method) {
        m_methods[method] = soft_buttons::Add(this, nullptr, false, kIcons[method], &CDialogArrange::OnMethod);
        if (glyphs)
            m_methods[method]->SetIcon(glyphs->GetImage("mapping", kIcons[method], 32));
    }
}

void CDialogArrange::OnMethod(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogArrange*>(owner);
    // The buttons share this handler, so the pressed one is found by its pointer. m_method is set
    // before the result, so it is in place when the dialog ends.
    for (uint32_t method = 0; method < kMethodCount; ++method)
        if (button == self->m_methods[method]) {
            self->m_method = method;
            self->SetDialogResult(1);
        }
}

void CDialogArrange::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_ESCAPE)
        soft_buttons::WorkByKey(m_cancel, true, handled);
}

void CDialogArrange::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_ESCAPE)
        soft_buttons::WorkByKey(m_cancel, false, handled);
}

void CDialogArrange::Layout()
{
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), h));
    const int32_t buttonHeight = (h - 16) / 5;
    m_cancel->SetRect(CRect(w - 4 - 100, h - 4 - buttonHeight, 100, buttonHeight));
    const int32_t c = m_caption->GetRect().GetRight();
    // The buttons are centred on the fifths of the space right of the caption. With c at 40 and w
    // at 600, s is 556 and the first x is 40 + 111 - 50 + 4 = 105.
    const int32_t s = w - c - 4;
    for (uint32_t method = 0; method < kMethodCount; ++method) {
        const int32_t x = c + static_cast<int32_t>(static_cast<float>(method + 1) * 0.2f * static_cast<float>(s)) -
                          kMethodSide / 2 + 4;
        m_methods[method]->SetRect(CRect(x, (h - kMethodSide) / 2, kMethodSide, kMethodSide));
    }
}
