#pragma once
#include "gui/windows/actions/DialogActionChooser.h"

// Chooses one of the ready-made actionlists, starting on the first.
class CDialogActionTemplate : public CDialogActionChooser
{
public:
    explicit CDialogActionTemplate(CArea2* parent);

    std::int32_t GetTemplate() const { return GetChosenRow(); }

protected:
    std::string RowText(std::int32_t row) const override;
    std::string RowIcon(std::int32_t row) const override;
};
