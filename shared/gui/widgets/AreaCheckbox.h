#pragma once
#include "gui/Area2.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <memory>
#include <string>

class CAreaLabel;

// A square box with a check mark and, optionally, a text beside it, toggled
// by a press. The state is a number so that a window showing several
// objects can show a mixed state: 0 off, 1 on, 2 on (mixed, counts as
// checked), 3 a bar. A press turns 0 into 1 and anything else into 0.
class CAreaCheckbox : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaCheckbox* checkbox);

    CAreaCheckbox(CArea2* parent, bool showLabel);
    ~CAreaCheckbox() override;
    static CAreaCheckbox* CreateInto(CArea2* parent, bool showLabel) { return new CAreaCheckbox(parent, showLabel); }

    void SetState(std::int32_t state);
    std::int32_t GetState() const { return m_state; }
    bool IsChecked() const { return m_state == 1 || m_state == 2; }
    void SetChecked(bool checked);
    virtual void SetText(const std::string& text, bool translate);
    void SetOnChange(void* owner, Callback function);
    void SetBoxSize(std::int32_t size);
    void SimulatePress();
    void SimulateRelease();
    const CRect& GetBoxRect() const { return m_boxRect; }
    CAreaLabel* GetLabel() const { return m_label; }

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void Layout() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;
    void Draw(CBaseImage& view) override;

private:
    // Shared with every box of its size and colour.
    std::shared_ptr<const CQuorvixImage> m_boxPanel;
    CAreaLabel* m_label = nullptr;
    // The label when it is not shown (not a child).
    std::unique_ptr<CAreaLabel> m_ownedLabel;
    std::int32_t m_state = 0;
    void* m_changeOwner = nullptr;
    Callback m_change = nullptr;
    std::int32_t m_boxSize = 40;
    CRect m_boxRect;
};
