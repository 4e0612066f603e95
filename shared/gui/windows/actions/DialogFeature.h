#pragma once
#include "gui/windows/actions/DialogActionChooser.h"

#include <cstdint>
#include <span>

// Chooses the feature of the selected tasks among those their kind offers,
// the current one first. A double click on a feature takes it at once; a
// press below the last row chooses none (131) and Ok cannot be pressed.
class CDialogFeature : public CDialogActionChooser
{
public:
    CDialogFeature(CArea2* parent, std::int32_t kind, std::int32_t feature);

    std::int32_t GetChosen() const;
    std::span<const std::int32_t> GetFeatures() const { return m_features; }

protected:
    std::string RowText(std::int32_t row) const override;
    std::string RowIcon(std::int32_t) const override { return std::string(); }
    bool PressBelowClears() const override { return true; }

private:
    std::span<const std::int32_t> m_features;
};
