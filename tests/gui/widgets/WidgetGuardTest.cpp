// Every widget of the kit, drawn in each of its states into a buffer with a
// guard border around its rectangle, leaves the border untouched.
#include "WidgetTestSupport.h"
#include "gui/widgets/AreaBezel.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGroup.h"
#include "gui/widgets/AreaImage.h"
#include "gui/widgets/AreaLabel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The comparison with this colour is exact in all four channels, so a stray pixel goes unnoticed
// only when it ends up as precisely 1, 2, 3, 4.
const CColourRgba kGuard(1, 2, 3, 4);
// The canvas ends ten pixels beyond the rectangle on each side, so this is also how far away a
// stray pixel can still be counted.
constexpr int kMargin = 10;

// Renders the area at (kMargin, kMargin) of a larger guard-filled canvas and
// answers how many pixels outside its rectangle changed.
int TouchedOutside(CArea2& area)
{
    // The size is read once, before rendering, so the canvas, the inner rectangle and the final
    // sum all use the same figures.
    const int width = area.GetWidth();
    const int height = area.GetHeight();
    CQuorvixImage canvas(std::uint32_t(width + 2 * kMargin), std::uint32_t(height + 2 * kMargin));
    canvas.Fill(kGuard, false);
    area.SetX(kMargin);
    area.SetY(kMargin);
    area.SetVisible(true);
    CTextureAdapter whole(canvas);
    area.Render(whole, CPoint(), true);
    const int all = canvas.GetWidth() * canvas.GetHeight();
    const int inside = width * height;
    // Pixels the widget leaves unpainted inside its own rectangle keep the guard colour too, so
    // they are taken off to leave the border alone. CRect takes a width and height here, not a
    // right and bottom edge.
    const int guard = widget_test::CountColour(canvas, kGuard, CRect(0, 0, canvas.GetWidth(), canvas.GetHeight())) -
                      widget_test::CountColour(canvas, kGuard, CRect(kMargin, kMargin, width, height));
    return (all - inside) - guard;
}

struct StateCase
{
    const char* name;
    // Construction is deferred to the loop, so each widget is made only when its turn comes.
    std::function<CArea2*(CArea2*)> make;
};

TEST(WidgetGuard, NoWidgetDrawsOutsideItsRectangle)
{
    // Declared before the root so that the skins and glyphs are installed before the first widget
    // is made and removed only after the root is gone.
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 1000, 1000);
    root.SetVisible(true);
    const auto button = [](bool on, bool pressed, bool enabled, const char* text) {
        // Captures by value because the outer lambda's parameters are gone by the time the loop
        // calls this one.
        return [=](CArea2* parent) -> CArea2* {
            auto* area = new CAreaButton(parent, "button", true);
            area->SetOn(on);
            area->SetPressed(pressed);
            area->SetEnabled(enabled);
            area->SetText(text, false);
            return area;
        };
    };
    const auto soft = [](bool on, bool pressed, bool enabled, int width, int height) {
        return [=](CArea2* parent) -> CArea2* {
            auto* area = new CAreaButtonSoft(parent, true);
            area->SetSize(width, height);
            area->SetText("Very long caption that wraps over lines", false);
            // At 300 pixels the icon is wider than any size the soft cases use.
            CQuorvixImage icon(300, 10);
            icon.Fill(CColourRgba(255, 255, 0, 255), false);
            area->SetIcon(icon);
            area->SetOn(on);
            area->SetPressed(pressed);
            area->SetEnabled(enabled);
            return area;
        };
    };
    const auto led = [](bool wide, bool menu, int lamp, bool pressed, int width) {
        return [=](CArea2* parent) -> CArea2* {
            auto* area = new CAreaButtonLed(parent, wide, menu);
            // The lamp has three settings: -1 never calls SetLed, 0 switches it off and 1 switches
            // it on.
            if (lamp >= 0)
                area->SetLed(lamp == 1);
            area->SetPressed(pressed);
            area->SetText("LED", false);
            CQuorvixImage icon(200, 200);
            icon.Fill(CColourRgba(0, 255, 255, 255), false);
            area->SetIcon(icon);
            // Zero keeps the width the constructor chose; the scaled case narrows the button to 30
            // after its text and icon are set.
            if (width > 0)
                area->SetWidth(width);
            return area;
        };
    };
    const StateCase cases[] = {
        {"button off up", button(false, false, true, "Go")},
        {"button on down", button(true, true, true, "")},
        {"button disabled", button(false, true, false, "A very long caption indeed")},
        {"soft off up", soft(false, false, true, 100, 40)},
        {"soft on down", soft(true, true, true, 100, 40)},
        {"soft disabled", soft(true, false, false, 100, 40)},
        {"soft tiny", soft(false, false, true, 5, 5)},
        {"soft empty", soft(false, false, true, 0, 0)},
        {"led plain", led(false, false, -1, false, 0)},
        {"led on pressed", led(false, false, 1, true, 0)},
        {"led wide off", led(true, false, 0, false, 0)},
        {"led menu on scaled", led(false, true, 1, true, 30)},
        {"caption", [](CArea2* parent) -> CArea2* {
             auto* bar = new CAreaCaptionBar(parent, false);
             bar->SetCaption("A caption far too long to fit in the bar at all", false, true);
             return bar;
         }},
        {"caption flipped narrow", [](CArea2* parent) -> CArea2* {
             auto* bar = new CAreaCaptionBar(parent, true);
             bar->SetSize(15, 15);
             bar->SetCaption("Caption", false, false);
             return bar;
         }},
        {"image fitted", [](CArea2* parent) -> CArea2* {
             CAreaImage* image = CAreaImage::CAreaImageOfGlyph(parent, "display", "swatch", 1);
             image->SetSize(10, 90);
             return image;
         }},
        {"image not fitted", [](CArea2* parent) -> CArea2* {
             return CAreaImage::CAreaImageOfGlyph(parent, "display", "swatch", 0);
         }},
        {"label wrapped right", [](CArea2* parent) -> CArea2* {
             auto* label = new CAreaLabel(parent, false, true);
             label->SetSize(60, 40);
             label->SetWordWrap(true);
             label->SetAlignment(1);
             label->SetText("Extraordinarily long words wrap", false, false);
             return label;
         }},
        {"label own font disabled", [](CArea2* parent) -> CArea2* {
             auto* label = new CAreaLabel(parent, true, true);
             label->SetLabelFontSize(40);
             label->SetAlignment(0);
             label->SetText("Large text", false, false);
             label->SetEnabled(false);
             return label;
         }},
        {"bezel", [](CArea2* parent) -> CArea2* { return new CAreaBezel(parent, 100, 60); }},
        {"bezel small", [](CArea2* parent) -> CArea2* { return new CAreaBezel(parent, 13, 25); }},
        {"group titled disabled", [](CArea2* parent) -> CArea2* {
             auto* group = CAreaGroup::CAreaGroupOfSize(parent, 60, 20);
             group->SetTitle("A title wider than the group", false);
             group->SetEnabled(false);
             return group;
         }},
        {"group untitled", [](CArea2* parent) -> CArea2* { return new CAreaGroup(parent); }},
    };
    for (const StateCase& c : cases) {
        CArea2* area = c.make(&root);
        root.AddChild(area);
        // A failed expectation does not end the loop, so the remaining cases still run and the
        // name tells which one failed.
        EXPECT_EQ(TouchedOutside(*area), 0) << c.name;
        // Drawing straight into an image of its own size is safe as well.
        CQuorvixImage own(std::uint32_t(std::max(area->GetWidth(), 0)), std::uint32_t(std::max(area->GetHeight(), 0)));
        area->Draw(own);
        // Each case ends by taking its area out of the root, and the pointer is not used after
        // this.
        root.DeleteChild(area);
    }
}

} // namespace
