/*
 * Collects the small images that describe a cuelist: one per feature it changes and one per
 * fixture it targets. Both functions append to the caller's vector and leave its earlier icons
 * alone, so they can be called one after the other on the same list.
 */
#include "gui/windows/cues/CuelistIcons.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/windows/operator/FixtureClass.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <cstdint>
#include <utility>

namespace cuelist_icons {

void AddAttributeIcons(std::vector<CQuorvixImage>& icons, const CPrxCuelist& cuelist)
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (!glyphs)
        return;
    for (std::uint32_t i = 0; i < cuelist.GetCountFeature(); ++i) {
        CQuorvixImage icon = glyphs->GetImage("attribute", FeatureName(std::uint32_t(cuelist.GetFeature(i))), 32);
        // An empty image stands for a feature without a glyph and is left out, so icons do not
        // line up with feature indices.
        if (icon.GetPixelCount() > 0)
            icons.push_back(std::move(icon));
    }
}

void AddTargetIcons(std::vector<CQuorvixImage>& icons, const CPrxCuelist& cuelist, const CPrxFixtureManager* fixtures)
{
    if (!fixtures)
        return;
    for (std::uint32_t i = 0; i < cuelist.GetCountTarget(); ++i) {
        const CPrxCueTarget* target = cuelist.GetTarget(i);
        if (const CPrxFixtureSub* fixture = target ? fixtures->FindByLabel(target->GetLabel()) : nullptr)
            fixture_class::AddIcon(icons, fixture);
    }
}

} // namespace cuelist_icons
