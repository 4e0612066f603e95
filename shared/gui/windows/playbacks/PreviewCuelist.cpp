/*
 * Fills a six-column grid with the cues of a borrowed cuelist and keeps it current from
 * notifications. The grid holds no cue text of its own here: it asks through static callbacks,
 * which cast the owner back and read the cuelist at that moment. SetCuelist observes the list and
 * Refill watches its cues; OnNotify then picks the smallest update that fits, from one row to a
 * full refill. Hiding or losing the cuelist ends in Forget, which leaves an empty grid.
 */
#include "gui/windows/playbacks/PreviewCuelist.h"

#include "gui/widgets/GridColumns.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/windows/cues/ProgressFraction.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/WatchSet.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/options/PrxOptions.h"
#include "utils/cues/CueVocabulary.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The cuelist's notifications that change how many rows there are, or
// that leave the rows as they are but may change what they show.
constexpr std::uint32_t kCuelistRowCount[] = {7, 11, 13, 26, 27, 29, 54, 116};
constexpr std::uint32_t kCuelistRowsAndRedraw = 109;
// A cue's notifications that redraw its row.
constexpr std::uint32_t kCueRedraw[] = {7, 26, 27, 54, 90, 91, 93, 94, 95, 500, 1100};

const CColourRgba kGreen(0, 255, 0, 255);
const CColourRgba kYellow(255, 255, 0, 255);

// One entry per column in title order. The 0 belongs to the label, which gets what the others
// leave.
constexpr std::int32_t kNarrowWidths[] = {30, 0, 65, 60, 55, 60};
constexpr std::int32_t kWideWidths[] = {35, 0, 80, 80, 80, 80};

// The array's length is deduced from the argument, so a number can be added to a table above
// without touching a count.
template <std::size_t N>
bool Listed(const std::uint32_t (&numbers)[N], std::uint32_t number)
{
    return std::find(std::begin(numbers), std::end(numbers), number) != std::end(numbers);
}

} // namespace

CPreviewCuelist::CPreviewCuelist(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_watch(std::make_unique<CWatchSet>())
{
    SetName("CPreviewCuelist");
    m_grid = new Grid(this, false);
    m_grid->SetName("cues");
    m_grid->SetFixedColumns(false);
    // The column count comes before Layout, because FitColumns reads one entry per column from
    // what the grid needs.
    m_grid->SetColumnCount(kColumnCount);
    m_grid->SetHeaderCallback(this, &CPreviewCuelist::OnHeader);
    m_grid->m_typedCellOwner = this;
    m_grid->m_typedCell = &CPreviewCuelist::OnCell;
    m_grid->m_countOwner = this;
    m_grid->m_count = &CPreviewCuelist::OnCount;
    m_grid->m_itemOwner = this;
    m_grid->m_item = &CPreviewCuelist::OnItem;
    m_grid->SetOnCellDoubleClick(this, &CPreviewCuelist::OnDoubleClick);
    AddChild(m_grid);
    Layout();
    UpdateRowCount();
}

CPreviewCuelist* CPreviewCuelist::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* preview = new CPreviewCuelist(parent, hub);
    if (parent)
        parent->AddChild(preview);
    return preview;
}

// Lets go of the watched cues while the watch set and this observer both still exist.
CPreviewCuelist::~CPreviewCuelist()
{
    m_watch->Clear(this);
}

// The old cuelist is unobserved before the pointer is replaced, since nothing else here remembers
// it. Refill then takes care of both a new cuelist and null.
void CPreviewCuelist::SetCuelist(CPrxCuelist* cuelist)
{
    if (cuelist == m_cuelist)
        return;
    if (m_cuelist)
        Unobserve(m_cuelist);
    m_cuelist = cuelist;
    if (m_cuelist)
        Observe(m_cuelist);
    Refill();
}

// The watch set filled here is also what OnNotify uses to recognise a cue, so a cue missing from
// it gets no updates.
void CPreviewCuelist::Refill()
{
    if (m_cuelist)
        m_cuelist->ObserveCues(this, m_watch.get());
    else
        m_watch->Clear(this);
    UpdateRowCount();
    m_grid->Invalidate();
}

// Works with or without a cuelist. The release path clears the pointer first, so that this does
// not call Unobserve on a cuelist that is going away.
void CPreviewCuelist::Forget()
{
    if (m_cuelist)
        Unobserve(m_cuelist);
    m_cuelist = nullptr;
    m_watch->Clear(this);
    UpdateRowCount();
    m_grid->Invalidate();
}

// Also refits the columns, because the cues' texts count towards the widths. A redraw of one row
// does not refit them.
void CPreviewCuelist::UpdateRowCount()
{
    m_grid->SetRowCount(m_cuelist ? m_cuelist->GetCount() : 0);
    FitColumns();
}

// The flag keeps observing and unobserving the options in pairs when the same visibility is
// reported twice. Showing does not bring a cuelist back; hiding drops it.
void CPreviewCuelist::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (m_options && !m_observingOptions) {
            Observe(m_options);
            m_observingOptions = true;
        }
        return;
    }
    if (m_options && m_observingOptions) {
        Unobserve(m_options);
        m_observingOptions = false;
    }
    Forget();
}

// ---------------------------------------------------------------------------
// Notifications

void CPreviewCuelist::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_cuelist && subject == static_cast<CSubject*>(m_cuelist)) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            Refill();
        } else if (notification == NOTIFY_RELEASE) {
            // Going: never read again.
            m_cuelist = nullptr;
            Forget();
        } else if (Listed(kCuelistRowCount, notification)) {
            UpdateRowCount();
        } else if (notification == kCuelistRowsAndRedraw) {
            UpdateRowCount();
            m_grid->Invalidate();
        } else if (notification == NOTIFY_INDEX) {
            m_grid->Invalidate();
        }
        return;
    }
    // This test is what makes the cast to CPrxCue below valid: only watched cues pass it, and
    // other subjects are ignored.
    if (!m_watch->Contains(subject))
        return;
    // A released cue is being destroyed: it is only let go, never read.
    if (notification == NOTIFY_RELEASE)
        m_watch->Remove(this, subject);
    else
        OnCueNotify(static_cast<CPrxCue*>(subject), notification);
}

void CPreviewCuelist::OnCueNotify(CPrxCue* cue, std::uint32_t notification)
{
    if (notification == NOTIFY_UNKNOWN) {
        UpdateRowCount();
        return;
    }
    if (!Listed(kCueRedraw, notification) || !m_cuelist)
        return;
    // The row is looked up on every notification, as a cue's place can change between two of them.
    // A negative index means the cue is not in the list, and nothing is redrawn.
    const std::int32_t row = m_cuelist->IndexOfCue(cue);
    if (row >= 0)
        m_grid->InvalidateRow(row);
}

// ---------------------------------------------------------------------------
// The grid

std::string CPreviewCuelist::GetColumnTitle(std::int32_t column) const
{
    static const char* const titles[] = {"cue", "label", "condition", "delay", "fade in", "fade out"};
    if (column < 0 || column >= static_cast<std::int32_t>(kColumnCount))
        return std::string();
    return CAreaServices::Translate(titles[column], true);
}

// Progress and colour get their defaults before the cue is looked up, so they are defined even for
// a row without one; the text is then left as the caller passed it.
void CPreviewCuelist::GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                                     float& progress) const
{
    progress = 0;
    colour = GetTextColour();
    CPrxCue* cue = m_cuelist && row >= 0 ? m_cuelist->GetCue(static_cast<std::uint32_t>(row)) : nullptr;
    if (!cue)
        return;
    const bool chase = m_cuelist->GetChase();
    // The position runs through the delay first and the fades after it. With a delay of 2 s, a
    // fade in of 4 s and a position of 3 s, the fade bar is worked out from 1 s of 4 s; during the
    // delay that first value is negative.
    const double position = cue->GetPosition().GetTotalSeconds();
    const double delay = cue->GetDelay().GetTotalSeconds();
    switch (column) {
    case 0: {
        char number[32];
        // The minor part is a plain whole number without padding: major 3 and minor 10 give
        // "3.10", and "3.10>" on the current cue.
        std::snprintf(number, sizeof number, "%u.%u", unsigned(cue->GetNumber().GetMajor()),
                      unsigned(cue->GetNumber().GetMinor()));
        text = number;
        if (row == m_cuelist->GetCurrentIndex())
            text += ">";
        break;
    }
    case 1:
        text = cue->GetLabel();
        break;
    case 2:
        // A chase shows the same word in the condition and all three time cells. Leaving early
        // here keeps the default text colour, while the bars of the time cells are still worked
        // out.
        if (chase) {
            text = CAreaServices::Translate("Chase", false);
            break;
        }
        // The limit is applied while the value is unsigned; a very large one cast to int first
        // could turn negative and slip under it. The colours depend on the exact names returned,
        // which are not translated here.
        text = CueConditionName(static_cast<int>(std::min<std::uint32_t>(cue->GetCondition(), kCueConditionUnknown)));
        if (text == "Follow" || text == "Wait")
            colour = kGreen;
        else if (text == "Halt")
            colour = kYellow;
        break;
    case 3:
        text = chase ? CAreaServices::Translate("Chase", false) : cue->GetDelay().ToDurationText();
        progress = ProgressFraction(position, delay);
        break;
    case 4:
        text = chase ? CAreaServices::Translate("Chase", false) : cue->GetFadeIn().ToDurationText();
        progress = ProgressFraction(position - delay, cue->GetFadeIn().GetTotalSeconds());
        break;
    case 5:
        text = chase ? CAreaServices::Translate("Chase", false) : cue->GetFadeOut().ToDurationText();
        progress = ProgressFraction(position - delay, cue->GetFadeOut().GetTotalSeconds());
        // A fade out equal to the fade in is dimmed to half, so that only a differing one stands
        // out.
        if (cue->GetFadeOut().GetTotalSeconds() == cue->GetFadeIn().GetTotalSeconds())
            colour = GetTextColour().Scaled(0.5f);
        break;
    default:
        break;
    }
}

// The negative test comes before the cast to unsigned, where -1 would become a huge row. A row
// whose cue has gone since it was drawn causes no jump.
void CPreviewCuelist::OnCellDoubleClick(std::int32_t row)
{
    if (!m_cuelist || row < 0)
        return;
    if (m_cuelist->GetCue(static_cast<std::uint32_t>(row)))
        m_cuelist->Jump(static_cast<std::uint32_t>(row));
}

void CPreviewCuelist::OnHeader(void* owner, CAreaGrid*, std::int32_t column, std::string& text)
{
    text = static_cast<CPreviewCuelist*>(owner)->GetColumnTitle(column);
}

void CPreviewCuelist::OnCell(void* owner, Grid*, std::int32_t column, std::int32_t row, std::string& text,
                             CColourRgba& colour, bool&, std::vector<CQuorvixImage>&, float& progress)
{
    static_cast<CPreviewCuelist*>(owner)->GetCellContent(column, row, text, colour, progress);
}

std::int32_t CPreviewCuelist::OnCount(void* owner, Grid*)
{
    auto* self = static_cast<CPreviewCuelist*>(owner);
    return self->m_cuelist ? static_cast<std::int32_t>(self->m_cuelist->GetCount()) : 0;
}

// Null tells the grid that the row has no cue, which covers a missing cuelist and a negative row.
CPrxCue* CPreviewCuelist::OnItem(void* owner, Grid*, std::int32_t row)
{
    auto* self = static_cast<CPreviewCuelist*>(owner);
    return self->m_cuelist && row >= 0 ? self->m_cuelist->GetCue(static_cast<std::uint32_t>(row)) : nullptr;
}

void CPreviewCuelist::OnDoubleClick(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    static_cast<CPreviewCuelist*>(owner)->OnCellDoubleClick(row);
}

void CPreviewCuelist::Layout()
{
    m_grid->SetRect(GetClientRect());
    FitColumns();
}

void CPreviewCuelist::FitColumns()
{
    // Each column gets its width of the table, or what its title and its
    // cues need where that is more; the label takes the rest. A grid too
    // narrow for every need shares its width in proportion to them, and
    // its titles shrink; one too narrow for the six titles even in the
    // smallest size that still reads leaves the delay column out (the fade
    // bars still wait for the delay), so that the other five read whole.
    const std::int32_t* widths = m_grid->GetWidth() <= kNarrowWidth ? kNarrowWidths : kWideWidths;
    std::vector<std::int32_t> wanted(widths, widths + kColumnCount);
    std::vector<std::int32_t> needed = grid_columns::Needs(*m_grid);
    // The label's need is not raised into its wanted width; it is passed to Fit separately. For
    // the others the larger wins: a narrow condition column wants 65, but 72 if its content needs
    // 72.
    for (std::uint32_t column = 0; column < kColumnCount; ++column)
        if (column != 1)
            wanted[column] = std::max(wanted[column], needed[column]);
    std::int32_t titles = 0;
    for (std::uint32_t column = 0; column < kColumnCount; ++column)
        titles += grid_columns::TitleWidth(*m_grid, GetColumnTitle(std::int32_t(column)), kSmallestTitleSize);
    // The scrollbar's width and 2 more pixels are kept out of the room for titles, whether or not
    // the scrollbar is showing.
    m_delayShown = titles <= m_grid->GetWidth() - m_grid->GetScrollbarWidth() - 2;
    // Both widths must become 0, since the need alone would win the column space back in Fit.
    if (!m_delayShown)
        wanted[kDelayColumn] = needed[kDelayColumn] = 0;
    grid_columns::Fit(*m_grid, wanted, needed, 1);
}
