/*
 * Turns a trigger argument and a source number into the label's text and decides whether "Change"
 * is enabled. The setters store their copy and go through Refresh, which rebuilds text, colour and
 * button state together; SetLearning touches only its button. A press goes the other way, through
 * OnButton to the owner's callback.
 */
#include "gui/windows/actions/AreaTriggerValue.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/SoftButtons.h"
#include "utils/cues/CueNumber.h"

#include <cstdio>

namespace {

// The format must take exactly one unsigned number; a result over 31 characters is cut.
std::string Numbered(const char* format, std::uint32_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, format, unsigned(number));
    return text;
}

// Both parts are stored from zero and shown from one: major 4 and minor 0 with "Fader" give "Fader
// 5.1".
std::string WithCue(const char* word, const CCueNumber& number)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s %u.%u", word, unsigned(number.GetMajor()) + 1,
                  unsigned(number.GetMinor()) + 1);
    return text;
}

} // namespace

CAreaTriggerValue::CAreaTriggerValue(CArea2* parent) : CAreaGroup(parent, 200, 80)
{
    SetName("CAreaTriggerValue");
    m_change = soft_buttons::Add(this, "Change", true, "Change trigger", &CAreaTriggerValue::OnButton);
    m_learn = soft_buttons::Add(this, "Learn", true, "Learn", &CAreaTriggerValue::OnButton);
    m_learn->SetMode(1);
    m_label = new CAreaLabel(this, false, false);
    m_label->SetName("trigger value");
    m_label->SetAlignment(2);
    AddChild(m_label);
    // Last, because Refresh uses both the label and the "Change" button.
    Refresh();
}

// An empty text does not by itself mean the value is fixed: an unsigned value from an unlisted
// source gives no text yet stays editable. Only sources 0 and 30 with an unsigned value, and the
// kinds not listed, turn editing off.
std::string CAreaTriggerValue::Text(std::int32_t source, const CArgument& value, bool& editable)
{
    editable = true;
    switch (value.GetKind()) {
    case ArgumentKind::Unsigned: {
        const std::uint32_t number = value.GetUnsigned();
        switch (source) {
        case 0:
        case 30:
            editable = false;
            return std::string();
        case 1:
        case 2:
            return Numbered("Channel %u", number);
        case 6:
            // Channels and this plain number are shown as stored, while faders, buttons and
            // controls below count from zero, so a stored 0 reads "Fader 1".
            return Numbered("%u", number);
        case 18:
        case 19:
        case 26:
            return Numbered("Fader %u", number + 1);
        case 20:
        case 21:
        case 27:
            return Numbered("Button %u", number + 1);
        case 14:
            return Numbered("Control %u", number + 1);
        default:
            return std::string();
        }
    }
    case ArgumentKind::String:
    case ArgumentKind::Time:
    case ArgumentKind::MidiAddress:
    case ArgumentKind::Timecode:
        return value.ToText();
    case ArgumentKind::DateAndTime:
    case ArgumentKind::WeekdayAndTime:
        return value.ToDisplayText();
    case ArgumentKind::CueNumber:
        // Every source other than 26 and 27 reads "Control" here.
        return WithCue(source == 26 ? "Fader" : source == 27 ? "Button" : "Control", value.GetCueNumber());
    default:
        editable = false;
        return std::string();
    }
}

void CAreaTriggerValue::Refresh()
{
    bool editable = true;
    m_label->SetText(Text(m_source, m_value, editable), false, false);
    m_label->SetDimColour(m_valid ? GetTextColour() : CColourRgba(255, 0, 0, 255));
    m_change->SetEnabled(editable);
}

void CAreaTriggerValue::SetSourceKind(std::int32_t source)
{
    m_source = source;
    Refresh();
}

void CAreaTriggerValue::SetValue(const CArgument& value)
{
    m_value = value;
    Refresh();
}

void CAreaTriggerValue::SetTriggerType(std::int32_t type)
{
    if (type == m_type)
        return;
    m_type = type;
    Refresh();
}

void CAreaTriggerValue::SetValid(bool valid)
{
    if (valid == m_valid)
        return;
    m_valid = valid;
    Refresh();
}

void CAreaTriggerValue::SetLearning(bool learning)
{
    m_learn->SetOn(learning);
}

void CAreaTriggerValue::OnButton(void* owner, CAreaButton* button)
{
    auto* group = static_cast<CAreaTriggerValue*>(owner);
    // Set before the callback, so the owner can ask GetCommand which button was pressed.
    group->m_command = button == group->m_learn ? "learn" : "change";
    if (group->m_callback)
        group->m_callback(group->m_owner, group);
}

void CAreaTriggerValue::Layout()
{
    CAreaGroup::Layout();
    const CRect content = GetContentRect();
    const std::int32_t upper = content.GetHeight() / 2;
    m_label->SetRect(CRect(content.GetX(), content.GetY(), content.GetWidth(), upper));
    // The buttons get what the halving leaves: a content height of 51 gives the label 25 and the
    // buttons 26.
    DistributeAreas({m_change, m_learn},
                    CRect(content.GetX(), content.GetY() + upper, content.GetWidth(), content.GetHeight() - upper),
                    4, true);
}
