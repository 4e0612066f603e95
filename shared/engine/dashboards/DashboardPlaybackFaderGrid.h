#pragma once
#include "engine/dashboards/DashboardPlaybackGrid.h"
#include "engine/vocabulary/ObjectType.h"

// The playback fader grid (object type DashboardPlaybackFaderGrid): the
// first 72 fader playbacks.
class CDashboardPlaybackFaderGrid : public CDashboardPlaybackGrid
{
public:
    explicit CDashboardPlaybackFaderGrid(CEngine* engine)
        : CDashboardPlaybackGrid(engine, EObjectType::DashboardPlaybackFaderGrid, 0)
    {
    }
};
