/*
 * Reads class, model and icon from a fixture's personality. The other lookups go through
 * ReferenceOf, so a null fixture or a missing personality ends in kUnknown or null instead of a
 * failure.
 */
#include "gui/windows/operator/FixtureClass.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <utility>

namespace fixture_class {

const CPrxPersReference* ReferenceOf(const CPrxFixtureSub* fixture)
{
    // The cast gives null both for no personality and for one of another type, so callers need a
    // single test.
    const auto* bound = fixture ? dynamic_cast<const CPrxPersFixturePersonality*>(fixture->PeekPersonality()) : nullptr;
    return bound ? &bound->GetReference() : nullptr;
}

std::uint32_t ClassOf(const CPrxFixtureSub* fixture)
{
    const CPrxPersReference* reference = ReferenceOf(fixture);
    // A reference without its model still counts as unknown; its class is read only once the model
    // is there.
    return reference && reference->GetModel() ? reference->GetClass() : kUnknown;
}

CPrxPersModel* ModelOf(const CPrxFixtureSub* fixture)
{
    const CPrxPersReference* reference = ReferenceOf(fixture);
    return reference ? reference->GetModel() : nullptr;
}

CQuorvixImage Icon(std::uint32_t fixtureClass)
{
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        return glyphs->GetImage("class", FixtureClassName(fixtureClass), 32);
    return CQuorvixImage();
}

void AddIcon(std::vector<CQuorvixImage>& icons, const CPrxFixtureSub* fixture)
{
    CQuorvixImage icon = Icon(ClassOf(fixture));
    // Empty images are left out, so the list can be shorter than the number of fixtures added.
    if (icon.GetPixelCount() > 0)
        icons.push_back(std::move(icon));
}

} // namespace fixture_class
