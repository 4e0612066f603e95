#pragma once
#include "utils/colour/ColourRgba.h"

#include <initializer_list>

// How far apart two colours read: the relative luminance of linearised sRGB
// and the ratio (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker, from
// 1 (the same) to 21 (black and white). Alpha is ignored.
double RelativeLuminance(const CColourRgba& colour);
double ContrastRatio(const CColourRgba& a, const CColourRgba& b);

// The colour over the ground, by the colour's alpha; opaque.
CColourRgba BlendedOver(const CColourRgba& colour, const CColourRgba& ground);

// The preferred text colour where it keeps the least ratio against the
// ground, else black or white, whichever reads better there. With several
// grounds (where what lies under is not known for sure): against each.
CColourRgba ReadableOn(const CColourRgba& preferred, const CColourRgba& ground, double least);
CColourRgba ReadableOn(const CColourRgba& preferred, std::initializer_list<CColourRgba> grounds, double least);
