/*
 * Lets a text dialog accept only a cue number. Field presses and changes run Check, which first
 * has the string dialog judge the text and then parses it as one or two whole numbers joined by a
 * point. ReadNumber does the parsing both for the validity test and for GetNumber, so the two
 * can't disagree.
 */
#include "gui/windows/cues/DialogCueNumber.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kLargestPart = 65535;

// Digits only, at least one, at most 65535.
bool ReadPart(const std::string& text, std::uint16_t& part)
{
    // Five digits at most keep the value at 99999 or less, so the sum below can't overflow.
    // Leading zeros count too: 00001 reads as 1, 000001 is refused.
    if (text.empty() || text.size() > 5)
        return false;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > kLargestPart)
        return false;
    part = static_cast<std::uint16_t>(value);
    return true;
}

} // namespace

CDialogCueNumber::CDialogCueNumber(CArea2* parent) : CDialogString(parent)
{
    SetName("CDialogCueNumber");
    GetField()->SetOnPress(this, &CDialogCueNumber::OnField);
    GetField()->SetOnChange(this, &CDialogCueNumber::OnField);
    Check();
}

bool CDialogCueNumber::ReadNumber(const std::string& text, CCueNumber& number)
{
    const std::size_t point = text.find('.');
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    // Without a point, npos makes substr take the whole text, so "7" gives 7.0. "12." fails on its
    // empty second part, "1.2.3" on the point left in it.
    if (!ReadPart(text.substr(0, point), major))
        return false;
    if (point != std::string::npos && !ReadPart(text.substr(point + 1), minor))
        return false;
    number = CCueNumber(major, minor);
    return true;
}

void CDialogCueNumber::SetNumber(const CCueNumber& number)
{
    SetText(number.ToText());
    Check();
}

CCueNumber CDialogCueNumber::GetNumber() const
{
    CCueNumber number;
    ReadNumber(GetText(), number);
    return number;
}

bool CDialogCueNumber::IsTextValid() const
{
    CCueNumber number;
    return ReadNumber(GetText(), number);
}

void CDialogCueNumber::Check()
{
    Validate();
    // If Ok is already disabled, the earlier refusal and its label stay as they are.
    if (!GetOkButton()->IsEnabled() || IsTextValid())
        return;
    GetOkButton()->SetEnabled(false);
    GetErrorLabel()->SetText("Invalid number", true, false);
    GetErrorLabel()->SetVisible(IsVisible());
}

void CDialogCueNumber::OnField(void* owner, CAreaEditField*)
{
    static_cast<CDialogCueNumber*>(owner)->Check();
}
