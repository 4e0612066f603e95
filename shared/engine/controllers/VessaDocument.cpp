/*
 * Gathers a controller's configuration and moves it between the wire and an XML document, leaving
 * the content to one member per section. AppendRequests starts a download, HandleReply routes each
 * answer by command and model, and sections ask for more through Send, which counts the requests.
 * For a restore, LoadFile or LoadText fills the sections and the set functions turn them into
 * messages. The section mask and the model decide together what takes part in a transfer. A
 * document without a controller works from stored facts instead.
 */
#include "engine/controllers/VessaDocument.h"

#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaHost.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FileSaving.h"
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlWriting.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

namespace {

// Commands whose replies the document keeps itself. They are asked for whatever the mask holds,
// and the root element of a saved file draws on them.
enum EHeader : std::uint32_t
{
    kGetMac = 0,
    kGetOem = 7,
    kGetVersionFirmware = 9,
    kGetVersionPcb = 10,
    kGetPcbSerial = 11,
};

// Section numbers for the mask. The third and fourth mean different things by model: console and
// recorder on model 0, playbacks and tracks on 6 and 7, and on 2 and 3 the cuelists with no
// fourth.
enum ESection : std::int32_t
{
    kSettings = 0,
    kShowControl = 1,
    kThird = 2,
    kFourth = 3,
    kPatch = 4,
};

bool Has(std::int32_t mask, std::int32_t bit)
{
    return CBaseVessa::HasSection(mask, bit);
}

// The Vandro and the Keltor keep a patch and cuelists of their own.
bool HasPatchAndCuelists(std::int32_t model)
{
    return model == 2 || model == 3;
}

// The Tessor and the Brendix2 keep playbacks and tracks of their own.
bool HasPlaybacksAndTracks(std::int32_t model)
{
    return model == 6 || model == 7;
}

// Any length but 2 gives a default version, so a one-byte reply is not read past its end.
CVersionNumber TwoByteVersion(const CVessaMessage& reply)
{
    if (reply.GetLength() != 2)
        return {};
    return CVersionNumber(reply.GetData()[0], reply.GetData()[1], 0);
}

std::string MajorMinor(const CVersionNumber& version)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u", version.GetMajor(), version.GetMinor());
    return text;
}

// The tree owns what is linked into it, so nothing is deleted here. The parent is tested before
// anything is allocated; without one, the new element would have no owner.
void AddElementWithText(TiXmlElement* parent, const char* name, const char* text)
{
    if (!parent)
        return;
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    parent->LinkEndChild(element);
}

} // namespace

void AddElementText(TiXmlElement* parent, const char* name, const std::string& text)
{
    AddElementWithText(parent, name, text.c_str());
}

// Two decimals are kept, so 2.5 is written as 2.50 and 1.256 as 1.26.
void AddElementFloat(TiXmlElement* parent, const char* name, float number)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(number));
    AddElementWithText(parent, name, text);
}

void AddElementUnsigned(TiXmlElement* parent, const char* name, std::uint32_t number)
{
    AddElementWithText(parent, name, std::to_string(number).c_str());
}

void AddElementInt(TiXmlElement* parent, const char* name, std::int32_t number)
{
    AddElementWithText(parent, name, std::to_string(number).c_str());
}

void AddElementBool(TiXmlElement* parent, const char* name, bool flag)
{
    AddElementWithText(parent, name, flag ? "true" : "false");
}

// ---------------------------------------------------------------------------

CVessaDocument::CVessaDocument(CVessa* controller)
    : m_controller(controller)
    , m_recorder(std::make_unique<CVessaRecorder>(this))
    , m_console(this)
    , m_showControl(this)
    , m_patch(this)
    , m_cuelists(this)
    , m_settings(this)
    , m_playbacks(this)
    , m_tracks(std::make_unique<CVessaTracks>(this))
{
}

// The cast picks the controller constructor with no controller; the getters below then answer from
// the facts.
CVessaDocument::CVessaDocument(const SFacts& facts) : CVessaDocument(static_cast<CVessa*>(nullptr))
{
    m_facts = facts;
}

CVessaDocument::~CVessaDocument() = default;

std::int32_t CVessaDocument::GetModel() const
{
    return m_controller ? m_controller->GetModel() : m_facts.model;
}

std::int32_t CVessaDocument::GetVariant() const
{
    return m_controller ? m_controller->GetVariant() : m_facts.variant;
}

CVessaDocument::SFacts CVessaDocument::GetFacts() const
{
    if (!m_controller)
        return m_facts;
    SFacts facts;
    facts.model = m_controller->GetModel();
    facts.variant = m_controller->GetVariant();
    facts.firmware = m_controller->GetVersionFirmware();
    facts.protocol = m_controller->GetVersionProtocol();
    facts.logName = m_controller->GetLogName();
    return facts;
}

CVersionNumber CVessaDocument::GetControllerFirmware() const
{
    return m_controller ? m_controller->GetVersionFirmware() : m_facts.firmware;
}

// Needs protocol 0.4.0 or later. Without a controller the facts must also name a model, so a
// document with no known model falls back to the form without blocks.
bool CVessaDocument::HasConsoleBlocks() const
{
    const CVersionNumber protocol = m_controller ? m_controller->GetVersionProtocol() : m_facts.protocol;
    return (m_controller || m_facts.model != CBaseVessa::kNoModel) &&
           CVersionNumber::IsAtLeast(protocol, CVersionNumber(0, 4, 0));
}

// The same test with 0.6.0: at protocol 0.5.0 a document has console blocks but no show control
// counts.
bool CVessaDocument::HasShowControlCounts() const
{
    const CVersionNumber protocol = m_controller ? m_controller->GetVersionProtocol() : m_facts.protocol;
    return (m_controller || m_facts.model != CBaseVessa::kNoModel) &&
           CVersionNumber::IsAtLeast(protocol, CVersionNumber(0, 6, 0));
}

void CVessaDocument::AppendRequests(std::int32_t mask, std::vector<CVessaMessage>& messages)
{
    // ToText writes the sections of this mask, so a backup holds what was asked for.
    m_mask = mask;
    // Each download starts with a fresh allowance; a count left above the limit would make Send
    // refuse at once.
    m_followUps = 0;
    for (std::uint32_t command : {kGetVersionFirmware, kGetVersionPcb, kGetOem, kGetMac, kGetPcbSerial})
        messages.emplace_back(command);
    if (GetModel() == 0 && Has(mask, kThird))
        m_console.AppendRequests(HasConsoleBlocks(), messages);
    if (GetModel() == 0 && Has(mask, kFourth))
        m_recorder->AppendRequests(messages, HasConsoleBlocks());
    if (HasPlaybacksAndTracks(GetModel())) {
        if (Has(mask, kThird))
            m_playbacks.AppendRequests(messages);
        if (Has(mask, kFourth))
            m_tracks->AppendRequests(messages);
    }
    if (HasPatchAndCuelists(GetModel())) {
        if (Has(mask, kPatch)) {
            m_patch.Clear();
            m_patch.AppendRequests(messages);
        }
        if (Has(mask, kThird)) {
            // A count reply only grows the list, so cuelists of an earlier download have to go
            // first. The model is set before a reply can create cues, because they copy it.
            m_cuelists.Clear();
            m_cuelists.SetModel(GetModel(), GetControllerFirmware());
            m_cuelists.AppendRequests(messages);
        }
    }
    if (Has(mask, kShowControl))
        m_showControl.AppendRequests(GetModel(), messages);
    // The other sections are kept from files only: they ask for nothing.
    if (Has(mask, kSettings)) {
        m_settings.SetModel(GetModel(), GetControllerFirmware());
        m_settings.GetReadRequests(messages);
    }
}

void CVessaDocument::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetMac:
        m_mac = {};
        // A reply of any other length leaves the address all zeros.
        if (reply.GetLength() == 6)
            std::copy_n(reply.GetData(), 6, m_mac.begin());
        return;
    case kGetOem:
        m_oem = reply.GetUnsigned32();
        return;
    case kGetVersionFirmware:
        m_firmware = TwoByteVersion(reply);
        return;
    case kGetVersionPcb:
        m_pcb = TwoByteVersion(reply);
        return;
    case kGetPcbSerial:
        m_serial = reply.GetUnsigned32();
        return;
    default:
        break;
    }
    const std::uint32_t command = reply.GetCommand();
    // The first match takes the reply. Settings, show control and patch are matched by command
    // alone, the others need the right model too; on models 2 and 3 the cuelists come ahead of the
    // recorder. A command that no section claims is dropped.
    if (CVessaSettings::IsSettingsReply(command))
        m_settings.ApplyReply(reply);
    else if (CVessaShowControl::IsShowControlReply(command))
        m_showControl.HandleReply(reply);
    else if (command >= CVessaPatch::kGetCount && command <= CVessaPatch::kSetFixture)
        m_patch.HandleReply(reply);
    else if (HasPlaybacksAndTracks(GetModel()) && CVessaTracks::IsTracksReply(command))
        m_tracks->HandleReply(reply);
    else if (HasPlaybacksAndTracks(GetModel()) && CVessaPlaybacks::IsPlaybacksReply(command))
        m_playbacks.HandleReply(reply);
    else if (HasPatchAndCuelists(GetModel()) && CVessaCuelists::IsCuelistsReply(command))
        m_cuelists.HandleReply(reply);
    else if (GetModel() != 6 && GetModel() != 7 && !HasPatchAndCuelists(GetModel()) &&
             CVessaConsole::IsConsoleReply(command))
        m_console.HandleReply(reply);
    else if (GetModel() != 6 && GetModel() != 7 && CVessaRecorder::IsRecorderReply(command))
        m_recorder->HandleReply(reply);
}

// One list serves for all three places, so the messages simply follow each other in sending order.
void CVessaDocument::AppendSetMessages(std::int32_t mask, std::vector<CVessaMessage>& messages)
{
    AppendSet(mask, messages, &messages, messages);
}

// Null streams leaves the recorder or tracks messages out; AppendStreamSetMessages yields those,
// to go between the two lists.
void CVessaDocument::AppendSetMessagesAround(std::int32_t mask, std::vector<CVessaMessage>& before,
                                             std::vector<CVessaMessage>& after)
{
    AppendSet(mask, before, nullptr, after);
}

void CVessaDocument::AppendSet(std::int32_t mask, std::vector<CVessaMessage>& before,
                               std::vector<CVessaMessage>* streams, std::vector<CVessaMessage>& after)
{
    m_mask = mask;
    // Until the streams' place has passed, messages go before them.
    std::vector<CVessaMessage>* messages = &before;
    // With all sections on model 0, the console goes before the streams, show control and settings
    // after. On models 6 and 7 the tracks come first, so the playbacks already go after. On 2 and
    // 3 nothing switches the list: everything goes before, and after gets nothing.
    if (HasPlaybacksAndTracks(GetModel())) {
        if (Has(mask, kFourth)) {
            if (streams)
                m_tracks->AppendSetMessages(*streams);
            messages = &after;
        }
        if (Has(mask, kThird))
            m_playbacks.AppendSetMessages(*messages);
    }
    if (GetModel() == 0 && Has(mask, kThird))
        m_console.AppendSetMessages(HasConsoleBlocks(), *messages);
    if (GetModel() == 0 && Has(mask, kFourth)) {
        if (streams)
            m_recorder->AppendSetMessages(*streams, HasConsoleBlocks());
        messages = &after;
    }
    if (HasPatchAndCuelists(GetModel())) {
        if (Has(mask, kPatch))
            m_patch.AppendSetMessages(*messages);
        if (Has(mask, kThird)) {
            // The stream form follows the controller that receives the messages, so the model is
            // set again just before they are built.
            m_cuelists.SetModel(GetModel(), GetControllerFirmware());
            m_cuelists.AppendSetMessages(*messages);
        }
    }
    if (Has(mask, kShowControl))
        m_showControl.AppendSetMessages(GetModel(), HasShowControlCounts(), *messages);
    if (Has(mask, kSettings)) {
        m_settings.SetModel(GetModel(), GetControllerFirmware());
        m_settings.GetWriteRequests(*messages);
    }
}

void CVessaDocument::AppendStreamSetMessages(std::int32_t mask,
                                             const std::function<void(std::vector<CVessaMessage>&)>& deliver)
{
    m_mask = mask;
    // This list ends with the call, so deliver is the only way messages reach the caller. Without
    // the fourth section in the mask it is not called at all.
    std::vector<CVessaMessage> messages;
    if (!Has(mask, kFourth))
        return;
    if (HasPlaybacksAndTracks(GetModel()))
        m_tracks->AppendSetMessages(messages, deliver);
    if (GetModel() == 0)
        m_recorder->AppendSetMessages(messages, HasConsoleBlocks(), deliver);
}

// Swaps the sections instead of copying them. Each points back to its document, so both sides are
// set anew after the swap; otherwise a section would still point to the other document, even once
// that one is gone. Clearing the flags makes a second call do nothing until from is read again.
void CVessaDocument::TakeStreamSections(CVessaDocument& from)
{
    if (from.m_readRecorder) {
        m_recorder.swap(from.m_recorder);
        m_recorder->SetDocument(this);
        from.m_recorder->SetDocument(&from);
    }
    if (from.m_readTracks) {
        m_tracks.swap(from.m_tracks);
        m_tracks->SetDocument(this);
        from.m_tracks->SetDocument(&from);
    }
    from.m_readRecorder = from.m_readTracks = false;
}

// Models 1, 8 and 9 get show control and settings, 6 and 7 playbacks and tracks as well; for other
// models no message is added.
void CVessaDocument::AppendDefaultMessages(std::vector<CVessaMessage>& messages)
{
    switch (GetModel()) {
    case 1:
    case 6:
    case 7:
    case 8:
    case 9:
        // The Horvane's show control gets its template.
        if (HasPlaybacksAndTracks(GetModel())) {
            m_playbacks.AppendDefaultMessages(messages);
            m_tracks->AppendDefaultMessages(messages);
        }
        m_showControl.AppendDefaultMessages(GetModel(), messages);
        m_settings.SetModel(GetModel(), GetControllerFirmware());
        m_settings.ApplyDefaults();
        m_settings.GetFactoryRequests(messages);
        break;
    default:
        break;
    }
}

bool CVessaDocument::Send(const CVessaMessage& message)
{
    if (m_followUps > kMaxFollowUps)
        return false;
    // The counter goes one past the limit and stays there. That step stops the backup once; later
    // calls are refused by the first test without another stop. Without a controller a request is
    // counted and reported as sent, though nothing is queued.
    if (++m_followUps > kMaxFollowUps) {
        // A configuration this large cannot be real: the download stops here.
        if (m_controller)
            m_controller->StopBackup("more than " + std::to_string(kMaxFollowUps) + " requests");
        return false;
    }
    if (m_controller)
        m_controller->QueueRequest(message);
    return true;
}

std::string CVessaDocument::GetLogName() const
{
    return m_controller ? m_controller->GetLogName() : m_facts.logName;
}

// Takes 64 bits so that a huge index from a file is compared before it is narrowed; cast earlier,
// 4294967297 would pass as 1.
std::uint32_t CVessaDocument::HoldCount(std::uint64_t count, const char* what)
{
    if (count <= kMaxCount)
        return static_cast<std::uint32_t>(count);
    LogMessage(CVessa::kLogSource,
               std::string("The ") + what + " " + std::to_string(count) + " of " + GetLogName() + " is held to " +
                   std::to_string(kMaxCount),
               1);
    return kMaxCount;
}

// The sections written are those of the mask last given to a request or set call; reading a file
// does not change it. Without a host the edition is 0, the utility name empty and its version a
// default one.
std::string CVessaDocument::ToText() const
{
    const CVessaHost* host = m_controller ? m_controller->GetHost() : nullptr;
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* root = new TiXmlElement("vessa");
    root->SetAttribute("device", CBaseVessa::GetEditionModelName(GetModel(), host ? host->edition : 0).c_str());
    root->SetAttribute("version_pcb", MajorMinor(m_pcb).c_str());
    root->SetAttribute("version_firmware", MajorMinor(m_firmware).c_str());
    root->SetAttribute("pcb_serial", std::to_string(m_serial).c_str());
    char mac[24];
    std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", m_mac[0], m_mac[1], m_mac[2], m_mac[3], m_mac[4],
                  m_mac[5]);
    root->SetAttribute("mac_address", mac);
    root->SetAttribute("backup_utility", host ? host->editionName.c_str() : "");
    const CVersionNumber program = host ? host->version : CVersionNumber();
    char version[48];
    std::snprintf(version, sizeof version, "%u.%u.%u", program.GetMajor(), program.GetMinor(), program.GetBuild());
    root->SetAttribute("utility_version", version);
    char format[16];
    // The minor number is padded to two digits, so a 5 is written as 05.
    std::snprintf(format, sizeof format, "%u.%02u", kFormatMajor, kFormatMinor);
    root->SetAttribute("protocol_version", format);
    document.LinkEndChild(root);

    // Linking to the root at once hands the element to the document, so the sections fill it
    // without owning it.
    auto section = [&](const char* name) {
        auto* element = new TiXmlElement(name);
        root->LinkEndChild(element);
        return element;
    };
    if (Has(m_mask, kSettings))
        m_settings.WriteXml(section("settings"));
    if (Has(m_mask, kShowControl))
        m_showControl.WriteXml(GetModel(), section("show_control"));
    const std::int32_t model = GetModel();
    if (model == 0) {
        if (Has(m_mask, kThird))
            m_console.WriteXml(section("console"));
        if (Has(m_mask, kFourth))
            m_recorder->WriteXml(section("recorder"));
    } else if (model == 6 || model == 7) {
        if (Has(m_mask, kThird))
            m_playbacks.WriteXml(section("playbacks"));
        if (Has(m_mask, kFourth))
            m_tracks->WriteXml(section("tracks"));
    } else if (model == 2 || model == 3) {
        if (Has(m_mask, kPatch))
            m_patch.WriteXml(section("patch"));
        if (Has(m_mask, kThird))
            m_cuelists.WriteXml(section("cuelists"));
    }
    return PrintXmlDocument(document, "  ");
}

bool CVessaDocument::SaveFile(const std::string& path, std::string* reason) const
{
    return ReplaceFileSafely(path, ToText(), SFileReplace{}, reason);
}

bool CVessaDocument::LoadFile(const std::string& path, std::int32_t mask, std::string* reason)
{
    // The file is parsed into a local document, so one that fails to load leaves the sections
    // untouched.
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kMaxFileBytes;
    if (!LoadXmlFile(document, path, limits, std::string(), reason))
        return false;
    return ReadDocument(document, mask, reason);
}

bool CVessaDocument::LoadText(const std::string& text, std::int32_t mask, std::string* reason)
{
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kMaxFileBytes;
    if (!ParseXmlText(document, text, limits, "text", std::string(), reason))
        return false;
    return ReadDocument(document, mask, reason);
}

bool CVessaDocument::ReadDocument(const TiXmlDocument& document, std::int32_t mask, std::string* reason)
{
    // A missing root still goes through Read, which resets the masked sections to their defaults
    // before this returns false.
    if (Read(document.FirstChildElement("vessa"), mask))
        return true;
    if (reason)
        *reason = "no \"vessa\" root";
    return false;
}

// Replaces the masked sections: those in the file are read, those absent get defaults or are
// emptied. Sections outside the mask keep their content.
bool CVessaDocument::Read(const TiXmlElement* root, std::int32_t mask)
{
    bool settings = false, showControl = false, console = false, recorderOrTracks = false;
    bool playbacks = false, patch = false, cuelists = false;
    m_readRecorder = m_readTracks = false;
    for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const std::string name = e->Value();
        if (name == "settings" && Has(mask, kSettings)) {
            m_settings.ReadXml(e);
            settings = true;
        } else if (name == "show_control" && Has(mask, kShowControl)) {
            m_showControl.ReadXml(e);
            showControl = true;
        } else if (name == "console" && Has(mask, kThird)) {
            m_console.ReadXml(e);
            console = true;
        } else if (name == "recorder" && Has(mask, kFourth)) {
            m_recorder->ReadXml(e);
            // The flag tells TakeStreamSections which of the two stream sections has something to
            // hand over.
            recorderOrTracks = m_readRecorder = true;
        } else if (name == "playbacks" && Has(mask, kThird)) {
            m_playbacks.ReadXml(e);
            playbacks = true;
        } else if (name == "tracks" && Has(mask, kFourth)) {
            m_tracks->ReadXml(e);
            recorderOrTracks = m_readTracks = true;
        } else if (name == "patch" && Has(mask, kPatch)) {
            m_patch.ReadXml(e);
            patch = true;
        } else if (name == "cuelists" && Has(mask, kThird)) {
            m_cuelists.SetModel(GetModel(), GetControllerFirmware());
            m_cuelists.ReadXml(e);
            cuelists = true;
        }
    }
    if (Has(mask, kSettings) && !settings) {
        m_settings.ApplyDefaults();
        m_settings.SetLabel(CBaseVessa::GetDefaultName(m_settings.GetModel(), GetVariant()));
    }
    if (Has(mask, kShowControl) && !showControl)
        m_showControl.Clear();
    if (Has(mask, kThird)) {
        // One mask number covers three sections, so a file with only "cuelists" also resets the
        // console and empties the playbacks.
        if (!console)
            m_console.SetDefaults();
        if (!playbacks)
            m_playbacks.Clear();
        if (!cuelists)
            m_cuelists.Clear();
    }
    if (Has(mask, kFourth) && !recorderOrTracks) {
        // Reading either one is enough to skip this. With neither in the file both get defaults
        // and both flags are set, so that TakeStreamSections hands the defaults over too.
        m_recorder->SetDefaults();
        m_tracks->SetDefaults();
        m_readRecorder = m_readTracks = true;
    }
    if (Has(mask, kPatch) && !patch)
        m_patch.Clear();
    return root != nullptr;
}
