#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <string>

// The caption of every dialog: a narrow upright bar at the dialog's side, a
// translucent panel with curved outer corners tinted in the text colour,
// carrying the caption written upwards in the background colour. A caption
// longer than the bar is shortened in the middle with "...". The caption is
// measured in the area font and drawn in "helvetica-normal". The colour
// setters keep to the bar itself. Where the background colour would not read
// at 4.5:1 on the panel as shown (the dialogs' grey on the grey or yellow
// panel), the letters are black or white instead, whichever reads better.
class CAreaCaptionBar : public CArea2
{
public:
    // 50 x 200, font size 18; the dialog places and sizes it. Unflipped, the
    // curved corners are on the left.
    CAreaCaptionBar(CArea2* parent, bool flipped);
    static CAreaCaptionBar* CreateInto(CArea2* parent, bool flipped);

    void SetCaption(const std::string& text, bool translate, bool upperCase);
    const std::string& GetCaption() const { return m_caption; }
    void SetFlipped(bool flipped);
    bool IsFlipped() const { return m_flipped; }

    void SetTextColour(const CColourRgba& colour) override;
    void SetBackgroundColour(const CColourRgba& colour) override;
    void SetDimColour(const CColourRgba& colour) override {}
    void Layout() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;
    void Draw(CBaseImage& target) override;

    // The caption shortened until it fits the bar's height in the area font.
    std::string FitCaption() const;
    const CQuorvixImage& GetPanel() const { return m_panel; }
    // The panel's face over the black the bar is drawn on, and the colour the
    // caption's letters take there.
    CColourRgba FaceColour() const;
    CColourRgba LetterColour() const;
    static constexpr double kLeastCaptionContrast = 4.5;
    int GetLayoutCount() const { return m_layouts; }

private:
    std::string m_caption;
    CQuorvixImage m_panel;
    bool m_flipped;
    int m_layouts = 0;
};
