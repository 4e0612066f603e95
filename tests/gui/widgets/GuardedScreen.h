#pragma once
// What the tests of the entry and indicator widgets stand on: a glyph manager (loaded from the shipped
// glyph pages when there are any), a translator that marks what it
// translated, and a check that a widget draws only inside its rectangle.
#include "gui/GuiTestEnvironment.h"
#include "gui/Area2.h"
#include "gui/AreaServices.h"
#include "gui/TextureAdapter.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace widget_test {

// The text as the operator's language would show it: "<text>", upper-cased on request.
inline std::string MarkTranslation(const std::string& text, bool upperCase)
{
    std::string out = "<" + text + ">";
    if (upperCase) {
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

class WidgetServices
{
public:
    WidgetServices()
    {
        const std::filesystem::path glyphs = std::filesystem::path(gui_test::ResourceDirectory()) / "glyphs";
        if (std::filesystem::is_directory(glyphs))
            m_glyphs.LoadFrom(glyphs.string());
        CAreaServices::SetGlyphManager(&m_glyphs);
        CAreaServices::SetTranslator(&MarkTranslation);
        CAreaServices::SetSoundPlayer([this](const std::string& name) { sounds.push_back(name); });
    }
    ~WidgetServices()
    {
        CAreaServices::SetGlyphManager(nullptr);
        CAreaServices::SetTranslator(nullptr);
        CAreaServices::SetSoundPlayer(nullptr);
    }
    WidgetServices(const WidgetServices&) = delete;
    WidgetServices& operator=(const WidgetServices&) = delete;

    CGlyphManager& Glyphs() { return m_glyphs; }
    std::vector<std::string> sounds;

private:
    CGlyphManager m_glyphs;
};

// A screen with a border of guard pixels around the widget's rectangle.
struct GuardedScreen
{
    static constexpr int kGuard = 7;

    explicit GuardedScreen(int width, int height)
        : screen(static_cast<std::uint32_t>(width + 2 * kGuard), static_cast<std::uint32_t>(height + 2 * kGuard)),
          root(nullptr, false, width + 2 * kGuard, height + 2 * kGuard)
    {
        screen.Fill(Guard(), false);
        root.SetVisible(true);
    }
    static CColourRgba Guard() { return CColourRgba(1, 2, 3, 4); }

    // Places the widget (a new child of root) inside the border.
    void Place(CArea2* widget)
    {
        widget->SetRect(CRect(kGuard, kGuard, widget->GetWidth(), widget->GetHeight()));
        root.AddChild(widget);
        m_widget = widget;
    }
    // Draws the widget and its children, as the render pass does, into the
    // screen; the root itself paints nothing.
    void Render()
    {
        CTextureAdapter whole(screen);
        if (m_widget)
            m_widget->Render(whole, CPoint(0, 0), true);
    }
    // The guard pixels that are no longer the guard colour.
    int TouchedGuardPixels(const CArea2& widget) const
    {
        const CRect inside = widget.GetRect();
        int touched = 0;
        for (int y = 0; y < screen.GetHeight(); ++y)
            for (int x = 0; x < screen.GetWidth(); ++x) {
                if (inside.Contains(CPoint(x, y)))
                    continue;
                const CColourRgba p = screen.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
                if (p.GetRed() != 1 || p.GetGreen() != 2 || p.GetBlue() != 3 || p.GetAlpha() != 4)
                    ++touched;
            }
        return touched;
    }

    CQuorvixImage screen;
    CArea2 root;

private:
    CArea2* m_widget = nullptr;
};

} // namespace widget_test
