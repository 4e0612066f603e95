/*
 * Edits one line of text whose selection is always its tail, held as a single byte offset.
 * OnKeyDown tries each key on a copy of the text, settles what becomes of the selected tail,
 * reports to the change callback and then lets HandleNavigationKey act on the selection and the
 * held keys. OnTick blinks the cursor and empties the field after a long Backspace, which depends
 * on OnKeyUp to end the hold. Draw works from a shortened copy, so the stored text is never cut to
 * fit.
 */
#include "gui/widgets/AreaEditField.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaLabel.h"
#include "utils/image/BaseImage.h"
#include "utils/text/KeyText.h"
#include "utils/text/Utf8Text.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <regex>

namespace {

constexpr int kCommandSelectAll = 10;
constexpr double kBlinkPeriod = 0.25;
// In seconds, summed from the ticks while Backspace stays down.
constexpr double kBackspaceHoldToClear = 1.0;

// The start of the character that holds the byte at the position (the
// position itself on a boundary); the length at or past the end.
std::size_t CharacterStartAtOrBefore(const std::string& text, std::size_t position)
{
    if (position >= text.size())
        return text.size();
    // Searching back from one byte further on lets a position that is already a boundary return
    // itself.
    return PreviousCharacterStart(text, position + 1);
}

} // namespace

CAreaEditField::CAreaEditField(CArea2* parent, bool numeric, bool withLabel)
    : CArea2(parent, false, 200, 40), m_numeric(numeric)
{
    SetName("CAreaEditField");
    m_label = new CAreaLabel(this, false, false);
    m_label->SetAlignment(1);
    // The label pointer is valid either way; only the owner differs. As a child the label belongs
    // to the area tree, otherwise m_ownedLabel keeps it alive.
    if (withLabel)
        AddChild(m_label);
    else
        m_ownedLabel.reset(m_label);
    SetFontSize(12);
}

// Defined here because the unique_ptr needs the complete CAreaLabel to delete it, and the header
// only declares that class.
CAreaEditField::~CAreaEditField() = default;

void CAreaEditField::SetText(const std::string& text, bool translate)
{
    // Translated first, so that the comparison is with the text that would be stored.
    const std::string value = translate ? CAreaServices::Translate(text, false) : text;
    if (value == m_text)
        return;
    m_text = value;
    m_selectionStart = static_cast<std::uint32_t>(m_text.size());
    Invalidate();
    // Called last, so the callback sees the new text and selection. It may call SetText itself; an
    // equal text ends the recursion.
    if (m_change)
        m_change(m_changeOwner, this);
}

void CAreaEditField::SetLabel(const std::string& text, bool translate)
{
    m_label->SetText(text, translate, false);
}

void CAreaEditField::SetLabelWidth(std::int32_t width)
{
    m_labelWidth = width;
    // A width set by hand switches off the automatic three-quarter split for good.
    m_autoWidth = false;
    Layout();
    Invalidate();
}

void CAreaEditField::SetAlignment(std::int32_t alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    Invalidate();
}

void CAreaEditField::SetFocused(bool focused)
{
    if (focused == HasFocus())
        return;
    GrabFocus(focused);
    Invalidate();
}

void CAreaEditField::GrabFocus(bool focused)
{
    CArea2* parent = GetParent();
    if (!parent)
        return;
    if (focused)
        parent->SetFocus(this);
    else if (parent->IsFocus(this))
        parent->SetFocus(nullptr);
}

void CAreaEditField::SetOnPress(void* owner, Callback function)
{
    m_pressOwner = owner;
    m_press = function;
}

void CAreaEditField::SetOnChange(void* owner, Callback function)
{
    m_changeOwner = owner;
    m_change = function;
}

bool CAreaEditField::IsNumberText(const std::string& text)
{
    // The lookahead demands a digit at once or right after a point, so "5." and ".5" pass while
    // "", "+" and "." fail. The expression is static, so it is built only once.
    static const std::regex number("[+-]?(?=[.]?[0-9])[0-9]*(?:[.][0-9]*)?(?:[Ee][+-]?[0-9]+)?",
                                   std::regex::ECMAScript);
    return std::regex_match(text, number);
}

void CAreaEditField::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    // The panel is shared and const, so a new colour means asking for another panel instead of
    // refilling this one. Without a panel there is nothing to exchange until ShareTextPanel next
    // runs.
    if (m_panelImage)
        ShareTextPanel();
}

void CAreaEditField::OnPointerDown(const CPoint&, int button, bool& handled)
{
    if (button == 1) {
        if (CArea2* parent = GetParent())
            parent->SetFocus(this);
        CollapseSelection();
        Invalidate();
        handled = true;
    }
    // Reported for every button, after the focus has moved for button 1. Other buttons leave
    // handled as it was.
    if (m_press)
        m_press(m_pressOwner, this);
}

void CAreaEditField::OnDoubleClick(const CPoint& point, int button, bool& handled)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    MeasureText(m_text, width, height);
    // Covers the text plus 12 pixels, not the whole box, so a double click further right is left
    // unclaimed.
    const CRect hit(m_textRect.GetX() + static_cast<std::int32_t>(m_margin), m_textRect.GetY(), width + 12,
                    m_textRect.GetHeight());
    if (button != 1 || !hit.Contains(point))
        return;
    if (m_selectionStart != 0 && !m_text.empty()) {
        m_selectionStart = 0;
        Invalidate();
    }
    Invalidate();
    handled = true;
}

void CAreaEditField::OnKeyDown(int key, bool& handled)
{
    if (m_readOnly || !HasFocus() || !IsEnabled() || CAreaServices::IsControlDown())
        return;
    // The key is tried on a copy, so that a refused key leaves the stored text untouched.
    std::string candidate = m_text;
    ApplyKeyToText(key, candidate, handled);
    // Also true for a character typed with nothing selected, since the copy has grown past the
    // offset. "12" with offset 2 and key 3 gives "123", is cut back to "12" and typed into again,
    // so such keys pass the numeric check below as well.
    if (handled && m_selectionStart < candidate.size()) {
        // The selected tail goes first; a character key then types into what is left.
        candidate.resize(CharacterStartAtOrBefore(candidate, m_selectionStart));
        if (key == SDLK_BACKSPACE) {
            m_text = candidate;
        } else {
            // A separate flag, so the second pass cannot alter what was decided about handled.
            bool typed = false;
            ApplyKeyToText(key, candidate, typed);
            // A refused character keeps the old text, tail included, but the selection is still
            // dropped below.
            if (!m_numeric || IsNumberText(candidate))
                m_text = candidate;
        }
        m_selectionStart = static_cast<std::uint32_t>(m_text.size());
    } else {
        // Reached by unclaimed keys and by a Backspace that leaves nothing beyond the offset:
        // "abc" with offset 3 becomes "ab", and the offset must shrink to 2.
        m_text = candidate;
        m_selectionStart = std::min<std::uint32_t>(m_selectionStart, static_cast<std::uint32_t>(m_text.size()));
    }
    // Runs for every key that got past the first check, even one that left the text alone, unlike
    // SetText. The navigation step comes after it and so works on whatever text the callback
    // leaves.
    if (m_change)
        m_change(m_changeOwner, this);
    HandleNavigationKey(key, handled);
    if (handled)
        Invalidate();
}

void CAreaEditField::HandleNavigationKey(int key, bool&)
{
    switch (key) {
    case SDLK_BACKSPACE:
        // Key repeat sends more key downs, and restarting the timer on them would keep the hold
        // from ever reaching its limit.
        if (!m_backspaceHeld)
            m_backspaceTimer = 0;
        m_backspaceHeld = true;
        // A resting field gets no ticks, and the hold is timed by them.
        WakeTicks();
        return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        m_shiftHeld = true;
        return;
    case SDLK_TAB:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        Invalidate();
        CollapseSelection();
        return;
    default:
        break;
    }
    // With Shift held the key only moves the start of the selection, then returns so that the
    // plain End and Right handling below is skipped.
    if (m_shiftHeld) {
        switch (key) {
        case SDLK_HOME:
            m_selectionStart = 0;
            break;
        case SDLK_END:
            CollapseSelection();
            break;
        case SDLK_RIGHT:
            if (m_selectionStart < m_text.size())
                m_selectionStart = static_cast<std::uint32_t>(NextCharacterStart(m_text, m_selectionStart));
            break;
        case SDLK_LEFT:
            if (m_selectionStart > 0)
                m_selectionStart = static_cast<std::uint32_t>(PreviousCharacterStart(m_text, m_selectionStart));
            break;
        default:
            break;
        }
        return;
    }
    // Without Shift, End and Right drop the selection, while Home and Left leave it as it is.
    if (key == SDLK_END || key == SDLK_RIGHT)
        CollapseSelection();
}

void CAreaEditField::CollapseSelection()
{
    if (m_selectionStart == m_text.size())
        return;
    m_selectionStart = static_cast<std::uint32_t>(m_text.size());
    Invalidate();
}

void CAreaEditField::OnKeyUp(int key, bool& handled)
{
    if (m_readOnly)
        return;
    // Run on a scratch string only to learn whether the key is one the field claims, so that its
    // release is claimed too; the text is not touched.
    std::string empty;
    ApplyKeyToText(key, empty, handled);
    if (key == SDLK_BACKSPACE) {
        m_backspaceHeld = false;
        handled = true;
    } else if (key == SDLK_LSHIFT || key == SDLK_RSHIFT) {
        m_shiftHeld = false;
    }
}

void CAreaEditField::OnTick(double seconds)
{
    if (HasFocus() && IsEnabled()) {
        // The period is tested before the tick is added: with ticks of 0.1 s the timer reaches 0.3
        // on the third and the cursor flips on the fourth.
        if (m_blinkTimer > kBlinkPeriod) {
            m_cursorVisible = !m_cursorVisible;
            Invalidate();
            m_blinkTimer = 0;
        } else {
            m_blinkTimer += static_cast<float>(seconds);
        }
    }
    // False again once the limit is reached, so one hold clears the field once. With ticks of 0.25
    // s the fourth one clears it, and a new press starts the count over.
    const bool clearing = m_backspaceHeld && m_backspaceTimer < kBackspaceHoldToClear;
    if (clearing && IsEnabled()) {
        m_backspaceTimer += static_cast<float>(seconds);
        if (m_backspaceTimer >= kBackspaceHoldToClear)
            SetText("", false);
    }
    // A field without the focus neither blinks nor clears: it rests until
    // it gets the focus (which wakes the ticks) or backspace is held.
    if (!HasFocus() && !clearing)
        RestFromTicks();
}

void CAreaEditField::OnCommand(int code, bool& handled)
{
    if (code != kCommandSelectAll || !HasFocus())
        return;
    m_selectionStart = 0;
    Invalidate();
    handled = true;
}

void CAreaEditField::Layout()
{
    CRect r = GetClientRect();
    r.Inset(1);
    m_label->SetRect(r);
    // With r 198 wide in a field of 200, the automatic box is 148 wide and starts at x 52, which
    // is also the width left to the label. A label width of 60 gives a box of 138 starting at 62.
    const std::int32_t boxWidth =
        m_autoWidth ? static_cast<std::int32_t>(r.GetWidth() * 0.75) : r.GetWidth() - m_labelWidth;
    m_textRect = CRect(GetWidth() - boxWidth, r.GetY(), boxWidth, r.GetHeight());
    m_label->SetWidth(m_textRect.GetX());
    // Must follow the new text rectangle, whose size selects the panel.
    ShareTextPanel();
}

void CAreaEditField::ShareTextPanel()
{
    // Keeps a field that is to hold no images from taking a panel again through Layout or a colour
    // change.
    if (HoldsNoImages())
        return;
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        m_panelImage = glyphs->ShareTintedPanel(m_textRect.GetWidth(), m_textRect.GetHeight(), false, false,
                                                GetTextColour());
}

void CAreaEditField::ReleaseImages()
{
    CArea2::ReleaseImages();
    m_panelImage.reset();
}

std::size_t CAreaEditField::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(CGlyphManager::PanelOrEmpty(m_panelImage));
}

void CAreaEditField::Draw(CBaseImage& view)
{
    // The panel may have been released, in which case PanelOrEmpty stands in for the null pointer.
    view.BlendImageAt(m_textRect.GetOrigin(), CGlyphManager::PanelOrEmpty(m_panelImage));
    CRect inner = m_textRect;
    inner.Inset(6);
    const bool selection = m_selectionStart < m_text.size();
    std::string shown = m_text;
    // With a selection the blinking mark is a space, which lengthens the highlighted block instead
    // of adding a bar after it.
    if (HasFocus() && m_cursorVisible && IsEnabled() && !m_readOnly)
        shown += selection ? " " : "|";
    if (!shown.empty() && inner.GetWidth() > 0 && inner.GetHeight() > 0) {
        // The text is drawn into an image of the inner size first, which keeps it off the panel's
        // border.
        CQuorvixImage work(inner.GetWidth(), inner.GetHeight());
        const std::int32_t margin = static_cast<std::int32_t>(m_margin);
        CPoint anchor(margin, inner.GetHeight() / 2);
        if (m_alignment == 2)
            anchor = CPoint(inner.GetWidth() / 2, inner.GetHeight() / 2);
        else if (m_alignment != 0)
            anchor = CPoint(inner.GetWidth() - margin, inner.GetHeight() / 2);
        std::int32_t w = 0;
        std::int32_t h = 0;
        MeasureText(shown, w, h);
        // Shortens only the copy, and stops when it fits or cannot be shortened further.
        while (w > inner.GetWidth() - 2 * margin && ShortenTextInMiddle(shown))
            MeasureText(shown, w, h);
        // The selected tail is counted back from the end of what is shown, so
        // that a shortened text never splits past its end or inside a character.
        std::string before = shown;
        std::string selected;
        if (selection) {
            // Counts the blinking mark as part of the selection. "hello" with offset 2 is shown as
            // "hello " with 6 bytes: tail is 1, selectedBytes 5 - 2 + 1 = 4, and the split falls
            // at 2, giving "he" and "llo ".
            const std::size_t tail = shown.size() > m_text.size() ? shown.size() - m_text.size() : 0;
            const std::size_t selectedBytes = m_text.size() - m_selectionStart + tail;
            std::size_t split = shown.size() > selectedBytes ? shown.size() - selectedBytes : 0;
            // After shortening, the byte count may land inside a character; the split then moves
            // on to the next one.
            if (split < shown.size() && split > 0 && CharacterStartAtOrBefore(shown, split) != split)
                split = NextCharacterStart(shown, split);
            before = shown.substr(0, split);
            selected = shown.substr(split);
        }
        work.Fill(GetBackgroundColour(), false);
        std::int32_t wb = 0;
        std::int32_t ws = 0;
        std::int32_t lineHeight = 0;
        MeasureText(before, wb, lineHeight);
        MeasureText(selected, ws, lineHeight);
        DrawText(work, shown, GetDimColour(), anchor, m_alignment, 2);
        view.CopyImageAt(inner.GetOrigin(), work, false);
        if (ws > 0 && lineHeight > 0) {
            // The selected part is drawn a second time with the colours swapped and copied over
            // the plain text, so it must come after the work image.
            CQuorvixImage block(static_cast<std::uint32_t>(ws), static_cast<std::uint32_t>(lineHeight));
            block.Fill(GetDimColour(), false);
            DrawText(block, selected, GetBackgroundColour(), CPoint(0, 0), m_alignment, 3);
            view.CopyImageAt(CPoint(inner.GetX() + wb + margin, inner.GetY() + inner.GetHeight() / 2 - lineHeight / 2),
                             block, false);
        }
    }
    if (!IsEnabled()) {
        m_label->SetEnabled(false);
        StippleBackground(view);
    }
}
