#pragma once
#include "gui/widgets/AreaGroup.h"
#include "utils/time/Timecode.h"

class CAreaLabel;

// "Current Timecode": the timecode in large digits, centred.
class CAreaGroupTimecode : public CAreaGroup
{
public:
    explicit CAreaGroupTimecode(CArea2* parent);

    void SetTimecode(const CTimecode& timecode);
    CAreaLabel* GetLabel() const { return m_label; }
    void Layout() override;

private:
    CAreaLabel* m_label = nullptr;
};
