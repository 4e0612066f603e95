#pragma once
#include "engine/dashboards/DashboardGrid.h"

class CFixture;
class CFixtureManager;
class CPlaybackLink;
class CProgrammer;
class CSelectionFixture;
class CSelectionPlayback;

// The fixture grid (object type DashboardFixture): eight pages of the
// fixture list, matrix layers first. A press toggles the fixture in the
// fixture selection, or selects it alone (Edit) or asks for a new name
// (Rename). It also hosts the record and load queries that the playback
// dashboards open for the first selected playback's cuelist.
//
// Engine thread only.
class CDashboardFixture : public CDashboardGrid
{
public:
    static constexpr const char* kDefaultLabel = "Fixture";

    explicit CDashboardFixture(CEngine* engine);

    void RefreshCell(int32_t cell) override;
    void Connect() override;
    void Disconnect() override;
    void AnswerRecordQuery(int32_t answer, int32_t value) override;
    void AnswerLoadQuery(int32_t answer, int32_t value) override;

    // The cell of the fixture, or of every cell when null.
    void RefreshFixture(const CFixture* fixture);

protected:
    void PressItem(int32_t cell) override;

private:
    CFixture* GetEntry(int32_t cell) const;
    // The first selected playback as the playback manager links it; null
    // without a selected playback or a playback manager.
    CPlaybackLink* FirstSelectedPlayback() const;

    CFixtureManager* m_fixtures = nullptr;
    CSelectionFixture* m_selection = nullptr;
    CSelectionPlayback* m_playbacks = nullptr;
    CProgrammer* m_programmer = nullptr;
};
