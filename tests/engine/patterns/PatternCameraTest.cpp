// The camera pattern opens no camera: the layer keeps its picture, which
// the zoom still works on at every render.
#include "PatternTestSupport.h"

#include <gtest/gtest.h>

using namespace patterntest;

namespace {

TEST(CameraPattern, KeepsThePreviousPictureAndZoomsItAgain)
{
    Library library;
    CPattern* camera = library.Make(30);
    CQuorvixImage picture(8, 8);
    for (std::uint32_t i = 0; i < picture.GetPixelCount(); ++i)
        picture.SetPixelAt(i, CColourRgba(std::uint8_t(i * 4), std::uint8_t(255 - i), 7));
    CPatternRenderState state = PlainState();
    state.Turn = 0.3f;
    state.Blur = 1.0f;
    CQuorvixImage layer(picture);
    RenderAsLayer(*camera, state, layer);
    EXPECT_TRUE(layer.Equals(picture)) << "no drawing, no turn, no blur";
    EXPECT_FALSE(state.Source);

    state.Zoom = 0.75f;
    RenderAsLayer(*camera, state, layer);
    const CQuorvixImage once(layer);
    EXPECT_TRUE(once.Differs(picture));
    RenderAsLayer(*camera, state, layer);
    EXPECT_TRUE(layer.Differs(once)) << "zoomed again";
    EXPECT_EQ(camera->FindParameter("Input")->PeekValue().GetUnsigned(), 0u);
}

} // namespace
