/*
 * Mirrors a grid of cells with their labels and flags, along with the page, the selection mode and
 * two pending queries. Incoming macros are filtered by the object type given at construction, so
 * one class serves several grids. Notifications are turned into requests by OnNotify, and the
 * answers are stored by OnMacro, which tells observers only about real changes. Presses, page
 * changes and query answers leave through the hub in batches of one.
 */
#include "proxy/dashboards/PrxDashboardGrid.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "proxy/dashboards/DashboardRequests.h"
#include "utils/argument/Argument.h"

namespace {

constexpr int32_t kCommandGetLabel = 15;
constexpr int32_t kCommandGetActive = 185;
constexpr int32_t kCommandSelection = 256;
constexpr int32_t kCommandPage = 386;
constexpr int32_t kCommandSetPage = 387;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;
constexpr int32_t kCommandRecordQuery = 588;
constexpr int32_t kCommandLoadQuery = 589;
constexpr int32_t kCommandAnswerRecord = 590;
constexpr int32_t kCommandAnswerLoad = 591;

} // namespace

CPrxDashboardGrid::CPrxDashboardGrid(CProxy* hub, int32_t objectType)
    : m_hub(hub)
    , m_objectType(objectType)
{
}

void CPrxDashboardGrid::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != m_objectType)
        return;
    // Read ahead for the cell commands. The page, selection and query commands carry something
    // else in the first value and read it again in their own form.
    const int32_t cell = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        OnNotify(macro.GetValue().GetUnsigned());
        break;
    case kCommandGetLabel: {
        // The check must come before Slot, whose result indexes the member arrays. Answers for
        // cells outside the grid are dropped.
        if (!IsCell(cell))
            break;
        const std::string label = macro.GetValue2().GetString();
        if (m_labels[Slot(cell)] == label)
            break;
        m_labels[Slot(cell)] = label;
        Notify(1100 + static_cast<uint32_t>(cell));
        break;
    }
    case kCommandGetActive:
        // The engine's answer holds the cell in the first value and the flag in the second. Cell 5
        // becoming active is stored in its slot and announced as 1005.
        if (IsCell(cell))
            StoreFlag(m_active[Slot(cell)], macro.GetValue2().GetBool(), 1000 + static_cast<uint32_t>(cell));
        break;
    case kCommandLit:
        if (IsCell(cell))
            StoreFlag(m_lit[Slot(cell)], macro.GetValue2().GetBool(), 600 + static_cast<uint32_t>(cell));
        break;
    case kCommandPressed:
        if (IsCell(cell))
            StoreFlag(m_pressed[Slot(cell)], macro.GetValue2().GetBool(), 700 + static_cast<uint32_t>(cell));
        break;
    case kCommandPage: {
        const uint32_t page = macro.GetValue().GetUnsigned();
        if (page != m_page) {
            m_page = page;
            Notify(171);
        }
        break;
    }
    case kCommandSelection:
        // These three flags belong to the whole grid, so the flag itself is the first value and no
        // cell is given.
        StoreFlag(m_selectionMode, macro.GetValue().GetBool(), kNotifySelection);
        break;
    case kCommandRecordQuery:
        // Both queries announce the same number, so an observer has to look at both flags to learn
        // which one changed.
        StoreFlag(m_recordQuery, macro.GetValue().GetBool(), kNotifyQuery);
        break;
    case kCommandLoadQuery:
        StoreFlag(m_loadQuery, macro.GetValue().GetBool(), kNotifyQuery);
        break;
    default:
        break;
    }
}

// Takes the member by reference and updates it before notifying, so an observer that reads the
// mirror in response sees the new state. An unchanged flag stays silent.
void CPrxDashboardGrid::StoreFlag(bool& stored, bool flag, uint32_t notification)
{
    if (stored == flag)
        return;
    stored = flag;
    Notify(notification);
}

void CPrxDashboardGrid::OnNotify(uint32_t n)
{
    namespace dr = dashboardrequests;
    CMacroBatch requests;
    // The ranges have lower bounds only, so they must be tested from the highest down. 1105 asks
    // for the label of cell 5; if the 600 test came first, it would ask for the lamp of cell 505.
    if (n >= 1100) {
        dr::Add(requests, m_objectType, kCommandGetLabel, static_cast<int32_t>(n - 1100));
    } else if (n >= 1000) {
        dr::Add(requests, m_objectType, kCommandGetActive, static_cast<int32_t>(n - 1000));
    } else if (n >= 700) {
        dr::Add(requests, m_objectType, kCommandPressed, static_cast<int32_t>(n - 700));
    } else if (n >= 600) {
        dr::Add(requests, m_objectType, kCommandLit, static_cast<int32_t>(n - 600));
    } else if (n == 171) {
        dr::AddPlain(requests, m_objectType, kCommandPage);
    } else if (n == 0) {
        // Three requests per cell go into the same batch as the page and query requests, so a full
        // refresh is a single send.
        for (int32_t cell = 0; cell < kCellCount; ++cell) {
            dr::Add(requests, m_objectType, kCommandLit, cell);
            dr::Add(requests, m_objectType, kCommandPressed, cell);
            dr::Add(requests, m_objectType, kCommandGetActive, cell);
        }
        dr::AddPlain(requests, m_objectType, kCommandPage);
        dr::AddPlain(requests, m_objectType, kCommandRecordQuery);
        dr::AddPlain(requests, m_objectType, kCommandLoadQuery);
    }
    dr::Send(m_hub, requests);
}

void CPrxDashboardGrid::SetPressed(int32_t cell, bool state)
{
    dashboardrequests::SendPair(m_hub, m_objectType, kCommandPress, cell, CArgument::CArgumentOfBool(state));
}

// The answer takes the place of the element as first value, and the accompanying value follows as
// second. The stored query flag stays until the engine sends 588.
void CPrxDashboardGrid::AnswerRecordQuery(int32_t answer, int32_t value)
{
    dashboardrequests::SendPair(m_hub, m_objectType, kCommandAnswerRecord, answer,
                                CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(value)));
}

void CPrxDashboardGrid::AnswerLoadQuery(int32_t answer, int32_t value)
{
    dashboardrequests::SendPair(m_hub, m_objectType, kCommandAnswerLoad, answer,
                                CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(value)));
}

// Asks with 387, while the page in force comes back as 386. After RequestPage(3), m_page changes
// and 171 is sent only once a 386 with value 3 arrives.
void CPrxDashboardGrid::RequestPage(uint32_t page)
{
    CMacro macro(m_objectType, kCommandSetPage);
    macro.SetValue(CArgument::CArgumentOfUnsigned(page));
    CMacroBatch batch;
    batch.Add(macro);
    dashboardrequests::Send(m_hub, batch);
}
