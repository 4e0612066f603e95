/*
 * Maps a type number to a new pattern object through one switch and keeps no state between calls.
 * The checkerboard, fire, confetti, equalizer and camera classes each hand their base a fixed
 * number that equals their case label here, so a number changed in one place has to change in the
 * other. A number without a case is not refused but yields a plain CPattern, so a caller gets an
 * object for any type.
 */
#include "engine/patterns/PatternFactory.h"

#include "engine/patterns/PatternCamera.h"
#include "engine/patterns/PatternCheckerboard.h"
#include "engine/patterns/PatternConfetti.h"
#include "engine/patterns/PatternEqualizer.h"
#include "engine/patterns/PatternFire.h"
#include "engine/patterns/PatternGradientBlinds.h"
#include "engine/patterns/PatternGradientCircular.h"
#include "engine/patterns/PatternGradientRadial.h"
#include "engine/patterns/PatternGradientScan.h"
#include "engine/patterns/PatternGradientSpiral.h"
#include "engine/patterns/PatternGradientSquare.h"
#include "engine/patterns/PatternGradientStreak.h"
#include "engine/patterns/PatternImage.h"
#include "engine/patterns/PatternMatrix.h"
#include "engine/patterns/PatternRainbowBlinds.h"
#include "engine/patterns/PatternRainbowCircular.h"
#include "engine/patterns/PatternRainbowFill.h"
#include "engine/patterns/PatternRainbowLinear.h"
#include "engine/patterns/PatternRainbowRadial.h"
#include "engine/patterns/PatternRainbowScan.h"
#include "engine/patterns/PatternRainbowSpiral.h"
#include "engine/patterns/PatternRainbowSquare.h"
#include "engine/patterns/PatternRainbowStreak.h"
#include "engine/patterns/PatternSinus.h"
#include "engine/patterns/PatternStaticFill.h"
#include "engine/patterns/PatternStaticStreak.h"
#include "engine/patterns/PatternStaticSwirl.h"
#include "engine/patterns/PatternTextScroll.h"
#include "engine/patterns/PatternTextStatic.h"
#include "engine/patterns/PatternTwinkle.h"
#include "engine/patterns/PatternVideo.h"

// The object is made with new and no pointer to it is kept here. The page goes straight to the
// constructor, so it is up to the caller to pass one the pattern can work with.
CPattern* MakePattern(CPatternPage* page, std::int32_t type)
{
    switch (type) {
    case 0:
        return new CPatternStaticFill(page);
    case 1:
        return new CPatternStaticStreak(page);
    case 2:
        return new CPatternStaticSwirl(page);
    case 3:
        return new CPatternGradientRadial(page);
    case 4:
        return new CPatternGradientSpiral(page);
    case 5:
        return new CPatternGradientCircular(page);
    case 6:
        return new CPatternGradientSquare(page);
    case 7:
        return new CPatternGradientScan(page);
    case 8:
        return new CPatternGradientStreak(page);
    case 9:
        return new CPatternGradientBlinds(page);
    case 10:
        return new CPatternRainbowFill(page);
    case 11:
        return new CPatternRainbowLinear(page);
    case 12:
        return new CPatternRainbowRadial(page);
    case 13:
        return new CPatternRainbowSpiral(page);
    case 14:
        return new CPatternRainbowCircular(page);
    case 15:
        return new CPatternRainbowSquare(page);
    case 16:
        return new CPatternRainbowScan(page);
    case 17:
        return new CPatternRainbowStreak(page);
    case 18:
        return new CPatternRainbowBlinds(page);
    case 19:
        return new CPatternMatrix(page);
    case 20:
        return new CPatternTwinkle(page);
    case 21:
        return new CPatternSinus(page);
    case 22:
        return new CPatternTextStatic(page);
    case 23:
        return new CPatternTextScroll(page);
    case 24:
        return new CPatternCheckerboard(page);
    // Has to agree with kFireType: CPatternFire::Draw compares the render state's LastType with
    // that number and starts its heat field over when they differ.
    case 25:
        return new CPatternFire(page);
    // This class replaces Render rather than Draw, so the base's own Render does not run for it.
    case 26:
        return new CPatternConfetti(page);
    // Making this one has an effect beyond the object: its constructor reseeds the random numbers.
    case 27:
        return new CPatternEqualizer(page);
    case 28:
        return new CPatternImage(page);
    case 29:
        return new CPatternVideo(page);
    // Its empty overrides take the place of whatever the base would do to draw, turn and blur.
    case 30:
        return new CPatternCamera(page);
    // Reached by -1 or 31, for instance; the number is passed on so that the object still knows
    // its type.
    default:
        return new CPattern(page, type);
    }
}
