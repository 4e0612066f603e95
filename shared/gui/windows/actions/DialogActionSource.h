#pragma once
#include "gui/windows/actions/DialogActionChooser.h"

class CProxyStagorin;
class CPrxOptions;

// Chooses the source kind of a new actionlist, one row per kind 0 to 29.
// It starts on the kind chosen last (the option "action_source") and
// remembers every choice there, also when it is cancelled. The kinds that
// have no name make lists the engine cannot feed: their rows stay empty and
// cannot be chosen.
class CDialogActionSource : public CDialogActionChooser
{
public:
    static constexpr std::int32_t kSourceCount = 30;

    CDialogActionSource(CArea2* parent, CProxyStagorin* hub);

    std::int32_t GetSource() const { return GetChosenRow(); }

protected:
    std::string RowText(std::int32_t row) const override;
    std::string RowIcon(std::int32_t row) const override;
    bool Choosable(std::int32_t row) const override;
    void OnChosen(std::int32_t row) override;

private:
    CPrxOptions* m_options;
};
