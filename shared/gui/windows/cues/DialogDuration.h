#pragma once
#include "gui/Area2.h"
#include "utils/colour/ColourRgba.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;

// Asks for one time span (a cue's delay or fades, a cuelist's release
// time) as the short duration text the operator edits. Ok takes the text
// only while it reads as a time; an untouched text gives back exactly the
// time it was opened with, also where the short text leaves parts out.
// Result 1 for Ok, 2 for Cancel. Keeps text input started while it exists.
class CDialogDuration : public CArea2
{
public:
    static constexpr std::int32_t kWidth = 400;
    static constexpr std::int32_t kHeight = 250;
    static constexpr std::int32_t kTouchWidth = 800;
    static constexpr std::int32_t kTouchHeight = 500;

    explicit CDialogDuration(CArea2* parent);
    static CDialogDuration* CreateInto(CArea2* parent) { return new CDialogDuration(parent); }
    ~CDialogDuration() override;

    // The field shows the time's short duration text from its start.
    void SetDuration(const CTime& time);
    // The time opened with while the text is as it was written, else the
    // time the text reads; a zero time for a text that is no time (Ok is
    // then disabled).
    CTime GetDuration() const;
    void SetCaption(const std::string& text);
    // Whether the text reads as a time.
    bool IsTextValid() const;

    CAreaEditField* GetField() const { return m_field; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaButtonSoft* GetClearButton() const { return m_clear; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnField(void* owner, CAreaEditField* field);
    void UpdateButtons();

    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaEditField* m_field = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_clear = nullptr;
    CColourRgba m_fieldColour;
    // What SetDuration wrote, and the time it came from.
    CTime m_given;
    std::string m_givenText;
    bool m_touch = false;
};
