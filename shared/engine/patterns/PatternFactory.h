#pragma once
#include <cstdint>

class CPattern;
class CPatternPage;

// A new pattern of the type on the page: the generator class of the type,
// or a plain pattern that keeps the number and the type's parameters for a
// type whose drawing the program does not have.
CPattern* MakePattern(CPatternPage* page, std::int32_t type);
