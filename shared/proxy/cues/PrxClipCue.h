#pragma once
#include "proxy/actions/PrxClipAction.h"
#include "proxy/cues/StreamPreview.h"
#include "utils/cues/BaseCue.h"

#include <cstdint>
#include <vector>

class CMacroBatch;
class CPrxCue;

// The value copy of one cue: its label, link, wait, delay, fade-in and
// fade-out times and condition (never its number: a pasted cue keeps the
// number its new cuelist gives it), one stream preview per stream in
// stream order, and the copy of its action. Nothing in it points at a
// proxy, so it pastes after the cue it came from has changed or is gone.
//
// User-interface thread only.
class CPrxClipCue : public CBaseCue
{
public:
    CPrxClipCue() = default;
    CPrxClipCue(const CPrxClipCue& other) = default;
    CPrxClipCue& operator=(const CPrxClipCue& other) = default;
    ~CPrxClipCue() override = default;

    void FromCue(const CPrxCue& cue);
    void Assign(const CPrxClipCue& other) { *this = other; }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_previews.size()); }
    // Callers stay below the count; an empty preview past it.
    CStreamPreview GetPreview(uint32_t index) const;
    const std::vector<CStreamPreview>& GetPreviews() const { return m_previews; }
    const CPrxClipAction& GetAction() const { return m_action; }

    // Appends to the forward list what gives the new, empty cue at
    // (cuelist, cue) the copy's content: its fields, its action's tasks,
    // then preview i into stream i.
    void AddMacros(CMacroBatch& batch, int32_t cuelist, int32_t cue) const;
    // The same, with each preview going to the stream of the given index
    // (streams[i] for preview i): in a cuelist whose targets stand in
    // another order, the stream of the target the preview names.
    void AddMacros(CMacroBatch& batch, int32_t cuelist, int32_t cue, const std::vector<int32_t>& streams) const;

private:
    std::vector<CStreamPreview> m_previews;
    CPrxClipAction m_action;
};
