/*
 * Three linked lists of manufacturers, models and modes are driven by selections that live outside
 * the dialog. A press, a cursor key or a typed search sets a selection; OnNotify answers its
 * notification by refilling what depends on it, after which Refresh sets the row counts and the
 * confirm button. The grids fetch their texts and colours through OnHeader and OnCell, so a change
 * of data needs an Invalidate to show. PickedModel and PickedMode filter out picks left over from
 * another parent, and the other methods rely on them instead of reading those selections directly.
 * Confirm copies the picks into m_result before it ends the dialog.
 */
#include "gui/windows/patch/DialogPersonality.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/AreaUpDownDual.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/personality/PrxSelectionPersManufacturer.h"
#include "proxy/personality/PrxSelectionPersMode.h"
#include "proxy/personality/PrxSelectionPersModel.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

// OnNotify ignores this value when it comes from a watched manufacturer, so it causes no refill or
// redraw.
constexpr std::uint32_t kNotifyProgress = 71;
const CColourRgba kFocusText(255, 255, 255, 255);
const CColourRgba kListText(208, 208, 208, 255);

// Zero is shown as "?" instead of a number. The longest 32-bit value has 10 digits, so 16
// characters hold it with its terminator.
std::string CountText(std::uint32_t count)
{
    if (count == 0)
        return "?";
    char text[16];
    std::snprintf(text, sizeof text, "%u", count);
    return text;
}

// False for null as well, so callers can pass an empty pick without a check of their own.
bool IsLoaded(const CPrxPersManufacturer* manufacturer)
{
    return manufacturer && manufacturer->GetState() == 1;
}

} // namespace

CDialogPersonality::CDialogPersonality(CArea2* parent, CProxyStagorin* hub, bool addMode)
    : CArea2(parent, false, 800, 300)
    , m_addMode(addMode)
    , m_manager(hub ? hub->GetPersManager() : nullptr)
    , m_pickedManufacturer(hub ? hub->GetSelectionPersManufacturer() : nullptr)
    , m_pickedModel(hub ? hub->GetSelectionPersModel() : nullptr)
    , m_pickedMode(hub ? hub->GetSelectionPersMode() : nullptr)
{
    SetName("CDialogPersonality");
    SetBackgroundColour(dialog_look::Background());
    // The three lists share the same static callbacks, which find out the list by comparing the
    // grid pointer with the members. Double clicks are connected below for models and modes only,
    // since a manufacturer alone can't be confirmed.
    auto makeList = [this](const char* name, std::uint32_t columns) {
        auto* list = new CAreaGrid(this, false);
        list->SetName(name);
        list->SetColumnCount(columns);
        list->SetFixedColumns(false);
        list->SetCellCallback(this, &CDialogPersonality::OnCell);
        list->SetHeaderCallback(this, &CDialogPersonality::OnHeader);
        list->SetOnCellPress(this, &CDialogPersonality::OnPress);
        AddChild(list);
        return list;
    };
    m_manufacturers = makeList("manufacturers", 1);
    m_models = makeList("models", 2);
    m_models->SetOnCellDoubleClick(this, &CDialogPersonality::OnDoubleClick);
    m_modes = makeList("modes", 2);
    m_modes->SetOnCellDoubleClick(this, &CDialogPersonality::OnDoubleClick);
    m_confirm = new CAreaButtonSoft(this, false);
    m_confirm->SetText(addMode ? "Add" : "Ok", true);
    m_confirm->SetName("confirm");
    m_confirm->SetOnClick(this, [](void* owner, CAreaButton*) { static_cast<CDialogPersonality*>(owner)->Confirm(); });
    AddChild(m_confirm);
    m_cancel = dialog_look::AddCloseButton(this, false);
    if (addMode) {
        m_spinner = new CAreaUpDownDual(this);
        m_spinner->SetName("count");
        // Nothing has to happen when the number changes: GetCount reads the spinner's value when
        // it is asked.
        m_spinner->SetOnChange(nullptr, [](void*, CAreaUpDownSingle*) {});
        m_spinner->SetWrap(false);
        AddChild(m_spinner);
    } else {
        m_captionBar = new CAreaCaptionBar(this, false);
        m_captionBar->SetCaption("Change fixture", true, true);
        AddChild(m_captionBar);
    }
    subject_lists::Observe(*this, m_manager, m_pickedManufacturer, m_pickedModel, m_pickedMode);
    SetFocus(m_manufacturers);
    // Calls the handler directly to fill the lists at the start, without waiting for the manager
    // to send something. That path observes the manufacturers and the models but not the modes,
    // hence RefillModes below.
    if (m_manager)
        OnNotify(m_manager, NOTIFY_UNKNOWN);
    RefillModes();
    Refresh();
    // Row counts and list sizes are set before the scrolling below, which brings the picks kept
    // from an earlier use into view.
    Layout();
    ScrollToManufacturer();
    if (CPrxPersModel* model = PickedModel())
        m_models->ScrollToRow(model->GetIndex(), true);
    if (CPrxPersMode* mode = PickedMode())
        m_modes->ScrollToRow(mode->GetIndex(), true);
    // Switched off again in the destructor, so text input lasts as long as the dialog does.
    SetTextInput(true);
}

CDialogPersonality::~CDialogPersonality()
{
    SetTextInput(false);
    m_manufacturerWatch.Clear(this);
    m_modelWatch.Clear(this);
    m_modeWatch.Clear(this);
    // The mode watch is cleared before the hold on the model is given up.
    m_modeHold.Set(nullptr);
}

std::uint32_t CDialogPersonality::GetCount() const
{
    return m_spinner ? m_spinner->GetValue() : 0;
}

// ---------------------------------------------------------------------------
// Picks

CPrxPersManufacturer* CDialogPersonality::PickedManufacturer() const
{
    return m_pickedManufacturer ? m_pickedManufacturer->GetItem(0) : nullptr;
}

CPrxPersModel* CDialogPersonality::PickedModel() const
{
    CPrxPersManufacturer* manufacturer = PickedManufacturer();
    CPrxPersModel* model = m_pickedModel ? m_pickedModel->GetItem(0) : nullptr;
    // A model picked under another manufacturer does not count.
    return manufacturer && model && model->GetManufacturer() == manufacturer ? model : nullptr;
}

// Builds on PickedModel, so a mode drops out as soon as its model no longer counts. A negative
// index means that the mode does not belong to the picked model; the selection itself is left as
// it is.
CPrxPersMode* CDialogPersonality::PickedMode() const
{
    CPrxPersModel* model = PickedModel();
    CPrxPersMode* mode = m_pickedMode ? m_pickedMode->GetItem(0) : nullptr;
    return model && mode && model->GetModeIndex(mode) >= 0 ? mode : nullptr;
}

// Brings the row counts, text colours and confirm button in line with the current picks. It
// doesn't invalidate the lists, so callers that changed cell contents do that themselves.
void CDialogPersonality::Refresh()
{
    for (CAreaGrid* list : {m_manufacturers, m_models, m_modes}) {
        const CColourRgba colour = IsFocus(list) ? kFocusText : kListText;
        // Refresh also runs from OnHeader while a grid asks for its texts, so the colour is set
        // only when it differs.
        if (list->GetTextColour() != colour)
            list->SetTextColour(colour);
    }
    m_manufacturers->SetRowCount(m_manager ? m_manager->GetCountManufacturer() : 0);
    CPrxPersManufacturer* manufacturer = PickedManufacturer();
    // A manufacturer that is not loaded yet gets a single row, which GetCellText fills with
    // "Loading...". Without a manufacturer the list is empty.
    m_models->SetRowCount(!manufacturer ? 0 : IsLoaded(manufacturer) ? manufacturer->GetCountModel() : 1);
    CPrxPersModel* model = PickedModel();
    m_modes->SetRowCount(model ? model->GetCountMode() : 0);
    // A model without modes can be confirmed by itself; one with modes needs a picked mode too.
    m_confirm->SetEnabled(model && (model->GetCountMode() == 0 || PickedMode()));
}

// Checks the same condition as the confirm button in Refresh, because double clicks come here
// without going through the button.
void CDialogPersonality::Confirm()
{
    CPrxPersModel* model = PickedModel();
    if (!model || (model->GetCountMode() > 0 && !PickedMode()))
        return;
    // Stored before the result is set, so that the opener finds the reference complete. The mode
    // is null for a model without modes.
    m_result = CPrxPersReference(PickedManufacturer(), model, PickedMode());
    // The fixtures patched with the choice keep its mode mirror once the
    // dialog lets the model's modes go.
    model->KeepModes();
    SetDialogResult(1);
}

// Watches the models of the picked manufacturer only; without a pick the old watch is cleared, so
// models of the former manufacturer no longer cause refreshes.
void CDialogPersonality::RefillModels()
{
    if (CPrxPersManufacturer* manufacturer = PickedManufacturer())
        manufacturer->ObserveModels(this, &m_modelWatch);
    else
        m_modelWatch.Clear(this);
}

// Moves the hold and the watch to the picked model together. The hold is set first, so the model's
// modes are held when they are observed. PickedModel may be null here, which leaves no model held.
void CDialogPersonality::RefillModes()
{
    m_modeHold.Set(PickedModel());
    CPrxPersModel::ObserveModes(this, &m_modeWatch, PickedModel());
}

void CDialogPersonality::ScrollToManufacturer()
{
    if (CPrxPersManufacturer* manufacturer = PickedManufacturer())
        m_manufacturers->ScrollToRow(manufacturer->GetIndex(), true);
}

void CDialogPersonality::InvalidateLists()
{
    m_manufacturers->Invalidate();
    m_models->Invalidate();
    m_modes->Invalidate();
}

// ---------------------------------------------------------------------------
// Lists

std::string CDialogPersonality::GetHeaderText(int list, std::int32_t column) const
{
    // The title of the manufacturers' list doubles as the search display: with "ro" typed it ends
    // in " [ro...]", with nothing typed in the translated word for search in brackets.
    if (list == 0) {
        std::string text = CAreaServices::Translate("manufacturer", true);
        text += m_search.empty() ? " [" + CAreaServices::Translate("search", false) + "]" : " [" + m_search + "...]";
        return text;
    }
    // Column 1 has the same title in the models' and the modes' list, so the list matters only for
    // column 0.
    if (column == 1)
        return CAreaServices::Translate("chn", true);
    return CAreaServices::Translate(list == 1 ? "model" : "mode", true);
}

// Rows without an object behind them give an empty text, so a grid may ask for a row that has gone
// since the last row count.
std::string CDialogPersonality::GetCellText(int list, std::int32_t column, std::int32_t row) const
{
    if (list == 0) {
        const CPrxPersManufacturer* manufacturer = m_manager ? m_manager->GetManufacturer(row) : nullptr;
        if (!manufacturer || column != 0)
            return std::string();
        return manufacturer->GetUser() ? "[User]" + manufacturer->GetLabel() : manufacturer->GetLabel();
    }
    if (list == 1) {
        CPrxPersManufacturer* manufacturer = PickedManufacturer();
        if (!manufacturer)
            return std::string();
        // Matches the single row that Refresh sets for a manufacturer still loading; its channel
        // column stays empty.
        if (!IsLoaded(manufacturer))
            return column == 0 ? "Loading..." : std::string();
        CPrxPersModel* model = manufacturer->GetModel(row);
        if (!model)
            return std::string();
        if (column == 0)
            return model->GetLabel();
        // The channels of the smallest and of the largest mode, each with
        // the channels every mode shares.
        const std::uint32_t smallest = model->GetMinCountChannel();
        const std::uint32_t largest = model->GetMaxCountChannel();
        // Modes of 8 to 16 channels give "8-16", equal counts give one number, and a smallest
        // count of 0 gives "?-16".
        if (smallest == largest)
            return CountText(largest);
        return CountText(smallest) + "-" + CountText(largest);
    }
    CPrxPersModel* model = PickedModel();
    CPrxPersMode* mode = model ? model->GetMode(row) : nullptr;
    if (!mode)
        return std::string();
    return column == 0 ? mode->GetLabel() : CountText(model->GetCountChannel(mode));
}

void CDialogPersonality::OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text)
{
    auto* dialog = static_cast<CDialogPersonality*>(owner);
    // Brings row counts and focus colours up to date whenever a grid asks for a title, which also
    // covers focus changes that come with no notification here.
    dialog->Refresh();
    const int list = grid == dialog->m_manufacturers ? 0 : grid == dialog->m_models ? 1 : 2;
    text = dialog->GetHeaderText(list, column);
}

void CDialogPersonality::OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row,
                                std::string& text, CColourRgba& colour, bool& highlighted,
                                std::vector<CQuorvixImage>& icons)
{
    auto* dialog = static_cast<CDialogPersonality*>(owner);
    const int list = grid == dialog->m_manufacturers ? 0 : grid == dialog->m_models ? 1 : 2;
    text = dialog->GetCellText(list, column, row);
    bool picked = false;
    if (list == 0) {
        // The second test is needed because a missing row and a missing pick are both null and
        // would otherwise compare as equal and highlight the row.
        picked = dialog->m_manager && dialog->m_manager->GetManufacturer(row) == dialog->PickedManufacturer() &&
                 dialog->PickedManufacturer();
    } else if (list == 1) {
        CPrxPersManufacturer* manufacturer = dialog->PickedManufacturer();
        // While the manufacturer is loading, row 0 is only the placeholder, so no model is looked
        // up, highlighted or given an icon.
        CPrxPersModel* model = IsLoaded(manufacturer) ? manufacturer->GetModel(row) : nullptr;
        picked = model && model == dialog->PickedModel();
        if (model && column == 0)
            if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
                CQuorvixImage icon = glyphs->GetImage("class", FixtureClassName(model->GetClass()), 32);
                // An image without pixels is left out, so the cell shows its label alone.
                if (icon.GetPixelCount() > 0)
                    icons.push_back(icon);
            }
    } else {
        CPrxPersModel* model = dialog->PickedModel();
        picked = model && model->GetMode(row) && model->GetMode(row) == dialog->PickedMode();
    }
    highlighted = picked;
    // The picked row takes the dialog's background colour for its text, so that it stands out
    // against the highlight.
    colour = picked ? dialog->GetBackgroundColour() : dialog->GetTextColour();
}

void CDialogPersonality::OnPress(void* owner, CAreaGrid* grid, std::int32_t, std::int32_t row)
{
    static_cast<CDialogPersonality*>(owner)->Press(grid, row);
}

// Sets the selection that belongs to the pressed list. The dependent lists are not refilled here
// but in OnNotify, when the selection reports its change.
void CDialogPersonality::Press(CAreaGrid* grid, std::int32_t row)
{
    // A press ends a search in progress, so the next typed letter starts a new one.
    m_search.clear();
    if (grid == m_manufacturers) {
        if (CPrxPersManufacturer* manufacturer = m_manager ? m_manager->GetManufacturer(row) : nullptr)
            if (m_pickedManufacturer)
                m_pickedManufacturer->Set(manufacturer);
    } else if (grid == m_models) {
        CPrxPersManufacturer* manufacturer = PickedManufacturer();
        if (m_pickedModel) {
            if (!manufacturer)
                m_pickedModel->Clear();
            else if (CPrxPersModel* model = IsLoaded(manufacturer) ? manufacturer->GetModel(row) : nullptr)
                m_pickedModel->Set(model);
        }
    } else if (grid == m_modes) {
        CPrxPersModel* model = PickedModel();
        if (m_pickedMode) {
            if (!model)
                m_pickedMode->Clear();
            else if (CPrxPersMode* mode = model->GetMode(row))
                m_pickedMode->Set(mode);
        }
    }
    Refresh();
    InvalidateLists();
}

void CDialogPersonality::OnDoubleClick(void* owner, CAreaGrid* grid, std::int32_t, std::int32_t)
{
    static_cast<CDialogPersonality*>(owner)->DoubleClickOn(grid);
}

// Acts on the current pick, not on the row under the pointer. A double click on a model confirms
// only if it has no modes; otherwise a mode has to be chosen first.
void CDialogPersonality::DoubleClickOn(CAreaGrid* grid)
{
    CPrxPersModel* model = PickedModel();
    if (grid == m_models && model && model->GetCountMode() == 0)
        Confirm();
    else if (grid == m_modes && PickedMode())
        Confirm();
}

// ---------------------------------------------------------------------------
// Notifications

void CDialogPersonality::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_manager && subject == m_manager) {
        // A modified manager alone needs no refill; other notifications observe the manufacturers
        // again, because the list may have changed.
        if (notification == NOTIFY_MODIFIED)
            return;
        if (notification == NOTIFY_RELEASE) {
            m_manufacturerWatch.Clear(this);
            Unobserve(m_manager);
            // Set to null before Refresh, which then gives the manufacturers' list no rows instead
            // of asking a manager that is going away.
            m_manager = nullptr;
            Refresh();
            return;
        }
        m_manager->ObserveManufacturers(this, &m_manufacturerWatch);
        RefillModels();
        Refresh();
        InvalidateLists();
        return;
    }
    if (m_pickedManufacturer && subject == m_pickedManufacturer) {
        if (notification == NOTIFY_RELEASE) {
            m_pickedManufacturer = nullptr;
            return;
        }
        CPrxPersManufacturer* manufacturer = PickedManufacturer();
        // Models are loaded only when their manufacturer is picked. Until then the list shows
        // "Loading...", and a later notification from the watched manufacturer fills it.
        if (manufacturer && !IsLoaded(manufacturer))
            manufacturer->Load();
        RefillModels();
        // A new manufacturer also changes what PickedModel returns, so the modes have to be
        // refilled as well as the models.
        RefillModes();
        Refresh();
        InvalidateLists();
        return;
    }
    if (m_pickedModel && subject == m_pickedModel) {
        if (notification == NOTIFY_RELEASE) {
            m_pickedModel = nullptr;
            return;
        }
        // Only the modes depend on the picked model; the watch on the models stays as it is.
        RefillModes();
        Refresh();
        InvalidateLists();
        return;
    }
    if (m_pickedMode && subject == m_pickedMode) {
        if (notification == NOTIFY_RELEASE) {
            m_pickedMode = nullptr;
            return;
        }
        // Nothing hangs below a mode, so just the confirm button and the highlight in the modes'
        // list need an update.
        Refresh();
        m_modes->Invalidate();
        return;
    }
    if (m_manufacturerWatch.Contains(subject)) {
        if (notification == NOTIFY_MODIFIED || notification == kNotifyProgress)
            return;
        if (notification == NOTIFY_RELEASE) {
            m_manufacturerWatch.Remove(this, subject);
            return;
        }
        // Only the picked manufacturer has its models watched, so a change in another one needs no
        // refill. This is how the models appear once loading has finished.
        if (subject == PickedManufacturer())
            RefillModels();
        Refresh();
        InvalidateLists();
        return;
    }
    // Models and modes are treated alike, except that a change in the picked model also refills
    // its modes. The first set that contains the subject ends the search.
    for (CWatchSet* set : {&m_modelWatch, &m_modeWatch}) {
        if (!set->Contains(subject))
            continue;
        if (notification == NOTIFY_RELEASE) {
            set->Remove(this, subject);
            return;
        }
        if (set == &m_modelWatch && subject == PickedModel())
            RefillModes();
        Refresh();
        (set == &m_modelWatch ? m_models : m_modes)->Invalidate();
        return;
    }
}

// ---------------------------------------------------------------------------
// Time and keys

void CDialogPersonality::OnTick(double seconds)
{
    if (m_search.empty())
        return;
    m_sinceKey += float(seconds);
    if (m_sinceKey > kSearchSeconds) {
        m_search.clear();
        Refresh();
        m_manufacturers->Invalidate();
    }
}

// Accepts ASCII characters only, so Search can turn the key into a char without loss. '+' and '-'
// are left out because they work the spinner.
bool CDialogPersonality::IsSearchKey(int key)
{
    if ((key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'))
        return true;
    switch (key) {
    case ' ':
    case '(':
    case ')':
    case '.':
    case '<':
    case '>':
    case '[':
    case ']':
    case '_':
    case '{':
    case '}':
        return true;
    default:
        return false;
    }
}

// Return and Escape only press their buttons here, and the release follows in OnKeyUp. The other
// keys used by the dialog are claimed now but act on release, so holding one down does not repeat
// its action.
void CDialogPersonality::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        m_confirm->SimulatePress();
    else if (key == SDLK_ESCAPE)
        m_cancel->SimulatePress();
    else if (key != SDLK_UP && key != SDLK_DOWN && key != SDLK_BACKSPACE && key != '+' && key != '-' &&
             !IsSearchKey(key))
        return;
    handled = true;
}

void CDialogPersonality::OnKeyUp(int key, bool& handled)
{
    handled = true;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        m_confirm->SimulateRelease();
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulateRelease();
    } else if (key == '+' || key == '-') {
        // There is no spinner in change mode; the keys still count as handled but do nothing.
        if (m_spinner) {
            if (key == '+')
                m_spinner->PressUp();
            else
                m_spinner->PressDown();
        }
    } else if (key == SDLK_DOWN) {
        if (PickedManufacturer() && m_pickedManufacturer) {
            // The pick moves through the selection, so OnNotify does the same work as for a press;
            // only the scrolling is added here.
            m_pickedManufacturer->SelectNext(m_manager);
            ScrollToManufacturer();
        }
    } else if (key == SDLK_UP) {
        if (m_pickedManufacturer) {
            m_pickedManufacturer->SelectPrevious(m_manager);
            ScrollToManufacturer();
        }
    } else if (key == SDLK_BACKSPACE || IsSearchKey(key)) {
        Search(key);
    } else {
        // Undoes the flag set at the top for keys the dialog does not use.
        handled = false;
    }
}

// Changes the typed text by one key and picks the nearest manufacturer for the whole of it. If
// none is found, the former pick and the typed text both stay.
void CDialogPersonality::Search(int key)
{
    if (key == SDLK_BACKSPACE) {
        // Backspace may come with nothing typed, and pop_back on an empty string is undefined.
        if (!m_search.empty())
            m_search.pop_back();
    } else {
        m_search += char(key);
    }
    // With the last letter removed there is nothing to look for, so the pick stays and only the
    // title is redrawn.
    if (m_search.empty()) {
        Refresh();
        m_manufacturers->Invalidate();
        return;
    }
    // Each key starts the time again: letters typed 1.5 seconds apart still build one search text.
    m_sinceKey = 0;
    if (CPrxPersManufacturer* found = m_manager ? m_manager->FindNearestManufacturer(m_search) : nullptr) {
        if (m_pickedManufacturer)
            m_pickedManufacturer->Set(found);
        ScrollToManufacturer();
    }
    m_manufacturers->Invalidate();
}

// ---------------------------------------------------------------------------
// Layout

void CDialogPersonality::Layout()
{
    if (!m_manufacturers || !m_models || !m_modes)
        return;
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (m_spinner)
        m_spinner->SetRect(CRect(w - 100, 0, 100, (h - 4) / 2));
    m_cancel->SetY(h - m_cancel->GetHeight());
    m_confirm->SetY(h - m_cancel->GetHeight());
    std::int32_t x = 0;
    if (m_captionBar) {
        m_captionBar->SetHeight(h);
        x = m_captionBar->GetRect().GetRight() + 4;
    }
    const std::int32_t right = m_spinner ? m_spinner->GetX() - 4 : w;
    const std::int32_t span = right - x;
    // The manufacturers' list is at least as wide as its title with the
    // search hint needs, so that typed text shows; it takes the room from
    // the models' share, at most a third of it.
    const std::int32_t share = std::int32_t(0.27 * span);
    const std::int32_t modelShare = std::int32_t(0.4 * span);
    const std::int32_t title =
        grid_columns::NeededWidth(*m_manufacturers, 0) + m_manufacturers->GetScrollbarWidth() + 2;
    // In add mode at 800 wide, span is 696, share 187 and modelShare 278, so the width lies
    // between 187 and 279. A title needing 230 gets 230, and the models give up those 43 and keep
    // 235. The max keeps the upper bound from falling below the lower one when span is negative,
    // which std::clamp does not allow.
    const std::int32_t manufacturers = std::clamp(title, share, std::max(share, share + modelShare / 3));
    m_manufacturers->SetRect(CRect(x, 0, manufacturers, h));
    grid_columns::Fit(*m_manufacturers, {}, 0);
    m_models->SetRect(
        CRect(m_manufacturers->GetRect().GetRight() + 4, 0, modelShare - (manufacturers - share), h));
    m_models->SetColumnWidth(1, 60);
    // Column 1 has 60, and a further 20 of the width stay free: a list of 235 gets a first column
    // of 155.
    m_models->SetColumnWidth(0, m_models->GetWidth() - 80);
    const std::int32_t modeX = m_models->GetRect().GetRight() + 4;
    if (m_spinner) {
        // The modes take what is left up to the spinner, never less than 0 in a narrow dialog.
        m_modes->SetRect(CRect(modeX, 0, std::max(0, m_spinner->GetX() - 4 - modeX), h));
        const std::int32_t buttonHeight = m_cancel->GetHeight();
        m_cancel->SetRect(CRect(w - m_spinner->GetWidth(), h - buttonHeight, m_spinner->GetWidth(), buttonHeight));
        // Sits directly above Cancel, so Cancel has to be placed first.
        m_confirm->SetRect(CRect(m_cancel->GetX(), m_cancel->GetY() - 4 - buttonHeight, m_cancel->GetWidth(),
                                 buttonHeight));
    } else {
        const std::int32_t buttonHeight = m_cancel->GetHeight();
        m_modes->SetRect(CRect(modeX, 0, std::max(0, w - modeX), std::max(0, h - buttonHeight - 4)));
        // The buttons share the width of the modes' list with a gap of 4. For an odd remainder
        // Cancel is rounded down and Confirm, reaching from modeX to the gap, takes the extra
        // unit.
        const std::int32_t cancelWidth = (m_modes->GetWidth() - 4) / 2;
        m_cancel->SetRect(CRect(w - cancelWidth, h - buttonHeight, cancelWidth, buttonHeight));
        m_confirm->SetRect(CRect(modeX, h - buttonHeight, std::max(0, m_cancel->GetX() - 4 - modeX), buttonHeight));
    }
    m_modes->SetColumnWidth(1, 60);
    m_modes->SetColumnWidth(0, m_modes->GetWidth() - 80);
}
