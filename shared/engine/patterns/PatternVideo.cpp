/*
 * Plays a movie into the layer image through a CQuorvixVideo kept in state.Source, so that the
 * play position carries over between renders. Draw opens the file, rewinds if asked, advances the
 * clock and updates the pixels, in that order, before PlacePicture fits them.
 */
#include "engine/patterns/PatternVideo.h"

#include "engine/patterns/GeneratorInputs.h"
#include "engine/patterns/PatternHost.h"
#include "engine/patterns/PatternParameter.h"
#include "engine/patterns/PicturePlacing.h"
#include "engine/patterns/QuorvixVideo.h"
#include "utils/patterns/PatternRenderState.h"

#include <memory>

namespace {

constexpr std::int32_t kMovieType = 29;

} // namespace

CPatternVideo::CPatternVideo(CPatternPage* page)
    : CPattern(page, kMovieType)
{
}

void CPatternVideo::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    if (OperatingSystemOfPart(this) == kOperatingSystemMac) {
        image.Fill(CColourRgba(), false);
        return;
    }
    // The kind check is what makes the static_cast below valid, as the state may hold a source of
    // another kind.
    if (!state.Source || state.Source->GetSourceKind() != CQuorvixVideo::kSourceKind) {
        state.Source = std::make_unique<CQuorvixVideo>();
        state.RewindPending = true;
    }
    if (state.LastType != kMovieType)
        state.RewindPending = true;
    auto& video = static_cast<CQuorvixVideo&>(*state.Source);

    const std::string path = ParameterText(*this, "Path");
    const bool repeat = FlagParameter("Repeat");
    const bool stretch = FlagParameter("Stretch");
    const CPatternParameter* saturationParameter = FindParameter("Saturation");
    const float saturation = saturationParameter ? saturationParameter->PeekValue().GetFloat() : 0.0f;

    video.OpenFile(path);
    if (state.RewindPending) {
        video.Rewind();
        state.RewindPending = false;
    }
    video.SetLoop(repeat);
    video.Advance(state.FrameSeconds);
    // Turn and blur must be set before Update, which applies them while converting the frame; the
    // empty ApplyTurn and ApplyBlur add nothing further.
    video.SetTurn(state.Turn);
    video.SetBlur(state.Blur);
    video.Update();
    PlacePicture(video, stretch, state, image);
    image.Saturate(saturation);
}

void CPatternVideo::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}

void CPatternVideo::ApplyBlur(CPatternRenderState&, CQuorvixImage&)
{
}
