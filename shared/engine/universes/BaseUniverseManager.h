#pragma once

// What the universe manager and its mirror on the user-interface side share: nothing yet.
class CBaseUniverseManager
{
};
