#pragma once
#include "utils/image/QuorvixImage.h"

#include <vector>

class CPrxCuelist;
class CPrxFixtureManager;

// The icons a cuelist's row shows in the lists that offer cuelists.
namespace cuelist_icons {

// The attribute glyph of each feature the cuelist's cues change, where
// there is one; none without a glyph manager.
void AddAttributeIcons(std::vector<CQuorvixImage>& icons, const CPrxCuelist& cuelist);
// The class icon of each target's fixture, found by the target's label;
// none for a target that names no fixture, nor without a fixture manager.
void AddTargetIcons(std::vector<CQuorvixImage>& icons, const CPrxCuelist& cuelist,
                    const CPrxFixtureManager* fixtures);

} // namespace cuelist_icons
