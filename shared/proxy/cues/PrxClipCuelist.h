#pragma once
#include "proxy/cues/PrxClipCue.h"
#include "utils/cues/BaseCuelist.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacroBatch;
class CPrxCuelist;

// The value copy of one cuelist: its settings (tempo divider, precedence,
// repeat mode, release time, label, chase), one cue copy per cue in
// cuelist order and the label of every target in target order. Nothing in
// it points at a proxy.
//
// User-interface thread only.
class CPrxClipCuelist : public CBaseCuelist
{
public:
    CPrxClipCuelist() = default;

    void FromCuelist(const CPrxCuelist& cuelist);
    void Assign(const CPrxClipCuelist& other) { *this = other; }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_cues.size()); }
    // Callers stay below the count; an empty cue copy past it.
    CPrxClipCue GetCue(uint32_t index) const;
    const std::vector<CPrxClipCue>& GetCues() const { return m_cues; }
    const std::vector<std::string>& GetTargetLabels() const { return m_targetLabels; }

    // Appends to the forward list what gives the new, empty cuelist at the
    // position the copy's settings, targets and cues; its label travels
    // with the cue manager's add.
    void AddMacros(CMacroBatch& batch, int32_t cuelist) const;

private:
    std::vector<CPrxClipCue> m_cues;
    std::vector<std::string> m_targetLabels;
};
