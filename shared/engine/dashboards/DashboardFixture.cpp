/*
 * Maps grid cells to fixtures by their position in the fixture list and lights those that are in
 * the fixture selection. A press changes that selection or, in Rename, sends a text to the
 * display. Answers to the record and load queries are carried out on the cuelist of the first
 * selected playback before the base class closes the query. The parts used are looked up in
 * Connect and dropped in Disconnect, so the methods check them for null.
 */
#include "engine/dashboards/DashboardFixture.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/selection/SelectionPlayback.h"
#include "engine/vocabulary/ObjectType.h"

#include <limits>

CDashboardFixture::CDashboardFixture(CEngine* engine)
    : CDashboardGrid(engine, EObjectType::DashboardFixture, DashboardSource::kFixture)
{
}

void CDashboardFixture::Connect()
{
    // The lookups come before the base call because that refreshes the page, and without
    // m_fixtures each item cell would show as empty.
    m_fixtures = m_engine ? m_engine->GetFixtureManager() : nullptr;
    m_selection = m_engine ? m_engine->GetSelectionFixture() : nullptr;
    m_playbacks = m_engine ? m_engine->GetSelectionPlayback() : nullptr;
    m_programmer = m_engine ? m_engine->GetProgrammer() : nullptr;
    CDashboardGrid::Connect();
}

void CDashboardFixture::Disconnect()
{
    m_fixtures = nullptr;
    m_selection = nullptr;
    m_playbacks = nullptr;
    m_programmer = nullptr;
    CDashboardGrid::Disconnect();
}

CFixture* CDashboardFixture::GetEntry(int32_t cell) const
{
    const uint64_t item = GetItemNumber(cell);
    // Checked before narrowing, because the page number has no upper limit: item 4294967296 would
    // otherwise wrap to index 0 and show the first fixture in a far cell.
    if (!m_fixtures || item > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return nullptr;
    const auto index = static_cast<int32_t>(item);
    return index < m_fixtures->GetCount() ? m_fixtures->GetFixture(index) : nullptr;
}

void CDashboardFixture::RefreshCell(int32_t cell)
{
    if (!IsItemCell(cell))
        return;
    CFixture* fixture = GetEntry(cell);
    if (!fixture) {
        ShowCell(cell, false, kDefaultLabel, false);
        return;
    }
    ShowCell(cell, true, fixture->GetLabel(), m_selection && m_selection->Contains(fixture));
}

void CDashboardFixture::RefreshFixture(const CFixture* fixture)
{
    // A fixture that is not in the list has a negative index and refreshes nothing.
    if (!fixture) {
        RefreshPage();
        return;
    }
    if (!m_fixtures)
        return;
    const int32_t index = m_fixtures->GetIndex(fixture);
    if (index >= 0)
        UpdateItem(static_cast<uint64_t>(index));
}

void CDashboardFixture::PressItem(int32_t cell)
{
    if (!m_selection)
        return;
    CFixture* fixture = GetEntry(cell);
    // Pressing an empty cell clears the whole fixture selection, whatever mode is on, and leaves
    // the mode as it is.
    if (!fixture) {
        m_selection->Clear();
        return;
    }
    // Edit is tested before Rename, so with both on a press uses up Edit and the next one Rename.
    if (IsModeOn(CBaseDashboardProgrammer::kEdit)) {
        m_selection->Set(fixture);
        ResetMode(CBaseDashboardProgrammer::kEdit);
    } else if (IsModeOn(CBaseDashboardProgrammer::kRename)) {
        SendText("fixture", static_cast<int32_t>(GetItemNumber(cell)), -1);
        ResetMode(CBaseDashboardProgrammer::kRename);
    } else {
        m_selection->Toggle(fixture);
    }
}

CPlaybackLink* CDashboardFixture::FirstSelectedPlayback() const
{
    // The count is checked first so that GetItem(0) is not asked of an empty selection.
    if (!m_engine || !m_playbacks || m_playbacks->GetCount() == 0)
        return nullptr;
    auto* manager = dynamic_cast<CPlaybackManagerLink*>(m_engine->GetSlotPart(EPartSlot::PlaybackManager));
    return manager ? manager->LinkOf(m_playbacks->GetItem(0)) : nullptr;
}

void CDashboardFixture::AnswerRecordQuery(int32_t answer, int32_t value)
{
    // Only Replace and Merge use the value. Without a cuelist, or with an answer such as kCancel,
    // nothing is recorded, but the query still closes.
    if (IsRecordQueryOpen()) {
        CPlaybackLink* playback = FirstSelectedPlayback();
        if (CCuelistLink* cuelist = playback ? playback->GetCuelist() : nullptr) {
            switch (answer) {
            case kAppend:
                cuelist->RecordNewCue();
                BeepSuccess();
                break;
            case kInsert:
                cuelist->RecordInsertCue();
                BeepSuccess();
                break;
            case kReplace:
                cuelist->RecordReplaceCue(value);
                BeepSuccess();
                break;
            case kMerge:
                cuelist->RecordMergeCue(value);
                BeepSuccess();
                break;
            case kKnockout:
                cuelist->RecordRemoveFromCue();
                break;
            default:
                break;
            }
        }
    }
    // Comes last, because the base class clears the open flag tested above.
    CDashboardGrid::AnswerRecordQuery(answer, value);
}

void CDashboardFixture::AnswerLoadQuery(int32_t answer, int32_t value)
{
    if (IsLoadQueryOpen() && answer == kLoad && m_programmer) {
        CPlaybackLink* playback = FirstSelectedPlayback();
        if (CCuelistLink* cuelist = playback ? playback->GetCuelist() : nullptr) {
            // A negative value means the cuelist's current cue, and a negative current index means
            // cue 0. So -1 loads cue 3 when the current index is 3, and cue 0 when it is -1.
            int32_t cue = value >= 0 ? value : cuelist->GetCurrentIndex();
            if (cue < 0)
                cue = 0;
            m_programmer->LoadCueAt(cuelist, static_cast<uint32_t>(cue));
            BeepSuccess();
        }
    }
    CDashboardGrid::AnswerLoadQuery(answer, value);
}
