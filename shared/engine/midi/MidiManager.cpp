/*
 * Owns the MIDI devices, the lists of port names, the event logs and the library of maps. The
 * constructor loads the maps, since devices look theirs up while being built; Init then finds the
 * controllers and Refresh creates the devices. Tick drives the devices, which report back through
 * MarkReceiving, LogInput and LogOutput. Requests arrive in OnMacro and are answered here or
 * passed to the device or map they name. Devices must be gone before the backend is terminated,
 * because their destructors close streams in it.
 */
#include "engine/midi/MidiManager.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiMap.h"
#include "engine/vessa/VessaLink.h"
#include "engine/vessa/VessaModels.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "linux/MidiBackend.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/midi/MidiEvent.h"
#include "utils/system/VersionFile.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FolderListing.h"
#include "utils/text/Utf8Text.h"
#include "utils/text/XmlLoading.h"
#include "utils/time/Clock.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

const char* const kLogSource = "MidiManager";
// The two count commands serve both ways: OnMacro answers them as questions, and Log and ClearLogs
// send them out when a count changes.
constexpr int32_t kGetInputLogCount = 6;
constexpr int32_t kGetOutputLogCount = 7;
// Sent out with each newly logged event; the commands that fetch an older entry by index have
// numbers of their own.
constexpr int32_t kInputEvent = 47;
constexpr int32_t kOutputEvent = 48;
constexpr int32_t kGetInputLogEvent = 91;
constexpr int32_t kGetOutputLogEvent = 92;
constexpr int32_t kClearLogs = 356;
constexpr int32_t kMidiSourceKind = 3;
constexpr int32_t kMidiTaskKind = 2;

// Dotted text from the address in host order, highest byte first. The longest result has fifteen
// characters, so the buffer holds it with its terminator. The same text is listed as a port name
// and compared in RouteControllerMidi, so the two must keep one form.
std::string AddressText(const CIpAddress& address)
{
    const uint32_t host = address.GetHostOrder();
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF,
                  host & 0xFF);
    return text;
}

// Judges success by whether the folder exists afterwards, not by the error code, so a folder
// created by someone else in the meantime also counts. The error_code overloads keep the file
// system calls from throwing.
bool MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    if (std::filesystem::is_directory(folder, error))
        return true;
    LogMessage(kLogSource, "Failed to create directory: " + folder.string(), 1);
    return false;
}

} // namespace

CMidiManager::CMidiManager(CEngine* engine, CMidiBackend* backend)
    : CEnginePart(engine, EObjectType::MidiManager)
    , m_engine(engine)
    , m_backend(backend)
{
    // Puts the "None" entry in place even when no data directory is known and the library is never
    // opened.
    ResetMaps();
    if (engine && !engine->GetHost().libraries.dataDirectory.empty()) {
        const CLibraryHost& host = engine->GetHost().libraries;
        // Without a resource directory the source stays empty instead of becoming a path at the
        // file system's root.
        OpenLibrary(host.dataDirectory + "/Midimaps",
                    host.resourceDirectory.empty() ? std::string() : host.resourceDirectory + "/midimaps", host.version);
    }
}

CMidiManager::~CMidiManager()
{
    // Closes the devices' streams while the backend is still running. The backend itself is not
    // owned, but it must still exist here.
    Shutdown();
    if (m_backend)
        m_backend->Terminate();
}

// Leaves valid UTF-8 alone and reads anything else as Latin-1, where each byte from 0x80 up
// becomes two. Byte 0xE9 is 233: 233 / 64 is 3, giving 0xC3, and 233 % 64 is 41, giving 0xA9, the
// UTF-8 form of é.
std::string CMidiManager::PortNameToUtf8(const std::string& name)
{
    if (IsValidUtf8(name))
        return name;
    std::string converted;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            converted += c;
        } else {
            converted += static_cast<char>(0xC0 + byte / 64);
            converted += static_cast<char>(0x80 + byte % 64);
        }
    }
    return converted;
}

void CMidiManager::Init()
{
    // Needed before Refresh, whose lists and new devices look up controllers through this pointer.
    m_controllers = m_engine ? CVessaLink::Of(*m_engine) : nullptr;
    Refresh();
}

// Rebuilds everything from the backend up. Every pointer obtained from GetDevice ends here; the
// new devices take their names from the options record again.
void CMidiManager::Refresh()
{
    while (!m_devices.empty())
        m_devices.pop_back();
    if (m_backend) {
        // Terminated and initialised again so that ports plugged in or removed since the last
        // start are seen. PortMidi device numbers may change with this, which is why no stream may
        // survive it.
        m_backend->Terminate();
        m_backend->Initialise();
    }
    UpdateDeviceLists();
    AddDevice();
    AddDevice();
}

void CMidiManager::Shutdown()
{
    while (!m_devices.empty())
        m_devices.pop_back();
    // Cleared last, after the devices that reach the controllers through this manager are gone.
    m_controllers = nullptr;
}

CMidiDevice* CMidiManager::AddDevice()
{
    if (m_devices.size() >= kDeviceCount)
        return nullptr;
    // The size before the push is the new device's index, so the first gets 0 and the second 1.
    // That index also selects its options record.
    m_devices.push_back(
        std::make_unique<CMidiDevice>(this, m_engine, m_backend, static_cast<int32_t>(m_devices.size())));
    Notify(kNotifyList);
    return m_devices.back().get();
}

CMidiDevice* CMidiManager::GetDevice(size_t index) const
{
    return index < m_devices.size() ? m_devices[index].get() : nullptr;
}

// Collects the names anew and compares them with the old lists, so a notification goes out only on
// a real difference. A change of order counts as one, because clients ask for names by index.
void CMidiManager::UpdateDeviceLists()
{
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    const int count = m_backend ? m_backend->CountDevices() : 0;
    for (int device = 0; device < count; ++device) {
        CMidiBackend::DeviceInfo info;
        // A device that gives no information is left out, so a position in these lists is not the
        // backend's device number. FindDevice is the way from a name to that number.
        if (!m_backend->GetDevice(device, info))
            continue;
        if (info.input)
            inputs.push_back(PortNameToUtf8(info.name));
        if (info.output)
            outputs.push_back(PortNameToUtf8(info.name));
    }
    if (m_controllers)
        for (const CVessaLink::Controller& controller : m_controllers->GetControllers()) {
            // Input and output are judged separately by model, so a controller may appear in one
            // list, both or neither.
            if (VessaModel::SupportsSourceKind(controller.model, kMidiSourceKind))
                inputs.push_back(AddressText(controller.address));
            if (VessaModel::SupportsTaskKind(controller.model, kMidiTaskKind))
                outputs.push_back(AddressText(controller.address));
        }
    if (inputs != m_inputs) {
        m_inputs = std::move(inputs);
        Notify(kNotifyInputs);
    }
    if (outputs != m_outputs) {
        m_outputs = std::move(outputs);
        Notify(kNotifyOutputs);
    }
    // Done even when both lists are unchanged. During Refresh there are no devices yet; each one
    // resolves its controllers while it is constructed.
    for (auto& device : m_devices)
        device->ResolveControllerPorts();
}

// Returns the backend's number for the first port with this name in the wanted direction, or -1.
// The backend is asked each time, so the answer does not depend on the stored lists.
int CMidiManager::FindDevice(const std::string& name, bool input)
{
    if (name.empty() || !m_backend)
        return -1;
    const int count = m_backend->CountDevices();
    for (int device = 0; device < count; ++device) {
        CMidiBackend::DeviceInfo info;
        if (!m_backend->GetDevice(device, info) || !(input ? info.input : info.output))
            continue;
        // The port name is converted just as in the lists, so a name picked from a list finds its
        // port again. Case is ignored.
        if (CompareNoCase(PortNameToUtf8(info.name), name) == 0)
            return device;
    }
    return -1;
}

int CMidiManager::FindInputDevice(const std::string& name)
{
    return FindDevice(name, true);
}

int CMidiManager::FindOutputDevice(const std::string& name)
{
    return FindDevice(name, false);
}

void CMidiManager::Tick(double period)
{
    // Devices come first: input read in this tick restarts the countdown before the period is
    // taken from it.
    for (auto& device : m_devices)
        device->Tick(period);
    if (m_receivingCountdown > 0.0) {
        m_receivingCountdown -= period;
        // Reached once per burst, since the countdown is then no longer above zero and the outer
        // test fails until MarkReceiving sets it again.
        if (m_receivingCountdown <= 0.0) {
            m_receiving = false;
            Notify(kNotifyReceiving);
        }
    }
}

// Restarts the countdown on each arrival but notifies only on the change from idle, so a steady
// stream of messages causes one notification, not one per message.
void CMidiManager::MarkReceiving()
{
    m_receivingCountdown = kReceivingTime;
    if (!m_receiving) {
        m_receiving = true;
        Notify(kNotifyReceiving);
    }
}

// The newest event stands at the front, so index 0 is the latest and the oldest falls off the
// back.
void CMidiManager::Log(std::deque<CMidiEvent>& log, const CMidiEvent& event, int32_t eventCommand,
                       int32_t countCommand)
{
    const size_t before = log.size();
    log.push_front(event);
    Emit(eventCommand, CArgument::CArgumentOfMidiMessage(event));
    if (log.size() > kLogSize)
        log.pop_back();
    // In a full log the push and the pop cancel out, and only the event itself is sent. While the
    // log is still filling, the new count follows it.
    if (log.size() != before)
        Emit(countCommand, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(log.size())));
}

void CMidiManager::LogInput(const CMidiEvent& event)
{
    Log(m_inputLog, event, kInputEvent, kGetInputLogCount);
}

void CMidiManager::LogOutput(const CMidiEvent& event)
{
    Log(m_outputLog, event, kOutputEvent, kGetOutputLogCount);
}

void CMidiManager::ClearLogs()
{
    m_inputLog.clear();
    m_outputLog.clear();
    Emit(kGetInputLogCount, CArgument::CArgumentOfUnsigned(0));
    Emit(kGetOutputLogCount, CArgument::CArgumentOfUnsigned(0));
}

void CMidiManager::SendEvent(int32_t index, const CMidiEvent& event)
{
    // An index without a device is ignored, and nothing is logged for it.
    if (index < 0 || static_cast<size_t>(index) >= m_devices.size())
        return;
    CMidiEvent stamped = event;
    const CClock* clock = m_engine ? m_engine->GetProcessClock() : nullptr;
    // The copy gets the time of sending, replacing whatever time the caller's event carried. This
    // is the time the output log shows.
    stamped.SetTime(clock ? clock->GetTime() : CTime());
    m_devices[static_cast<size_t>(index)]->Send(stamped);
    char value[16];
    std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned>(stamped.GetValue()));
    LogMessage(kLogSource, stamped.GetKey().ToText() + " = " + value, 3);
}

void CMidiManager::Notify(uint32_t id)
{
    CMacro macro(EObjectType::MidiManager, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(id));
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}

void CMidiManager::OnMacro(const CMacro& macro)
{
    const int32_t index = macro.GetIndex0();
    CMacroBatch replies;
    auto reply = [&](const CArgument& value) {
        // The answer keeps the request's type, command and index and differs only in its value.
        CMacro answer = macro;
        answer.SetValue(value);
        replies.Add(answer);
    };
    // An index outside the list gets no answer at all, so the asker must not wait for one.
    auto names = [&](const std::vector<std::string>& list) {
        if (index >= 0 && static_cast<size_t>(index) < list.size())
            reply(CArgument::CArgumentOfString(list[static_cast<size_t>(index)]));
    };
    switch (macro.GetObjectType()) {
    case EObjectType::MidiDevice:
        if (CMidiDevice* device = index >= 0 ? GetDevice(static_cast<size_t>(index)) : nullptr)
            device->OnMacro(macro);
        // Devices and maps send their own replies, so there is nothing left to send from here. A
        // missing or negative index ends here as well.
        return;
    case EObjectType::MidiInput:
        names(m_inputs);
        break;
    case EObjectType::MidiOutput:
        names(m_outputs);
        break;
    case EObjectType::MidiMap:
        if (CMidiMap* map = index >= 0 ? GetMap(static_cast<size_t>(index)) : nullptr)
            map->OnMacro(macro);
        return;
    case EObjectType::MidiManager:
        switch (macro.GetCommand()) {
        case ECommand::GetCount:
            reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_devices.size())));
            break;
        case ECommand::GetCountInput:
            reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_inputs.size())));
            break;
        case ECommand::GetCountOutput:
            reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_outputs.size())));
            break;
        case ECommand::GetCountMap:
            reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_maps.size())));
            break;
        case kGetInputLogCount:
            reply(CArgument::CArgumentOfUnsigned(GetInputLogCount()));
            break;
        case kGetOutputLogCount:
            reply(CArgument::CArgumentOfUnsigned(GetOutputLogCount()));
            break;
        case ECommand::Refresh:
            // Sends no reply; what has changed reaches clients through the notifications made on
            // the way.
            Refresh();
            break;
        case kGetInputLogEvent:
            reply(CArgument::CArgumentOfMidiMessage(GetInputLogEvent(static_cast<uint32_t>(index))));
            break;
        case kGetOutputLogEvent:
            reply(CArgument::CArgumentOfMidiMessage(GetOutputLogEvent(static_cast<uint32_t>(index))));
            break;
        case ECommand::GetReceiving:
            reply(CArgument::CArgumentOfBool(m_receiving));
            break;
        case kClearLogs:
            ClearLogs();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

// ---------------------------------------------------------------------------
// Controllers and dispatch

void CMidiManager::RouteControllerMidi(const CIpAddress& address, const uint8_t* bytes, size_t count)
{
    // Devices are matched by the text of their input name, so the name has to be written exactly
    // as AddressText writes it.
    const std::string text = AddressText(address);
    for (auto& device : m_devices)
        if (device->GetInput() == text) {
            device->ReceiveControllerBytes(bytes, count);
            // The first match takes the bytes; a second device with the same input does not get
            // them.
            return;
        }
}

void CMidiManager::DispatchTrigger(int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value)
{
    // Every device is offered the trigger and passes it on to its lists of this source kind.
    for (size_t i = 0; i < m_devices.size(); ++i)
        m_devices[i]->DispatchTrigger(sourceKind, trigger, value);
}

bool CMidiManager::Listens(int32_t sourceKind) const
{
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [sourceKind](const auto& device) { return device->Listens(sourceKind); });
}

// ---------------------------------------------------------------------------
// The map library

void CMidiManager::ResetMaps()
{
    // Destroys all map objects, so pointers from FindMap or GetMap end here.
    m_maps.clear();
    const std::string folder = m_mapsFolder.empty() ? std::string("Midimaps") : m_mapsFolder;
    // The entry for no map always stands at index 0. LoadMaps relies on this when it sorts from
    // the second entry on and leaves one out of its count.
    auto none = std::make_unique<CMidiMap>(this, (std::filesystem::path(folder) / "None").string(), false);
    none->SetLabel("None");
    m_maps.push_back(std::move(none));
}

void CMidiManager::OpenLibrary(const std::string& folder, const std::string& source, const CVersionNumber& version)
{
    m_mapsFolder = folder;
    m_sourceFolder = source;
    CVersionFile versionFile(m_mapsFolder, version);
    // Factory maps are copied before LoadMaps reads the folder, so the first load after an update
    // already shows the new ones.
    if (versionFile.IsOlderThanProgram())
        RefreshFactoryMaps(version);
    LoadMaps();
}

void CMidiManager::RefreshFactoryMaps(const CVersionNumber& version)
{
    if (m_mapsFolder.empty())
        return;
    const std::filesystem::path library(m_mapsFolder);
    // Failures are logged by MakeFolder and otherwise passed over; the steps that follow then find
    // no folder and report for themselves.
    MakeFolder(library);
    MakeFolder(library / "User");
    // The factory folder is emptied only when the resources hold maps to
    // fill it with, and marked current only when every file arrived.
    CVersionFile versionFile(m_mapsFolder, version);
    std::vector<std::string> files;
    ListFolderEntries(m_sourceFolder, "*.xml", files, true);
    SortFolderEntries(files);
    // The lambda borrows the file list by reference and is handed the factory folder to fill. One
    // failed copy makes the result false, but the remaining files are still copied.
    versionFile.RefreshFactory(m_sourceFolder, "*.xml", [&files](const std::filesystem::path& factory) {
        bool complete = true;
        for (const std::string& file : files) {
            std::error_code error;
            const std::filesystem::path path(file);
            std::filesystem::copy_file(path, factory / path.filename(),
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error) {
                LogMessage(kLogSource, "Failed to copy file: " + file, 1);
                complete = false;
            }
        }
        return complete;
    });
}

void CMidiManager::LoadMaps()
{
    LogMessage(kLogSource, "Loading maps from \"" + m_mapsFolder + "\"", 1);
    // Starting again from "None" alone keeps a repeated load from listing maps twice.
    ResetMaps();
    size_t found = 0;
    if (!m_mapsFolder.empty())
        for (const char* group : {"User", "Factory"}) {
            std::vector<std::string> files;
            // The entries come back as full paths, which LoadMapFile can open directly.
            ListFolderEntries(m_mapsFolder + "/" + group, "*.xml", files, true);
            SortFolderEntries(files);
            found += files.size();
            for (const std::string& file : files)
                LoadMapFile(file, std::string(group) == "User");
        }
    // A stable sort keeps the order of loading among maps that IsBefore ranks equal: User ahead of
    // Factory, and by file within each. "None" is left out and stays first.
    std::stable_sort(m_maps.begin() + 1, m_maps.end(),
                     [](const auto& a, const auto& b) { return CMidiMap::IsBefore(*a, *b); });
    // Counts files, not maps, so the notification goes out even when none of the files yielded a
    // map.
    if (found > 0)
        Notify(kNotifyMaps);
    char text[48];
    std::snprintf(text, sizeof text, "%u maps loaded", static_cast<unsigned>(m_maps.size() - 1));
    LogMessage(kLogSource, text, 1);
}

// Adds one entry for each "midimap" element, so a file may yield several maps that share its path.
// Returns false only when the file cannot be loaded as XML.
bool CMidiManager::LoadMapFile(const std::string& path, bool user)
{
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlLibraryMaxBytes;
    std::string reason;
    if (!LoadXmlFile(document, path, limits, "", &reason)) {
        LogMessage(kLogSource, "Error loading file \"" + path + "\", error = \"" + reason + "\"", 1);
        return false;
    }
    const TiXmlElement* show = document.FirstChildElement("show");
    // A readable file without a "show" element adds nothing and is not treated as an error.
    if (!show)
        return true;
    for (const TiXmlElement* maps = show->FirstChildElement("midimaps"); maps;
         maps = maps->NextSiblingElement("midimaps"))
        for (const TiXmlElement* element = maps->FirstChildElement("midimap"); element;
             element = element->NextSiblingElement("midimap")) {
            auto map = std::make_unique<CMidiMap>(this, path, user);
            // Only the label is read from the element at this point.
            map->ReadLabel(*element);
            m_maps.push_back(std::move(map));
        }
    return true;
}

// Returns the first exact match in sorted order, or null. When two maps show the same name, the
// later one can be reached only by index.
CMidiMap* CMidiManager::FindMap(const std::string& shownName) const
{
    for (const auto& map : m_maps)
        if (map->GetShownName() == shownName)
            return map.get();
    return nullptr;
}

// Compares identity, not names. A null or foreign pointer gives -1, while "None" gives 0.
int32_t CMidiManager::GetMapIndex(const CMidiMap* map) const
{
    for (size_t i = 0; i < m_maps.size(); ++i)
        if (m_maps[i].get() == map)
            return static_cast<int32_t>(i);
    return -1;
}

CMidiMap* CMidiManager::GetMap(size_t index) const
{
    return index < m_maps.size() ? m_maps[index].get() : nullptr;
}
