/*
 * Routes incoming macros by object type, either to the manager itself or to the mirror at index 0,
 * and sends requests back through the hub. A count reply resizes the matching list, and then each
 * mirror in it receives a made-up notice that lets it ask for its own data. The two logs work in a
 * similar way: a count reply sizes the log and requests its entries, while live events are put in
 * front without a request. Observers are notified after the local state has been changed, so they
 * can read the new state from within the callback.
 */
#include "proxy/midi/PrxMidiManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/WatchSet.h"
#include "proxy/midi/PrxMidiDevice.h"
#include "proxy/midi/PrxMidiInput.h"
#include "proxy/midi/PrxMidiMap.h"
#include "proxy/midi/PrxMidiOutput.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int32_t kInputLogCount = 6;
constexpr int32_t kOutputLogCount = 7;
constexpr int32_t kInputEvent = 47;
constexpr int32_t kOutputEvent = 48;
// These two numbers serve both as the request for one log entry and as the command of its reply.
constexpr int32_t kInputLogEntry = 91;
constexpr int32_t kOutputLogEntry = 92;
constexpr int32_t kClearLogs = 356;
constexpr uint32_t kNotifyItem = 4;
constexpr uint32_t kNotifyRelease = 6;

std::string Upper(const std::string& text)
{
    std::string upper = text;
    // The lambda takes an unsigned char because std::toupper is undefined for negative values
    // other than EOF. Conversion is byte by byte, so multi-byte characters are not treated as
    // units.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

template <typename Item>
Item* At(const std::vector<std::unique_ptr<Item>>& list, size_t index)
{
    return index < list.size() ? list[index].get() : nullptr;
}

// Compares addresses only and never dereferences the item. A CPrxMidiLabelled pointer matches
// because the mirrors have it as their single base and so share its address; placing another base
// before it would break the lookup.
template <typename Item>
int32_t IndexIn(const std::vector<std::unique_ptr<Item>>& list, const void* item)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item)
            return static_cast<int32_t>(i);
    return -1;
}

// A linear search that upper-cases each label again on every call. A mirror whose label has not
// arrived yet has an empty label, so an empty search text finds it.
template <typename Item>
Item* Labelled(const std::vector<std::unique_ptr<Item>>& list, const std::string& label)
{
    const std::string wanted = Upper(label);
    for (const auto& item : list)
        if (Upper(item->GetLabel()) == wanted)
            return item.get();
    return nullptr;
}

template <typename Item>
void ObserveAll(const std::vector<std::unique_ptr<Item>>& list, CObserver* observer, CWatchSet& set)
{
    set.Clear(observer);
    for (const auto& item : list)
        set.Add(observer, item.get());
}

} // namespace

CPrxMidiManager::CPrxMidiManager(CProxy* hub)
    : m_hub(hub)
{
}

// Defined here because destroying the unique_ptr lists needs the complete mirror types, which the
// header only declares.
CPrxMidiManager::~CPrxMidiManager() = default;

void CPrxMidiManager::Send(const CMacroBatch& batch)
{
    // An empty batch is dropped, so callers such as ResizeLog need not check whether they added a
    // request.
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

CPrxMidiDevice* CPrxMidiManager::GetDevice(size_t index) const { return At(m_devices, index); }
CPrxMidiInput* CPrxMidiManager::GetInput(size_t index) const { return At(m_inputs, index); }
CPrxMidiOutput* CPrxMidiManager::GetOutput(size_t index) const { return At(m_outputs, index); }
CPrxMidiMap* CPrxMidiManager::GetMap(size_t index) const { return At(m_maps, index); }
int32_t CPrxMidiManager::GetDeviceIndex(const CPrxMidiDevice* device) const { return IndexIn(m_devices, device); }
int32_t CPrxMidiManager::GetInputIndex(const CPrxMidiInput* input) const { return IndexIn(m_inputs, input); }
int32_t CPrxMidiManager::GetOutputIndex(const CPrxMidiOutput* output) const { return IndexIn(m_outputs, output); }
int32_t CPrxMidiManager::GetMapIndex(const CPrxMidiMap* map) const { return IndexIn(m_maps, map); }

int32_t CPrxMidiManager::GetLabelledIndex(const CPrxMidiLabelled* item) const
{
    if (!item)
        return -1;
    // The stored object type tells which of the three lists to search. A new labelled kind needs
    // its own case here, otherwise its mirrors get -1 and ask at that position.
    switch (item->GetObjectType()) {
    case EObjectType::MidiInput:
        return IndexIn(m_inputs, item);
    case EObjectType::MidiOutput:
        return IndexIn(m_outputs, item);
    case EObjectType::MidiMap:
        return IndexIn(m_maps, item);
    default:
        return -1;
    }
}

CPrxMidiInput* CPrxMidiManager::FindInput(const std::string& label) const { return Labelled(m_inputs, label); }
CPrxMidiOutput* CPrxMidiManager::FindOutput(const std::string& label) const { return Labelled(m_outputs, label); }
CPrxMidiMap* CPrxMidiManager::FindMap(const std::string& label) const { return Labelled(m_maps, label); }

void CPrxMidiManager::ObserveInputs(CObserver* observer, CWatchSet& set) const { ObserveAll(m_inputs, observer, set); }
void CPrxMidiManager::ObserveOutputs(CObserver* observer, CWatchSet& set) const
{
    ObserveAll(m_outputs, observer, set);
}
void CPrxMidiManager::ObserveMaps(CObserver* observer, CWatchSet& set) const { ObserveAll(m_maps, observer, set); }

void CPrxMidiManager::Refresh()
{
    CMacroBatch batch;
    batch.Add(CMacro(EObjectType::MidiManager, ECommand::Refresh));
    Send(batch);
}

// The local logs are not touched here; ResizeLog shortens them when the engine reports new counts.
void CPrxMidiManager::ClearLogs()
{
    CMacroBatch batch;
    batch.Add(CMacro(EObjectType::MidiManager, kClearLogs));
    Send(batch);
}

void CPrxMidiManager::Receive(const CMacro& macro)
{
    const int32_t index = macro.GetIndex0();
    // A negative index becomes SIZE_MAX, which lies beyond the end of a list, so the getters
    // return null and the macro is dropped.
    const size_t at = index >= 0 ? static_cast<size_t>(index) : SIZE_MAX;
    switch (macro.GetObjectType()) {
    case EObjectType::MidiManager:
        OnMacro(macro);
        break;
    case EObjectType::MidiDevice:
        if (CPrxMidiDevice* device = GetDevice(at))
            device->OnMacro(macro);
        break;
    case EObjectType::MidiInput:
        if (CPrxMidiInput* input = GetInput(at))
            input->OnMacro(macro);
        break;
    case EObjectType::MidiOutput:
        if (CPrxMidiOutput* output = GetOutput(at))
            output->OnMacro(macro);
        break;
    case EObjectType::MidiMap:
        if (CPrxMidiMap* map = GetMap(at))
            map->OnMacro(macro);
        break;
    default:
        break;
    }
}

// Returns whether the size changed, which decides if observers are told. With five mirrors and a
// count of 3, the first two go and the old positions 2, 3 and 4 become 0, 1 and 2. The survivors
// then stand for other engine items, so AskEach must follow to fetch their data again.
template <typename Item>
bool CPrxMidiManager::Resize(std::vector<std::unique_ptr<Item>>& list, size_t count)
{
    const size_t before = list.size();
    // Surplus mirrors go from the front; each reports its release as it goes.
    while (list.size() > count)
        list.erase(list.begin());
    while (list.size() < count)
        list.push_back(std::make_unique<Item>(this));
    return list.size() != before;
}

// Hands each mirror a local notice instead of sending one to the engine. For labelled mirrors the
// value 0 passes the check for ids 4 and 6, so each sends a label request of its own. The list
// must already have its final size, since a mirror asks at the position it finds itself in.
template <typename Item>
void CPrxMidiManager::AskEach(const std::vector<std::unique_ptr<Item>>& list, int32_t objectType)
{
    for (size_t k = 0; k < list.size(); ++k) {
        CMacro notify(objectType, ECommand::Notify);
        notify.SetIndex0(static_cast<int32_t>(k));
        notify.SetValue(CArgument::CArgumentOfUnsigned(0));
        list[k]->OnMacro(notify);
    }
}

// Sizes a log to the engine's count and asks for its content. New places hold default events until
// the replies reach Replace, so a log growing from 2 to 5 gets three placeholders and five
// requests.
void CPrxMidiManager::ResizeLog(std::deque<CMidiEvent>& log, size_t count, int32_t askCommand,
                                uint32_t notification)
{
    const bool changed = log.size() != count;
    while (log.size() > count)
        log.pop_front();
    while (log.size() < count)
        log.push_back(CMidiEvent());
    // Every position is requested even when the size stayed the same, because equal counts do not
    // mean equal entries.
    CMacroBatch batch;
    for (size_t i = 0; i < log.size(); ++i) {
        CMacro ask(EObjectType::MidiManager, askCommand);
        ask.SetIndex0(static_cast<int32_t>(i));
        batch.Add(ask);
    }
    Send(batch);
    if (changed)
        Notify(notification);
}

// The newest event takes index 0 and moves the others back by one. Trimming at the back therefore
// drops the oldest, and the log never stays longer than kLogSize.
void CPrxMidiManager::PutFirst(std::deque<CMidiEvent>& log, const CMidiEvent& event, uint32_t notification)
{
    log.push_front(event);
    while (log.size() > kLogSize)
        log.pop_back();
    Notify(notification);
}

void CPrxMidiManager::Replace(std::deque<CMidiEvent>& log, int32_t index, const CMidiEvent& event,
                              uint32_t notification)
{
    // The log may have shrunk between request and reply, so an index outside its present size is
    // ignored.
    if (index < 0 || static_cast<size_t>(index) >= log.size())
        return;
    CMidiEvent& entry = log[static_cast<size_t>(index)];
    // Since ResizeLog asks for every entry, many replies can repeat what is already held; those
    // cause no notification.
    if (!entry.Differs(event))
        return;
    entry = event;
    Notify(notification);
}

void CPrxMidiManager::OnMacro(const CMacro& macro)
{
    const CArgument& value = macro.GetValue();
    const auto count = static_cast<size_t>(value.GetUnsigned());
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t id = value.GetUnsigned();
        // These two ids lead to no request, unlike unknown ids, which reach the default below.
        if (id == kNotifyItem || id == kNotifyRelease)
            return;
        CMacroBatch batch;
        auto ask = [&](int32_t command) { batch.Add(CMacro(EObjectType::MidiManager, command)); };
        // A notice about one list asks only for that list's count, or for the flag in the case of
        // kNotifyReceiving.
        switch (id) {
        case kNotifyDevices:
            ask(ECommand::GetCount);
            break;
        case kNotifyInputs:
            ask(ECommand::GetCountInput);
            break;
        case kNotifyOutputs:
            ask(ECommand::GetCountOutput);
            break;
        case kNotifyMaps:
            ask(ECommand::GetCountMap);
            break;
        case kNotifyReceiving:
            ask(ECommand::GetReceiving);
            break;
        // Another id, such as 0, does not say what changed, so all four counts and the receiving
        // flag are asked for in one batch.
        default:
            ask(ECommand::GetCount);
            ask(ECommand::GetCountInput);
            ask(ECommand::GetCountOutput);
            ask(ECommand::GetCountMap);
            ask(ECommand::GetReceiving);
            break;
        }
        Send(batch);
        break;
    }
    case ECommand::GetCount: {
        // The order matters here and in the three cases below: resize, let the mirrors ask at
        // their final positions, then tell the observers. The mirrors ask even when the count is
        // unchanged, because an item can change without the count changing, but observers hear
        // only of a new size.
        const bool changed = Resize(m_devices, count);
        AskEach(m_devices, EObjectType::MidiDevice);
        if (changed)
            Notify(kNotifyDevices);
        break;
    }
    case ECommand::GetCountInput: {
        const bool changed = Resize(m_inputs, count);
        AskEach(m_inputs, EObjectType::MidiInput);
        if (changed)
            Notify(kNotifyInputs);
        break;
    }
    case ECommand::GetCountOutput: {
        const bool changed = Resize(m_outputs, count);
        AskEach(m_outputs, EObjectType::MidiOutput);
        if (changed)
            Notify(kNotifyOutputs);
        break;
    }
    case ECommand::GetCountMap: {
        const bool changed = Resize(m_maps, count);
        AskEach(m_maps, EObjectType::MidiMap);
        if (changed)
            Notify(kNotifyMaps);
        break;
    }
    case kInputLogCount:
        // The engine's count is capped at kLogSize, the same limit PutFirst keeps, so no entry
        // beyond it is requested.
        ResizeLog(m_inputLog, std::min(count, kLogSize), kInputLogEntry, kNotifyInputLog);
        break;
    case kOutputLogCount:
        ResizeLog(m_outputLog, std::min(count, kLogSize), kOutputLogEntry, kNotifyOutputLog);
        break;
    // A live event carries its whole message, so nothing needs to be asked for.
    case kInputEvent:
        PutFirst(m_inputLog, value.GetMidiMessage(), kNotifyInputLog);
        break;
    case kOutputEvent:
        PutFirst(m_outputLog, value.GetMidiMessage(), kNotifyOutputLog);
        break;
    case kInputLogEntry:
        Replace(m_inputLog, macro.GetIndex0(), value.GetMidiMessage(), kNotifyInputEntry);
        break;
    case kOutputLogEntry:
        Replace(m_outputLog, macro.GetIndex0(), value.GetMidiMessage(), kNotifyOutputEntry);
        break;
    case ECommand::GetReceiving:
        // Comparing first keeps a repeated answer silent, for example after a notice that asked
        // for everything.
        if (value.GetBool() != m_receiving) {
            m_receiving = value.GetBool();
            Notify(kNotifyReceiving);
        }
        break;
    default:
        break;
    }
}
