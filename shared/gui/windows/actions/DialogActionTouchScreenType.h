#pragma once
#include "gui/windows/actions/DialogActionChooser.h"

class CAreaLabel;
class CAreaUpDownDual;
class CProxyStagorin;
class CPrxOptions;

// Chooses the element type and the number of the touch-panel elements to
// add to a Plinthe actionlist: the types 0 to 15 with their icons, and a
// count from 1 to 512. It starts on the type chosen last (the option
// "action_touch_screen_type"), which "Ok" stores; Up and Down step through
// the types.
class CDialogActionTouchScreenType : public CDialogActionChooser
{
public:
    static constexpr std::int32_t kTypeCount = 16;
    static constexpr std::uint32_t kMaxCount = 512;

    CDialogActionTouchScreenType(CArea2* parent, CProxyStagorin* hub);

    std::int32_t GetType() const { return GetChosenRow(); }
    std::uint32_t GetCount() const;
    CAreaUpDownDual* GetSpinner() const { return m_spinner; }

    void OnKeyDown(int key, bool& handled) override;
    void Layout() override;

protected:
    std::string RowText(std::int32_t row) const override;
    std::string RowIcon(std::int32_t row) const override;
    bool DoubleClickConfirms() const override { return false; }
    // The chosen row scrolls to the middle.
    void OnChosen(std::int32_t row) override;

private:
    static void OnOk(void* owner, CAreaButton* button);

    CPrxOptions* m_options;
    CAreaLabel* m_countLabel = nullptr;
    CAreaUpDownDual* m_spinner = nullptr;
};
