/*
 * Builds the programmer's pages of faders, belts, buttons and the pad, and keeps them in step with
 * the dashboard programmer. The controls of all pages sit in one flat list; the current page is
 * the dashboard's attribute group, and the others are hidden. User input runs from the static
 * callbacks through OnControl to the dashboard. Changes come back through OnNotify, which
 * refreshes colours by RefreshControls and values by BindControl. Observation starts and ends with
 * visibility, so showing the view begins with a full refresh. BuildControls, SendFader and
 * LayoutPage depend on the same creation order and must change together.
 */
#include "gui/windows/programmer/AreaViewProgrammer.h"

#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "gui/windows/programmer/AreaBelt.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/programmer/DialogProgrammerFan.h"
#include "gui/windows/programmer/TaggedValue.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/ClipboardPaste.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/WatchSet.h"
#include "proxy/dashboards/PrxDashboardProgWheel.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixturePersonality.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersWheel.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/selection/PrxSelectionFixtureItem.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"
#include "utils/time/Frame.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The page numbers serve as index into m_pageButtons and kPageCaptions, as offset from the
// dashboard's kFirstPage and as the value compared with its attribute group, so their order cannot
// change in one place alone.
constexpr std::int32_t kBeam = 0;
constexpr std::int32_t kPosition = 1;
constexpr std::int32_t kColourMix = 2;
constexpr std::int32_t kColourFix = 3;
constexpr std::int32_t kGobo = 4;
constexpr std::int32_t kCustom = 5;
constexpr std::int32_t kMisc = 6;
constexpr std::int32_t kFrame = 7;

// Options notifications: the language and the "screen_size" option changed.
constexpr std::uint32_t kNotifyLanguage = 120;
constexpr std::uint32_t kNotifyScreenSize = 73;
// Handled alike for the programmer, the pattern manager and the pattern pages, and treated like 0,
// the value this view passes to its own OnNotify for a first full refresh.
constexpr std::uint32_t kNotifyList = 3;
// A wheel that sends this must not be used again: OnNotify drops it from both wheel sets.
constexpr std::uint32_t kNotifyRelease = 6;
// Dashboard notifications: 600 + button for a lamp, 700 + button and up for the rest.
constexpr std::uint32_t kNotifyLamp = 600;
// The ranges decide how much is redone: 613 lies in the lamp range and refreshes all pages, the
// values and the layout, while 713 only refreshes the page buttons.
constexpr std::uint32_t kNotifyHeld = 700;

// Edit commands of the application.
constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;

const char* const kPageCaptions[CAreaViewProgrammer::kGroupCount] = {"Beam",   "Position", "Colour Mix", "Colour Fix",
                                                                     "Gobo",   "Custom",   "Misc",       "Frame"};

CArgument FloatArgument(float level, float minimum)
{
    CArgument value = CArgument::CArgumentOfFloat(level);
    if (minimum < 0.0f)
        value.SetMinimum(minimum);
    return value;
}

CArgument BoolArgument(bool flag)
{
    CArgument value;
    value.SetBool(flag);
    return value;
}

// Lays the areas out as a row or a column; a null entry keeps its slot
// empty and its rectangle is handed back.
std::vector<CRect> Distribute(const std::vector<CArea2*>& areas, const CRect& rect, std::int32_t gap, bool horizontal)
{
    // Owns the parentless fillers that stand in for null entries. The raw pointers in the placed
    // list refer to them, so the rectangles are copied out before this vector goes away. The
    // result has one rectangle for each entry, fillers included, so callers can index it by
    // column.
    std::vector<std::unique_ptr<CArea2>> placeholders;
    std::vector<CArea2*> placed;
    for (CArea2* area : areas) {
        if (area) {
            placed.push_back(area);
            continue;
        }
        placeholders.push_back(std::make_unique<CArea2>(nullptr, false, 1, 1));
        placed.push_back(placeholders.back().get());
    }
    CArea2::DistributeAreas(placed, rect, gap, horizontal);
    std::vector<CRect> rects;
    for (CArea2* area : placed)
        rects.push_back(area->GetRect());
    return rects;
}

} // namespace

// The proxies are fetched before BuildControls runs, because AddBelt hands the pattern manager to
// each belt's constructor and a belt gets no second chance to receive it here.
CAreaViewProgrammer::CAreaViewProgrammer(CArea2* parent, CProxyStagorin* hub)
    : CAreaBezel(parent, 300, 200), m_hub(hub)
{
    SetName("CAreaViewProgrammer");
    if (m_hub) {
        m_programmer = m_hub->GetProgrammer();
        m_dashboard = m_hub->GetDashboardProgrammer();
        m_selection = m_hub->GetSelectionFixture();
        m_options = m_hub->GetOptions();
        m_patterns = m_hub->GetPatternManager();
    }
    BuildControls();
    m_pageSet = new CWatchSet();
}

CAreaViewProgrammer::~CAreaViewProgrammer()
{
    if (m_pageSet)
        m_pageSet->Clear(this);
    delete m_pageSet;
}

CAreaViewProgrammer* CAreaViewProgrammer::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* view = new CAreaViewProgrammer(parent, hub);
    if (parent)
        parent->AddChild(view);
    return view;
}

// ---- Building -------------------------------------------------------------

CAreaFaderSoft* CAreaViewProgrammer::AddFader(std::int32_t group, std::int32_t wheel, std::uint32_t feature,
                                              const std::string& caption, bool translate, bool upperCase,
                                              bool labelled)
{
    auto* fader = new CAreaFaderSoft(this, false, false);
    // The knob shows the programmer's values, never the pointer position.
    fader->SetDirect(false);
    fader->SetOnChange(this, &CAreaViewProgrammer::OnFaderChange);
    AddChild(fader, true);
    // The record ties the area to its page, to the dashboard wheel that feeds it and to the
    // feature it sends under. Wheel numbers start again on each page, so they mean something only
    // together with the group; -1 marks a control that no wheel feeds. A labelled fader takes over
    // the wheel's label in BindControl when there is one.
    SControl control;
    control.area = fader;
    control.group = group;
    control.wheel = wheel;
    control.feature = feature;
    control.kind = kFader;
    control.caption = caption;
    control.translate = translate;
    control.upperCase = upperCase;
    control.labelled = labelled;
    m_controls.push_back(control);
    return fader;
}

CAreaButtonSoft* CAreaViewProgrammer::AddButton(std::int32_t group, std::int32_t wheel, std::uint32_t feature,
                                                EKind kind, const std::string& caption, bool translate)
{
    auto* button = new CAreaButtonSoft(this, false);
    if (kind == kToggle) {
        button->SetMode(1);
        // The Shutter toggle reports when released, the others when clicked.
        if (feature == Feature::Shutter)
            button->SetOnRelease(this, &CAreaViewProgrammer::OnButtonRelease);
        else
            button->SetOnClick(this, &CAreaViewProgrammer::OnButtonClick);
    } else {
        button->SetOnClick(this, &CAreaViewProgrammer::OnButtonClick);
    }
    AddChild(button, true);
    SControl control;
    control.area = button;
    control.group = group;
    control.wheel = wheel;
    control.feature = feature;
    control.kind = kind;
    control.caption = caption;
    control.translate = translate;
    m_controls.push_back(control);
    return button;
}

CAreaBelt* CAreaViewProgrammer::AddBelt(std::int32_t group, std::int32_t wheel, std::uint32_t feature,
                                        const std::string& caption)
{
    auto* belt = new CAreaBelt(this, m_hub ? m_hub->GetGoboManager() : nullptr, m_patterns, feature);
    belt->SetCallback(this, &CAreaViewProgrammer::OnBeltPick);
    AddChild(belt, true);
    SControl control;
    control.area = belt;
    control.group = group;
    control.wheel = wheel;
    control.feature = feature;
    control.kind = kBelt;
    control.caption = caption;
    m_controls.push_back(control);
    return belt;
}

// The order of the Add calls is a contract. LayoutPage picks the controls of a page by their
// position in this order, and SendFader assigns colour components and blades by it. A control
// inserted in the middle of a page shifts all later ones, whatever their wheel numbers are.
void CAreaViewProgrammer::BuildControls()
{
    for (std::int32_t group = 0; group < kGroupCount; ++group) {
        m_pageButtons[group] = new CAreaButtonSoft(this, false);
        // Page buttons and Clear stay out of m_controls. They report press and release separately,
        // because the dashboard is told about both ends, and RefreshPageButtons sets their look.
        m_pageButtons[group]->SetMode(2);
        m_pageButtons[group]->SetOnPress(this, &CAreaViewProgrammer::OnPagePress);
        m_pageButtons[group]->SetOnRelease(this, &CAreaViewProgrammer::OnPageRelease);
        AddChild(m_pageButtons[group]);
    }
    m_clear = new CAreaButtonSoft(this, false);
    m_clear->SetMode(2);
    m_clear->SetOnPress(this, &CAreaViewProgrammer::OnPagePress);
    m_clear->SetOnRelease(this, &CAreaViewProgrammer::OnPageRelease);
    AddChild(m_clear);

    // Beam: the dashboard fills its wheels 0..10 as below.
    AddFader(kBeam, 0, Feature::Dimmer, "DIMM");
    AddButton(kBeam, 9, Feature::IntensityFx, kEffect, "FX", false);
    AddButton(kBeam, 10, Feature::IrisFx, kEffect, "FX", false);
    AddButton(kBeam, 8, Feature::Shutter, kToggle, "Shutter", true);
    AddFader(kBeam, 1, Feature::Iris, "IRIS");
    AddFader(kBeam, 2, Feature::Focus, "FOCS");
    AddFader(kBeam, 3, Feature::Zoom, "ZOOM");
    AddFader(kBeam, 4, Feature::Frost, "FROS");
    AddFader(kBeam, 5, Feature::StrobeLinear, "ST L");
    AddFader(kBeam, 6, Feature::StrobePulse, "ST P");
    AddFader(kBeam, 7, Feature::StrobeRandom, "ST R");

    // Position.
    m_pad = new CAreaAxis(this, false);
    m_pad->SetCallback(this, &CAreaViewProgrammer::OnPadChange);
    AddChild(m_pad, true);
    // Recorded by hand, as the pad has no Add helper. It has to remain the first record of its
    // page: LayoutPage expects Home at position 1.
    SControl pad;
    pad.area = m_pad;
    pad.group = kPosition;
    pad.wheel = 9;
    pad.feature = Feature::Position;
    pad.kind = kPad;
    m_controls.push_back(pad);
    // Home, Flip and Fanning have no wheel of their own, so the -1 keeps BindControl away from
    // them and RefreshPositionExtras sets their enabled state. Flip and Fanning even share a
    // feature; only the kind tells them apart in FindControl.
    AddButton(kPosition, -1, Feature::Position, kHome, "Home", true);
    AddButton(kPosition, -1, Feature::Parked, kFlip, "Flip", true);
    AddButton(kPosition, 3, Feature::Shape, kEffect, "FX", false);
    AddButton(kPosition, -1, Feature::Parked, kFanning, "Fanning", true);
    AddFader(kPosition, 2, Feature::Speed, "Speed");

    // Colour Mix: seven emitters of Colour RGB, then cyan, magenta and yellow.
    const struct
    {
        const char* caption;
        CColourRgba emitter;
        std::uint32_t feature;
    } mixes[] = {{"RED", {255, 0, 0, 255}, Feature::ColourRgb},    {"GREE", {0, 255, 0, 255}, Feature::ColourRgb},
                 {"BLUE", {0, 0, 255, 255}, Feature::ColourRgb},   {"COLD", {255, 255, 255, 255}, Feature::ColourRgb},
                 {"WARM", {255, 192, 118, 255}, Feature::ColourRgb}, {"AMBE", {255, 128, 0, 255}, Feature::ColourRgb},
                 {"UV", {119, 12, 104, 255}, Feature::ColourRgb},  {"CYAN", {87, 253, 233, 255}, Feature::ColourCmy},
                 {"MAGE", {255, 0, 115, 255}, Feature::ColourCmy}, {"YELL", {255, 255, 0, 255}, Feature::ColourCmy}};
    // Doubles as the wheel number in table order: RED is fed by wheel 0, UV by 6, CYAN by 7 and
    // YELL by 9, which leaves 10 for the FX button below. SendFader also relies on the seven
    // emitters coming first in this order.
    std::int32_t index = 0;
    for (const auto& mix : mixes) {
        CAreaFaderSoft* fader = AddFader(kColourMix, index++, mix.feature, mix.caption, true, true);
        fader->SetGraphColour(mix.emitter);
        // Kept in the record as well, because the graph colour changes with activity and must be
        // restored later. An alpha other than 0 is what RefreshControls and BindControl take as
        // the sign that a fader has a colour of its own.
        m_controls.back().emitter = mix.emitter;
    }
    AddButton(kColourMix, -1, Feature::ColourRgb, kPick, "Pick", true);
    AddButton(kColourMix, 10, Feature::ColourMixFx, kEffect, "FX", false);

    // Colour Fix.
    AddBelt(kColourFix, 0, Feature::Colour1, "1");
    AddBelt(kColourFix, 3, Feature::Colour2, "2");
    AddBelt(kColourFix, 6, Feature::Colour3, "3");
    AddFader(kColourFix, 1, Feature::Colour1Scroll, "SCRL");
    AddFader(kColourFix, 2, Feature::Colour1Random, "RAND");
    AddFader(kColourFix, 4, Feature::Colour2Scroll, "SCRL");
    AddFader(kColourFix, 5, Feature::Colour2Random, "RAND");
    AddFader(kColourFix, 7, Feature::Colour3Scroll, "SCRL");
    AddFader(kColourFix, 8, Feature::Colour3Random, "RAND");
    AddFader(kColourFix, 9, Feature::Ctc, "CTC");

    // Gobo.
    AddBelt(kGobo, 0, Feature::Gobo1, "1");
    AddBelt(kGobo, 5, Feature::Gobo2, "2");
    AddBelt(kGobo, 7, Feature::Gobo3, "3");
    AddFader(kGobo, 1, Feature::GoboScroll, "SCRL");
    // The rotations run down to -1. SendFader reads this minimum back from the fader and sends it
    // along with the level.
    AddFader(kGobo, 3, Feature::Gobo1Rotation, "ROT1")->SetMinimum(-1.0f);
    AddFader(kGobo, 6, Feature::Gobo2Rotation, "ROT2")->SetMinimum(-1.0f);
    AddFader(kGobo, 8, Feature::Gobo3Rotation, "ROT3")->SetMinimum(-1.0f);
    AddFader(kGobo, 4, Feature::GoboIndex, "INDX");
    AddFader(kGobo, 2, Feature::GoboShake, "SHAK");

    // Custom: the captions follow the personality's names for the wheels.
    for (std::int32_t n = 0; n < 8; ++n)
        AddFader(kCustom, n, Feature::Custom1 + static_cast<std::uint32_t>(n), "CUS" + std::to_string(n + 1), false,
                 false, true);

    // Misc.
    AddBelt(kMisc, 0, Feature::Prism, "PRSM");
    AddFader(kMisc, 1, Feature::PrismScroll, "SCRL", false, false, true);
    AddFader(kMisc, 2, Feature::PrismRotation, "ROTA", false, false, true)->SetMinimum(-1.0f);
    AddFader(kMisc, 3, Feature::PrismIndex, "INDX", false, false, true);
    AddFader(kMisc, 5, Feature::Barrel, "BRRL", false, false, true)->SetMinimum(-1.0f);
    AddButton(kMisc, 8, Feature::LampOn, kTrigger, "Lamp On", true);
    AddButton(kMisc, 9, Feature::LampOff, kTrigger, "Lamp Off", true);
    AddButton(kMisc, 10, Feature::Reset, kTrigger, "Reset", true);
    AddButton(kMisc, 12, Feature::Display, kToggle, "Display", true);
    AddButton(kMisc, 13, Feature::Lad, kToggle, "LAD", true);
    AddButton(kMisc, 11, Feature::StandAlone, kToggle, "Stand Alone", true);
    AddFader(kMisc, 6, Feature::Fog, "Fog", true, false, true);
    AddFader(kMisc, 7, Feature::Fan, "Fan", true, false, true);
    // Added last, so it has position 13 on its page although its wheel is 4; LayoutPage puts it
    // into the fifth column by that position.
    AddBelt(kMisc, 4, Feature::Macro, "MACR");

    // Frame: eight blades and the rotation.
    for (std::int32_t n = 0; n < 9; ++n)
        AddFader(kFrame, n, Feature::Frame, n < 8 ? std::to_string(n + 1) : std::string("ROT"), false, false, true);
}

// Gives null for areas without a record, such as page buttons and dialogs. The pointer leads into
// m_controls and would dangle if the list grew; the list is filled during construction only.
const CAreaViewProgrammer::SControl* CAreaViewProgrammer::ControlOf(const CArea2* area) const
{
    for (const SControl& control : m_controls)
        if (control.area == area)
            return &control;
    return nullptr;
}

// All three keys are needed: the pad and Home share group and feature, and so do the emitter
// faders and Pick. Where several records still match, the first created wins, so asking for the
// Colour RGB fader gives RED.
CArea2* CAreaViewProgrammer::FindControl(std::int32_t group, std::uint32_t feature, EKind kind) const
{
    for (const SControl& control : m_controls)
        if (control.group == group && control.feature == feature && control.kind == kind)
            return control.area;
    return nullptr;
}

CAreaFaderSoft* CAreaViewProgrammer::FindFader(std::int32_t group, std::uint32_t feature) const
{
    return static_cast<CAreaFaderSoft*>(FindControl(group, feature, kFader));
}

// The page need not be given, because each belt feature is used by one belt only.
CAreaBelt* CAreaViewProgrammer::GetBelt(std::uint32_t feature) const
{
    for (const SControl& control : m_controls)
        if (control.kind == kBelt && control.feature == feature)
            return static_cast<CAreaBelt*>(control.area);
    return nullptr;
}

// The view keeps no page number of its own, so it cannot disagree with the dashboard. Without a
// dashboard it stays on page 0, Beam.
std::int32_t CAreaViewProgrammer::GetCurrentGroup() const
{
    return m_dashboard ? m_dashboard->GetAttributeGroup() : 0;
}

// ---- Callbacks ------------------------------------------------------------

void CAreaViewProgrammer::OnFaderChange(void* owner, CAreaFaderSoft* fader)
{
    static_cast<CAreaViewProgrammer*>(owner)->OnControl(fader);
}

void CAreaViewProgrammer::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CAreaViewProgrammer*>(owner)->OnControl(button);
}

void CAreaViewProgrammer::OnButtonRelease(void* owner, CAreaButton* button)
{
    static_cast<CAreaViewProgrammer*>(owner)->OnControl(button);
}

// Does not switch the page itself. It only reports the button as pressed; the view follows when
// the dashboard notifies a new group or lamp.
void CAreaViewProgrammer::OnPagePress(void* owner, CAreaButton* button)
{
    auto* view = static_cast<CAreaViewProgrammer*>(owner);
    for (std::int32_t group = 0; group < kGroupCount; ++group)
        if (button == view->m_pageButtons[group] && view->m_dashboard)
            view->m_dashboard->SetPressed(CBaseDashboardProgrammer::kFirstPage + group, true);
    if (button == view->m_clear && view->m_dashboard)
        view->m_dashboard->SetPressed(CBaseDashboardProgrammer::kClear, true);
}

void CAreaViewProgrammer::OnPageRelease(void* owner, CAreaButton* button)
{
    auto* view = static_cast<CAreaViewProgrammer*>(owner);
    for (std::int32_t group = 0; group < kGroupCount; ++group)
        if (button == view->m_pageButtons[group] && view->m_dashboard)
            view->m_dashboard->SetPressed(CBaseDashboardProgrammer::kFirstPage + group, false);
    if (button == view->m_clear && view->m_dashboard)
        view->m_dashboard->SetPressed(CBaseDashboardProgrammer::kClear, false);
}

void CAreaViewProgrammer::OnBeltPick(void* owner, CAreaBelt* belt)
{
    static_cast<CAreaViewProgrammer*>(owner)->OnControl(belt);
}

void CAreaViewProgrammer::OnPadChange(void* owner, CAreaAxis* pad)
{
    static_cast<CAreaViewProgrammer*>(owner)->OnControl(pad);
}

void CAreaViewProgrammer::OnColourDialogChange(void* owner, CDialogProgrammerColour* dialog)
{
    static_cast<CAreaViewProgrammer*>(owner)->OnControl(dialog);
}

void CAreaViewProgrammer::OnFxDialogChange(void* owner, CDialogFx* dialog)
{
    static_cast<CAreaViewProgrammer*>(owner)->OnControl(dialog);
}

// ---- Sending --------------------------------------------------------------

void CAreaViewProgrammer::SendValue(std::uint32_t feature, const CArgument& value)
{
    if (m_dashboard)
        m_dashboard->SetValue(static_cast<std::int32_t>(feature), value);
}

// One value for each entry of the list, in its order. An empty list makes no call at all, so a
// pick with nothing selected leaves the dashboard untouched.
void CAreaViewProgrammer::SendValues(std::uint32_t feature, const std::vector<CArgument>& values)
{
    if (m_dashboard && !values.empty())
        m_dashboard->SetValues(static_cast<std::int32_t>(feature), values);
}

void CAreaViewProgrammer::OnControl(CArea2* area)
{
    // This test covers the whole switch below: the Flip case and OpenEffectDialog use both
    // pointers without testing them again.
    if (!m_dashboard || !m_programmer)
        return;
    // Dialogs have no record in m_controls, so they are recognised by pointer before the lookup.
    // The second half of the test keeps a null area from matching while no colour dialog is open.
    if (area == m_colourDialog && m_colourDialog) {
        CArgument colour;
        colour.SetColour(m_colourDialog->GetColour());
        // The one picked colour goes out under both mix features, so RGB and CMY are set together.
        SendValue(Feature::ColourRgb, colour);
        SendValue(Feature::ColourCmy, colour);
        return;
    }
    for (CDialogFx* dialog : {m_shapeDialog, m_effectDialog, m_colourEffectDialog}) {
        if (dialog && area == dialog) {
            SendValues(dialog->GetFeature(), dialog->GetValues());
            return;
        }
    }
    const SControl* control = ControlOf(area);
    if (control == nullptr)
        return;
    // Toggles send the state they have now, whereas triggers send true on each click and never a
    // false. The kinds that open a dialog send nothing yet; their values come through this method
    // again when the dialog reports a change.
    switch (control->kind) {
    case kFader: SendFader(*control); break;
    case kToggle:
        SendValue(control->feature, BoolArgument(static_cast<CAreaButton*>(control->area)->IsOn()));
        break;
    case kTrigger: SendValue(control->feature, BoolArgument(true)); break;
    case kEffect: OpenEffectDialog(control->feature); break;
    case kBelt: SendBelt(*control); break;
    case kPad: SendPad(); break;
    case kHome: SendValue(Feature::Position, CArgument::CArgumentOfCoordinate(CCoordinate(0, 0))); break;
    case kFlip: m_programmer->Flip(); break;
    case kFanning: OpenFanDialog(); break;
    case kPick: OpenColourDialog(); break;
    }
}

// Colour and frame features carry all their parts in one value. Moving one of those faders
// therefore collects the levels of the whole set and sends them together, and since a single value
// goes out, fixtures whose parts differed before end up with the same ones. Any other fader sends
// its own level.
void CAreaViewProgrammer::SendFader(const SControl& control)
{
    auto* fader = static_cast<CAreaFaderSoft*>(control.area);
    if (control.group == kColourMix && control.feature == Feature::ColourRgb) {
        // Built from nothing: every emitter from its fader, alpha full.
        CColourValue colour;
        // Counts the emitter faders in creation order, so RED fills component 0 and UV component
        // 6. Another fader under Colour RGB on this page would shift the components after it.
        std::int32_t component = 0;
        for (const SControl& other : m_controls) {
            if (other.group != kColourMix || other.feature != Feature::ColourRgb || other.kind != kFader)
                continue;
            colour.SetFraction(static_cast<CColourValue::Component>(component++),
                               static_cast<CAreaFaderSoft*>(other.area)->GetMaxLevel());
        }
        CArgument value;
        value.SetColour(colour);
        SendValue(Feature::ColourRgb, value);
        return;
    }
    if (control.group == kColourMix && control.feature == Feature::ColourCmy) {
        CColourValue colour;
        std::vector<float> levels;
        for (const SControl& other : m_controls)
            if (other.group == kColourMix && other.feature == Feature::ColourCmy && other.kind == kFader)
                levels.push_back(static_cast<CAreaFaderSoft*>(other.area)->GetMaxLevel());
        // The levels arrive as cyan, magenta, yellow, the order in which BuildControls added the
        // faders. The count is tested before indexing.
        if (levels.size() == 3) {
            colour.SetRedByCyan(levels[0]);
            colour.SetGreenByMagenta(levels[1]);
            colour.SetBlueByYellow(levels[2]);
        }
        CArgument value;
        value.SetColour(colour);
        SendValue(Feature::ColourCmy, value);
        return;
    }
    if (control.feature == Feature::Frame) {
        std::vector<float> levels;
        for (const SControl& other : m_controls)
            if (other.group == kFrame && other.kind == kFader)
                levels.push_back(static_cast<CAreaFaderSoft*>(other.area)->GetMaxLevel());
        CFrame frame;
        // Eight blades and the rotation, in creation order: faders 1 and 2 are the A and B ends of
        // blade 1, faders 7 and 8 those of blade 4, and the ninth is the rotation.
        if (levels.size() == 9) {
            frame.SetBlade1A(levels[0]);
            frame.SetBlade1B(levels[1]);
            frame.SetBlade2A(levels[2]);
            frame.SetBlade2B(levels[3]);
            frame.SetBlade3A(levels[4]);
            frame.SetBlade3B(levels[5]);
            frame.SetBlade4A(levels[6]);
            frame.SetBlade4B(levels[7]);
            frame.SetRotation(levels[8]);
        }
        CArgument value;
        value.SetFrame(frame);
        SendValue(Feature::Frame, value);
        return;
    }
    SendValue(control.feature, FloatArgument(fader->GetMaxLevel(), fader->GetMinimum()));
}

// A pick is sent in one of three forms. Macros send the index itself, colours and prisms the value
// stored in the wheel's slot, and gobos a value chosen for each selected fixture, since the same
// slot number can mean different gobos in different personalities.
void CAreaViewProgrammer::SendBelt(const SControl& control)
{
    auto* belt = static_cast<CAreaBelt*>(control.area);
    const std::int32_t picked = belt->GetSelectedIndex();
    const CPrxPersReference personality = belt->GetPersonality();
    // Needs no wheel: picking entry 5 sends the unsigned number 5.
    if (control.feature == Feature::Macro) {
        SendValue(Feature::Macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(picked)));
        return;
    }
    std::uint32_t part = 0;
    std::uint32_t instance = 0;
    FeatureToPart(control.feature, part, instance);
    CPrxPersWheel* wheel = personality.GetWheel(part, instance);
    const CPrxPersSlot* slot = wheel ? wheel->GetSlot(picked) : nullptr;
    if (control.feature != Feature::Gobo1 && control.feature != Feature::Gobo2 && control.feature != Feature::Gobo3) {
        // Colours and prisms: the slot's own value, empty without a slot.
        SendValue(control.feature, slot ? slot->GetValue() : CArgument());
        return;
    }
    // A fixture of the belt's personality gets the slot number, any other
    // the gobo's key, by which its own personality finds the same gobo. Each
    // fixture gets a value of its own: one of another personality gets none
    // when the slot holds no gobo.
    const CPrxGobo* gobo = slot ? slot->GetGobo() : nullptr;
    const std::string personalityText = personality.GetText();
    std::vector<std::vector<CProgrammerChangeLine>> perFixture;
    std::vector<CArgument> values;
    // Set when some fixture gets no value. Say slot 4 is picked with three fixtures selected and
    // only the first has the belt's personality. With a gobo in the slot the values are 4, key,
    // key and go out through SendValues. Without one, only the first gets a line, the other two
    // stay empty and SetChanges is used.
    bool gaps = false;
    const std::uint32_t count = m_selection ? m_selection->GetCount() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const CPrxSelectionFixtureItem* item = m_selection->GetItem(i);
        const CPrxFixtureSub* fixture = item ? item->GetFixture() : nullptr;
        // The personality comes as an object owned here, so its address says nothing about
        // identity; the texts are compared instead. A selection entry without a fixture counts as
        // one of another personality.
        const std::unique_ptr<CPrxFixturePersonality> own = fixture ? fixture->GetPersonality() : nullptr;
        const bool same = own && own->GetText() == personalityText;
        CArgument value;
        // The order of the two tests matters: the slot number is set after the key and so decides
        // for a fixture of the belt's personality.
        if (gobo)
            value.SetString(gobo->GetKey());
        if (same)
            value.SetUnsigned(static_cast<std::uint32_t>(picked));
        std::vector<CProgrammerChangeLine> lines;
        if (same || gobo) {
            lines.push_back({static_cast<std::int32_t>(control.feature), value});
            values.push_back(value);
        } else {
            gaps = true;
        }
        // Pushed even when empty, so that the index in this list stays the index in the selection.
        // The flat list of values has no such holes and can be used only while no fixture was
        // skipped.
        perFixture.push_back(lines);
    }
    if (gaps)
        m_dashboard->SetChanges(perFixture);
    else
        SendValues(control.feature, values);
}

// Sends the points in the order the pad holds them, which is the order BindControl took them from
// the wheel.
void CAreaViewProgrammer::SendPad()
{
    std::vector<CArgument> values;
    for (const CTaggedValue& value : m_pad->Values())
        if (value.GetKind() == CTaggedValue::kCoordinate)
            values.push_back(CArgument::CArgumentOfCoordinate(value.GetCoordinate()));
    SendValues(Feature::Position, values);
}

// ---- Dialogs --------------------------------------------------------------

void CAreaViewProgrammer::OpenEffectDialog(std::uint32_t feature)
{
    // With Knockout on, the same button acts on the attribute at once and no dialog opens.
    if (m_dashboard->GetButton(CBaseDashboardProgrammer::kKnockout)) {
        m_programmer->KnockoutAttribute(feature);
        return;
    }
    // Starting values for the dialog, in selection order. A change already in the programmer takes
    // precedence over the fixture's present value: if only the first of two fixtures has a change
    // for the feature, the list is that change followed by the second fixture's own value.
    std::vector<CArgument> values;
    const std::uint32_t count = m_selection ? m_selection->GetCount() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const CPrxSelectionFixtureItem* item = m_selection->GetItem(i);
        CPrxFixtureSub* fixture = item ? item->GetFixture() : nullptr;
        if (fixture == nullptr)
            continue;
        const CPrxProgrammerStream* stream = m_programmer->FindStream(fixture);
        const std::int32_t change = stream ? stream->FindChangeIndex(feature) : -1;
        if (change >= 0)
            values.push_back(stream->GetChange(static_cast<std::uint32_t>(change))->GetValue());
        else
            values.push_back(fixture->GetValue(static_cast<std::int32_t>(feature)));
    }
    auto* dialog = new CDialogFx(this, m_options, feature, values);
    dialog->SetOnChange(this, &CAreaViewProgrammer::OnFxDialogChange);
    // The pointer is stored before the dialog opens, because OnControl and OnDialogClosed
    // recognise a dialog by it alone. Intensity and iris effects share m_effectDialog, which is
    // why their values are sent under the feature the dialog itself reports.
    if (feature == Feature::Shape)
        m_shapeDialog = dialog;
    else if (feature == Feature::ColourMixFx)
        m_colourEffectDialog = dialog;
    else
        m_effectDialog = dialog;
    OpenDialog(dialog, true);
}

void CAreaViewProgrammer::OpenColourDialog()
{
    // Black, every component 0 (the alpha as well), when nothing is selected.
    CColourValue colour;
    for (int component = 0; component < CColourValue::kComponentCount; ++component)
        colour.SetFraction(static_cast<CColourValue::Component>(component), 0.0f);
    // The first selected fixture alone gives the starting colour; the others are not looked at.
    if (m_selection && m_selection->GetCount() > 0) {
        const CPrxSelectionFixtureItem* item = m_selection->GetItem(0);
        if (const CPrxFixtureSub* fixture = item ? item->GetFixture() : nullptr)
            colour = fixture->GetValue(Feature::ColourRgb).GetColourAt(0);
    }
    auto* dialog = new CDialogProgrammerColour(this, m_hub);
    m_colourDialog = dialog;
    dialog->SetColour(colour);
    // Connected after SetColour, so that the starting colour cannot come back as a change and be
    // sent to the fixtures before the user has touched anything.
    dialog->SetOnChange(this, &CAreaViewProgrammer::OnColourDialogChange);
    OpenDialog(dialog, true);
}

// No change callback is connected and OnControl does not know this dialog. The view keeps the
// pointer only to recognise the closing.
void CAreaViewProgrammer::OpenFanDialog()
{
    m_fanDialog = new CDialogProgrammerFan(this, m_hub);
    OpenDialog(m_fanDialog, true);
}

// Has to run while the dialog still exists, since its final values are read here. Each pointer is
// cleared afterwards, so that OnControl no longer compares with or reads from a closed dialog.
void CAreaViewProgrammer::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog == nullptr)
        return;
    if (dialog == m_colourDialog) {
        if (result == 1 && m_dashboard) {
            CArgument colour;
            colour.SetColour(m_colourDialog->GetColour());
            SendValue(Feature::ColourRgb, colour);
            SendValue(Feature::ColourCmy, colour);
        }
        m_colourDialog = nullptr;
    } else if (dialog == m_shapeDialog) {
        SendValues(Feature::Shape, m_shapeDialog->GetValues());
        m_shapeDialog = nullptr;
    } else if (dialog == m_effectDialog) {
        SendValues(m_effectDialog->GetFeature(), m_effectDialog->GetValues());
        m_effectDialog = nullptr;
    } else if (dialog == m_colourEffectDialog) {
        SendValues(Feature::ColourMixFx, m_colourEffectDialog->GetValues());
        m_colourEffectDialog = nullptr;
    } else if (dialog == m_fanDialog) {
        m_fanDialog = nullptr;
    }
}

// Cut and copy put the programmer streams of the selected fixtures on the
// clipboard (cut removes nothing); paste hands the stream previews on the
// clipboard, in turn, to the selected fixtures through the dashboard
// programmer.
void CAreaViewProgrammer::OnCommand(int code, bool& handled)
{
    if (handled)
        return;
    if (code != kCommandCut && code != kCommandCopy && code != kCommandPaste)
        return;
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard || !m_selection || !m_programmer)
        return;
    // From here the command counts as handled, even when the clipboard is empty or no selected
    // fixture has a stream to copy.
    handled = true;
    if (code == kCommandPaste) {
        if (clipboard->GetCount() > 0)
            Paste(*clipboard);
        return;
    }
    // The old content goes first, so a copy replaces the clipboard. Selected fixtures without a
    // programmer stream add no item, and the clipboard stays empty if none has one.
    clipboard->Clear();
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i) {
        if (const CPrxProgrammerStream* stream = m_programmer->FindStream(m_selection->GetFixture(i))) {
            CClipboardItem item;
            item.SetStreamPreview(*stream);
            clipboard->Add(item);
        }
    }
}

// Reads the selection without a test of its own; OnCommand has made it before calling. The number
// of selected fixtures is passed on so that the previews can be dealt out to that many.
void CAreaViewProgrammer::Paste(const CPrxClipboard& clipboard)
{
    const std::vector<CStreamPreview> previews = clipboard_paste::CollectPreviews(clipboard, m_selection->GetCount());
    if (!previews.empty() && m_dashboard)
        m_dashboard->PastePreviews(previews);
}

// ---- Notifications --------------------------------------------------------

void CAreaViewProgrammer::SetVisible(bool visible)
{
    // The base class goes first because the loop reads IsVisible afterwards. The loop then leaves
    // only the current page's controls visible, whatever happened to the children before.
    CAreaBezel::SetVisible(visible);
    for (const SControl& control : m_controls)
        control.area->SetVisible(control.group == GetCurrentGroup() && IsVisible());
}

void CAreaViewProgrammer::OnVisibilityChanged()
{
    if (IsVisible()) {
        // All subjects are observed first and only then handled with notification 0, which stands
        // for a full refresh. The dashboard's turn also observes its wheels and fills m_wheelSet,
        // without which no wheel notification would be recognised.
        CSubject* subjects[] = {m_options, m_programmer, m_dashboard, m_patterns};
        for (CSubject* subject : subjects)
            if (subject)
                Observe(subject);
        for (CSubject* subject : subjects)
            if (subject)
                OnNotify(subject, 0);
        RefreshAllControls();
        return;
    }
    subject_lists::Unobserve(*this, m_options, m_programmer, m_dashboard, m_patterns);
    for (CSubject* wheel : m_wheelSet)
        Unobserve(wheel);
    // Both sets are emptied along with the observation, so a later tick finds no wheel that is no
    // longer observed. Showing the view again fills them from scratch.
    m_wheelSet.clear();
    m_staleWheels.clear();
    m_pageSet->Clear(this);
}

// Finds the source of a notification by comparing pointers, then by membership in the wheel and
// page sets, as those hold a changing number of subjects. Each notification is handled by one
// branch.
void CAreaViewProgrammer::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (subject == nullptr)
        return;
    if (subject == m_options) {
        if (notification == 0 || notification == kNotifyLanguage)
            SetCaptions();
        else if (notification == kNotifyScreenSize)
            for (std::uint32_t feature : {Feature::Colour1, Feature::Colour2, Feature::Colour3, Feature::Gobo1,
                                          Feature::Gobo2, Feature::Gobo3})
                if (CAreaBelt* belt = GetBelt(feature))
                    belt->Invalidate();
        return;
    }
    if (subject == m_programmer) {
        // RefreshControls sets visibility and colours before RefreshValues fills in the values of
        // the same page.
        if (notification == 0 || notification == kNotifyList) {
            RefreshControls(GetCurrentGroup());
            RefreshValues();
        }
        return;
    }
    if (subject == m_dashboard) {
        if (notification == 0) {
            RefreshPageButtons();
            // Wheel notifications are told from others by membership in this set, so it has to be
            // filled before any of them can have an effect.
            m_dashboard->ObserveWheels(this, m_wheelSet);
        } else if ((notification >= kNotifyLamp && notification < kNotifyHeld) ||
                   notification == CPrxDashboardProgrammer::kNotifyGroup) {
            // A lamp changed, or the page did: the dashboard tells a new page apart.
            RefreshAllControls();
            RefreshValues();
            Layout();
            m_pad->SetFine(m_dashboard->GetButton(CBaseDashboardProgrammer::kShift));
        } else if (notification >= kNotifyHeld) {
            RefreshPageButtons();
        }
        return;
    }
    if (subject == m_patterns) {
        if (notification == 0 || notification == kNotifyList) {
            m_patterns->ObservePages(this, m_pageSet);
            // The number of pages matters only to the gobo 1 belt of a matrix layer. Refreshing
            // that wheel leads to RefreshGoboPatterns, which sets the new count. On other pages
            // nothing needs doing.
            if (GetCurrentGroup() == kGobo && m_dashboard)
                if (CPrxDashboardProgWheel* wheel = m_dashboard->FindWheel(Feature::Gobo1))
                    RefreshWheel(wheel);
        }
        return;
    }
    if (m_wheelSet.count(subject) != 0) {
        // Tested before anything reads the wheel. It also leaves the stale set, otherwise the next
        // tick would still find it there.
        if (notification == kNotifyRelease) {
            m_wheelSet.erase(subject);
            m_staleWheels.erase(subject);
            Unobserve(subject);
            return;
        }
        // Value changes are only marked here and drawn by the next tick. Twenty changes of one
        // wheel between two ticks cost one refresh. The insert reports whether the wheel was new,
        // so ticks are woken for the first of them only.
        if (notification == CPrxDashboardProgWheel::kNotifyValue) {
            if (m_staleWheels.insert(subject).second)
                WakeTicks();
            return;
        }
        RefreshWheel(static_cast<CPrxDashboardProgWheel*>(subject));
        return;
    }
    if (m_pageSet->Contains(subject)) {
        // A page whose patterns changed concerns the gobo 2 belt, so that wheel is refreshed,
        // which sets its entry count through RefreshGoboPatterns.
        if ((notification == 0 || notification == kNotifyList) && GetCurrentGroup() == kGobo && m_dashboard)
            if (CPrxDashboardProgWheel* wheel = m_dashboard->FindWheel(Feature::Gobo2))
                RefreshWheel(wheel);
    }
}

void CAreaViewProgrammer::SetCaptions()
{
    for (std::int32_t group = 0; group < kGroupCount; ++group)
        m_pageButtons[group]->SetText(kPageCaptions[group], true);
    m_clear->SetText("Clear", true);
    for (const SControl& control : m_controls) {
        switch (control.kind) {
        case kFader:
            static_cast<CAreaFaderSoft*>(control.area)->SetText(control.caption, control.translate, control.upperCase);
            break;
        case kBelt: static_cast<CAreaBelt*>(control.area)->SetCaption(control.caption); break;
        case kPad: break;
        // The remaining kinds are all buttons, and the cast relies on it: a new kind that is not a
        // button needs a case of its own.
        default: static_cast<CAreaButton*>(control.area)->SetText(control.caption, control.translate); break;
        }
    }
    // Labelled captions come back with the next wheel refresh.
    if (m_dashboard)
        for (std::int32_t n = 0; n < CPrxDashboardProgrammer::kWheelCount; ++n)
            if (CPrxDashboardProgWheel* wheel = m_dashboard->GetWheel(n))
                RefreshWheel(wheel);
}

CColourRgba CAreaViewProgrammer::ActiveOrText(bool active) const
{
    return active ? kActiveColour : GetTextColour();
}

bool CAreaViewProgrammer::IsWheelActive(std::uint32_t feature) const
{
    return m_dashboard && m_dashboard->IsWheelActive(static_cast<std::int32_t>(feature));
}

void CAreaViewProgrammer::RefreshPageButtons()
{
    if (!m_dashboard)
        return;
    // Dashboard button numbers of the eight pages and Clear. Each number other than kClear becomes
    // an index by subtracting kFirstPage, so the table may hold only kClear and the eight numbers
    // from kFirstPage on.
    const std::int32_t order[] = {13, 12, 14, 15, 16, 17, 18, 19, 11};
    for (std::int32_t button : order) {
        CAreaButtonSoft* area = button == CBaseDashboardProgrammer::kClear
                                    ? m_clear
                                    : m_pageButtons[button - CBaseDashboardProgrammer::kFirstPage];
        area->SetPressed(m_dashboard->IsPressed(button));
        area->SetOn(m_dashboard->GetButton(button));
        area->SetTextColour(ActiveOrText(m_dashboard->IsActive(button)));
    }
}

// Sets what does not depend on a wheel's values: visibility and the active colour. It works for a
// page that is not current too, whose controls it hides. Home, Flip, Fanning and Pick fall to the
// default case and keep their colour.
void CAreaViewProgrammer::RefreshControls(std::int32_t group)
{
    RefreshPageButtons();
    const bool current = group == GetCurrentGroup();
    for (const SControl& control : m_controls) {
        if (control.group != group)
            continue;
        control.area->SetVisible(current && IsVisible());
        const bool active = IsWheelActive(control.feature);
        switch (control.kind) {
        case kFader: {
            auto* fader = static_cast<CAreaFaderSoft*>(control.area);
            // A fader with an emitter shows that colour while active: RED turns red, and takes the
            // text colour when inactive. A fader without one, such as DIMM, uses the common active
            // colour instead.
            if (control.emitter.GetAlpha() != 0)
                fader->SetGraphColour(active ? control.emitter : GetTextColour());
            else
                fader->SetGraphColour(ActiveOrText(active));
            break;
        }
        case kBelt: static_cast<CAreaBelt*>(control.area)->SetActive(active); break;
        case kPad:
            m_pad->SetHighlight(active);
            if (m_dashboard)
                m_pad->SetFine(m_dashboard->GetButton(CBaseDashboardProgrammer::kShift));
            break;
        case kEffect:
        case kTrigger: control.area->SetTextColour(ActiveOrText(active)); break;
        case kToggle:
            // The Shutter button's colours come with its wheel.
            if (control.feature != Feature::Shutter)
                control.area->SetTextColour(ActiveOrText(active));
            break;
        default: break;
        }
    }
}

void CAreaViewProgrammer::RefreshAllControls()
{
    for (std::int32_t group = 0; group < kGroupCount; ++group)
        RefreshControls(group);
}

// Keeps the first appearance of each level and its order: 0.5, 0.5, 0.2 gives 0.5, 0.2. Fixtures
// at the same level thus share one mark, and a wheel without values gives an empty list. The
// comparison is exact, so levels that differ slightly both stay.
std::vector<float> CAreaViewProgrammer::DistinctLevels(const CPrxDashboardProgWheel& wheel)
{
    std::vector<float> levels;
    for (std::uint32_t i = 0; i < wheel.GetCount(); ++i) {
        const float level = wheel.GetValue(i).GetFloat();
        if (std::find(levels.begin(), levels.end(), level) == levels.end())
            levels.push_back(level);
    }
    return levels;
}

// Looks only at changes in the programmer, not at the fixtures' present values. With three
// fixtures holding no change, shape 3 and shape 5, the result is 3, or 5 when the last one is
// asked for. It is 0 when no selected fixture has a change for the attribute.
std::int32_t CAreaViewProgrammer::EffectShape(std::uint32_t attribute, bool last) const
{
    std::int32_t shape = 0;
    const std::uint32_t count = m_selection && m_programmer ? m_selection->GetCount() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const CPrxSelectionFixtureItem* item = m_selection->GetItem(i);
        const CPrxProgrammerStream* stream = item ? m_programmer->FindStream(item->GetFixture()) : nullptr;
        const std::int32_t change = stream ? stream->FindChangeIndex(attribute) : -1;
        if (change < 0)
            continue;
        shape = stream->GetChange(static_cast<std::uint32_t>(change))->GetValue().GetShape().GetShape();
        if (!last)
            break;
    }
    return shape;
}

// Shape 0 gives an empty picture, which BindControl sets like any other and so removes the icon of
// an earlier effect.
CQuorvixImage CAreaViewProgrammer::EffectIcon(std::int32_t shape) const
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (glyphs == nullptr || shape == 0)
        return CQuorvixImage();
    return glyphs->GetImage("shape", CFxValue::GetShapeName(shape), 32);
}

// True as soon as one selected fixture has a programmer position other than 0, 0. Positions that
// are no coordinate, and fixtures without a position change, do not count, so Home is offered only
// where it would alter something.
bool CAreaViewProgrammer::HomeEnabled() const
{
    const std::uint32_t count = m_selection && m_programmer ? m_selection->GetCount() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const CPrxSelectionFixtureItem* item = m_selection->GetItem(i);
        const CPrxProgrammerStream* stream = item ? m_programmer->FindStream(item->GetFixture()) : nullptr;
        const std::int32_t change = stream ? stream->FindChangeIndex(Feature::Position) : -1;
        if (change < 0)
            continue;
        const CArgument value = stream->GetChange(static_cast<std::uint32_t>(change))->GetValue();
        if (value.GetKind() == ArgumentKind::Coordinate && !(value.GetCoordinate() == CCoordinate(0, 0)))
            return true;
    }
    return false;
}

// Carries a wheel's state into one control. With wheelRefresh set the wheel itself was refreshed,
// so colours and labels are set too; without it, as RefreshValues calls it, mostly the enabled
// state and the values are. Only setters are used here, so nothing is meant to travel back to the
// dashboard.
void CAreaViewProgrammer::BindControl(const SControl& control, CPrxDashboardProgWheel& wheel, bool wheelRefresh)
{
    const bool active = wheel.IsActive();
    const CColourRgba textColour = wheel.IsVisible() ? kEncoderColour : GetTextColour();
    switch (control.kind) {
    case kFader: {
        auto* fader = static_cast<CAreaFaderSoft*>(control.area);
        if (wheelRefresh) {
            if (control.emitter.GetAlpha() != 0)
                fader->SetGraphColour(active ? control.emitter : GetTextColour());
            else
                fader->SetGraphColour(ActiveOrText(active));
            fader->SetTextColour(textColour);
            // An empty label leaves the caption that SetCaptions gave the fader, so a custom fader
            // keeps its CUS number until its wheel has a name.
            if (control.labelled && !wheel.GetLabel().empty())
                fader->SetText(wheel.GetLabel(), false, false);
        }
        fader->SetEnabled(wheel.IsEnabled());
        std::vector<float> levels = DistinctLevels(wheel);
        fader->SetLevels(levels);
        break;
    }
    case kToggle:
    case kTrigger: {
        auto* button = static_cast<CAreaButton*>(control.area);
        if (wheelRefresh)
            button->SetTextColour(ActiveOrText(active));
        button->SetEnabled(wheel.IsEnabled());
        // The first value decides for the whole selection, and a wheel without values shows as
        // off.
        if (control.kind == kToggle)
            button->SetOn(wheel.GetCount() > 0 && wheel.GetValue(0).GetBool());
        break;
    }
    case kEffect: {
        auto* button = static_cast<CAreaButton*>(control.area);
        // A wheel refresh takes the shape of the first fixture that has one, a values refresh that
        // of the last.
        const std::int32_t shape = EffectShape(control.feature, !wheelRefresh);
        if (wheelRefresh)
            button->SetTextColour(ActiveOrText(active));
        button->SetEnabled(wheel.IsEnabled());
        button->SetIcon(EffectIcon(shape));
        // The intensity button shows its text only while there is no shape, so text and icon
        // replace each other. The colour mix button goes by the wheel's activity instead, and the
        // other effect buttons keep their caption.
        if (control.feature == Feature::IntensityFx)
            button->SetText(shape == 0 ? "FX" : "", false);
        else if (control.feature == Feature::ColourMixFx && wheelRefresh)
            button->SetText(active ? "" : "FX", false);
        break;
    }
    case kBelt: {
        auto* belt = static_cast<CAreaBelt*>(control.area);
        belt->SetEnabled(wheel.IsEnabled());
        // Also on a values refresh: the belt rebuilds only when the
        // personality or its mirrored wheel changed.
        belt->SetPersonality(wheel.GetPersonality());
        if (wheelRefresh) {
            belt->SetTextColour(textColour);
            belt->SetActive(active);
        }
        // Comes after SetPersonality, because the value is looked up among the entries built for
        // that personality. The silent flag is essential: without it the refresh would call
        // OnBeltPick and send the value back to the dashboard as if the user had picked it.
        belt->SetValue(wheel.GetCount() > 0 ? wheel.GetValue(0) : CArgument(), true);
        break;
    }
    case kPad: {
        if (wheelRefresh)
            m_pad->SetHighlight(active);
        m_pad->SetEnabled(wheel.IsEnabled());
        // Only coordinates become points. A position wheel holding other kinds of value, or none,
        // gives an empty pad.
        std::vector<CTaggedValue> points;
        for (std::uint32_t i = 0; i < wheel.GetCount(); ++i)
            if (wheel.GetValue(i).GetKind() == ArgumentKind::Coordinate)
                points.emplace_back(wheel.GetValue(i).GetCoordinate());
        m_pad->SetValues(points);
        break;
    }
    default: break;
    }
}

// Serves the three buttons with wheel -1, which BindControl never reaches. Home depends on what
// the programmer holds, so it has to be worked out again whenever positions may have changed.
void CAreaViewProgrammer::RefreshPositionExtras()
{
    if (!m_dashboard)
        return;
    if (CArea2* home = FindControl(kPosition, Feature::Position, kHome))
        home->SetEnabled(HomeEnabled());
    if (CArea2* flip = FindControl(kPosition, Feature::Parked, kFlip))
        flip->SetEnabled(m_dashboard->IsWheelEnabled(Feature::Shape));
    if (CArea2* fanning = FindControl(kPosition, Feature::Parked, kFanning))
        fanning->SetEnabled(m_dashboard->IsWheelEnabled(Feature::Position));
}

void CAreaViewProgrammer::RefreshGoboPatterns()
{
    // A matrix layer: the gobo 1 belt lists the pattern pages, the gobo 2
    // belt the patterns of the page the gobo 1 value picks.
    CPrxDashboardProgWheel* gobo1 = m_dashboard ? m_dashboard->FindWheel(Feature::Gobo1) : nullptr;
    CAreaBelt* belt1 = GetBelt(Feature::Gobo1);
    CAreaBelt* belt2 = GetBelt(Feature::Gobo2);
    // For any other personality the belts keep the entries built from its wheel, and the page
    // logic below stays out of the way.
    if (!gobo1 || !belt1 || !belt2 || !m_patterns || !gobo1->GetPersonality().IsInternalMatrix())
        return;
    belt1->SetEntryCount(static_cast<std::int32_t>(m_patterns->GetPageCount()));
    // The gobo 1 value is a page index counted from 0: a value of 2 makes the second belt show the
    // patterns of the page at index 2. If the manager has no such page, the entry count of that
    // belt is left alone.
    const std::uint32_t page = gobo1->GetValue(0).GetUnsigned();
    belt2->SetPatternPage(static_cast<std::int32_t>(page));
    if (const CPrxPatternPage* patterns = m_patterns->GetPage(static_cast<std::int32_t>(page)))
        belt2->SetEntryCount(static_cast<std::int32_t>(patterns->GetPatternCount()));
}

void CAreaViewProgrammer::OnTick(double)
{
    // Woken again by the next wheel whose value moves.
    if (m_staleWheels.empty()) {
        // Ticks are given back one tick after the last refresh, since the stale set is found empty
        // only then.
        RestFromTicks();
        return;
    }
    // The set is taken out before the loop because RefreshWheel erases from m_staleWheels.
    // Iterating over a separate copy keeps the loop valid and leaves room for wheels that turn
    // stale meanwhile. The membership test skips those released in between.
    const std::set<CSubject*> stale = std::exchange(m_staleWheels, {});
    for (CSubject* wheel : stale)
        if (m_wheelSet.count(wheel) != 0)
            RefreshWheel(static_cast<CPrxDashboardProgWheel*>(wheel));
}

void CAreaViewProgrammer::RefreshWheel(CPrxDashboardProgWheel* wheel)
{
    // A refresh at once covers a pending one, so the next tick need not repeat it.
    if (wheel != nullptr)
        m_staleWheels.erase(wheel);
    if (!m_dashboard || wheel == nullptr)
        return;
    const std::int32_t group = GetCurrentGroup();
    // The position is compared with the records of the current page. Requiring it to be 0 or more
    // keeps a wheel without a position from matching the controls that carry -1.
    const std::int32_t index = m_dashboard->GetWheelPosition(wheel);
    for (const SControl& control : m_controls)
        if (control.group == group && control.wheel == index && index >= 0)
            BindControl(control, *wheel, true);
    if (group == kPosition && (index == 0 || index == 1))
        RefreshPositionExtras();
    // Follows the binding above, because it reads the enabled state that BindControl has just set.
    // Pick is offered when the first RGB or the first CMY fader is enabled; BuildControls creates
    // both, so neither lookup comes back empty.
    if (group == kColourMix && index <= 9)
        if (CArea2* pick = FindControl(kColourMix, Feature::ColourRgb, kPick))
            pick->SetEnabled(FindFader(kColourMix, Feature::ColourRgb)->IsEnabled() ||
                             FindFader(kColourMix, Feature::ColourCmy)->IsEnabled());
    // 0 and 5 are the wheels of the gobo 1 and gobo 2 belts, the two that list pages and patterns
    // for a matrix layer.
    if (group == kGobo && (index == 0 || index == 5))
        RefreshGoboPatterns();
}

// Binds the values of the current page without touching wheel colours or labels. Controls with
// wheel -1 are passed over and handled afterwards, once the faders they depend on have their
// enabled state.
void CAreaViewProgrammer::RefreshValues()
{
    if (!m_dashboard)
        return;
    const std::int32_t group = GetCurrentGroup();
    for (const SControl& control : m_controls) {
        if (control.group != group || control.wheel < 0)
            continue;
        if (CPrxDashboardProgWheel* wheel = m_dashboard->GetWheel(control.wheel))
            BindControl(control, *wheel, false);
    }
    if (group == kPosition)
        RefreshPositionExtras();
    if (group == kColourMix)
        if (CArea2* pick = FindControl(kColourMix, Feature::ColourRgb, kPick))
            pick->SetEnabled(FindFader(kColourMix, Feature::ColourRgb)->IsEnabled() ||
                             FindFader(kColourMix, Feature::ColourCmy)->IsEnabled());
}

// ---- Layout ---------------------------------------------------------------

void CAreaViewProgrammer::Layout()
{
    CAreaBezel::Layout();
    CRect inner = GetClientRect();
    inner.Inset(4);
    // At 100 pixels or less nothing is placed, and the controls keep their former rectangles until
    // there is room again.
    if (inner.GetHeight() <= 100)
        return;
    std::vector<CArea2*> column(m_pageButtons, m_pageButtons + kGroupCount);
    column.push_back(m_clear);
    CArea2::DistributeAreas(column, CRect(inner.GetX(), inner.GetY(), 80, inner.GetHeight()), 0, false);
    // Taken from the placed button rather than from the 80 above, so the page begins 2 pixels
    // right of where the column really ends.
    const std::int32_t x = m_pageButtons[0]->GetX() + m_pageButtons[0]->GetWidth() + 2;
    const CRect page(x, inner.GetY(), inner.GetWidth() - x, inner.GetHeight());
    // A page 400 wide gets gaps of 4 pixels; at 330 or less the gaps are dropped so that the
    // controls keep the width.
    const std::int32_t gap = page.GetWidth() > 330 ? 4 : 0;
    for (const SControl& control : m_controls)
        control.area->SetVisible(control.group == GetCurrentGroup() && IsVisible());
    LayoutPage(GetCurrentGroup(), page, gap);
}

// Places the controls of one page. The numbers given to area are positions in creation order
// within the page, not wheel numbers, and each case lists them in its comment. Several cases place
// a full row first and then correct single rectangles, so the order of those steps matters.
void CAreaViewProgrammer::LayoutPage(std::int32_t group, const CRect& page, std::int32_t gap)
{
    std::vector<CArea2*> areas;
    for (const SControl& control : m_controls)
        if (control.group == group)
            areas.push_back(control.area);
    auto area = [&](std::size_t n) { return n < areas.size() ? areas[n] : nullptr; };
    const std::int32_t bottom = page.GetY() + page.GetHeight();
    switch (group) {
    case kBeam: {
        // DIMM, dimmer FX, iris FX, Shutter, IRIS, FOCS, ZOOM, FROS, ST L, ST P, ST R.
        CArea2* dimm = area(0);
        CArea2* dimmFx = area(1);
        CArea2* irisFx = area(2);
        CArea2* shutter = area(3);
        CArea2* iris = area(4);
        CArea2* stl = area(8);
        CArea2* stp = area(9);
        CArea2* str = area(10);
        CArea2::DistributeAreas({dimm, iris, area(5), area(6), area(7), stl, stp, str}, page, gap, true);
        // Remembered for the Position page, whose Speed fader takes the same width. It keeps the
        // value from the last time the Beam page was laid out.
        m_beamFaderWidth = area(7)->GetWidth();
        // A button 60 high under the three strobe faders, from the left edge of the first to the
        // right edge of the last: with edges at 300 and 380 and a width of 36 it is 116 wide. It
        // is placed while the strobes still have their full height, because its position is taken
        // from their bottom; the loop after it shortens them.
        shutter->SetRect(CRect(stl->GetX(), str->GetBottom() - 60, str->GetX() + str->GetWidth() - stl->GetX(), 60));
        for (CArea2* strobe : {stl, stp, str})
            strobe->SetRect(CRect(strobe->GetX(), strobe->GetY(), strobe->GetWidth(),
                                  shutter->GetY() - gap - stl->GetY()));
        // The effect button is a square at the head of its fader, with the fader's width as side:
        // a fader 40 wide gets a button of 40 x 40. The fader then starts one gap below it and
        // still reaches the bottom of the page.
        for (auto [fader, fx] : {std::pair{dimm, dimmFx}, std::pair{iris, irisFx}}) {
            fx->SetRect(CRect(fader->GetX(), fader->GetY(), fader->GetWidth(), fader->GetWidth()));
            const std::int32_t top = fx->GetBottom() + gap;
            fader->SetRect(CRect(fader->GetX(), top, fader->GetWidth(), bottom - top));
        }
        break;
    }
    case kPosition: {
        // pad, Home, Flip, shape FX, Fanning, Speed.
        const CRect column(page.GetX() + page.GetWidth() - 70, page.GetY(), 70, page.GetHeight());
        CArea2::DistributeAreas({area(1), area(2), area(3), area(4)}, column, 4, false);
        CArea2* speed = area(5);
        // Worked out from the right: on a page at 86 and 400 wide the button column starts at 416,
        // a Speed fader 40 wide at 376, and the pad gets the remaining 290. The pad reads the new
        // position of Speed, so it comes last.
        speed->SetRect(CRect(column.GetX() - m_beamFaderWidth, page.GetY(), m_beamFaderWidth, page.GetHeight()));
        m_pad->SetRect(CRect(page.GetX(), page.GetY(), speed->GetX() - page.GetX(), page.GetHeight()));
        break;
    }
    case kColourMix: {
        // Relies on BuildControls having made the ten faders first, followed by Pick and FX.
        std::vector<CArea2*> faders(areas.begin(), areas.begin() + 10);
        CArea2::DistributeAreas(faders, page, gap, true);
        CArea2* red = faders[0];
        CArea2* uv = faders[6];
        // Half the span of the seven emitter faders, less the gap between the two buttons. With
        // RED at 86, UV at 326 and 36 wide and a gap of 4, each gets 136: Pick runs from 86 to 222
        // and FX from 226 to 362, the right edge of UV.
        const std::int32_t width = (uv->GetX() + uv->GetWidth() - gap - red->GetX()) / 2;
        CArea2* pick = area(10);
        CArea2* fx = area(11);
        pick->SetRect(CRect(red->GetX(), faders[5]->GetBottom() - 60, width, 60));
        fx->SetRect(CRect(pick->GetX() + pick->GetWidth() + gap, pick->GetY(), width, 60));
        // Only the emitter faders are shortened to make room for the buttons; cyan, magenta and
        // yellow keep the full height. The height is reckoned from the buttons, which must be
        // placed already.
        for (std::size_t n = 0; n < 7; ++n)
            faders[n]->SetRect(
                CRect(faders[n]->GetX(), red->GetY(), faders[n]->GetWidth(), pick->GetY() - gap - red->GetY()));
        break;
    }
    case kColourFix: {
        // belts 1..3, SCRL 1, RAND 1, SCRL 2, RAND 2, SCRL 3, RAND 3, CTC.
        const std::vector<CRect> columns =
            Distribute({area(0), area(3), area(4), area(1), nullptr, area(2), nullptr, area(9)}, page, gap, true);
        // The two empty columns each take a pair: SCRL and RAND of the second wheel share column
        // 4, those of the third column 6. The first wheel's pair has full columns of its own.
        CArea2::DistributeAreas({area(5), area(6)}, columns[4], gap, false);
        CArea2::DistributeAreas({area(7), area(8)}, columns[6], gap, false);
        break;
    }
    case kGobo: {
        // belts 1..3, SCRL, ROT1, ROT2, ROT3, INDX, SHAK.
        const std::vector<CRect> columns =
            Distribute({area(0), nullptr, area(4), area(7), area(1), area(5), area(2), area(6)}, page, gap, true);
        // SCRL and SHAK share the column left empty next to the first belt.
        CArea2::DistributeAreas({area(3), area(8)}, columns[1], gap, false);
        break;
    }
    case kCustom:
    case kFrame: CArea2::DistributeAreas(areas, page, gap, true); break;
    case kMisc: {
        // prism, SCRL, ROTA, INDX, BRRL, Lamp On, Lamp Off, Reset, Display,
        // LAD, Stand Alone, Fog, Fan, macro.
        const std::vector<CRect> columns = Distribute(
            {area(0), area(1), area(2), area(3), area(13), area(4), nullptr, nullptr, nullptr}, page, gap, true);
        // Columns 7 and 8 are joined for the six buttons. The width runs to the right edge of the
        // page instead of adding two columns, so pixels left over by the division are used as
        // well.
        const CRect buttons(columns[7].GetX(), page.GetY(), page.GetX() + page.GetWidth() - columns[7].GetX(),
                            page.GetHeight());
        CArea2::DistributeAreas({area(5), area(6), area(7), area(10), area(8), area(9)}, buttons, 4, false);
        // Fog and Fan share column 6.
        CArea2::DistributeAreas({area(11), area(12)}, columns[6], 4, false);
        break;
    }
    default: break;
    }
}
