#pragma once

class CBaseImage;

// A Gaussian blur of the whole image whose kernel grows with the amount
// (0..1) and with the image's size: at amount 1 it reaches half the larger
// side, at most 10 pixels each way. Blurred pixels come back opaque. An
// amount of 0 (or one that is not a number) and images too small for a
// kernel of one pixel each way are left as they are.
void BlurImage(CBaseImage& image, float amount);
