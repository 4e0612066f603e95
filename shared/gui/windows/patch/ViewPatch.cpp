/*
 * Runs the patch page as a loop between the proxies and the table. Table callbacks read the
 * filtered fixture list on demand, so a row number has meaning only against that list at that
 * moment. Most edits take two steps: Click or OnCellDoubleClick opens a dialog and stores its
 * pointer, then OnDialogClosed recognises the pointer and writes to the fixtures selected at that
 * time. The writes do not refresh the buttons themselves; proxy notifications come back through
 * OnNotify, which calls Refresh and redraws what is affected. OnVisibilityChanged attaches the
 * observers when the page is shown and detaches them when it is hidden.
 */
#include "gui/windows/patch/ViewPatch.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/patch/DialogDmxAddress.h"
#include "gui/windows/patch/DialogFixtureProperties.h"
#include "gui/windows/patch/DialogPersonality.h"
#include "gui/windows/patch/PatchCells.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/log/LogMessage.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

constexpr const char* kLogSource = "Patch";
const CColourRgba kRed(255, 0, 0, 255);
constexpr std::uint32_t kNotifyLanguage = 120;
// In OnNotify this and the next two codes redraw just the row of the fixture concerned; they
// change neither the buttons nor the column widths.
constexpr std::uint32_t kNotifyFixtureFlags = 24;
constexpr std::uint32_t kNotifyFixture130 = 130;
constexpr std::uint32_t kNotifyVirtualDimmer = 206;

// The position here is the column number used by GetCell, OnCellDoubleClick and kWidths, so a
// reordered column must be moved in all four places.
const char* const kHeaders[CViewPatch::kColumnCount] = {"label",        "universe", "address", "properties",
                                                        "manufacturer", "model",    "mode"};
// Column 0 has no width of its own, as it is the flexible one named by the last argument in
// FitColumns. The other six add up to 740.
const std::int32_t kWidths[CViewPatch::kColumnCount] = {0, 60, 60, 80, 180, 180, 180};

// The label column takes what the others leave; on a narrow screen the
// others give up what they do not need, so labels always show.
void FitColumns(CAreaGrid& table)
{
    grid_columns::Fit(table, std::vector<std::int32_t>(std::begin(kWidths), std::end(kWidths)), 0);
}

// The buffer has room for the ten digits of a 32-bit value and the closing zero.
std::string Number(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}

} // namespace

// A null hub leaves all four proxies null, and the methods test for that before they use one.
// Nothing is observed yet, and the row count and button states are first set by Refresh.
CViewPatch::CViewPatch(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_universes(hub ? hub->GetUniverseManager() : nullptr)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_selection(hub ? hub->GetSelectionFixture() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CViewPatch");
    m_table = new CAreaGridSmart<CPrxFixture>(this, false);
    m_table->SetName("patch table");
    m_table->SetHeaderCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::string& text) {
        (void)owner;
        if (column >= 0 && column < kColumnCount)
            text = CAreaServices::Translate(kHeaders[column], true);
    });
    // The callbacks carry the view as an untyped owner pointer, so each one casts it back to
    // exactly the type that was passed in as this.
    m_table->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                      std::string& text, CColourRgba& colour, bool& highlighted,
                                      std::vector<CQuorvixImage>& icons) {
        static_cast<CViewPatch*>(owner)->GetCell(column, row, text, colour, highlighted, icons);
    });
    // The row is dropped on purpose of the signature: the action goes to the selected fixture, not
    // to the cell's row.
    m_table->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t) {
        static_cast<CViewPatch*>(owner)->OnCellDoubleClick(column);
    });
    m_table->m_countOwner = this;
    m_table->m_count = [](void* owner, CAreaGridSmart<CPrxFixture>*) -> std::int32_t {
        const CViewPatch* view = static_cast<CViewPatch*>(owner);
        return view->m_fixtures ? view->m_fixtures->GetFilteredCount() : 0;
    };
    m_table->m_itemOwner = this;
    // Rows index the same filtered list that GetCell reads, so the item the grid reports as chosen
    // is the fixture drawn in that row.
    m_table->m_item = [](void* owner, CAreaGridSmart<CPrxFixture>*, std::int32_t row) -> CPrxFixture* {
        const CViewPatch* view = static_cast<CViewPatch*>(owner);
        return view->m_fixtures ? view->m_fixtures->GetFiltered(row) : nullptr;
    };
    m_table->m_chosenOwner = this;
    m_table->m_chosen = [](void* owner, CAreaGridSmart<CPrxFixture>* grid, std::int32_t reason) {
        static_cast<CViewPatch*>(owner)->OnSelectionGesture(reason, grid->m_chosenItems);
    };
    m_table->SetColumnCount(kColumnCount);
    m_table->SetFixedColumns(false);
    AddChild(m_table);

    auto makeButton = [this](const char* caption, const char* name) {
        return soft_buttons::Add(this, caption, true, name, &CViewPatch::OnButtonClick);
    };
    m_add = makeButton("Add", "Add");
    m_remove = makeButton("Remove", "Remove");
    // A held Remove leads to the question about removing all fixtures, while a plain click removes
    // the selected ones.
    m_remove->SetOnLongPress(this, &CViewPatch::OnRemoveLongPress);
    m_replace = makeButton("Replace", "Replace");
    m_rename = makeButton("Rename", "Rename");
    m_address = makeButton("Address", "Address");
    m_properties = makeButton("Properties", "Properties");
    m_up = makeButton(nullptr, "Up");
    m_down = makeButton(nullptr, "Down");
    soft_buttons::SetArrowIcons(m_up, m_down);
    m_all = makeButton("All", "All");
    // The vector is filled once, in index order, and its size stays at 32. Index 0 carries the
    // text 1 and stands for universe 0 in the filter mask.
    for (int i = 0; i < kUniverseButtons; ++i) {
        CAreaButtonSoft* button = makeButton(nullptr, "universe button");
        button->SetText(Number(unsigned(i + 1)), false);
        m_universeButtons.push_back(button);
    }
}

CViewPatch::~CViewPatch()
{
    m_watch.Clear(this);
}

// Takes the zero-based index, so 0 gives the button marked 1 and 31 the one marked 32. Other
// indexes give null.
CAreaButtonSoft* CViewPatch::GetUniverseButton(int index) const
{
    return index >= 0 && index < kUniverseButtons ? m_universeButtons[std::size_t(index)] : nullptr;
}

// Runs when the options report a language change. The arrow and number buttons carry no words and
// are left out; the headers are translated in the header callback, so redrawing the table is
// enough for them.
void CViewPatch::SetCaptions()
{
    m_add->SetText("Add", true);
    m_remove->SetText("Remove", true);
    m_replace->SetText("Replace", true);
    m_rename->SetText("Rename", true);
    m_address->SetText("Address", true);
    m_properties->SetText("Properties", true);
    m_all->SetText("All", true);
    m_table->Invalidate();
}

// ---------------------------------------------------------------------------
// State

std::vector<CPrxFixture*> CViewPatch::SelectedFixtures() const
{
    std::vector<CPrxFixture*> fixtures;
    if (!m_selection)
        return fixtures;
    // Items that are not whole fixtures fail the cast and are skipped. The result can therefore be
    // shorter than the selection's own count, which is why Refresh checks both before it enables
    // Up and Down.
    for (CPrxFixtureSub* item : m_selection->GetMainFixtures())
        if (auto* fixture = dynamic_cast<CPrxFixture*>(item))
            fixtures.push_back(fixture);
    return fixtures;
}

CPrxFixture* CViewPatch::FirstSelectedFixture() const
{
    const std::vector<CPrxFixture*> fixtures = SelectedFixtures();
    return fixtures.empty() ? nullptr : fixtures.front();
}

std::int32_t CViewPatch::InsertPosition() const
{
    if (!m_selection || !m_fixtures || m_selection->GetCount() == 0)
        return -1;
    CPrxFixtureSub* first = m_selection->GetFixture(0);
    // When the first item is part of a fixture, its parent supplies the position, so new fixtures
    // go after the whole fixture.
    auto* fixture = dynamic_cast<CPrxFixture*>(first);
    if (!fixture && first)
        fixture = dynamic_cast<CPrxFixture*>(first->GetParent());
    const std::int32_t index = fixture ? m_fixtures->GetIndex(fixture) : -1;
    if (index < 0)
        return -1;
    // The fixture manager counts the patch positions after the matrix layers.
    return std::max(0, index - m_fixtures->GetLayerCount()) + 1;
}

// Derives the row count and the state of the buttons from the proxies each time and keeps nothing
// between calls, so it may be called after any change. Missing proxies count as zero fixtures and
// zero universes, which disables the buttons that depend on them.
void CViewPatch::Refresh()
{
    const std::uint32_t universeCount = m_universes ? m_universes->GetCount() : 0;
    const std::uint32_t mask = m_fixtures ? m_fixtures->GetFilter() : 0;
    for (int i = 0; i < kUniverseButtons; ++i) {
        // Bit i of the filter belongs to button i: a mask of 5, binary 101, lights the buttons
        // marked 1 and 3.
        m_universeButtons[std::size_t(i)]->SetOn(((mask >> i) & 1u) != 0);
        m_universeButtons[std::size_t(i)]->SetEnabled(std::uint32_t(i) < universeCount);
    }
    const std::int32_t patched = m_fixtures ? m_fixtures->GetCount(false) : 0;
    const std::int32_t listed = m_fixtures ? m_fixtures->GetFilteredCount() : 0;
    m_table->SetRowCount(std::uint32_t(std::max(0, listed)));
    // Remove depends on there being fixtures, not on a selection, because its long press works on
    // all of them.
    m_remove->SetEnabled(patched > 0);
    m_add->SetEnabled(patched < kMaxFixtures);
    const std::vector<CPrxFixture*> selected = SelectedFixtures();
    for (CAreaButtonSoft* button : {m_replace, m_rename, m_address, m_properties})
        button->SetEnabled(!selected.empty());
    // Up and Down follow the fixture's place among the listed fixtures, the
    // rows the operator sees move.
    const bool single = m_selection && m_selection->GetCount() == 1 && selected.size() == 1;
    // A row of -1 disables both arrows. With five fixtures listed, row 0 enables only Down and row
    // 4 only Up.
    const std::int32_t row = single && m_fixtures ? m_fixtures->GetFilteredIndex(selected.front()) : -1;
    m_up->SetEnabled(single && row > 0);
    m_down->SetEnabled(single && row >= 0 && row < listed - 1);
}

// Has to run again whenever the listed fixtures change, because OnNotify ignores a fixture that is
// not in the watch set.
void CViewPatch::RefillWatchSet()
{
    if (!m_fixtures) {
        m_watch.Clear(this);
        return;
    }
    m_fixtures->ObserveFixtures(this, &m_watch);
    // Channel counts, classes and model names come from the library's
    // mirrors: a manufacturer of a listed fixture that is not mirrored yet
    // is asked to load, once.
    for (CPrxFixture* fixture : m_fixtures->GetFilteredList()) {
        const auto* bound = dynamic_cast<const CPrxPersFixturePersonality*>(fixture->PeekPersonality());
        CPrxPersManufacturer* manufacturer = bound ? bound->GetReference().GetManufacturer() : nullptr;
        // The insert comes last in the condition, so a manufacturer is remembered only when it
        // really is asked. Its second value is false for one already in the set, which stops
        // several fixtures of one manufacturer, or repeated refills, from asking again.
        if (manufacturer && manufacturer->GetState() != 1 && m_loadAsked.insert(manufacturer).second)
            manufacturer->Load();
    }
}

// ---------------------------------------------------------------------------
// Table

const CQuorvixImage& CViewPatch::ClassIcon(std::uint32_t fixtureClass)
{
    // Class numbers beyond the table share the last slot: 25 is looked up as 18.
    const std::size_t at = std::min<std::size_t>(fixtureClass, m_classIcons.size() - 1);
    if (!m_classLooked[at]) {
        // Marked before the lookup, so a class that has no image is not searched for at every
        // redraw; its slot simply stays an empty image.
        m_classLooked[at] = true;
        if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
            m_classIcons[at] = glyphs->GetImage("class", FixtureClassName(std::uint32_t(at)), 32);
    }
    return m_classIcons[at];
}

// Called by the table for each cell it needs. It computes everything from the proxies anew, so a
// changed fixture only needs its row invalidated.
void CViewPatch::GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                         bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    CPrxFixture* fixture = m_fixtures ? m_fixtures->GetFiltered(row) : nullptr;
    // The list may have become shorter than the table's row count; such a row leaves the outputs
    // as they came in.
    if (!fixture)
        return;
    const bool selected = m_selection && m_selection->Contains(fixture);
    highlighted = selected;
    // A selected cell is drawn highlighted, so its text takes the background colour to stay
    // readable. The red set further down replaces either colour.
    colour = selected ? GetBackgroundColour() : GetTextColour();
    const patch_cells::SPersonalityNames names = patch_cells::NamesOf(*fixture);
    const CFixtureAddress address = fixture->GetAddress();
    switch (column) {
    case 0:
        text = fixture->GetLabel();
        // An empty image has no pixels and is not added, so a class without an icon shows the
        // label alone.
        if (const CQuorvixImage& icon = ClassIcon(names.fixtureClass); icon.GetPixelCount() > 0)
            icons.push_back(icon);
        break;
    case 1:
        // Universes are stored from 0 and shown from 1. With four universes, a stored 3 shows as 4
        // in the normal colour and a stored 4 shows as 5 in red.
        text = Number(unsigned(address.GetUniverse()) + 1);
        if (!m_universes || address.GetUniverse() >= m_universes->GetCount())
            colour = kRed;
        break;
    case 2:
        text = Number(address.GetStartChannel());
        // The result depends on other fixtures as well as on this one, so an address change
        // anywhere can alter the colour of this cell.
        if (!patch_cells::AddressFits(m_universes, *fixture))
            colour = kRed;
        break;
    case 3:
        text = fixture->GetStatusLetters();
        break;
    case 4:
        text = names.user ? "[User]" + names.manufacturer : names.manufacturer;
        break;
    case 5:
        text = names.model;
        break;
    case 6:
        text = names.mode;
        break;
    default:
        break;
    }
}

// Passes the choice on to the selection proxy. The highlight is not set here: it is read back from
// the proxy in GetCell once the change has been notified.
void CViewPatch::OnSelectionGesture(std::int32_t reason, const std::vector<CPrxFixture*>& fixtures)
{
    if (!m_selection)
        return;
    std::vector<CPrxFixtureSub*> list(fixtures.begin(), fixtures.end());
    // A new list replaces the selection whole: it is cleared before the
    // list is added, also where the two start alike.
    selection_calls::Apply(*m_selection, reason, list, &CPrxSelectionFixture::ReplaceList);
}

// The dialogs for universe, address and properties start with the values of the first selected
// fixture, but on confirmation OnDialogClosed writes the result to all selected ones. Columns 4 to
// 6 do nothing.
void CViewPatch::OnCellDoubleClick(std::int32_t column)
{
    CPrxFixture* fixture = FirstSelectedFixture();
    if (!fixture || !m_fixtures)
        return;
    switch (column) {
    case 0: {
        m_renameDialog = new CDialogRename(this, m_fixtures);
        // Only this one fixture is handed over, whereas the Rename button hands over the whole
        // selection.
        m_renameDialog->SetFixture(fixture);
        OpenCentred(m_renameDialog);
        break;
    }
    case 1: {
        m_universeDialog = new CDialogUnsigned(this);
        m_universeDialog->SetCaption("Set Universe");
        m_universeDialog->SetMinimum(1);
        m_universeDialog->SetMaximum(kMaxUniverses);
        // The dialog works with the shown number, 1 to 70. ApplyUniverse takes the 1 off again.
        m_universeDialog->SetValue(unsigned(fixture->GetAddress().GetUniverse()) + 1);
        OpenCentred(m_universeDialog);
        break;
    }
    case 2:
        OpenAddressDialog(fixture);
        break;
    case 3:
        m_propertiesDialog = new CDialogFixtureProperties(this, m_hub);
        // The Properties button opens the same dialog without this preset.
        m_propertiesDialog->PresetFromFixture(fixture);
        OpenCentred(m_propertiesDialog);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Buttons and dialogs

void CViewPatch::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CViewPatch*>(owner)->Click(button);
}

void CViewPatch::OnRemoveLongPress(void* owner, CAreaButton*)
{
    static_cast<CViewPatch*>(owner)->RemoveLongPress();
}

void CViewPatch::OpenCentred(CArea2* dialog)
{
    OpenDialog(dialog, false);
}

void CViewPatch::OpenAddressDialog(CPrxFixture* fixture)
{
    m_addressDialog = new CDialogDmxAddress(this, true);
    m_addressDialog->SetAddress(fixture->GetAddress());
    OpenCentred(m_addressDialog);
}

// One handler serves all the buttons and tells them apart by pointer. Dialog buttons only open the
// dialog here; Remove, the arrows and the filter buttons act at once.
void CViewPatch::Click(CAreaButton* button)
{
    if (!m_fixtures)
        return;
    if (button == m_add) {
        m_addDialog = new CDialogPersonality(this, m_hub, true);
        OpenDialog(m_addDialog, true);
    } else if (button == m_remove) {
        m_fixtures->RemoveFixtures(SelectedFixtures());
        // The rows under the table's cell selection now belong to other fixtures or are gone, so
        // that selection is emptied as well.
        m_table->SetSelection(CRect());
    } else if (button == m_replace) {
        m_changeDialog = new CDialogPersonality(this, m_hub, false);
        OpenDialog(m_changeDialog, true);
    } else if (button == m_rename) {
        // The list is built as fixtures and then converted, since the rename dialog takes labelled
        // objects.
        const std::vector<CPrxFixture*> fixtures = SelectedFixtures();
        m_renameDialog = new CDialogRename(this, m_fixtures);
        m_renameDialog->SetFixtures(std::vector<CLabelledObject*>(fixtures.begin(), fixtures.end()));
        OpenCentred(m_renameDialog);
    } else if (button == m_address) {
        if (CPrxFixture* fixture = FirstSelectedFixture())
            OpenAddressDialog(fixture);
    } else if (button == m_properties) {
        m_propertiesDialog = new CDialogFixtureProperties(this, m_hub);
        OpenCentred(m_propertiesDialog);
    } else if (button == m_up || button == m_down) {
        CPrxFixture* fixture = FirstSelectedFixture();
        // Repeats the condition of Refresh that exactly one item is selected, so several selected
        // fixtures are not moved by way of their first one.
        if (m_selection && m_selection->GetCount() == 1 && fixture)
            m_fixtures->MoveFixture(fixture, button == m_up ? -1 : 1);
    } else if (button == m_all) {
        m_fixtures->ToggleAllUniverses();
    } else {
        for (int i = 0; i < kUniverseButtons; ++i)
            if (button == m_universeButtons[std::size_t(i)])
                m_fixtures->ToggleUniverseFilter(std::uint32_t(i));
    }
}

// Only asks the question. The fixtures are removed in OnDialogClosed when the dialog returns a
// confirmation.
void CViewPatch::RemoveLongPress()
{
    // The long press ends the press: no click follows.
    m_remove->SetPressed(false);
    m_removeAllDialog = new CDialogNotification(this);
    m_removeAllDialog->SetButtons(true);
    m_removeAllDialog->SetTextColour(CColourRgba(255, 255, 0, 255));
    m_removeAllDialog->SetCaption("Remove all", true);
    m_removeAllDialog->SetMessage("Removing all fixtures...", true);
    m_removeAllDialog->SetDetail("Are you sure?", true);
    OpenCentred(m_removeAllDialog);
}

// Lays the selected fixtures end to end in selection order, starting at the address from the
// dialog. Selecting them in another order therefore gives other addresses.
void CViewPatch::ApplyAddress()
{
    CFixtureAddress next = m_addressDialog->GetAddress();
    std::uint32_t universe = next.GetUniverse();
    std::uint32_t channel = next.GetStartChannel();
    int kept = 0;
    // Once the universe reaches 70 neither counter moves any more, so all the remaining fixtures
    // are skipped and counted too.
    for (CPrxFixture* fixture : SelectedFixtures()) {
        // A fixture that would start past the last universe keeps its address.
        if (universe >= std::uint32_t(kMaxUniverses)) {
            ++kept;
            continue;
        }
        fixture->SetAddress(CFixtureAddress(std::uint8_t(universe), std::uint16_t(channel)));
        const std::unique_ptr<CPrxFixturePersonality> personality = fixture->GetPersonality();
        // A fixture without a personality takes up no channels, so the next one receives the same
        // address.
        channel += personality ? personality->GetChannelCount() : 0;
        // Channels run from 1 to 512. A 20-channel fixture at 493 fills up to 512; the sum of 513
        // becomes channel 1 of the next universe. A loop is used because a large channel count can
        // pass more than one universe.
        while (channel > 512) {
            channel -= 512;
            ++universe;
        }
    }
    if (kept > 0)
        LogMessage(kLogSource, std::to_string(kept) + " fixture(s) kept their address: past the last universe", 1);
}

void CViewPatch::ApplyUniverse()
{
    const std::uint32_t value = m_universeDialog->GetValue();
    // A zero would wrap round when 1 is taken off and be cut to universe 255.
    if (value < 1)
        return;
    // Only the universe changes. Fixtures from different universes that had the same start channel
    // now share an address, which the table shows in red.
    for (CPrxFixture* fixture : SelectedFixtures())
        fixture->SetAddress(CFixtureAddress(std::uint8_t(value - 1), fixture->GetAddress().GetStartChannel()));
}

// Finds out by pointer which dialog closed. The stored pointer is reset after a cancel as well, so
// that the getters no longer return a closed dialog.
void CViewPatch::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    // Only a result of 1 applies anything; every other value counts as a cancel.
    const bool confirmed = result == 1 && m_fixtures;
    if (dialog == m_addDialog) {
        if (confirmed) {
            const CPrxPersReference reference = m_addDialog->GetPersonality();
            const CPrxPersManufacturer* manufacturer = reference.GetManufacturer();
            const CPrxPersFixturePersonality personality(reference, reference.GetText(),
                                                         manufacturer && manufacturer->GetUser());
            // The position is worked out now, not when the dialog opened, so it follows the
            // selection as it stands on confirmation. A missing manufacturer makes the personality
            // a non-user one.
            m_fixtures->AddFixtures(personality, std::int32_t(m_addDialog->GetCount()), InsertPosition());
        }
        m_addDialog = nullptr;
    } else if (dialog == m_changeDialog) {
        if (confirmed) {
            const CPrxPersReference reference = m_changeDialog->GetPersonality();
            const CPrxPersManufacturer* manufacturer = reference.GetManufacturer();
            const CPrxPersFixturePersonality personality(reference, reference.GetText(),
                                                         manufacturer && manufacturer->GetUser());
            for (CPrxFixture* fixture : SelectedFixtures())
                fixture->SetPersonality(personality);
        }
        m_changeDialog = nullptr;
    } else if (dialog == m_addressDialog) {
        if (confirmed)
            ApplyAddress();
        m_addressDialog = nullptr;
    } else if (dialog == m_universeDialog) {
        if (confirmed)
            ApplyUniverse();
        m_universeDialog = nullptr;
    } else if (dialog == m_propertiesDialog) {
        if (confirmed) {
            const std::string letters = m_propertiesDialog->GetFlagsText();
            for (CPrxFixture* fixture : SelectedFixtures())
                if (fixture->GetStatusLetters() != letters)
                    fixture->SetStatusLetters(letters);
        }
        m_propertiesDialog = nullptr;
    } else if (dialog == m_removeAllDialog) {
        if (confirmed)
            m_fixtures->RemoveAll();
        m_removeAllDialog = nullptr;
    } else if (dialog == m_renameDialog) {
        m_renameDialog = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Commands and keys

void CViewPatch::OnCommand(int code, bool& handled)
{
    if (!IsVisible() || !m_fixtures || !m_selection)
        return;
    // Handled before the clipboard is fetched, as selecting needs none. It takes the listed
    // fixtures only, so those hidden by the universe filter stay unselected.
    if (code == kCommandSelectAll) {
        const std::vector<CPrxFixture*> listed = m_fixtures->GetFilteredList();
        m_selection->ReplaceList(std::vector<CPrxFixtureSub*>(listed.begin(), listed.end()));
        handled = true;
        return;
    }
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard)
        return;
    switch (code) {
    case kCommandCut:
    case kCommandCopy: {
        // Taken as a copy before anything is removed, so a cut stores and removes the same
        // fixtures even if the selection changes on the way.
        const std::vector<CPrxFixture*> fixtures = SelectedFixtures();
        // The old content goes even when no whole fixture is selected, which leaves the clipboard
        // empty.
        clipboard->Clear();
        for (CPrxFixture* fixture : fixtures) {
            CClipboardItem item;
            item.SetFixture(*fixture);
            clipboard->Add(item);
        }
        if (code == kCommandCut) {
            m_fixtures->RemoveFixtures(fixtures);
            m_table->SetSelection(CRect());
        }
        handled = true;
        break;
    }
    case kCommandPaste:
        m_fixtures->Paste(clipboard, PastePosition());
        handled = true;
        break;
    default:
        break;
    }
}

std::int32_t CViewPatch::PastePosition() const
{
    if (!m_selection || !m_fixtures || m_selection->GetCount() == 0)
        return -1;
    CPrxFixtureSub* first = m_selection->GetFixture(0);
    auto* fixture = dynamic_cast<CPrxFixture*>(first);
    if (!fixture && first)
        fixture = dynamic_cast<CPrxFixture*>(first->GetParent());
    const std::int32_t index = fixture ? m_fixtures->GetIndex(fixture) : -1;
    // Unlike InsertPosition, the matrix layers stay in the count. With three layers, a fixture at
    // index 5 gives 6 here and 3 there.
    return index < 0 ? -1 : index + 1;
}

// Shared by key down and key up, so both halves of a press reach the same button.
CAreaButton* CViewPatch::ButtonOfKey(int key) const
{
    // The SDL codes of the digits follow one another, so 1 gives index 0 and 9 gives index 8. Key
    // 0 stands for the button marked 10, and the buttons from 11 on have no key.
    if (key >= SDLK_1 && key <= SDLK_9)
        return m_universeButtons[std::size_t(key - SDLK_1)];
    if (key == SDLK_0)
        return m_universeButtons[9];
    switch (key) {
    case SDLK_DELETE:
        return m_remove;
    case SDLK_INSERT:
        return m_add;
    case SDLK_DOWN:
        return m_down;
    case SDLK_UP:
        return m_up;
    default:
        // "All" has no key.
        return nullptr;
    }
}

void CViewPatch::OnKeyDown(int key, bool& handled)
{
    soft_buttons::WorkByKey(ButtonOfKey(key), true, handled);
}

void CViewPatch::OnKeyUp(int key, bool& handled)
{
    soft_buttons::WorkByKey(ButtonOfKey(key), false, handled);
}

// ---------------------------------------------------------------------------
// Notifications and visibility

void CViewPatch::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_fixtures && subject == m_fixtures) {
        // A shorter list may leave the listed fixtures as they were held
        // (the proxy drops the entries it deletes), so a count change counts too.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST ||
            notification == CPrxFixtureManager::kNotifyFiltered) {
            // The order matters: the watch set is matched to the new list, Refresh sets the new
            // row count, and the widths are fitted after that.
            RefillWatchSet();
            Refresh();
            FitColumns(*m_table);
            m_table->Invalidate();
        } else if (notification == CPrxFixtureManager::kNotifyFilter) {
            Refresh();
        }
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == kNotifyLanguage)
            SetCaptions();
        return;
    }
    if (m_selection && subject == m_selection) {
        // A new selection changes the button states as well as the highlight of rows that may lie
        // anywhere in the table.
        Refresh();
        m_table->Invalidate();
        return;
    }
    if (!m_watch.Contains(subject))
        return;
    auto* fixture = dynamic_cast<CPrxFixture*>(subject);
    const std::int32_t row = fixture && m_fixtures ? m_fixtures->GetFilteredIndex(fixture) : -1;
    // Tested before the row, so a fixture that is no longer listed is still taken out of the watch
    // set.
    if (notification == NOTIFY_RELEASE) {
        m_watch.Remove(this, subject);
        return;
    }
    if (row < 0)
        return;
    switch (notification) {
    case NOTIFY_ADDRESS:
        // The whole table is redrawn, because the move can create or resolve an overlap with a
        // fixture in another row.
        m_table->Invalidate();
        Refresh();
        break;
    case kNotifyFixtureFlags:
    case kNotifyFixture130:
    case kNotifyVirtualDimmer:
        m_table->InvalidateRow(row);
        break;
    case NOTIFY_LABEL:
    case NOTIFY_PERSONALITY:
        // Only the first rows are measured for the widths.
        if (std::uint32_t(row) < grid_columns::kMeasuredRows)
            FitColumns(*m_table);
        m_table->InvalidateRow(row);
        break;
    default:
        break;
    }
}

// The flag m_watching pairs each attach with one detach, so a repeated call with the same
// visibility does nothing.
void CViewPatch::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (m_watching)
            return;
        m_watching = true;
        subject_lists::Observe(*this, m_fixtures, m_options, m_selection);
        // Changes made while the page was hidden were not seen, so each proxy is treated as wholly
        // changed. This refills the watch set, captions, rows and widths by the usual path.
        for (CSubject* subject : {static_cast<CSubject*>(m_fixtures), static_cast<CSubject*>(m_options),
                                  static_cast<CSubject*>(m_selection)})
            if (subject)
                OnNotify(subject, NOTIFY_UNKNOWN);
        Refresh();
        return;
    }
    if (!m_watching)
        return;
    m_watching = false;
    for (CArea2* dialog : {static_cast<CArea2*>(m_addDialog), static_cast<CArea2*>(m_changeDialog),
                           static_cast<CArea2*>(m_propertiesDialog), static_cast<CArea2*>(m_renameDialog),
                           static_cast<CArea2*>(m_addressDialog)})
        if (dialog && GetModalChild() == dialog)
            DeleteChild(dialog);
    m_addDialog = m_changeDialog = nullptr;
    m_propertiesDialog = nullptr;
    m_renameDialog = nullptr;
    m_addressDialog = nullptr;
    subject_lists::Unobserve(*this, m_fixtures, m_options, m_selection);
    m_watch.Clear(this);
    // A manufacturer that is still not loaded can then be asked again the next time the page is
    // shown.
    m_loadAsked.clear();
}

void CViewPatch::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // Down is not in this list: it gets its place from SplitSlot, which divides the slot laid out
    // for Up. The split must therefore come after the distribution.
    DistributeAreas({m_add, m_remove, m_replace, m_rename, m_address, m_properties, nullptr, nullptr, m_up},
                    CRect(0, 0, 100, h), 3, false);
    soft_buttons::SplitSlot(m_up, m_down);

    // All heads both columns so that the number buttons start below it on either side. Even
    // indexes go left and odd ones right, which puts 1 and 2 next to each other.
    std::vector<CArea2*> left{m_all};
    std::vector<CArea2*> right{m_all};
    for (int i = 0; i < kUniverseButtons; ++i)
        (i % 2 == 0 ? left : right).push_back(m_universeButtons[std::size_t(i)]);
    DistributeAreas(right, CRect(w - 40, 0, 40, h), 1, false);
    // The left column is laid out second, so All ends up with the left position, from which it is
    // then widened to the right edge of button 2.
    DistributeAreas(left, CRect(w - 82, 0, 40, h), 1, false);
    // "All" spans both columns.
    const CRect two = m_universeButtons[1]->GetRect();
    m_all->SetRect(CRect(m_all->GetX(), m_all->GetY(), two.GetRight() - m_all->GetX(), m_all->GetHeight()));

    const std::int32_t x = m_add->GetRect().GetRight() + 4;
    // The table takes what lies between the two button groups with a gap of 4 on each side, and
    // its width stops at 0 when the page is too narrow.
    m_table->SetRect(CRect(x, 0, std::max(0, m_all->GetX() - x - 4), h));
    FitColumns(*m_table);
}
