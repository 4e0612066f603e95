/*
 * Shows the choices of a fixture wheel as a vertical strip of pictures, entry 0 at the bottom, and
 * lets the pointer pick one. RebuildEntries collects a picture per choice, RebuildStrip scales
 * them to the belt's side, and Draw copies the part in view into a window. Presses and SetValue
 * end in Select, which stores the index, adjusts the scroll target and calls the owner unless
 * silent. m_target is where the strip is heading and m_scroll where it stands: OnTick closes the
 * gap, and PlaceMarker has to follow when scroll, selection or layout changes.
 */
#include "gui/windows/programmer/AreaBelt.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/GlyphPage.h"
#include "gui/widgets/AttributeDrawing.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/libraries/PrxGoboLibrary.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/patterns/PatternTypeNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int32_t kIconSize = 32;
const CColourRgba kActiveMarker(255, 0, 0, 255);
constexpr const char* kNumberedLibrary = "Numbered";
// The channel function of a macro range that starts the macro.
constexpr int kFunctionOn = 0;

bool IsColourFeature(std::uint32_t feature)
{
    return feature == Feature::Colour1 || feature == Feature::Colour2 || feature == Feature::Colour3;
}

bool IsGoboFeature(std::uint32_t feature)
{
    return feature == Feature::Gobo1 || feature == Feature::Gobo2 || feature == Feature::Gobo3;
}

// A panel picture of that size with its colour replaced, alpha kept.
void TintedPanel(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool down,
                 const CColourRgba& colour)
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (glyphs != nullptr && width > 0 && height > 0) {
        glyphs->GetPanelImage(image, width, height, false, down);
    } else {
        image.Resize(static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0)),
                     true);
        image.FillRows(CColourRgba(0, 0, 0, 0), false);
    }
    // Only the colour is replaced, so the panel keeps its shape in the alpha, and the transparent
    // fallback stays invisible in whatever colour.
    image.FillRows(colour, true);
}

} // namespace

std::int32_t CAreaBelt::NumberedEntryIndex(const std::string& text)
{
    // Four characters are the prefix and at least one digit. Text of another form counts as entry
    // 0.
    if (text.size() < 4 || text.compare(0, 3, "NO_") != 0)
        return 0;
    const std::string rest = text.substr(3);
    // Nine digits at most keep the number within an int, so atoi cannot overflow. "NO_07" leaves
    // "07" and returns 6.
    if (rest.size() > 9 || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::atoi(rest.c_str()) - 1;
}

CAreaBelt::CAreaBelt(CArea2* parent, CPrxGoboManager* gobos, CPrxPatternManager* patterns, std::uint32_t feature)
    : CArea2(parent, true, 100, 100), m_feature(feature), m_gobos(gobos), m_patterns(patterns)
{
    SetName("CAreaBelt");
    SetFontSize(12);
    // Fetched before Layout, which builds the entries and uses this picture wherever one is
    // lacking.
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        m_missing = glyphs->GetImage("display", "missing", kIconSize);
    Layout();
}

CAreaBelt* CAreaBelt::CreateInto(CArea2* parent, CProxyStagorin* hub, std::uint32_t feature)
{
    // Without a hub the belt works with null managers; the code that looks up gobos and patterns
    // tests for them.
    auto* belt = new CAreaBelt(parent, hub ? hub->GetGoboManager() : nullptr, hub ? hub->GetPatternManager() : nullptr,
                               feature);
    if (parent != nullptr)
        parent->AddChild(belt);
    return belt;
}

void CAreaBelt::SetCallback(void* owner, Callback function)
{
    m_owner = owner;
    m_callback = function;
}

void CAreaBelt::SetPersonality(const CPrxPersReference& personality)
{
    // The same personality rebuilds only when its wheel's mirror has filled
    // in since (a personality's slots arrive after the reference).
    if (m_personality.Equals(personality) && !IsWheelStale())
        return;
    m_personality = personality;
    RebuildEntries();
    PlaceMarker();
}

void CAreaBelt::SetPatternPage(std::int32_t index)
{
    if (index == m_patternPage)
        return;
    // The page matters to the Gobo2 belt of an internal matrix, whose entries are the patterns of
    // that page.
    m_patternPage = index;
    RebuildEntries();
    PlaceMarker();
}

void CAreaBelt::SetEntryCount(std::int32_t count)
{
    if (count == m_entryCount)
        return;
    m_entryCount = count;
    RebuildEntries();
    PlaceMarker();
}

void CAreaBelt::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // The strip is not rebuilt: Draw lays the inactive fade over it, so just the marker pictures
    // depend on the flag.
    PlaceMarker();
    RebuildMarkers();
    Invalidate();
}

void CAreaBelt::SetCaption(const std::string& text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    Invalidate();
}

CPrxPersWheel* CAreaBelt::FindWheel() const
{
    std::uint32_t part = 0;
    std::uint32_t instance = 0;
    FeatureToPart(m_feature, part, instance);
    return m_personality.GetWheel(part, instance);
}

CQuorvixImage CAreaBelt::SparePicture(std::int32_t side)
{
    const auto size = static_cast<std::uint32_t>(side);
    // Takes pictures from the back until one has the right size; those of another size are dropped
    // on the way, which clears out leftovers after a resize. The reused one is blackened so that
    // its old content does not show.
    while (!m_spare.empty()) {
        CQuorvixImage picture = std::move(m_spare.back());
        m_spare.pop_back();
        if (picture.GetWidth() == size && picture.GetHeight() == size) {
            picture.Fill(CColourRgba(0, 0, 0, 255), false);
            return picture;
        }
    }
    return CQuorvixImage(size, size);
}

bool CAreaBelt::IsWheelStale() const
{
    CPrxPersWheel* wheel = FindWheel();
    // Without a wheel there is nothing to build from, so the entries count as current. Once a
    // wheel appears after a build that had none, they are stale whatever their number.
    if (wheel == nullptr)
        return false;
    if (!m_builtFromWheel)
        return true;
    // An internal matrix can take its entries from pattern pages instead of slots, so comparing
    // their number with the slot count would mean nothing.
    if (m_personality.IsInternalMatrix())
        return false;
    // The macro belt has one entry more than it has starting ranges, the leading "--". With 8 such
    // ranges it is current at 9 entries.
    const int expected = m_feature == Feature::Macro ? 1 + wheel->CountFunction(kFunctionOn) : wheel->GetCountSlot();
    return static_cast<std::size_t>(expected) != m_entries.size() || SlotContent(wheel) != m_builtContent;
}

std::uint64_t CAreaBelt::SlotContent(CPrxPersWheel* wheel) const
{
    // The colours and gobos of the slots arrive after the slots themselves:
    // the pictures are drawn again once they do.
    std::uint64_t content = 1469598103934665603ull;
    // Multiplying after each mix makes the order count: the same colours on other slots give
    // another result.
    const auto mix = [&content](std::uint64_t value) { content = (content ^ value) * 1099511628211ull; };
    // Macro entries depend on the number of ranges alone, which IsWheelStale compares itself, so
    // their content is a constant.
    if (wheel == nullptr || m_feature == Feature::Macro)
        return content;
    for (int k = 0; k < wheel->GetCountSlot(); ++k) {
        const CPrxPersSlot* slot = wheel->GetSlot(k);
        if (slot == nullptr) {
            mix(0);
            continue;
        }
        if (IsColourFeature(m_feature)) {
            // The number of colours is mixed in before the colours, so one slot with two colours
            // differs from two slots with one each.
            mix(std::uint64_t(slot->GetCountColour()));
            for (int c = 0; c < slot->GetCountColour(); ++c)
                mix(slot->GetColour(c).GetValue());
        } else if (IsGoboFeature(m_feature)) {
            // The gobo's address stands in for its picture: it changes when a gobo takes the place
            // of a null one. The result is therefore meaningful only within the running program.
            mix(reinterpret_cast<std::uintptr_t>(slot->GetGobo()));
        }
    }
    return content;
}

std::int32_t CAreaBelt::GetStripHeight() const
{
    // The last entry needs no gap after it, hence the 5 pixels less. At a pitch of 89, ten entries
    // take 885 pixels.
    return m_entries.empty() ? 0 : m_pitch * static_cast<std::int32_t>(m_entries.size()) - 5;
}

std::int32_t CAreaBelt::GetMaximumScroll() const
{
    // 885 pixels of strip in a window of 350 can scroll by 535; a strip that fits cannot scroll.
    return std::max(GetStripHeight() - m_window.GetHeight(), 0);
}

bool CAreaBelt::SetScrollTarget(std::int32_t target)
{
    // The clamp keeps the strip's ends from passing the window's ends. The result tells whether
    // the target moved, which OnWheel uses to stay silent at an end.
    target = std::clamp(target, 0, GetMaximumScroll());
    if (target == m_target)
        return false;
    m_target = target;
    WakeTicks();
    return true;
}

std::int32_t CAreaBelt::GetShownNumber() const
{
    // Entry 0 of the macro belt is "--", so the index already is the macro's number; elsewhere the
    // first entry is shown as 1.
    return m_feature == Feature::Macro ? m_selected : m_selected + 1;
}

CQuorvixImage CAreaBelt::NumberedGobo(const std::string& name) const
{
    const CPrxGoboLibrary* library = m_gobos ? m_gobos->FindLibraryByFolder(kNumberedLibrary) : nullptr;
    if (library == nullptr)
        return m_missing;
    CPrxGobo* gobo = library->FindGobo(name);
    return gobo ? gobo->GetImage() : m_missing;
}

void CAreaBelt::RebuildEntries()
{
    const std::int32_t side = std::max(GetSide(), 1);
    CQuorvixImage working(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side));
    const bool hadEntries = !m_entries.empty();
    // The pictures of the last list are kept for the next one: fresh large
    // pictures cost a page fault per page, and a wheel seldom changes size.
    for (CQuorvixImage& entry : m_entries)
        if (m_spare.size() < kSpareLimit)
            m_spare.push_back(std::move(entry));
    m_entries.clear();
    CPrxPersWheel* wheel = FindWheel();
    m_builtFromWheel = wheel != nullptr;
    // Recorded together with the build, so that IsWheelStale can tell later whether slots have
    // gained colours or gobos since.
    m_builtContent = SlotContent(wheel);
    if (wheel != nullptr) {
        // The extra place is for the macro belt's leading "--".
        m_entries.reserve(static_cast<std::size_t>(std::max(wheel->GetCountSlot(), 0)) + 1);
        if (m_personality.IsInternalMatrix()) {
            RebuildLayerEntries(wheel);
        } else if (m_feature == Feature::Macro) {
            RebuildMacroEntries(wheel);
        } else {
            for (int k = 0; k < wheel->GetCountSlot(); ++k) {
                const CPrxPersSlot* slot = wheel->GetSlot(k);
                if (IsColourFeature(m_feature)) {
                    m_entries.push_back(SparePicture(side));
                    DrawSlotColours(slot, m_entries.back());
                } else if (IsGoboFeature(m_feature)) {
                    CPrxGobo* gobo = slot ? slot->GetGobo() : nullptr;
                    CQuorvixImage picture = gobo ? gobo->GetImage() : CQuorvixImage();
                    m_entries.push_back(picture.GetWidth() != 0 ? picture : m_missing);
                } else if (m_feature == Feature::Prism) {
                    CQuorvixImage picture;
                    char name[32];
                    // A slot with 3 facets looks for "facet_3"; a null slot is treated as having
                    // one facet.
                    std::snprintf(name, sizeof name, "facet_%u", slot ? slot->GetFacet() : 1u);
                    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
                        glyphs->GetImageOfWidth(picture, "prism", name, side);
                    m_entries.push_back(picture.GetWidth() != 0 ? picture : m_missing);
                } else {
                    // Other features have no picture of their own; the blank one still gives the
                    // slot an entry that can be selected.
                    m_entries.push_back(working);
                }
            }
        }
    }
    // A belt that was empty and stays empty has nothing to scale or redraw, and its enabled state
    // is left alone.
    if (!hadEntries && m_entries.empty())
        return;
    SetEnabled(!m_entries.empty());
    RebuildStrip();
    Invalidate();
    // The new strip may be shorter, so the old target is clamped again.
    SetScrollTarget(m_target);
}

void CAreaBelt::RebuildLayerEntries(CPrxPersWheel* wheel)
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    // The three gobo features of an internal matrix have different sources: Gobo3 the wheel's
    // slots, Gobo2 the patterns of the chosen page, Gobo1 one numbered picture per pattern page.
    // Where a source is lacking the list stays empty, and RebuildEntries disables a belt that had
    // entries before.
    if (m_feature == Feature::Gobo3) {
        for (int k = 0; k < wheel->GetCountSlot(); ++k) {
            const CPrxPersSlot* slot = wheel->GetSlot(k);
            CPrxGobo* gobo = slot ? slot->GetGobo() : nullptr;
            CQuorvixImage picture = gobo ? gobo->GetImage() : CQuorvixImage();
            m_entries.push_back(picture.GetWidth() != 0 ? picture : m_missing);
        }
    } else if (m_feature == Feature::Gobo2) {
        const CGlyphPage* page = glyphs ? glyphs->FindPage("pattern") : nullptr;
        const CPrxPatternPage* patterns = m_patterns ? m_patterns->GetPage(m_patternPage) : nullptr;
        if (page == nullptr || patterns == nullptr)
            return;
        for (std::uint32_t k = 0; k < patterns->GetPatternCount(); ++k) {
            const CPrxPattern* pattern = patterns->GetPattern(static_cast<std::int32_t>(k));
            CQuorvixImage picture;
            // A pattern without a picture still gets an entry, so that an entry's index remains
            // the pattern's position on the page.
            if (pattern == nullptr || !page->GetImage(picture, PatternTypeName(pattern->GetType()), 2 * kIconSize))
                picture = m_missing;
            m_entries.push_back(picture);
        }
    } else if (m_feature == Feature::Gobo1) {
        const CPrxGoboLibrary* library = m_gobos ? m_gobos->FindLibraryByFolder(kNumberedLibrary) : nullptr;
        if (library == nullptr || m_patterns == nullptr)
            return;
        for (std::uint32_t i = 1; i <= m_patterns->GetPageCount(); ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%02u", i);
            m_entries.push_back(NumberedGobo(name));
        }
    }
}

void CAreaBelt::RebuildMacroEntries(CPrxPersWheel* wheel)
{
    const std::int32_t side = std::max(GetSide(), 1);
    const bool haveLibrary = m_gobos && m_gobos->FindLibraryByFolder(kNumberedLibrary) != nullptr;
    // The leading "--" shifts the ranges by one, so that entry n is macro n.
    m_entries.push_back(NumberedGobo("--"));
    const int count = wheel->CountFunction(kFunctionOn);
    for (int n = 1; n <= count; ++n) {
        // Without the numbered library a macro becomes a plain red square, drawn at the belt's
        // side so that RebuildStrip need not scale it.
        if (!haveLibrary) {
            CQuorvixImage red(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side));
            red.Fill(CColourRgba(255, 0, 0, 255), false);
            m_entries.push_back(red);
            continue;
        }
        char name[16];
        std::snprintf(name, sizeof name, "%02d", n);
        m_entries.push_back(NumberedGobo(name));
    }
}

void CAreaBelt::RebuildBackground()
{
    TintedPanel(m_background, GetWidth(), GetHeight(), false, GetTextColour());
}

void CAreaBelt::RebuildMarkers()
{
    const CColourRgba colour = m_active ? kActiveMarker : GetTextColour();
    TintedPanel(m_markerNormal, GetWidth(), GetWidth(), false, colour);
    TintedPanel(m_markerPressed, GetWidth(), GetWidth(), true, colour);
}

void CAreaBelt::RebuildStrip()
{
    // Emptied before the test: a belt that cannot be drawn must not keep pictures of an earlier
    // list.
    m_scaled.clear();
    if (!IsDrawable())
        return;
    const auto side = static_cast<std::uint32_t>(GetSide());
    // Entries drawn at the side already (colour swatches) are shown as they
    // are; only the others get a scaled picture. The inactive look is laid
    // on when drawing, so the active flag touches only the alpha.
    m_scaled.resize(m_entries.size());
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        const CQuorvixImage& entry = m_entries[k];
        if (entry.GetWidth() == side && entry.GetHeight() == side)
            continue;
        // An entry without pixels gets a blank picture of the right size. A scaled picture of
        // width 0 is Draw's sign to use the entry itself.
        m_scaled[k] = CQuorvixImage(side, side);
        if (entry.GetWidth() != 0 && entry.GetHeight() != 0)
            m_scaled[k].ScaleImageFrom(entry, true);
    }
}

void CAreaBelt::PlaceMarker()
{
    // Rows are counted up from the window's bottom. With a pitch of 89, no scroll and entry 2
    // selected, the marker starts 89 * 3 + 3 = 270 pixels above it. A growing scroll moves the
    // marker down together with the strip.
    const std::int32_t y = m_window.GetBottom() + m_scroll - m_pitch * (m_selected + 1) - 3;
    m_marker = CRect(0, y, GetWidth(), GetWidth());
}

void CAreaBelt::Layout()
{
    // The pitch comes first because the strip's height, and with it the scroll limit, is computed
    // from it.
    m_pitch = GetWidth() - 11;
    RebuildEntries();
    RebuildBackground();
    RebuildStrip();
    RebuildMarkers();
    m_window = CRect(8, 25, GetWidth() - 16, GetHeight() - 50);
    // RebuildEntries clamped the target against the previous window, so it is clamped again for
    // the new one before the marker is placed.
    SetScrollTarget(m_target);
    PlaceMarker();
}

void CAreaBelt::SetTextColour(const CColourRgba& colour)
{
    if (colour == GetTextColour())
        return;
    // The base class takes the colour first, since both rebuilds read it back through
    // GetTextColour.
    CArea2::SetTextColour(colour);
    RebuildBackground();
    RebuildMarkers();
}

void CAreaBelt::Draw(CBaseImage& view)
{
    if (!IsDrawable())
        return;
    // The panel's interior is transparent: it is laid over what lies under
    // the belt, or its tint would fill the whole column and hide the texts.
    view.BlendImageAt(CPoint(0, 0), m_background);

    // The window shows the entries it covers; the strip's bottom edge lies
    // at the window's bottom plus the scroll.
    if (m_window.GetWidth() > 0 && m_window.GetHeight() > 0) {
        // Entries go into a picture of the window's size first, so those lying partly outside are
        // cut off at its edges.
        CQuorvixImage window(m_window);
        const std::int32_t stripBottom = m_window.GetHeight() + m_scroll;
        const std::int32_t stripTop = stripBottom - GetStripHeight();
        const std::int32_t side = GetSide();
        for (std::size_t k = 0; k < m_scaled.size() && k < m_entries.size(); ++k) {
            // Entries run upward from the strip's bottom. Those still below the window are
            // skipped; the first one wholly above it ends the loop, as the rest lie higher still.
            const std::int32_t top = stripBottom - side - static_cast<std::int32_t>(k) * m_pitch;
            if (top >= m_window.GetHeight())
                continue;
            if (top + side <= 0)
                break;
            window.CopyImageAtXY(0, top, m_scaled[k].GetWidth() != 0 ? m_scaled[k] : m_entries[k], false);
        }
        // The inactive strip keeps 80 % of its alpha.
        if (!m_active && !m_scaled.empty())
            CQuorvixImage::FadeRectAlpha(window, CRect(0, stripTop, m_window.GetWidth(), GetStripHeight()),
                                         static_cast<float>(kInactiveAlpha) / 255.0f);
        view.CopyImageAt(m_window.GetOrigin(), window, false);
    }

    // The caption precedes the enabled test, so a disabled belt still shows it, without number and
    // marker.
    if (!m_caption.empty())
        DrawText(view, m_caption, GetDimColour(), CPoint(GetWidth() / 2, GetHeight() - 13), 2, 2);
    if (!IsEnabled())
        return;
    DrawText(view, std::to_string(static_cast<std::uint32_t>(GetShownNumber())), GetDimColour(),
             CPoint(GetWidth() / 2, 18), 2, 2);
    // The marker is drawn only while it lies wholly inside the belt, so it disappears when its
    // entry scrolls away.
    if (m_marker.GetBottom() < GetHeight() && m_marker.GetY() > 0)
        view.BlendImageAt(m_marker.GetOrigin(), m_dragging ? m_markerPressed : m_markerNormal);
}

void CAreaBelt::Select(std::int32_t index, bool silent)
{
    // Compared as unsigned, a negative index is huge and ends on the last entry like one past the
    // end; IndexOfValue's -1 arrives here. Without entries the index is kept as given, so a
    // selection made before the slots arrive is not lost.
    if (!m_entries.empty() &&
        static_cast<std::uint32_t>(index) > static_cast<std::uint32_t>(m_entries.size() - 1))
        index = static_cast<std::int32_t>(m_entries.size() - 1);
    if (index != m_selected) {
        m_selected = index;
        const std::int32_t offset = index * m_pitch;
        const std::int32_t before = m_target;
        // An entry less than one pitch above the window's bottom is lifted until the one below it
        // shows too. At a pitch of 89 and a target of 200, entry 3 has offset 267, below 289, so
        // the target becomes 178.
        if (offset < m_pitch + before)
            SetScrollTarget(offset - m_pitch);
        const std::int32_t top = m_window.GetHeight() + before - m_pitch;
        // An entry above the window's top is brought down just far enough. With a window of 350
        // and a target of 0 the limit is 261, so entry 3 at 267 scrolls by 6.
        if (offset > top)
            SetScrollTarget(m_target + offset - top);
        PlaceMarker();
        Invalidate();
    }
    // This runs for an unchanged index too, so pressing the selected entry again still reaches the
    // owner.
    if (m_callback != nullptr && !silent)
        m_callback(m_owner, this);
}

std::int32_t CAreaBelt::IndexOfValue(const CArgument& value) const
{
    CPrxPersWheel* wheel = FindWheel();
    // No wheel means no slots, so the loops below do not run and never touch the null pointer.
    const std::int32_t slots = wheel ? wheel->GetCountSlot() : 0;
    switch (value.GetKind()) {
    case ArgumentKind::Float: {
        const float level = value.GetFloat();
        // The level picks a share of the slots: 0.5 of 8 gives 4. A level of 1 gives 8, one past
        // the end, which Select brings back to 7. NaN is caught because its conversion to an
        // integer is undefined.
        return std::isnan(level) ? 0 : static_cast<std::int32_t>(static_cast<float>(slots) * level);
    }
    case ArgumentKind::Unsigned:
        if (m_feature != Feature::Prism)
            return static_cast<std::int32_t>(value.GetUnsigned());
        // For a prism the number is a facet count, not a position, so the first slot with that
        // many facets is searched.
        for (std::int32_t k = 0; k < slots; ++k)
            if (const CPrxPersSlot* slot = wheel->GetSlot(k); slot && slot->GetFacet() == value.GetUnsigned())
                return k;
        return -1;
    case ArgumentKind::String: {
        const std::string text = value.GetString();
        if (m_personality.IsInternalMatrix())
            return NumberedEntryIndex(text);
        // Names from show data are only looked up among the loaded libraries.
        const CPrxGobo* gobo = m_gobos ? m_gobos->FindGobo(text) : nullptr;
        for (std::int32_t k = 0; gobo && k < slots; ++k)
            if (const CPrxPersSlot* slot = wheel->GetSlot(k); slot && slot->GetGobo() == gobo)
                return k;
        return 0;
    }
    case ArgumentKind::Colour: {
        if (!IsColourFeature(m_feature))
            return 0;
        const int count = value.GetColourCount();
        for (std::int32_t k = 0; k < slots; ++k) {
            const CPrxPersSlot* slot = wheel->GetSlot(k);
            // A split colour matches only a slot with the same number of colours, equal in the
            // same order.
            if (slot == nullptr || slot->GetCountColour() != count)
                continue;
            bool same = true;
            for (int c = 0; c < count && same; ++c)
                same = slot->GetColour(c) == value.GetColourAt(c).ToRgba();
            if (same)
                return k;
        }
        return -1;
    }
    default: return 0;
    }
}

void CAreaBelt::SetValue(const CArgument& value, bool silent)
{
    Select(IndexOfValue(value), silent);
}

void CAreaBelt::OnTick(double)
{
    // A belt at its scroll target has nothing to do until it gets another.
    if (m_scroll == m_target) {
        RestFromTicks();
        return;
    }
    const std::int32_t distance = m_target - m_scroll;
    // Half the remaining way, rounded up: 9 pixels go in steps of 5, 2, 1 and 1. The rounding
    // makes a step at least 1, so the target is reached exactly.
    const auto step = static_cast<std::int32_t>(std::ceil(std::abs(distance) * 0.5));
    m_scroll += distance > 0 ? step : -step;
    PlaceMarker();
    Invalidate();
}

void CAreaBelt::OnPointerDown(const CPoint& point, int button, bool& handled)
{
    // The press is taken even when the belt is disabled, so it counts as handled without any
    // effect.
    handled = true;
    if (!IsEnabled())
        return;
    // Button 3 goes back to the first entry and tells the owner.
    if (button == 3) {
        Select(0, false);
        return;
    }
    if (button != 1)
        return;
    m_pressed = true;
    // The marker can reach beyond the window's rows; a press on such a part of an active belt
    // starts a drag without selecting.
    if (m_marker.Contains(point) && m_active) {
        m_dragging = true;
        Invalidate();
        m_last = point;
    } else {
        m_dragging = false;
    }
    if (m_window.GetY() <= point.GetY() && point.GetY() <= m_window.GetBottom() && m_pitch > 0) {
        // This inverts the layout of Draw: with no scroll, a press 100 pixels above the window's
        // bottom gives 100 / 89 = 1. The range test above keeps the distance from going negative,
        // and the pitch test prevents a division by zero.
        Select((m_window.GetBottom() + m_scroll - point.GetY()) / m_pitch, false);
        m_last = point;
        m_dragging = true;
    }
}

void CAreaBelt::OnPointerMove(const CPoint& point)
{
    if (!m_pressed || !m_dragging)
        return;
    // Moving the pointer down raises the target, so the strip follows the pointer. m_last advances
    // even when the target is clamped, so turning back at an end takes effect at once.
    SetScrollTarget(m_target + point.GetY() - m_last.GetY());
    m_last = point;
    PlaceMarker();
    Invalidate();
}

void CAreaBelt::OnPointerUp(const CPoint&, bool& handled)
{
    m_pressed = false;
    m_dragging = false;
    Invalidate();
    handled = true;
}

void CAreaBelt::OnWheel(const CPoint&, int amount, bool& handled)
{
    // Unlike a press, a turn on a disabled belt leaves handled as it was.
    if (!IsEnabled() || m_pitch <= 0)
        return;
    handled = true;
    for (int notch = 0; notch < std::abs(amount); ++notch) {
        std::int32_t step = 0;
        if (amount > 0) {
            // Positive notches go down to the next multiple of the pitch: at 89, a target of 200
            // goes to 178, then 89. The first notch thus makes up a partial step left by a drag.
            step = m_target % m_pitch;
            step = -(step == 0 ? m_pitch : step);
        } else {
            // Negative notches are aligned to the far end instead. With a limit of 535 and a
            // target of 200, 335 % 89 = 68 leads to 268, and full steps from there end exactly on
            // the limit.
            step = (GetMaximumScroll() - m_target) % m_pitch;
            if (step == 0)
                step = m_pitch;
        }
        if (SetScrollTarget(m_target + step))
            CAreaServices::PlaySound("tick");
    }
}
