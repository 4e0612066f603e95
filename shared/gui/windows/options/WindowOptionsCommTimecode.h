#pragma once
#include "gui/Area2.h"

class CAreaCaptionBar;
class CGroupTimecodeSource;
class CProxyCue;
class CPrxTimecodeManager;

// The timecode page of the communication options: which source the
// engine's timecode manager listens to, changed as one undo step.
//
// User-interface thread only.
class CWindowOptionsCommTimecode : public CArea2
{
public:
    CWindowOptionsCommTimecode(CArea2* parent, CProxyCue* hub);

    CGroupTimecodeSource* GetGroup() const { return m_group; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void Layout() override;

private:
    static void OnSource(void* owner, CGroupTimecodeSource* group);

    CPrxTimecodeManager* m_timecode;
    CAreaCaptionBar* m_captionBar;
    CGroupTimecodeSource* m_group;
    bool m_watching = false;
};
