#pragma once
#include "gui/windows/actions/DialogActionChooser.h"

class CProxyStagorin;
class CPrxOptions;

// Chooses the kind of a new task, one row per kind 0 to 41. The kinds
// without a name make tasks the engine cannot run: their rows stay empty
// and cannot be chosen. Ok remembers the chosen kind (the option
// "action_task_type") for the next time.
class CDialogActionTaskType : public CDialogActionChooser
{
public:
    static constexpr std::int32_t kRowCount = 42;

    CDialogActionTaskType(CArea2* parent, CProxyStagorin* hub);

    // Chooses the kind (none from 42 on) and scrolls its row to the middle.
    void SetChosen(std::int32_t kind);
    // 42 when nothing is chosen.
    std::int32_t GetChosen() const;

protected:
    std::string RowText(std::int32_t row) const override;
    std::string RowIcon(std::int32_t) const override { return std::string(); }
    bool Choosable(std::int32_t row) const override;
    bool DoubleClickConfirms() const override { return false; }
    bool PressBelowClears() const override { return true; }
    void OnConfirm() override;

private:
    CPrxOptions* m_options;
};
