#pragma once
#include "gui/Area2.h"
#include "gui/dialogs/BackspaceHold.h"
#include "utils/time/Timecode.h"

#include <array>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;
class CAreaLabel;

// "Set Time": a timecode typed as HH:MM:SS:FF or stepped field by field
// with the plus and minus buttons above and below it. The frame rate stays
// the one the dialog was given, and a frame it does not have is refused
// like any text that is not a timecode: red, and "Ok" off. Holding a
// Backspace that reaches the dialog for a second empties the field.
class CDialogTimecode : public CArea2
{
public:
    explicit CDialogTimecode(CArea2* parent);

    void SetTimecode(const CTimecode& timecode);
    // The typed timecode at the given rate; 00:00:00:00 when it does not read.
    CTimecode GetTimecode() const;
    // Whether the text reads as a timecode at the dialog's rate.
    bool IsValidText(const std::string& text) const;
    void Validate();

    CAreaEditField* GetField() const { return m_field; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    // Hours 0, minutes 1, seconds 2, frames 3.
    CAreaButtonSoft* GetIncrementButton(int field) const { return m_plus[std::size_t(field)]; }
    CAreaButtonSoft* GetDecrementButton(int field) const { return m_minus[std::size_t(field)]; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void Step(CAreaButton* button);

    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaEditField* m_field = nullptr;
    CAreaLabel* m_label = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    std::array<CAreaButtonSoft*, 4> m_plus{};
    std::array<CAreaButtonSoft*, 4> m_minus{};
    int m_rateType = 3;
    CBackspaceHold m_backspace;
};
