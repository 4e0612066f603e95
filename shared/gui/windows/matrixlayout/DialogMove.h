#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaLabel;
class CAreaUpDownTriple;

// Asks for an X and a Y of 0 to 1024: the offset by which the layout view
// moves the selected members ("Move Members"), or the 1-based cell where it
// places them ("SET POSITION MEMBERS"). Digits typed go to the focused
// number: up to three make one entry, and a pause of a second starts a new
// one. Tab and the side arrows switch between the numbers, Return in X goes
// on to Y and in Y confirms.
//
// User-interface thread only.
class CDialogMove : public CArea2
{
public:
    static constexpr uint32_t kMaximum = 1024;

    explicit CDialogMove(CArea2* parent);

    // The caption; its first word followed by " X" and " Y" names the two
    // numbers when it has more than one word.
    void SetCaption(const std::string& text);
    void SetValues(uint32_t x, uint32_t y);
    uint32_t GetX() const;
    uint32_t GetY() const;
    bool IsYFocused() const { return m_yFocused; }

    CAreaUpDownTriple* GetXSpinner() const { return m_x; }
    CAreaUpDownTriple* GetYSpinner() const { return m_y; }
    CAreaLabel* GetXLabel() const { return m_xLabel; }
    CAreaLabel* GetYLabel() const { return m_yLabel; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    void Focus(bool y);
    void Type(uint32_t digit);
    void RefreshColours();

    CAreaCaptionBar* m_caption = nullptr;
    CAreaUpDownTriple* m_x = nullptr;
    CAreaUpDownTriple* m_y = nullptr;
    CAreaLabel* m_xLabel = nullptr;
    CAreaLabel* m_yLabel = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    bool m_yFocused = false;
    uint32_t m_digits = 0;
    double m_idle = 0.0;
};
