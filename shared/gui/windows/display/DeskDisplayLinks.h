#pragma once
#include "gui/windows/display/DisplayLinks.h"

class CProxyStagorin;

// The desk's links of the display area: the DMX recorder's mirror and its
// dump dialog, and the rename dialogs a remote panel asks for: "playback"
// renames the cuelist of a playback, "bank" a playback bank. The first
// index names the bank: 1 or more a fader bank (index - 1), else a button
// bank (-index - 1); the second the playback's position in it.
//
// User-interface thread only.
class CDeskDisplayLinks : public CDisplayLinks
{
public:
    explicit CDeskDisplayLinks(CProxyStagorin* hub) : m_hub(hub) {}

    CSubject* GetRecorder() const override;
    std::int32_t GetRecorderIndex() const override;
    CArea2* MakeRecordingDialog(CArea2* parent) override;
    CArea2* MakeRenameDialog(CArea2* parent, const std::string& target, std::int32_t bank,
                             std::int32_t item) override;

private:
    CProxyStagorin* m_hub;
};
