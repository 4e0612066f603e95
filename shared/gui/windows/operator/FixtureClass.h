#pragma once
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <vector>

class CPrxFixtureSub;
class CPrxPersModel;
class CPrxPersReference;

// What the operator view's tiles read of a fixture's personality.
namespace fixture_class {

constexpr std::uint32_t kUnknown = 18;

// The personality reference of a fixture or sub-fixture; null while it has
// none from the library.
const CPrxPersReference* ReferenceOf(const CPrxFixtureSub* fixture);
// The class of its personality (a sub-fixture's is that of one cell);
// 18, "Unknown", without one.
std::uint32_t ClassOf(const CPrxFixtureSub* fixture);
CPrxPersModel* ModelOf(const CPrxFixtureSub* fixture);
// The glyph of the class on the page "class" at size 32; empty without a glyph manager.
CQuorvixImage Icon(std::uint32_t fixtureClass);
// Appends the icon of the fixture's class, when there is a glyph for it.
void AddIcon(std::vector<CQuorvixImage>& icons, const CPrxFixtureSub* fixture);

} // namespace fixture_class
