#pragma once
#include "gui/windows/playbacks/WindowPlaybackGrid.h"

// Display page 16: the playback grid from which the operator runs the
// playbacks. A cell's press and release go to the engine's playback grid
// dashboard of the shown kind as its cell bank x 8 + position: a release
// runs Go+ on that playback, a press held for a second releases it. Only
// the kind switch and Edit are shown.
class CViewPlaybackRun : public CWindowPlaybackGrid
{
public:
    CViewPlaybackRun(CArea2* parent, CProxyStagorin* hub);
    static CViewPlaybackRun* CreateInto(CArea2* parent, CProxyStagorin* hub);

    void SetVisible(bool visible) override;

protected:
    void OnCellPress(CAreaPlaybackCell* cell, bool pressed) override;
};
