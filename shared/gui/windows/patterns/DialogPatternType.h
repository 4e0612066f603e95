#pragma once
#include "gui/windows/actions/DialogActionChooser.h"

// Chooses the type of a new pattern: the 31 types from "Static Fill" to
// "Video Capture" with their icons. The opener presets the type chosen last
// and stores the choice after "Ok". Up and Down step through the types.
class CDialogPatternType : public CDialogActionChooser
{
public:
    static constexpr std::int32_t kTypeCount = 31;

    explicit CDialogPatternType(CArea2* parent);

    // Types from 31 on choose the last one; the chosen row is centred.
    void SetType(std::int32_t type);
    std::int32_t GetType() const { return GetChosenRow(); }

    void OnKeyDown(int key, bool& handled) override;

protected:
    std::string RowText(std::int32_t row) const override;
    std::string RowIcon(std::int32_t row) const override;
    bool DoubleClickConfirms() const override { return false; }
    void OnChosen(std::int32_t row) override;
};
