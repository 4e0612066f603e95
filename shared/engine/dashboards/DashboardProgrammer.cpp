/*
 * Keeps the state of the programmer panel: the latched mode buttons, the attribute pages and the
 * wheels a page labels. Presses come in through SetPressed, which toggles a mode, runs a function
 * or changes the page; SetButton then does the lighting, the notices and the switching off of
 * rival modes. Changes of the programmer's content are not shown at once: a dirty flag is set and
 * the next Tick refreshes the active marks and the wheels, so several changes share one refresh.
 * Connect looks up the other parts and creates the wheels; until then a page has no wheels to
 * write to.
 */
#include "engine/dashboards/DashboardProgrammer.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/commandline/CommandLine.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardProgWheel.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionCue.h"
#include "engine/selection/SelectionCuelist.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <algorithm>

namespace {

// Bases to which the button number is added: for button 7 the notices are 607 for lit, 707 for
// pressed and 1007 for active. The press and lit triggers below are formed the same way, 44 and 64
// for that button.
constexpr uint32_t kNotifyLit = 600;
constexpr uint32_t kNotifyPressed = 700;
constexpr uint32_t kNotifyActive = 1000;
constexpr int32_t kPressTrigger = 37;
constexpr int32_t kLitTrigger = 57;
constexpr int32_t kClearOnTrigger = 68;
constexpr int32_t kColourRgb = 14;
// Passed to HasAttribute where a wheel does not ask for a function of its own.
constexpr int32_t kAnyFunction = 63;
// The range of custom attributes whose wheel labels come from the selected fixtures instead of the
// page table.
constexpr int32_t kFirstCustom = 52;
constexpr int32_t kLastCustom = 59;

// What a page writes into a wheel; a null label leaves the wheel as it is.
struct WheelLayout
{
    const char* label;
    int32_t attribute;
};

struct PageLayout
{
    WheelLayout wheels[CDashboardProgrammer::kWheelCount];
    // How many wheels scrolling takes into account. It is not the number of labelled wheels: the
    // first page labels eleven and has 8 here.
    uint32_t inUse;
};

// Blanks a wheel. Attribute 60 stands for none, so RefreshWheels does not show such a wheel as
// active.
constexpr WheelLayout kEmpty = {"", 60};
// Used for the last wheel on the pages that do not set it: once the seventh page has written "LAD"
// there, it stays on the following pages.
constexpr WheelLayout kKeep = {nullptr, 60};

// Indexed by attribute group, then by wheel number. On the position, colour and frame pages the
// place in the row also selects the component a wheel works: "Cyan" has to stay at number 7,
// because a wheel takes its component from its number and not from its label.
const PageLayout kPages[CBaseDashboardProgrammer::kGroupCount] = {
    {{{"Intensity", 3}, {"Iris", 6}, {"Focus", 8}, {"Zoom", 9}, {"Frost", 10}, {"Strobe Linear", 11},
      {"Strobe Pulse", 12}, {"Strobe Random", 13}, {"Shutter", 5}, {"FX", 4}, {"FX", 7}, kEmpty, kEmpty, kKeep},
     8},
    {{{"Pan", 0}, {"Tilt", 0}, {"Speed", 2}, {"FX", 1}, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, {"Position", 0},
      kEmpty, kEmpty, kEmpty, kKeep},
     3},
    {{{"Red", 14}, {"Green", 14}, {"Blue", 14}, {"Cold", 14}, {"Warm", 14}, {"Amber", 14}, {"UV", 14},
      {"Cyan", 16}, {"Magenta", 16}, {"Yellow", 16}, {"FX", 15}, kEmpty, kEmpty, kKeep},
     10},
    {{{"1", 17}, {"Scroll 1", 20}, {"Random 1", 23}, {"2", 18}, {"Scroll 2", 21}, {"Random 2", 24}, {"3", 19},
      {"Scroll 3", 22}, {"Random 3", 25}, {"CTC", 26}, kEmpty, kEmpty, kEmpty, kKeep},
     10},
    {{{"1", 27}, {"Scroll 1", 33}, {"Shake 1", 35}, {"Rotation 1", 28}, {"Index", 34}, {"2", 29},
      {"Rotation 2", 30}, {"3", 31}, {"Rotation 3", 32}, kEmpty, kEmpty, kEmpty, kEmpty, kKeep},
     9},
    {{{"CUS1", 52}, {"CUS2", 53}, {"CUS3", 54}, {"CUS4", 55}, {"CUS5", 56}, {"CUS6", 57}, {"CUS7", 58},
      {"CUS8", 59}, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kKeep},
     8},
    {{{"Prism", 36}, {"SCRL", 37}, {"ROTA", 39}, {"INDX", 40}, {"Macro", 50}, {"BARR", 49}, {"Fog", 44},
      {"Fan", 45}, {"Lamp On", 41}, {"Lamp Off", 42}, {"Reset", 43}, {"Stand Alone", 47}, {"Display", 48},
      {"LAD", 46}},
     8},
    {{{"1", 51}, {"2", 51}, {"3", 51}, {"4", 51}, {"5", 51}, {"6", 51}, {"7", 51}, {"8", 51}, {"Rota", 51},
      kEmpty, kEmpty, kEmpty, kEmpty, kKeep},
     9},
};

// The buttons a mode switches off when it is turned on, in order.
const std::vector<int32_t>& ExcludedBy(int32_t button)
{
    // The vectors are static because the function returns a reference, which has to outlive the
    // call. The lists are not mirror images: lighting 5 switches 0 off, while lighting 0 leaves 5
    // alone.
    static const std::vector<int32_t> kNone;
    static const std::vector<int32_t> kRelease = {1, 6, 7, 2};
    static const std::vector<int32_t> kKnockout = {0, 6, 7, 2};
    static const std::vector<int32_t> kRename = {5, 0, 1, 6, 7};
    static const std::vector<int32_t> kEdit = {2, 0, 1, 6, 7};
    static const std::vector<int32_t> kLoad = {0, 1, 7, 2};
    static const std::vector<int32_t> kRecord = {0, 6, 1, 2};
    switch (button) {
    case 0: return kRelease;
    case 1: return kKnockout;
    case 2: return kRename;
    case 5: return kEdit;
    case 6: return kLoad;
    case 7: return kRecord;
    // The remaining buttons, such as Shift, Blind and the attribute pages, can be lit together
    // with any mode.
    default: return kNone;
    }
}

// The attribute group behind each active entry 12..19, entry 13 first.
constexpr std::pair<int32_t, int32_t> kActiveOrder[] = {{13, 1}, {12, 0}, {14, 2}, {15, 3},
                                                        {16, 4}, {17, 5}, {18, 6}, {19, 7}};

} // namespace

CDashboardProgrammer::CDashboardProgrammer(CEngine* engine)
    : CEnginePart(engine, EObjectType::DashboardProgrammer)
    , m_engine(engine)
{
}

// Defined here, where the wheel class is complete, because destroying the owned wheels needs its
// full type.
CDashboardProgrammer::~CDashboardProgrammer() = default;

void CDashboardProgrammer::Connect()
{
    if (m_engine) {
        m_programmer = m_engine->GetProgrammer();
        m_selection = m_engine->GetSelectionFixture();
        m_commandLine = m_engine->GetCommandLine();
        m_display = m_engine->GetDashboardDisplay();
    }
    m_connected = true;
    SetButton(kFirstPage, true);
    // The wheels are created once and keep their place, since the index in this list is the
    // wheel's number.
    if (m_wheels.empty())
        for (int32_t n = 0; n < kWheelCount; ++n)
            m_wheels.push_back(std::make_unique<CDashboardProgWheel>(this, m_engine));
    // Called directly, because SetAttributeGroup returns early for the group already held and
    // would leave the new wheels without labels.
    LayoutPage(m_group);
}

void CDashboardProgrammer::Disconnect()
{
    m_programmer = nullptr;
    m_selection = nullptr;
    m_commandLine = nullptr;
    m_display = nullptr;
    m_connected = false;
    // The wheels are kept and hold their own copies of some part pointers, so they have to be told
    // as well.
    for (const auto& wheel : m_wheels)
        wheel->Forget();
}

// ---------------------------------------------------------------------------
// Macros

void CDashboardProgrammer::OnMacro(const CMacro& macro)
{
    // Wheel macros pass through the panel, with the first index naming the wheel; a number without
    // a wheel is dropped.
    if (macro.GetObjectType() == EObjectType::DashboardProgWheel) {
        if (CDashboardProgWheel* wheel = GetWheel(macro.GetIndex0()))
            wheel->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::DashboardProgrammer)
        return;
    const int32_t first = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    CMacroBatch replies;
    // Copies the request, so the first value still names the button and the flag travels in the
    // second.
    auto replyFlag = [&](bool flag) {
        CMacro answer = macro;
        answer.SetValue2(CArgument::CArgumentOfBool(flag));
        replies.Add(answer);
    };
    switch (macro.GetCommand()) {
    case ECommand::SetValue:
        SetValueFor(macro);
        break;
    case kCommandWheelValue:
        if (CDashboardProgWheel* wheel = GetWheel(macro.GetIndex0()))
            wheel->SetValue(macro.GetValue());
        break;
    case ECommand::GetActive:
        replyFlag(IsActive(first));
        break;
    case kCommandGroup: {
        CMacro answer = macro;
        // Here the answer is the first value, so the request's values are cleared before it is
        // written.
        answer.ClearValues();
        answer.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_group)));
        replies.Add(answer);
        break;
    }
    case kCommandSetGroup:
        SetAttributeGroup(first);
        break;
    case kCommandLit:
        replyFlag(GetButton(first));
        break;
    case kCommandPressed:
        replyFlag(IsPressed(first));
        break;
    case kCommandPress:
        SetPressed(first, macro.GetValue2().GetBool());
        break;
    case ECommand::Set:
        // Only the Shift is held from the keyboard.
        if (first == kShift)
            HoldShift(macro.GetValue2().GetBool());
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CDashboardProgrammer::SetValueFor(const CMacro& macro)
{
    if (!m_programmer)
        return;
    const int32_t attribute = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    // A lit Knockout comes before the choice of fixtures: the attribute is knocked out, the value
    // is ignored and the mode goes off.
    if (GetButton(kKnockout)) {
        m_programmer->KnockoutAttribute(attribute);
        SetButton(kKnockout, false);
        return;
    }
    // Without an index the value goes to the whole selection. Otherwise the index is a place in
    // the selection, counted from zero: 2 sets the third selected fixture alone, and a place with
    // no fixture does nothing.
    const int32_t position = macro.GetIndex0();
    if (position == CMacro::kNoIndex) {
        m_programmer->SetValueForSelection(attribute, macro.GetValue2());
        return;
    }
    if (position < 0 || !m_selection)
        return;
    if (CFixtureSub* fixture = m_selection->GetFixture(static_cast<uint32_t>(position)))
        m_programmer->SetValueForFixture(fixture, attribute, macro.GetValue2());
}

// ---------------------------------------------------------------------------
// Buttons

void CDashboardProgrammer::RaisePress(int32_t button)
{
    // Raised for key-down and key-up alike, with the new state as its value, so the state has to
    // be stored before this is called.
    RaiseDashboardTrigger(m_engine, DashboardSource::kProgrammer, kPressTrigger + button,
                          CArgument::CArgumentOfBool(IsPressed(button)));
}

void CDashboardProgrammer::SetPressed(int32_t button, bool state)
{
    // A repeated state is dropped here, so a mode is not toggled twice by the same press.
    if (!IsButton(button) || IsPressed(button) == state)
        return;
    CBaseDashboardProgrammer::SetPressed(button, state);
    m_timers[static_cast<size_t>(button)].Start();
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyPressed + static_cast<uint32_t>(button)));
    RaisePress(button);

    switch (button) {
    // Release toggles on key-up, unlike the other modes, because a long hold means something else:
    // Tick then releases the playbacks and sets the flag, and the key-up must not latch the mode
    // afterwards.
    case kRelease:
        if (state)
            m_releaseLong = false;
        else if (!m_releaseLong)
            Invert(kRelease);
        break;
    case kKnockout:
    case kBlind:
    case kSwap:
        if (state)
            Invert(button);
        break;
    case kRename:
        if (state)
            PressRename();
        break;
    case kDump:
        if (state)
            PressDump();
        break;
    // These two work both as a latch and as a held key. A short tap toggles and the state stays;
    // after a long hold, which Tick marks, the key-up switches the button off.
    case kShift:
    case kHighlight: {
        bool& mark = button == kShift ? m_shiftLong : m_highlightLong;
        if (state) {
            // The on-screen button takes the Shift over from the keyboard.
            if (button == kShift)
                m_shiftHeld = false;
            mark = false;
            Invert(button);
        } else if (mark) {
            SetButton(button, false);
        }
        break;
    }
    case kEdit:
        if (state)
            PressEdit();
        break;
    case kLoad:
        if (state)
            PressLoad();
        break;
    case kRecord:
        if (state)
            PressRecord();
        break;
    case kClear:
        if (state && m_programmer)
            m_programmer->Clear();
        break;
    default:
        // The attribute pages.
        if (!state)
            break;
        // With Knockout lit a page button knocks out its whole attribute group and the page shown
        // stays as it is.
        if (GetButton(kKnockout)) {
            if (m_programmer)
                m_programmer->KnockoutGroup(button - kFirstPage);
            SetButton(kKnockout, false);
        } else {
            SetAttributeGroup(button - kFirstPage);
        }
        break;
    }
}

// The m_shiftHeld flag records that the keyboard lit the Shift, so a key-up undoes just that. A
// Shift latched on screen is not switched off by pressing and letting go of the key.
void CDashboardProgrammer::HoldShift(bool down)
{
    if (down) {
        // Key repeat sends the key down again: the first one counts.
        if (m_shiftHeld || GetButton(kShift))
            return;
        m_shiftHeld = true;
        SetButton(kShift, true);
        return;
    }
    if (!m_shiftHeld)
        return;
    m_shiftHeld = false;
    SetButton(kShift, false);
}

void CDashboardProgrammer::SetButton(int32_t button, bool on)
{
    // Setting the state already held returns at once, so callers can switch modes off without
    // asking first and without extra notices.
    if (!IsButton(button) || GetButton(button) == on)
        return;
    m_lit[static_cast<size_t>(button)] = on;
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyLit + static_cast<uint32_t>(button)));
    RaiseDashboardTrigger(m_engine, DashboardSource::kProgrammer, kLitTrigger + button, CArgument::CArgumentOfBool(on));
    // Calls itself for the rivals, but with false, and the off state looks up no list, so this
    // goes one level deep.
    if (on)
        for (int32_t excluded : ExcludedBy(button))
            SetButton(excluded, false);
    // The selection and the programmer are kept in step here, not where the key is pressed, so
    // that a change from any caller reaches them.
    if (button == kHighlight && m_selection)
        m_selection->SetHighlight(on);
    else if (button == kBlind && m_programmer)
        m_programmer->SetBlind(on);
}

void CDashboardProgrammer::Tick(double seconds)
{
    for (int32_t button = 0; button < kButtonCount; ++button) {
        // The timer is counted down just while the button is pressed, because the first test cuts
        // the second short.
        if (!IsPressed(button) || !m_timers[static_cast<size_t>(button)].CountDown(seconds))
            continue;
        switch (button) {
        case kHighlight:
            m_highlightLong = true;
            break;
        case kShift:
            m_shiftLong = true;
            break;
        // Acts while the button is still down. The mark comes first and makes SetPressed ignore
        // the key-up; a Release mode latched by an earlier tap is switched off too.
        case kRelease:
            m_releaseLong = true;
            ReleaseAllPlaybacks();
            SetButton(kRelease, false);
            break;
        default:
            break;
        }
    }
    if (m_dirty) {
        // Cleared first: a change made by an actionlist the refresh runs is
        // refreshed on the next tick.
        m_dirty = false;
        RefreshActive();
        RefreshWheels();
    }
}

// ---------------------------------------------------------------------------
// Mode functions

void CDashboardProgrammer::ReleaseAllPlaybacks()
{
    // Every playback but the background ones; nothing while the playback
    // manager is absent.
    if (!m_engine)
        return;
    if (CPlaybackManager* playbacks = m_engine->GetPlaybackManager())
        playbacks->ReleaseAll();
}

// On the pages listed the button sends a word to the display and latches nothing; on the others it
// toggles the rename mode.
void CDashboardProgrammer::PressRename()
{
    const char* text = nullptr;
    switch (m_display ? m_display->GetPage() : CBaseDashboardDisplay::kNoPage) {
    case 2: text = "group"; break;
    case 4: text = "palette"; break;
    case 7: text = "cuelist"; break;
    case 8: text = "cue"; break;
    case 12: text = "action"; break;
    default: break;
    }
    if (text)
        m_display->SendText(text, -1, -1);
    else
        Invert(kRename);
}

void CDashboardProgrammer::PressDump()
{
    // The state is read before it is inverted, so the word is typed when the mode is being
    // switched on and not when it goes off.
    if (!GetButton(kDump) && m_commandLine)
        m_commandLine->AddText("DUMP ");
    Invert(kDump);
}

void CDashboardProgrammer::PressEdit()
{
    const int32_t page = m_display ? m_display->GetPage() : CBaseDashboardDisplay::kNoPage;
    // On these two pages the button opens the follow-up and does not latch the edit mode.
    if (page == 6 || page == 7)
        m_display->ShowFollowUp();
    else
        Invert(kEdit);
}

void CDashboardProgrammer::PressLoad()
{
    const int32_t page = m_display ? m_display->GetPage() : CBaseDashboardDisplay::kNoPage;
    // The cue pages load the first selected cue.
    if (page == 7 || page == 8) {
        CSelectionCue* selection = m_engine ? m_engine->GetSelectionCue() : nullptr;
        if (const CCue* cue = selection ? selection->GetItem(0) : nullptr; cue && m_programmer)
            m_programmer->LoadCue(cue);
        // Returns even when no cue was loaded, so on the cue pages the load mode is not latched by
        // this button.
        return;
    }
    // With both of these display buttons lit, the current cue of the first selected cuelist is
    // loaded directly.
    if (m_display && m_display->IsLit(7) && m_display->IsLit(0)) {
        LoadCurrentCue();
        return;
    }
    Invert(kLoad);
}

void CDashboardProgrammer::LoadCurrentCue()
{
    CSelectionCuelist* selection = m_engine ? m_engine->GetSelectionCuelist() : nullptr;
    const CCuelist* cuelist = selection ? selection->GetItem(0) : nullptr;
    // A negative index means no current cue. It has to be caught before the cast below, which
    // would turn -1 into 4294967295.
    if (!cuelist || !m_programmer || cuelist->GetCurrentIndex() < 0)
        return;
    if (const CCue* cue = cuelist->GetCue(static_cast<uint32_t>(cuelist->GetCurrentIndex())))
        m_programmer->LoadCue(cue);
}

void CDashboardProgrammer::PressRecord()
{
    const int32_t page = m_display ? m_display->GetPage() : CBaseDashboardDisplay::kNoPage;
    // An empty programmer has nothing to store, so on the cue pages the button then falls through
    // and toggles the record mode as elsewhere.
    if ((page == 7 || page == 8) && m_programmer && !m_programmer->IsEmpty()) {
        // Without a selected cuelist the programmer goes into the first cue
        // of a new one, named by default; with one, nothing.
        CSelectionCuelist* selection = m_engine ? m_engine->GetSelectionCuelist() : nullptr;
        if (selection && selection->GetItem(0))
            return;
        if (CCueManager* cues = m_engine ? m_engine->GetCueManager() : nullptr)
            cues->AddAndStore(std::string());
        return;
    }
    Invert(kRecord);
}

// ---------------------------------------------------------------------------
// Pages and wheels

void CDashboardProgrammer::SetAttributeGroup(int32_t group)
{
    // A number outside the pages is moved to the nearest one: -3 becomes 0, and one past the end
    // becomes the last page.
    group = std::clamp(group, 0, kGroupCount - 1);
    if (group == m_group)
        return;
    m_group = group;
    Emit(kCommandGroup, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(group)));
    // Leaves exactly one page button lit. SetButton ignores the buttons that already have the
    // right state, so normally just the old and the new page send a notice.
    for (int32_t i = 0; i < kGroupCount; ++i)
        SetButton(kFirstPage + i, group == i);
    LayoutPage(group);
    // The layout has replaced labels and attributes, but the values and flags still belong to the
    // old page; the next Tick brings them up to date.
    MarkDirty();
}

void CDashboardProgrammer::NextAttributeGroup()
{
    // Goes round from the last page to the first, since the clamp in SetAttributeGroup would
    // otherwise hold it at the end.
    SetAttributeGroup(m_group >= kGroupCount - 1 ? 0 : m_group + 1);
}

void CDashboardProgrammer::PreviousAttributeGroup()
{
    SetAttributeGroup(m_group <= 0 ? kGroupCount - 1 : m_group - 1);
}

void CDashboardProgrammer::LayoutPage(int32_t group)
{
    if (group < 0 || group >= kGroupCount)
        return;
    const PageLayout& page = kPages[group];
    for (size_t n = 0; n < m_wheels.size(); ++n) {
        const WheelLayout& layout = page.wheels[n];
        // A null label keeps both the label and the attribute, whereas an empty label blanks the
        // wheel.
        if (!layout.label)
            continue;
        m_wheels[n]->SetLabel(layout.label);
        m_wheels[n]->SetAttribute(layout.attribute);
    }
    m_wheelsInUse = page.inUse;
    // The new page may use fewer wheels than the last one, so the start of the window may have to
    // move back.
    ClampWindow();
}

void CDashboardProgrammer::ClampWindow()
{
    const uint32_t per = m_wheelsPerWindow;
    // Finds the start of the last window that still holds a wheel in use: with 10 in use and 4 per
    // window, (9 / 4) * 4 = 8. Taking one off first avoids an empty window at exact multiples: 8
    // in use give 4, not 8. A window size of zero is caught before the division.
    const uint32_t lastStart = per == 0 || m_wheelsInUse <= per ? 0 : ((m_wheelsInUse - 1) / per) * per;
    m_firstWheel = std::clamp(m_firstWheel, 0, static_cast<int32_t>(lastStart));
}

// The delta counts wheels, so a step of one window is the window size, and a delta of 0 just
// applies the size and refreshes which wheels are visible.
void CDashboardProgrammer::ScrollWheels(int32_t delta, uint32_t size)
{
    if (size == 0)
        return;
    m_wheelsPerWindow = size;
    // After a change of window size the old start may no longer be a window border: a start of 8
    // fits a size of 4 but not of 5, so the window goes back to the beginning.
    if (m_firstWheel % static_cast<int32_t>(size) != 0)
        m_firstWheel = 0;
    m_firstWheel += delta;
    ClampWindow();
    for (size_t n = 0; n < m_wheels.size(); ++n) {
        // Compared in 64 bits, so that start plus size cannot overflow and signed and unsigned
        // numbers are not mixed.
        const auto number = static_cast<int64_t>(n);
        m_wheels[n]->SetVisible(number >= m_firstWheel && number < m_firstWheel + static_cast<int64_t>(size));
    }
}

CDashboardProgWheel* CDashboardProgrammer::GetWheel(int32_t number) const
{
    if (number < 0 || static_cast<size_t>(number) >= m_wheels.size())
        return nullptr;
    return m_wheels[static_cast<size_t>(number)].get();
}

// The index counts from the start of the window: with the window at 4, index 2 is wheel 6. Null
// past the last wheel.
CDashboardProgWheel* CDashboardProgrammer::GetWindowWheel(int32_t index) const
{
    if (index < 0)
        return nullptr;
    return GetWheel(m_firstWheel + index);
}

int32_t CDashboardProgrammer::GetWheelPosition(const CDashboardProgWheel* wheel) const
{
    for (size_t n = 0; n < m_wheels.size(); ++n)
        if (m_wheels[n].get() == wheel)
            return static_cast<int32_t>(n);
    // A wheel that is still being constructed is not in the list yet and gets -1.
    return -1;
}

void CDashboardProgrammer::SetActive(int32_t button, bool active)
{
    // The number is used as an index without a test; the callers pass entries of kActiveOrder or
    // kClear.
    if (m_active[static_cast<size_t>(button)] == active)
        return;
    m_active[static_cast<size_t>(button)] = active;
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyActive + static_cast<uint32_t>(button)));
    // Clear is the one active mark that show control hears about; the others just send the notice.
    if (button == kClear)
        RaiseDashboardTrigger(m_engine, DashboardSource::kProgrammer, kClearOnTrigger,
                              CArgument::CArgumentOfBool(active));
}

// Gathers one bit per attribute that at least one selected fixture holds in the programmer.
// Attributes of 64 and above are skipped, because setting a bit outside the set would throw.
std::bitset<64> CDashboardProgrammer::ProgrammedForSelection() const
{
    std::bitset<64> held;
    if (!m_programmer || !m_selection)
        return held;
    for (uint32_t index = 0; index < m_programmer->GetCount(); ++index) {
        const CProgrammerStream* stream = m_programmer->GetStream(index);
        if (!stream || !m_selection->Contains(stream->GetFixture()))
            continue;
        for (uint32_t position = 0; position < stream->GetCount(); ++position)
            if (const CProgrammerChange* change = stream->GetChange(position))
                if (change->GetAttribute() < held.size())
                    held.set(change->GetAttribute());
    }
    return held;
}

void CDashboardProgrammer::RefreshActive()
{
    if (!m_programmer)
        return;
    const std::bitset<64> held = ProgrammedForSelection();
    for (const auto& [button, group] : kActiveOrder) {
        bool active = false;
        // One held attribute is enough to mark its group. The bit test throws for 64 and above, so
        // the group attributes have to stay below that.
        for (int32_t attribute : CProgrammer::GetGroupAttributes(group))
            active = active || held.test(static_cast<size_t>(attribute));
        SetActive(button, active);
    }
    // Looks at the whole programmer, not just the selection, so Clear stays marked while an
    // unselected fixture still holds changes.
    SetActive(kClear, !m_programmer->IsEmpty());
}

void CDashboardProgrammer::RefreshWheels()
{
    // Stays blank when nothing is selected, which also removes the previous personality from the
    // wheels.
    CPersReference personality;
    if (m_selection)
        if (CFixtureSub* first = m_selection->GetFixture(0))
            personality = first->GetPersonality();
    // Gathered once for the whole loop, since it walks the streams of the programmer.
    const std::bitset<64> held = ProgrammedForSelection();
    for (size_t n = 0; n < m_wheels.size(); ++n) {
        CDashboardProgWheel& wheel = *m_wheels[n];
        const int32_t attribute = wheel.GetAttribute();
        // Attribute 60 stands for none: never held.
        wheel.SetActive(attribute >= 0 && attribute < 60 && held.test(static_cast<size_t>(attribute)));
        // On the first colour attribute a wheel asks for its own function, 16 for wheel 0 and 22
        // for wheel 3, so one colour wheel can be disabled while its neighbour is enabled.
        const int32_t function = attribute == kColourRgb && n < 10 ? 16 + 2 * static_cast<int32_t>(n) : kAnyFunction;
        wheel.SetEnabled(m_selection && m_selection->HasAttribute(attribute, function));
        wheel.SetPersonality(personality);
        // Replaces the placeholder the page wrote, such as "CUS1", with the label the selection
        // gives; without a selection part the placeholder stays.
        if (attribute >= kFirstCustom && attribute <= kLastCustom && m_selection)
            wheel.SetLabel(m_selection->GetCustomLabel(attribute));
        wheel.RefreshValues();
    }
}
