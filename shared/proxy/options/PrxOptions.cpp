/*
 * Keeps the stored option values in step with the engine in rounds. A notification carries only a
 * number, which RequestRefresh looks up in a table and turns into get requests; the answers come
 * back through HandleMacro into TakeValue, which stores a value and tells observers if it differs.
 * Forward lists need one more round, since their length must be known before their addresses can
 * be asked for. Setters travel the other way: they build a batch for the hub, many of them after
 * comparing with the stored value, and leave that value alone until the engine answers.
 */
#include "proxy/options/PrxOptions.h"

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/Requests.h"
#include "utils/net/IpAddress.h"

#include <filesystem>
#include <initializer_list>

namespace {

// What the options part is asked for after each of its notifications; a
// notification without a line of its own asks for everything.
struct RefreshRow {
    uint32_t notification;
    // An empty list is a real answer and means that nothing is asked, unlike a missing row, which
    // falls back to kFullRefresh.
    std::initializer_list<int32_t> requests;
};

// The NOTIFY_MODIFIED row has to stay although it lists no command: without it that number would
// find no row and set off the full refresh. The forwarding rows ask for the switch and the length
// of the list, and the addresses follow from ResizeForwardList once the length is known.
const RefreshRow kRefreshRows[] = {
    {NOTIFY_MODIFIED, {}},
    {NOTIFY_FILENAME, {ECommand::ccGetShowFile}},
    {NOTIFY_SCREEN_SIZE, {ECommand::ccGetScreenSize}},
    {NOTIFY_CHECK_UPDATES, {ECommand::ccGetCheckUpdates}},
    {NOTIFY_TAB_COLOUR, {ECommand::ccGetTabColour}},
    {NOTIFY_TAB_OPTIONS, {ECommand::ccGetTabOptions}},
    {NOTIFY_TAB_PLAY, {ECommand::ccGetTabPlay}},
    {NOTIFY_FANNING_SCALE_PAN, {ECommand::ccGetFanningScalePan}},
    {NOTIFY_FANNING_SCALE_TILT, {ECommand::ccGetFanningScaleTilt}},
    {NOTIFY_GENERATOR_VALUE, {ECommand::ccGetGeneratorValueOn, ECommand::ccGetGeneratorValueOff}},
    {NOTIFY_GENERATOR_ATTRIBUTE, {ECommand::ccGetGeneratorAttribute}},
    {NOTIFY_GENERATOR_ORDER, {ECommand::ccGetGeneratorOrder}},
    {NOTIFY_CHECK_DATA, {ECommand::ccGetCheckData}},
    {NOTIFY_LAST_CHECK_UPDATE, {ECommand::ccGetLastCheckUpdate}},
    {NOTIFY_LAST_CHECK_DATA, {ECommand::ccGetLastCheckData}},
    {NOTIFY_24HOURS_CLOCK, {ECommand::ccGetClock24Hours}},
    {NOTIFY_FORWARD_OSC, {ECommand::ccGetForwardOsc, ECommand::ccGetCountForwardOsc}},
    {NOTIFY_FORWARD_UDP, {ECommand::ccGetForwardUdp, ECommand::ccGetCountForwardUdp}},
    {NOTIFY_TRACK_CURSOR, {ECommand::ccGetTrackCursor}},
    {NOTIFY_AUTO_SAVE, {ECommand::ccGetAutoSave}},
};

// Used for a number without a row, such as NOTIFY_LANGUAGE. An option that has no row of its own,
// such as the pattern type, is refreshed only if its command stands here. The address commands are
// left out because they need an entry index, which exists only after the two counts have been
// answered.
constexpr std::initializer_list<int32_t> kFullRefresh = {
    ECommand::ccGetActionTaskType,   ECommand::ccGetActionTouchScreenType,
    ECommand::ccGetActionSource,     ECommand::ccGetPatternType,
    ECommand::ccGetEnableKeyboard,   ECommand::ccGetCheckUpdates,
    ECommand::ccGetCheckData,        ECommand::ccGetLanguage,
    ECommand::ccGetTabColour,        ECommand::ccGetTabOptions,
    ECommand::ccGetTabPlay,          ECommand::ccGetScrollMonitor,
    ECommand::ccGetScreenSize,       ECommand::ccGetShowFile,
    ECommand::ccGetFanningScalePan,  ECommand::ccGetFanningScaleTilt,
    ECommand::ccGetLastCheckUpdate,  ECommand::ccGetLastCheckData,
    ECommand::ccGetGeneratorAttribute, ECommand::ccGetGeneratorOrder,
    ECommand::ccGetGeneratorValueOn, ECommand::ccGetGeneratorValueOff,
    ECommand::ccGetColourMixHtp,     ECommand::ccGetClock24Hours,
    ECommand::ccGetCountForwardOsc,  ECommand::ccGetCountForwardUdp,
    ECommand::ccGetForwardOsc,       ECommand::ccGetForwardUdp,
    ECommand::ccGetTrackCursor,      ECommand::ccGetAudioOutEnabled,
    ECommand::ccGetAutoSave,
};

// index0 picks an entry of a forward list; -1 stands for a request about the option as a whole.
CMacro MakeRequest(int32_t command, int32_t index0 = -1)
{
    CMacro macro(EObjectType::Options, command);
    macro.SetIndex0(index0);
    return macro;
}

// Replaces the copy when the value differs; true when it did.
template <typename T>
bool Take(T& copy, const T& value)
{
    if (copy == value)
        return false;
    copy = value;
    return true;
}

// Dates count as different when their year, month or day do.
bool Take(CDate& copy, const CDate& value)
{
    // This overload wins over the template for CDate because a plain function is preferred when
    // both match equally, so dates are compared by Differs and not by ==.
    if (!value.Differs(copy))
        return false;
    copy = value;
    return true;
}

} // namespace

CPrxOptions::CPrxOptions(CProxy* hub)
    : m_hub(hub)
{
    CBaseOptions::Reset();
}

CPrxOptions::~CPrxOptions() = default;

// ---------------------------------------------------------------------------
// Requests

void CPrxOptions::SendRequest(int32_t command, const CArgument& value, int32_t index0)
{
    CMacro macro = MakeRequest(command, index0);
    macro.SetValue(value);
    CMacroBatch batch;
    batch.Add(macro);
    // With a null hub the finished batch is dropped and the caller gets no sign of it.
    if (m_hub)
        m_hub->Send(batch);
}

void CPrxOptions::SendUndoable(int32_t command, const CArgument& value, const CArgument& previous)
{
    CMacro forward = MakeRequest(command);
    forward.SetValue(value);
    CMacro undo = MakeRequest(command);
    // The undo uses the same command with the previous value, for which callers pass the stored
    // copy. For a language going from A to B, forward carries B and undo carries A.
    undo.SetValue(previous);
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(undo);
    if (m_hub)
        m_hub->Send(batch);
}

void CPrxOptions::SetCheckUpdates(bool check)
{
    // There is no comparison with the stored value here, so the request goes out even if nothing
    // would change; SetAutoSave and SetEnableSounds do the same.
    SendRequest(ECommand::ccSetCheckUpdates, CArgument::CArgumentOfBool(check));
}

void CPrxOptions::SetAutoSave(bool autoSave)
{
    SendRequest(ECommand::ccSetAutoSave, CArgument::CArgumentOfBool(autoSave));
}

void CPrxOptions::SetEnableSounds(bool enable)
{
    SendRequest(ECommand::ccSetAudioOutEnabled, CArgument::CArgumentOfBool(enable));
}

void CPrxOptions::SetLanguage(const std::string& name)
{
    if (name == m_language)
        return;
    SendUndoable(ECommand::ccSetLanguage, CArgument::CArgumentOfString(name), CArgument::CArgumentOfString(m_language));
}

void CPrxOptions::SetTrackCursor(bool track)
{
    if (track == m_trackCursor)
        return;
    SendUndoable(ECommand::ccSetTrackCursor, CArgument::CArgumentOfBool(track), CArgument::CArgumentOfBool(m_trackCursor));
}

void CPrxOptions::SetTabColour(uint32_t tab)
{
    // The test is against the last value the engine reported. With 0 stored, two quick calls with
    // 2 send two requests, since the copy stays 0 until an answer arrives.
    if (tab != m_tabColour)
        SendRequest(ECommand::ccSetTabColour, CArgument::CArgumentOfUnsigned(tab));
}

void CPrxOptions::SetTabPlay(uint32_t tab)
{
    if (tab != m_tabPlay)
        SendRequest(ECommand::ccSetTabPlay, CArgument::CArgumentOfUnsigned(tab));
}

void CPrxOptions::SetScreenSize(uint32_t mode)
{
    if (mode != m_screenSize)
        SendRequest(ECommand::ccSetScreenSize, CArgument::CArgumentOfUnsigned(mode));
}

void CPrxOptions::SetFanningScalePan(float scale)
{
    if (scale != m_fanningScalePan)
        SendRequest(ECommand::ccSetFanningScalePan, CArgument::CArgumentOfFloat(scale));
}

void CPrxOptions::SetFanningScaleTilt(float scale)
{
    if (scale != m_fanningScaleTilt)
        SendRequest(ECommand::ccSetFanningScaleTilt, CArgument::CArgumentOfFloat(scale));
}

void CPrxOptions::SetGeneratorAttribute(uint32_t feature)
{
    if (feature != m_generatorAttribute)
        SendRequest(ECommand::ccSetGeneratorAttribute, CArgument::CArgumentOfUnsigned(feature));
}

void CPrxOptions::SetGeneratorOrder(uint32_t order)
{
    if (order != m_generatorOrder)
        SendRequest(ECommand::ccSetGeneratorOrder, CArgument::CArgumentOfUnsigned(order));
}

void CPrxOptions::SetGeneratorValue(uint32_t selector, const CArgument& value)
{
    // Selector 0 means the on value and anything else the off value. The same test picks the
    // command below; the two must stay in step, or a value would be compared with one option and
    // sent to the other.
    const CArgument& copy = selector == 0 ? m_generatorValueOn : m_generatorValueOff;
    if (CArgument::Equals(value, copy))
        return;
    SendRequest(selector == 0 ? ECommand::ccSetGeneratorValueOn : ECommand::ccSetGeneratorValueOff, value);
}

void CPrxOptions::SetActionSource(uint32_t source)
{
    if (source != m_actionSource)
        SendRequest(ECommand::ccSetActionSource, CArgument::CArgumentOfUnsigned(source));
}

void CPrxOptions::SetActionTaskType(uint32_t type)
{
    if (type != m_actionTaskType)
        SendRequest(ECommand::ccSetActionTaskType, CArgument::CArgumentOfUnsigned(type));
}

void CPrxOptions::SetActionTouchScreenType(uint32_t type)
{
    if (type != m_actionTouchScreenType)
        SendRequest(ECommand::ccSetActionTouchScreenType, CArgument::CArgumentOfUnsigned(type));
}

void CPrxOptions::SetPatternType(uint32_t type)
{
    if (type != m_patternType)
        SendRequest(ECommand::ccSetPatternType, CArgument::CArgumentOfUnsigned(type));
}

void CPrxOptions::SetForwardOsc(bool forward)
{
    if (forward == m_forwardOsc)
        return;
    SendUndoable(ECommand::ccSetForwardOsc, CArgument::CArgumentOfBool(forward), CArgument::CArgumentOfBool(m_forwardOsc));
}

void CPrxOptions::AddOscForwardAddress()
{
    SendRequest(ECommand::ccAddForwardOsc, CArgument());
}

void CPrxOptions::RemoveOscForwardAddress(uint32_t index)
{
    // The entry travels in index0, not in the value. It is not checked against the local list,
    // which may differ from the engine's until the next count arrives.
    SendRequest(ECommand::ccRemoveForwardOsc, CArgument(), static_cast<int32_t>(index));
}

void CPrxOptions::SetOscForwardAddress(uint32_t index, const CIpAddress& address)
{
    SendRequest(ECommand::ccSetAddressForwardOsc, CArgument::CArgumentOfIpAddress(address), static_cast<int32_t>(index));
}

void CPrxOptions::SetForwardUdp(bool forward)
{
    if (forward == m_forwardUdp)
        return;
    SendUndoable(ECommand::ccSetForwardUdp, CArgument::CArgumentOfBool(forward), CArgument::CArgumentOfBool(m_forwardUdp));
}

void CPrxOptions::AddUdpForwardAddress()
{
    SendRequest(ECommand::ccAddForwardUdp, CArgument());
}

void CPrxOptions::RemoveUdpForwardAddress(uint32_t index)
{
    SendRequest(ECommand::ccRemoveForwardUdp, CArgument(), static_cast<int32_t>(index));
}

void CPrxOptions::SetUdpForwardAddress(uint32_t index, const CIpAddress& address)
{
    SendRequest(ECommand::ccSetAddressForwardUdp, CArgument::CArgumentOfIpAddress(address), static_cast<int32_t>(index));
}

// ---------------------------------------------------------------------------
// What the engine sends

void CPrxOptions::HandleMacro(const CMacro& macro)
{
    if (macro.GetCommand() == ECommand::Notify)
        RequestRefresh(macro);
    else
        TakeValue(macro);
}

void CPrxOptions::RequestRefresh(const CMacro& notification)
{
    const uint32_t number = notification.GetValue().GetUnsigned();
    // The full list is the starting choice and is replaced only if a row matches.
    // NOTIFY_GENERATOR_VALUE, for example, ends with two requests, for the on and the off value.
    std::initializer_list<int32_t> requests = kFullRefresh;
    for (const RefreshRow& row : kRefreshRows) {
        if (row.notification == number) {
            requests = row.requests;
            break;
        }
    }
    const CMacroBatch batch = MakeRequests(notification, requests);
    if (batch.GetCount() > 0 && m_hub)
        m_hub->Send(batch);
}

void CPrxOptions::TakeValue(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    // Take runs while the argument is worked out, before the body of report, so the copy already
    // holds the new value when observers are called and read a getter.
    const auto report = [this](bool changed, uint32_t notification) {
        if (changed)
            Notify(notification);
    };
    switch (macro.GetCommand()) {
    // Options reported as NOTIFY_UNKNOWN give observers no hint which value moved, so a listener
    // has to read again the ones it shows.
    case ECommand::ccGetEnableKeyboard: report(Take(m_enableKeyboard, value.GetBool()), NOTIFY_UNKNOWN); break;
    case ECommand::ccGetCheckUpdates: report(Take(m_checkUpdates, value.GetBool()), NOTIFY_UNKNOWN); break;
    case ECommand::ccGetLanguage: report(Take(m_language, value.GetString()), NOTIFY_LANGUAGE); break;
    case ECommand::ccGetAutoSave: report(Take(m_autoSave, value.GetBool()), NOTIFY_AUTO_SAVE); break;
    case ECommand::ccGetCheckData: report(Take(m_checkData, value.GetBool()), NOTIFY_UNKNOWN); break;
    case ECommand::ccGetLastCheckData:
        report(Take(m_lastCheckData, value.GetDate()), NOTIFY_LAST_CHECK_DATA);
        break;
    case ECommand::ccGetTabPlay: report(Take(m_tabPlay, value.GetUnsigned()), NOTIFY_UNKNOWN); break;
    case ECommand::ccGetTabColour: report(Take(m_tabColour, value.GetUnsigned()), NOTIFY_UNKNOWN); break;
    case ECommand::ccGetTabOptions: report(Take(m_tabOptions, value.GetUnsigned()), NOTIFY_UNKNOWN); break;
    case ECommand::ccGetScrollMonitor: report(Take(m_scrollMonitor, value.GetUnsigned()), NOTIFY_UNKNOWN); break;
    case ECommand::ccGetActionTaskType:
        report(Take(m_actionTaskType, value.GetUnsigned()), NOTIFY_ACTION_TASK_TYPE);
        break;
    case ECommand::ccGetPatternType: report(Take(m_patternType, value.GetUnsigned()), NOTIFY_PATTERN_TYPE); break;
    case ECommand::ccGetActionSource: report(Take(m_actionSource, value.GetUnsigned()), NOTIFY_ACTION_SOURCE); break;
    case ECommand::ccGetActionTouchScreenType:
        report(Take(m_actionTouchScreenType, value.GetUnsigned()), NOTIFY_ACTION_TOUCH_SCREEN_TYPE);
        break;
    case ECommand::ccGetColourMixHtp: report(Take(m_colourMixHtp, value.GetBool()), NOTIFY_COLOUR_MIX_HTP); break;
    case ECommand::ccGetClock24Hours: report(Take(m_clock24Hours, value.GetBool()), NOTIFY_24HOURS_CLOCK); break;
    case ECommand::ccGetScreenSize: report(Take(m_screenSize, value.GetUnsigned()), NOTIFY_SCREEN_SIZE); break;
    case ECommand::ccGetGeneratorAttribute:
        report(Take(m_generatorAttribute, value.GetUnsigned()), NOTIFY_GENERATOR_ATTRIBUTE);
        break;
    case ECommand::ccGetGeneratorValueOn: report(Take(m_generatorValueOn, value), NOTIFY_GENERATOR_VALUE); break;
    case ECommand::ccGetGeneratorValueOff: report(Take(m_generatorValueOff, value), NOTIFY_GENERATOR_VALUE); break;
    case ECommand::ccGetGeneratorOrder:
        report(Take(m_generatorOrder, value.GetUnsigned()), NOTIFY_GENERATOR_ORDER);
        break;
    case ECommand::ccGetShowFile: {
        const std::string path = value.GetString();
        // Compared as paths, part by part and without looking at the disk: shows//a and shows/a
        // are equal, so a different spelling neither replaces the stored text nor disturbs
        // observers.
        const bool changed = std::filesystem::path(path) != std::filesystem::path(m_showFile);
        if (changed)
            m_showFile = path;
        report(changed, NOTIFY_FILENAME);
        break;
    }
    case ECommand::ccGetFanningScalePan:
        report(Take(m_fanningScalePan, value.GetFloat()), NOTIFY_FANNING_SCALE_PAN);
        break;
    case ECommand::ccGetFanningScaleTilt:
        report(Take(m_fanningScaleTilt, value.GetFloat()), NOTIFY_FANNING_SCALE_TILT);
        break;
    case ECommand::ccGetLastCheckUpdate:
        report(Take(m_lastCheckUpdate, value.GetDate()), NOTIFY_LAST_CHECK_UPDATE);
        break;
    // No report here: ResizeForwardList compares the length itself and notifies, and it asks for
    // the addresses even when the length is the same.
    case ECommand::ccGetCountForwardOsc: ResizeForwardList(m_oscForward, value.GetUnsigned()); break;
    case ECommand::ccGetCountForwardUdp: ResizeForwardList(m_udpForward, value.GetUnsigned()); break;
    case ECommand::ccGetForwardOsc: report(Take(m_forwardOsc, value.GetBool()), NOTIFY_FORWARD_OSC); break;
    case ECommand::ccGetForwardUdp: report(Take(m_forwardUdp, value.GetBool()), NOTIFY_FORWARD_UDP); break;
    case ECommand::ccGetAddressForwardOsc:
    case ECommand::ccGetAddressForwardUdp: {
        const bool osc = macro.GetCommand() == ECommand::ccGetAddressForwardOsc;
        std::vector<CIpAddress>& list = osc ? m_oscForward : m_udpForward;
        const int32_t index = macro.GetIndex0();
        // An answer can arrive after the list has become shorter, or carry no entry at all (-1);
        // it is dropped, since writing it would go outside the vector. With two entries, only 0
        // and 1 pass.
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            break;
        const CIpAddress address = value.GetIpAddress();
        const bool changed = !IsSameIpAddress(list[static_cast<size_t>(index)], address);
        if (changed)
            list[static_cast<size_t>(index)] = address;
        report(changed, osc ? NOTIFY_FORWARD_OSC : NOTIFY_FORWARD_UDP);
        break;
    }
    case ECommand::ccGetTrackCursor: report(Take(m_trackCursor, value.GetBool()), NOTIFY_TRACK_CURSOR); break;
    case ECommand::ccGetAudioOutEnabled:
        report(Take(m_enableSounds, value.GetBool()), NOTIFY_AUDIO_OUT_ENABLED);
        break;
    default:
        break;
    }
}

void CPrxOptions::ResizeForwardList(std::vector<CIpAddress>& list, uint32_t count)
{
    // The list is recognised by its address, so the caller must pass one of the two members
    // themselves; a copy would be treated as the UDP list.
    const bool osc = &list == &m_oscForward;
    // Taken before resize, which would make the two lengths equal and hide the change.
    const bool resized = list.size() != count;
    // Entries at the end go first, and new ones start as default addresses until their answers
    // come. From three entries to a count of 2, entries 0 and 1 stay, both are asked for again and
    // one notification follows.
    list.resize(count);
    CMacroBatch batch;
    for (uint32_t i = 0; i < count; ++i)
        batch.Add(MakeRequest(osc ? ECommand::ccGetAddressForwardOsc : ECommand::ccGetAddressForwardUdp,
                              static_cast<int32_t>(i)));
    // A count of 0 leaves nothing to ask; observers still hear of it if the list held entries
    // before.
    if (batch.GetCount() > 0 && m_hub)
        m_hub->Send(batch);
    if (resized)
        Notify(osc ? NOTIFY_FORWARD_OSC : NOTIFY_FORWARD_UDP);
}
