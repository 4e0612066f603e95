#include "gui/widgets/Dot.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"
#include "utils/image/BaseImage.h"

namespace {

// The skin image scaled to the size; empty when the skin lacks it.
CQuorvixImage LoadScaled(const std::string& name, std::int32_t width, std::int32_t height)
{
    CQuorvixImage source;
    if (const CSkinManager* skins = CAreaServices::GetSkinManager())
        skins->GetImageInto(source, name, 32);
    if (source.GetPixelCount() == 0 || width <= 0 || height <= 0)
        return CQuorvixImage();
    CQuorvixImage scaled(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    scaled.ScaleImageFrom(source, true);
    return scaled;
}

} // namespace

CDot::CDot(CArea2* parent) : CArea2(parent, false, 10, 10)
{
}

void CDot::SetOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    Invalidate();
}

void CDot::Draw(CBaseImage& view)
{
    if (!m_loaded) {
        m_onImage = LoadScaled("beat_led_on", GetWidth(), GetHeight());
        m_offImage = LoadScaled("beat_led_off", GetWidth(), GetHeight());
        m_loaded = true;
    }
    // A round lamp: its transparent corners show the ground.
    view.BlendImage(m_on ? m_onImage : m_offImage);
}
