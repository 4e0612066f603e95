/*
 * Turns a fixture into the plain values a patch row shows: three names with a user flag and a
 * class number, and a yes or no for its address. NamesOf takes the names from the library
 * reference when the personality has one and otherwise cuts them out of its text with QuotedParts.
 * Both public functions only read, and accept a fixture without a personality.
 */
#include "gui/windows/patch/PatchCells.h"

#include "proxy/fixtures/PrxFixture.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <vector>

namespace patch_cells {

namespace {

// The parts between double quotes, in order.
std::vector<std::string> QuotedParts(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = text.find('"', at);
        if (open == std::string::npos)
            break;
        // An opening quote without a partner ends the scan, so "A" "B gives just A. An empty pair
        // still adds an empty part, which keeps later parts in their positions.
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        parts.push_back(text.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return parts;
}

} // namespace

SPersonalityNames NamesOf(const CPrxFixture& fixture)
{
    SPersonalityNames names;
    const CPrxFixturePersonality* personality = fixture.PeekPersonality();
    if (!personality)
        return names;
    names.user = personality->IsUser();
    // Each name falls back separately: a reference may give a live manufacturer label beside a
    // kept model name.
    if (const auto* bound = dynamic_cast<const CPrxPersFixturePersonality*>(personality)) {
        const CPrxPersReference& reference = bound->GetReference();
        names.manufacturer =
            reference.GetManufacturer() ? reference.GetManufacturer()->GetLabel() : reference.GetManufacturerName();
        names.model = reference.GetModel() ? reference.GetModel()->GetLabel() : reference.GetModelName();
        names.mode = reference.GetMode() ? reference.GetMode()->GetLabel() : reference.GetModeName();
        if (reference.GetModel())
            names.fixtureClass = reference.GetClass();
        return names;
    }
    const std::vector<std::string> parts = QuotedParts(personality->GetText());
    if (parts.size() > 0)
        names.manufacturer = parts[0];
    if (parts.size() > 1)
        names.model = parts[1];
    // A lone dash in third place leaves the mode empty.
    if (parts.size() > 2 && parts[2] != "-")
        names.mode = parts[2];
    return names;
}

bool AddressFits(const CPrxUniverseManager* universes, const CPrxFixture& fixture)
{
    if (!universes)
        return false;
    // Without a personality the range is asked about with zero channels.
    const CPrxFixturePersonality* personality = fixture.PeekPersonality();
    const std::uint32_t count = personality ? personality->GetChannelCount() : 0;
    return universes->IsRangeFree(fixture.GetAddress(), count);
}

} // namespace patch_cells
