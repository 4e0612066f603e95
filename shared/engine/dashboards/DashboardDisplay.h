#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardDisplay.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CEngine;
class COptions;

// The model of the desk's screen navigation, shared with remote panels
// (object type DashboardDisplay). Tab keys 4..11 choose a tab, the sub-page
// keys 0..3 the sub-pages it shows; every tab and sub-page keeps a history
// of pages, and the newest page of the current one is the page the screen
// shows. Only tab 4 shows several sub-pages at once.
//
// Unlike the other dashboards it sends its changed values upward itself
// (488, 489, 491, 494, 256) in place of notifications.
//
// Engine thread only.
class CDashboardDisplay : public CEnginePart, public CBaseDashboardDisplay
{
public:
    static constexpr int32_t kHistoryCount = 32;
    static constexpr int32_t kCommandSelection = 256;
    static constexpr int32_t kCommandLit = 488;
    static constexpr int32_t kCommandPressed = 489;
    static constexpr int32_t kCommandPress = 490;
    static constexpr int32_t kCommandSubPageName = 491;
    static constexpr int32_t kCommandPage = 494;
    static constexpr int32_t kCommandFollowUp = 495;
    static constexpr int32_t kCommandPop = 496;
    static constexpr int32_t kCommandText = 497;

    // Tab 4 current with Groups, Fixtures and Palettes lit and page 0 shown.
    explicit CDashboardDisplay(CEngine* engine);

    // Restores sub-page keys 0..2 from the options.
    void Connect();
    void Disconnect();

    void OnMacro(const CMacro& macro) override;
    void SetPressed(int32_t key, bool state) override;

    void PushPage(int32_t page);
    void PopPage();
    void ShowFollowUp();
    void SetSelection(int32_t kind, int32_t index);
    // A message to the desk's screen; nothing is kept here.
    void SendText(const std::string& text, int32_t index0, int32_t index1);
    void SetKeyLit(int32_t key, bool on);

    // History h = tab x 4 + key - 16 of tab 4..11 and key 0..3; -1 for others.
    static int32_t HistoryOf(int32_t tab, int32_t key);
    // The pages of a history, the oldest first; empty for an unknown number.
    std::vector<int32_t> GetHistory(int32_t history) const;
    bool GetSubPageFlag(int32_t name) const;

private:
    int32_t CurrentHistory(bool tabFourRule) const;
    int32_t NewestOf(int32_t history) const;
    void ShowPage(int32_t page);
    void SelectTab(int32_t tab);
    void SetSubPageName(int32_t key, int32_t name);
    void SendLit(int32_t key);
    void SendUp(int32_t command, const CArgument& value1, const CArgument* value2);

    CEngine* m_engine;
    COptions* m_options = nullptr;
    std::array<bool, kSubPageNameCount> m_subPageFlags{};
    std::array<std::vector<int32_t>, kHistoryCount> m_histories;
};
