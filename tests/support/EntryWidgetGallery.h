/*
 * Builds a fixed page of widgets on a root area, each put into one chosen state and registered
 * under a name that tells the states apart. A builder tied to the root takes the widgets in order,
 * with row breaks between groups, and gathers the list of cells handed back at the end. Where a
 * widget is given an explicit size, that happens before it is placed; counters, spinners and
 * similar ones are placed first and set up through the pointer that placing returns.
 */
#pragma once
// The gallery's second page: the entry, stepping, scrolling, selecting and
// indicating widgets in each of their states, laid out like the first page
// on one 1280 x 800 area.
#include "support/WidgetGallery.h"

#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaColourSample.h"
#include "gui/widgets/AreaCounter.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaProgressBar.h"
#include "gui/widgets/AreaRadio.h"
#include "gui/widgets/AreaScrollbar.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/widgets/AreaUpDownDual.h"
#include "gui/widgets/AreaUpDownSingle.h"
#include "gui/widgets/AreaUpDownTriple.h"
#include "gui/widgets/Digit.h"
#include "gui/widgets/Dot.h"

#include <string>
#include <vector>

namespace gallery {

// Fills the root (1280 x 800) with the second page; the cells name each
// widget state.
inline std::vector<Cell> BuildEntryPage(CArea2* root)
{
    root->SetBackgroundColour(kBackground);
    root->SetTextColour(kText);
    root->SetDimColour(CColourRgba(166, 166, 166, 255));
    Builder b(root);

    // Edit fields: empty, typed, everything selected, focused with the
    // cursor shown, numeric, disabled.
    const char* fields[] = {"field empty", "field text", "field selected", "field focused", "field numeric",
                            "field disabled"};
    // The index alone picks the state, so the order of the names, the bound of 6 and the tests on
    // i below must change together.
    for (int i = 0; i < 6; ++i) {
        // Each field gets a holder of its own, so that fields 2 and 3 are each focused through
        // their own parent instead of sharing one. The holder, not the field, is what gets placed.
        auto* holder = new CArea2(root, false, 200, 40);
        auto* field = new CAreaEditField(holder, i == 4, false);
        holder->AddChild(field);
        field->SetLabelWidth(0);
        if (i != 0)
            field->SetText(i == 4 ? "12.5" : "Front wash", false);
        if (i == 2) {
            holder->SetFocus(field);
            // The text has to be in the field by now, or there would be nothing to select.
            field->SelectAll();
        }
        if (i == 3) {
            holder->SetFocus(field);
            // Eight fixed steps of 0.04 advance the field by 0.32 in total, independent of the
            // real clock, so each run reaches the same point.
            for (int frame = 0; frame < 8; ++frame)
                field->Tick(0.04);
        }
        field->SetEnabled(i != 5);
        b.Place(fields[i], holder);
    }
    b.NewRow();

    // Checkboxes in their four states and disabled; segmented selectors.
    for (int state = 0; state < 5; ++state) {
        // Passes 0 to 3 show the state of that number; pass 4 reuses state 1 with the box
        // disabled.
        auto* box = new CAreaCheckbox(root, true);
        box->SetText(state == 4 ? "Disabled" : "State " + std::to_string(state), false);
        box->SetState(state == 4 ? 1 : state);
        box->SetEnabled(state != 4);
        box->SetSize(150, 40);
        b.Place(state == 4 ? "checkbox disabled" : "checkbox " + std::to_string(state), box);
    }
    b.NewRow();
    // The three items have indices 0 to 2, so the last pass selects 3, an index that belongs to no
    // item.
    for (unsigned selected = 0; selected <= 3; ++selected) {
        auto* radio = new CAreaRadio(root, 3);
        radio->SetSize(240, 40);
        radio->SetItemText(0, "Pan");
        radio->SetItemText(1, "Tilt");
        radio->SetItemText(2, "A caption too long for it");
        radio->SetSelection(selected);
        b.Place("radio " + std::to_string(selected), radio);
    }
    b.NewRow();

    // Counters and spinners.
    auto* counter = b.Place("counter", new CAreaCounter(root, true));
    counter->SetValue(42);
    auto* counter3 = b.Place("counter three digits", new CAreaCounter(root, true));
    counter3->SetDigits(3);
    counter3->SetValue(7);
    auto* counterOff = b.Place("counter disabled", new CAreaCounter(root, true));
    counterOff->SetValue(99);
    counterOff->SetEnabled(false);
    auto* single = b.Place("spinner single", new CAreaUpDownSingle(root));
    single->SetValue(12);
    auto* dual = b.Place("spinner dual", new CAreaUpDownDual(root));
    // The maximum goes in before the value, so 25 is set against a range that already reaches 32.
    dual->SetMaximum(32);
    dual->SetValue(25);
    auto* triple = b.Place("spinner triple", new CAreaUpDownTriple(root));
    triple->SetValue(500);
    auto* tripleOff = b.Place("spinner disabled", new CAreaUpDownSingle(root));
    tripleOff->SetEnabled(false);

    // Scrollbars: at the start, at the end, disabled, shaded, horizontal, empty.
    const struct
    {
        const char* name;
        std::uint32_t total;
        // The bar at its end has 990 because the 10 passed to SetRange below makes up the rest of
        // the 1000.
        std::uint32_t position;
        bool enabled;
        bool shaded;
        bool horizontal;
    } bars[] = {{"scrollbar start", 1000, 0, true, false, false},  {"scrollbar end", 1000, 990, true, false, false},
                {"scrollbar disabled", 100, 40, false, false, false}, {"scrollbar shaded", 100, 40, true, true, false},
                {"scrollbar empty", 0, 0, true, false, false}};
    for (const auto& bar : bars) {
        auto* area = new CAreaScrollbar(root, bar.shaded);
        area->SetSize(40, 240);
        area->SetEdgeShading(bar.shaded);
        area->SetRange(bar.total, 10, bar.position);
        area->SetEnabled(bar.enabled);
        b.Place(bar.name, area);
    }
    b.NewRow();
    // Built with the same arguments as an unshaded upright bar, this one differs in direction only
    // by its size, 300 by 40 against 40 by 240.
    auto* horizontal = new CAreaScrollbar(root, false);
    horizontal->SetSize(300, 40);
    horizontal->SetRange(100, 20, 50);
    b.Place("scrollbar horizontal", horizontal);

    // Indicators.
    for (char c : std::string("0:7ap ")) {
        // Looping over a std::string leaves out the terminating null that a bare literal would add
        // as a seventh character.
        auto* digit = new CDigit(root);
        digit->SetCharacter(c);
        b.Place(std::string("digit ") + (c == ' ' ? "blank" : std::string(1, c)), digit, 4);
    }
    for (bool on : {false, true}) {
        auto* dot = new CDot(root);
        dot->SetOn(on);
        b.Place(on ? "dot on" : "dot off", dot);
    }
    auto* swatch = new CAreaSwatch(root);
    swatch->SetName("clr_Amber");
    swatch->SetTextColour(CColourRgba(255, 191, 0, 255));
    b.Place("swatch", swatch);
    auto* sample = new CAreaColourSample(root);
    sample->SetTextColour(CColourRgba(255, 0, 0, 255));
    b.Place("colour sample", sample);
    b.NewRow();
    for (float value : {0.0f, 0.5f, 1.0f}) {
        auto* bar = new CAreaProgressBar(root);
        bar->SetValue(value);
        // The cast cuts off the fraction: 0.5 gives "progress 50", but a value whose product falls
        // just short of a whole number would be named one lower.
        b.Place("progress " + std::to_string(static_cast<int>(value * 100)), bar);
    }
    return b.cells;
}

} // namespace gallery
