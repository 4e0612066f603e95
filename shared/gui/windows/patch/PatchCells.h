#pragma once
#include <cstdint>
#include <string>

class CPrxFixture;
class CPrxUniverseManager;

// What the patch table shows of a fixture's personality and address.
namespace patch_cells {

struct SPersonalityNames
{
    std::string manufacturer;
    std::string model;
    std::string mode;
    bool user = false;
    // 18, "Unknown", without a model.
    std::uint32_t fixtureClass = 18;
};

// The labels of the library proxies the fixture's personality points at;
// the names it keeps (or, for a personality known only by its text, the
// quoted parts of the text) while it points at none.
SPersonalityNames NamesOf(const CPrxFixture& fixture);

// Whether the fixture's channels lie within channel 512 of an existing
// universe and none of them is used by more than one fixture.
bool AddressFits(const CPrxUniverseManager* universes, const CPrxFixture& fixture);

} // namespace patch_cells
