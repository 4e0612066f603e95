/*
 * Shows the first selected palette as a grid, one row per fixture and one column per attribute
 * after the label column, and edits it through dialogs. The grid pulls its contents through
 * callbacks, so a change in the palette needs only new counts and an invalidation. Buttons, keys
 * and double clicks open a dialog through Open, which records its kind; OnDialogClosed uses that
 * kind to write the result to the palette. The palette's notifications then bring the window up to
 * date. Subjects are observed from showing to hiding.
 */
#include "gui/windows/palettes/WindowPalette.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogFloat.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "gui/windows/operator/FixtureClass.h"
#include "gui/windows/palettes/PaletteDialogs.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/values/DialogCoordinate.h"
#include "gui/windows/values/DialogGobo.h"
#include "gui/windows/values/DialogSelectAttribute.h"
#include "gui/windows/values/ValueDialogLook.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "proxy/palettes/PrxSelectionPalette.h"
#include "proxy/personality/PrxPersReference.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <SDL.h>

#include <algorithm>
#include <set>

namespace {

// Read once by each window's constructor, so installing other dialogs does not reach windows that
// already exist. The pointer is not deleted here.
CPaletteDialogs* g_dialogs = nullptr;

const CColourRgba kCaptionGreen(0, 255, 0, 255);
// Marks the label of a row for which no fixture is found.
const CColourRgba kNoFixture(255, 0, 0, 255);
constexpr std::uint32_t kNotifyFixtures = 15;
constexpr std::uint32_t kNotifyValue = 56;
constexpr std::uint32_t kNotifyAttributes = 500;
constexpr std::uint32_t kNotifyLanguage = 120;
// The value SDL gives the Delete key, SDLK_DELETE.
constexpr std::int32_t kDeleteKey = 127;

} // namespace

void CWindowPalette::SetDialogs(CPaletteDialogs* dialogs)
{
    g_dialogs = dialogs;
}

CPaletteDialogs* CWindowPalette::GetDialogs()
{
    return g_dialogs;
}

// With a null hub the proxies are null too and the window stays empty. The grid, buttons and
// caption must exist before the closing Refresh, which writes to them.
CWindowPalette::CWindowPalette(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_palettes(hub ? hub->GetPaletteManager() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_fixtureSelection(hub ? hub->GetSelectionFixture() : nullptr)
    , m_paletteSelection(hub ? hub->GetSelectionPalette() : nullptr)
    , m_gobos(hub ? hub->GetGoboManager() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_dialogs(g_dialogs)
{
    SetName("CWindowPalette");
    m_grid = new CAreaGridAttribute(this, hub, true);
    m_grid->SetName("attribute grid");
    // The grid callbacks capture nothing; the window reaches them as the owner pointer.
    m_grid->SetHeaderCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::string& text) {
        static_cast<CWindowPalette*>(owner)->GetColumnTitle(column, text);
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                     std::string& text, CColourRgba& colour, bool&,
                                     std::vector<CQuorvixImage>& icons) {
        static_cast<CWindowPalette*>(owner)->GetCell(column, row, text, colour, icons);
    });
    // A press refreshes because the Change button depends on the grid's selection, as does the
    // selection callback below.
    m_grid->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t) {
        static_cast<CWindowPalette*>(owner)->Refresh();
    });
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row) {
        static_cast<CWindowPalette*>(owner)->OnDoubleClick(column, row);
    });
    m_grid->SetColumnFeatureCallback(this, [](void* owner, CAreaGridAttribute*, std::int32_t column,
                                              std::int32_t& feature) {
        auto* window = static_cast<CWindowPalette*>(owner);
        // Column 0 holds the fixture labels, so column 1 is attribute 0. Outside the palette's
        // columns the feature keeps the value the grid passed in.
        if (window->m_palette && column >= 1 && column - 1 < window->m_palette->GetAttributeCount())
            feature = std::int32_t(window->m_palette->GetAttribute(column - 1));
    });
    m_grid->SetAttributeCellCallback(this, [](void* owner, CAreaGridAttribute*, std::int32_t column,
                                              std::int32_t row, std::int32_t& feature, CArgument& value, bool&,
                                              CPrxPersReference& personality, std::int32_t&) {
        static_cast<CWindowPalette*>(owner)->GetCellValue(column, row, feature, value, personality);
    });
    m_grid->SetOnSelectionChange(this, [](void* owner, CAreaGrid*) { static_cast<CWindowPalette*>(owner)->Refresh(); });
    AddChild(m_grid);

    m_addFixture = soft_buttons::Add(this, "Add Fixture", true, "Add Fixture", &CWindowPalette::OnButtonClick);
    m_removeFixture =
        soft_buttons::Add(this, "Remove Fixture", true, "Remove Fixture", &CWindowPalette::OnButtonClick);
    m_removeFixture->SetOnLongPress(this, &CWindowPalette::OnRemoveLongPress);
    m_addAttribute = soft_buttons::Add(this, "Add Attribute", true, "Add Attribute", &CWindowPalette::OnButtonClick);
    m_delete = soft_buttons::Add(this, "Delete", true, "Delete", &CWindowPalette::OnButtonClick);
    m_change = soft_buttons::Add(this, "Change", true, "Change", &CWindowPalette::OnButtonClick);
    m_close = soft_buttons::Add(this, "Close", true, "Close", &CWindowPalette::OnButtonClick);
    m_caption = new CAreaCaptionBar(this, false);
    m_caption->SetTextColour(kCaptionGreen);
    AddChild(m_caption);

    // Fills the title and counts before the first showing.
    if (m_paletteSelection && m_paletteSelection->GetCount() > 0)
        m_palette = m_paletteSelection->GetItem(0);
    Refresh();
}

// The watch sets hold this window as observer and need it passed in to let go.
CWindowPalette::~CWindowPalette()
{
    m_streams.Clear(this);
    m_changes.Clear(this);
}

// ---------------------------------------------------------------------------
// The shown palette

void CWindowPalette::SetPalette(CPrxPalette* palette)
{
    // An unchanged palette returns before any refresh, so callers that need one regardless must
    // call Refresh themselves. Otherwise the old palette is unobserved before its pointer is
    // overwritten, and the watches are rebuilt even for null.
    if (palette == m_palette)
        return;
    if (m_palette)
        Unobserve(m_palette);
    m_palette = palette;
    if (m_palette)
        Observe(m_palette);
    RebuildWatches();
    Refresh();
    m_grid->Invalidate();
}

// Must run again whenever the palette's list of streams changes, since new streams and their
// changes are not in the sets yet.
void CWindowPalette::RebuildWatches()
{
    CPrxPalette::WatchStreams(m_palette, &m_streams, this);
    CPrxPalette::WatchChanges(m_palette, &m_changes, this);
}

// Derives counts, button states and title from the palette and the selection. With no palette the
// defaults stand: an empty grid, no title and every button but Close disabled. It does not
// invalidate the grid, so callers whose cell contents changed do that as well.
void CWindowPalette::Refresh()
{
    const CRect selection = m_grid->GetSelection();
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    bool addFixture = false;
    bool removeFixture = false;
    bool addAttribute = false;
    bool remove = false;
    bool change = false;
    m_title.clear();
    if (m_palette) {
        // A negative count is raised to 0 before it becomes unsigned.
        rows = std::uint32_t(std::max(m_palette->GetFixtureLabelCount(), 0));
        const std::int32_t attributes = m_palette->GetAttributeCount();
        // The extra column is for the labels: 3 fixtures with 4 attributes give 3 rows and 5
        // columns.
        columns = std::uint32_t(attributes + 1);
        addFixture = m_palette->GetStreamCount() < kStreamLimit;
        removeFixture = m_palette->GetStreamCount() >= 1;
        addAttribute = true;
        remove = attributes >= 1;
        // One attribute column over one or more rows: column 2 with rows 1 to 4 can be changed,
        // columns 2 and 3 together cannot, nor can the label column.
        change = selection.GetX() >= 1 && selection.GetWidth() == 1 && selection.GetHeight() >= 1;
        m_title = m_palette->GetLabel();
    }
    m_grid->SetRowCount(rows);
    m_grid->SetColumnCount(columns);
    m_addFixture->SetEnabled(addFixture);
    m_removeFixture->SetEnabled(removeFixture);
    m_addAttribute->SetEnabled(addAttribute);
    m_delete->SetEnabled(remove);
    m_change->SetEnabled(change);
    m_caption->SetCaption(m_title, false, false);
    m_caption->Invalidate();
}

// Called on showing and on a new language; the caption bar is left out because it carries the
// palette's own label.
void CWindowPalette::SetCaptions()
{
    const std::pair<CAreaButtonSoft*, const char*> captions[] = {
        {m_addFixture, "Add Fixture"}, {m_removeFixture, "Remove Fixture"}, {m_addAttribute, "Add Attribute"},
        {m_delete, "Delete"},          {m_change, "Change"},                {m_close, "Close"}};
    for (const auto& [button, text] : captions)
        button->SetText(text, true);
}

// ---------------------------------------------------------------------------
// Grid callbacks

CPrxFixtureSub* CWindowPalette::FixtureOfRow(std::int32_t row) const
{
    if (!m_palette || !m_fixtures)
        return nullptr;
    // A row leads to its fixture by label, not by pointer. An empty label, or one the fixture
    // manager does not find, gives null.
    const std::string label = m_palette->GetFixtureLabel(row);
    return label.empty() ? nullptr : m_fixtures->FindByLabel(label);
}

void CWindowPalette::GetColumnTitle(std::int32_t column, std::string& text)
{
    if (!m_palette)
        return;
    if (column == 0)
        text = m_palette->GetLabel();
    else
        text = FeatureName(m_palette->GetAttribute(column - 1));
}

// Supplies text and icon for the label column alone; for the other columns it sets just the
// colour, and their values come from GetCellValue.
void CWindowPalette::GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                             std::vector<CQuorvixImage>& icons)
{
    const bool selected = m_grid->GetSelection().Contains(CPoint(column, row));
    // A selected cell takes the background colour for its text, so the text stands out against the
    // selection.
    colour = selected ? GetBackgroundColour() : GetTextColour();
    if (column != 0 || !m_palette)
        return;
    text = m_palette->GetFixtureLabel(row);
    CPrxFixtureSub* fixture = FixtureOfRow(row);
    if (!fixture) {
        // Replaces the selection colour too, so a label without a fixture looks the same selected
        // or not.
        colour = kNoFixture;
        return;
    }
    fixture_class::AddIcon(icons, fixture);
}

void CWindowPalette::GetCellValue(std::int32_t column, std::int32_t row, std::int32_t& feature, CArgument& value,
                                  CPrxPersReference& personality)
{
    // Set first, so that the early return reports a cell without an attribute.
    feature = std::int32_t(kNoAttribute);
    if (column < 1 || !m_palette)
        return;
    // A missing fixture or reference leaves the personality as the grid passed it in; the stored
    // value is still looked up.
    if (CPrxFixtureSub* fixture = FixtureOfRow(row))
        if (const CPrxPersReference* reference = fixture_class::ReferenceOf(fixture))
            personality = *reference;
    const std::uint32_t attribute = m_palette->GetAttribute(column - 1);
    feature = std::int32_t(attribute);
    // The row number serves as stream index here and as label index above, so both lists must
    // share one order. A stream without a change for the attribute leaves the value untouched.
    if (const CPrxPaletteStream* stream = m_palette->GetStream(row))
        if (const CPrxPaletteChange* change = stream->FindChange(attribute))
            value = change->GetArgument();
}

// ---------------------------------------------------------------------------
// Buttons and keys

void CWindowPalette::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CWindowPalette*>(owner)->Click(button);
}

// A long press calls Clear on the palette, whatever rows are selected and without a question.
void CWindowPalette::OnRemoveLongPress(void* owner, CAreaButton*)
{
    auto* window = static_cast<CWindowPalette*>(owner);
    if (window->m_palette)
        window->m_palette->Clear();
}

// Keeps one dialog and its kind for OnDialogClosed. Null is accepted because MakeSelectFixture may
// return it; the previous record then stays.
void CWindowPalette::Open(CArea2* dialog, EDialog kind, bool cover)
{
    if (!dialog)
        return;
    OpenDialog(dialog, cover);
    m_dialog = dialog;
    m_dialogKind = kind;
}

void CWindowPalette::Click(CAreaButton* button)
{
    if (button == m_close) {
        if (m_display)
            m_display->PopPage();
        return;
    }
    // Close is handled above because it also works without a palette. The methods called below
    // rely on m_palette being set.
    if (!m_palette || !m_paletteSelection)
        return;
    if (button == m_addAttribute) {
        std::vector<std::uint32_t> all;
        // Offers the numbers from 0 up to, but not including, kNoAttribute, also those the palette
        // already holds.
        for (std::uint32_t attribute = 0; attribute < kNoAttribute; ++attribute)
            all.push_back(attribute);
        Open(new CDialogSelectAttribute(this, all), EDialog::AddAttribute, false);
    } else if (button == m_delete) {
        m_palette->GetAttributeCount();
        Open(new CDialogSelectAttribute(this, m_palette->GetAttributes()), EDialog::DeleteAttribute, false);
    } else if (button == m_addFixture) {
        if (m_dialogs)
            Open(m_dialogs->MakeSelectFixture(this, m_hub), EDialog::SelectFixture, false);
    } else if (button == m_removeFixture) {
        RemoveSelectedFixtures();
    } else if (button == m_change) {
        Change();
    }
}

// Works on a selection that starts in the label column. A selection at row 2 with a height of 3
// removes streams 2, 3 and 4; rows without a stream are passed over.
void CWindowPalette::RemoveSelectedFixtures()
{
    const CRect selection = m_grid->GetSelection();
    if (selection.GetX() != 0)
        return;
    // The streams are gathered before any is removed, because removing one by one would shift the
    // rows still to be read.
    std::vector<CPrxPaletteStream*> streams;
    for (std::int32_t row = selection.GetY(); row < selection.GetY() + selection.GetHeight(); ++row)
        if (CPrxPaletteStream* stream = m_palette->GetStream(row))
            streams.push_back(stream);
    m_palette->RemoveStreams(streams);
}

// Tests the selection again under the same condition that enables the button. The editor opens
// with the value of the first selected row, while the result goes to all selected rows.
void CWindowPalette::Change()
{
    const CRect selection = m_grid->GetSelection();
    if (selection.GetWidth() != 1 || selection.GetHeight() < 1 || selection.GetX() < 1)
        return;
    OpenValueEditor(m_palette->GetStream(selection.GetY()), m_palette->GetAttribute(selection.GetX() - 1));
}

// A double click on a label does nothing. On a value cell the editor starts from that cell, though
// ApplyValue later writes to the rows of the grid's selection.
void CWindowPalette::OnDoubleClick(std::int32_t column, std::int32_t row)
{
    if (column < 1 || !m_palette)
        return;
    OpenValueEditor(m_palette->GetStream(row), m_palette->GetAttribute(column - 1));
}

// Chooses the editor by the kind of value the cell holds and fills it with that value. The
// attribute and the kind are kept in members, because OnDialogClosed receives just the dialog and
// a result.
void CWindowPalette::OpenValueEditor(CPrxPaletteStream* stream, std::uint32_t attribute)
{
    if (!stream || !m_palette)
        return;
    CPrxPaletteChange* change = stream->FindChange(attribute);
    CArgument value = change ? change->GetArgument() : CArgument();
    // A change whose value has no known kind could not choose an editor, so the fixture's own
    // value of that attribute stands in when the fixture is found.
    if (change && value.GetKind() == ArgumentKind::Unknown && m_fixtures)
        if (CPrxFixtureSub* fixture = m_fixtures->FindByLabel(stream->GetLabel()))
            value = fixture->GetValue(std::int32_t(attribute));
    m_edited = attribute;
    // A cell for which the stream holds no change opens no editor.
    if (!change)
        return;
    const std::string caption = "set " + FeatureName(attribute);
    // Tested before the kind, so a gobo attribute gets its own dialog whatever kind its value has.
    if (value_dialog_look::EditsGobo(attribute)) {
        auto* dialog = new CDialogGobo(this, m_hub);
        dialog->SetValue(value.GetString());
        m_valueKind = ArgumentKind::String;
        Open(dialog, EDialog::Value, true);
        return;
    }
    switch (value.GetKind()) {
    case ArgumentKind::Float: {
        auto* dialog = new CDialogFloat(this);
        dialog->SetCaption(caption);
        dialog->SetMinimum(value.GetMinimum());
        dialog->SetMaximum(value.GetMaximum());
        dialog->SetValue(value.GetFloat());
        // Must name the dialog made here: OnDialogClosed picks its static_cast by this kind alone.
        // The same holds for the other cases.
        m_valueKind = ArgumentKind::Float;
        Open(dialog, EDialog::Value, false);
        break;
    }
    case ArgumentKind::Colour: {
        auto* dialog = new CDialogProgrammerColour(this, m_hub);
        dialog->SetColour(value.GetColourAt(0));
        m_valueKind = ArgumentKind::Colour;
        Open(dialog, EDialog::Value, true);
        break;
    }
    // Two states need no dialog: the value flips at once, on this cell's change and not on the
    // other selected rows.
    case ArgumentKind::Bool:
        change->SetValue(CArgument::CArgumentOfBool(!value.GetBool()));
        break;
    case ArgumentKind::Coordinate: {
        auto* dialog = new CDialogCoordinate(this);
        dialog->SetText(caption);
        dialog->SetCoordinate(value.GetCoordinate());
        m_valueKind = ArgumentKind::Coordinate;
        Open(dialog, EDialog::Value, false);
        break;
    }
    case ArgumentKind::Shape: {
        // The effect of the cell's own attribute, so that an intensity or
        // colour effect offers its own shapes.
        auto* dialog = new CDialogFx(this, m_options, attribute, {});
        dialog->SetValue(value.GetShape());
        m_valueKind = ArgumentKind::Shape;
        Open(dialog, EDialog::Value, false);
        break;
    }
    default:
        break;
    }
}

// Keeps the given order and returns what still fits. With room for two streams and five new
// fixtures, the first two are chosen; in a full palette, none.
std::vector<CPrxFixtureSub*> CWindowPalette::FixturesToAdd(const std::vector<CPrxFixtureSub*>& fixtures) const
{
    std::vector<CPrxFixtureSub*> chosen;
    if (!m_palette)
        return chosen;
    // Starts with the labels already in the palette and gains each chosen one, so a single insert
    // rejects both fixtures already present and repeats in the list.
    std::set<std::string> present;
    for (std::int32_t i = 0; i < m_palette->GetStreamCount(); ++i)
        present.insert(m_palette->GetStream(i)->GetLabel());
    const std::int32_t room = kStreamLimit - m_palette->GetStreamCount();
    for (CPrxFixtureSub* fixture : fixtures) {
        if (std::int32_t(chosen.size()) >= room)
            break;
        if (!fixture)
            continue;
        const std::string label = fixture->GetLabel();
        // An empty label could not lead back to a fixture in FixtureOfRow, so such a fixture is
        // skipped.
        if (label.empty() || !present.insert(label).second)
            continue;
        chosen.push_back(fixture);
    }
    return chosen;
}

// Writes one value to m_edited in each selected row that has a stream. The selection is read now,
// at the end of the dialog, not when the editor was opened.
void CWindowPalette::ApplyValue(const CArgument& value)
{
    if (!m_palette)
        return;
    const CRect selection = m_grid->GetSelection();
    for (std::int32_t row = selection.GetY(); row < selection.GetY() + selection.GetHeight(); ++row)
        if (CPrxPaletteStream* stream = m_palette->GetStream(row))
            stream->SetValue(m_edited, value);
}

void CWindowPalette::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    // A dialog other than the last one recorded by Open is ignored.
    if (!dialog || dialog != m_dialog)
        return;
    // The record is copied and cleared before the result is handled, so a cancelled dialog also
    // leaves none behind.
    const EDialog kind = m_dialogKind;
    m_dialog = nullptr;
    m_dialogKind = EDialog::None;
    if (result != 1)
        return;
    switch (kind) {
    case EDialog::Value: {
        CArgument value;
        // The casts are unchecked and rely on OpenValueEditor having set m_valueKind together with
        // the dialog. Another kind ends here without writing.
        if (m_valueKind == ArgumentKind::Float)
            value = CArgument::CArgumentOfFloat(static_cast<CDialogFloat*>(dialog)->GetValue());
        else if (m_valueKind == ArgumentKind::Colour)
            value = CArgument::CArgumentOfColour(static_cast<CDialogProgrammerColour*>(dialog)->GetColour());
        else if (m_valueKind == ArgumentKind::Shape)
            value = CArgument::CArgumentOfShape(static_cast<CDialogFx*>(dialog)->GetValue());
        else if (m_valueKind == ArgumentKind::Coordinate)
            value = CArgument::CArgumentOfCoordinate(static_cast<CDialogCoordinate*>(dialog)->GetCoordinate());
        else if (m_valueKind == ArgumentKind::String)
            value = CArgument::CArgumentOfString(static_cast<CDialogGobo*>(dialog)->GetValue());
        else
            return;
        ApplyValue(value);
        break;
    }
    case EDialog::AddAttribute:
        if (m_palette) {
            const std::uint32_t attribute = static_cast<CDialogSelectAttribute*>(dialog)->GetAttribute();
            // Numbers from kNoAttribute upwards are no attribute and are dropped, here and when
            // deleting.
            if (attribute < kNoAttribute)
                m_palette->AddAttribute(attribute);
        }
        break;
    case EDialog::DeleteAttribute:
        if (m_palette) {
            const std::uint32_t attribute = static_cast<CDialogSelectAttribute*>(dialog)->GetAttribute();
            if (attribute < kNoAttribute)
                m_palette->RemoveAttribute(attribute);
        }
        break;
    case EDialog::SelectFixture:
        if (m_palette && m_fixtureSelection) {
            // The chooser edits the fixture selection itself, so the result is read from there and
            // not from the dialog.
            const std::vector<CPrxFixtureSub*> added = FixturesToAdd(m_fixtureSelection->GetFixtures());
            if (!added.empty())
                m_palette->AddFixtures(added);
        }
        break;
    // A closed rename dialog needs nothing more here.
    default:
        break;
    }
}

// Serves both key down and key up, so a key works its button through a full press. Insert adds an
// attribute, Delete opens the attribute removal and Escape closes; other keys return false with
// handled unchanged.
bool CWindowPalette::KeyButton(int key, bool down, bool& handled)
{
    CAreaButton* button = nullptr;
    if (key == SDLK_INSERT)
        button = m_addAttribute;
    else if (key == kDeleteKey)
        button = m_delete;
    else if (key == SDLK_ESCAPE)
        button = m_close;
    if (!button)
        return false;
    soft_buttons::WorkByKey(button, down, handled);
    // Set after WorkByKey, so these three keys count as handled whatever it reported.
    handled = true;
    return true;
}

void CWindowPalette::OnKeyDown(int key, bool& handled)
{
    KeyButton(key, true, handled);
}

void CWindowPalette::OnKeyUp(int key, bool& handled)
{
    KeyButton(key, false, handled);
}

void CWindowPalette::OnCommand(int, bool&)
{
}

// ---------------------------------------------------------------------------
// Notifications and visibility

void CWindowPalette::OpenRename()
{
    // Reached through the dashboard display's context text; it needs the palette manager as well
    // as a palette.
    if (!m_palette || !m_palettes)
        return;
    auto* dialog = new CDialogRename(this, m_palettes);
    dialog->SetPalette(m_palette);
    Open(dialog, EDialog::Rename, false);
}

// The subject's identity decides its type: the casts to stream and change are made only after the
// matching watch set contains it.
void CWindowPalette::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_palette && subject == m_palette) {
        switch (notification) {
        case NOTIFY_UNKNOWN:
        case NOTIFY_LIST:
            // A changed list may bring new streams, so the watches are rebuilt before the counts;
            // the fixture and attribute notifications below renew counts and cells alone.
            RebuildWatches();
            Refresh();
            m_grid->Invalidate();
            break;
        case kNotifyFixtures:
        case kNotifyAttributes:
            Refresh();
            m_grid->Invalidate();
            break;
        case NOTIFY_RELEASE:
            // The watches go first, then the palette. No other palette is chosen here; the next
            // one comes from the palette selection or a new showing.
            m_streams.Clear(this);
            m_changes.Clear(this);
            Unobserve(m_palette);
            m_palette = nullptr;
            Refresh();
            m_grid->Invalidate();
            break;
        case NOTIFY_LABEL:
            Refresh();
            break;
        default:
            break;
        }
        return;
    }
    // A released subject is being destroyed: it is only let go, never read.
    if (m_streams.Contains(subject)) {
        if (notification == NOTIFY_RELEASE) {
            m_streams.Remove(this, subject);
        } else if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // The stream may have gained or lost changes, so the change watches are rebuilt for
            // the whole palette, but just this stream's row is redrawn.
            CPrxPalette::WatchChanges(m_palette, &m_changes, this);
            Refresh();
            m_grid->InvalidateRow(static_cast<CPrxPaletteStream*>(subject)->GetIndex());
        } else if (notification == NOTIFY_LABEL) {
            m_grid->InvalidateRow(static_cast<CPrxPaletteStream*>(subject)->GetIndex());
        }
        return;
    }
    if (m_changes.Contains(subject)) {
        if (notification == NOTIFY_RELEASE) {
            m_changes.Remove(this, subject);
        } else if (notification == NOTIFY_UNKNOWN || notification == kNotifyValue ||
                   notification == kNotifyAttributes) {
            // The change leads to its row through its stream; without one there is nothing to
            // redraw.
            if (const CPrxPaletteStream* stream = static_cast<CPrxPaletteChange*>(subject)->GetStream())
                m_grid->InvalidateRow(stream->GetIndex());
        }
        return;
    }
    if (m_paletteSelection && subject == m_paletteSelection) {
        // The first selected palette is the one shown; an empty selection empties the window.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            SetPalette(m_paletteSelection->GetCount() > 0 ? m_paletteSelection->GetItem(0) : nullptr);
        return;
    }
    if (m_fixtureSelection && subject == m_fixtureSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            m_grid->Invalidate();
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == kNotifyLanguage)
            SetCaptions();
        return;
    }
    if (m_display && subject == m_display) {
        // Only the exact context text: "Palette" is another request.
        if (notification == CPrxDashboardDisplay::kNotifyText && m_display->GetText() == "palette")
            OpenRename();
    }
}

void CWindowPalette::OnVisibilityChanged()
{
    // The subjects followed while the window is visible, in one list so that showing and hiding
    // treat the same ones. Null entries are skipped in both loops.
    const std::initializer_list<CSubject*> followed = {
        static_cast<CSubject*>(m_paletteSelection), static_cast<CSubject*>(m_fixtureSelection),
        static_cast<CSubject*>(m_options), static_cast<CSubject*>(m_display)};
    if (IsVisible()) {
        for (CSubject* subject : followed)
            if (subject)
                Observe(subject);
        // The palette named at construction is not observed yet.
        m_palette = nullptr;
        // The pointer was just reset, so the same palette still counts as new and gets observed.
        SetPalette(m_paletteSelection && m_paletteSelection->GetCount() > 0 ? m_paletteSelection->GetItem(0)
                                                                             : nullptr);
        SetCaptions();
        // Needed when nothing is selected: SetPalette(nullptr) then finds no difference and
        // returns before its own Refresh.
        Refresh();
    } else {
        for (CSubject* subject : followed)
            if (subject)
                Unobserve(subject);
        // Goes through SetPalette so that the palette, its streams and their changes are let go
        // together.
        SetPalette(nullptr);
    }
}

// Places caption, buttons and grid from left to right with gaps of 4. A caption at 0 with a width
// of 30 puts the buttons at 34 and the grid at 138, leaving the grid 462 of a width of 600.
void CWindowPalette::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_caption->SetRect(CRect(m_caption->GetX(), m_caption->GetY(), m_caption->GetWidth(), h));
    const std::int32_t column = m_caption->GetX() + m_caption->GetWidth() + 4;
    DistributeAreas({m_addFixture, m_removeFixture, nullptr, m_addAttribute, m_delete, m_change, m_close},
                    CRect(column, 0, 100, h), 4, false);
    const std::int32_t x = column + 100 + 4;
    // Read after the buttons are distributed, so the grid's top lines up with the first button.
    const std::int32_t top = m_addFixture->GetY();
    // In a window narrower than caption and buttons the grid's size stops at 0 instead of going
    // negative.
    m_grid->SetRect(CRect(x, top, std::max(w - x, 0), std::max(h - top, 0)));
}
