/*
 * Holds what one programmer wheel shows and turns its movement into programmer changes. The
 * setters store a value that differs and send it up as a macro, some of them also as a show
 * control trigger, while OnMacro answers queries from the same fields. RefreshValues rebuilds the
 * value list from the programmer streams of the selected fixtures; SetValue, Turn and Reset go the
 * other way. The wheel's number, asked of the owner when needed, decides which component of a
 * position, colour or frame it works, so the order of the owner's list matters.
 */
#include "engine/dashboards/DashboardProgWheel.h"

#include "engine/CompactMacro.h"
#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Coordinate.h"
#include "utils/time/Frame.h"

#include <algorithm>

namespace {

// Attributes with a compound value that several wheels share. The numbers have to agree with the
// attributes in the page table of the programmer dashboard.
constexpr int32_t kPosition = 0;
constexpr int32_t kColourRgb = 14;
constexpr int32_t kColourCmy = 16;
constexpr int32_t kFrame = 51;
// Trigger types for Raise, a different set of numbers from the attributes above.
constexpr int32_t kWheelActive = 100;
constexpr int32_t kWheelLabel = 101;
constexpr int32_t kWheelValue = 102;

// Compares position by position, so the same values in another order count as different.
bool SameValues(const std::vector<CArgument>& a, const std::vector<CArgument>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (CArgument::Differs(a[i], b[i]))
            return false;
    return true;
}

// Even wheels take the A side and odd wheels the B side of blades 1 to 4: wheel 5 is blade 3, side
// B. Of the numbers SelectsComponent lets through, 8 alone reaches the default, the rotation.
float FrameComponent(const CFrame& frame, int32_t wheel)
{
    switch (wheel) {
    case 0: return frame.GetBlade1A();
    case 1: return frame.GetBlade1B();
    case 2: return frame.GetBlade2A();
    case 3: return frame.GetBlade2B();
    case 4: return frame.GetBlade3A();
    case 5: return frame.GetBlade3B();
    case 6: return frame.GetBlade4A();
    case 7: return frame.GetBlade4B();
    default: return frame.GetRotation();
    }
}

// Has to keep the same wheel order as FrameComponent, or a wheel would show one blade and move
// another.
void SetFrameComponent(CFrame& frame, int32_t wheel, float value)
{
    switch (wheel) {
    case 0: frame.SetBlade1A(value); break;
    case 1: frame.SetBlade1B(value); break;
    case 2: frame.SetBlade2A(value); break;
    case 3: frame.SetBlade2B(value); break;
    case 4: frame.SetBlade3A(value); break;
    case 5: frame.SetBlade3B(value); break;
    case 6: frame.SetBlade4A(value); break;
    case 7: frame.SetBlade4B(value); break;
    default: frame.SetRotation(value); break;
    }
}

// Wheels 0 to 6 are cast straight to a Component, so the order of that enumeration and the order
// of the wheels on the colour page depend on each other. Wheels 7 to 9 show the same colour as
// cyan, magenta and yellow, derived from red, green and blue.
float ColourComponent(const CColourValue& colour, int32_t wheel)
{
    switch (wheel) {
    case 7: return colour.GetCyanFromRed();
    case 8: return colour.GetMagentaFromGreen();
    case 9: return colour.GetYellowFromBlue();
    default: return colour.Fraction(static_cast<CColourValue::Component>(wheel));
    }
}

// Cyan, magenta and yellow are not stored on their own: wheels 7 to 9 write into red, green and
// blue, so moving the cyan wheel also changes what the red wheel shows.
void SetColourComponent(CColourValue& colour, int32_t wheel, float fraction)
{
    switch (wheel) {
    case 7: colour.SetRedByCyan(fraction); break;
    case 8: colour.SetGreenByMagenta(fraction); break;
    case 9: colour.SetBlueByYellow(fraction); break;
    default: colour.SetFraction(static_cast<CColourValue::Component>(wheel), fraction); break;
    }
}

} // namespace

CDashboardProgWheel::CDashboardProgWheel(CDashboardProgrammer* owner, CEngine* engine)
    : CEnginePart(owner, EObjectType::DashboardProgWheel)
    , m_owner(owner)
    , m_engine(engine)
{
    if (m_engine) {
        m_programmer = m_engine->GetProgrammer();
        m_selection = m_engine->GetSelectionFixture();
    }
}

// Clears the looked-up pointers but keeps the owner and the displayed state, so the wheel can
// still answer queries, while SetValue, Turn and Reset do nothing.
void CDashboardProgWheel::Forget()
{
    m_programmer = nullptr;
    m_selection = nullptr;
    m_engine = nullptr;
}

// The number is not stored: the owner searches its list for this wheel. It is -1 without an owner
// or while the wheel is not in the list.
int32_t CDashboardProgWheel::GetPosition() const
{
    return m_owner ? m_owner->GetWheelPosition(this) : -1;
}

void CDashboardProgWheel::Send(int32_t command, const CArgument& value1, const CArgument* value2)
{
    CMacro macro(EObjectType::DashboardProgWheel, command);
    macro.SetIndex0(GetPosition());
    macro.SetValue(value1);
    // Without a second value the field is left untouched, so a receiver can tell "none" from a
    // value of false.
    if (value2)
        macro.SetValue2(*value2);
    Notify(macro);
}

void CDashboardProgWheel::Raise(int32_t type, const CArgument& eventValue)
{
    // The wheel's number goes along with the event, because the wheels share the same trigger
    // types.
    const CArgument number = CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetPosition()));
    RaiseDashboardTrigger(m_engine, DashboardSource::kProgrammer, type, eventValue, &number);
}

// ---------------------------------------------------------------------------
// Requests

void CDashboardProgWheel::OnMacro(const CMacro& macro)
{
    CArgument value;
    CArgument user;
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        value = CArgument::CArgumentOfUnsigned(GetCount());
        break;
    case ECommand::GetLabel:
        value = CArgument::CArgumentOfString(m_label);
        break;
    case ECommand::GetAttribute:
        value = CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_attribute));
        break;
    case ECommand::GetValue:
        // A request without a usable index is still answered, with a blank value.
        if (macro.GetIndex1() >= 0)
            value = GetValue(static_cast<uint32_t>(macro.GetIndex1()));
        break;
    case kCommandVisible:
        value = CArgument::CArgumentOfBool(m_visible);
        break;
    case ECommand::GetActive:
        value = CArgument::CArgumentOfBool(m_active);
        break;
    case ECommand::ccGetPersonality: {
        const CPersManufacturer* manufacturer = m_personality.GetManufacturer();
        value = CArgument::CArgumentOfString(m_personality.GetText());
        // The personality is the one answer with two values: its text and the manufacturer's user
        // flag, false when there is no manufacturer.
        user = CArgument::CArgumentOfBool(manufacturer && manufacturer->GetUser());
        break;
    }
    case ECommand::ccGetEnabled:
        value = CArgument::CArgumentOfBool(m_enabled);
        break;
    default:
        return;
    }
    // The user interface asks for every value of a wheel whose count it is
    // told: the answer climbs as a compact record where it fits, else as the
    // macro itself, and is never copied into the queue.
    CCompactMacro compact;
    // The compact form is tried for answers with a single value. The value is moved away further
    // down, after this attempt has failed, so the full macro still finds it intact.
    if (user.IsBlank() && compact.TakeAnswer(macro, value)) {
        PassCompact(compact);
        return;
    }
    CMacro answer = macro;
    // The request's own values are cleared first, so that none of them comes back looking like
    // part of the answer.
    answer.ClearValues();
    answer.EditValue() = std::move(value);
    if (!user.IsBlank())
        answer.SetValue2(user);
    PassMacro(std::move(answer));
}

// ---------------------------------------------------------------------------
// Setters

void CDashboardProgWheel::SetLabel(const std::string& label)
{
    if (m_label == label)
        return;
    m_label = label;
    Send(ECommand::GetLabel, CArgument::CArgumentOfString(label));
    // Show control gets a single space for an empty label, such as that of an unused wheel, while
    // the user interface is sent the empty text itself.
    Raise(kWheelLabel, CArgument::CArgumentOfString(label.empty() ? std::string(" ") : label));
}

void CDashboardProgWheel::SetAttribute(int32_t attribute)
{
    if (m_attribute == attribute)
        return;
    // The values held still belong to the previous attribute until RefreshValues runs; the
    // dashboard marks itself dirty after a page change to bring that about.
    m_attribute = attribute;
    Send(ECommand::GetAttribute, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(attribute)));
}

void CDashboardProgWheel::SetActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Send(ECommand::GetActive, CArgument::CArgumentOfBool(active));
    Raise(kWheelActive, CArgument::CArgumentOfBool(active));
}

void CDashboardProgWheel::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Send(ECommand::ccGetEnabled, CArgument::CArgumentOfBool(enabled));
}

void CDashboardProgWheel::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Send(kCommandVisible, CArgument::CArgumentOfBool(visible));
}

void CDashboardProgWheel::SetPersonality(const CPersReference& personality)
{
    if (!m_personality.Differs(personality))
        return;
    m_personality = personality;
    const CPersManufacturer* manufacturer = m_personality.GetManufacturer();
    const CArgument user = CArgument::CArgumentOfBool(manufacturer && manufacturer->GetUser());
    // Sends the same pair of values as the answer to a personality query, so a receiver can handle
    // both alike.
    Send(ECommand::ccGetPersonality, CArgument::CArgumentOfString(m_personality.GetText()), &user);
}

// ---------------------------------------------------------------------------
// Values

bool CDashboardProgWheel::SelectsComponent(int32_t attribute, int32_t wheel)
{
    switch (attribute) {
    case kPosition:
        // The position page also puts this attribute on wheel 9. That number selects no component,
        // so wheel 9 shows and sets the whole coordinate.
        return wheel == 0 || wheel == 1;
    case kColourRgb:
    case kColourCmy:
        // Both colour attributes accept the same ten numbers; the colour page gives wheels 0 to 6
        // the first attribute and wheels 7 to 9 the second.
        return wheel >= 0 && wheel <= 9;
    case kFrame:
        return wheel >= 0 && wheel <= 8;
    default:
        return false;
    }
}

CArgument CDashboardProgWheel::ComponentOf(int32_t attribute, int32_t wheel, const CArgument& value)
{
    if (!SelectsComponent(attribute, wheel))
        return value;
    switch (attribute) {
    case kPosition: {
        const CCoordinate position = value.GetCoordinate();
        // The coordinate is returned as it is stored, not as the 0 to 1 fraction that SetValue
        // takes.
        return CArgument::CArgumentOfFloat(wheel == 0 ? position.GetX() : position.GetY());
    }
    case kFrame:
        return CArgument::CArgumentOfFloat(FrameComponent(value.GetFrame(), wheel));
    // Just the two colour attributes arrive here, since SelectsComponent has turned away the
    // others.
    default:
        return CArgument::CArgumentOfFloat(ColourComponent(value.GetColourValue(), wheel));
    }
}

void CDashboardProgWheel::RefreshValues()
{
    const bool hadValues = !m_values.empty();
    std::vector<CArgument> before;
    // The swap keeps the old values for the comparison at the end and leaves the member empty for
    // refilling, without copying an argument.
    before.swap(m_values);
    m_values.reserve(before.size());
    const int32_t wheel = GetPosition();
    if (m_programmer && m_selection && m_attribute != kNoAttribute) {
        const bool component = SelectsComponent(m_attribute, wheel);
        // Collects one value for each stream of a selected fixture that holds the attribute, in
        // the programmer's stream order. Fixtures without a change for it add nothing, so the
        // count can be smaller than the selection.
        for (uint32_t index = 0; index < m_programmer->GetCount(); ++index) {
            const CProgrammerStream* stream = m_programmer->GetStream(index);
            if (!stream || !m_selection->Contains(stream->GetFixture()))
                continue;
            const CProgrammerChange* change = stream->FindChange(m_attribute);
            if (!change)
                continue;
            m_values.push_back(component ? ComponentOf(m_attribute, wheel, change->GetValue()) : change->GetValue());
        }
    }
    // A wheel that stays empty is silent, but one that has just lost its last value goes on, so
    // that the emptying is reported.
    if (!hadValues && m_values.empty())
        return;
    // This is raised at each refresh of a wheel with values, changed or not, unlike the count sent
    // below.
    Raise(kWheelValue, GetValue(0));
    // The user interface reads every value again when it is told the count:
    // it is told only when the values moved, not at every refresh of the
    // panel (a change of selection, page or programmer anywhere).
    if (!SameValues(before, m_values))
        Send(ECommand::GetCount, CArgument::CArgumentOfUnsigned(GetCount()));
}

// ---------------------------------------------------------------------------
// Actions

void CDashboardProgWheel::SetValue(const CArgument& value)
{
    if (!m_programmer || !m_owner)
        return;
    // A lit Knockout turns the movement into removing the attribute: the value is ignored and the
    // mode is used up.
    if (m_owner->GetButton(CBaseDashboardProgrammer::kKnockout)) {
        m_programmer->KnockoutAttribute(m_attribute);
        m_owner->SetButton(CBaseDashboardProgrammer::kKnockout, false);
        return;
    }
    const int32_t wheel = GetPosition();
    if (!SelectsComponent(m_attribute, wheel)) {
        m_programmer->SetValueForSelection(m_attribute, value);
        return;
    }
    // Every selected fixture takes the first stream's value with the one
    // component changed.
    CArgument result = m_programmer->GetFirstValue(m_attribute);
    const float f = value.GetFloat();
    switch (m_attribute) {
    case kPosition: {
        CCoordinate position = result.GetCoordinate();
        // A wheel value of 0 to 1 is spread over -1 to 1: 0 gives -1, 0.5 gives the centre 0 and
        // 0.75 gives 0.5. A value of 1.2 would give 1.4 and is held at 1.
        const float coordinate = std::clamp(2.0f * f - 1.0f, -1.0f, 1.0f);
        if (wheel == 0)
            position.SetX(coordinate);
        else
            position.SetY(coordinate);
        result.SetCoordinate(position);
        break;
    }
    // Frame and colour components take the wheel value as it comes, without the scaling used for a
    // position.
    case kFrame: {
        CFrame frame = result.GetFrame();
        SetFrameComponent(frame, wheel, f);
        result.SetFrame(frame);
        break;
    }
    default: {
        CColourValue colour = result.GetColourValue();
        SetColourComponent(colour, wheel, f);
        result.SetColour(colour);
        break;
    }
    }
    // The other components are levelled across the selection too. If the first stream holds X 0.1
    // and Y -0.2, setting wheel 0 to 0.75 gives the selected fixtures X 0.5 and Y -0.2, whatever Y
    // they had before.
    m_programmer->SetValueForSelection(m_attribute, result);
}

// A relative move is left to the programmer, which gets the wheel number, the attribute and the
// state of Shift; the value is not read or combined here.
void CDashboardProgWheel::Turn(int32_t steps)
{
    if (!m_programmer || !m_owner)
        return;
    m_programmer->Dial(GetPosition(), m_attribute, steps, m_owner->GetButton(CBaseDashboardProgrammer::kShift));
}

void CDashboardProgWheel::Reset()
{
    if (m_programmer)
        m_programmer->ResetEncoder(GetPosition(), m_attribute);
}
