#pragma once
#include "gui/Area2.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <memory>
#include <string>

// A titled group box: a thin frame (the off, up panel tinted in the text
// colour) with the title in a small box across its top-left edge. A group
// can act as a button: a click on it calls its owner.
class CAreaGroup : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaGroup* group);

    // 200 x 300, not buffered.
    explicit CAreaGroup(CArea2* parent);
    CAreaGroup(CArea2* parent, std::int32_t width, std::int32_t height);
    static CAreaGroup* CAreaGroupOfSize(CArea2* parent, std::int32_t width, std::int32_t height);

    void SetTitle(const std::string& text, bool translate);
    const std::string& GetTitle() const { return m_title; }
    void SetShowTitle(bool show);
    void SetCallback(void* owner, Callback function)
    {
        m_owner = owner;
        m_callback = function;
    }

    void SetTextColour(const CColourRgba& colour) override;
    void SetBackgroundColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void Layout() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;
    void Draw(CBaseImage& target) override;
    // (6, 14, width - 12, height - 19): inside the frame, below the title.
    CRect GetContentRect() const override;

    const CQuorvixImage& GetFrame() const { return CGlyphManager::PanelOrEmpty(m_frame); }

private:
    std::string m_title;
    bool m_showTitle = true;
    // Shared with every group of its size and colour.
    std::shared_ptr<const CQuorvixImage> m_frame;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
    bool m_pressed = false;
};
