/*
 * Keeps the options of the desk in memory, tells the rest of the program about changes and stores
 * the options as an XML file in the data folder. An incoming macro goes to HandleMacro, which
 * first lets AnswerGet look for a value to send back and otherwise hands the macro to ApplySet and
 * so to a setter. The setters share m_modified, which marks values that differ from the file and
 * which Save clears after a successful write. Load goes through ReadXml, which begins with Reset,
 * so an option absent from the file keeps what Reset gave it. BuildXml writes the element names
 * that ReadXml and its helpers look for, so the two sides have to be changed together.
 */
#include "engine/options/Options.h"

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/options/OptionsAudioIn.h"
#include "utils/system/SaveReport.h"
#include "utils/actions/ActionNames.h"
#include "utils/net/AddressTexts.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/colour/ColourRgba.h"
#include "utils/text/CompareNoCase.h"
#include "utils/cues/CueVocabulary.h"
#include "utils/net/IpAddressText.h"
#include "utils/log/LogMessage.h"
#include "utils/patterns/PatternTypeNames.h"
#include "utils/text/TextReading.h"
#include "utils/text/XmlAttributeText.h"
#include "utils/text/XmlLoading.h"
#include "utils/system/FileSaving.h"
#include "utils/text/XmlWriting.h"

#include <tinyxml.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogSource = "Options";

// The names of the timecode sources, by number.
constexpr const char* kTimecodeSourceNames[] = {"Internal", "SMPTE", "MTC", "OSC", "Art-Net", "-"};
// A text that names none of the first four sources means Art-Net.
constexpr uint32_t kTimecodeSourceOtherwise = 4;

// Joins with the rules of std::filesystem: an empty folder gives the bare name, and an absolute
// name would replace the folder instead of being added to it.
std::string JoinPath(const std::string& folder, const char* name)
{
    return (fs::path(folder) / name).string();
}

// File names are bytes. One that is not UTF-8 (Latin-1, say) is written
// into the file as it is, and the reader hands its stray bytes on as the
// Latin-1 characters of their numbers: when the name so read names no file
// but its bytes do, the bytes are the name.
std::string FileNameAsOnDisk(const std::string& path)
{
    // Undoes the widening: a two-byte sequence that starts with 0xC2 or 0xC3 becomes the one byte
    // it stands for, and other bytes are copied. The result is a candidate name, which the checks
    // further down accept or drop.
    std::string bytes;
    bytes.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if ((c == 0xC2 || c == 0xC3) && i + 1 < path.size()) {
            const unsigned char next = static_cast<unsigned char>(path[i + 1]);
            // The lead byte gives the top two bits and its follower the low six. For 0xC3 0xA9
            // that is (3 << 6) | 0x29 = 0xE9, the Latin-1 "é".
            bytes.push_back(static_cast<char>(((c & 0x03) << 6) | (next & 0x3F)));
            ++i;
        } else {
            bytes.push_back(path[i]);
        }
    }
    // The overloads taking an error code do not throw when the disk cannot be asked. The name as
    // read is tried first, so a genuine UTF-8 name that exists wins over its narrowed form.
    std::error_code ec;
    if (bytes == path || fs::exists(path, ec) || !fs::exists(bytes, ec))
        return path;
    return bytes;
}

std::string OnOff(bool flag)
{
    return flag ? "on" : "off";
}

// Any text other than "on", in upper or lower case, counts as off, so "true", "1" and "yes" switch
// an option off. Readers that need a different rule compare the text themselves, as
// ReadForwardListXml and ReadInputGateXml do.
bool IsOn(const std::string& text)
{
    return CompareNoCase(text, "on") == 0;
}

std::string FormatUnsigned(uint32_t value)
{
    return std::to_string(value);
}

// Nine significant digits are enough to bring back the same float on reading, so a load followed
// by a save does not make values drift. 0.25f is written as "0.25" and 52.22f as "52.2200012".
std::string FormatFloat(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", 9, static_cast<double>(value));
    return buffer;
}

// An optionally signed decimal integer making up the whole text.
bool ParseInteger(const std::string& text, int64_t& value)
{
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over by
    // hand. A text that holds nothing after that is refused.
    const std::string_view trimmed = TrimBlanks(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return false;
    // The value may already be written when the answer is false: "12x" stores 12 and then fails
    // because the x is left over. Callers must look at the result before they use the value.
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

// An integer in the manner of "%i": decimal, hexadecimal after "0x", octal
// after a leading 0, with an optional sign.
bool ParseIntegerAnyBase(const std::string& text, int64_t& value)
{
    // strtoll needs a terminated string, which a view into the text does not promise, hence the
    // copy.
    const std::string trimmed(TrimBlanks(text));
    if (trimmed.empty())
        return false;
    // strtoll reports an overflow through errno and does not clear it on success, so an error left
    // from an earlier call would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose: "0x10" gives 16, "010" gives 8 and "10" gives 10. Text left
    // over after the digits, as in "10a", makes the end pointer fall short and the whole text is
    // refused.
    const long long read = std::strtoll(trimmed.c_str(), &end, 0);
    if (errno != 0 || end != trimmed.c_str() + trimmed.size())
        return false;
    value = read;
    return true;
}

// A float with an optional sign; "inf", "infinity" and "nan" in any case are
// numbers too, which the callers then judge.
bool ParseFloat(const std::string& text, float& value)
{
    const std::string_view trimmed = TrimBlanks(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    if (first != last && *first == '+')
        ++first;
    // Once one plus sign has been stepped over, a second one is refused, so "+1.5" is a number and
    // "++1.5" is not.
    if (first == last || *first == '+')
        return false;
    // A number too large for a float comes back with an error code and is refused instead of
    // turning into infinity. The spelled-out "inf" and "nan" do pass, which is why callers test
    // the value again.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == last;
}

// Addresses a forward list holds at most: what the desk writes of two full
// lists stays well inside the size its own reader takes.
constexpr std::size_t kMaxForwardAddresses = 4096;

void LogIgnored(const std::string& element, const std::string& text)
{
    LogMessage(kLogSource, "Ignored " + element + " \"" + text + "\"", 1);
}

void LogClamped(const std::string& element, const std::string& text, const std::string& stored)
{
    LogMessage(kLogSource, "Clamped " + element + " \"" + text + "\" to " + stored, 1);
}

// A number from the file that must lie within the range of its option; out of
// range or not a number, the option keeps its value.
template <typename T>
bool ReadRanged(const std::string& element, const std::string& text, int64_t minimum, int64_t maximum, T& field)
{
    int64_t value = 0;
    if (!ParseInteger(text, value) || value < minimum || value > maximum) {
        LogIgnored(element, text);
        return false;
    }
    // The cast loses nothing as long as the caller's range fits the type of the field. For a port
    // the range ends at 65535, so "70000" is refused above and never reaches a uint16_t.
    field = static_cast<T>(value);
    return true;
}

// Compares the paths element by element without asking the disk. "a//b" equals "a/b", while a link
// and its target count as different.
bool SamePath(const std::string& a, const std::string& b)
{
    return fs::path(a) == fs::path(b);
}

// The index of a list entry that a macro names; a negative index names none.
uint32_t EntryIndex(int32_t index)
{
    // The largest uint32_t lies beyond the end of lists held to kMaxForwardAddresses entries, so
    // the range checks in RemoveForwardAddress and SetForwardAddress turn a negative index away
    // without a test of their own.
    return index < 0 ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(index);
}

} // namespace

// The path is built from m_host and not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so m_host must stay declared before
// m_filePath.
COptions::COptions(CEnginePart* engine, COptionsHost host)
    : CEnginePart(engine, EObjectType::Options)
    , m_host(std::move(host))
    // Without a data folder there is no file: nothing is read or written
    // wherever the program happens to run.
    , m_filePath(m_host.dataDirectory.empty() ? std::string() : JoinPath(m_host.dataDirectory, kFileName))
{
    // The host's callbacks can already be called from here, so they must work before the
    // constructor has returned. Reset also leaves the options marked as modified, so that without
    // a file to load the next SaveIfModified writes the defaults.
    Reset();
}

// Writes even when nothing changed, and bypasses Save because that would emit NOTIFY_MODIFIED.
// WriteAudioXml asks an attached audio input for its values, so that object must still exist here
// or have been detached with a null pointer.
COptions::~COptions()
{
    // The engine is going away: write the file, but tell nobody.
    WriteFile();
}

void COptions::OnMacro(const CMacro& macro)
{
    HandleMacro(macro);
}

// The pointer is borrowed: it is not deleted here, and null detaches it. Attaching passes on
// nothing that was read before, so attach first and load afterwards if the audio input is to get
// the values of the file.
void COptions::AttachAudioIn(COptionsAudioIn* audioIn)
{
    m_audioIn = audioIn;
}

// The attached audio input holds the real value; m_audioInputDevice stands in while none is
// attached. GetAudioInputEnabled follows the same rule, and WriteAudioXml saves through both.
int32_t COptions::GetAudioInputDevice() const
{
    return m_audioIn ? m_audioIn->GetInputDevice() : m_audioInputDevice;
}

bool COptions::GetAudioInputEnabled() const
{
    return m_audioIn ? m_audioIn->GetInputEnabled() : m_audioInputEnabled;
}

// ---------------------------------------------------------------------------
// Defaults and change bookkeeping

void COptions::Reset()
{
    // The base class goes first, so that the assignments below have the last word. Fields are set
    // directly rather than through their setters, which would emit a message for each; the
    // NOTIFY_UNKNOWN near the end announces them together.
    CBaseOptions::Reset();
    m_showFile = JoinPath(m_host.dataDirectory, "show01.xml");
    m_bindIp = FormatIpAddress(m_host.localAddress);
    m_enableKeyboard = true;
    m_runProgramEnabled = false;
    m_checkData = true;
    m_bindIpOverride = false;
    m_udpPort = 7000;
    m_oscPort = 8000;
    m_tabColour = 0;
    m_tabOptions = 0;
    m_tabPlay = 0;
    m_scrollMonitor = 0;
    m_bankFader = 0;
    m_bankButton = 0;
    m_timecodeSource = 0;
    m_screenSize = 8;
    m_fanningScalePan = 0.25f;
    m_fanningScaleTilt = 0.0f;
    m_lastCheckUpdate = CDate();
    m_lastCheckData = CDate();
    // Through the setter, so that the generator values follow the feature
    // and the user interface hears of it even when nothing changed.
    m_generatorAttribute = Feature::Parked;
    // Store does nothing when the value is equal. With the field just set to Parked, Dimmer counts
    // as a change, and ApplyGeneratorValues then sets the on value to 1.0 and the off value to
    // 0.0.
    SetGeneratorAttribute(Feature::Dimmer);
    m_generatorOrder = 0;
    m_colourMixHtp = true;
    m_urlSyncServer = kDefaultSyncServer;
    m_release = CTime();
    m_wait = CTime();
    m_delay = CTime();
    m_fadeIn = CTime(1.0);
    m_fadeOut = CTime(1.0);
    m_midiDevice0 = CBaseMidiDevice();
    m_midiDevice1 = CBaseMidiDevice();
    m_inputEnabled.fill(true);
    m_inputNetworks.clear();
    // The number goes up wherever the switches or networks of the gate are set. Whoever remembers
    // the number last seen can tell from a difference that ApplyInputGate has to be called again.
    ++m_inputGateGeneration;
    m_oscMapping = true;
    m_latitude = 52.22f;
    m_longitude = 4.53f;
    m_utc = 2;
    m_actionSource = 0;
    m_actionTaskType = 0;
    m_actionTouchScreenType = 0;
    m_patternType = 0;
    // m_enableSounds was not set through SetEnableSounds here, so the host has to be told
    // separately or its sound switch could differ from the option.
    if (m_host.setSoundsEnabled)
        m_host.setSoundsEnabled(m_enableSounds);
    // Shows all tabs and also fixes the size of the list, which SetMenuTab, ReadMenuXml and
    // BuildXml use as their limit.
    m_menu.assign(kMenuTabCount, true);
    SetLanguage(kDefaultLanguage);
    SendNotification(NOTIFY_UNKNOWN);
    // Defaults may differ from the file, so the options count as modified from here on. ReadXml
    // takes the mark away again once the file's values are in.
    MarkModified();
}

void COptions::SendNotification(uint32_t notification)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(notification));
}

// Announces only the step from unmodified to modified. Ten changes in a row give one
// NOTIFY_MODIFIED, and the next one comes when Save or SetModified clears the flag.
void COptions::MarkModified()
{
    if (m_modified)
        return;
    m_modified = true;
    SendNotification(NOTIFY_MODIFIED);
}

void COptions::SetModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    SendNotification(NOTIFY_MODIFIED);
}

// ---------------------------------------------------------------------------
// Setters

template <typename T>
bool COptions::Store(T& field, const T& value, uint32_t notification)
{
    // The result tells the caller whether anything changed, which SetGeneratorAttribute uses to
    // decide on further work. An equal value neither notifies nor marks the options, so repeating
    // a setting does not cause a save.
    if (value == field)
        return false;
    // The field is set before the notification goes out, so a listener that asks for the option at
    // once gets the new value.
    field = value;
    SendNotification(notification);
    MarkModified();
    return true;
}

void COptions::SetShowFile(const std::string& path)
{
    // Compared as paths and not as texts, so another spelling such as "shows//a.xml" for
    // "shows/a.xml" is no change and the stored spelling stays.
    if (SamePath(path, m_showFile))
        return;
    m_showFile = path;
    SendNotification(NOTIFY_FILENAME);
    MarkModified();
}

void COptions::SetLanguage(const std::string& name)
{
    if (name == m_language)
        return;
    m_language = name;
    // The host switches first, so that listeners who redraw their texts on NOTIFY_LANGUAGE do so
    // in the new language.
    if (m_host.setLanguage)
        m_host.setLanguage(name);
    SendNotification(NOTIFY_LANGUAGE);
    MarkModified();
}

void COptions::SetRunProgramEnabled(bool enable)
{
    Store(m_runProgramEnabled, enable, NOTIFY_UNKNOWN);
}

void COptions::SetEnableKeyboard(bool enable)
{
    Store(m_enableKeyboard, enable, NOTIFY_UNKNOWN);
}

void COptions::SetCheckUpdates(bool check)
{
    Store(m_checkUpdates, check, NOTIFY_CHECK_UPDATES);
}

void COptions::SetAutoSave(bool autoSave)
{
    Store(m_autoSave, autoSave, NOTIFY_AUTO_SAVE);
}

void COptions::SetCheckData(bool check)
{
    Store(m_checkData, check, NOTIFY_CHECK_DATA);
}

void COptions::SetClock24Hours(bool clock24Hours)
{
    Store(m_clock24Hours, clock24Hours, NOTIFY_24HOURS_CLOCK);
}

void COptions::SetTrackCursor(bool track)
{
    Store(m_trackCursor, track, NOTIFY_TRACK_CURSOR);
}

// Does not use Store because the host has to be switched between storing the flag and sending the
// notification.
void COptions::SetEnableSounds(bool enable)
{
    if (enable == m_enableSounds)
        return;
    m_enableSounds = enable;
    if (m_host.setSoundsEnabled)
        m_host.setSoundsEnabled(enable);
    SendNotification(NOTIFY_AUDIO_OUT_ENABLED);
    MarkModified();
}

void COptions::SetUdpPort(uint16_t port)
{
    if (port == m_udpPort)
        return;
    m_udpPort = port;
    // The mark comes before the port notification here, so the first change after a save emits
    // NOTIFY_MODIFIED and then NOTIFY_UDP_PORT, the reverse of the order in Store. SetOscPort does
    // the same.
    MarkModified();
    SendNotification(NOTIFY_UDP_PORT);
}

void COptions::SetOscPort(uint16_t port)
{
    if (port == m_oscPort)
        return;
    m_oscPort = port;
    MarkModified();
    SendNotification(NOTIFY_OSC_PORT);
}

void COptions::SetTabColour(uint32_t tab)
{
    Store(m_tabColour, tab, NOTIFY_TAB_COLOUR);
}

void COptions::SetTabOptions(uint32_t tab)
{
    Store(m_tabOptions, tab, NOTIFY_TAB_OPTIONS);
}

void COptions::SetTabPlay(uint32_t tab)
{
    Store(m_tabPlay, tab, NOTIFY_TAB_PLAY);
}

void COptions::SetScrollMonitor(uint32_t position)
{
    Store(m_scrollMonitor, position, NOTIFY_UNKNOWN);
}

void COptions::SetScreenSize(uint32_t mode)
{
    // The exchange stores the mode and yields the old one in a single step. If two threads set the
    // same new mode at once, one of them sees the change and the other returns, so the display
    // change is requested once.
    if (m_screenSize.exchange(mode) == mode)
        return;
    SendNotification(NOTIFY_SCREEN_SIZE);
    MarkModified();
    // Comes last, so that the host finds the new mode already stored when it acts on the request.
    if (m_host.requestDisplayModeChange)
        m_host.requestDisplayModeChange();
}

void COptions::SetFanningScalePan(float scale)
{
    // NaN does not equal itself, so Store would take it for a change on each call. Infinity is
    // turned away too, which matches ReadTextElement, where a scale that is not finite is ignored.
    if (std::isfinite(scale))
        Store(m_fanningScalePan, scale, NOTIFY_FANNING_SCALE_PAN);
}

void COptions::SetFanningScaleTilt(float scale)
{
    if (std::isfinite(scale))
        Store(m_fanningScaleTilt, scale, NOTIFY_FANNING_SCALE_TILT);
}

void COptions::SetLastCheckUpdate(const CDate& date)
{
    if (!date.Differs(m_lastCheckUpdate))
        return;
    m_lastCheckUpdate = date;
    SendNotification(NOTIFY_LAST_CHECK_UPDATE);
    MarkModified();
}

void COptions::SetLastCheckData(const CDate& date)
{
    if (!date.Differs(m_lastCheckData))
        return;
    m_lastCheckData = date;
    SendNotification(NOTIFY_LAST_CHECK_DATA);
    MarkModified();
}

void COptions::SetGeneratorAttribute(uint32_t feature)
{
    // The generator values are replaced only when the feature really changes, so choosing the
    // current feature again leaves on and off values that were set by hand.
    if (Store(m_generatorAttribute, feature, NOTIFY_GENERATOR_ATTRIBUTE))
        ApplyGeneratorValues(feature);
}

// Chooses the on and off values together with their type: switches get booleans, colours get RGBA,
// numbered positions get whole numbers and the remaining features get floats from 0 to 1. Both go
// through their setters, so each one that differs is announced.
void COptions::ApplyGeneratorValues(uint32_t feature)
{
    const CColourRgba white(255, 255, 255, 255);
    const CColourRgba black(0, 0, 0, 255);
    const CColourRgba red(255, 0, 0, 255);
    switch (feature) {
    case Feature::Shutter:
    case Feature::LampOn:
    case Feature::LampOff:
    case Feature::Reset:
    case Feature::Lad:
    case Feature::StandAlone:
    case Feature::Display:
        // These act when switched off, so the active steps switch them off.
        SetGeneratorValueOn(CArgument::CArgumentOfBool(false));
        SetGeneratorValueOff(CArgument::CArgumentOfBool(true));
        return;
    case Feature::ColourRgb:
        SetGeneratorValueOn(CArgument::CArgumentOfColourRgba(white));
        SetGeneratorValueOff(CArgument::CArgumentOfColourRgba(black));
        return;
    // Off is white here, where ColourRgb has black: subtractive mixing without any filter leaves
    // white light.
    case Feature::ColourCmy:
    case Feature::Colour1:
    case Feature::Colour2:
    case Feature::Colour3:
        SetGeneratorValueOn(CArgument::CArgumentOfColourRgba(red));
        SetGeneratorValueOff(CArgument::CArgumentOfColourRgba(white));
        return;
    // These take whole numbers, so on is the unsigned 1 and not the 1.0 that the general case
    // below would give.
    case Feature::Gobo1:
    case Feature::Gobo2:
    case Feature::Gobo3:
    case Feature::Prism:
    case Feature::Macro:
        SetGeneratorValueOn(CArgument::CArgumentOfUnsigned(1));
        SetGeneratorValueOff(CArgument::CArgumentOfUnsigned(0));
        return;
    case Feature::IntensityFx:
    case Feature::IrisFx:
    case Feature::ColourMixFx:
    case Feature::Frame:
        // Effects and frames take values the generator cannot guess.
        return;
    default:
        break;
    }
    // A macro can carry any unsigned number as the feature. One outside this range leaves the
    // generator values as they were.
    if (feature >= Feature::Dimmer && feature < Feature::Parked) {
        SetGeneratorValueOn(CArgument::CArgumentOfFloat(1.0f));
        SetGeneratorValueOff(CArgument::CArgumentOfFloat(0.0f));
    }
}

void COptions::SetGeneratorOrder(uint32_t order)
{
    Store(m_generatorOrder, order, NOTIFY_GENERATOR_ORDER);
}

// Shares NOTIFY_GENERATOR_VALUE with SetGeneratorValueOff. The notification does not say which of
// the two changed, so a listener has to read both.
void COptions::SetGeneratorValueOn(const CArgument& value)
{
    if (CArgument::Equals(value, m_generatorValueOn))
        return;
    m_generatorValueOn = value;
    SendNotification(NOTIFY_GENERATOR_VALUE);
    MarkModified();
}

void COptions::SetGeneratorValueOff(const CArgument& value)
{
    if (CArgument::Equals(value, m_generatorValueOff))
        return;
    m_generatorValueOff = value;
    SendNotification(NOTIFY_GENERATOR_VALUE);
    MarkModified();
}

void COptions::SetTime(CTime& field, CTime time, uint32_t notification)
{
    // The replacement is made before the comparison, so a time that is turned away counts as no
    // change when the field already holds CTime(). The parameter is a copy, and the caller's time
    // stays as it was.
    if (!time.IsPositive())
        time = CTime();
    if (time.Equals(field))
        return;
    field = time;
    MarkModified();
    SendNotification(notification);
}

void COptions::SetReleaseTime(const CTime& time)
{
    SetTime(m_release, time, NOTIFY_RELEASE);
}

void COptions::SetWaitTime(const CTime& time)
{
    SetTime(m_wait, time, NOTIFY_WAIT);
}

void COptions::SetDelayTime(const CTime& time)
{
    SetTime(m_delay, time, NOTIFY_DELAY);
}

void COptions::SetFadeInTime(const CTime& time)
{
    SetTime(m_fadeIn, time, NOTIFY_FADE_IN);
}

void COptions::SetFadeOutTime(const CTime& time)
{
    SetTime(m_fadeOut, time, NOTIFY_FADE_OUT);
}

void COptions::SetActionSource(uint32_t source)
{
    if (source == m_actionSource)
        return;
    m_actionSource = source;
    // Announced with the Get command and the new value, the same pair that AnswerGet produces for
    // a request, so a listener can treat a change and an answer alike. SetActionTaskType,
    // SetActionTouchScreenType and SetPatternType do likewise.
    Emit(ECommand::ccGetActionSource, CArgument::CArgumentOfUnsigned(source));
    MarkModified();
}

void COptions::SetActionTaskType(uint32_t type)
{
    if (type == m_actionTaskType)
        return;
    m_actionTaskType = type;
    Emit(ECommand::ccGetActionTaskType, CArgument::CArgumentOfUnsigned(type));
    MarkModified();
}

void COptions::SetActionTouchScreenType(uint32_t type)
{
    if (type == m_actionTouchScreenType)
        return;
    m_actionTouchScreenType = type;
    Emit(ECommand::ccGetActionTouchScreenType, CArgument::CArgumentOfUnsigned(type));
    MarkModified();
}

void COptions::SetPatternType(uint32_t type)
{
    if (type == m_patternType)
        return;
    m_patternType = type;
    Emit(ECommand::ccGetPatternType, CArgument::CArgumentOfUnsigned(type));
    MarkModified();
}

void COptions::SetLatitude(float degrees)
{
    // ClampLatitude works on the parameter itself and answers false when the value cannot be used
    // at all. Store therefore compares and keeps the clamped number, not the one passed in.
    if (ClampLatitude(degrees))
        Store(m_latitude, degrees, NOTIFY_LATITUDE);
}

void COptions::SetLongitude(float degrees)
{
    if (ClampLongitude(degrees))
        Store(m_longitude, degrees, NOTIFY_LONGITUDE);
}

void COptions::SetUtcOffset(int32_t hours)
{
    // Clamped before the comparison, so a number beyond the limit changes nothing when the offset
    // already stands at that limit.
    Store(m_utc, ClampUtcOffset(hours), NOTIFY_UTC);
}

void COptions::SetForwardOsc(bool forward)
{
    Store(m_forwardOsc, forward, NOTIFY_FORWARD_OSC);
}

void COptions::SetForwardUdp(bool forward)
{
    Store(m_forwardUdp, forward, NOTIFY_FORWARD_UDP);
}

// Takes any number and sends no notification of its own. A number without a name of its own is
// dealt with when BuildXml writes it.
void COptions::SetTimecodeSource(uint32_t source)
{
    if (source == m_timecodeSource)
        return;
    m_timecodeSource = source;
    MarkModified();
}

// Selector 0 means the fader bank and any other number the button bank; there is no error for an
// unknown selector.
void COptions::SetBank(uint32_t selector, uint32_t bank)
{
    uint32_t& field = selector == 0 ? m_bankFader : m_bankButton;
    if (bank == field)
        return;
    field = bank;
    MarkModified();
}

void COptions::SetMidiDevice(uint32_t selector, const CBaseMidiDevice& device)
{
    // As in SetBank, any selector other than 0 means the second device. The file is stricter:
    // ReadMidiXml takes index 0 and 1 and skips the rest.
    CBaseMidiDevice& field = selector == 0 ? m_midiDevice0 : m_midiDevice1;
    if (field.Equals(device))
        return;
    // The device is carried over part by part. A further part would have to be added here as well
    // as in ReadMidiDeviceXml and WriteMidiDeviceXml, or it would be lost on the way.
    field.SetInput(device.GetInput());
    field.SetOutput(device.GetOutput());
    field.SetMap(device.GetMap());
    MarkModified();
}

// The index counts from 0, while the file numbers the tabs from 1. An index beyond the list is
// ignored, so the list never grows here.
void COptions::SetMenuTab(size_t index, bool shown)
{
    if (index >= m_menu.size() || m_menu[index] == shown)
        return;
    m_menu[index] = shown;
    MarkModified();
}

// ---------------------------------------------------------------------------
// Forward lists

void COptions::AddForwardAddress(std::vector<CIpAddress>& list, int32_t countCommand)
{
    // Shared by the OSC and UDP lists, which differ only in the command that reports the count.
    // When the list is full nothing is emitted, so the count known to listeners stays right.
    if (list.size() >= kMaxForwardAddresses) {
        LogMessage(kLogSource, "A forward list holds at most " + std::to_string(kMaxForwardAddresses) + " addresses", 1);
        return;
    }
    // The new entry holds a default address until SetForwardAddress fills it. Its index is the
    // reported count less one: after the third entry is added the count is 3 and its index 2.
    list.emplace_back();
    Emit(countCommand, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(list.size())));
    MarkModified();
}

void COptions::RemoveForwardAddress(std::vector<CIpAddress>& list, uint32_t index, int32_t countCommand)
{
    if (index >= list.size())
        return;
    // Entries behind the removed one move down. Removing index 1 of three reports a count of 2,
    // and the entry that had index 2 now has index 1, so indices remembered from before no longer
    // hold.
    list.erase(list.begin() + index);
    Emit(countCommand, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(list.size())));
    MarkModified();
}

void COptions::SetForwardAddress(std::vector<CIpAddress>& list, uint32_t index, const CIpAddress& address,
                                 int32_t addressCommand)
{
    if (index >= list.size())
        return;
    // There is no comparison with the old address, so setting the same one again is still
    // announced and marks the options as modified.
    list[index] = address;
    EmitIndexed(static_cast<int32_t>(index), addressCommand, CArgument::CArgumentOfIpAddress(address));
    MarkModified();
}

void COptions::AddOscForwardAddress()
{
    AddForwardAddress(m_oscForward, ECommand::ccGetCountForwardOsc);
}

void COptions::RemoveOscForwardAddress(uint32_t index)
{
    RemoveForwardAddress(m_oscForward, index, ECommand::ccGetCountForwardOsc);
}

void COptions::SetOscForwardAddress(uint32_t index, const CIpAddress& address)
{
    SetForwardAddress(m_oscForward, index, address, ECommand::ccGetAddressForwardOsc);
}

void COptions::AddUdpForwardAddress()
{
    AddForwardAddress(m_udpForward, ECommand::ccGetCountForwardUdp);
}

void COptions::RemoveUdpForwardAddress(uint32_t index)
{
    RemoveForwardAddress(m_udpForward, index, ECommand::ccGetCountForwardUdp);
}

void COptions::SetUdpForwardAddress(uint32_t index, const CIpAddress& address)
{
    SetForwardAddress(m_udpForward, index, address, ECommand::ccGetAddressForwardUdp);
}

// ---------------------------------------------------------------------------
// Commands

void COptions::HandleMacro(const CMacro& macro)
{
    CArgument value;
    // Get commands are tried first because they change nothing. The result of ApplySet is not
    // looked at, so a command that neither of them knows is dropped without a message.
    if (AnswerGet(macro, value)) {
        // The reply starts as a copy of the request, so it carries the same command and indices.
        // Whoever asked for a forward address can therefore tell which entry the answer belongs
        // to.
        CMacro reply = macro;
        reply.SetValue(value);
        CMacroBatch batch;
        batch.Add(reply);
        SendBatch(batch);
        return;
    }
    ApplySet(macro);
}

// A false answer means that the command is not a question handled here, and value is then left
// alone. A new option needs its Get command in this switch and its Set command in ApplySet.
bool COptions::AnswerGet(const CMacro& request, CArgument& value) const
{
    using A = CArgument;
    switch (request.GetCommand()) {
    case ECommand::ccGetReleaseTime: value = A::CArgumentOfTime(m_release); return true;
    case ECommand::GetWait: value = A::CArgumentOfTime(m_wait); return true;
    case ECommand::GetDelay: value = A::CArgumentOfTime(m_delay); return true;
    case ECommand::GetFadeIn: value = A::CArgumentOfTime(m_fadeIn); return true;
    case ECommand::GetFadeOut: value = A::CArgumentOfTime(m_fadeOut); return true;
    case ECommand::ccGetEnableKeyboard: value = A::CArgumentOfBool(m_enableKeyboard); return true;
    case ECommand::ccGetCheckUpdates: value = A::CArgumentOfBool(m_checkUpdates); return true;
    case ECommand::ccGetLanguage: value = A::CArgumentOfString(m_language); return true;
    case ECommand::ccGetAutoSave: value = A::CArgumentOfBool(m_autoSave); return true;
    case ECommand::ccGetUdpPort: value = A::CArgumentOfUnsigned(m_udpPort); return true;
    case ECommand::ccGetOscPort: value = A::CArgumentOfUnsigned(m_oscPort); return true;
    case ECommand::ccGetCheckData: value = A::CArgumentOfBool(m_checkData); return true;
    case ECommand::ccGetLastCheckData: value = A::CArgumentOfDate(m_lastCheckData); return true;
    case ECommand::ccGetTabPlay: value = A::CArgumentOfUnsigned(m_tabPlay); return true;
    case ECommand::ccGetTabColour: value = A::CArgumentOfUnsigned(m_tabColour); return true;
    case ECommand::ccGetTabOptions: value = A::CArgumentOfUnsigned(m_tabOptions); return true;
    case ECommand::ccGetScrollMonitor: value = A::CArgumentOfUnsigned(m_scrollMonitor); return true;
    case ECommand::ccGetActionTaskType: value = A::CArgumentOfUnsigned(m_actionTaskType); return true;
    case ECommand::ccGetPatternType: value = A::CArgumentOfUnsigned(m_patternType); return true;
    case ECommand::ccGetActionSource: value = A::CArgumentOfUnsigned(m_actionSource); return true;
    case ECommand::ccGetActionTouchScreenType: value = A::CArgumentOfUnsigned(m_actionTouchScreenType); return true;
    case ECommand::ccGetColourMixHtp: value = A::CArgumentOfBool(m_colourMixHtp); return true;
    case ECommand::ccGetClock24Hours: value = A::CArgumentOfBool(m_clock24Hours); return true;
    case ECommand::ccGetScreenSize: value = A::CArgumentOfUnsigned(m_screenSize.load()); return true;
    case ECommand::ccGetGeneratorAttribute: value = A::CArgumentOfUnsigned(m_generatorAttribute); return true;
    case ECommand::ccGetGeneratorValueOn: value = m_generatorValueOn; return true;
    case ECommand::ccGetGeneratorValueOff: value = m_generatorValueOff; return true;
    case ECommand::ccGetGeneratorOrder: value = A::CArgumentOfUnsigned(m_generatorOrder); return true;
    case ECommand::ccGetShowFile: value = A::CArgumentOfString(m_showFile); return true;
    case ECommand::ccGetFanningScalePan: value = A::CArgumentOfFloat(m_fanningScalePan); return true;
    case ECommand::ccGetFanningScaleTilt: value = A::CArgumentOfFloat(m_fanningScaleTilt); return true;
    case ECommand::ccGetLastCheckUpdate: value = A::CArgumentOfDate(m_lastCheckUpdate); return true;
    case ECommand::ccGetCountForwardOsc: value = A::CArgumentOfUnsigned(GetOscForwardCount()); return true;
    case ECommand::ccGetForwardOsc: value = A::CArgumentOfBool(m_forwardOsc); return true;
    case ECommand::ccGetAddressForwardOsc:
        // The entry asked for travels in the first index of the request, not in its value.
        value = A::CArgumentOfIpAddress(GetOscForwardAddress(EntryIndex(request.GetIndex0())));
        return true;
    case ECommand::ccGetCountForwardUdp: value = A::CArgumentOfUnsigned(GetUdpForwardCount()); return true;
    case ECommand::ccGetForwardUdp: value = A::CArgumentOfBool(m_forwardUdp); return true;
    case ECommand::ccGetAddressForwardUdp:
        value = A::CArgumentOfIpAddress(GetUdpForwardAddress(EntryIndex(request.GetIndex0())));
        return true;
    case ECommand::ccGetTrackCursor: value = A::CArgumentOfBool(m_trackCursor); return true;
    case ECommand::ccGetAudioOutEnabled: value = A::CArgumentOfBool(m_enableSounds); return true;
    default:
        return false;
    }
}

// True means that the command was recognised, not that something changed: a refused port or an
// equal value also gives true.
bool COptions::ApplySet(const CMacro& request)
{
    const CArgument value = request.GetValue();
    // Worked out for each command but used only by those that remove or set a forward address.
    const uint32_t index = EntryIndex(request.GetIndex0());
    switch (request.GetCommand()) {
    case ECommand::ccSetReleaseTime: SetReleaseTime(value.GetClockTime()); return true;
    case ECommand::SetWait: SetWaitTime(value.GetClockTime()); return true;
    case ECommand::SetDelay: SetDelayTime(value.GetClockTime()); return true;
    case ECommand::SetFadeIn: SetFadeInTime(value.GetClockTime()); return true;
    case ECommand::SetFadeOut: SetFadeOutTime(value.GetClockTime()); return true;
    case ECommand::ccSetAutoSave: SetAutoSave(value.GetBool()); return true;
    case ECommand::ccSetEnableKeyboard: SetEnableKeyboard(value.GetBool()); return true;
    case ECommand::ccSetCheckUpdates: SetCheckUpdates(value.GetBool()); return true;
    case ECommand::ccSetLanguage: SetLanguage(value.GetString()); return true;
    case ECommand::ccSetUdpPort:
    case ECommand::ccSetOscPort: {
        const uint32_t port = value.GetUnsigned();
        // Checked before the cast, which keeps the low 16 bits: 72536 would otherwise become 72536
        // - 65536 = 7000, a valid port.
        if (port > std::numeric_limits<uint16_t>::max()) {
            // A port beyond 16 bits is a mistake; cutting it down would open
            // some other port without anyone asking for it.
            LogIgnored(request.GetCommand() == ECommand::ccSetUdpPort ? "udp_port" : "osc_port",
                       std::to_string(port));
            return true;
        }
        if (request.GetCommand() == ECommand::ccSetUdpPort)
            SetUdpPort(static_cast<uint16_t>(port));
        else
            SetOscPort(static_cast<uint16_t>(port));
        return true;
    }
    case ECommand::ccSetCheckData: SetCheckData(value.GetBool()); return true;
    case ECommand::ccSetLastCheckData: SetLastCheckData(value.GetDate()); return true;
    case ECommand::ccSetTabPlay: SetTabPlay(value.GetUnsigned()); return true;
    case ECommand::ccSetTabColour: SetTabColour(value.GetUnsigned()); return true;
    case ECommand::ccSetTabOptions: SetTabOptions(value.GetUnsigned()); return true;
    case ECommand::ccSetScrollMonitor: SetScrollMonitor(value.GetUnsigned()); return true;
    case ECommand::ccSetActionTaskType: SetActionTaskType(value.GetUnsigned()); return true;
    case ECommand::ccSetPatternType: SetPatternType(value.GetUnsigned()); return true;
    case ECommand::ccSetActionSource: SetActionSource(value.GetUnsigned()); return true;
    case ECommand::ccSetActionTouchScreenType: SetActionTouchScreenType(value.GetUnsigned()); return true;
    case ECommand::ccSetClock24Hours: SetClock24Hours(value.GetBool()); return true;
    case ECommand::ccSetScreenSize: SetScreenSize(value.GetUnsigned()); return true;
    case ECommand::ccSetGeneratorAttribute: SetGeneratorAttribute(value.GetUnsigned()); return true;
    case ECommand::ccSetGeneratorValueOn: SetGeneratorValueOn(value); return true;
    case ECommand::ccSetGeneratorValueOff: SetGeneratorValueOff(value); return true;
    case ECommand::ccSetGeneratorOrder: SetGeneratorOrder(value.GetUnsigned()); return true;
    case ECommand::ccSetShowFile: SetShowFile(value.GetString()); return true;
    case ECommand::ccSetFanningScalePan: SetFanningScalePan(value.GetFloat()); return true;
    case ECommand::ccSetFanningScaleTilt: SetFanningScaleTilt(value.GetFloat()); return true;
    case ECommand::ccSetLastCheckUpdate: SetLastCheckUpdate(value.GetDate()); return true;
    case ECommand::ccSetForwardOsc: SetForwardOsc(value.GetBool()); return true;
    case ECommand::ccAddForwardOsc: AddOscForwardAddress(); return true;
    case ECommand::ccRemoveForwardOsc: RemoveOscForwardAddress(index); return true;
    case ECommand::ccSetAddressForwardOsc: SetOscForwardAddress(index, value.GetIpAddress()); return true;
    case ECommand::ccSetForwardUdp: SetForwardUdp(value.GetBool()); return true;
    case ECommand::ccAddForwardUdp: AddUdpForwardAddress(); return true;
    case ECommand::ccRemoveForwardUdp: RemoveUdpForwardAddress(index); return true;
    case ECommand::ccSetAddressForwardUdp: SetUdpForwardAddress(index, value.GetIpAddress()); return true;
    case ECommand::ccSetTrackCursor: SetTrackCursor(value.GetBool()); return true;
    case ECommand::ccSetAudioOutEnabled: SetEnableSounds(value.GetBool()); return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// The file

void COptions::Load()
{
    // A reason left over from an earlier load must not make the next save keep a copy of a file
    // that has since been read well.
    m_unreadReason.clear();
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone counts as present.
    // It then fails to load and is treated as unreadable instead of as a first start without a
    // file.
    if (m_filePath.empty() || !fs::exists(fs::symlink_status(m_filePath, error))) {
        LogMessage(kLogSource, "No options file found", 1);
        return;
    }
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlOptionsMaxBytes;
    std::string reason;
    // On failure the options stay as they are and only the reason is remembered. WriteFile takes a
    // reason that is not empty as the order to keep the old file.
    if (!LoadXmlFile(document, m_filePath, limits, kLogSource, &reason)) {
        // Written over by the next save, so it is kept first.
        m_unreadReason = reason;
        return;
    }
    // A file can be well-formed XML and still hold something else. It is treated like an
    // unreadable one, so its content is kept before a save replaces it.
    const TiXmlElement* root = document.FirstChildElement("quorvix");
    const TiXmlElement* options = root ? root->FirstChildElement("options") : nullptr;
    if (!options) {
        m_unreadReason = "no \"quorvix\" element holding \"options\"";
        LogMessage(kLogSource, "Could not read " + m_filePath + ": " + m_unreadReason, 1);
        return;
    }
    ReadXml(options);
}

void COptions::ReadXml(const TiXmlElement* options)
{
    // Comes before the elements, so that each one overrides a default and one that is missing
    // leaves it. A null element gives the defaults alone.
    Reset();
    for (const TiXmlElement* child = options ? options->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        // The forward lists are read under two names each, while BuildXml writes "forward_osc" and
        // "forward_udp". If a file has both names, the later element replaces the list of the
        // earlier one.
        const std::string name = child->ValueStr();
        if (name == "midi")
            ReadMidiXml(child);
        else if (name == "audio")
            ReadAudioXml(child);
        else if (name == "forward_osc" || name == "output_ip_osc")
            ReadForwardListXml(child, m_oscForward, m_forwardOsc);
        else if (name == "forward_udp" || name == "output_ip_udp")
            ReadForwardListXml(child, m_udpForward, m_forwardUdp);
        else if (name == "menu")
            ReadMenuXml(child);
        else if (name == "input_gate")
            ReadInputGateXml(child);
        else
            ReadTextElement(child);
    }
    // The helpers store a good part of the values without notifying, so this one message covers
    // them.
    SendNotification(NOTIFY_UNKNOWN);
    // The values now come from the file, so the mark left by Reset and by setters used while
    // reading is removed. It has to be done after the last element, because such a setter would
    // set it again.
    if (m_modified) {
        m_modified = false;
        SendNotification(NOTIFY_MODIFIED);
    }
}

void COptions::ReadTextElement(const TiXmlElement* element)
{
    // TinyXML returns null for an element without leading text. Such an element leaves the default
    // standing.
    const char* content = element->GetText();
    if (!content)
        return;
    // Values are mostly stored directly, as ReadXml announces them together at the end. Setters
    // are used where a change must have its further effect, as with the ports and the generator
    // attribute. A name that matches no branch is passed over without a log line.
    const std::string name = element->ValueStr();
    const std::string text = content;
    constexpr int64_t kMaxUnsigned = std::numeric_limits<uint32_t>::max();
    constexpr int64_t kMaxPort = std::numeric_limits<uint16_t>::max();

    if (name == "show_file") {
        // A name without a folder lies in the data folder, whatever folder
        // the desk was started from.
        m_showFile = text.empty() || text.front() == '/' ? text : JoinPath(m_host.dataDirectory, text.c_str());
        // Done after the folder has been added, because the check asks the disk and needs the
        // complete path.
        m_showFile = FileNameAsOnDisk(m_showFile);
    } else if (name == "language") {
        m_language = text;
    } else if (name == "url_sync_server") {
        m_urlSyncServer = text;
    } else if (name == "bind_ip") {
        m_bindIp = text;
    } else if (name == "enable_sounds") {
        m_enableSounds = IsOn(text);
        if (m_host.setSoundsEnabled)
            m_host.setSoundsEnabled(m_enableSounds);
    } else if (name == "enable_keyboard") {
        m_enableKeyboard = IsOn(text);
    } else if (name == "osc_mapping") {
        // Unlike the other switches, this one accepts only "on" and "off". Any other text is
        // logged and the default stays, where IsOn alone would have switched it off.
        if (IsOn(text) || CompareNoCase(text, "off") == 0)
            m_oscMapping = IsOn(text);
        else
            LogIgnored("osc_mapping", text);
    } else if (name == "enable_run_program") {
        m_runProgramEnabled = IsOn(text);
    } else if (name == "check_updates") {
        m_checkUpdates = IsOn(text);
    } else if (name == "auto_save") {
        m_autoSave = IsOn(text);
    } else if (name == "colour_mix_htp") {
        m_colourMixHtp = IsOn(text);
    } else if (name == "check_data") {
        m_checkData = IsOn(text);
    } else if (name == "clock_24hours") {
        m_clock24Hours = IsOn(text);
    } else if (name == "track_cursor") {
        m_trackCursor = IsOn(text);
    } else if (name == "bind_ip_override") {
        m_bindIpOverride = IsOn(text);
    } else if (name == "udp_port" || name == "osc_port") {
        uint16_t port = 0;
        // The setters are used so that the port notifications go out when the file names a port
        // other than the default. Zero is within the accepted range.
        if (ReadRanged(name, text, 0, kMaxPort, port)) {
            if (name == "udp_port")
                SetUdpPort(port);
            else
                SetOscPort(port);
        }
    } else if (name == "tab_colour") {
        ReadRanged(name, text, 0, kMaxUnsigned, m_tabColour);
    } else if (name == "tab_options") {
        ReadRanged(name, text, 0, kMaxUnsigned, m_tabOptions);
    } else if (name == "tab_play") {
        ReadRanged(name, text, 0, kMaxUnsigned, m_tabPlay);
    } else if (name == "scroll_monitor") {
        ReadRanged(name, text, 0, kMaxUnsigned, m_scrollMonitor);
    } else if (name == "bank_button") {
        ReadRanged(name, text, 0, kMaxUnsigned, m_bankButton);
    } else if (name == "bank_fader") {
        ReadRanged(name, text, 0, kMaxUnsigned, m_bankFader);
    } else if (name == "timecode_source") {
        uint32_t source = kTimecodeSourceOtherwise;
        // Runs over the first four names without regard to case, so "mtc" gives 2. "Art-Net" needs
        // no comparison, because a text without a match already has its number 4.
        for (uint32_t number = 0; number < kTimecodeSourceOtherwise; ++number) {
            if (CompareNoCase(text, kTimecodeSourceNames[number]) == 0) {
                source = number;
                break;
            }
        }
        SetTimecodeSource(source);
    } else if (name == "screen_size") {
        // Without a host function, or with a name it does not know, the mode of Reset stays. The
        // mode is stored directly, so no display change is requested while reading.
        const uint32_t mode =
            m_host.displayModeFromName ? m_host.displayModeFromName(text) : COptionsHost::kNoDisplayMode;
        if (mode != COptionsHost::kNoDisplayMode)
            m_screenSize = mode;
    } else if (name == "generator_attribute") {
        // Parked serves as the answer for an unknown name and is therefore not accepted from the
        // file. The setter also fills in the on and off values, which the file does not hold.
        const uint32_t feature = FeatureFromName(text);
        if (feature != Feature::Parked)
            SetGeneratorAttribute(feature);
    } else if (name == "generator_order") {
        const int order = DirectionFromName(text);
        if (order != kGeneratorOrderUnknown)
            m_generatorOrder = static_cast<uint32_t>(order);
    } else if (name == "fanning_scale_pan" || name == "fanning_scale_tilt") {
        float scale = 0.0f;
        // ParseFloat lets "nan" and "inf" through as numbers, so the second test is what keeps
        // them out of the scales.
        if (!ParseFloat(text, scale) || !std::isfinite(scale))
            LogIgnored(name, text);
        else
            (name == "fanning_scale_pan" ? m_fanningScalePan : m_fanningScaleTilt) = scale;
    } else if (name == "latitude" || name == "longitude") {
        float degrees = 0.0f;
        const bool isLatitude = name == "latitude";
        if (!ParseFloat(text, degrees)) {
            LogIgnored(name, text);
            return;
        }
        // The clamp changes degrees in place. The number as read is kept to tell a clamped value,
        // which is stored and logged, from one that was fine.
        const float read = degrees;
        if (!(isLatitude ? ClampLatitude(degrees) : ClampLongitude(degrees))) {
            LogIgnored(name, text);
            return;
        }
        if (degrees != read)
            LogClamped(name, text, FormatFloat(degrees));
        (isLatitude ? m_latitude : m_longitude) = degrees;
    } else if (name == "utc") {
        int64_t hours = 0;
        if (!ParseInteger(text, hours)) {
            LogIgnored(name, text);
            return;
        }
        m_utc = ClampUtcOffset(hours);
        // hours is still the wide number from the file, so a difference means that the offset was
        // moved to a limit.
        if (m_utc != hours)
            LogClamped(name, text, std::to_string(m_utc));
    } else if (name == "last_check_update" || name == "last_check_data") {
        CDate date;
        date.ParseText(text);
        (name == "last_check_update" ? m_lastCheckUpdate : m_lastCheckData) = date;
    } else if (name == "release" || name == "wait" || name == "delay" || name == "fade_in" || name == "fade_out") {
        CTime& field = name == "release" ? m_release
                       : name == "wait"  ? m_wait
                       : name == "delay" ? m_delay
                       : name == "fade_in" ? m_fadeIn
                                           : m_fadeOut;
        CTime time;
        // Parsed into a local first, so that a text that is no time leaves the default in the
        // field.
        if (!time.ParseText(text)) {
            LogIgnored(name, text);
            return;
        }
        // The same rule as in SetTime, repeated because the field is set directly here and because
        // the log should say what the file contained.
        if (!time.IsPositive()) {
            // New cues and cuelists cannot take a negative time.
            time = CTime();
            LogClamped(name, text, time.ToStorageText());
        }
        field = time;
    } else if (name == "action_source") {
        m_actionSource = static_cast<uint32_t>(ActionlistSourceFromName(text));
    } else if (name == "action_task_type") {
        m_actionTaskType = static_cast<uint32_t>(ActionTaskTypeFromName(text));
    } else if (name == "action_touch_screen_type") {
        m_actionTouchScreenType = static_cast<uint32_t>(ActionTouchTypeFromName(text));
    } else if (name == "pattern_type") {
        m_patternType = static_cast<uint32_t>(PatternTypeFromName(text));
    }
}

void COptions::ReadMenuXml(const TiXmlElement* menu)
{
    std::string log = "tab ";
    for (size_t i = 0; i < m_menu.size(); ++i) {
        std::string value;
        // A tab without an attribute stays shown, as Reset left it, and adds no digit to the log
        // line. If the file holds only tab1 "on" and tab2 "off", the line reads "tab 10".
        if (QueryXmlAttributeText(menu, "tab" + std::to_string(i + 1), value) != 0)
            continue;
        m_menu[i] = IsOn(value);
        log += m_menu[i] ? "1" : "0";
    }
    LogMessage(kLogSource, log, 1);
}

void COptions::ReadMidiXml(const TiXmlElement* midi)
{
    for (const TiXmlElement* device = midi->FirstChildElement("device"); device;
         device = device->NextSiblingElement("device")) {
        // A device whose index is missing or not a number is skipped, as is one with an index
        // other than 0 or 1. Of two devices with the same index, the later one overrides the
        // attributes it has.
        int index = -1;
        if (device->QueryIntAttribute("index", &index) != TIXML_SUCCESS)
            continue;
        if (index == 0)
            ReadMidiDeviceXml(device, m_midiDevice0);
        else if (index == 1)
            ReadMidiDeviceXml(device, m_midiDevice1);
    }
}

void COptions::ReadMidiDeviceXml(const TiXmlElement* deviceElement, CBaseMidiDevice& device)
{
    // Each attribute is taken by itself, so one that is missing leaves that part of the device
    // unchanged.
    std::string text;
    if (QueryXmlAttributeText(deviceElement, "input", text) == 0)
        device.SetInput(text);
    if (QueryXmlAttributeText(deviceElement, "output", text) == 0)
        device.SetOutput(text);
    if (QueryXmlAttributeText(deviceElement, "map", text) == 0)
        device.SetMap(text);
}

void COptions::ReadAudioXml(const TiXmlElement* audio)
{
    for (const TiXmlElement* child = audio->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* content = child->GetText();
        if (!content)
            continue;
        const std::string name = child->ValueStr();
        const std::string text = content;
        if (name == "device_input") {
            int64_t device = 0;
            // Reads hexadecimal and octal too and allows negative numbers. The limits are checked
            // before the casts below, which would otherwise turn a larger number into a different
            // device.
            if (!ParseIntegerAnyBase(text, device) || device < std::numeric_limits<int32_t>::min() ||
                device > std::numeric_limits<int32_t>::max()) {
                LogIgnored(name, text);
                continue;
            }
            // The value goes to the place from which GetAudioInputDevice will read it, so a later
            // save writes back what was loaded.
            if (m_audioIn)
                m_audioIn->SetInputDevice(static_cast<int32_t>(device));
            else
                m_audioInputDevice = static_cast<int32_t>(device);
        } else if (name == "enable_input") {
            if (m_audioIn)
                m_audioIn->SetInputEnabled(IsOn(text));
            else
                m_audioInputEnabled = IsOn(text);
        } else if (name == "enable_output") {
            // Sets the same flag as the "enable_sounds" element, so whichever stands later in the
            // file decides. WriteAudioXml does not write this name.
            m_enableSounds = IsOn(text);
            if (m_host.setSoundsEnabled)
                m_host.setSoundsEnabled(m_enableSounds);
        }
    }
}

void COptions::ReadForwardListXml(const TiXmlElement* element, std::vector<CIpAddress>& list, bool& forward)
{
    // The list of the file replaces the present one and is not added to it.
    list.clear();
    std::string flag;
    // This flag is written as "true" or "false" and not as "on" or "off", so IsOn would not
    // recognise it. Without the attribute the flag keeps its value.
    if (QueryXmlAttributeText(element, "forward", flag) == 0)
        forward = CompareNoCase(flag, "true") == 0;
    std::size_t beyond = 0;
    for (const TiXmlElement* entry = element->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        const char* content = entry->GetText();
        if (!content)
            continue;
        CIpAddress address;
        if (!address.Parse(std::string(TrimBlanks(content)))) {
            LogIgnored(element->ValueStr(), content);
            continue;
        }
        // The limit is tested after parsing, so the count covers usable addresses only. With 4100
        // good entries the first 4096 are kept and a single log line reports 4, instead of one
        // line for each.
        if (list.size() >= kMaxForwardAddresses) {
            ++beyond;
            continue;
        }
        list.push_back(address);
    }
    if (beyond > 0)
        LogMessage(kLogSource,
                   "Ignored " + std::to_string(beyond) + " address(es) of " + element->ValueStr() + " beyond the first " +
                       std::to_string(kMaxForwardAddresses),
                   1);
}

void COptions::SaveIfModified()
{
    // The result of Save is dropped, but after a failure m_modified is still set, so the next call
    // tries again.
    if (m_modified)
        Save();
}

// Writes whether or not the options are marked as modified. The mark is cleared only after the
// file has been written, so a failed save does not lose track of the changes.
bool COptions::Save()
{
    if (!WriteFile())
        return false;
    if (m_modified) {
        m_modified = false;
        SendNotification(NOTIFY_MODIFIED);
    }
    return true;
}

bool COptions::WriteFile()
{
    // Builds the whole text in memory before anything on disk is touched. Then an unreadable old
    // file is kept, and only after that does the new content take its place.
    TiXmlDocument document;
    // LinkEndChild makes the parent the owner of the node, here and in the builders below, so
    // nothing created with new is deleted by hand.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "no"));
    auto* root = new TiXmlElement("quorvix");
    root->SetAttribute("application", m_host.editionName);
    root->SetAttribute("version", FormatVersionText(m_host.version));
    document.LinkEndChild(root);
    auto* options = new TiXmlElement("options");
    root->LinkEndChild(options);
    BuildXml(options);

    const std::string text = PrintXmlDocument(document);

    // A file that could not be read is kept before the defaults replace it.
    if (!m_unreadReason.empty()) {
        // If no copy can be kept, the save is given up and the old file stays untouched. The
        // reason stays set, so the next save tries to keep the file again.
        if (!KeepDamagedFile(m_filePath, m_unreadReason, kLogSource)) {
            ReportSave(m_filePath, false, "no copy of the file that could not be read could be kept");
            return false;
        }
        // One copy is enough: later saves replace a file that was written here.
        m_unreadReason.clear();
    }

    // The new content goes into a file beside the old one, which it replaces
    // only once it is completely on disk.
    SFileReplace how;
    // There is one temporary name, whatever attempt number is passed in. A file of that name left
    // by an interrupted save must therefore be replaceable, or it would block the saves that
    // follow.
    how.temporaryName = [](const std::string& target, unsigned) { return target + ".tmp"; };
    how.nameCount = 1;
    how.replaceLeftovers = true;
    how.newFileMode = 0644;
    std::string reason;
    const bool written = ReplaceFileSafely(m_filePath, text, how, &reason);
    ReportSave(m_filePath, written, reason);
    if (written)
        LogMessage(kLogSource, "Saved (" + m_filePath + ")", 1);
    else if (!m_saveFailing)
        // A failed save is tried again at every save point; one line says it
        // until a save succeeds.
        LogMessage(kLogSource, "Failed to save (" + m_filePath + "): " + reason, 2);
    // Set after the log lines, because they need the outcome of the save before this one.
    m_saveFailing = !written;
    return written;
}

namespace {
void AddTextChild(TiXmlElement* parent, const char* name, const std::string& text)
{
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    parent->LinkEndChild(element);
}
} // namespace

// Uses the names and spellings that ReadXml and ReadTextElement expect; an element renamed on one
// side only would fall back to its default at the next load. Being const, it can run from the
// destructor as well as from Save without changing an option.
void COptions::BuildXml(TiXmlElement* options) const
{
    AddTextChild(options, "show_file", m_showFile);
    auto* menu = new TiXmlElement("menu");
    for (size_t i = 0; i < m_menu.size(); ++i)
        menu->SetAttribute("tab" + std::to_string(i + 1), OnOff(m_menu[i]));
    options->LinkEndChild(menu);
    AddTextChild(options, "enable_sounds", OnOff(m_enableSounds));
    AddTextChild(options, "enable_keyboard", OnOff(m_enableKeyboard));
    AddTextChild(options, "udp_port", FormatUnsigned(m_udpPort));
    AddTextChild(options, "osc_port", FormatUnsigned(m_oscPort));
    AddTextChild(options, "check_updates", OnOff(m_checkUpdates));
    AddTextChild(options, "auto_save", OnOff(m_autoSave));
    AddTextChild(options, "check_data", OnOff(m_checkData));
    AddTextChild(options, "url_sync_server", m_urlSyncServer);
    AddTextChild(options, "colour_mix_htp", OnOff(m_colourMixHtp));
    AddTextChild(options, "clock_24hours", OnOff(m_clock24Hours));
    AddTextChild(options, "track_cursor", OnOff(m_trackCursor));
    AddTextChild(options, "bind_ip_override", OnOff(m_bindIpOverride));
    AddTextChild(options, "bind_ip", m_bindIp);
    AddTextChild(options, "bank_button", FormatUnsigned(m_bankButton));
    AddTextChild(options, "bank_fader", FormatUnsigned(m_bankFader));
    // SetTimecodeSource takes any number, so it is held to the last of the six names before it is
    // used as an index. A source of 9 becomes min(9, 5) = 5 and is written as "-"; without this
    // the read would go past the array.
    const uint32_t lastSource = static_cast<uint32_t>(std::size(kTimecodeSourceNames)) - 1;
    AddTextChild(options, "timecode_source", kTimecodeSourceNames[std::min(m_timecodeSource, lastSource)]);
    AddTextChild(options, "language", m_language);
    WriteMidiXml(options);
    WriteAudioXml(options);
    AddTextChild(options, "tab_colour", FormatUnsigned(m_tabColour));
    AddTextChild(options, "tab_options", FormatUnsigned(m_tabOptions));
    AddTextChild(options, "tab_play", FormatUnsigned(m_tabPlay));
    AddTextChild(options, "scroll_monitor", FormatUnsigned(m_scrollMonitor));
    AddTextChild(options, "screen_size",
                 m_host.displayModeName ? m_host.displayModeName(m_screenSize.load()) : "");
    // The on and off values of the generator are not written. Loading the attribute sets them anew
    // through ApplyGeneratorValues, so values set by hand last until the next load.
    AddTextChild(options, "generator_attribute", FeatureName(m_generatorAttribute));
    AddTextChild(options, "generator_order", DirectionName(static_cast<int>(m_generatorOrder)));
    AddTextChild(options, "fanning_scale_pan", FormatFloat(m_fanningScalePan));
    AddTextChild(options, "fanning_scale_tilt", FormatFloat(m_fanningScaleTilt));
    AddTextChild(options, "last_check_update", m_lastCheckUpdate.ToText());
    AddTextChild(options, "last_check_data", m_lastCheckData.ToText());
    AddTextChild(options, "release", m_release.ToStorageText());
    AddTextChild(options, "wait", m_wait.ToStorageText());
    AddTextChild(options, "delay", m_delay.ToStorageText());
    AddTextChild(options, "fade_in", m_fadeIn.ToStorageText());
    AddTextChild(options, "fade_out", m_fadeOut.ToStorageText());
    AddTextChild(options, "latitude", FormatFloat(m_latitude));
    AddTextChild(options, "longitude", FormatFloat(m_longitude));
    AddTextChild(options, "utc", std::to_string(m_utc));
    AddTextChild(options, "action_source", ActionlistSourceName(static_cast<int>(m_actionSource)));
    AddTextChild(options, "action_task_type", ActionTaskTypeName(static_cast<int>(m_actionTaskType)));
    AddTextChild(options, "action_touch_screen_type", ActionTouchTypeName(static_cast<int>(m_actionTouchScreenType)));
    AddTextChild(options, "pattern_type", PatternTypeName(static_cast<int>(m_patternType)));
    WriteForwardListXml(options, "forward_osc", m_oscForward, m_forwardOsc);
    WriteForwardListXml(options, "forward_udp", m_udpForward, m_forwardUdp);
    WriteInputGateXml(options);
    AddTextChild(options, "osc_mapping", OnOff(m_oscMapping));
    AddTextChild(options, "enable_run_program", OnOff(m_runProgramEnabled));
}

void COptions::WriteMidiXml(TiXmlElement* options) const
{
    auto* midi = new TiXmlElement("midi");
    // The position in this array is the index written to the file, and ReadMidiXml maps 0 and 1
    // back to the same two members. Changing the order would swap the devices of existing files.
    const CBaseMidiDevice* devices[] = {&m_midiDevice0, &m_midiDevice1};
    for (int index = 0; index < 2; ++index) {
        auto* device = new TiXmlElement("device");
        device->SetAttribute("index", index);
        WriteMidiDeviceXml(device, *devices[index]);
        midi->LinkEndChild(device);
    }
    options->LinkEndChild(midi);
}

void COptions::WriteMidiDeviceXml(TiXmlElement* deviceElement, const CBaseMidiDevice& device) const
{
    deviceElement->SetAttribute("input", device.GetInput());
    deviceElement->SetAttribute("output", device.GetOutput());
    deviceElement->SetAttribute("map", device.GetMap());
}

// Goes through the getters and not the fields, so that with an audio input attached its present
// values are saved.
void COptions::WriteAudioXml(TiXmlElement* options) const
{
    auto* audio = new TiXmlElement("audio");
    AddTextChild(audio, "device_input", std::to_string(GetAudioInputDevice()));
    AddTextChild(audio, "enable_input", OnOff(GetAudioInputEnabled()));
    options->LinkEndChild(audio);
}

// The entries carry the same name as the attribute. ReadForwardListXml does not look at the names
// of the entries, so only their text matters to it.
void COptions::WriteForwardListXml(TiXmlElement* options, const char* name, const std::vector<CIpAddress>& list,
                                   bool forward) const
{
    auto* element = new TiXmlElement(name);
    element->SetAttribute("forward", forward ? "true" : "false");
    for (const CIpAddress& address : list)
        AddTextChild(element, "forward", FormatIpv4WithPort(address));
    options->LinkEndChild(element);
}

// ---------------------------------------------------------------------------
// Input gate

namespace {

// Indexed by the number of ENetworkInput and by loops over m_inputEnabled. The order must follow
// the enumeration, and there must be a name for each switch in that array.
constexpr const char* kInputNames[] = {"osc", "udp", "touch"};

} // namespace

// Sends no notification for the input itself; the raised generation number is what shows the
// change to holders of a gate. An input number outside the array is ignored.
void COptions::SetInputEnabled(ENetworkInput input, bool enabled)
{
    const auto index = static_cast<std::size_t>(input);
    if (index >= m_inputEnabled.size() || m_inputEnabled[index] == enabled)
        return;
    m_inputEnabled[index] = enabled;
    ++m_inputGateGeneration;
    MarkModified();
}

void COptions::SetOscMapping(bool on)
{
    if (m_oscMapping == on)
        return;
    m_oscMapping = on;
    MarkModified();
}

bool COptions::GetInputEnabled(ENetworkInput input) const
{
    const auto index = static_cast<std::size_t>(input);
    // An unknown input counts as disabled, so a gate set up for one by ApplyInputGate is switched
    // off.
    return index < m_inputEnabled.size() && m_inputEnabled[index];
}

// Takes the list by value because it is shortened and masked before the comparison, and can then
// be moved into place without another copy.
void COptions::SetInputNetworks(std::vector<CInputGate::Network> networks)
{
    // Networks beyond the limit are cut off at the end without a log line, unlike in
    // ReadInputGateXml, which reports how many it left out.
    if (networks.size() > kMaxInputNetworks)
        networks.resize(kMaxInputNetworks);
    // Clears the bits outside the mask, so that different spellings of one network become equal:
    // with a 24-bit mask, a last byte of 77 becomes 0. Done before the comparison, or such a
    // spelling would count as a change.
    for (CInputGate::Network& network : networks)
        network.address &= network.mask;
    // The lists are compared entry by entry, so the same networks in another order count as a
    // change.
    if (networks == m_inputNetworks)
        return;
    m_inputNetworks = std::move(networks);
    ++m_inputGateGeneration;
    MarkModified();
}

// Hands the present settings to a gate that the caller owns. The gate does not follow later
// changes by itself from here, so this has to be called again when the generation number has moved
// on.
void COptions::ApplyInputGate(ENetworkInput input, CInputGate& gate) const
{
    gate.SetEnabled(GetInputEnabled(input));
    gate.SetNetworks(m_inputNetworks);
}

void COptions::ReadInputGateXml(const TiXmlElement* element)
{
    for (std::size_t i = 0; i < m_inputEnabled.size(); ++i) {
        std::string flag;
        // Only "off" closes an input; any other text leaves it open, the opposite of what IsOn
        // would do. A missing attribute keeps the switch as it was, which is on after Reset.
        if (QueryXmlAttributeText(element, kInputNames[i], flag) == 0)
            m_inputEnabled[i] = !(CompareNoCase(flag, "off") == 0);
    }
    m_inputNetworks.clear();
    std::size_t beyond = 0;
    for (const TiXmlElement* entry = element->FirstChildElement("network"); entry;
         entry = entry->NextSiblingElement("network")) {
        const char* content = entry->GetText();
        CInputGate::Network network;
        // An entry without text is logged with an empty text, because a null pointer must not
        // reach the string that LogIgnored takes.
        if (!content || !CInputGate::ParseNetwork(std::string(TrimBlanks(content)), network)) {
            LogIgnored("input_gate", content ? content : "");
            continue;
        }
        // As with the forward lists, only networks that could be parsed count towards the limit
        // and towards the number reported.
        if (m_inputNetworks.size() >= kMaxInputNetworks) {
            ++beyond;
            continue;
        }
        m_inputNetworks.push_back(network);
    }
    if (beyond > 0)
        LogMessage(kLogSource,
                   "Ignored " + std::to_string(beyond) + " network(s) of input_gate beyond the first " +
                       std::to_string(kMaxInputNetworks),
                   1);
    // Raised once, after the switches and the networks are both in place, and without checking
    // whether anything differs.
    ++m_inputGateGeneration;
}

void COptions::WriteInputGateXml(TiXmlElement* options) const
{
    auto* element = new TiXmlElement("input_gate");
    // Writes "on" or "off" for each input, so a saved file states all the switches and does not
    // depend on the defaults when it is read.
    for (std::size_t i = 0; i < m_inputEnabled.size(); ++i)
        element->SetAttribute(kInputNames[i], OnOff(m_inputEnabled[i]));
    for (const CInputGate::Network& network : m_inputNetworks)
        AddTextChild(element, "network", CInputGate::FormatNetwork(network));
    options->LinkEndChild(element);
}
