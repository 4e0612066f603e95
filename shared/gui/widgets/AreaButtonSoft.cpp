#include "gui/widgets/AreaButtonSoft.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/colour/ColourContrast.h"

#include <algorithm>

namespace {

// The least contrast of a caption against its face.
constexpr double kLeastCaptionContrast = 4.5;

// The panel over the target's pixels under it (transparent where the
// target has none).
CQuorvixImage FaceOver(const CQuorvixImage& panel, const CBaseImage& target)
{
    CQuorvixImage face(panel.GetWidth(), panel.GetHeight());
    face.Fill(CColourRgba(0, 0, 0, 0), false);
    const std::uint32_t columns = std::min(face.GetWidth(), target.GetWidth());
    const std::uint32_t rows = std::min(face.GetHeight(), target.GetHeight());
    for (std::uint32_t y = 0; y < rows; ++y) {
        CColourRgba* to = face.GetRow(y);
        if (const CColourRgba* from = target.GetRowConst(y)) {
            std::copy_n(from, columns, to);
            continue;
        }
        for (std::uint32_t x = 0; x < columns; ++x)
            to[x] = target.GetPixelXY(x, y);
    }
    face.BlendImage(panel);
    return face;
}

} // namespace

CAreaButtonSoft::CAreaButtonSoft(CArea2* parent, bool fillBackground)
    : CAreaButton(parent, "", false), m_fillBackground(fillBackground)
{
    SetName("CAreaButtonSoft");
    SetWidth(100);
    SetHeight(40);
}

CAreaButtonSoft* CAreaButtonSoft::CreateInto(CArea2* parent, bool fillBackground)
{
    auto* button = new CAreaButtonSoft(parent, fillBackground);
    if (parent)
        parent->AddChild(button);
    return button;
}

void CAreaButtonSoft::SetTextColour(const CColourRgba& colour)
{
    CAreaButton::SetTextColour(colour);
    Layout();
}

void CAreaButtonSoft::Layout()
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (!glyphs || HoldsNoImages())
        return;
    struct SLook
    {
        std::shared_ptr<const CQuorvixImage>* panel;
        bool on;
        bool down;
    };
    const SLook looks[] = {
        {&m_upPanel, false, false}, {&m_downPanel, false, true}, {&m_onPanel, true, false}, {&m_onDownPanel, true, true}};
    for (const SLook& look : looks)
        *look.panel = glyphs->ShareTintedPanel(GetWidth(), GetHeight(), look.on, look.down, GetTextColour());
}

void CAreaButtonSoft::ReleaseImages()
{
    CAreaButton::ReleaseImages();
    m_upPanel.reset();
    m_downPanel.reset();
    m_onPanel.reset();
    m_onDownPanel.reset();
}

std::size_t CAreaButtonSoft::GetImageBytes() const
{
    std::size_t bytes = CAreaButton::GetImageBytes();
    for (const auto* panel : {&m_upPanel, &m_downPanel, &m_onPanel, &m_onDownPanel})
        bytes += BytesOf(CGlyphManager::PanelOrEmpty(*panel));
    return bytes;
}

const CQuorvixImage& CAreaButtonSoft::GetPanel(bool on, bool down) const
{
    if (on)
        return CGlyphManager::PanelOrEmpty(down ? m_onDownPanel : m_onPanel);
    return CGlyphManager::PanelOrEmpty(down ? m_downPanel : m_upPanel);
}

void CAreaButtonSoft::PlayClickSound()
{
    if (!IsPressed())
        CAreaServices::PlaySound("positive");
}

bool CAreaButtonSoft::TextFits(const std::string& text) const
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    MeasureText(text, width, height);
    return width < GetWidth() - 8;
}

std::vector<std::string> CAreaButtonSoft::WrapLines(const std::string& text, std::int32_t width, TTF_Font* font,
                                                    std::int32_t& lineHeight)
{
    std::vector<std::string> lines;
    const std::int64_t limit = std::int64_t(width) - 8;
    std::size_t start = 0;
    std::size_t candidate = 0;
    lineHeight = 0;
    while (true) {
        std::size_t blank = text.find(' ', candidate + 1);
        if (candidate + 1 > text.size())
            blank = std::string::npos;
        const std::size_t end = blank == std::string::npos ? text.size() : blank;
        std::int32_t measured = 0;
        CArea2::MeasureTextWithFont(text.substr(start, end - start), measured, lineHeight, font);
        if (measured > limit) {
            if (candidate > start) {
                lines.push_back(text.substr(start, candidate - start));
                start = candidate + 1;
            } else if (blank != std::string::npos) {
                // The line holds one word, too wide on its own: it stays whole.
                lines.push_back(text.substr(start, blank - start));
                start = blank + 1;
            }
        }
        if (blank == std::string::npos)
            break;
        candidate = blank;
    }
    if (start <= text.size())
        lines.push_back(text.substr(start));
    return lines;
}

void CAreaButtonSoft::Draw(CBaseImage& target)
{
    const CQuorvixImage& panel = GetPanel(IsOn(), IsPressed());

    if (m_fillBackground)
        target.FillRows(GetBackgroundColour(), false);

    // The face is laid over what the target holds under the button before
    // the caption goes on it: a caption's anti-aliased edge then mixes with
    // the face as it shows. Drawn onto a translucent face alone, the pixels
    // a letter covers nearly (but not wholly) came out lighter than those it
    // covers less, and small round letters lost most of their ink.
    CQuorvixImage work = FaceOver(panel, target);
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    if (!Caption().empty() && width > 10 && height > 10) {
        std::int32_t lineHeight = 0;
        const std::vector<std::string> lines = WrapLines(Caption(), width, GetFont(), lineHeight);
        const std::int32_t count = static_cast<std::int32_t>(lines.size());
        const std::int32_t first = static_cast<std::int32_t>(height / 2 - lineHeight * (count - 1) / 2.0);
        // The background colour on a lit face, the dim colour on an unlit
        // one; where that would not read on the face under the caption (a
        // face tinted a strong colour), black or white instead.
        const auto x = std::uint32_t(width / 2);
        const auto y = std::uint32_t(std::clamp(first, 0, height - 1));
        // The face as it will show: the panel over what lies under the
        // button, which is its background colour where it fills it, else
        // the background colour, the screen's black or what the target
        // holds there already (it may hold a frame drawn before).
        const CColourRgba tint = x < panel.GetWidth() && y < panel.GetHeight() ? panel.GetPixelXY(x, y)
                                                                               : CColourRgba(0, 0, 0, 0);
        const CColourRgba under = x < target.GetWidth() && y < target.GetHeight() ? target.GetPixelXY(x, y)
                                                                                 : GetBackgroundColour();
        const CColourRgba preferred = IsOn() ? GetBackgroundColour() : GetDimColour();
        const CColourRgba onGround = BlendedOver(tint, GetBackgroundColour());
        const CColourRgba colour =
            m_fillBackground
                ? ReadableOn(preferred, onGround, kLeastCaptionContrast)
                : ReadableOn(preferred,
                             {onGround, BlendedOver(tint, CColourRgba(0, 0, 0, 255)), BlendedOver(tint, under)},
                             kLeastCaptionContrast);
        for (std::int32_t i = 0; i < count; ++i)
            DrawText(work, lines[std::size_t(i)], colour, CPoint(width / 2, first + i * lineHeight), 2, 2);
    }

    const CQuorvixImage& icon = GetIcon();
    if (icon.GetWidth() > 0 && icon.GetHeight() > 0) {
        CRect box = GetClientRect();
        box.Inset(8);
        if (GetIconMaxHeight() != -1 && GetIconMaxHeight() < box.GetHeight())
            box.SetHeight(GetIconMaxHeight());
        box.FitAspect(true, float(icon.GetHeight()) / float(icon.GetWidth()));
        if (box.GetWidth() > 0 && box.GetHeight() > 0) {
            CQuorvixImage scaled{std::uint32_t(box.GetWidth()), std::uint32_t(box.GetHeight())};
            scaled.ScaleImageFrom(icon, true);
            work.BlendImageAt(CPoint(width / 2 - box.GetWidth() / 2, height / 2 - box.GetHeight() / 2), scaled);
        }
    }

    if (!IsEnabled())
        StippleBackground(work);
    // The face already holds what lay under it.
    target.CopyImageAt(CPoint(0, 0), work, false);
}
