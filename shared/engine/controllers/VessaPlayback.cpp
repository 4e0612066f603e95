/*
 * Holds one cuelist and moves it between a controller and an XML element. Replies set the texts
 * and switches directly, while a count reply resizes the cue list and requests the details of its
 * cues, whose replies are passed on by cue index. Set messages and XML are both produced from the
 * same fields, with the cues writing their own part. The cuelist owns its cues, and each cue
 * points back to it to find its indexes, which are looked up when needed and not stored.
 */
#include "engine/controllers/VessaPlayback.h"

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaPlaybacks.h"
#include "utils/log/LogMessage.h"

#include <tinyxml.h>

#include <strings.h>

CVessaPlayback::CVessaPlayback(CVessaPlaybacks* owner) : m_owner(owner)
{
    Clear();
}

CVessaPlayback::~CVessaPlayback() = default;

void CVessaPlayback::Clear()
{
    label.clear();
    repeat = "Loop";
    release = "0";
    precedence = "HTP";
    timecodeOffset.clear();
    timecodeEnabled = false;
    masterFadeEnabled = false;
    m_cues.clear();
}

std::int32_t CVessaPlayback::GetPosition() const
{
    return m_owner ? m_owner->IndexOfPlayback(this) : -1;
}

// Searches by identity, not by content, since two cues may hold equal values. A cue calls this
// when it builds its set messages, so sending a long list searches it once per cue.
std::int32_t CVessaPlayback::IndexOfCue(const CVessaPlaybackCue* cue) const
{
    for (std::size_t i = 0; i < m_cues.size(); ++i)
        if (m_cues[i].get() == cue)
            return static_cast<std::int32_t>(i);
    return -1;
}

void CVessaPlayback::SetCueCount(std::int64_t count)
{
    std::size_t wanted = 0;
    // The count is compared as a signed 64-bit number before it is narrowed: 70000 is logged and
    // held to 65535, and -1 matches neither branch and leaves wanted at 0.
    if (count > static_cast<std::int64_t>(kMaxCues)) {
        CVessaDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
        LogMessage(CVessa::kLogSource,
                   "The cue count " + std::to_string(count) + " of playback " + std::to_string(GetPosition() + 1) +
                       " of " + (document ? document->GetLogName() : std::string("a file")) + " is held to " +
                       std::to_string(kMaxCues),
                   1);
        wanted = kMaxCues;
    } else if (count > 0) {
        wanted = static_cast<std::size_t>(count);
    }
    // Shrinking deletes cues from the end; the ones that stay keep their values until replies
    // replace them.
    if (m_cues.size() > wanted)
        m_cues.resize(wanted);
    // Growth adds cues one at a time because each needs its owner pointer; a resize would fill the
    // list with null pointers.
    while (m_cues.size() < wanted)
        m_cues.push_back(std::make_unique<CVessaPlaybackCue>(this));
    CVessaDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
    if (!document)
        return;
    const auto index1 = static_cast<std::uint16_t>(GetPosition());
    // The whole list is asked for, not just the cues added: 3 cues make 12 requests. The first
    // send that returns false abandons the rest. Without a document, as when no owner is set, the
    // list is only resized.
    for (std::size_t k = 0; k < m_cues.size(); ++k) {
        const auto index2 = static_cast<std::uint16_t>(k);
        for (std::uint32_t command : {CVessaPlaybackCue::kGetNumber, CVessaPlaybackCue::kGetFade,
                                      CVessaPlaybackCue::kGetDuration, CVessaPlaybackCue::kGetCondition})
            if (!document->Send(CVessaMessage(command, index1, index2)))
                return;
    }
}

// Index1 is not checked here, so the caller must already have picked the playback the reply
// belongs to. Only the cue replies use index2, and one that points past the list is ignored.
void CVessaPlayback::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetLabel:
        label = reply.GetText();
        return;
    case kGetRelease:
        release = reply.GetText();
        return;
    case kGetPrecedence:
        precedence = reply.GetText();
        return;
    case kGetRepeat:
        repeat = reply.GetText();
        return;
    case kGetTimecodeEnabled:
        // A reply of any length other than 4 switches this off.
        timecodeEnabled = reply.GetLength() == 4 && reply.GetUnsigned32() != 0;
        return;
    case kGetTimecodeOffset:
        timecodeOffset = reply.GetText();
        return;
    case kGetMasterFadeEnabled:
        masterFadeEnabled = reply.GetLength() == 4 && reply.GetUnsigned32() != 0;
        return;
    case kGetCueCount:
        // A signed count: a negative one is no cue at all.
        SetCueCount(static_cast<std::int32_t>(reply.GetUnsigned32()));
        return;
    case CVessaPlaybackCue::kGetFade:
    case CVessaPlaybackCue::kGetDuration:
    case CVessaPlaybackCue::kGetCondition:
    case CVessaPlaybackCue::kGetNumber:
        if (reply.GetIndex2() < m_cues.size())
            m_cues[reply.GetIndex2()]->HandleReply(reply);
        return;
    default:
        // The set replies carry nothing kept.
        return;
    }
}

// Appends eight messages for the cuelist and four for each cue, so two cues give 16 messages. The
// cue count goes ahead of the cues it covers.
void CVessaPlayback::AppendSetMessages(std::vector<CVessaMessage>& messages) const
{
    const std::int32_t position = GetPosition();
    // A cuelist without a position is sent as index 0, because -1 would turn into 65535 in the
    // 16-bit field.
    const auto index1 = static_cast<std::uint16_t>(position < 0 ? 0 : position);
    auto text = [&](std::uint32_t command, const std::string& value) {
        CVessaMessage message(command, index1);
        message.SetText(value);
        messages.push_back(message);
    };
    auto number = [&](std::uint32_t command, std::uint32_t value) {
        CVessaMessage message(command, index1);
        message.SetUnsigned32(value);
        messages.push_back(message);
    };
    text(kSetLabel, label);
    text(kSetRelease, release);
    text(kSetPrecedence, precedence);
    text(kSetRepeat, repeat);
    number(kSetMasterFadeEnabled, masterFadeEnabled ? 1 : 0);
    number(kSetTimecodeEnabled, timecodeEnabled ? 1 : 0);
    text(kSetTimecodeOffset, timecodeOffset);
    number(kSetCueCount, static_cast<std::uint32_t>(m_cues.size()));
    for (const auto& cue : m_cues)
        cue->AppendSetMessages(messages);
}

// Replaces the cues but changes another field only when its attribute is present. WriteXml leaves
// out some default values, so the fields must hold their defaults beforehand for a file to read
// back as written.
void CVessaPlayback::ReadXml(const TiXmlElement* element)
{
    m_cues.clear();
    if (!element)
        return;
    if (const char* text = element->Attribute("label"))
        label = text;
    if (const char* text = element->Attribute("release"))
        release = text;
    if (const char* text = element->Attribute("precedence"))
        precedence = text;
    if (const char* text = element->Attribute("repeat"))
        repeat = text;
    if (const char* text = element->Attribute("timecode_enabled"))
        timecodeEnabled = strcasecmp(text, "true") == 0;
    if (const char* text = element->Attribute("timecode_offset"))
        timecodeOffset = text;
    if (const char* text = element->Attribute("master_fade_enabled"))
        masterFadeEnabled = std::string(text) == "true";
    // The break below leaves only the inner loop, and a further "cues" element would meet the
    // limit again; the flag keeps the log to one line.
    bool logged = false;
    for (const TiXmlElement* cues = element->FirstChildElement("cues"); cues;
         cues = cues->NextSiblingElement("cues")) {
        for (const TiXmlElement* cue = cues->FirstChildElement("cue"); cue; cue = cue->NextSiblingElement("cue")) {
            if (m_cues.size() >= kMaxCues) {
                // The 16-bit index reaches no further.
                if (!logged)
                    LogMessage(CVessa::kLogSource,
                               "Cues beyond " + std::to_string(kMaxCues) + " in playback " +
                                   std::to_string(GetPosition() + 1) + " are not read",
                               1);
                logged = true;
                break;
            }
            // The cue joins the list with its defaults set, so attributes missing from its element
            // keep them.
            m_cues.push_back(std::make_unique<CVessaPlaybackCue>(this));
            m_cues.back()->ReadXml(cue);
        }
    }
}

// An empty label, a release of "0" and switches that are off are left out; precedence, repeat and
// the timecode offset are written even at their defaults.
void CVessaPlayback::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    if (!label.empty())
        element->SetAttribute("label", label.c_str());
    if (release != "0")
        element->SetAttribute("release", release.c_str());
    element->SetAttribute("precedence", precedence.c_str());
    element->SetAttribute("repeat", repeat.c_str());
    if (timecodeEnabled)
        element->SetAttribute("timecode_enabled", "true");
    element->SetAttribute("timecode_offset", timecodeOffset.c_str());
    if (masterFadeEnabled)
        element->SetAttribute("master_fade_enabled", "true");
    // Written even without cues. LinkEndChild hands each new element to its parent, which deletes
    // it, so nothing is freed here.
    auto* cues = new TiXmlElement("cues");
    for (const auto& cue : m_cues) {
        auto* child = new TiXmlElement("cue");
        cue->WriteXml(child);
        cues->LinkEndChild(child);
    }
    element->LinkEndChild(cues);
}
