/*
 * Carries MIDI between one input, one output and the engine's triggers. Tick drains the input
 * stream into the parser, controller bytes enter the same parser from the manager, and each parsed
 * message ends in HandleMessage, which turns it into an event, raises triggers and logs it. Send
 * goes the other way and writes to the open stream or, without one, to a controller. Choosing a
 * name closes the old port, stores the record, notifies and only then opens the new port. Streams
 * count as open only when their number is above zero.
 */
#include "engine/midi/MidiDevice.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "engine/actions/ActionlistMidi.h"
#include "engine/dashboards/TempoClock.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiMap.h"
#include "engine/options/Options.h"
#include "engine/tempo/BeatSynthesiser.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/vessa/VessaLink.h"
#include "linux/MidiBackend.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/midi/MidiEvent.h"
#include "utils/time/Clock.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

const char* const kLogSource = "MidiDevice";
// Command numbers that OnMacro answers. Each get is followed directly by its set.
constexpr int32_t kGetInput = 534;
constexpr int32_t kSetInput = 535;
constexpr int32_t kGetOutput = 536;
constexpr int32_t kSetOutput = 537;
constexpr int32_t kGetMap = 538;
constexpr int32_t kSetMap = 539;

// Falls back to a default time when there is no engine or no clock, so events can be built either
// way.
CTime Now(const CEngine* engine)
{
    const CClock* clock = engine ? engine->GetProcessClock() : nullptr;
    return clock ? clock->GetTime() : CTime();
}

} // namespace

CMidiDevice::CMidiDevice(CMidiManager* manager, CEngine* engine, CMidiBackend* backend, int32_t index)
    : CEnginePart(manager, EObjectType::MidiDevice)
    , m_manager(manager)
    , m_engine(engine)
    , m_backend(backend)
    , m_index(index)
    , m_quarterFrame(engine ? engine->GetTimecodeManager() : nullptr)
{
    // The record is copied before any setter runs. Each setter that sees a new name writes all
    // three names back through StoreRecord, so after SetInput the stored record holds this
    // device's still unset output and map; the copy keeps the real ones for the next two calls.
    CBaseMidiDevice record;
    if (COptions* options = engine ? engine->GetOptionsPart() : nullptr)
        record = options->GetMidiDevice(static_cast<uint32_t>(index));
    SetInput(record.GetInput());
    SetOutput(record.GetOutput());
    SetMap(record.GetMap());
}

CMidiDevice::~CMidiDevice()
{
    // The lists go first, while the rest of the device is still whole. The backend must outlive
    // the device, because its streams are closed here.
    ClearActionlists();
    if (m_backend && m_inputStream > 0)
        m_backend->Close(m_inputStream);
    if (m_backend && m_outputStream > 0)
        m_backend->Close(m_outputStream);
}

// Writes input, output and map together, so it has to run after the base class has taken the new
// name.
void CMidiDevice::StoreRecord()
{
    if (COptions* options = m_engine ? m_engine->GetOptionsPart() : nullptr)
        options->SetMidiDevice(static_cast<uint32_t>(m_index), CBaseMidiDevice(GetInput(), GetOutput(), GetMap()));
}

void CMidiDevice::SetInput(const std::string& name)
{
    // The same name again does nothing, not even a new attempt to open the port. Reopening takes a
    // change of name or a new device, as the manager's Refresh makes.
    if (name == GetInput())
        return;
    if (m_backend && m_inputStream > 0)
        m_backend->Close(m_inputStream);
    m_inputStream = 0;
    m_hasInputController = false;
    // Drops a half-received message and the running status, which belong to the old input and
    // would otherwise combine with the first bytes of the new one.
    m_parser.Reset();
    CBaseMidiDevice::SetInput(name);
    StoreRecord();
    Notify(kNotifyInput);
    const int device = m_manager ? m_manager->FindInputDevice(name) : -1;
    if (device >= 0 && m_backend) {
        const int stream = m_backend->OpenInput(device);
        // A failed open is held as 0, the value for no stream. The controller is not tried then:
        // that path is taken only when no port has the name or there is no backend.
        m_inputStream = stream > 0 ? stream : 0;
    } else {
        m_hasInputController = ResolveController(name, m_inputController);
    }
}

void CMidiDevice::SetOutput(const std::string& name)
{
    if (name == GetOutput())
        return;
    // Same order as in SetInput: the old stream is closed and its number cleared before the new
    // name is looked up.
    if (m_backend && m_outputStream > 0)
        m_backend->Close(m_outputStream);
    m_outputStream = 0;
    m_hasOutputController = false;
    CBaseMidiDevice::SetOutput(name);
    StoreRecord();
    Notify(kNotifyOutput);
    const int device = m_manager ? m_manager->FindOutputDevice(name) : -1;
    if (device >= 0 && m_backend) {
        const int stream = m_backend->OpenOutput(device);
        m_outputStream = stream > 0 ? stream : 0;
    } else {
        m_hasOutputController = ResolveController(name, m_outputController);
    }
}

// Succeeds only when the name parses as an address and a controller with a MIDI port is known
// there. On failure the caller's address is left untouched, so the matching flag decides whether
// it may be used.
bool CMidiDevice::ResolveController(const std::string& name, CIpAddress& address) const
{
    CVessaLink* controllers = m_manager ? m_manager->GetControllers() : nullptr;
    CIpAddress parsed;
    if (!controllers || name.empty() || !parsed.Parse(name) || !controllers->FindMidiController(parsed))
        return false;
    address = parsed;
    return true;
}

// Called by the manager whenever it rebuilds its port lists, since controllers may have come or
// gone while the names stayed the same. Open streams are not touched, and Send still prefers one
// to a controller.
void CMidiDevice::ResolveControllerPorts()
{
    m_hasInputController = false;
    m_hasOutputController = false;
    m_hasInputController = ResolveController(GetInput(), m_inputController);
    m_hasOutputController = ResolveController(GetOutput(), m_outputController);
}

void CMidiDevice::SetMap(const std::string& name)
{
    if (name == GetMap())
        return;
    CBaseMidiDevice::SetMap(name);
    StoreRecord();
    Notify(kNotifyMap);
    // Looked up by shown name, so the manager's maps must be loaded before a device is
    // constructed. A name that no map bears is still stored and announced.
    if (const CMidiMap* map = m_manager ? m_manager->FindMap(name) : nullptr)
        map->ApplyTo(*this);
}

void CMidiDevice::Notify(uint32_t id)
{
    CMacro macro(EObjectType::MidiDevice, ECommand::Notify);
    macro.SetIndex0(m_index);
    macro.SetValue(CArgument::CArgumentOfUnsigned(id));
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}

void CMidiDevice::OnMacro(const CMacro& macro)
{
    CMacroBatch replies;
    // A reply is the request itself with its value replaced, so the asker gets its own command and
    // index back. The set commands send no reply; the setters announce the change through Notify.
    auto reply = [&](const std::string& text) {
        CMacro answer = macro;
        answer.SetValue(CArgument::CArgumentOfString(text));
        replies.Add(answer);
    };
    switch (macro.GetCommand()) {
    case kGetInput:
        reply(GetInput());
        break;
    case kSetInput:
        SetInput(macro.GetValue().GetString());
        break;
    case kGetOutput:
        reply(GetOutput());
        break;
    case kSetOutput:
        SetOutput(macro.GetValue().GetString());
        break;
    case kGetMap:
        reply(GetMap());
        break;
    case kSetMap:
        SetMap(macro.GetValue().GetString());
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CMidiDevice::Tick(double period)
{
    if (m_backend && m_inputStream > 0 && m_backend->Poll(m_inputStream) == 1) {
        uint32_t words[CMidiBackend::kInputBufferSize];
        int read = 0;
        // Reads until the backend has nothing more, so a burst longer than one buffer is still
        // handled within this tick. The loop ends on zero or on a negative error code, which stays
        // in read for the check below.
        while ((read = m_backend->Read(m_inputStream, words, CMidiBackend::kInputBufferSize)) > 0) {
            if (m_manager)
                m_manager->MarkReceiving();
            for (int i = 0; i < read; ++i)
                ReceiveWord(words[i]);
        }
        if (read == CMidiBackend::kBufferOverflow)
            LogMessage(kLogSource, m_backend->GetErrorText(read), 1);
    }
    // Runs on every tick, whether or not an input is open, because the lists need the elapsed
    // time.
    for (size_t i = 0; i < m_actionlists.size(); ++i)
        m_actionlists[i]->Tick(period);
}

void CMidiDevice::ReceiveWord(uint32_t word)
{
    m_parser.FeedWord(word, [this](const CMidiMessage& message) { HandleMessage(message); });
}

void CMidiDevice::ReceiveControllerBytes(const uint8_t* bytes, size_t count)
{
    if (!bytes || count == 0)
        return;
    if (m_manager)
        m_manager->MarkReceiving();
    // Fed byte by byte: a message may be split over several calls, and the parser keeps the
    // unfinished part until the rest arrives.
    for (size_t i = 0; i < count; ++i)
        m_parser.Feed(bytes[i], [this](const CMidiMessage& message) { HandleMessage(message); });
}

void CMidiDevice::HandleMessage(const CMidiMessage& message)
{
    // A quarter frame goes to the timecode decoder as its two bytes, status first. It raises no
    // triggers and does not reach the input log.
    if (message.status == 0xF1) {
        m_quarterFrame.Feed(0xF1);
        m_quarterFrame.Feed(message.data1);
        return;
    }
    const uint32_t type = message.status >> 4;
    if (type == 0xF && message.status != 0xF8)
        return; // other system messages raise nothing
    CMidiEvent event(Now(m_engine));
    CMidiKey key;
    key.SetChannel(message.status & 0x0F);
    key.SetMessage(type);
    switch (type) {
    case 0x8:
        // A note off is filed under the note on key, so one trigger address covers both press and
        // release. The release velocity in data2 is not taken over.
        key.SetMessage(0x9);
        key.SetIndex(message.data1);
        break;
    case 0x9:
    case 0xA:
    case 0xB:
    case 0xE:
        key.SetIndex(message.data1);
        event.SetValue(message.data2);
        break;
    case 0xC:
    case 0xD:
        key.SetIndex(message.data1);
        break;
    default:
        // The timing clock: 24 pulses a beat.
        if (auto* clock = dynamic_cast<CBeatSynthesiser*>(m_engine ? TempoClockOf(*m_engine) : nullptr))
            clock->MidiClockPulse();
        break;
    }
    // A clock pulse arrives here too, after it has advanced the beat. Its key has message 0xF and
    // channel 8, the two halves of 0xF8.
    event.SetKey(key);
    RaiseTriggers(event);
    if (m_manager)
        m_manager->LogInput(event);
}

void CMidiDevice::RaiseTriggers(const CMidiEvent& event)
{
    LogMessage(kLogSource, "TriggerAction(" + event.GetKey().ToDisplayText() + ")", 3);
    // Only the triggers are held back here; HandleMessage logs the event in any case.
    if (!m_engine || !m_engine->CanRaiseTriggers())
        return;
    CArgument value;
    value.SetUnsigned(event.GetValue());
    // The eight-bit level becomes a fraction: 255 gives 1.0 and 51 gives 0.2.
    value.SetFloat(static_cast<float>(event.GetLevel8() / 255.0));
    CActionTrigger trigger(TriggerType::Message, TriggerFlank::Change);
    trigger.SetValue(CArgument::CArgumentOfMidiAddress(event.GetKey()));
    trigger.SetSpecifier(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_index)));
    m_engine->RaiseTrigger(kMidiSource, trigger, value, 0);
    // Each event is raised twice, first as Change and then with its direction. A value of 0 gives
    // Change and Up, a value of 100 gives Change and Down, so a note on with velocity 0 counts as
    // a release.
    trigger.SetFlank(event.GetValue() == 0 ? TriggerFlank::Up : TriggerFlank::Down);
    m_engine->RaiseTrigger(kMidiSource, trigger, value, 0);
}

bool CMidiDevice::Send(const CMidiEvent& event)
{
    const CMidiKey& key = event.GetKey();
    if (key.GetChannel() < 0 || key.GetChannel() > 15) {
        LogMessage(kLogSource, "Not sent: " + key.ToText() + " names no single channel", 1);
        return false;
    }
    // An open stream takes precedence; the controller is used only without one. With neither, the
    // event is dropped before it reaches the output log.
    const bool toStream = m_backend && m_outputStream > 0;
    CVessaLink* controllers = m_manager ? m_manager->GetControllers() : nullptr;
    if (!toStream && !(m_hasOutputController && controllers))
        return false;
    // Message type in the upper four bits, channel in the lower four: type 9 on channel 2 gives
    // 0x92. A type below 8 would give a byte under 0x80, which MIDI reads as data, so it is
    // refused.
    const uint32_t status = ((key.GetMessage() & 0x0F) << 4 | static_cast<uint32_t>(key.GetChannel())) & 0xFF;
    if (status < 0x80) {
        LogMessage(kLogSource, "Not sent: " + key.ToText() + " is no MIDI message", 1);
        return false;
    }
    const uint32_t index = std::min<uint32_t>(key.GetIndex(), 127);
    const uint32_t value = std::min<uint32_t>(event.GetValue(), 127);
    if (m_manager)
        m_manager->LogOutput(event);
    if (toStream) {
        // Status in the lowest byte, then index, then value: 0x92 with index 60 and value 100 is
        // sent as 0x643C92.
        m_backend->WriteShort(m_outputStream, status | index << 8 | value << 16);
    } else {
        controllers->SendMidi(m_outputController, static_cast<uint8_t>(status), static_cast<uint8_t>(index),
                              static_cast<uint8_t>(value));
    }
    return true;
}

// ---------------------------------------------------------------------------
// The map's actionlists

void CMidiDevice::DispatchTrigger(int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value)
{
    // Indexing with a fresh size check still works when an event adds a list, where a stored
    // iterator would become invalid.
    for (size_t i = 0; i < m_actionlists.size(); ++i)
        if (m_actionlists[i]->GetSourceKind() == sourceKind)
            m_actionlists[i]->OnEvent(trigger, value, 0);
}

bool CMidiDevice::Listens(int32_t sourceKind) const
{
    return std::any_of(m_actionlists.begin(), m_actionlists.end(),
                       [sourceKind](const auto& list) { return list->GetSourceKind() == sourceKind; });
}

void CMidiDevice::ClearActionlists()
{
    // Destroys the lists from the last to the first, an order that vector::clear does not promise.
    while (!m_actionlists.empty())
        m_actionlists.pop_back();
}

CActionlist* CMidiDevice::AddActionlist(int32_t sourceKind)
{
    CActionManager* actions = m_engine ? m_engine->GetActionManager() : nullptr;
    // Without an engine or action manager the list is still made, with null links.
    const CActionLinks* links = actions ? &actions->GetLinks() : nullptr;
    if (sourceKind == kMidiSource)
        m_actionlists.push_back(std::make_unique<CActionlistMidi>(nullptr, links));
    else
        m_actionlists.push_back(std::make_unique<CActionlist>(sourceKind, nullptr, nullptr, links));
    return m_actionlists.back().get();
}

void CMidiDevice::ReadActionlist(const TiXmlElement& element)
{
    const char* source = element.Attribute("source");
    const int32_t kind = source ? ActionlistSourceFromName(source) : kActionlistSourceUnknown;
    if (kind == kActionlistSourceUnknown)
        return;
    CActionlist* list = AddActionlist(kind);
    list->ReadXml(element, static_cast<uint32_t>(m_index));
    // Set after ReadXml, so the device index stands whatever was read. It is the number
    // RaiseTriggers gives as the specifier.
    if (kind == kMidiSource)
        list->SetIdentifier(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_index)));
}

CActionlist* CMidiDevice::GetActionlist(size_t index) const
{
    return index < m_actionlists.size() ? m_actionlists[index].get() : nullptr;
}
