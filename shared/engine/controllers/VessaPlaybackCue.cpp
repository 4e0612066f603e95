/*
 * Holds one cue of a cuelist as the controller's own texts for fade, duration and condition, plus
 * a number. Replies and XML attributes overwrite the defaults set at construction, and set
 * messages and XML are written from the same fields. The cue does not know its own index but asks
 * its cuelist for it.
 */
#include "engine/controllers/VessaPlaybackCue.h"

#include "engine/controllers/VessaPlayback.h"
#include "engine/controllers/VessaRecordText.h"

#include <tinyxml.h>

#include <limits>

// These texts serve both as starting values and as the test for what WriteXml leaves out, so
// changing one changes the meaning of files that lack the attribute.
const std::string CVessaPlaybackCue::kDefaultFade = "0s";
const std::string CVessaPlaybackCue::kDefaultDuration = "forever";
const std::string CVessaPlaybackCue::kDefaultCondition = "Halt";

CVessaPlaybackCue::CVessaPlaybackCue(CVessaPlayback* owner) : m_owner(owner)
{
    SetDefaults();
}

void CVessaPlaybackCue::SetDefaults()
{
    fade = kDefaultFade;
    duration = kDefaultDuration;
    condition = kDefaultCondition;
    number = -1;
}

void CVessaPlaybackCue::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetFade:
        fade = reply.GetText();
        return;
    case kGetDuration:
        duration = reply.GetText();
        return;
    case kGetCondition:
        condition = reply.GetText();
        return;
    case kGetNumber:
        // The cast restores negative numbers: 4294967295 becomes -1. A reply whose length is not 4
        // gives 0, not the default -1.
        number = static_cast<std::int32_t>(reply.GetUnsigned32());
        return;
    default:
        return;
    }
}

void CVessaPlaybackCue::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    if (const char* text = element->Attribute("fade"))
        fade = text;
    if (const char* text = element->Attribute("duration"))
        duration = text;
    if (const char* text = element->Attribute("condition"))
        condition = text;
    std::int64_t value = 0;
    // The range is checked before narrowing, so 3000000000 is ignored and the number stays as it
    // was.
    if (VessaRecordText::ParseInteger(element->GetText(), value) &&
        value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        number = static_cast<std::int32_t>(value);
}

void CVessaPlaybackCue::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    if (fade != kDefaultFade)
        element->SetAttribute("fade", fade.c_str());
    if (duration != kDefaultDuration)
        element->SetAttribute("duration", duration.c_str());
    if (condition != kDefaultCondition)
        element->SetAttribute("condition", condition.c_str());
    // The number is the element's text, not an attribute, and is written even when it is -1;
    // ReadXml takes it from the same place.
    element->LinkEndChild(new TiXmlText(std::to_string(number).c_str()));
}

void CVessaPlaybackCue::AppendSetMessages(std::vector<CVessaMessage>& messages) const
{
    // A cue without a cuelist is at index1 0, index2 -1.
    const std::int32_t playback = m_owner ? m_owner->GetPosition() : 0;
    const std::int32_t cue = m_owner ? m_owner->IndexOfCue(this) : -1;
    const auto index1 = static_cast<std::uint16_t>(playback < 0 ? 0 : playback);
    // An index of -1 becomes 65535 here. No listed cue has that index, as a list of at most 65535
    // cues ends at 65534.
    const auto index2 = static_cast<std::uint16_t>(cue);
    auto text = [&](std::uint32_t command, const std::string& value) {
        CVessaMessage message(command, index1, index2, 0);
        message.SetText(value);
        messages.push_back(message);
    };
    text(kSetFade, fade);
    text(kSetCondition, condition);
    text(kSetDuration, duration);
    CVessaMessage numberMessage(kSetNumber, index1, index2, 0);
    // A number of -1 travels as 4294967295, which HandleReply's cast turns back into -1.
    numberMessage.SetUnsigned32(static_cast<std::uint32_t>(number));
    messages.push_back(numberMessage);
}
