/*
 * Shows a picture file as a pattern. Draw keeps the loaded file in the render state and reads it
 * again when the path changes or the state holds a source of another kind. From that source it
 * makes a zoomed copy on each call, turns it and passes it to PlacePicture. The later zoom and
 * turn steps are therefore empty, as they would act twice.
 */
#include "engine/patterns/PatternImage.h"

#include "engine/patterns/GeneratorInputs.h"
#include "engine/patterns/PicturePlacing.h"
#include "utils/image/QuorvixImage.h"
#include "utils/log/LogMessage.h"
#include "utils/patterns/PatternRenderState.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Compares the paths by their parts without touching the disk, so "a//b" equals "a/b".
bool SamePath(const std::string& a, const std::string& b)
{
    return std::filesystem::path(a) == std::filesystem::path(b);
}

// A NaN or negative side fails the comparison and also becomes 1.
std::uint32_t AtLeastOne(float side)
{
    return side >= 1.0f ? static_cast<std::uint32_t>(side) : 1u;
}

} // namespace

CPatternImage::CPatternImage(CPatternPage* page)
    : CPattern(page, 28)
{
}

void CPatternImage::Load(CPatternRenderState& state, const std::string& path)
{
    CQuorvixImage& source = *state.Source;
    // Emptied before any check, so an early return leaves no earlier picture behind.
    source.Resize(0, 0, true);
    if (path.empty())
        return;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        LogMessage("Image", "Picture file not found: " + path, 1);
        return;
    }
    // A FIFO would block the engine thread; a device node is no picture.
    if (!std::filesystem::is_regular_file(status)) {
        LogMessage("Image", "Not a regular file, not read: " + path, 1);
        return;
    }
    source.LoadFile(path);
    if (source.GetWidth() == 0 || source.GetHeight() == 0)
        LogMessage("Image", "Cannot load picture file: " + path, 1);
}

CQuorvixImage CPatternImage::Zoomed(const CQuorvixImage& picture, float zoom)
{
    // Clamping would let a NaN through, so it is replaced first.
    if (!std::isfinite(zoom))
        zoom = 0.5f;
    zoom = std::clamp(zoom, 0.0f, 1.0f);
    CQuorvixImage result(std::max<std::uint32_t>(picture.GetWidth(), 1), std::max<std::uint32_t>(picture.GetHeight(), 1));
    if (zoom == 0.5f) {
        result.CopyImageAt(CPoint(0, 0), picture, false);
        return result;
    }
    // The share of the sides used: zoom 0.75 and 0.25 both give 0.5, or 960 x 540 of 1920 x 1080.
    // The first enlarges that centre to full size, the second shrinks the picture to it. At 0 and
    // 1 the share is 0, which AtLeastOne turns into one pixel.
    const float l = 1.0f - std::fabs(zoom - 0.5f) * 2.0f;
    CQuorvixImage part(AtLeastOne(std::trunc(static_cast<float>(picture.GetWidth()) * l)),
                       AtLeastOne(std::trunc(static_cast<float>(picture.GetHeight()) * l)));
    if (zoom > 0.5f) {
        part.CopyImageCentred(picture);
        result.ScaleImageFrom(part, false);
    } else {
        part.ScaleImageFrom(picture, false);
        result.CopyImageCentred(part);
    }
    return result;
}

void CPatternImage::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::string path = ParameterText(*this, "Path");
    const bool stretch = FlagParameter("Stretch");
    if (!state.Source) {
        state.Source = std::make_unique<CQuorvixImage>();
    } else if (state.Source->GetSourceKind() != 0) {
        state.Source = std::make_unique<CQuorvixImage>();
        // Without this an unchanged path would match the old name and the new, empty source would
        // never be loaded.
        state.SourceName.clear();
    }
    if (!SamePath(path, state.SourceName)) {
        Load(state, path);
        // Set even when loading failed, so a bad file is not read and logged again on the next
        // draw; a retry needs a different path or a new source.
        state.SourceName = path;
    }
    CQuorvixImage picture = Zoomed(*state.Source, state.Zoom);
    if (static_cast<double>(state.Turn) > 0.00001 && std::isfinite(state.Turn))
        picture.RotateByTurn(state.Turn);
    // Zoomed returns at least one pixel even for an empty source, so the source is what tells that
    // nothing was loaded.
    if (state.Source->GetWidth() == 0 || state.Source->GetHeight() == 0)
        picture.Resize(0, 0, true);
    PlacePicture(picture, stretch, state, image);
}

void CPatternImage::ApplyZoom(CPatternRenderState&, CQuorvixImage&)
{
}

void CPatternImage::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}
