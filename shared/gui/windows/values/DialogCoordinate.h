#pragma once
#include "gui/Area2.h"
#include "utils/geometry/Coordinate.h"

#include <string>

class CAreaAxis;
class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaLabel;

// Edits one position coordinate on the two-axis pad, with a percent
// read-out, a Center button and the arrow keys as nudges. The pad's points
// are the value; the dialog keeps none of its own. On result 1 (Ok) the
// opener reads GetCoordinate; result 2 is Cancel. Observes nothing.
class CDialogCoordinate : public CArea2
{
public:
    explicit CDialogCoordinate(CArea2* parent);

    // The pad holds that one point.
    void SetCoordinate(const CCoordinate& coordinate);
    // The middle of the pad's points; (0, 0) while it has none.
    CCoordinate GetCoordinate() const;
    // Handed to the pad, which shows no such text; the caption stays.
    void SetText(const std::string& text);
    // "x% : y%" of the middle, each times 100 without decimals.
    static std::string ReadoutText(const CCoordinate& coordinate);

    CAreaAxis* GetAxis() const { return m_axis; }
    CAreaLabel* GetReadout() const { return m_readout; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaButtonSoft* GetCenterButton() const { return m_center; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnAxis(void* owner, CAreaAxis* axis);
    void UpdateReadout();

    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaAxis* m_axis = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_center = nullptr;
    CAreaLabel* m_readout = nullptr;
};
