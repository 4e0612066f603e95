/*
 * Shows the first cue of the cue selection as a grid, with the cuelist's targets as rows and its
 * attributes as columns behind a column 0 of labels, and edits the cue's values and palettes. The
 * grid asks for its cells through callbacks, which go from row to stream and from column to
 * attribute, and from those two to the change. An edit notes its attribute in m_editedAttribute
 * and opens a dialog; OnDialogClosed then writes the answer to the selected rows as one macro
 * batch. Repainting follows from the notifications of the observed subjects. These are observed
 * only while the window is visible, so showing it has to observe them again and refill the sets.
 */
#include "gui/windows/cues/WindowCue.h"

#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogFloat.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "gui/windows/operator/FixtureClass.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/values/DialogCoordinate.h"
#include "gui/windows/values/DialogGobo.h"
#include "gui/windows/values/DialogSelectAttribute.h"
#include "gui/windows/values/DialogSelectPalette.h"
#include "gui/windows/values/ValueDialogLook.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/ClipboardItem.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/cues/ChangeLine.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/personality/PrxPersReference.h"
#include "proxy/selection/PrxSelectionCue.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Red label text marks a target whose label finds no fixture.
const CColourRgba kNoFixture(255, 0, 0, 255);
constexpr std::int32_t kButtonColumn = 100;
// Two arrows and the gap between them fill the button column exactly: 48 + 4 + 48 = 100. Change
// one of the three and the others have to follow.
constexpr std::int32_t kArrowWidth = 48;
constexpr std::int32_t kGap = 4;
constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;
// A cue change's palette changed.
constexpr std::uint32_t kNotifyPalette = 78;
// The one attribute whose Float values open the effect dialog instead of the number dialog.
constexpr std::int32_t kIntensityFx = 4;

std::string SetCaption(std::int32_t attribute)
{
    return "set " + FeatureName(std::uint32_t(attribute));
}

} // namespace

// A null hub leaves every manager null, so the methods test a manager before calling it.
// UpdateButtons has to come last, because it works on the grid and on all the buttons created
// before it.
CWindowCue::CWindowCue(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_palettes(hub ? hub->GetPaletteManager() : nullptr)
    , m_gobos(hub ? hub->GetGoboManager() : nullptr)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_fixtureSelection(hub ? hub->GetSelectionFixture() : nullptr)
    , m_cueSelection(hub ? hub->GetSelectionCue() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CWindowCue");
    m_grid = new CAreaGridAttribute(this, hub, true);
    m_grid->SetName("cue grid");
    // The callbacks capture nothing and get the window back through the owner pointer.
    m_grid->SetHeaderCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::string& text) {
        static_cast<CWindowCue*>(owner)->GetColumnTitle(column, text);
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                                     CColourRgba& colour, bool&, std::vector<CQuorvixImage>& icons) {
        // Attribute columns give no text here; the attribute cell callback below fills them.
        if (column == 0)
            static_cast<CWindowCue*>(owner)->GetCellContent(row, text, colour, icons);
    });
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row) {
        static_cast<CWindowCue*>(owner)->OnCellDoubleClick(column, row);
    });
    m_grid->SetColumnFeatureCallback(this,
                                     [](void* owner, CAreaGridAttribute*, std::int32_t column, std::int32_t& feature) {
                                         feature = static_cast<CWindowCue*>(owner)->GetColumnAttribute(column);
                                     });
    m_grid->SetAttributeCellCallback(
        this, [](void* owner, CAreaGridAttribute*, std::int32_t column, std::int32_t row, std::int32_t& feature,
                 CArgument& value, bool&, CPrxPersReference& personality, std::int32_t& number) {
            // The window never highlights a cell.
            static_cast<CWindowCue*>(owner)->GetAttributeCell(column, row, feature, value, personality, number);
        });
    // A new selection goes through OnButton with the grid as sender, because Set Value and Set
    // Palette depend on what is selected.
    m_grid->SetOnSelectionChange(this, [](void* owner, CAreaGrid* grid) {
        static_cast<CWindowCue*>(owner)->OnButton(grid);
    });
    // The label column is there even without a cue.
    m_grid->SetColumnCount(1);
    AddChild(m_grid);

    m_insert = soft_buttons::Add(this, "Insert", true, "Insert", &CWindowCue::OnButtonClick);
    m_delete = soft_buttons::Add(this, "Delete", true, "Delete", &CWindowCue::OnButtonClick);
    m_setValue = soft_buttons::Add(this, "Set Value", true, "Set Value", &CWindowCue::OnButtonClick);
    m_setPalette = soft_buttons::Add(this, "Set Palette", true, "Set Palette", &CWindowCue::OnButtonClick);
    m_close = soft_buttons::Add(this, "Close", true, "Close", &CWindowCue::OnButtonClick);
    m_previous = soft_buttons::Add(this, nullptr, false, "previous cue", &CWindowCue::OnButtonClick);
    m_next = soft_buttons::Add(this, nullptr, false, "next cue", &CWindowCue::OnButtonClick);
    // Without a glyph manager the arrows stay without icons but still work.
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
        m_previous->SetIcon(glyphs->GetImage("display", "left", 32));
        m_next->SetIcon(glyphs->GetImage("display", "right", 32));
    }
    UpdateButtons();
}

CWindowCue::~CWindowCue()
{
    // Clear needs the window as the observer to take off, so the sets are emptied here, while it
    // still is one.
    m_changes.Clear(this);
    m_streams.Clear(this);
    m_hold.Set(nullptr);
}

CPrxCuelist* CWindowCue::GetCuelist() const
{
    return m_cue ? m_cue->GetCuelist() : nullptr;
}

// Null and an already observed subject pass without effect, so showing the window can run over its
// subjects without registering one twice.
void CWindowCue::ObserveOnce(CSubject* subject)
{
    if (subject && !IsObserving(subject))
        Observe(subject);
}

// Takes the window from one cue to another; null empties it. While the window is hidden only the
// pointer changes, and OnVisibilityChanged does the observing later.
void CWindowCue::SetCue(CPrxCue* cue)
{
    if (cue == m_cue)
        return;
    if (m_cue)
        Unobserve(m_cue);
    // The cuelist given up is the one that was observed, not the one the old cue names now, since
    // the two may have come to differ.
    if (m_observedCuelist)
        Unobserve(m_observedCuelist);
    m_observedCuelist = nullptr;
    m_cue = cue;
    // The cached fixtures belong to the rows of the previous cuelist, where the same row number
    // can mean another target.
    ForgetFixtures();
    if (m_cue && IsVisible()) {
        ObserveOnce(m_cue);
        m_observedCuelist = m_cue->GetCuelist();
        ObserveOnce(m_observedCuelist);
    }
    // Refill comes after the pointers are set, since it reads m_cue; UpdateButtons then sizes the
    // grid for the new cuelist.
    Refill();
    UpdateButtons();
    m_grid->Invalidate();
}

// Builds the observed streams and changes anew from m_cue. Both sets are cleared before the test
// for a cue, so a call without one, or while hidden, leaves them empty and the hold on null.
void CWindowCue::Refill()
{
    m_changes.Clear(this);
    m_streams.Clear(this);
    m_hold.Set(m_cue && IsVisible() ? m_cue : nullptr);
    if (!m_cue || !IsVisible())
        return;
    m_cue->ObserveStreams(this, &m_streams);
    m_cue->ObserveChanges(this, &m_changes);
}

// Finds a row's fixture by its target's label and remembers the answer, as drawing asks for the
// same row once per cell. In an entry, first says that the lookup was done and second holds its
// result, so a label without a fixture is remembered as null and not searched for again.
CPrxFixtureSub* CWindowCue::FixtureOfRow(std::int32_t row) const
{
    const CPrxCuelist* cuelist = GetCuelist();
    if (!cuelist || !m_fixtures || row < 0)
        return nullptr;
    const auto index = std::size_t(row);
    if (index < m_rowFixtures.size() && m_rowFixtures[index].first)
        return m_rowFixtures[index].second;
    const CPrxCueTarget* target = cuelist->GetTarget(std::uint32_t(row));
    CPrxFixtureSub* fixture = target ? m_fixtures->FindByLabel(target->GetLabel()) : nullptr;
    // Rows past the last target are not cached, so a stray row number cannot grow the vector.
    if (index < cuelist->GetCountTarget()) {
        // The first entry of an empty cache wakes the ticks, and the next tick empties it again.
        // The const_cast is needed because drawing gets here through const methods.
        if (m_rowFixtures.empty())
            const_cast<CWindowCue*>(this)->WakeTicks();
        // Asking for row 5 first makes six entries, of which 0 to 4 stay marked as not looked up.
        if (m_rowFixtures.size() <= index)
            m_rowFixtures.resize(index + 1, {false, nullptr});
        m_rowFixtures[index] = {true, fixture};
    }
    return fixture;
}

// Bounds the age of the row cache to one tick, so a label that comes to mean another fixture is
// looked up afresh even if no notification said so.
void CWindowCue::OnTick(double)
{
    // Woken again when a frame looks the rows' fixtures up.
    ForgetFixtures();
    RestFromTicks();
}

// Rows, the cue's streams and the cuelist's targets share one index: row 3 is stream 3 and target
// 3. Null without a cue or for a negative row.
CPrxCueStream* CWindowCue::StreamOfRow(std::int32_t row) const
{
    return m_cue && row >= 0 ? m_cue->GetStream(std::uint32_t(row)) : nullptr;
}

void CWindowCue::GetColumnTitle(std::int32_t column, std::string& text) const
{
    if (!m_cue)
        return;
    if (column == 0) {
        // Positions are shown from 1: index 4 reads "CUE 5", and a cue without a cuelist reads
        // "CUE 0".
        const std::int32_t position = GetCuelist() ? m_cue->GetIndex() + 1 : 0;
        text = "CUE " + std::to_string(position);
        return;
    }
    text = FeatureName(std::uint32_t(GetColumnAttribute(column)));
}

void CWindowCue::GetCellContent(std::int32_t row, std::string& text, CColourRgba& colour,
                                std::vector<CQuorvixImage>& icons) const
{
    colour = GetTextColour();
    const CPrxCuelist* cuelist = GetCuelist();
    const CPrxCueTarget* target = cuelist && row >= 0 ? cuelist->GetTarget(std::uint32_t(row)) : nullptr;
    if (!target)
        return;
    text = target->GetLabel();
    const CPrxFixtureSub* fixture = FixtureOfRow(row);
    // The label still shows, but in red and without a class icon.
    if (!fixture) {
        colour = kNoFixture;
        return;
    }
    fixture_class::AddIcon(icons, fixture);
}

// Column 0 holds the labels, so attributes are shifted by one: column 1 is feature 0 of the
// cuelist and column 3 is feature 2. The label column and a missing cuelist give kNoAttribute.
std::int32_t CWindowCue::GetColumnAttribute(std::int32_t column) const
{
    const CPrxCuelist* cuelist = GetCuelist();
    if (!cuelist || column < 1)
        return kNoAttribute;
    return cuelist->GetFeature(std::uint32_t(column - 1));
}

// Fills the outputs as far as the cell goes. A cell without a change gets its attribute but leaves
// value and number as the grid passed them in.
void CWindowCue::GetAttributeCell(std::int32_t column, std::int32_t row, std::int32_t& attribute, CArgument& value,
                                  CPrxPersReference& personality, std::int32_t& number) const
{
    attribute = kNoAttribute;
    if (!m_cue || !GetCuelist())
        return;
    // Set before the column test, so the label column gets the row's personality too.
    if (const CPrxPersReference* reference = fixture_class::ReferenceOf(FixtureOfRow(row)))
        personality = *reference;
    if (column < 1)
        return;
    attribute = GetColumnAttribute(column);
    const CPrxCueStream* stream = StreamOfRow(row);
    const CPrxCueChange* change = stream ? stream->FindChange(attribute) : nullptr;
    if (!change)
        return;
    value = change->GetValue();
    // The number counts from 1, which leaves 0 for no palette: index -1 gives 0 and index 0 gives
    // 1.
    number = change->GetPaletteIndex() + 1;
}

void CWindowCue::OnCellDoubleClick(std::int32_t column, std::int32_t row)
{
    EditCell(column, row);
}

// True for one attribute column over one or more rows, because an edit writes a single attribute.
// A selection at column 2, one wide and three high, passes; one that starts at column 0 or is two
// wide does not.
bool CWindowCue::HasColumnSelection() const
{
    const CRect selection = m_grid->GetSelection();
    return selection.GetX() >= 1 && selection.GetWidth() == 1 && selection.GetHeight() >= 1;
}

// Also sizes the grid, so it has to run after every change of the cuelist, its targets or its
// attributes. With 10 targets and 2 attributes the grid gets 10 rows and 3 columns.
void CWindowCue::UpdateButtons()
{
    const CPrxCuelist* cuelist = GetCuelist();
    if (cuelist) {
        m_grid->SetRowCount(cuelist->GetCountTarget());
        m_grid->SetColumnCount(cuelist->GetCountFeature() + 1);
    } else {
        m_grid->SetRowCount(0);
        m_grid->SetColumnCount(1);
    }
    // Insert is limited by the attributes of the cuelist, while Delete looks at those of the cue.
    m_insert->SetEnabled(cuelist && cuelist->GetCountFeature() < kAttributeLimit);
    m_delete->SetEnabled(m_cue && m_cue->GetCountFeature() > 0);
    const bool column = m_cue && HasColumnSelection();
    m_setValue->SetEnabled(column);
    m_setPalette->SetEnabled(column);
    // The arrows stay enabled without a cue; OnButton drops their clicks then.
    m_previous->SetEnabled(true);
    m_next->SetEnabled(true);
    m_close->SetEnabled(true);
}

// Setting the same texts again lets them follow a change of language. Each showing of the window
// does it too, since the options are not observed while it is hidden. The arrows have icons and no
// text.
void CWindowCue::SetCaptions()
{
    m_insert->SetText("Insert", true);
    m_delete->SetText("Delete", true);
    m_setValue->SetText("Set Value", true);
    m_setPalette->SetText("Set Palette", true);
    m_close->SetText("Close", true);
}

void CWindowCue::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // The previous arrow stands in for both arrows here, so the pair takes one of the six places;
    // the lines below split that place between them.
    DistributeAreas({m_previous, m_insert, m_delete, m_setValue, m_setPalette, m_close},
                    CRect(w - kButtonColumn, 0, kButtonColumn, h), kGap, false);
    const CRect first = m_previous->GetRect();
    // In a window 400 wide, previous covers 300 to 348 and next 352 to 400.
    m_previous->SetRect(CRect(w - kButtonColumn, first.GetY(), kArrowWidth, first.GetHeight()));
    m_next->SetRect(CRect(w - kArrowWidth, first.GetY(), kArrowWidth, first.GetHeight()));
    // That same window leaves 400 - 100 - 4 = 296 for the grid. The lower limit of 0 keeps a
    // window narrower than the buttons from giving a negative width.
    m_grid->SetRect(CRect(0, 0, std::max(w - kButtonColumn - kGap, 0), h));
}

void CWindowCue::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CWindowCue*>(owner)->OnButton(button);
}

// Handles the buttons and the grid's selection change alike. The grid and Close come before the
// test for a cue because they have to work without one; the senders after it may rely on m_cue.
void CWindowCue::OnButton(CArea2* sender)
{
    if (sender == m_grid) {
        UpdateButtons();
        return;
    }
    if (sender == m_close) {
        SetDialogResult(1);
        if (m_display)
            m_display->PopPage();
        return;
    }
    if (!m_cue)
        return;
    if (sender == m_previous) {
        StepCue(-1);
    } else if (sender == m_next) {
        StepCue(1);
    } else if (sender == m_insert) {
        OpenAttributeDialog(true);
    } else if (sender == m_delete) {
        OpenAttributeDialog(false);
    } else if (sender == m_setValue) {
        // The top selected row supplies the starting value and the kind of editor; the answer goes
        // to all selected rows.
        const CRect selection = m_grid->GetSelection();
        if (selection.GetWidth() == 1)
            EditCell(selection.GetX(), selection.GetY());
    } else if (sender == m_setPalette) {
        OnSetPalette();
    }
}

// Moves to the neighbouring cue, going round at both ends. It only sets the cue selection; the
// window follows when that selection notifies OnNotify, which calls SetCue.
void CWindowCue::StepCue(int step)
{
    CPrxCuelist* cuelist = GetCuelist();
    // An empty cuelist has to stop here, or stepping back would ask for cue -1.
    if (!cuelist || !m_cueSelection || cuelist->GetCount() == 0)
        return;
    const auto count = std::int32_t(cuelist->GetCount());
    const std::int32_t position = m_cue->GetIndex();
    // With 5 cues, stepping back from 0 gives 4, forward from 4 gives 0, and from 2 the results
    // are 1 and 3. A negative position gives the last cue going back and the first going forward.
    std::int32_t wanted = 0;
    if (step < 0)
        wanted = position <= 0 ? count - 1 : position - 1;
    else
        wanted = position < 0 || position >= count - 1 ? 0 : position + 1;
    if (CPrxCue* cue = cuelist->GetCue(std::uint32_t(wanted)))
        m_cueSelection->Set(cue);
}

// Insert and Delete use the same dialog class, so the member that keeps the pointer is what tells
// OnDialogClosed which of the two was asked for.
void CWindowCue::OpenAttributeDialog(bool insert)
{
    if (insert) {
        m_insertDialog = new CDialogSelectAttribute(this);
        OpenDialog(m_insertDialog, false);
        return;
    }
    // Delete passes the dialog the attributes this cue has.
    std::vector<std::uint32_t> used;
    for (std::int32_t feature : m_cue->FeatureList())
        used.push_back(std::uint32_t(feature));
    m_deleteDialog = new CDialogSelectAttribute(this, used);
    OpenDialog(m_deleteDialog, false);
}

// Opens the palette dialog with the palette of the top selected row. If that cell has no change
// nothing opens, even if rows below it have one.
void CWindowCue::OnSetPalette()
{
    if (!HasColumnSelection())
        return;
    const CRect selection = m_grid->GetSelection();
    // The attribute is fixed now, while the rows are read from the selection only when the answer
    // is applied.
    m_editedAttribute = GetColumnAttribute(selection.GetX());
    const CPrxCueStream* stream = StreamOfRow(selection.GetY());
    const CPrxCueChange* change = stream ? stream->FindChange(m_editedAttribute) : nullptr;
    if (!change)
        return;
    m_paletteDialog = new CDialogSelectPalette(this, m_hub);
    if (m_palettes)
        m_paletteDialog->SetPalette(m_palettes->GetPalette(change->GetPaletteIndex()));
    OpenDialog(m_paletteDialog, false);
}

// Finds the value an editor starts from, then leaves the choice of editor to OpenValueEditor. The
// label column and rows without a stream cannot be edited.
void CWindowCue::EditCell(std::int32_t column, std::int32_t row)
{
    if (column < 1 || !m_cue || !GetCuelist())
        return;
    const CPrxCueStream* stream = StreamOfRow(row);
    if (!stream)
        return;
    const std::int32_t attribute = GetColumnAttribute(column);
    CArgument value;
    if (const CPrxCueChange* change = stream->FindChange(attribute))
        value = change->GetValue();
    // A cell without a change starts from the fixture's own value for the attribute. If there is
    // no fixture either, the kind stays Unknown, for which only a gobo attribute still opens an
    // editor.
    if (value.GetKind() == ArgumentKind::Unknown)
        if (const CPrxFixtureSub* fixture = FixtureOfRow(row))
            value = fixture->GetValue(attribute);
    m_editedAttribute = attribute;
    OpenValueEditor(attribute, value);
}

// Picks the editor, and the order of the tests matters: gobo attributes are recognised by
// attribute whatever the value's kind, and kIntensityFx has to come before the general Float case,
// which would otherwise take it. A kind without a branch opens nothing.
void CWindowCue::OpenValueEditor(std::int32_t attribute, const CArgument& value)
{
    const std::int32_t kind = value.GetKind();
    if (value_dialog_look::EditsGobo(std::uint32_t(attribute))) {
        m_goboDialog = new CDialogGobo(this, m_hub);
        m_goboDialog->SetValue(value.GetString());
        OpenDialog(m_goboDialog, true);
    } else if (kind == ArgumentKind::Float && attribute == kIntensityFx) {
        m_effectDialog = new CDialogFx(this, m_options, std::uint32_t(kIntensityFx), {});
        m_effectDialog->SetValue(value.GetShape());
        OpenDialog(m_effectDialog, false);
    } else if (kind == ArgumentKind::Float) {
        m_numberDialog = new CDialogFloat(this);
        m_numberDialog->SetCaption(SetCaption(attribute));
        m_numberDialog->SetMinimum(value.GetMinimum());
        m_numberDialog->SetMaximum(value.GetMaximum());
        m_numberDialog->SetValue(value.GetFloat());
        OpenDialog(m_numberDialog, false);
    } else if (kind == ArgumentKind::Colour) {
        m_colourDialog = new CDialogProgrammerColour(this, m_hub);
        m_colourDialog->SetColour(value.GetColour());
        OpenDialog(m_colourDialog, true);
    } else if (kind == ArgumentKind::Bool) {
        // Bool needs no dialog and is switched at once. All selected rows get the opposite of the
        // edited cell's value, not each the opposite of its own.
        ApplyValue(attribute, CArgument::CArgumentOfBool(!value.GetBool()));
    } else if (kind == ArgumentKind::Coordinate) {
        m_coordinateDialog = new CDialogCoordinate(this);
        m_coordinateDialog->SetText(SetCaption(attribute));
        m_coordinateDialog->SetCoordinate(value.GetCoordinate());
        OpenDialog(m_coordinateDialog, false);
    } else if (kind == ArgumentKind::Shape) {
        m_effectDialog = new CDialogFx(this, m_options, std::uint32_t(attribute), {});
        m_effectDialog->SetValue(value.GetShape());
        OpenDialog(m_effectDialog, false);
    }
}

void CWindowCue::ApplyValue(std::int32_t attribute, const CArgument& value)
{
    ApplyToSelectedRows(attribute, value, -1, false);
}

// Confirming the dialog without a palette gives null and writes nothing. The empty argument only
// fills the value's place, as the last parameter says that the palette counts.
void CWindowCue::ApplyPalette(std::int32_t attribute, const CPrxPalette* palette)
{
    if (palette)
        ApplyToSelectedRows(attribute, CArgument(), palette->GetIndex(), true);
}

// Writes one attribute, by value or by palette, to the rows selected at the time of the call. A
// selection from row 2 with height 3 covers rows 2, 3 and 4; rows without a stream are passed
// over.
void CWindowCue::ApplyToSelectedRows(std::int32_t attribute, const CArgument& value, std::int32_t palette,
                                     bool byPalette)
{
    // A negative attribute would turn into a huge number in the unsigned cast below.
    if (!m_cue || attribute < 0)
        return;
    // Every selected row in one batch: the edit is one undo step.
    std::vector<CPrxCue::SChangeEdit> edits;
    const CRect selection = m_grid->GetSelection();
    for (std::int32_t row = selection.GetY(); row < selection.GetY() + selection.GetHeight(); ++row)
        if (CPrxCueStream* stream = StreamOfRow(row))
            edits.push_back({stream, value, palette, byPalette});
    CMacroBatch batch;
    m_cue->AppendChangeEdits(std::uint32_t(attribute), edits, batch);
    m_cue->Send(batch);
}

// A dialog member is set when its dialog opens and nulled in OnDialogClosed, so one that is not
// null marks an open dialog.
CArea2* CWindowCue::GetOpenDialog() const
{
    for (CArea2* dialog : std::initializer_list<CArea2*>{m_insertDialog, m_deleteDialog, m_paletteDialog,
                                                         m_numberDialog, m_coordinateDialog, m_effectDialog,
                                                         m_colourDialog, m_goboDialog})
        if (dialog)
            return dialog;
    return nullptr;
}

// Matches the closed dialog to its member, applies the answer if the result is 1, and forgets the
// pointer in either case. The answer has to be read before the member is nulled. A new dialog
// needs its branch here and its place in GetOpenDialog.
void CWindowCue::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    const bool confirmed = result == 1;
    const std::int32_t attribute = m_editedAttribute;
    if (dialog == m_numberDialog) {
        if (confirmed)
            ApplyValue(attribute, CArgument::CArgumentOfFloat(m_numberDialog->GetValue()));
        m_numberDialog = nullptr;
    } else if (dialog == m_coordinateDialog) {
        if (confirmed)
            ApplyValue(attribute, CArgument::CArgumentOfCoordinate(m_coordinateDialog->GetCoordinate()));
        m_coordinateDialog = nullptr;
    } else if (dialog == m_effectDialog) {
        if (confirmed)
            ApplyValue(attribute, CArgument::CArgumentOfShape(m_effectDialog->GetValue()));
        m_effectDialog = nullptr;
    } else if (dialog == m_colourDialog) {
        if (confirmed)
            ApplyValue(attribute, CArgument::CArgumentOfColour(m_colourDialog->GetColour()));
        m_colourDialog = nullptr;
    } else if (dialog == m_goboDialog) {
        // No gobo chosen gives no key: nothing is written, so no gobo is lost.
        const std::string key = m_goboDialog->GetValue();
        if (confirmed && !key.empty())
            ApplyValue(attribute, CArgument::CArgumentOfString(key));
        m_goboDialog = nullptr;
    } else if (dialog == m_paletteDialog) {
        if (confirmed)
            ApplyPalette(attribute, m_paletteDialog->GetPalette());
        m_paletteDialog = nullptr;
    } else if (dialog == m_insertDialog) {
        const std::uint32_t chosen = m_insertDialog->GetAttribute();
        // The cue can be released while the dialog is open, so it is tested again here. A choice
        // at or above kAttributeLimit adds nothing.
        if (confirmed && m_cue && chosen < kAttributeLimit)
            m_cue->AddAttribute(chosen);
        m_insertDialog = nullptr;
    } else if (dialog == m_deleteDialog) {
        const std::uint32_t chosen = m_deleteDialog->GetAttribute();
        if (confirmed && m_cue && chosen < kAttributeLimit)
            m_cue->RemoveAttribute(chosen);
        m_deleteDialog = nullptr;
    }
}

// Puts the changes of the selected cells on the clipboard, row by row. Empty cells leave no item:
// a selection of 2 by 2 with one empty cell gives three. The clipboard is cleared first, so
// copying nothing but empty cells leaves it empty.
void CWindowCue::CopyChanges()
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard || !m_cue)
        return;
    clipboard->Clear();
    const CRect selection = m_grid->GetSelection();
    for (std::int32_t row = selection.GetY(); row < selection.GetY() + selection.GetHeight(); ++row) {
        const CPrxCueStream* stream = StreamOfRow(row);
        if (!stream)
            continue;
        for (std::int32_t column = selection.GetX(); column < selection.GetX() + selection.GetWidth(); ++column) {
            if (column < 1)
                continue;
            if (const CPrxCueChange* change = stream->FindChange(GetColumnAttribute(column))) {
                CClipboardItem item;
                item.SetChangeLine(*change);
                clipboard->Add(item);
            }
        }
    }
}

// Fills the selected cells by attribute, not by their place in the copied block: each cell
// searches the whole clipboard, so all rows of a column draw on the same item.
void CWindowCue::PasteChanges()
{
    const CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard || !m_cue)
        return;
    // The whole paste goes in one batch, one undo step, column by column.
    CMacroBatch batch;
    const CRect selection = m_grid->GetSelection();
    for (std::int32_t column = selection.GetX(); column < selection.GetX() + selection.GetWidth(); ++column) {
        if (column < 1)
            continue;
        const std::int32_t attribute = GetColumnAttribute(column);
        if (attribute < 0)
            continue;
        std::vector<CPrxCue::SChangeEdit> edits;
        for (std::int32_t row = selection.GetY(); row < selection.GetY() + selection.GetHeight(); ++row) {
            CPrxCueStream* stream = StreamOfRow(row);
            if (!stream)
                continue;
            // Paste never makes a change where the cell has none.
            if (!stream->FindChange(attribute))
                continue;
            // The first item of the cell's own attribute wins; failing that, the first item with a
            // palette is used. With attribute 2 by value and attribute 7 by palette 3 on the
            // clipboard, column 2 gets the value, and columns 7 and 9 both get palette 3.
            const CClipboardItem* same = nullptr;
            const CClipboardItem* withPalette = nullptr;
            for (std::uint32_t i = 0; i < clipboard->GetCount(); ++i) {
                const CClipboardItem* item = clipboard->PeekItem(i);
                if (!item || item->GetKind() != ClipboardKind::ChangeLine)
                    continue;
                const CChangeLine& line = item->PeekChangeLine();
                if (!same && line.GetAttribute() == attribute)
                    same = item;
                if (!withPalette && line.GetPalette() != -1)
                    withPalette = item;
            }
            // An item of the same attribute carries over both value and palette; a palette of -1
            // makes it an edit by value.
            if (same) {
                const CChangeLine& line = same->PeekChangeLine();
                edits.push_back({stream, line.GetValue(), line.GetPalette(), line.GetPalette() != -1});
            } else if (withPalette && m_palettes) {
                // From another attribute only the palette is taken, not the value. A palette that
                // the manager no longer finds pastes nothing.
                if (const CPrxPalette* palette =
                        m_palettes->GetPalette(withPalette->PeekChangeLine().GetPalette()))
                    edits.push_back({stream, CArgument(), palette->GetIndex(), true});
            }
        }
        m_cue->AppendChangeEdits(std::uint32_t(attribute), edits, batch);
    }
    m_cue->Send(batch);
}

// Sets handled only for the three clipboard commands, and only with a clipboard and a cue, so
// other commands are left to whoever else handles them. Cut takes the same path as Copy and leaves
// the cue's changes in place.
void CWindowCue::OnCommand(int code, bool& handled)
{
    if (code != kCommandCut && code != kCommandCopy && code != kCommandPaste)
        return;
    if (!CPrxClipboard::Get() || !m_cue)
        return;
    handled = true;
    if (code == kCommandPaste)
        PasteChanges();
    else
        CopyChanges();
}

// One table serves both key down and key up, so a press and its release reach the same button.
CAreaButton* CWindowCue::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_ESCAPE: return m_close;
    case SDLK_DELETE: return m_delete;
    case SDLK_INSERT: return m_insert;
    case SDLK_RIGHT: return m_next;
    case SDLK_LEFT: return m_previous;
    default: return nullptr;
    }
}

void CWindowCue::OnKeyDown(int key, bool& handled)
{
    if (CAreaButton* button = ButtonOfKey(key))
        soft_buttons::WorkByKey(button, true, handled);
}

void CWindowCue::OnKeyUp(int key, bool& handled)
{
    if (CAreaButton* button = ButtonOfKey(key))
        soft_buttons::WorkByKey(button, false, handled);
}

// A stream's index is its grid row, but only for the cue on show; a stream of another cue would
// redraw an unrelated row.
void CWindowCue::InvalidateStreamRow(const CPrxCueStream* stream)
{
    if (stream && stream->GetCue() == m_cue)
        m_grid->InvalidateRow(stream->GetIndex());
}

// Sorts notifications by subject: the single subjects first, then the sets of streams and changes.
// Changes of structure refresh the whole grid, while those of one value redraw one row.
void CWindowCue::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    // Dropped for any notification, as whatever changed may alter which fixture a label finds; the
    // next drawing looks the rows up again.
    ForgetFixtures();
    if (m_fixtures && subject == m_fixtures) {
        m_grid->Invalidate();
        return;
    }
    if (m_cue && subject == m_cue) {
        if (notification == NOTIFY_RELEASE) {
            // The cue is gone: its streams and changes go with it.
            m_changes.Clear(this);
            m_streams.Clear(this);
            Unobserve(m_cue);
            if (m_observedCuelist)
                Unobserve(m_observedCuelist);
            m_observedCuelist = nullptr;
            m_cue = nullptr;
            // Runs after m_cue is nulled, so it finds no cuelist and takes the grid down to no
            // rows and the label column.
            UpdateButtons();
            m_grid->Invalidate();
            return;
        }
        // The cue's streams may have been added, removed or moved, so the observed sets are
        // rebuilt, not patched.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST || notification == NOTIFY_POSITION) {
            Refill();
            UpdateButtons();
            m_grid->Invalidate();
        }
        return;
    }
    if (m_observedCuelist && subject == m_observedCuelist) {
        if (notification == NOTIFY_RELEASE) {
            m_observedCuelist = nullptr;
            return;
        }
        // The attribute list, the targets or their labels changed.
        if (notification == NOTIFY_POSITION || notification == NOTIFY_TARGET || notification == NOTIFY_LABEL ||
            notification == NOTIFY_UNKNOWN) {
            UpdateButtons();
            m_grid->Invalidate();
        }
        return;
    }
    // StepCue ends here, as does any other change of the cue selection: its first item becomes the
    // cue on show, and an empty selection clears the window.
    if (m_cueSelection && subject == m_cueSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            SetCue(m_cueSelection->GetCount() > 0 ? m_cueSelection->GetItem(0) : nullptr);
        return;
    }
    if (m_fixtureSelection && subject == m_fixtureSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            m_grid->Invalidate();
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE)
            SetCaptions();
        return;
    }
    // Membership in the set is what makes the cast to CPrxCueStream below valid; the same goes for
    // m_changes and CPrxCueChange.
    if (m_streams.Contains(subject)) {
        if (notification == NOTIFY_RELEASE) {
            m_streams.Remove(this, subject);
            return;
        }
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST || notification == NOTIFY_POSITION) {
            // Changes new to the stream have to join m_changes, or later edits of them would not
            // redraw their row.
            if (m_cue)
                m_cue->ObserveChanges(this, &m_changes);
            UpdateButtons();
            InvalidateStreamRow(static_cast<CPrxCueStream*>(subject));
        }
        return;
    }
    if (m_changes.Contains(subject)) {
        if (notification == NOTIFY_RELEASE) {
            m_changes.Remove(this, subject);
            return;
        }
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_ARGUMENT || notification == kNotifyPalette ||
            notification == NOTIFY_POSITION)
            InvalidateStreamRow(static_cast<CPrxCueChange*>(subject)->GetStream());
    }
}

// Showing observes the subjects and catches up with whatever was selected in the meantime; hiding
// gives up the observations, the row cache and the hold.
void CWindowCue::OnVisibilityChanged()
{
    if (IsVisible()) {
        ForgetFixtures();
        for (CSubject* subject : {static_cast<CSubject*>(m_cueSelection), static_cast<CSubject*>(m_fixtureSelection),
                                  static_cast<CSubject*>(m_options), static_cast<CSubject*>(m_fixtures)})
            ObserveOnce(subject);
        CPrxCue* first = m_cueSelection && m_cueSelection->GetCount() > 0 ? m_cueSelection->GetItem(0) : nullptr;
        if (first != m_cue) {
            SetCue(first);
        } else if (m_cue) {
            // SetCue returns at once for the cue it already has, so an unchanged cue has to be
            // observed and refilled here.
            ObserveOnce(m_cue);
            m_observedCuelist = m_cue->GetCuelist();
            ObserveOnce(m_observedCuelist);
            Refill();
        }
        SetCaptions();
        UpdateButtons();
        m_grid->Invalidate();
        return;
    }
    subject_lists::Unobserve(*this, m_options, m_cue, m_observedCuelist, m_cueSelection, m_fixtureSelection,
                             m_fixtures);
    ForgetFixtures();
    // m_cue is kept, unlike the cuelist, so the next showing can compare it with the selection.
    m_observedCuelist = nullptr;
    m_changes.Clear(this);
    m_streams.Clear(this);
    m_hold.Set(nullptr);
}
