#pragma once
#include "engine/dashboards/DashboardPlaybackGrid.h"
#include "engine/vocabulary/ObjectType.h"

// The playback button grid (object type DashboardPlaybackButtonGrid): the
// first 72 button playbacks.
class CDashboardPlaybackButtonGrid : public CDashboardPlaybackGrid
{
public:
    explicit CDashboardPlaybackButtonGrid(CEngine* engine)
        : CDashboardPlaybackGrid(engine, EObjectType::DashboardPlaybackButtonGrid, 1)
    {
    }
};
