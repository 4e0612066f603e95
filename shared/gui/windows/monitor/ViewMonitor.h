#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>

class CAreaButton;
class CAreaButtonSoft;
class CProxyCue;
class CViewMonitorItem;

// The frame of a monitor page: a column of nine buttons at its right edge
// (up to four mode buttons, "Inputs", "Outputs" and "Clear") and one monitor
// item filling the rest. The concrete view decides which item each mode
// shows; F5 clears the shown item.
//
// User-interface thread only.
class CViewMonitor : public CArea2
{
public:
    static constexpr int kButtonCount = 9;
    static constexpr int kInputs = 5;
    static constexpr int kOutputs = 6;
    static constexpr int kClear = 8;
    static constexpr std::uint8_t kNoMode = 255;

    CViewMonitor(CArea2* parent, CProxyCue* hub);

    // Modes of 4 and above count as 0; the current mode again does nothing.
    virtual void SetMode(std::uint8_t mode);
    virtual void BuildItem() {}

    std::uint8_t GetMode() const { return m_mode; }
    CViewMonitorItem* GetItem() const { return m_item; }
    CAreaButtonSoft* GetButton(int index) const;
    // 40 pixels up to a width of 800, 60 up to 1100, 100 above.
    std::int32_t GetButtonColumnWidth() const;

    void OnKeyDown(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;

protected:
    CProxyCue* GetHub() const { return m_hub; }
    void SetItem(CViewMonitorItem* item) { m_item = item; }
    // Shows the lists that "Inputs" and "Outputs" select on the item.
    void ShowChosenLists();
    // Deletes the item held in the pointer, if any, and clears it.
    template <typename Item>
    void Drop(Item*& item)
    {
        if (!item)
            return;
        if (m_item == item)
            m_item = nullptr;
        CArea2* gone = item;
        item = nullptr;
        DeleteChild(gone);
    }

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    void ButtonClicked(int index);
    void Toggle(int index, int other);

    CProxyCue* m_hub;
    std::array<CAreaButtonSoft*, kButtonCount> m_buttons{};
    std::uint8_t m_mode = kNoMode;
    CViewMonitorItem* m_item = nullptr;
};
