/*
 * Keeps a group's label and member bytes and moves them between controller messages and XML. A
 * download runs in steps: a non-zero answer to the data query requests the sections, and their
 * replies fill the array piece by piece. Upload and saving both check for a set member byte, so an
 * all-zero group takes a shorter form.
 */
#include "engine/controllers/VessaGroup.h"

#include "engine/controllers/VessaConsole.h"
#include "utils/image/Base64.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

enum ECommand : std::uint32_t
{
    kGetLabel = 126,
    kSetLabel = 127,
    kGetNonZeroData = 128,
    kGetSection = 129,
    kSetSection = 130,
    kClearChannels = 131,
};

} // namespace

void CVessaGroup::Clear()
{
    label.clear();
    members.fill(0);
}

bool CVessaGroup::HasMemberData() const
{
    return std::any_of(members.begin(), members.end(), [](std::uint8_t b) { return b != 0; });
}

bool CVessaGroup::IsUsed() const
{
    return !label.empty() || HasMemberData();
}

void CVessaGroup::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetLabel:
        label = reply.GetText();
        return;
    case kGetNonZeroData:
        // Only a four-byte, non-zero answer asks for the sections; a zero one leaves the members
        // as they are.
        if (reply.GetLength() != 4 || reply.GetUnsigned32() == 0 || !m_console)
            return;
        for (std::uint16_t s = 0; s < kSections; ++s)
            if (!m_console->Send(
                    CVessaMessage(kGetSection, static_cast<std::uint16_t>(m_console->IndexOfGroup(this)), s)))
                break;
        return;
    // Section 7 lands at bytes 112 to 127. The index check keeps the copy inside the array, and a
    // short reply changes only the bytes it brings.
    case kGetSection:
        // Sections of a group may come in any order.
        if (reply.GetIndex2() < kSections)
            std::copy_n(reply.GetData(), std::min<std::size_t>(kSection, reply.GetLength()),
                        members.begin() + reply.GetIndex2() * kSection);
        return;
    default:
        return;
    }
}

void CVessaGroup::AppendSetMessages(std::uint16_t position, std::vector<CVessaMessage>& messages) const
{
    CVessaMessage text(kSetLabel, position);
    text.SetText(label);
    messages.push_back(text);
    if (HasMemberData()) {
        // All eight sections go, zero ones included: nine messages with the label, against two for
        // a group without member data.
        for (std::uint16_t s = 0; s < kSections; ++s) {
            CVessaMessage section(kSetSection, position, s);
            section.SetData(members.data() + s * kSection, kSection);
            messages.push_back(section);
        }
    } else {
        // Carries what the label message before it carried.
        CVessaMessage clear(kClearChannels, position);
        clear.SetText(label);
        messages.push_back(clear);
    }
}

// Replaces only what the element holds. WriteXml leaves out an empty label and all-zero members,
// so old values stay unless Clear ran first.
void CVessaGroup::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    if (const char* text = element->Attribute("label"))
        label = text;
    if (const char* text = element->GetText())
        Base64DecodeInto(text, members.data(), static_cast<int>(kMembers));
}

void CVessaGroup::WriteXml(TiXmlElement* element, std::size_t position) const
{
    if (!element)
        return;
    // The file counts from 1: position 0 is written as index 1.
    element->SetAttribute("index", static_cast<int>(position + 1));
    if (!label.empty())
        element->SetAttribute("label", label.c_str());
    if (HasMemberData())
        element->LinkEndChild(new TiXmlText(Base64Encode(members.data(), members.size()).c_str()));
}
