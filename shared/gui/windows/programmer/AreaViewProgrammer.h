#pragma once
#include "gui/widgets/AreaBezel.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CAreaAxis;
class CAreaBelt;
class CAreaButton;
class CAreaButtonSoft;
class CAreaFaderSoft;
class CDialogFx;
class CDialogProgrammerColour;
class CDialogProgrammerFan;
class CProxyStagorin;
class CPrxDashboardProgWheel;
class CPrxDashboardProgrammer;
class CPrxOptions;
class CPrxPatternManager;
class CPrxClipboard;
class CPrxProgrammer;
class CPrxSelectionFixture;
class CSubject;
class CWatchSet;

// The on-screen encoder panel of the programmer: eight attribute-page
// buttons and Clear in a column on the left and, beside them, the faders,
// buttons, wheel belts and position pad of the current attribute page. It
// works through the dashboard programmer: the dashboard decides the current
// page, fills its fourteen wheels with the selection's values and lights
// the buttons; the view shows that state and sends every operator action
// back to it. A hidden view observes nothing and catches up when shown.
//
// User-interface thread only.
class CAreaViewProgrammer : public CAreaBezel
{
public:
    static constexpr CColourRgba kActiveColour{255, 0, 0, 255};
    static constexpr CColourRgba kEncoderColour{64, 64, 255, 255};
    static constexpr std::int32_t kGroupCount = 8;
    // The kinds of control, for the tests and the gallery.
    enum EKind : std::int32_t
    {
        kFader,
        kToggle,
        kTrigger,
        kEffect,
        kBelt,
        kPad,
        kHome,
        kFlip,
        kFanning,
        kPick,
    };
    struct SControl
    {
        CArea2* area = nullptr;
        std::int32_t group = 0;
        // The wheel of the page that drives the control; -1 for none.
        std::int32_t wheel = -1;
        std::uint32_t feature = 0;
        EKind kind = kFader;
        // The colour faders' own bar colour (alpha 0 for none).
        CColourRgba emitter{0, 0, 0, 0};
        // The caption follows the wheel's label.
        bool labelled = false;
        std::string caption;
        bool translate = false;
        bool upperCase = false;
    };

    CAreaViewProgrammer(CArea2* parent, CProxyStagorin* hub);
    ~CAreaViewProgrammer() override;
    static CAreaViewProgrammer* CreateInto(CArea2* parent, CProxyStagorin* hub);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // Brings the controls of the wheels whose values changed since the last
    // frame up to date, once each.
    void OnTick(double seconds) override;
    void Layout() override;
    // Showing the view (or the screen above it) shows every child; the
    // controls of the other pages are hidden again at once.
    void SetVisible(bool visible) override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;

    // The one change callback of every control and of the colour and effect dialogs.
    void OnControl(CArea2* control);

    // The controls in creation order, the page buttons and Clear first.
    const std::vector<SControl>& GetControls() const { return m_controls; }
    // The first control of the page with that feature and kind; null when none.
    CArea2* FindControl(std::int32_t group, std::uint32_t feature, EKind kind) const;
    CAreaFaderSoft* FindFader(std::int32_t group, std::uint32_t feature) const;
    CAreaButtonSoft* GetPageButton(std::int32_t group) const { return m_pageButtons[group]; }
    CAreaButtonSoft* GetClearButton() const { return m_clear; }
    CAreaAxis* GetPad() const { return m_pad; }
    CAreaBelt* GetBelt(std::uint32_t feature) const;
    // The dashboard's current group, 0 without a dashboard.
    std::int32_t GetCurrentGroup() const;
    CDialogProgrammerColour* GetColourDialog() const { return m_colourDialog; }
    CDialogFx* GetEffectDialog() const { return m_effectDialog; }
    CDialogFx* GetShapeDialog() const { return m_shapeDialog; }
    CDialogFx* GetColourEffectDialog() const { return m_colourEffectDialog; }
    CDialogProgrammerFan* GetFanDialog() const { return m_fanDialog; }
    // The distinct floats of the wheel's values, in order of first appearance.
    static std::vector<float> DistinctLevels(const CPrxDashboardProgWheel& wheel);

private:
    // The stream previews on the clipboard to the selected fixtures, in turn.
    void Paste(const CPrxClipboard& clipboard);
    static void OnFaderChange(void* owner, CAreaFaderSoft* fader);
    static void OnButtonClick(void* owner, CAreaButton* button);
    static void OnButtonRelease(void* owner, CAreaButton* button);
    static void OnPagePress(void* owner, CAreaButton* button);
    static void OnPageRelease(void* owner, CAreaButton* button);
    static void OnBeltPick(void* owner, CAreaBelt* belt);
    static void OnPadChange(void* owner, CAreaAxis* pad);
    static void OnColourDialogChange(void* owner, CDialogProgrammerColour* dialog);
    static void OnFxDialogChange(void* owner, CDialogFx* dialog);

    void BuildControls();
    CAreaFaderSoft* AddFader(std::int32_t group, std::int32_t wheel, std::uint32_t feature, const std::string& caption,
                             bool translate = false, bool upperCase = false, bool labelled = false);
    CAreaButtonSoft* AddButton(std::int32_t group, std::int32_t wheel, std::uint32_t feature, EKind kind,
                               const std::string& caption, bool translate);
    CAreaBelt* AddBelt(std::int32_t group, std::int32_t wheel, std::uint32_t feature, const std::string& caption);
    const SControl* ControlOf(const CArea2* area) const;

    void SetCaptions();
    void RefreshPageButtons();
    void RefreshControls(std::int32_t group);
    void RefreshAllControls();
    void RefreshValues();
    void RefreshWheel(CPrxDashboardProgWheel* wheel);
    void BindControl(const SControl& control, CPrxDashboardProgWheel& wheel, bool wheelRefresh);
    void RefreshPositionExtras();
    void RefreshGoboPatterns();
    bool IsWheelActive(std::uint32_t feature) const;
    CColourRgba ActiveOrText(bool active) const;

    // The effect icon of the attribute from the first (or last) selected
    // fixture whose programmer stream has a change of it; shape 0 without one.
    std::int32_t EffectShape(std::uint32_t attribute, bool last) const;
    CQuorvixImage EffectIcon(std::int32_t shape) const;
    bool HomeEnabled() const;

    void SendValue(std::uint32_t feature, const CArgument& value);
    void SendValues(std::uint32_t feature, const std::vector<CArgument>& values);
    void SendFader(const SControl& control);
    void SendBelt(const SControl& control);
    void SendPad();
    void OpenEffectDialog(std::uint32_t feature);
    void OpenColourDialog();
    void OpenFanDialog();
    void ShowOnly(std::int32_t group);
    void LayoutPage(std::int32_t group, const CRect& page, std::int32_t gap);

    CProxyStagorin* m_hub;
    CPrxProgrammer* m_programmer = nullptr;
    CPrxDashboardProgrammer* m_dashboard = nullptr;
    CPrxSelectionFixture* m_selection = nullptr;
    CPrxOptions* m_options = nullptr;
    CPrxPatternManager* m_patterns = nullptr;

    CAreaButtonSoft* m_pageButtons[kGroupCount] = {};
    CAreaButtonSoft* m_clear = nullptr;
    CAreaAxis* m_pad = nullptr;
    std::vector<SControl> m_controls;

    CDialogProgrammerColour* m_colourDialog = nullptr;
    CDialogFx* m_shapeDialog = nullptr;
    CDialogFx* m_effectDialog = nullptr;
    CDialogFx* m_colourEffectDialog = nullptr;
    CDialogProgrammerFan* m_fanDialog = nullptr;

    std::set<CSubject*> m_wheelSet;
    // Wheels whose values changed since the last frame: a wheel reports each
    // of its values on its own, and a page of hundreds of fixtures would
    // otherwise rebuild its controls once per value.
    std::set<CSubject*> m_staleWheels;
    CWatchSet* m_pageSet = nullptr;
    // The Beam page's fader width as last laid out, which the Speed fader takes.
    std::int32_t m_beamFaderWidth = 70;
};
