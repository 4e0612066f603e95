#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <string>

// The button of the whole user interface. It reacts to a press, shows a
// pressed and an on look, and tells its owner about press, release, click and
// long press through plain callbacks, each a function taking (owner, button).
//
// Modes: 0 ignores presses (they pass on to the areas below), 1 toggles the
// on state at each press, anything else is momentary. The click comes on
// release, before the release callback, and only when the press lasted less
// than 0.5 s; a press reaching 0.5 s calls the long press once. With
// auto-repeat the click repeats while held, at most once per frame tick.
// Setters called from code change the look only and call nothing.
//
// The plain button draws the skin images <skin>_off_up, _off_down, _on_up
// and _on_down (with fallbacks), the skin name being the base name with the
// layout's suffix. User-interface thread only.
class CAreaButton : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaButton* button);

    static constexpr float kLongPressSeconds = 0.5f;

    // 100 x 100 unless the skin's up image gives the size.
    CAreaButton(CArea2* parent, const std::string& skinBaseName, bool buffered);
    // A button made and added to the parent.
    static CAreaButton* CreateInto(CArea2* parent, const std::string& skinBaseName, bool buffered);

    void SetOnPress(void* owner, Callback function) { m_press = {owner, function}; }
    void SetOnRelease(void* owner, Callback function) { m_release = {owner, function}; }
    void SetOnClick(void* owner, Callback function) { m_click = {owner, function}; }
    void SetOnLongPress(void* owner, Callback function) { m_longPress = {owner, function}; }

    void SetMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t GetMode() const { return m_mode; }
    void SetAutoRepeat(bool autoRepeat) { m_autoRepeat = autoRepeat; }
    void SetOn(bool on);
    // False during a press ends it silently: the release then finds the
    // button not pressed and calls nothing.
    void SetPressed(bool pressed);
    bool IsOn() const { return m_on; }
    bool IsPressed() const { return m_pressed; }
    void SetText(const std::string& text, bool translate);
    const std::string& GetText() const { return m_caption; }
    void SetIcon(const CQuorvixImage& icon);
    const CQuorvixImage& GetIcon() const { return m_icon; }
    void SetIconMaxHeight(std::int32_t height);
    // The pointer button of the last press that had a press callback; -1 before.
    std::int32_t GetPointerButton() const { return m_pointerButton; }
    const std::string& GetSkinName() const { return m_skinName; }

    // A press or release from code (the Return and Escape keys of dialogs),
    // exactly as a pointer press at (0, 0) with the left button.
    void SimulatePress();
    void SimulateRelease();

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void OnTick(double seconds) override;
    void Draw(CBaseImage& target) override;
    // "hw_down" while pressed, "hw_up" once released.
    virtual void PlayClickSound();

protected:
    struct SCallback
    {
        void* owner = nullptr;
        Callback function = nullptr;
        void Call(CAreaButton* button) const
        {
            if (function)
                function(owner, button);
        }
    };

    const std::string& Caption() const { return m_caption; }
    std::int32_t GetIconMaxHeight() const { return m_iconMaxHeight; }

private:
    // The skin image of the first name the skin has, or null.
    const CQuorvixImage* LookUp(std::initializer_list<const char*> suffixes) const;

    bool m_on = false;
    bool m_pressed = false;
    bool m_autoRepeat = false;
    std::string m_caption;
    CQuorvixImage m_icon;
    std::int32_t m_iconMaxHeight = -1;
    const CQuorvixImage* m_upImage = nullptr;
    const CQuorvixImage* m_downImage = nullptr;
    const CQuorvixImage* m_onUpImage = nullptr;
    const CQuorvixImage* m_onDownImage = nullptr;
    std::string m_skinName;
    std::int32_t m_mode = 2;
    SCallback m_press;
    SCallback m_release;
    SCallback m_click;
    SCallback m_longPress;
    float m_heldTime = 0.0f;
    float m_repeatAccumulator = 0.0f;
    float m_repeatInterval = 1.0f;
    bool m_longPressFired = false;
    std::int32_t m_pointerButton = -1;
};
