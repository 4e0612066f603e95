/*
 * Builds and drives a two-list editor for pattern pages and their patterns. The grids hold no data
 * of their own: their callbacks read counts, items and cells from the manager and the first
 * selected page at the moment of asking. Clicks, long presses, clipboard commands and closed
 * dialogs become requests on the proxies, and the answers come back through OnNotify, which
 * refreshes the watch sets, rows and buttons. OnVisibilityChanged starts and ends that observation
 * and takes the remembered list lengths afresh at each show. Shrink checks must run before the
 * refills and control updates, because those read the selections the checks may clear.
 */
#include "gui/windows/patterns/WindowPatternManager.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/patterns/DialogPatternType.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxSelectionPattern.h"
#include "proxy/patterns/PrxSelectionPatternPage.h"
#include "utils/patterns/PatternTypeNames.h"

#include <SDL.h>

#include <algorithm>

namespace {

// OnCommand answers to these three codes and leaves "handled" untouched for others.
constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;
constexpr std::int32_t kButtonColumn = 100;
// Two arrows share one button slot in Layout: 48 + 4 + 48 fills kButtonColumn exactly, so the
// three widths have to change together.
constexpr std::int32_t kArrowWidth = 48;

// Indexed by grid column. The entry count must match the 3 in SetColumnCount and in the header
// callback's range test.
constexpr const char* kPatternTitles[] = {"#", "Pattern", "Type"};

// Notifications of a page and a pattern that change only their row.
constexpr std::uint32_t kNotifyPageRow[] = {NOTIFY_LABEL, 19, 79, 258};
constexpr std::uint32_t kNotifyPatternRow[] = {CPrxPattern::kNotifyType, 79, NOTIFY_LABEL};
// Leads to UpdateControls alone; no row is redrawn for it.
constexpr std::uint32_t kNotifyPatternState = 186;

// N is deduced from the argument, so lists of different lengths work, but only real arrays match,
// not pointers to their first element.
template <std::size_t N>
bool OneOf(std::uint32_t notification, const std::uint32_t (&list)[N])
{
    return std::find(std::begin(list), std::end(list), notification) != std::end(list);
}

} // namespace

// A null hub leaves the proxies null, and the methods test for that before using them. Grids and
// buttons are created in the body, and UpdateControls comes last because it touches them all.
CWindowPatternManager::CWindowPatternManager(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_manager(hub ? hub->GetPatternManager() : nullptr)
    , m_pageSelection(hub ? hub->GetSelectionPatternPage() : nullptr)
    , m_patternSelection(hub ? hub->GetSelectionPattern() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CWindowPatternManager");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));

    m_pages = new PageGrid(this, false);
    m_pages->SetName("pages grid");
    m_pages->SetColumnCount(1);
    // The callbacks are lambdas without captures. Where one needs the window, it casts it back
    // from the owner pointer handed over at registration.
    m_pages->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column == 0)
            text = CAreaServices::Translate("Page", true);
    });
    m_pages->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                      std::string& text, CColourRgba& colour, bool& selected,
                                      std::vector<CQuorvixImage>& icons) {
        static_cast<CWindowPatternManager*>(owner)->GetPageCell(column, row, text, colour, selected, icons);
    });
    // A double click makes the row's page the whole selection. A row past the end gives no page
    // and is ignored.
    m_pages->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        auto* window = static_cast<CWindowPatternManager*>(owner);
        if (CPrxPatternPage* page = window->m_manager ? window->m_manager->GetPage(row) : nullptr)
            if (window->m_pageSelection)
                window->m_pageSelection->Set(page);
    });
    m_pages->m_countOwner = this;
    m_pages->m_count = [](void* owner, PageGrid*) -> std::int32_t {
        const auto* window = static_cast<CWindowPatternManager*>(owner);
        return window->m_manager ? std::int32_t(window->m_manager->GetPageCount()) : 0;
    };
    m_pages->m_itemOwner = this;
    m_pages->m_item = [](void* owner, PageGrid*, std::int32_t row) -> CPrxPatternPage* {
        const auto* window = static_cast<CWindowPatternManager*>(owner);
        return window->m_manager ? window->m_manager->GetPage(row) : nullptr;
    };
    m_pages->m_chosenOwner = this;
    // The grid collects the rows the user chose in m_chosenItems, and the reason tells Apply how
    // to bring them into the shared selection.
    m_pages->m_chosen = [](void* owner, PageGrid* grid, std::int32_t reason) {
        auto* window = static_cast<CWindowPatternManager*>(owner);
        if (window->m_manager && window->m_pageSelection)
            selection_calls::Apply(*window->m_pageSelection, reason, grid->m_chosenItems);
    };
    AddChild(m_pages);

    m_patterns = new PatternGrid(this, false);
    m_patterns->SetName("patterns grid");
    m_patterns->SetColumnCount(3);
    m_patterns->SetFixedColumns(false);
    m_patterns->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column >= 0 && column < 3)
            text = CAreaServices::Translate(kPatternTitles[column], true);
    });
    m_patterns->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                         std::string& text, CColourRgba& colour, bool& selected,
                                         std::vector<CQuorvixImage>& icons) {
        static_cast<CWindowPatternManager*>(owner)->GetPatternCell(column, row, text, colour, selected, icons);
    });
    // The row is looked up in the first selected page, the same one the count and item callbacks
    // below use, so row numbers agree between them.
    m_patterns->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        auto* window = static_cast<CWindowPatternManager*>(owner);
        CPrxPatternPage* page = window->FirstPage();
        if (CPrxPattern* pattern = page ? page->GetPattern(row) : nullptr)
            if (window->m_patternSelection)
                window->m_patternSelection->Set(pattern);
    });
    m_patterns->m_countOwner = this;
    m_patterns->m_count = [](void* owner, PatternGrid*) -> std::int32_t {
        const CPrxPatternPage* page = static_cast<CWindowPatternManager*>(owner)->FirstPage();
        return page ? std::int32_t(page->GetPatternCount()) : 0;
    };
    m_patterns->m_itemOwner = this;
    m_patterns->m_item = [](void* owner, PatternGrid*, std::int32_t row) -> CPrxPattern* {
        const CPrxPatternPage* page = static_cast<CWindowPatternManager*>(owner)->FirstPage();
        return page ? page->GetPattern(row) : nullptr;
    };
    m_patterns->m_chosenOwner = this;
    m_patterns->m_chosen = [](void* owner, PatternGrid* grid, std::int32_t reason) {
        auto* window = static_cast<CWindowPatternManager*>(owner);
        if (window->m_manager && window->m_patternSelection)
            selection_calls::Apply(*window->m_patternSelection, reason, grid->m_chosenItems);
    };
    AddChild(m_patterns);

    m_addPage = soft_buttons::Add(this, "Add", true, "Add page", &CWindowPatternManager::OnButton);
    m_addDefaultPage =
        soft_buttons::Add(this, "Add Default Page", true, "Add Default Page", &CWindowPatternManager::OnButton);
    m_removePage = soft_buttons::Add(this, "Remove", true, "Remove page", &CWindowPatternManager::OnButton);
    // Remove has two strengths: a click removes the selected entries, a long press empties the
    // whole list.
    m_removePage->SetOnLongPress(this, &CWindowPatternManager::OnButtonLongPress);
    m_renamePage = soft_buttons::Add(this, "Rename", true, "Rename page", &CWindowPatternManager::OnButton);
    m_addPattern = soft_buttons::Add(this, "Add", true, "Add pattern", &CWindowPatternManager::OnButton);
    m_removePattern = soft_buttons::Add(this, "Remove", true, "Remove pattern", &CWindowPatternManager::OnButton);
    m_removePattern->SetOnLongPress(this, &CWindowPatternManager::OnButtonLongPress);
    m_renamePattern = soft_buttons::Add(this, "Rename", true, "Rename pattern", &CWindowPatternManager::OnButton);
    m_edit = soft_buttons::Add(this, "Edit", true, "Edit", &CWindowPatternManager::OnButton);
    m_pageUp = soft_buttons::Add(this, nullptr, false, "page up", &CWindowPatternManager::OnButton);
    m_patternUp = soft_buttons::Add(this, nullptr, false, "pattern up", &CWindowPatternManager::OnButton);
    m_pageDown = soft_buttons::Add(this, nullptr, false, "page down", &CWindowPatternManager::OnButton);
    m_patternDown = soft_buttons::Add(this, nullptr, false, "pattern down", &CWindowPatternManager::OnButton);
    soft_buttons::SetArrowIcons(m_pageUp, m_pageDown);
    soft_buttons::SetArrowIcons(m_patternUp, m_patternDown);
    UpdateControls();
}

CWindowPatternManager::~CWindowPatternManager()
{
    // Both sets must let go while the window still exists; otherwise a watched page or pattern
    // could notify an observer that is gone.
    m_pageWatch.Clear(this);
    m_patternWatch.Clear(this);
}

// Runs at each show and after a language change. The grids need only a redraw, since their header
// callbacks translate again whenever they are asked.
void CWindowPatternManager::SetCaptions()
{
    m_addPage->SetText("Add", true);
    m_addDefaultPage->SetText("Add Default Page", true);
    m_removePage->SetText("Remove", true);
    m_renamePage->SetText("Rename", true);
    m_addPattern->SetText("Add", true);
    m_removePattern->SetText("Remove", true);
    m_renamePattern->SetText("Rename", true);
    m_edit->SetText("Edit", true);
    m_pages->Invalidate();
    m_patterns->Invalidate();
}

std::vector<CPrxPatternPage*> CWindowPatternManager::SelectedPages() const
{
    return selection_calls::Items(m_pageSelection);
}

std::vector<CPrxPattern*> CWindowPatternManager::SelectedPatterns() const
{
    return selection_calls::Items(m_patternSelection);
}

// Several pages may be selected, but the pattern grid, its watch set and the pattern edits follow
// this first one. Callers must expect null.
CPrxPatternPage* CWindowPatternManager::FirstPage() const
{
    return m_manager && m_pageSelection ? m_pageSelection->GetItem(0) : nullptr;
}

// Comes from the pattern selection alone, so it need not lie on FirstPage(). Callers look up its
// index in that page and treat a negative result as "not here".
CPrxPattern* CWindowPatternManager::FirstPattern() const
{
    return m_patternSelection ? m_patternSelection->GetItem(0) : nullptr;
}

void CWindowPatternManager::UpdateControls()
{
    CAreaButtonSoft* all[] = {m_addPage,       m_addDefaultPage, m_removePage, m_renamePage, m_addPattern,
                              m_removePattern, m_renamePattern,  m_edit,       m_pageUp,     m_patternUp,
                              m_pageDown,      m_patternDown};
    // Without the manager and both selections there is nothing to show or edit, so the grids are
    // emptied and the buttons disabled.
    if (!m_manager || !m_pageSelection || !m_patternSelection) {
        m_pages->SetRowCount(0);
        m_patterns->SetRowCount(0);
        for (CAreaButtonSoft* button : all)
            button->SetEnabled(false);
        return;
    }
    const std::uint32_t pageCount = m_manager->GetPageCount();
    CPrxPatternPage* page = FirstPage();
    const std::uint32_t patternCount = page ? page->GetPatternCount() : 0;
    const std::size_t pages = m_pageSelection->GetCount();
    const std::size_t patterns = m_patternSelection->GetCount();
    m_pages->SetRowCount(pageCount);
    m_patterns->SetColumnCount(3);
    m_patterns->SetRowCount(patternCount);

    // The limit is tested again in Click, so this state is a hint to the user and not the only
    // guard.
    m_addPage->SetEnabled(pageCount < kMaxPages);
    m_addDefaultPage->SetEnabled(pageCount < kMaxPages);
    // Depends on the list and not on the selection, because the long press clears the list without
    // needing one. A plain click with nothing selected does nothing.
    m_removePage->SetEnabled(pageCount > 0);
    m_renamePage->SetEnabled(pages > 0);
    // Moving is defined for exactly one page. With none or several selected the index stays -1,
    // which fails both arrow tests below.
    const std::int32_t pageIndex = pages == 1 && page ? page->GetIndex() : -1;
    m_pageUp->SetEnabled(pageIndex > 0);
    // The count is made signed before subtracting, so an empty list gives -1 and not a huge
    // number. With 3 pages, index 1 passes (1 < 2) and index 2, the last, does not.
    m_pageDown->SetEnabled(pageIndex >= 0 && pageIndex < std::int32_t(pageCount) - 1);

    m_addPattern->SetEnabled(page && patternCount < kMaxPatterns);
    m_removePattern->SetEnabled(page && patternCount > 0);
    m_renamePattern->SetEnabled(patterns > 0);
    CPrxPattern* pattern = FirstPattern();
    // A selected pattern of another page is not found here, which turns both arrows off.
    const std::int32_t patternIndex = pages == 1 && page && pattern ? page->IndexOfPattern(pattern) : -1;
    m_patternUp->SetEnabled(patternIndex > 0);
    m_patternDown->SetEnabled(patternIndex >= 0 && patternIndex < std::int32_t(patternCount) - 1);
    // The pattern window shows a single pattern, so Edit needs exactly one selected.
    m_edit->SetEnabled(page && patterns == 1);
}

void CWindowPatternManager::GetPageCell(std::int32_t column, std::int32_t row, std::string& text,
                                        CColourRgba& colour, bool& selected, std::vector<CQuorvixImage>&)
{
    colour = GetTextColour();
    selected = false;
    CPrxPatternPage* page = m_manager && m_pageSelection ? m_manager->GetPage(row) : nullptr;
    if (!page || column != 0)
        return;
    selected = m_pageSelection->Contains(page);
    // A selected cell is drawn with its text in the background colour, to stand out against the
    // highlight.
    if (selected)
        colour = GetBackgroundColour();
    text = page->GetLabel();
}

void CWindowPatternManager::GetPatternCell(std::int32_t column, std::int32_t row, std::string& text,
                                           CColourRgba& colour, bool& selected, std::vector<CQuorvixImage>& icons)
{
    colour = GetTextColour();
    selected = false;
    // The rows follow the first selected page, but show something only
    // while it is the only one.
    CPrxPatternPage* page = m_pageSelection && m_pageSelection->GetCount() == 1 ? FirstPage() : nullptr;
    // The selection test is folded into the lookup, so a non-null pattern also guarantees
    // m_patternSelection for the Contains call below.
    CPrxPattern* pattern = page && m_patternSelection ? page->GetPattern(row) : nullptr;
    if (!pattern)
        return;
    selected = m_patternSelection->Contains(pattern);
    if (selected)
        colour = GetBackgroundColour();
    switch (column) {
    case 0:
        // Rows count from 0 and the shown numbers from 1, so row 0 reads "1".
        text = std::to_string(row + 1);
        break;
    case 1:
        text = pattern->GetLabel();
        break;
    case 2: {
        // The type name serves twice: as the cell's text and as the key for its icon.
        text = PatternTypeName(pattern->GetType());
        // The grid fits the icon to the row.
        if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
            CQuorvixImage icon = glyphs->GetImage("pattern", text, 32);
            // A type without a picture yields an image of width 0; the cell then shows its name
            // alone.
            if (icon.GetWidth() > 0)
                icons.push_back(std::move(icon));
        }
        break;
    }
    default:
        break;
    }
}

void CWindowPatternManager::OpenRename(bool pages)
{
    // Only one dialog may be open at a time. m_renameDialog would otherwise be overwritten while
    // its first dialog still waits for OnDialogClosed.
    if (GetModalChild())
        return;
    // Pages and patterns are both handed over as their common base, so one list serves either
    // kind.
    std::vector<CLabelledObject*> objects;
    if (pages) {
        for (CPrxPatternPage* page : SelectedPages())
            objects.push_back(page);
    } else {
        for (CPrxPattern* pattern : SelectedPatterns())
            objects.push_back(pattern);
    }
    if (objects.empty())
        return;
    m_renameDialog = new CDialogRename(this, m_manager);
    if (pages) {
        m_renameDialog->SetPatternPages(objects);
    } else {
        // front() relies on the empty test above, as the objects were taken from this same
        // selection. The page given to the dialog is that of the first pattern, even if others lie
        // elsewhere.
        CPrxPattern* first = SelectedPatterns().front();
        m_renameDialog->SetPatterns(objects, first->GetPage());
    }
    OpenDialog(m_renameDialog, false);
}

void CWindowPatternManager::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CWindowPatternManager*>(owner)->Click(button);
}

void CWindowPatternManager::OnButtonLongPress(void* owner, CAreaButton* button)
{
    auto* window = static_cast<CWindowPatternManager*>(owner);
    if (!window->m_manager || !window->m_pageSelection)
        return;
    // Neither branch looks at which entries are selected within the list it clears. For patterns,
    // the first selected page decides whose list that is.
    if (button == window->m_removePage) {
        if (window->m_manager->GetPageCount() > 0)
            window->m_manager->ClearPages();
    } else if (button == window->m_removePattern) {
        CPrxPatternPage* page = window->FirstPage();
        if (page && page->GetPatternCount() > 0)
            page->ClearPatterns();
    }
}

void CWindowPatternManager::MovePattern(std::int32_t step)
{
    CPrxPatternPage* page = FirstPage();
    const std::vector<CPrxPattern*> patterns = SelectedPatterns();
    // m_pageSelection needs no null test of its own: FirstPage() returns null without it, and that
    // case has already ended the condition.
    if (!page || m_pageSelection->GetCount() != 1 || patterns.size() != 1)
        return;
    const std::int32_t index = page->IndexOfPattern(patterns.front());
    const std::int32_t target = index + step;
    // Rejects a pattern that is not on this page and a step over either end. With 4 patterns,
    // index 3 and step 1 give target 4, which is refused.
    if (index < 0 || target < 0 || target >= std::int32_t(page->GetPatternCount()))
        return;
    page->MovePattern(patterns.front(), step);
    // The proxies stand for positions: the moved pattern is the one at its
    // new place once the engine answers.
    m_patternSelection->Set(page->GetPattern(target));
}

// Buttons are told apart by pointer. The checks repeat those of UpdateControls, because the lists
// can have changed since the buttons were last updated.
void CWindowPatternManager::Click(CAreaButton* button)
{
    if (!m_manager || !m_pageSelection || !m_patternSelection || GetModalChild())
        return;
    const std::vector<CPrxPatternPage*> pages = SelectedPages();
    const std::vector<CPrxPattern*> patterns = SelectedPatterns();
    CPrxPatternPage* page = pages.empty() ? nullptr : pages.front();
    const std::int32_t pageCount = std::int32_t(m_manager->GetPageCount());
    // A new page goes right after the first selected one: index 2 gives position 3. With no page
    // selected, or one without a valid index, -1 is passed on.
    const std::int32_t position = page && page->GetIndex() >= 0 ? page->GetIndex() + 1 : -1;
    if (button == m_addPage || button == m_addDefaultPage) {
        if (pageCount >= std::int32_t(kMaxPages))
            return;
        if (button == m_addPage)
            m_manager->AddPage(position);
        else
            m_manager->AddDefaultPage(position);
    } else if (button == m_removePage) {
        if (!pages.empty())
            m_manager->RemovePages(pages);
    } else if (button == m_renamePage) {
        OpenRename(true);
    } else if (button == m_pageUp || button == m_pageDown) {
        const std::int32_t step = button == m_pageUp ? -1 : 1;
        const std::int32_t index = page ? page->GetIndex() : -1;
        // Both ends are checked before the request: on index 0, step -1 gives -1 and nothing is
        // sent.
        if (pages.size() == 1 && index >= 0 && index + step >= 0 && index + step < pageCount) {
            m_manager->MovePage(page, step);
            // As with patterns, the moved page stays the selected one.
            m_pageSelection->Set(m_manager->GetPage(index + step));
        }
    } else if (!page) {
        // The branches below work on the first selected page, so they stand after this test. Those
        // above can run with no page selected.
        return;
    } else if (button == m_addPattern) {
        if (page->GetPatternCount() >= kMaxPatterns)
            return;
        m_typeDialog = new CDialogPatternType(this);
        // Offers the type used last time. The cap at 31 is applied while the value is still
        // unsigned, so a huge stored number cannot turn negative in the cast.
        if (m_options)
            m_typeDialog->SetType(std::int32_t(std::min<std::uint32_t>(m_options->GetPatternType(), 31)));
        OpenDialog(m_typeDialog, false);
    } else if (button == m_removePattern) {
        if (!patterns.empty())
            page->RemovePatterns(patterns);
    } else if (button == m_renamePattern) {
        OpenRename(false);
    } else if (button == m_edit) {
        // The display switches to the pattern window's page, which picks up the pattern from the
        // shared selection; no pattern is passed along.
        if (patterns.size() == 1 && m_display)
            m_display->PushPage(kPagePattern);
    } else if (button == m_patternUp || button == m_patternDown) {
        MovePattern(button == m_patternUp ? -1 : 1);
    }
}

void CWindowPatternManager::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog == m_typeDialog) {
        CPrxPatternPage* page = FirstPage();
        // Page and limit are tested again here, since the selection or the list can change while
        // the dialog is open. A result other than 1 adds nothing.
        if (result == 1 && page && page->GetPatternCount() < kMaxPatterns) {
            CPrxPattern* pattern = FirstPattern();
            const std::int32_t index = pattern ? page->IndexOfPattern(pattern) : -1;
            // The new pattern follows the first selected one: index 4 gives position 5. It is -1
            // when no pattern is selected or the selected one is on another page.
            page->AddPattern(m_typeDialog->GetType(), index >= 0 ? index + 1 : -1);
            // Stored so that Click can preset the next dialog with this type.
            if (m_options)
                m_options->SetPatternType(std::uint32_t(m_typeDialog->GetType()));
        }
        // Cleared whatever the result was, so that GetTypeDialog() is non-null only while a dialog
        // is open.
        m_typeDialog = nullptr;
    } else if (dialog == m_renameDialog) {
        m_renameDialog = nullptr;
    }
}

void CWindowPatternManager::OnCommand(int code, bool& handled)
{
    if (!IsVisible() || GetModalChild())
        return;
    if (code != kCommandCut && code != kCommandCopy && code != kCommandPaste)
        return;
    CPrxPatternPage* page = FirstPage();
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    // A selected page is required for page commands too. FirstPage() being non-null also vouches
    // for m_manager in the calls below.
    if (!page || !clipboard)
        return;
    handled = true;
    // Keyboard focus decides which list a command works on.
    const bool onPages = m_pages->HasFocus();
    const bool onPatterns = !onPages && m_patterns->HasFocus();
    if (code == kCommandPaste) {
        if (onPages)
            m_manager->PastePages(clipboard);
        else if (onPatterns)
            page->PastePatterns(clipboard);
        return;
    }
    clipboard->Clear();
    if (onPages) {
        const std::vector<CPrxPatternPage*> pages = SelectedPages();
        for (CPrxPatternPage* each : pages)
            clipboard->Add(CClipboardItem::FromPatternPage(*each));
        // The clipboard items are built before the removal is requested, while the page proxies
        // still stand for the pages being cut.
        if (code == kCommandCut && !pages.empty())
            m_manager->RemovePages(pages);
    } else if (onPatterns) {
        const std::vector<CPrxPattern*> patterns = SelectedPatterns();
        for (CPrxPattern* each : patterns)
            clipboard->Add(CClipboardItem::FromPattern(*each));
        if (code == kCommandCut && !patterns.empty())
            page->RemovePatterns(patterns);
    }
}

// A plain mapping that does not look at the selection; OnKeyDown does that. Keys reach only
// pattern buttons, not page buttons.
CAreaButtonSoft* CWindowPatternManager::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_DELETE:
        return m_removePattern;
    case SDLK_INSERT:
        return m_addPattern;
    case SDLK_UP:
        return m_patternUp;
    case SDLK_DOWN:
        return m_patternDown;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return m_edit;
    default:
        return nullptr;
    }
}

void CWindowPatternManager::OnKeyDown(int key, bool& handled)
{
    // Key presses count only while both a page and a pattern are selected.
    if (!FirstPage() || !FirstPattern())
        return;
    if (CAreaButtonSoft* button = ButtonOfKey(key))
        soft_buttons::WorkByKey(button, true, handled);
}

void CWindowPatternManager::OnKeyUp(int key, bool& handled)
{
    // The release reaches the button its press went to, even when the
    // press took the last selected pattern away.
    CAreaButtonSoft* button = ButtonOfKey(key);
    if (button && button->IsPressed())
        soft_buttons::WorkByKey(button, false, handled);
}

void CWindowPatternManager::RefillPages()
{
    if (m_manager)
        m_manager->ObservePages(this, &m_pageWatch);
}

// The watch follows the first selected page. With no page it must be emptied, or patterns no
// longer shown would go on causing redraws.
void CWindowPatternManager::RefillPatterns()
{
    if (CPrxPatternPage* page = FirstPage())
        page->ObservePatterns(this, &m_patternWatch);
    else
        m_patternWatch.Clear(this);
}

void CWindowPatternManager::RedrawPageRow(CPrxPatternPage* page)
{
    const std::int32_t row = page && m_manager ? m_manager->IndexOfPage(page) : -1;
    if (row >= 0)
        m_pages->InvalidateRow(row);
}

void CWindowPatternManager::RedrawPatternRow(CPrxPattern* pattern)
{
    CPrxPatternPage* page = FirstPage();
    // A pattern that is not on the shown page has no row here, so nothing is redrawn.
    const std::int32_t row = pattern && page ? page->IndexOfPattern(pattern) : -1;
    if (row >= 0)
        m_patterns->InvalidateRow(row);
}

void CWindowPatternManager::CheckPageShrink()
{
    const std::uint32_t count = m_manager ? m_manager->GetPageCount() : 0;
    // Only a drop counts: going from 5 pages to 4 clears both selections, going from 4 to 5 keeps
    // them.
    if (count < m_seenPages) {
        // Every page and pattern proxy left may now mirror another object.
        if (m_patternSelection)
            m_patternSelection->Clear();
        if (m_pageSelection)
            m_pageSelection->Clear();
        // The lengths are keyed by page proxy, and those may now stand for other pages, so old
        // numbers would compare unrelated lists.
        m_seenPatterns.clear();
    }
    m_seenPages = count;
}

void CWindowPatternManager::CheckPatternShrink(CPrxPatternPage* page)
{
    if (!page)
        return;
    const std::uint32_t count = page->GetPatternCount();
    auto seen = m_seenPatterns.find(page);
    // A page seen for the first time has no earlier length to compare with; its count is just
    // recorded below. With 6 recorded and 5 now, the selection is examined.
    if (seen != m_seenPatterns.end() && count < seen->second && m_patternSelection) {
        const std::vector<CPrxPattern*> patterns = SelectedPatterns();
        // The selection is kept if none of its patterns belongs to the page that shrank, since
        // their proxies are unaffected.
        if (std::any_of(patterns.begin(), patterns.end(),
                        [page](const CPrxPattern* pattern) { return pattern->GetPage() == page; }))
            m_patternSelection->Clear();
    }
    m_seenPatterns[page] = count;
}

// Sorts by sender: the manager, watched pages, watched patterns, the two selections, then the
// options. NOTIFY_UNKNOWN is taken as "anything may have changed" and gets the full refresh in
// each branch.
void CWindowPatternManager::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_manager && subject == m_manager) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // Comes first so that the steps after it work with selections already cleared.
            CheckPageShrink();
            RefillPages();
            UpdateControls();
            m_pages->Invalidate();
        }
        return;
    }
    if (m_pageWatch.Contains(subject)) {
        auto* page = dynamic_cast<CPrxPatternPage*>(subject);
        if (notification == NOTIFY_RELEASE) {
            // The map is keyed by address, so an entry left behind could be taken for the length
            // of a later page created at the same place.
            m_seenPatterns.erase(page);
            m_pageWatch.Remove(this, subject);
            return;
        }
        if (notification == NOTIFY_UNKNOWN)
            RedrawPageRow(page);
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // Must precede UpdateControls, which would otherwise enable buttons for a selection
            // about to be cleared.
            CheckPatternShrink(page);
            UpdateControls();
            // A change in an unselected page does not touch the pattern grid, so its watch and
            // drawing are left alone.
            if (page && m_pageSelection && m_pageSelection->Contains(page)) {
                RefillPatterns();
                m_patterns->Invalidate();
            }
            return;
        }
        if (OneOf(notification, kNotifyPageRow))
            RedrawPageRow(page);
        return;
    }
    if (m_patternWatch.Contains(subject)) {
        auto* pattern = dynamic_cast<CPrxPattern*>(subject);
        if (notification == NOTIFY_RELEASE) {
            m_patternWatch.Remove(this, subject);
        } else if (notification == NOTIFY_UNKNOWN) {
            // A pattern's unspecified change can affect the buttons as well as its own row, so
            // both are brought up to date.
            UpdateControls();
            RedrawPatternRow(pattern);
        } else if (OneOf(notification, kNotifyPatternRow)) {
            RedrawPatternRow(pattern);
        } else if (notification == kNotifyPatternState) {
            UpdateControls();
        }
        return;
    }
    if (m_pageSelection && subject == m_pageSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // Another first page means another set of patterns to watch, and both grids change:
            // one its highlight, the other its contents.
            RefillPatterns();
            m_pages->Invalidate();
            m_patterns->Invalidate();
            UpdateControls();
        }
        return;
    }
    if (m_patternSelection && subject == m_patternSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            m_patterns->Invalidate();
            UpdateControls();
        }
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE)
            SetCaptions();
    }
}

void CWindowPatternManager::OnVisibilityChanged()
{
    // While hidden the window observes nothing, so on showing it subscribes and then rebuilds
    // captions, lengths, watches, controls and both grids from the current state.
    if (IsVisible()) {
        subject_lists::Observe(*this, m_manager, m_pageSelection, m_patternSelection, m_options);
        SetCaptions();
        m_seenPages = m_manager ? m_manager->GetPageCount() : 0;
        m_seenPatterns.clear();
        // Records each page's length now, so that the very first change notified after the show
        // can already be recognised as a shrink.
        if (m_manager)
            for (std::uint32_t i = 0; i < m_manager->GetPageCount(); ++i)
                if (CPrxPatternPage* page = m_manager->GetPage(std::int32_t(i)))
                    m_seenPatterns[page] = page->GetPatternCount();
        RefillPages();
        RefillPatterns();
        UpdateControls();
        m_pages->Invalidate();
        m_patterns->Invalidate();
        CPrxPatternPage* page = FirstPage();
        // Brings the first selected page into view, and below it the first selected pattern if it
        // lies on that page.
        const std::int32_t pageRow = page ? page->GetIndex() : -1;
        if (pageRow >= 0)
            m_pages->ScrollToRow(pageRow, false);
        CPrxPattern* pattern = FirstPattern();
        const std::int32_t patternRow = page && pattern ? page->IndexOfPattern(pattern) : -1;
        if (patternRow >= 0)
            m_patterns->ScrollToRow(patternRow, false);
    } else {
        subject_lists::Unobserve(*this, m_manager, m_pageSelection, m_patternSelection, m_options);
        m_pageWatch.Clear(this);
        m_patternWatch.Clear(this);
    }
}

void CWindowPatternManager::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // Places one edge column. The list is taken by value, so the up arrow can be added as the last
    // area; DistributeAreas then gives it a full slot, which is split between the two arrows.
    const auto column = [&](std::vector<CArea2*> areas, CAreaButtonSoft* up, CAreaButtonSoft* down, std::int32_t x) {
        areas.push_back(up);
        DistributeAreas(areas, CRect(x, 0, kButtonColumn, h), 4, false);
        // A copy of the full slot, taken before the up arrow is narrowed, because the down arrow's
        // place is derived from it.
        const CRect slot = up->GetRect();
        up->SetRect(CRect(slot.GetX(), slot.GetY(), kArrowWidth, slot.GetHeight()));
        down->SetRect(CRect(slot.GetX() + kArrowWidth + 4, slot.GetY(), kArrowWidth, slot.GetHeight()));
    };
    column({m_addPage, m_addDefaultPage, m_removePage, m_renamePage}, m_pageUp, m_pageDown, 0);
    // Never below 0, so in a window narrower than one column the right buttons start at the left
    // edge.
    const std::int32_t right = std::max(w - kButtonColumn, 0);
    column({m_addPattern, m_removePattern, m_renamePattern, m_edit}, m_patternUp, m_patternDown, right);
    // 212 is 104 for each button column with its gap, plus 4 between the grids. At a width of 800
    // each grid gets 294: pages from 104 to 398, patterns from 402 to 696, right buttons from 700.
    const std::int32_t gridWidth = std::max((w - 212) / 2, 0);
    m_pages->SetRect(CRect(104, 0, gridWidth, h));
    m_patterns->SetRect(CRect(104 + gridWidth + 4, 0, gridWidth, h));
    m_patterns->SetColumnWidth(0, 50);
    m_patterns->SetColumnWidth(2, 150);
    // The label column takes what the two fixed columns leave. It is set to 0 before the spread
    // width is asked for, so that its old width does not stand in the way.
    m_patterns->SetColumnWidth(1, 0);
    m_patterns->SetColumnWidth(1, m_patterns->GetSpreadColumnWidth(1, 1));
}
