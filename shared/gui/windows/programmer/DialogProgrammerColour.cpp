/*
 * Lets the operator choose a colour from the swatches of a library or mix one with four faders.
 * The library selection decides the mode: with a library in it the swatches and scrollbar show,
 * and when it is empty the faders do. Tab clicks only change that selection, and OnNotify then
 * brings the display into line. m_current is the colour being edited and m_preset the one Cancel
 * goes back to; the opener hears of changes through the callback while the dialog is still open.
 * Swatches are made in Layout, since their number depends on the height.
 */
#include "gui/windows/programmer/DialogProgrammerColour.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaScrollbar.h"
#include "gui/widgets/AreaSwatch.h"
#include "proxy/ProxyPersonality.h"
#include "proxy/libraries/PrxColourItem.h"
#include "proxy/libraries/PrxColourLibrary.h"
#include "proxy/libraries/PrxColourManager.h"
#include "proxy/options/PrxOptions.h"

#include <SDL.h>

#include <algorithm>

namespace {
// Serves both as the caption of the manual tab and as the text IsManualTab compares with.
const char* const kManualMix = "Manual Mix";
// Red, green, blue and white, in the same order as the levels in Refresh and the channels in
// OnFader; all three must change together.
const CColourRgba kFaderTints[4] = {CColourRgba(255, 0, 0, 255), CColourRgba(0, 255, 0, 255),
                                    CColourRgba(0, 0, 255, 255), CColourRgba(255, 255, 255, 255)};
} // namespace

CDialogProgrammerColour::CDialogProgrammerColour(CArea2* parent, CProxyPersonality* hub)
    : CArea2(parent, false, 600, 600), m_hub(hub), m_librarySelection(512), m_colourSelection(512)
{
    SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    // Without a hub both pointers stay null, and the dialog comes up with the manual tab alone.
    if (m_hub) {
        m_options = m_hub->GetOptions();
        m_manager = m_hub->GetColourManager();
    }
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("SELECT COLOUR", true, true);
    AddChild(m_captionBar);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    // Ok waits for a colour that differs from the preset; Refresh enables it.
    m_ok->SetEnabled(false);
    m_ok->SetOnClick(this, &CDialogProgrammerColour::OnButton);
    AddChild(m_ok);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &CDialogProgrammerColour::OnButton);
    AddChild(m_cancel);
    m_scrollbar = new CAreaScrollbar(this, false);
    m_scrollbar->SetOnChange(this, &CDialogProgrammerColour::OnScrollbar);
    AddChild(m_scrollbar);
    for (int i = 0; i < 4; ++i) {
        m_faders[i] = new CAreaFaderSoft(this, true, false);
        m_faders[i]->SetGraphColour(kFaderTints[i]);
        m_faders[i]->SetOnChange(this, &CDialogProgrammerColour::OnFader);
        AddChild(m_faders[i], true);
    }

    // The library the operator used last, else "Standard", else manual mode.
    CPrxColourLibrary* library = nullptr;
    if (m_manager) {
        // The stored tab can lie beyond the present libraries: a stored 5 with three libraries
        // fails this test and falls through to "Standard".
        if (m_options && m_options->GetTabColour() < m_manager->GetLibraryCount())
            library = m_manager->GetLibrary(static_cast<int>(m_options->GetTabColour()));
        if (!library)
            library = m_manager->FindLibrary("Standard");
    }
    if (library)
        m_librarySelection.Set(library, true);
    if (m_manager)
        Observe(m_manager);
    // Observed only after the first library is set, so that the handler does not run for it before
    // the tabs exist. BuildTabs and Refresh below set up the first display directly.
    Observe(&m_librarySelection);
    Observe(&m_colourSelection);
    BuildTabs();
    Refresh();
}

CDialogProgrammerColour::~CDialogProgrammerColour()
{
    if (m_manager)
        Unobserve(m_manager);
    Unobserve(&m_librarySelection);
    Unobserve(&m_colourSelection);
    // Remembers the library for the next opening. Manual mode has no library and leaves the stored
    // tab as it was; the index check keeps a negative index from turning into a huge unsigned
    // number.
    if (CPrxColourLibrary* library = GetLibrary(); library && m_options && library->GetIndex() >= 0)
        m_options->SetTabColour(static_cast<std::uint32_t>(library->GetIndex()));
}

// A null result means manual mode to the callers here.
CPrxColourLibrary* CDialogProgrammerColour::GetLibrary() const
{
    return m_librarySelection.GetItem(0);
}

void CDialogProgrammerColour::SetColour(const CColourValue& colour)
{
    // Both colours are set alike, so Refresh sees no difference to enable Ok for, and Cancel
    // returns to this colour.
    m_preset = colour;
    m_current = colour;
    Refresh();
}

void CDialogProgrammerColour::SetOnChange(void* owner, Callback function)
{
    m_owner = owner;
    m_callback = function;
}

void CDialogProgrammerColour::Changed()
{
    if (m_callback)
        m_callback(m_owner, this);
}

// A tab's place equals its library's index, and the manual tab follows the last library: three
// libraries take places 0 to 2 and manual mixing 3. OnButton and Refresh rely on this.
void CDialogProgrammerColour::BuildTabs()
{
    for (CAreaButtonSoft* tab : m_tabs)
        DeleteChild(tab);
    m_tabs.clear();
    const std::size_t count = m_manager ? m_manager->GetLibraryCount() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        CPrxColourLibrary* library = m_manager->GetLibrary(static_cast<int>(i));
        auto* tab = new CAreaButtonSoft(this, false);
        // A null library still gets a tab, without a caption, so the places after it keep matching
        // their indices.
        tab->SetText(library ? library->GetLabel() : std::string(), false);
        tab->SetOnClick(this, &CDialogProgrammerColour::OnButton);
        AddChild(tab);
        m_tabs.push_back(tab);
    }
    auto* manual = new CAreaButtonSoft(this, false);
    manual->SetText(kManualMix, true);
    manual->SetOnClick(this, &CDialogProgrammerColour::OnButton);
    AddChild(manual);
    m_tabs.push_back(manual);
}

void CDialogProgrammerColour::BuildGrid()
{
    // A height of 600 gives 12 rows and one of 550 gives 8. Layout divides the height by this
    // number, so it must call BuildGrid first.
    m_rows = GetHeight() > 550 ? 12 : 8;
    for (CAreaSwatch* swatch : m_swatches)
        DeleteChild(swatch);
    // The old pointers must go before new swatches are added, since ColourAtSwatch finds a swatch
    // by its place in this list.
    m_swatches.clear();
    for (std::int32_t i = 0; i < kColumns * m_rows; ++i) {
        auto* swatch = new CAreaSwatch(this);
        swatch->SetOnPress(this, &CDialogProgrammerColour::OnSwatch);
        swatch->SetOnDoubleClick(this, &CDialogProgrammerColour::OnSwatchDoubleClick);
        AddChild(swatch);
        m_swatches.push_back(swatch);
    }
    FillGrid();
}

void CDialogProgrammerColour::FillGrid()
{
    CPrxColourLibrary* library = GetLibrary();
    for (std::size_t i = 0; i < m_swatches.size(); ++i) {
        CAreaSwatch* swatch = m_swatches[i];
        CPrxColourItem* item =
            library ? library->GetColour(i + static_cast<std::size_t>(kColumns) * m_scrollRow) : nullptr;
        if (item) {
            swatch->SetVisible(IsVisible());
            swatch->SetTextColour(item->GetColour());
            swatch->SetName(item->GetLabel());
        } else {
            // Swatches past the last colour are hidden, and in manual mode that is the whole grid.
            swatch->SetVisible(false);
        }
    }
    Invalidate();
}

bool CDialogProgrammerColour::IsManualTab(std::size_t place) const
{
    // The manual tab is the last one, whatever language its caption is in.
    return place + 1 == m_tabs.size() || m_tabs[place]->GetText() == kManualMix;
}

void CDialogProgrammerColour::Refresh()
{
    // -1 stands for manual mode throughout this method: it lights the manual tab, hides the
    // scrollbar and shows the faders.
    int index = -1;
    if (CPrxColourLibrary* library = GetLibrary()) {
        index = library->GetIndex();
        const std::size_t count = library->GetColourCount();
        // Rounds up so that a partly filled last row can be reached: kColumns + 1 colours make 2
        // rows.
        const auto total = static_cast<std::uint32_t>((count + kColumns - 1) / kColumns);
        m_scrollbar->SetRange(total, static_cast<std::uint32_t>(m_rows), m_scrollRow);
    }
    for (std::size_t place = 0; place < m_tabs.size(); ++place) {
        const bool on = IsManualTab(place) ? index == -1 : static_cast<int>(place) == index;
        m_tabs[place]->SetOn(on);
    }
    m_scrollbar->SetVisible(index != -1 && IsVisible());
    const float levels[4] = {m_current.GetRed(), m_current.GetGreen(), m_current.GetBlue(),
                             m_current.GetColdWhite()};
    for (int i = 0; i < 4; ++i) {
        // The dialog's own visibility is part of the test, so a refresh while it is hidden does
        // not bring up single children.
        m_faders[i]->SetVisible(index == -1 && IsVisible());
        m_faders[i]->SetLevel(levels[i]);
    }
    if (!m_current.Equals(m_preset))
        m_ok->SetEnabled(true);
    Invalidate();
}

CPrxColourItem* CDialogProgrammerColour::ColourAtSwatch(const CAreaSwatch* swatch) const
{
    CPrxColourLibrary* library = GetLibrary();
    const auto place = std::find(m_swatches.begin(), m_swatches.end(), swatch);
    // Null in manual mode or for a swatch that is not in the grid; the callers then do nothing.
    if (!library || place == m_swatches.end())
        return nullptr;
    const auto j = static_cast<std::size_t>(place - m_swatches.begin());
    return library->GetColour(j + static_cast<std::size_t>(kColumns) * m_scrollRow);
}

void CDialogProgrammerColour::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogProgrammerColour*>(owner);
    if (!self->m_manager)
        return;
    if (button == self->m_ok) {
        self->SetDialogResult(1);
        return;
    }
    if (button == self->m_cancel) {
        self->SetDialogResult(2);
        // The opener has already received the colours tried out, so Cancel puts the preset back
        // and reports it like any other change.
        self->m_current = self->m_preset;
        self->Changed();
        return;
    }
    const auto tab = std::find(self->m_tabs.begin(), self->m_tabs.end(), button);
    if (tab == self->m_tabs.end())
        return;
    const auto k = static_cast<std::size_t>(tab - self->m_tabs.begin());
    // The manual tab's place equals the library count, so it yields no library and the selection
    // is cleared, which is the switch to manual mode. The tabs, swatches and faders follow in
    // OnNotify.
    CPrxColourLibrary* library =
        k < self->m_manager->GetLibraryCount() ? self->m_manager->GetLibrary(static_cast<int>(k)) : nullptr;
    if (library)
        self->m_librarySelection.Set(library);
    else
        self->m_librarySelection.Clear();
}

void CDialogProgrammerColour::OnScrollbar(void* owner, CAreaScrollbar* bar)
{
    auto* self = static_cast<CDialogProgrammerColour*>(owner);
    self->m_scrollRow = bar->GetPosition();
    self->FillGrid();
}

void CDialogProgrammerColour::OnFader(void* owner, CAreaFaderSoft*)
{
    auto* self = static_cast<CDialogProgrammerColour*>(owner);
    if (!self->m_manager)
        return;
    // Reads all four faders, whichever was moved. The ones at rest hold what Refresh last set from
    // m_current.
    self->m_current.SetRed(self->m_faders[0]->GetMaxLevel());
    self->m_current.SetGreen(self->m_faders[1]->GetMaxLevel());
    self->m_current.SetBlue(self->m_faders[2]->GetMaxLevel());
    self->m_current.SetColdWhite(self->m_faders[3]->GetMaxLevel());
    // Refresh comes first so that Ok is already enabled when the opener is told.
    self->Refresh();
    self->Changed();
}

void CDialogProgrammerColour::OnSwatch(void* owner, CAreaSwatch* swatch)
{
    auto* self = static_cast<CDialogProgrammerColour*>(owner);
    if (!self->m_manager)
        return;
    CPrxColourItem* item = self->ColourAtSwatch(swatch);
    if (!item)
        return;
    self->m_colourSelection.Set(item);
    // The selection's notification can run Refresh while m_current still holds the former colour,
    // so Refresh is called again below once the new one is in place.
    self->m_current.AssignRgba(item->GetColour());
    self->Changed();
    self->Refresh();
}

void CDialogProgrammerColour::OnSwatchDoubleClick(void* owner, CAreaSwatch* swatch, int)
{
    auto* self = static_cast<CDialogProgrammerColour*>(owner);
    CPrxColourItem* item = self->ColourAtSwatch(swatch);
    if (!self->m_manager || !item)
        return;
    self->m_colourSelection.Set(item);
    // The colour itself is taken over in OnSwatch; this handler reports m_current and ends with
    // the same result as Ok.
    self->Refresh();
    self->Changed();
    self->SetDialogResult(1);
}

void CDialogProgrammerColour::OnNotify(CSubject* subject, uint32_t notification)
{
    if (subject == &m_librarySelection) {
        FillGrid();
        // The chosen colour belonged to the former library. m_current is not touched, so changing
        // tabs keeps the colour being edited.
        m_colourSelection.Clear();
        Refresh();
    } else if (subject == &m_colourSelection) {
        Refresh();
    }
    CArea2::OnNotify(subject, notification);
}

void CDialogProgrammerColour::OnWheel(const CPoint&, int amount, bool& handled)
{
    // A disabled dialog leaves the event unhandled.
    if (!IsEnabled())
        return;
    // A turn towards the operator shows the next row, away the previous one.
    m_scrollbar->Step(amount <= 0 ? 0.0f : 1.0f);
    Refresh();
    m_scrollRow = m_scrollbar->GetPosition();
    FillGrid();
    handled = true;
}

// Return works Ok and Escape works Cancel. The press is sent here and the release in OnKeyUp, so
// the two handlers must agree on the keys.
void CDialogProgrammerColour::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_RETURN) {
        m_ok->SimulatePress();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulatePress();
        handled = true;
    }
}

void CDialogProgrammerColour::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_RETURN) {
        m_ok->SimulateRelease();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulateRelease();
        handled = true;
    }
}

void CDialogProgrammerColour::SetVisible(bool visible)
{
    CArea2::SetVisible(visible);
    // The mode is read from the lit state of the last tab, which Refresh keeps up to date.
    const bool manual = !m_tabs.empty() && m_tabs.back()->IsOn();
    for (CAreaFaderSoft* fader : m_faders)
        fader->SetVisible(manual && visible);
    // Hidden swatches and the scrollbar stay hidden.
    if (visible) {
        // FillGrid asks IsVisible, so it has to come after the base class has taken over the new
        // state.
        FillGrid();
        m_scrollbar->SetVisible(!IsManual());
    }
}

void CDialogProgrammerColour::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    // Done even when the dialog is too narrow for the rest, so the swatches and m_rows always
    // match the present height.
    BuildGrid();
    if (w <= 200)
        return;
    const std::int32_t columnX = w - m_captionBar->GetWidth() - m_cancel->GetWidth() / 2;
    std::vector<CArea2*> column(m_tabs.begin(), m_tabs.end());
    column.push_back(m_ok);
    column.push_back(m_cancel);
    DistributeAreas(column, CRect(columnX, 0, 100, h), 0, false);
    const std::int32_t scrollbarWidth = 40;
    // Stands directly left of the button column, so the column must have been placed before.
    m_scrollbar->SetRect(CRect(m_cancel->GetX() - scrollbarWidth, 0, scrollbarWidth, h));
    const std::int32_t areaX = m_captionBar->GetWidth() + 4;
    // At w 600 with an Ok 100 wide this leaves 600 - 80 - 100 - 8 = 412 pixels for the swatches.
    const std::int32_t areaWidth = w - 2 * scrollbarWidth - m_ok->GetWidth() - 8;
    const std::int32_t swatchWidth = areaWidth / kColumns - 2;
    // Whole pixels only: 600 over 12 rows gives 50 each, while 580 gives 48 and leaves 4 unused at
    // the bottom.
    const std::int32_t swatchHeight = h / m_rows;
    for (std::size_t i = 0; i < m_swatches.size(); ++i) {
        // The list runs row by row: place kColumns + 1 is column 1 of row 1.
        const auto column_ = static_cast<std::int32_t>(i % kColumns);
        const auto row = static_cast<std::int32_t>(i / kColumns);
        m_swatches[i]->SetRect(CRect(areaX + column_ * swatchWidth, row * swatchHeight, swatchWidth, swatchHeight));
    }
    const std::int32_t faderX = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    // The faders cover the same area as the swatches, which works because the two are shown in
    // different modes.
    DistributeAreas({m_faders[0], m_faders[1], m_faders[2], m_faders[3]},
                    CRect(faderX, 0, m_cancel->GetX() - 4 - faderX, h), 4, true);
}
