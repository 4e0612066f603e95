#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardGrid.h"
#include "engine/groups/GridCells.h"

#include <cstdint>
#include <string>

class CDashboardDisplay;
class CDashboardProgrammer;
class CEngine;

// A grid dashboard of the engine: the items of one list as pages of cells
// that remote panels and the desk's windows press. The fixture, group and
// palette grids say what a cell shows and what a press does; this class
// keeps the flags, the labels and the page, sends every change upward as a
// notification and reports lamps, labels and the selection mode to show
// control.
//
// Engine thread only.
class CDashboardGrid : public CEnginePart, public CBaseDashboardGrid, public CGridCells
{
public:
    static constexpr int32_t kCommandGetLabel = 15;
    static constexpr int32_t kCommandGetActive = 185;
    static constexpr int32_t kCommandSelection = 256;
    static constexpr int32_t kCommandPage = 386;
    static constexpr int32_t kCommandSetPage = 387;
    static constexpr int32_t kCommandLit = 488;
    static constexpr int32_t kCommandPressed = 489;
    static constexpr int32_t kCommandPress = 490;
    static constexpr int32_t kCommandRecordQuery = 588;
    static constexpr int32_t kCommandLoadQuery = 589;
    static constexpr int32_t kCommandAnswerRecord = 590;
    static constexpr int32_t kCommandAnswerLoad = 591;

    static constexpr uint32_t kNotifyPage = 171;
    static constexpr uint32_t kNotifyLit = 600;
    static constexpr uint32_t kNotifyPressed = 700;
    static constexpr uint32_t kNotifyActive = 1000;
    static constexpr uint32_t kNotifyLabel = 1100;

    // The answers to the record and load queries.
    enum EAnswer : int32_t
    {
        kAppend = 0,
        kInsert = 1,
        kReplace = 2,
        kMerge = 3,
        kKnockout = 4,
        kLoad = 5,
        kCancel = 6,
    };

    CDashboardGrid(CEngine* engine, int32_t objectType, int32_t sourceKind);

    void OnMacro(const CMacro& macro) override;

    // The engine grids override these three of the data class.
    void SetPressed(int32_t cell, bool state) override;
    void SetLit(int32_t cell, bool state) override;
    void RefreshCell(int32_t cell) override {}

    // The subclass looks its parts up first, then this looks up the display,
    // the dashboard programmer and the action manager and refreshes the page.
    virtual void Connect();
    virtual void Disconnect();
    // Only while the record query is open: the subclass records, then the
    // query closes and Record goes off.
    virtual void AnswerRecordQuery(int32_t answer, int32_t value);
    // Only while the load query is open: the subclass loads, then the query
    // closes and Load goes off.
    virtual void AnswerLoadQuery(int32_t answer, int32_t value);

    void SetPage(uint32_t page);
    void SetLabel(int32_t cell, const std::string& text);
    void SetActive(int32_t cell, bool state);
    // The item cell that shows the item at that position of the list, if any.
    void UpdateItem(uint64_t item);
    void SetRecordQuery(bool open);
    void SetLoadQuery(bool open);
    void SetSelectionMode(bool on);
    void SendNotification(uint32_t number);

    // CGridCells
    void UpdateItem(int32_t index) override;
    void UpdateAll() override { RefreshPage(); }

    bool IsConnected() const { return m_connected; }

protected:
    virtual void OnLitChanged(int32_t cell);
    virtual void OnLabelChanged(int32_t cell);
    // What a press on an item cell does, by the programmer's modes.
    virtual void PressItem(int32_t cell) = 0;
    // The three flags of an item cell in the order active, label, lit.
    void ShowCell(int32_t cell, bool active, const std::string& label, bool lit);

    bool IsModeOn(int32_t button) const;
    void ResetMode(int32_t button);
    void SendText(const std::string& text, int32_t index0, int32_t index1);
    void PushPage(int32_t page);
    void BeepSuccess();

    CEngine* m_engine;
    CDashboardDisplay* m_display = nullptr;
    CDashboardProgrammer* m_programmerPanel = nullptr;

private:
    void RaiseTrigger(int32_t type, const CArgument& eventValue, const CArgument* triggerValue);
    void SendUp(int32_t command, bool value);

    int32_t m_sourceKind;
    bool m_connected = false;
};
