#pragma once
#include "gui/windows/actions/DialogActionChooser.h"

#include <cstdint>
#include <span>

// The chooser of a trigger type among those the actionlist's source can
// deliver, the first chosen. A source that delivers no choice of type gives
// an empty list, and the chooser cannot end with "Ok". The opener reads
// the chosen type when the result is 1.
class CDialogActionTriggerType : public CDialogActionChooser
{
public:
    CDialogActionTriggerType(CArea2* parent, std::int32_t source);

    // Chooses the type when the list holds it, else none ("Ok" off), and
    // scrolls its row to the middle.
    void SetChosen(std::int32_t type);
    // 113 "Unknown" when nothing is chosen.
    std::int32_t GetChosen() const;
    std::span<const std::int32_t> GetTypes() const { return m_types; }

protected:
    std::string RowText(std::int32_t row) const override;
    std::string RowIcon(std::int32_t) const override { return std::string(); }
    bool DoubleClickConfirms() const override { return false; }

private:
    std::span<const std::int32_t> m_types;
};
