#pragma once
#include "engine/dashboards/BaseDashboardGrid.h"
#include "proxy/Subject.h"

#include <cstdint>

class CMacro;
class CProxy;

// The user interface's mirror of one grid dashboard (fixture, group or
// palette grid, by its object type). It asks the engine for what each
// notification names and tells its observers what changed: 600 + cell
// (lamp), 700 + cell (held), 1000 + cell (active), 1100 + cell (label), 171
// (page), 38 (selection mode) and 282 (either query opened or closed).
// Presses and query answers go to the engine; nothing is stored before the
// engine answers.
//
// User-interface thread only.
class CPrxDashboardGrid : public CSubject, public CBaseDashboardGrid
{
public:
    static constexpr uint32_t kNotifySelection = 38;
    static constexpr uint32_t kNotifyQuery = 282;

    CPrxDashboardGrid(CProxy* hub, int32_t objectType);

    int32_t GetObjectType() const { return m_objectType; }

    // Macros of the grid's object type.
    void OnMacro(const CMacro& macro);
    // Presses or lets go of the cell in the engine.
    void SetPressed(int32_t cell, bool state) override;
    void AnswerRecordQuery(int32_t answer, int32_t value);
    void AnswerLoadQuery(int32_t answer, int32_t value);
    void RequestPage(uint32_t page);

private:
    void OnNotify(uint32_t n);
    void StoreFlag(bool& stored, bool flag, uint32_t notification);

    CProxy* m_hub;
    int32_t m_objectType;
};
