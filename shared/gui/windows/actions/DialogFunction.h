#pragma once
#include "gui/windows/actions/DialogActionChooser.h"

#include <cstdint>
#include <span>

// Chooses the function of the selected tasks among those their kind and
// feature offer, the current one first. A double click on a function takes
// it at once; a press below the last row chooses none (18) and Ok cannot
// be pressed.
class CDialogFunction : public CDialogActionChooser
{
public:
    CDialogFunction(CArea2* parent, std::int32_t kind, std::int32_t feature, std::int32_t function);

    std::int32_t GetChosen() const;
    std::span<const std::int32_t> GetFunctions() const { return m_functions; }

protected:
    std::string RowText(std::int32_t row) const override;
    std::string RowIcon(std::int32_t) const override { return std::string(); }
    bool PressBelowClears() const override { return true; }

private:
    std::span<const std::int32_t> m_functions;
};
