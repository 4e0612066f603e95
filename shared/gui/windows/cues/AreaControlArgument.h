#pragma once
#include "gui/Area2.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaColourSample;
class CAreaFaderSoft;
class CAreaLabel;

// A small titled panel showing one value and the control that suits its
// kind: a fader for a number, a "CHANGE" button for a value another editor
// sets or that toggles, a colour sample for a colour. Every change is told
// to the owner, which decides what to store or which editor to open.
//
// User-interface thread only.
class CAreaControlArgument : public CArea2
{
public:
    using ChangeFunction = void (*)(void* owner, CAreaControlArgument* area);

    static constexpr std::int32_t kTitleBand = 35;

    explicit CAreaControlArgument(CArea2* parent);
    ~CAreaControlArgument() override;

    // Translated (not upper-cased) with the flag; redrawn only when it changes.
    void SetTitle(const std::string& text, bool translate);
    const std::string& GetTitle() const { return m_title; }
    // An equal value changes nothing; another one is copied and the
    // children are rebuilt for its kind.
    void SetArgument(const CArgument& value);
    CArgument GetArgument() const { return m_value; }
    void SetOnChange(void* owner, ChangeFunction function);

    CAreaLabel* GetLabel() const { return m_label; }
    CAreaFaderSoft* GetFader() const { return m_fader; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }
    CAreaColourSample* GetColourSample() const { return m_sample; }
    // How many times the children were rebuilt.
    std::uint32_t GetRebuildCount() const { return m_rebuilds; }
    // What Draw puts on the panel at the present size.
    bool DrawsTitle() const;
    bool DrawsSeparator() const;
    const CQuorvixImage& GetPanel() const { return m_panel; }

    void Layout() override;
    void Draw(CBaseImage& view) override;
    CRect GetContentRect() const override;
    void OnTick(double seconds) override;
    void SetVisible(bool visible) override;

private:
    static void OnFader(void* owner, CAreaFaderSoft* fader);
    static void OnButton(void* owner, CAreaButton* button);
    static void OnSample(void* owner, CAreaColourSample* sample, int pointerButton);
    void OnChildEvent(CArea2* child);
    void Rebuild();
    void RenderPanel();
    // Takes a child away: at once, or after the event it is handling.
    void Retire(CArea2* child);

    CArgument m_value;
    std::string m_title = "PARAM";
    CQuorvixImage m_panel;
    CAreaLabel* m_label = nullptr;
    CAreaFaderSoft* m_fader = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    CAreaColourSample* m_sample = nullptr;
    void* m_owner = nullptr;
    ChangeFunction m_function = nullptr;
    std::uint32_t m_rebuilds = 0;
    // Set while a child's event is handled: a child taken away then is
    // deleted at the next tick, not under its own callback.
    bool m_inEvent = false;
    std::vector<CArea2*> m_retired;
};
