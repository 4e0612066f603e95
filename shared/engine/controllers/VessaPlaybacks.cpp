/*
 * Keeps the six playbacks and the section's own settings in step between the controller and the
 * XML file. AppendRequests puts the questions, and HandleReply takes the answers: it stores the
 * master fade itself and passes playback and cue replies to the playback that index1 names.
 * AppendSetMessages and WriteXml then send or save what is held. Reading a file starts from Clear,
 * so a setting the file leaves out falls back to its default.
 */
#include "engine/controllers/VessaPlaybacks.h"

#include "engine/controllers/VessaCuelists.h"
#include "utils/image/Base64.h"

#include <tinyxml.h>

#include <algorithm>

// SetDmxData is given no size, so the buffer has its full 1,024 bytes whatever the map's length. A
// map of 10 bytes is followed by 1,014 zeros; one of 1,500 bytes loses its last 476.
CVessaMessage MakeIntensityMapMessage(const std::vector<std::uint8_t>& map)
{
    std::array<std::uint8_t, CVessaPlaybacks::kIntensityMapSize> bytes{};
    std::copy_n(map.begin(), std::min(map.size(), bytes.size()), bytes.begin());
    CVessaMessage message(CVessaPlaybacks::kSetIntensityMap);
    message.SetDmxData(bytes.data());
    return message;
}

CVessaPlaybacks::CVessaPlaybacks(CVessaDocument* document) : m_document(document)
{
    for (auto& playback : m_playbacks)
        playback = std::make_unique<CVessaPlayback>(this);
    // Clear goes through every pointer, so the playbacks must exist by now.
    Clear();
}

CVessaPlaybacks::~CVessaPlaybacks() = default;

void CVessaPlaybacks::Clear()
{
    masterFade = "0s";
    intensityMap.clear();
    for (auto& playback : m_playbacks)
        playback->Clear();
}

std::int32_t CVessaPlaybacks::IndexOfPlayback(const CVessaPlayback* playback) const
{
    for (std::size_t i = 0; i < m_playbacks.size(); ++i)
        if (m_playbacks[i].get() == playback)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool CVessaPlaybacks::IsPlaybacksReply(std::uint32_t command)
{
    // The cue replies the document hands to the cuelists on the models that
    // have them, then the playbacks' own.
    if (CVessaCuelists::IsCuelistsReply(command))
        return true;
    // The cue commands 263 to 268 lie in this range too. HandleReply repeats the range, so both
    // must change together.
    if (command >= 245 && command <= 268)
        return true;
    switch (command) {
    case 298:
    case 299:
    case kGetMasterFade:
    case kSetMasterFade:
        return true;
    default:
        return false;
    }
}

void CVessaPlaybacks::HandleReply(const CVessaMessage& reply)
{
    const std::uint32_t command = reply.GetCommand();
    if (command == kGetMasterFade || command == kSetMasterFade) {
        masterFade = reply.GetText();
        return;
    }
    const bool toPlayback = command == 114 || command == 115 || command == 298 || command == 299 ||
                            (command >= 245 && command <= 268);
    // An index1 of 6 or more is dropped here, before it could reach past the array.
    if (toPlayback && reply.GetIndex1() < kPlaybacks)
        m_playbacks[reply.GetIndex1()]->HandleReply(reply);
}

void CVessaPlaybacks::AppendRequests(std::vector<CVessaMessage>& messages) const
{
    // One question for the section and 8 for each of 6 playbacks make 49 messages. Cues are not
    // among them, as their number is known only from the answer to kGetCueCount.
    messages.emplace_back(kGetMasterFade);
    for (std::uint16_t p = 0; p < kPlaybacks; ++p)
        for (std::uint32_t command :
             {CVessaPlayback::kGetLabel, CVessaPlayback::kGetRelease, CVessaPlayback::kGetPrecedence,
              CVessaPlayback::kGetRepeat, CVessaPlayback::kGetTimecodeEnabled, CVessaPlayback::kGetMasterFadeEnabled,
              CVessaPlayback::kGetTimecodeOffset, CVessaPlayback::kGetCueCount})
            messages.emplace_back(command, p);
}

void CVessaPlaybacks::AppendSetMessages(std::vector<CVessaMessage>& messages) const
{
    CVessaMessage fade(kSetMasterFade);
    fade.SetText(masterFade);
    messages.push_back(fade);
    if (!intensityMap.empty())
        messages.push_back(MakeIntensityMapMessage(intensityMap));
    for (const auto& playback : m_playbacks)
        playback->AppendSetMessages(messages);
}

void CVessaPlaybacks::AppendDefaultMessages(std::vector<CVessaMessage>& messages) const
{
    for (std::uint16_t p = 0; p < kPlaybacks; ++p)
        messages.emplace_back(kDefault, p);
}

void CVessaPlaybacks::ReadXml(const TiXmlElement* element)
{
    // Clearing comes before the null test, so a missing element leaves the defaults, not the
    // previous configuration.
    Clear();
    if (!element)
        return;
    if (const char* text = element->Attribute("master_fade"))
        masterFade = text;
    if (const char* text = element->Attribute("intensity_map"))
        Base64Decode(text, intensityMap);
    // Playbacks are matched by order alone; a seventh child is ignored.
    std::size_t position = 0;
    for (const TiXmlElement* child = element->FirstChildElement("playback"); child && position < kPlaybacks;
         child = child->NextSiblingElement("playback"))
        m_playbacks[position++]->ReadXml(child);
}

void CVessaPlaybacks::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    if (masterFade != "0s")
        element->SetAttribute("master_fade", masterFade.c_str());
    // A map that came from a file goes back into the file.
    if (!intensityMap.empty())
        element->SetAttribute("intensity_map", Base64EncodeVector(intensityMap).c_str());
    // Even a playback at its defaults gets a child, because a gap would shift the later ones when
    // read back. The element owns the child once it is linked.
    for (const auto& playback : m_playbacks) {
        auto* child = new TiXmlElement("playback");
        playback->WriteXml(child);
        element->LinkEndChild(child);
    }
}
