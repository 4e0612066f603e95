/*
 * Fills a root area with widgets or dialogs in fixed states and returns a named cell for each of
 * them. Each one is made with the root as its parent, given its content and handed to a Builder,
 * which positions it, adds it to the root if it is not there yet and records it. Place reads the
 * size at the moment of the call, so sizes are set before it. The grids get their contents through
 * callbacks: the plain ones work from row and column numbers, the typed one from a static list.
 * The cells hold bare pointers, good only while the areas live.
 */
#pragma once
// The gallery's third and fourth pages: the list grids and faders in their
// states, and every dialog of the kit as it opens, laid out like the first
// pages on 1280 x 800 areas.
#include "support/WidgetGallery.h"

#include "gui/dialogs/DialogFloat.h"
#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogIpAndSubnet.h"
#include "gui/dialogs/DialogMessage.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/dialogs/DialogNumber.h"
#include "gui/dialogs/DialogPower.h"
#include "gui/dialogs/DialogProgress.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogString.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaFader.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaGridSmart.h"

#include <string>
#include <vector>

namespace gallery {

struct ListItem
{
    std::string name;
    // A fraction from 0 to 1, handed to the grid unchanged and also printed as a percentage.
    float progress;
};

// The items of the typed grid in the gallery: a name and a progress each.
inline std::vector<ListItem>& ListItems()
{
    // Made on the first call and shared by every later one. The typed grid is given pointers into
    // this vector, so adding or removing items while a grid uses it could leave them dangling and
    // its row count out of date.
    static std::vector<ListItem> items = {{"Intro", 0.0f}, {"Verse", 0.25f}, {"Chorus", 0.5f},
                                          {"Bridge", 1.0f}, {"Outro", 0.75f}};
    return items;
}

inline void FillGridCell(void*, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                         CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    // Counts from 0, while the headers count from 1: the first cell reads "R0 C0" under "Column
    // 1".
    text = "R" + std::to_string(row) + " C" + std::to_string(column);
    highlighted = row == 2;
    // The colour is written only for these cells and otherwise stays as the caller passed it. Row
    // 3 meets two conditions: an icon in column 0 and this colour in column 1.
    if (column == 1 && row % 3 == 0)
        colour = CColourRgba(255, 191, 0, 255);
    // Icon gives an empty image when no glyph manager is installed, so the glyphs must be
    // installed before the cells are filled for the check to show.
    if (column == 0 && row % 2 == 1)
        icons.push_back(Icon("check"));
}

inline void FillGridHeader(void*, CAreaGrid*, std::int32_t column, std::string& text)
{
    text = "Column " + std::to_string(column + 1);
}

// Fills the root with the third page; the cells name each state.
inline std::vector<Cell> BuildListPage(CArea2* root)
{
    root->SetBackgroundColour(kBackground);
    root->SetTextColour(kText);
    root->SetDimColour(CColourRgba(166, 166, 166, 255));
    Builder b(root);

    auto* grid = new CAreaGrid(root, true);
    grid->SetSize(600, 330);
    grid->SetColumnCount(4);
    grid->SetHeaderCallback(nullptr, &FillGridHeader);
    grid->SetCellCallback(nullptr, &FillGridCell);
    grid->SetDetailCallback(nullptr, [](void*, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                                        CColourRgba&) {
        // The other columns leave the text untouched. Odd rows read "running", even ones
        // "stopped".
        if (column == 3)
            text = row % 2 ? "running" : "stopped";
    });
    b.Place("grid", grid);
    grid->SetRowCount(40);
    grid->SetSelection(CRect(1, 4, 2, 2));

    auto* smart = new CAreaGridSmart<ListItem>(root, true);
    smart->SetSize(400, 330);
    smart->SetColumnCount(2);
    smart->SetHeaderCallback(nullptr, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        text = column == 0 ? "Cue" : "Progress";
    });
    smart->m_count = [](void*, CAreaGridSmart<ListItem>*) { return std::int32_t(ListItems().size()); };
    // A row outside the list gives null instead of an element past its end.
    smart->m_item = [](void*, CAreaGridSmart<ListItem>*, std::int32_t row) -> ListItem* {
        return row >= 0 && row < std::int32_t(ListItems().size()) ? &ListItems()[std::size_t(row)] : nullptr;
    };
    smart->m_typedCell = [](void*, CAreaGridSmart<ListItem>*, std::int32_t column, std::int32_t row,
                            std::string& text, CColourRgba& colour, bool&, std::vector<CQuorvixImage>&,
                            float& progress) {
        // Unlike m_item, this indexes without a range check, so it may be asked only for rows 0 to
        // 4, which the row count set below matches.
        const ListItem& item = ListItems()[std::size_t(row)];
        // The cast cuts off decimals; these fractions are exact in binary, so 0.25 gives "25 %".
        text = column == 0 ? item.name : std::to_string(int(item.progress * 100)) + " %";
        colour = CColourRgba(0, 200, 0, 255);
        progress = item.progress;
    };
    b.Place("typed grid", smart);
    smart->SetRowCount(std::uint32_t(ListItems().size()));

    auto* disabledGrid = new CAreaGrid(root, true);
    disabledGrid->SetSize(200, 330);
    disabledGrid->SetCellCallback(nullptr, &FillGridCell);
    // The three grids just fit one row: the first starts at 10, the second at 10 + 600 + 16 = 626
    // and this one at 626 + 400 + 16 = 1042. It ends at 1242, within the limit of 1270 past which
    // Place starts a new row.
    b.Place("grid disabled", disabledGrid);
    disabledGrid->SetRowCount(6);
    disabledGrid->SetEnabled(false);
    // The faders start at y = 10 + 330 + 14 = 354, below the tallest grid.
    b.NewRow();

    for (float level : {0.0f, 0.6f, 1.0f}) {
        auto* fader = new CAreaFader(root);
        fader->SetStyle(0);
        fader->SetLevel(level);
        // The level makes the name unique: "skin fader 0", "skin fader 60" and "skin fader 100".
        // Builder's Find returns the first match, so a repeated name would hide the later cell.
        b.Place("skin fader " + std::to_string(int(level * 100)), fader, 8);
    }
    const struct
    {
        const char* name;
        // One fader can take several levels at once: the spread entry has three, the others one
        // each.
        std::vector<float> levels;
        float minimum;
        bool enabled;
    } softs[] = {{"soft fader 50", {0.5f}, 0, true},        {"soft fader spread", {0.2f, 0.8f, 0.2f}, 0, true},
                 {"soft fader bipolar", {-0.5f}, -1, true}, {"soft fader disabled", {0.8f}, 0, false}};
    for (const auto& soft : softs) {
        auto* fader = new CAreaFaderSoft(root, true, false);
        // Set before the levels, because the bipolar entry's -0.5 lies below a minimum of 0 and
        // needs its own of -1.
        fader->SetMinimum(soft.minimum);
        fader->SetText("Dim", false, false);
        // The table is const, so this is a copy that can be modified.
        std::vector<float> levels = soft.levels;
        fader->SetLevels(levels);
        fader->SetEnabled(soft.enabled);
        b.Place(soft.name, fader, 8);
    }
    auto* horizontal = new CAreaFaderSoft(root, true, true);
    horizontal->SetText("Pan", false, false);
    horizontal->SetLevel(0.3f);
    b.Place("soft fader horizontal", horizontal);
    return b.cells;
}

// Fills the root with the dialogs of the fourth page (half 0) or the fifth
// (half 1), each shown as it opens.
inline std::vector<Cell> BuildDialogPage(CArea2* root, int half)
{
    root->SetBackgroundColour(kBackground);
    root->SetTextColour(kText);
    root->SetDimColour(CColourRgba(166, 166, 166, 255));
    Builder b(root);
    // Any value other than 0 builds the second set.
    if (half == 0) {
        auto* message = new CDialogMessage(root);
        message->SetCaption("Delete", false);
        message->SetMessage("Delete the selected cues?", false);
        message->SetDetail("This cannot be undone", false);
        b.Place("message", message);
        auto* notification = new CDialogNotification(root);
        notification->SetMessage("The show file could not be saved", false);
        notification->SetButtons(true);
        b.Place("notification", notification);
        b.NewRow();
        auto* power = new CDialogPower(root);
        b.Place("power", power);
        auto* progress = new CDialogProgress(root, "Loading", true);
        progress->SetProgress(0.4f);
        b.Place("progress", progress);
        b.NewRow();
        auto* text = new CDialogString(root);
        text->SetText("Front wash");
        b.Place("text", text);
        auto* invalid = new CDialogString(root);
        // Differs from the text before only by a slash in place of the space, so the two cells
        // show what that character changes.
        invalid->SetText("Front/wash");
        b.Place("text invalid", invalid);
    } else {
        auto* number = new CDialogNumber(root);
        number->SetCaption("Set Port Number");
        number->SetRange(1, 65535);
        number->SetValue(8000);
        b.Place("number", number);
        auto* spinner = new CDialogUnsigned(root);
        spinner->SetValue(25);
        b.Place("unsigned", spinner);
        b.NewRow();
        auto* level = new CDialogFloat(root);
        level->SetValue(0.75f);
        b.Place("float", level);
        auto* ip = new CDialogIp(root, true);
        // Declared outside the calls because both address dialogs below use it; the text carries a
        // port after the colon.
        CIpAddress address;
        address.Parse("192.168.1.10:8000");
        ip->SetAddress(address);
        b.Place("ip", ip);
        b.NewRow();
        auto* subnet = new CDialogIpAndSubnet(root, true, false);
        CIpAddress mask;
        mask.Parse("255.255.255.0");
        subnet->SetAddress(address);
        subnet->SetSubnet(mask);
        b.Place("ip and subnet", subnet);
        auto* rename = new CDialogRename(root);
        rename->SetNewLabel("Wash");
        b.Place("rename", rename);
    }
    return b.cells;
}

} // namespace gallery
