// Each widget that keeps pictures to draw itself lets go of them when it is
// hidden, makes none while it stays hidden (whatever happens to it
// meanwhile), and draws pixel for pixel as before when it is shown again.
#include "gui/TextureAdapter.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaBezel.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaGroup.h"
#include "gui/widgets/AreaRadio.h"
#include "gui/widgets/AreaScrollbar.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using widget_test::InstalledResources;

namespace {

// Draws the root and its children into a fresh image of the root's size. The adapter only gives
// access to the image, so what Render paints is in the returned picture, ready for comparing.
CQuorvixImage RenderWhole(CArea2& root)
{
    CQuorvixImage image(std::uint32_t(root.GetWidth()), std::uint32_t(root.GetHeight()));
    CTextureAdapter view(image);
    root.Render(view, CPoint(0, 0), true);
    return image;
}

// Every case runs the same sequence: draw and count the bytes held, hide and expect none, disturb
// the hidden widget and still expect none, then show it and expect the same pixels and the same
// bytes.
TEST(HiddenWidgetImages, AHiddenWidgetHoldsNoPicturesAndDrawsTheSameWhenShownAgain)
{
    InstalledResources resources;
    struct Case
    {
        const char* name;
        // Builds the widget with root as its parent and gives it something to draw; adding it to
        // root and placing it is left to the loop.
        std::function<CArea2*(CArea2& root)> make;
    };
    const Case cases[] = {
        {"bezel", [](CArea2& root) { return new CAreaBezel(&root, 160, 90); }},
        {"soft button",
         [](CArea2& root) {
             auto* button = new CAreaButtonSoft(&root, true);
             button->SetText("Record", false);
             return button;
         }},
        {"scrollbar",
         [](CArea2& root) {
             auto* bar = new CAreaScrollbar(&root, false);
             bar->SetRange(100, 10, 30);
             return bar;
         }},
        {"shaded scrollbar",
         [](CArea2& root) {
             // Differs from the case before only in the edge shading, so that both ways of drawing
             // the bar are covered.
             auto* bar = new CAreaScrollbar(&root, false);
             bar->SetEdgeShading(true);
             bar->SetRange(100, 10, 30);
             return bar;
         }},
        {"group", [](CArea2& root) { return new CAreaGroup(&root, 180, 120); }},
        {"caption bar",
         [](CArea2& root) {
             auto* bar = new CAreaCaptionBar(&root, false);
             bar->SetCaption("Cues", false, true);
             return bar;
         }},
        {"radio",
         [](CArea2& root) {
             auto* radio = new CAreaRadio(&root, 3);
             radio->SetItemText(0, "One");
             radio->SetItemText(1, "Two");
             radio->SetItemText(2, "Three");
             radio->SetSelection(1);
             return radio;
         }},
        {"edit field",
         [](CArea2& root) {
             auto* field = new CAreaEditField(&root, false, true);
             field->SetText("Front wash", false);
             return field;
         }},
        {"check box",
         [](CArea2& root) {
             auto* box = new CAreaCheckbox(&root, true);
             box->SetState(1);
             return box;
         }},
        {"list grid", [](CArea2& root) { return new CAreaGrid(&root, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case keeps one widget's pixels and bytes out of the next one's
        // comparison.
        CArea2 root(nullptr, false, 300, 200);
        root.SetVisible(true);
        CArea2* widget = c.make(root);
        root.AddChild(widget);
        // Keeps the widget inside the 300 by 200 root: at most 20 + 240 = 260 across and 10 + 170
        // = 180 down. A width below 40 is raised to 40, so a widget that starts without a size
        // still has an area to draw.
        widget->SetRect(CRect(20, 10, widget->GetWidth() < 40 ? 40 : std::min(widget->GetWidth(), 240),
                              std::min(widget->GetHeight(), 170)));
        // The drawing has to come before the count, so that pictures made only while drawing are
        // included. A count above zero gives the later zeros their meaning.
        const CQuorvixImage shown = RenderWhole(root);
        const std::size_t held = widget->GetSubtreeImageBytes();
        EXPECT_GT(held, 0u);
        // Taken while the widget is shown, as the upper limit for the count after hiding. Panels
        // with another holder may stay, so the check below is not for a smaller number.
        const std::size_t shared = CAreaServices::GetGlyphManager()->GetSharedPanelCount();

        widget->SetVisible(false);
        EXPECT_EQ(widget->GetSubtreeImageBytes(), 0u);
        // Shared panels nobody else holds are let go of as well.
        EXPECT_LE(CAreaServices::GetGlyphManager()->GetSharedPanelCount(), shared);
        // Recoloured, resized and laid out while hidden: still nothing.
        widget->SetTextColour(CColourRgba(0, 200, 0, 255));
        // The colour goes back to the root's, and the width goes up by one and down again. Each
        // setter thus sees a real change, yet the widget ends as it began and the final pictures
        // can be compared.
        widget->SetTextColour(root.GetTextColour());
        widget->SetSize(widget->GetWidth() + 1, widget->GetHeight());
        widget->SetSize(widget->GetWidth() - 1, widget->GetHeight());
        widget->Layout();
        EXPECT_EQ(widget->GetSubtreeImageBytes(), 0u);

        widget->SetVisible(true);
        const CQuorvixImage again = RenderWhole(root);
        EXPECT_TRUE(again.Equals(shown));
        // Equal bytes show that the pictures were made again in full and that none was kept twice.
        EXPECT_EQ(widget->GetSubtreeImageBytes(), held);
    }
}

} // namespace
