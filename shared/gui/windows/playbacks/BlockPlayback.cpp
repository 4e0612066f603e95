/*
 * Shows one playback as a framed block with a name, a middle part of bars or a state icon, and an
 * info line. Notifications decide which parts are rebuilt: UpdateText fills the labels, while
 * UpdateBars and UpdateIcon draw ahead into m_bars and m_icon, and Draw puts one of the two images
 * on screen according to m_mode. Modes 1 to 5 are temporary: SetMode starts m_timer, and OnTick
 * counts it down and returns to normal. Layout must give the two images a size before either is
 * drawn. The wheel writes levels straight to the playback.
 */
#include "gui/windows/playbacks/BlockPlayback.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaLabel.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "utils/cues/BaseCuelist.h"
#include "utils/cues/CueVocabulary.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const CColourRgba kNoPlayback(64, 64, 64, 255);
const CColourRgba kBarGrey(127, 127, 127, 255);
constexpr std::int32_t kLabelFontSize = 10;
constexpr std::uint32_t kNotifyList = 3;
constexpr std::uint32_t kNotifyState = 7;
constexpr std::uint32_t kNotifyFunction = 39;
constexpr std::uint32_t kNotifyIndex = 92;
constexpr std::uint32_t kNotifyCueNumber = 266;
constexpr std::uint32_t kNotifyLabel = 1100;

// One finder serves all blocks; it is built empty on first use, and while it is empty the cue
// manager is asked instead.
CBlockPlayback::CuelistFinder& Finder()
{
    static CBlockPlayback::CuelistFinder finder;
    return finder;
}

CAreaLabel* MakeLabel(CArea2* parent)
{
    auto* label = new CAreaLabel(parent, false, true);
    label->SetAlignment(2);
    label->SetLabelFontSize(kLabelFontSize);
    parent->AddChild(label, true);
    return label;
}

} // namespace

void CBlockPlayback::SetCuelistFinder(CuelistFinder finder)
{
    // Blocks aren't refreshed here; they use the new finder the next time they build the info text
    // of mode 2.
    Finder() = std::move(finder);
}

CBlockPlayback::CBlockPlayback(CArea2* parent, CProxyStagorin* hub, CPrxDashboardPlayback* playback)
    : CArea2(parent, false), m_hub(hub), m_playback(playback),
      m_display(hub ? hub->GetDashboardDisplay() : nullptr)
{
    SetName("CBlockPlayback");
    SetFontSize(8);
    m_name = MakeLabel(this);
    m_info = MakeLabel(this);
    if (m_playback)
        Observe(m_playback);
    // Needs both labels. Bars and icon are left to Layout, as their images have no pixels yet.
    UpdateText();
}

CBlockPlayback* CBlockPlayback::CreateInto(CArea2* parent, CProxyStagorin* hub, CPrxDashboardPlayback* playback)
{
    auto* block = new CBlockPlayback(parent, hub, playback);
    if (parent)
        parent->AddChild(block);
    return block;
}

void CBlockPlayback::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // The null test matters for a block without a playback: a null subject would otherwise equal
    // m_playback and pass.
    if (!subject || subject != m_playback)
        return;
    switch (notification) {
    case 0:
        UpdateText();
        UpdateBars();
        UpdateIcon();
        Invalidate();
        break;
    case kNotifyState:
    case 701:
        // A second state change within the 0.7 seconds finds the mode unchanged, so SetMode
        // returns early and doesn't prolong the icon. That is why icon and text are updated here
        // as well.
        SetMode(kModeIcon);
        UpdateIcon();
        Invalidate();
        UpdateText();
        break;
    case kNotifyList:
    case kNotifyIndex:
    case kNotifyCueNumber:
    case kNotifyLabel:
        UpdateText();
        // The label decides whether bars are drawn at all.
        if (notification == kNotifyLabel)
            UpdateBars();
        break;
    case kNotifyFunction:
        Layout();
        break;
    case 700:
    case 900:
        SetMode(1);
        UpdateBars();
        UpdateText();
        break;
    case 901:
    case 902:
    case 903:
        // The mode is the level's index plus one: 901 gives mode 2, which shows level 1, and 903
        // gives mode 4, which shows level 3.
        SetMode(static_cast<std::int32_t>(notification - 899));
        UpdateBars();
        UpdateText();
        break;
    default:
        break;
    }
}

void CBlockPlayback::SetMode(std::int32_t mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // Mode 0 starts no timer. If it is set while a count is running, the count runs out and ends
    // in a SetMode that changes nothing.
    if (mode >= 1 && mode <= 4)
        m_timer = kLevelSeconds;
    else if (mode == kModeIcon)
        m_timer = kIconSeconds;
    if (m_timer > 0.0f)
        WakeTicks();
    UpdateText();
    Invalidate();
}

void CBlockPlayback::OnTick(double seconds)
{
    // Without a level or icon on show the block has nothing to time.
    if (m_timer <= 0.0f) {
        RestFromTicks();
        return;
    }
    m_timer -= static_cast<float>(seconds);
    // Frame periods add up with rounding errors: 50 frames of 0.04 s end
    // the 2 seconds, not a 51st.
    if (m_timer <= kTimerTolerance) {
        // Zeroed before SetMode, because a tiny rest within the tolerance would make it wake the
        // ticks again. The next tick then finds 0 and rests.
        m_timer = 0.0f;
        SetMode(kModeNormal);
    }
}

std::string CBlockPlayback::LevelText(float value)
{
    char text[32];
    // Padded to three places, so 0.5 gives " 50%" and 1.0 gives "100%".
    std::snprintf(text, sizeof text, "%3.0f%%", double(value) * 100.0);
    return text;
}

std::string CBlockPlayback::InfoText() const
{
    // Relies on UpdateText, which calls this only with a playback bound and after setting
    // m_hasLabel.
    if (!m_hasLabel)
        return "Empty";
    char text[64];
    switch (m_mode) {
    case 1: return LevelText(m_playback->GetLevel(0));
    case 2: {
        // An installed finder has the last word: if it returns null, the cue manager isn't tried.
        // Without a cuelist the raw level is shown; with one, a chase shows the name of its tempo
        // divider, and other cuelists show the speed from -100 to 100, so that level 0.75 reads "
        // 50%".
        const CBaseCuelist* cuelist = nullptr;
        if (Finder())
            cuelist = Finder()(m_playback->GetLabel());
        else if (CPrxCueManager* cues = m_hub ? m_hub->GetCueManager() : nullptr)
            cuelist = cues->FindCuelist(m_playback->GetLabel());
        if (!cuelist)
            return LevelText(m_playback->GetLevel(1));
        if (cuelist->GetChase())
            return TempoDividerName(static_cast<int>(cuelist->GetTempoDivider()));
        // The middle of the speed fader reads 0.
        std::snprintf(text, sizeof text, "%3.0f%%", (double(m_playback->GetLevel(1)) - 0.5) * 200.0);
        return text;
    }
    case 3: return LevelText(m_playback->GetLevel(2));
    case 4: return LevelText(m_playback->GetLevel(3));
    default: break;
    }
    const std::int32_t state = m_playback->GetState();
    // A negative count becomes 0 first, as -1 would turn into a huge number when made unsigned.
    const unsigned count = static_cast<unsigned>(std::max(m_playback->GetCueCount(), 0));
    if (CBaseDashboardPlayback::IsStateRunning(state)) {
        const CCueNumber number = m_playback->GetCueNumber();
        char cue[32];
        // Major 3, minor 5 in a list of 12 gives "3.5 (12)"; with minor 0 it is "3 (12)".
        if (number.GetMinor() != 0)
            std::snprintf(cue, sizeof cue, "%u.%u", unsigned(number.GetMajor()), unsigned(number.GetMinor()));
        else
            std::snprintf(cue, sizeof cue, "%u", unsigned(number.GetMajor()));
        std::snprintf(text, sizeof text, "%s (%u)", cue, count);
        return text;
    }
    if (state == CBaseDashboardPlayback::kReleasing)
        return "REL";
    if (state == CBaseDashboardPlayback::kStopped) {
        std::snprintf(text, sizeof text, "- (%u)", count);
        return text;
    }
    return "";
}

void CBlockPlayback::UpdateText()
{
    std::string name;
    std::string info;
    if (m_playback) {
        name = m_playback->GetLabel();
        // The order counts: the labels take this colour as their background further down, and
        // InfoText reads m_hasLabel.
        SetTextColour(m_playback->GetStateColour());
        m_hasLabel = !name.empty();
        info = InfoText();
    } else {
        SetTextColour(kNoPlayback);
        m_hasLabel = false;
    }
    // Labels come from show files and remote panels: shown as they are.
    m_name->SetText(name, false, false);
    m_info->SetText(info, false, false);
    for (CAreaLabel* label : {m_name, m_info}) {
        label->SetBackgroundColour(GetTextColour());
        label->SetDimColour(GetBackgroundColour());
    }
    // Takes the block's own visibility into account, so that a notification to a hidden block
    // doesn't bring its labels up.
    m_name->SetVisible(IsVisible() && m_hasLabel);
    m_info->SetVisible(IsVisible());
}

void CBlockPlayback::UpdateBars()
{
    if (m_bars.GetPixelCount() == 0)
        return;
    // Drawn into a fresh image and compared at the end, so the block is only repainted when a bar
    // has really changed.
    CQuorvixImage bars(m_bars.GetWidth(), m_bars.GetHeight());
    bars.Fill(GetBackgroundColour(), false);
    if (m_playback) {
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (m_hasLabel) {
            // While press 0 is held the first bar stands at full height, whatever the fader level
            // is.
            values[0] = m_playback->IsPressed(0) ? 1.0f : m_playback->GetLevel(0);
            // Moves the range 0 to 1 to -1 to 1, so the middle of the speed fader draws no bar.
            values[1] = (m_playback->GetLevel(1) - 0.5f) * 2.0f;
            values[2] = m_playback->GetLevel(2);
            values[3] = m_playback->GetLevel(3);
        }
        const std::int32_t span = GetWidth() - 2;
        // Bars are placed by their centres. A block 102 wide has a span of 100, bars 15 wide, and
        // the first one starting at 20 - 7 = 13.
        const std::int32_t barWidth = static_cast<std::int32_t>(float(span) * 0.15f);
        const std::int32_t hb = bars.GetHeight();
        static constexpr float kCentres[4] = {0.2f, 0.4f, 0.6f, 0.8f};
        for (int i = 0; i < 4; ++i) {
            const std::int32_t left = static_cast<std::int32_t>(float(span) * kCentres[i]) - barWidth / 2;
            const float value = values[i];
            // Bars 0 and 2 grow up from the bottom, 1 and 3 away from the middle. In an image 40
            // high, a fader at 0.25 gives 10 pixels from 30 down; a speed of 0.75 becomes 0.5 and
            // fills 10 to 20, and one of 0.25 becomes -0.5 and fills 20 to 30.
            if (i % 2 == 0) {
                if (value <= 0.0f)
                    continue;
                const std::int32_t height = static_cast<std::int32_t>(float(hb) * value);
                bars.FillRect(kBarGrey, CRect(left, hb - height, barWidth, height));
            } else {
                const std::int32_t height = static_cast<std::int32_t>(std::fabs(0.5f * value) * float(hb));
                const std::int32_t top = value > 0.0f ? hb / 2 - height : hb / 2;
                bars.FillRect(kBarGrey, CRect(left, top, barWidth, height));
            }
        }
    }
    if (bars.Differs(m_bars)) {
        m_bars = std::move(bars);
        Invalidate();
    }
}

void CBlockPlayback::UpdateIcon()
{
    if (m_icon.GetPixelCount() == 0)
        return;
    const char* glyph = nullptr;
    if (m_playback) {
        switch (m_playback->GetState()) {
        case CBaseDashboardPlayback::kPlaying: glyph = "right"; break;
        case CBaseDashboardPlayback::kPaused: glyph = "pause"; break;
        case CBaseDashboardPlayback::kReleasing: glyph = "down"; break;
        case CBaseDashboardPlayback::kStopped: glyph = "stop"; break;
        default: break;
        }
    }
    CQuorvixImage source;
    if (glyph)
        if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
            source = glyphs->GetImage("display", glyph, 32);
    // Covers a state without a glyph, no glyph manager and an empty glyph image alike; the icon is
    // wiped so that the previous state's doesn't stay.
    if (source.GetPixelCount() == 0) {
        m_icon.Fill(CColourRgba(0u), false);
    } else {
        m_icon.ScaleImageFrom(source, true);
        m_icon.Fill(kBarGrey, true);
    }
    Invalidate();
}

void CBlockPlayback::Layout()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    m_name->SetRect(CRect(0, 0, width, kNameHeight));
    m_info->SetRect(CRect(0, height - kInfoHeight, width, kInfoHeight));
    // Held at 0 because the sizes are cast to unsigned: a block 20 high would give 20 - 30 = -10,
    // and so an enormous image.
    const std::int32_t barsWidth = std::max(width - 2, 0);
    const std::int32_t barsHeight = std::max(height - kNameHeight - kInfoHeight, 0);
    m_bars.Resize(static_cast<std::uint32_t>(barsWidth), static_cast<std::uint32_t>(barsHeight), true);
    m_bars.Fill(GetBackgroundColour(), false);
    m_icon.Resize(static_cast<std::uint32_t>(std::max(barsWidth - 2, 0)),
                  static_cast<std::uint32_t>(std::max(barsHeight - 2, 0)), true);
    if (m_icon.GetPixelCount() > 0)
        m_icon.ShrinkToAspect(1.0f);
    // Resizing discards what was drawn, so both images are made anew. A 102 by 70 block has bars
    // of 100 by 40 and an icon of at most 98 by 38.
    UpdateBars();
    UpdateIcon();
}

void CBlockPlayback::Draw(CBaseImage& view)
{
    if (!IsEnabled())
        return;
    // A frame of one pixel in the run state colour round the block.
    CRect rect = GetClientRect();
    view.FillRect(GetTextColour(), rect);
    rect.Inset(1);
    view.FillRect(GetBackgroundColour(), rect);
    if (m_mode == kModeIcon) {
        const CPoint at((GetWidth() - m_icon.GetWidth()) / 2, (GetHeight() - m_icon.GetHeight()) / 2);
        view.BlendImageAt(at, m_icon);
    } else {
        // Starts one pixel in, to leave the frame's left edge showing, and just below the name.
        view.CopyImageAt(CPoint(1, m_name->GetHeight()), m_bars, false);
    }
}

CRect CBlockPlayback::GetContentRect() const
{
    CRect rect = GetClientRect();
    rect.Inset(2);
    return rect;
}

void CBlockPlayback::SetVisible(bool visible)
{
    CArea2::SetVisible(visible);
    // Same rule as in UpdateText: a block without a label keeps its name hidden even when it is
    // shown.
    m_name->SetVisible(visible && m_hasLabel);
    m_info->SetVisible(visible);
}

void CBlockPlayback::SetDimColour(const CColourRgba& colour)
{
    // The labels keep theirs: their text is drawn in the block's background.
    StoreDimColour(colour);
}

void CBlockPlayback::OnWheel(const CPoint&, int amount, bool& handled)
{
    if (!IsEnabled() || !m_playback)
        return;
    // Set only past the check above, so a disabled or unbound block leaves the wheel event
    // unhandled.
    handled = true;
    const float steps = static_cast<float>(amount);
    if (CAreaServices::IsAltDown()) {
        // Alt is tested first and wins over Ctrl. Level 3 runs from -1 to 1 and takes double
        // steps, so each of the three ranges is crossed in 40 steps.
        m_playback->SetLevel(3, std::clamp(m_playback->GetLevel(3) + steps * 0.05f, -1.0f, 1.0f));
    } else if (CAreaServices::IsControlDown()) {
        m_playback->SetLevel(2, std::clamp(m_playback->GetLevel(2) + steps * 0.025f, 0.0f, 1.0f));
    } else {
        m_playback->SetLevel(1, std::clamp(m_playback->GetLevel(1) + steps * 0.025f, 0.0f, 1.0f));
    }
}

void CBlockPlayback::OnDoubleClick(const CPoint&, int, bool& handled)
{
    // Unlike the wheel, a double click counts as handled even when there is nothing to open.
    handled = true;
    if (!m_display || !m_playback)
        return;
    // The selection goes first, so it is already in place when the page is pushed.
    m_display->SetSelection(m_playback->GetKind(), m_playback->GetPosition());
    m_display->PushPage(kPlaybackWindowPage);
}
