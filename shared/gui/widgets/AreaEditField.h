#pragma once
#include "gui/Area2.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <memory>
#include <string>

class CAreaLabel;

// The one-line text entry: a framed text box, optionally with a caption to
// its left, that takes keys while it is its parent's focus child. There is
// no caret inside the text: the selection is always the tail of the text,
// from the selection start to the end, so typing replaces the tail,
// Backspace deletes it and Shift with the arrow keys moves its start (by
// whole characters). A numeric field refuses every key that would leave a
// text that is not a whole number text.
//
// Only character keys and Backspace are claimed; Tab, Return, keypad Enter
// and the arrows take their effect and are left to the owner.
class CAreaEditField : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaEditField* field);

    CAreaEditField(CArea2* parent, bool numeric, bool withLabel);
    ~CAreaEditField() override;
    static CAreaEditField* CreateInto(CArea2* parent, bool numeric, bool withLabel)
    {
        return new CAreaEditField(parent, numeric, withLabel);
    }

    // A different text is stored with nothing selected and reported to the
    // change callback; an equal one changes nothing.
    void SetText(const std::string& text, bool translate);
    std::string GetText() const { return m_text; }
    void SelectAll() { m_selectionStart = 0; }
    std::uint32_t GetSelectionStart() const { return m_selectionStart; }
    virtual void SetLabel(const std::string& text, bool translate);
    // Gives the label that width and the text box the rest; 0 gives the box everything.
    void SetLabelWidth(std::int32_t width);
    void SetAlignment(std::int32_t alignment);
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void SetFocused(bool focused);
    void GrabFocus(bool focused);
    void SetOnPress(void* owner, Callback function);
    void SetOnChange(void* owner, Callback function);
    bool IsCursorVisible() const { return m_cursorVisible; }
    const CRect& GetTextRect() const { return m_textRect; }
    CAreaLabel* GetLabel() const { return m_label; }
    bool IsNumeric() const { return m_numeric; }

    // Whether the whole text is a number: an optional sign, digits with at
    // most one point (at least one digit before or right after it) and an
    // optional exponent.
    static bool IsNumberText(const std::string& text);

    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnDoubleClick(const CPoint& point, int button, bool& handled) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;
    void Draw(CBaseImage& view) override;
    void OnCommand(int code, bool& handled) override;

private:
    void HandleNavigationKey(int key, bool& handled);
    void CollapseSelection();
    // Takes the text box's panel at its present size in the text colour.
    void ShareTextPanel();

    // Shared with every field of its size and colour.
    std::shared_ptr<const CQuorvixImage> m_panelImage;
    bool m_readOnly = false;
    bool m_cursorVisible = false;
    std::string m_text;
    std::uint32_t m_selectionStart = 0;
    std::int32_t m_alignment = 0;
    std::uint32_t m_margin = 10;
    std::int32_t m_labelWidth = 0;
    bool m_autoWidth = true;
    CRect m_textRect;
    CAreaLabel* m_label = nullptr;
    // The label when it is not a child (a field built without one).
    std::unique_ptr<CAreaLabel> m_ownedLabel;
    void* m_pressOwner = nullptr;
    Callback m_press = nullptr;
    void* m_changeOwner = nullptr;
    Callback m_change = nullptr;
    double m_blinkTimer = 0;
    bool m_backspaceHeld = false;
    double m_backspaceTimer = 0;
    bool m_shiftHeld = false;
    bool m_numeric;
};
