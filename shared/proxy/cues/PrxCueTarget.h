#pragma once
#include "proxy/selection/PrxSelectionCueTarget.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxCuelist;

// The mirror of one target of a cuelist: its label. Its digest is the
// engine target's (the label's bytes). The cue-target selection holds it as
// an item and hears it go.
//
// User-interface thread only.
class CPrxCueTarget : public CPrxCueTargetItem
{
public:
    explicit CPrxCueTarget(CPrxCuelist* cuelist);
    ~CPrxCueTarget() override;

    void OnMacro(const CMacro& macro);

    // Marks the digest stale and, when it was fresh, the cuelist's as well.
    void Invalidate() override;
    CDigest ComputeDigest() override;

    CPrxCuelist* GetCuelist() const { return m_cuelist; }
    // The position among the cuelist's targets; -1 without cuelist.
    int32_t GetIndex() const;
    std::string GetLabel() const { return m_label; }

    // Always one undoable batch, also for the present label.
    void SetLabel(const std::string& label);

private:
    CMacro MakeMacro(int32_t command) const;

    std::string m_label;
    CPrxCuelist* m_cuelist;
};
