#pragma once
// The gallery: every widget of the kit in each of its states, laid out on one
// 1280 x 800 area with the main screen's background. The Xvfb test shows it in
// the desk's window and checks a screenshot; the benchmark redraws it.
#include "gui/Area2.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaBezel.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGroup.h"
#include "gui/widgets/AreaImage.h"
#include "gui/widgets/AreaLabel.h"

#include <string>
#include <vector>

namespace gallery {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
const CColourRgba kBackground(48, 48, 48, 255);
const CColourRgba kText(208, 208, 208, 255);

struct Cell
{
    std::string name;
    CArea2* area;
};

class Builder
{
public:
    explicit Builder(CArea2* root) : m_root(root) {}

    // Places the area at the next slot of the current row, left to right.
    template <typename T>
    T* Place(const std::string& name, T* area, int gap = 16)
    {
        if (m_x + area->GetWidth() > kWidth - 10)
            NewRow();
        area->SetX(m_x);
        area->SetY(m_y);
        if (area->GetParent() == m_root && m_root->IndexOfChild(area) < 0)
            m_root->AddChild(area);
        m_x += area->GetWidth() + gap;
        m_rowHeight = std::max(m_rowHeight, area->GetHeight());
        cells.push_back(Cell{name, area});
        return area;
    }
    void NewRow()
    {
        m_y += m_rowHeight + 14;
        m_x = 10;
        m_rowHeight = 0;
    }
    const Cell* Find(const std::string& name) const
    {
        for (const Cell& cell : cells)
            if (cell.name == name)
                return &cell;
        return nullptr;
    }

    std::vector<Cell> cells;

private:
    CArea2* m_root;
    int m_x = 10;
    int m_y = 10;
    int m_rowHeight = 0;
};

inline CQuorvixImage Icon(const char* glyph)
{
    CQuorvixImage icon;
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        icon = glyphs->GetImage("display", glyph, 32);
    return icon;
}

// Fills the root (which should be 1280 x 800) with the gallery; the cells
// name each widget state.
inline std::vector<Cell> Build(CArea2* root)
{
    root->SetBackgroundColour(kBackground);
    root->SetTextColour(kText);
    root->SetDimColour(CColourRgba(166, 166, 166, 255));
    Builder b(root);

    // Push buttons from the skin.
    const struct
    {
        const char* name;
        bool on;
        bool pressed;
        bool enabled;
    } looks[] = {{"off up", false, false, true},
                 {"off down", false, true, true},
                 {"on up", true, false, true},
                 {"on down", true, true, true},
                 {"disabled", false, false, false}};
    for (const auto& look : looks) {
        auto* button = b.Place("button " + std::string(look.name), new CAreaButton(root, "button", true));
        button->SetText("Go", false);
        button->SetOn(look.on);
        button->SetPressed(look.pressed);
        button->SetEnabled(look.enabled);
    }
    // Soft buttons.
    for (const auto& look : looks) {
        auto* button = b.Place("soft " + std::string(look.name), new CAreaButtonSoft(root, false));
        button->SetText(look.enabled ? "Record Cue" : "Disabled", false);
        button->SetOn(look.on);
        button->SetPressed(look.pressed);
        button->SetEnabled(look.enabled);
    }
    b.NewRow();
    for (const auto& look : looks) {
        auto* button = b.Place("soft icon " + std::string(look.name), new CAreaButtonSoft(root, false));
        button->SetIcon(Icon("check"));
        button->SetOn(look.on);
        button->SetPressed(look.pressed);
        button->SetEnabled(look.enabled);
    }
    auto* wrapped = new CAreaButtonSoft(root, true);
    wrapped->SetSize(100, 50);
    b.Place("soft wrapped", wrapped);
    wrapped->SetText("Programmer Selection", false);
    // Soft buttons whose face the code tints with a state colour (the
    // programmer's active red on its page and "FX" buttons): off and on, up
    // and down, and one as small as "FX", all frame.
    const CColourRgba active(255, 0, 0, 255);
    for (const auto& look : looks) {
        if (!look.enabled)
            continue;
        auto* button = b.Place("soft active " + std::string(look.name), new CAreaButtonSoft(root, false));
        button->SetSize(80, 40);
        button->SetText("Beam", false);
        button->SetTextColour(active);
        button->SetOn(look.on);
        button->SetPressed(look.pressed);
    }
    auto* fx = new CAreaButtonSoft(root, false);
    fx->SetSize(30, 30);
    b.Place("soft active small", fx);
    fx->SetText("FX", false);
    fx->SetTextColour(active);
    b.NewRow();

    // LED buttons: no lamp, off, on, pressed; wide and menu.
    const struct
    {
        const char* name;
        bool wide;
        bool menu;
        int lamp; // -1 never set
        bool pressed;
    } leds[] = {{"led none", false, false, -1, false}, {"led off", false, false, 0, false},
                {"led on", false, false, 1, false},    {"led on pressed", false, false, 1, true},
                {"led wide", true, false, 1, false},   {"led menu", false, true, 0, false}};
    for (const auto& led : leds) {
        auto* button = b.Place(led.name, new CAreaButtonLed(root, led.wide, led.menu));
        if (led.lamp >= 0)
            button->SetLed(led.lamp == 1);
        button->SetPressed(led.pressed);
        button->SetText(led.menu ? "Menu" : "Tab", false);
    }
    b.NewRow();

    // Caption bars, images.
    auto* caption = b.Place("caption", new CAreaCaptionBar(root, false));
    caption->SetCaption("Gallery", false, true);
    auto* flipped = b.Place("caption flipped", new CAreaCaptionBar(root, true));
    flipped->SetCaption("A caption far too long for the bar", false, true);
    b.Place("image fitted", CAreaImage::CAreaImageOfGlyph(root, "display", "check", 1));
    auto* plain = b.Place("image not fitted", CAreaImage::CAreaImageOfGlyph(root, "display", "swatch", 0));
    (void)plain;
    auto* scaled = CAreaImage::CAreaImageOfImage(root, Icon("up"), 1);
    scaled->SetSize(96, 96);
    b.Place("image scaled", scaled);

    // Labels in each alignment and wrapped.
    const struct
    {
        const char* name;
        int alignment;
    } alignments[] = {{"label left", 0}, {"label centre", 2}, {"label inset", 5}, {"label right", 1}};
    for (const auto& a : alignments) {
        auto* label = new CAreaLabel(root, false, true);
        label->SetSize(120, 30);
        b.Place(a.name, label);
        label->SetAlignment(a.alignment);
        label->SetText("Intensity", false, false);
    }
    auto* wrappedLabel = new CAreaLabel(root, false, true);
    wrappedLabel->SetSize(120, 60);
    b.Place("label wrapped", wrappedLabel);
    wrappedLabel->SetWordWrap(true);
    wrappedLabel->SetText("A longer label that wraps", false, false);
    auto* disabledLabel = new CAreaLabel(root, false, true);
    disabledLabel->SetSize(120, 30);
    b.Place("label disabled", disabledLabel);
    disabledLabel->SetText("Disabled", false, false);
    disabledLabel->SetEnabled(false);
    b.NewRow();

    // Bezel and group boxes.
    b.Place("bezel", new CAreaBezel(root, 200, 120));
    auto* group = b.Place("group titled", CAreaGroup::CAreaGroupOfSize(root, 200, 160));
    group->SetTitle("Trigger type", false);
    b.Place("group untitled", CAreaGroup::CAreaGroupOfSize(root, 200, 160));
    auto* disabledGroup = b.Place("group disabled", CAreaGroup::CAreaGroupOfSize(root, 200, 160));
    disabledGroup->SetTitle("Timecode source", false);
    disabledGroup->SetEnabled(false);
    return b.cells;
}

} // namespace gallery
