/*
 * Translates one console cue between its members, the controller's messages and an XML element.
 * Replies arrive in HandleReply either field by field or as one block, which ReadBlock takes
 * apart. In the field form a non-zero data reply makes the cue request its channel sections
 * through the console, and nextSection then lets them in only in order. AppendSetMessages sends
 * the cue back in either form. Links are positions counted from 0 with -1 for none; the XML writes
 * them one higher.
 */
#include "engine/controllers/VessaConsoleCue.h"

#include "engine/controllers/VessaConsole.h"
#include "engine/controllers/VessaRecordText.h"
#include "utils/image/Base64.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

enum ECommand : std::uint32_t
{
    kGetLabel = 112,
    kSetLabel = 113,
    kGetFade = 114,
    kSetFade = 115,
    kGetHold = 116,
    kSetHold = 117,
    kGetLinkForward = 118,
    kSetLinkForward = 119,
    kGetLinkBack = 120,
    kSetLinkBack = 121,
    kGetNonZeroData = 122,
    kGetSection = 123,
    kSetSection = 124,
    kClearChannels = 125,
    kGetBlock = 232,
    kSetBlock = 233,
};

// The label field opens the block, so the fade starts at offset 32.
constexpr std::size_t kLabelSize = 32;

CVessaMessage Number(std::uint32_t command, std::uint16_t position, std::uint32_t value)
{
    CVessaMessage message(command, position);
    message.SetUnsigned32(value);
    return message;
}

// Gives the 32-bit number whose bytes are those of the float, so that fade and hold can go through
// Number just like the links.
std::uint32_t FloatBits(double value)
{
    std::uint8_t bytes[4];
    VessaRecordText::PutFloat(bytes, static_cast<float>(value));
    return VessaRecordText::Get32(bytes);
}

std::string Tenths(double value)
{
    // The largest float has 39 digits before the point; with sign, point and one decimal that
    // makes 42 characters, which fit.
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A decimal number of the file; false for any other text.
bool ParseDecimal(const char* text, double& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    value = std::strtod(text, &end);
    // The number must reach the end of the text: "2.5" passes, "2.5s" fails. By then value has
    // been overwritten, which is why ReadTenths parses into a local.
    return end && *end == '\0';
}

// A time of the file, held as the file writes it again (to a tenth), so
// that a restore from the file and from its saved copy send the same time.
void ReadTenths(const char* text, double& value)
{
    double read = 0.0;
    // 2.46 becomes "2.5" and then 2.5; 0.04 becomes 0 and so counts as unset in IsUsed.
    if (ParseDecimal(text, read))
        value = std::strtod(Tenths(read).c_str(), nullptr);
}

// A link of the file is written one above the position it names.
bool ParseLink(const char* text, std::int32_t& link)
{
    std::int64_t value = 0;
    // The range is checked in 64 bits before narrowing. "5" gives position 4 and "0" gives -1, no
    // link; on failure the link keeps its value.
    if (!VessaRecordText::ParseInteger(text, value) || value - 1 < std::numeric_limits<std::int32_t>::min() ||
        value - 1 > std::numeric_limits<std::int32_t>::max())
        return false;
    link = static_cast<std::int32_t>(value - 1);
    return true;
}

} // namespace

void CVessaConsoleCue::Clear()
{
    label.clear();
    fade = 0.0;
    hold = 0.0;
    linkForward = -1;
    linkBack = -1;
    // Section replies still on their way are ignored from here on, until another non-zero data
    // reply starts the sequence again.
    nextSection = -1;
    channels.fill(0);
}

bool CVessaConsoleCue::HasChannelData() const
{
    return std::any_of(channels.begin(), channels.end(), [](std::uint8_t b) { return b != 0; });
}

// nextSection is left out because it is the state of a download, not content. A link of 0 counts
// as used, since it names the first cue.
bool CVessaConsoleCue::IsUsed() const
{
    return !label.empty() || fade != 0.0 || hold != 0.0 || linkForward != -1 || linkBack != -1 || HasChannelData();
}

void CVessaConsoleCue::HandleReply(const CVessaMessage& reply)
{
    const bool four = reply.GetLength() == 4;
    switch (reply.GetCommand()) {
    case kGetLabel:
        label = reply.GetText();
        return;
    case kGetFade:
        fade = four ? VessaRecordText::GetFloat(reply.GetData()) : 0.0;
        return;
    case kGetHold:
        hold = four ? VessaRecordText::GetFloat(reply.GetData()) : 0.0;
        return;
    case kGetLinkForward:
        linkForward = four ? static_cast<std::int32_t>(VessaRecordText::Get32(reply.GetData())) : 0;
        return;
    case kGetLinkBack:
        linkBack = four ? static_cast<std::int32_t>(VessaRecordText::Get32(reply.GetData())) : 0;
        return;
    case kGetNonZeroData:
        // Zero leaves the channels untouched, which is right only because the console cleared them
        // before it listed its requests.
        if (!four || VessaRecordText::Get32(reply.GetData()) == 0)
            return;
        // Set before the requests are queued, so that section 0 is the first one let in.
        nextSection = 0;
        if (m_console) {
            const auto position = static_cast<std::uint16_t>(m_console->IndexOfCue(this));
            // Stops at the first refused request, since the later sections could not be accepted
            // without the one before.
            for (std::uint16_t s = 0; s < kSections; ++s)
                if (!m_console->Send(CVessaMessage(kGetSection, position, s)))
                    break;
        }
        return;
    case kGetSection: {
        const std::int32_t section = reply.GetIndex2();
        // Sections must come in order. With 2 expected, a repeated 1 or an early 3 is dropped, and
        // if 2 never arrives the later ones are dropped as well. After section 7 the expected
        // number is 8, so the range check is needed to keep an index of 8 from writing past the
        // channels.
        if (section >= static_cast<std::int32_t>(kSections) || section != nextSection)
            return;
        nextSection = section + 1;
        // Section 2 starts at channel 256. A short reply fills only the start of its section, a
        // longer one is cut at 128 bytes.
        std::copy_n(reply.GetData(), std::min<std::size_t>(kSection, reply.GetLength()),
                    channels.begin() + static_cast<std::size_t>(section) * kSection);
        return;
    }
    case kGetBlock:
        if (reply.GetLength() >= kBlockChannels)
            ReadBlock(reply);
        return;
    default:
        return;
    }
}

void CVessaConsoleCue::ReadBlock(const CVessaMessage& reply)
{
    const std::uint8_t* block = reply.GetData();
    // Never more than the reply carried after the fixed fields.
    const std::size_t carried = reply.GetPayloadSize();
    label = VessaRecordText::Read(block, kLabelSize);
    // 48 bytes cover the label, two floats and two links; with less, times and links keep their
    // values.
    if (carried >= 48) {
        fade = VessaRecordText::GetFloat(block + 32);
        hold = VessaRecordText::GetFloat(block + 36);
        linkForward = static_cast<std::int32_t>(VessaRecordText::Get32(block + 40));
        linkBack = static_cast<std::int32_t>(VessaRecordText::Get32(block + 44));
    }
    // Also keeps the subtraction below from wrapping around.
    if (carried < kBlockChannels)
        return;
    // The smallest of the count the block states, the room in the cue and the bytes that came. A
    // stated 1,024 with 562 bytes carried copies 512 channels; the others stay as they were.
    const std::size_t count =
        std::min({std::size_t(VessaRecordText::Get16(block + 48)), kChannels, carried - kBlockChannels});
    std::copy_n(block + kBlockChannels, count, channels.begin());
}

// Mirrors the offsets in ReadBlock: label at 0, fade 32, hold 36, links 40 and 44, count 48,
// channels from 50, which makes 50 + 1,024 = 1,074 bytes. A link of -1 travels as 0xFFFFFFFF and
// is cast back to -1 when read.
std::array<std::uint8_t, CVessaConsoleCue::kBlockSize> CVessaConsoleCue::GetBlock() const
{
    std::array<std::uint8_t, kBlockSize> block{};
    VessaRecordText::Write(block.data(), kLabelSize, label, kLabelSize);
    VessaRecordText::PutFloat(block.data() + 32, static_cast<float>(fade));
    VessaRecordText::PutFloat(block.data() + 36, static_cast<float>(hold));
    VessaRecordText::Put32(block.data() + 40, static_cast<std::uint32_t>(linkForward));
    VessaRecordText::Put32(block.data() + 44, static_cast<std::uint32_t>(linkBack));
    VessaRecordText::Put16(block.data() + 48, static_cast<std::uint16_t>(kChannels));
    std::copy(channels.begin(), channels.end(), block.begin() + kBlockChannels);
    return block;
}

void CVessaConsoleCue::AppendSetMessages(std::uint16_t position, bool block,
                                         std::vector<CVessaMessage>& messages) const
{
    // One message replaces the whole field sequence, which is otherwise five fields plus eight
    // sections, or five plus one clear command.
    if (block) {
        CVessaMessage message(kSetBlock, position);
        const auto bytes = GetBlock();
        message.SetLongData(bytes.data(), bytes.size());
        messages.push_back(message);
        return;
    }
    CVessaMessage text(kSetLabel, position);
    text.SetText(label);
    messages.push_back(text);
    messages.push_back(Number(kSetFade, position, FloatBits(fade)));
    messages.push_back(Number(kSetHold, position, FloatBits(hold)));
    messages.push_back(Number(kSetLinkForward, position, static_cast<std::uint32_t>(linkForward)));
    messages.push_back(Number(kSetLinkBack, position, static_cast<std::uint32_t>(linkBack)));
    // As soon as one channel is set, the sections of zeros are sent as well, so that they
    // overwrite what the controller holds there.
    if (HasChannelData()) {
        for (std::uint16_t s = 0; s < kSections; ++s) {
            CVessaMessage section(kSetSection, position, s);
            section.SetData(channels.data() + s * kSection, kSection);
            messages.push_back(section);
        }
    } else {
        // Carries what the link-back message before it carried.
        messages.push_back(Number(kClearChannels, position, static_cast<std::uint32_t>(linkBack)));
    }
}

// Does not clear the cue first: the console does that once before it reads its lists. Attributes
// that are missing or cannot be read leave the member alone.
void CVessaConsoleCue::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    if (const char* text = element->Attribute("label"))
        label = text;
    ReadTenths(element->Attribute("fade"), fade);
    ReadTenths(element->Attribute("hold"), hold);
    ParseLink(element->Attribute("link_forward"), linkForward);
    ParseLink(element->Attribute("link_back"), linkBack);
    // Passes the size of the array as the limit for the decoder.
    if (const char* text = element->GetText())
        Base64DecodeInto(text, channels.data(), static_cast<int>(kChannels));
}

void CVessaConsoleCue::WriteXml(TiXmlElement* element, std::size_t position) const
{
    if (!element)
        return;
    element->SetAttribute("index", static_cast<int>(position + 1));
    if (!label.empty())
        element->SetAttribute("label", label.c_str());
    // A time below a twentieth of a second, such as 0.04 from a controller, is written as "0.0"
    // and reads back as 0.
    if (fade != 0.0)
        element->SetAttribute("fade", Tenths(fade).c_str());
    if (hold != 0.0)
        element->SetAttribute("hold", Tenths(hold).c_str());
    // Position 4 is written as "5". The sum is made in 64 bits because the largest link would
    // overflow in 32. A negative link is left out and so reads back as -1.
    if (linkForward >= 0)
        element->SetAttribute("link_forward", std::to_string(std::int64_t(linkForward) + 1).c_str());
    if (linkBack >= 0)
        element->SetAttribute("link_back", std::to_string(std::int64_t(linkBack) + 1).c_str());
    if (HasChannelData())
        element->LinkEndChild(new TiXmlText(Base64Encode(channels.data(), channels.size()).c_str()));
}
