#pragma once
#include "engine/EnginePart.h"
#include "engine/options/BaseOptions.h"
#include "engine/network/InputGate.h"
#include "engine/options/OptionsHost.h"
#include "utils/argument/Argument.h"
#include "utils/midi/BaseMidiDevice.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CMacro;

// The network inputs through which a sender may drive the show.
enum class ENetworkInput : std::uint8_t
{
    Osc,
    Udp,
    Touch,
    Count,
};
class COptionsAudioIn;
class TiXmlElement;

// The settings that outlive a show and a run: the show opened at start,
// user-interface preferences, the ports and forward lists of the network
// managers, the times new cues and cuelists take, the cuelist generator, the
// location of the astronomic clock and the MIDI device selections. They are
// kept in "options.xml" in the data folder.
//
// Every setter does nothing for the value already stored; otherwise it
// stores the value, reports it to the user interface and marks the options
// modified, which the engine thread's periodic save writes out.
//
// Built, attached and loaded on the thread that builds the engine; used on
// the engine thread after that, and destroyed once that thread has ended.
class COptions : public CEnginePart, public CBaseOptions
{
public:
    static constexpr const char* kFileName = "options.xml";
    static constexpr const char* kDefaultLanguage = "English";
    // Never a host outside this machine: nothing reads it but the file.
    static constexpr const char* kDefaultSyncServer = "http://127.0.0.1:80/";
    static constexpr size_t kMenuTabCount = 3;

    COptions(CEnginePart* engine, COptionsHost host);
    // Writes the file once more.
    ~COptions() override;

    void OnMacro(const CMacro& macro) override;
    // Answers a Get with a reply batch; passes a Set to its setter.
    void HandleMacro(const CMacro& macro);

    void AttachAudioIn(COptionsAudioIn* audioIn);
    COptionsAudioIn* GetAudioIn() const { return m_audioIn; }

    // Every option back to its default.
    void Reset() override;

    // A notification of this part to the user interface.
    void SendNotification(uint32_t notification);
    void SetModified(bool modified);
    bool IsModified() const { return m_modified; }

    void SetShowFile(const std::string& path);
    void SetLanguage(const std::string& name);
    void SetEnableKeyboard(bool enable);
    void SetCheckUpdates(bool check);
    void SetAutoSave(bool autoSave);
    void SetCheckData(bool check);
    void SetClock24Hours(bool clock24Hours);
    void SetTrackCursor(bool track);
    void SetEnableSounds(bool enable);
    void SetUdpPort(uint16_t port);
    void SetOscPort(uint16_t port);
    void SetTabColour(uint32_t tab);
    void SetTabOptions(uint32_t tab);
    void SetTabPlay(uint32_t tab);
    void SetScrollMonitor(uint32_t position);
    void SetScreenSize(uint32_t mode);
    // A value that is not a finite number is ignored.
    void SetFanningScalePan(float scale);
    void SetFanningScaleTilt(float scale);
    void SetLastCheckUpdate(const CDate& date);
    void SetLastCheckData(const CDate& date);
    // Also gives the generator the values that suit the feature.
    void SetGeneratorAttribute(uint32_t feature);
    void SetGeneratorOrder(uint32_t order);
    void SetGeneratorValueOn(const CArgument& value);
    void SetGeneratorValueOff(const CArgument& value);
    // A negative time is taken as zero.
    void SetReleaseTime(const CTime& time);
    void SetWaitTime(const CTime& time);
    void SetDelayTime(const CTime& time);
    void SetFadeInTime(const CTime& time);
    void SetFadeOutTime(const CTime& time);
    void SetActionSource(uint32_t source);
    void SetActionTaskType(uint32_t type);
    void SetActionTouchScreenType(uint32_t type);
    void SetPatternType(uint32_t type);
    // Held to the globe; a value that is not a finite number is ignored.
    void SetLatitude(float degrees);
    void SetLongitude(float degrees);
    // Held to the offsets local times have.
    void SetUtcOffset(int32_t hours);
    void SetForwardOsc(bool forward);
    void SetForwardUdp(bool forward);
    void SetTimecodeSource(uint32_t source);
    // Selector 0 is the fader bank, any other the button bank.
    void SetBank(uint32_t selector, uint32_t bank);
    // Selector 0 is the first device, any other the second.
    void SetMidiDevice(uint32_t selector, const CBaseMidiDevice& device);
    // An index past the flags is ignored.
    void SetMenuTab(size_t index, bool shown);

    // The list operations ignore an index past the end of the list.
    void AddOscForwardAddress();
    void RemoveOscForwardAddress(uint32_t index);
    void SetOscForwardAddress(uint32_t index, const CIpAddress& address);
    void AddUdpForwardAddress();
    void RemoveUdpForwardAddress(uint32_t index);
    void SetUdpForwardAddress(uint32_t index, const CIpAddress& address);

    // Each network input may be switched off (all are on by default); the
    // three share a list of the sender networks they take datagrams from,
    // empty for any. Both are kept in "input_gate". Every change counts one
    // generation up, by which the inputs see that they must take it over.
    void SetInputEnabled(ENetworkInput input, bool enabled);
    bool GetInputEnabled(ENetworkInput input) const;
    // At most kMaxInputNetworks are kept.
    void SetInputNetworks(std::vector<CInputGate::Network> networks);
    const std::vector<CInputGate::Network>& GetInputNetworks() const { return m_inputNetworks; }
    std::uint32_t GetInputGateGeneration() const { return m_inputGateGeneration; }
    // Sets the gate of the input as the options say.
    void ApplyInputGate(ENetworkInput input, CInputGate& gate) const;
    static constexpr std::size_t kMaxInputNetworks = 256;

    // The built-in OSC remote mapping ("osc_mapping", on by default): off,
    // OSC messages work no dashboard and no dashboard change is sent out.
    void SetOscMapping(bool on);
    bool GetOscMapping() const { return m_oscMapping; }

    std::string GetShowFile() const { return m_showFile; }
    std::string GetLanguage() const { return m_language; }
    std::string GetUrlSyncServer() const { return m_urlSyncServer; }
    std::string GetBindIp() const { return m_bindIp; }
    bool GetBindIpOverride() const { return m_bindIpOverride; }
    bool GetEnableKeyboard() const { return m_enableKeyboard; }
    // Whether "Run Program" tasks may start programs: off unless the file
    // says "on", since show files and MIDI maps come from anywhere.
    bool GetRunProgramEnabled() const { return m_runProgramEnabled; }
    void SetRunProgramEnabled(bool enable);
    bool GetCheckData() const { return m_checkData; }
    bool GetColourMixHtp() const { return m_colourMixHtp; }
    uint16_t GetUdpPort() const { return m_udpPort; }
    uint16_t GetOscPort() const { return m_oscPort; }
    uint32_t GetTabColour() const { return m_tabColour; }
    uint32_t GetTabOptions() const { return m_tabOptions; }
    uint32_t GetTabPlay() const { return m_tabPlay; }
    uint32_t GetScrollMonitor() const { return m_scrollMonitor; }
    // The user-interface thread reads it too (for the window), while the
    // engine thread may change it.
    uint32_t GetScreenSize() const { return m_screenSize.load(); }
    float GetFanningScalePan() const { return m_fanningScalePan; }
    float GetFanningScaleTilt() const { return m_fanningScaleTilt; }
    CDate GetLastCheckUpdate() const { return m_lastCheckUpdate; }
    CDate GetLastCheckData() const { return m_lastCheckData; }
    uint32_t GetBank(uint32_t selector) const { return selector == 0 ? m_bankFader : m_bankButton; }
    uint32_t GetGeneratorAttribute() const { return m_generatorAttribute; }
    uint32_t GetGeneratorOrder() const { return m_generatorOrder; }
    CArgument GetGeneratorValueOn() const { return m_generatorValueOn; }
    CArgument GetGeneratorValueOff() const { return m_generatorValueOff; }
    CTime GetReleaseTime() const { return m_release; }
    CTime GetWaitTime() const { return m_wait; }
    CTime GetDelayTime() const { return m_delay; }
    CTime GetFadeInTime() const { return m_fadeIn; }
    CTime GetFadeOutTime() const { return m_fadeOut; }
    CBaseMidiDevice GetMidiDevice(uint32_t selector) const { return selector == 0 ? m_midiDevice0 : m_midiDevice1; }
    // False for an index past the flags.
    bool GetMenuTab(size_t index) const { return index < m_menu.size() && m_menu[index]; }
    // The audio input's settings: those of the attached part, else the ones
    // the file held, which are kept until a part takes them.
    int32_t GetAudioInputDevice() const;
    bool GetAudioInputEnabled() const;

    std::string GetFilePath() const { return m_filePath; }

    // Reads the file at the file path; without a readable file the defaults stay.
    void Load();
    // Every option to its default, then the children of the "options" element.
    void ReadXml(const TiXmlElement* options);
    void ReadMidiXml(const TiXmlElement* midi);
    void ReadMidiDeviceXml(const TiXmlElement* deviceElement, CBaseMidiDevice& device);
    void ReadAudioXml(const TiXmlElement* audio);
    void ReadForwardListXml(const TiXmlElement* element, std::vector<CIpAddress>& list, bool& forward);
    void ReadInputGateXml(const TiXmlElement* element);

    // Writes the file through a temporary file beside it, so that a failed or
    // interrupted write leaves the previous file whole. The options stay
    // modified when the write fails, so the next save point tries again.
    // True when the file was written.
    bool Save();
    void SaveIfModified();
    void WriteMidiXml(TiXmlElement* options) const;
    void WriteMidiDeviceXml(TiXmlElement* deviceElement, const CBaseMidiDevice& device) const;
    void WriteAudioXml(TiXmlElement* options) const;
    void WriteForwardListXml(TiXmlElement* options, const char* name, const std::vector<CIpAddress>& list,
                             bool forward) const;
    void WriteInputGateXml(TiXmlElement* options) const;

private:
    void MarkModified();
    // The "options" element with every child in the order of the file.
    void BuildXml(TiXmlElement* options) const;
    bool WriteFile();
    void ReadTextElement(const TiXmlElement* element);
    void ReadMenuXml(const TiXmlElement* menu);
    // The shared steps of most setters: a value that differs from the field
    // is stored, reported and marks the options modified; false when the
    // field held it already.
    template <typename T>
    bool Store(T& field, const T& value, uint32_t notification);
    // The shared steps of the time setters.
    void SetTime(CTime& field, CTime time, uint32_t notification);
    void ApplyGeneratorValues(uint32_t feature);
    void AddForwardAddress(std::vector<CIpAddress>& list, int32_t countCommand);
    void RemoveForwardAddress(std::vector<CIpAddress>& list, uint32_t index, int32_t countCommand);
    void SetForwardAddress(std::vector<CIpAddress>& list, uint32_t index, const CIpAddress& address,
                           int32_t addressCommand);
    // Answers a Get command with its value; false for a command that is no Get.
    bool AnswerGet(const CMacro& request, CArgument& value) const;
    // Passes a Set command on to its setter; false for a command that is no Set.
    bool ApplySet(const CMacro& request);

    COptionsHost m_host;
    std::string m_urlSyncServer = kDefaultSyncServer;
    std::string m_language = kDefaultLanguage;
    std::string m_bindIp;
    bool m_enableKeyboard = true;
    bool m_runProgramEnabled = false;
    bool m_checkData = true;
    bool m_modified = false;
    bool m_colourMixHtp = true;
    bool m_bindIpOverride = false;
    COptionsAudioIn* m_audioIn = nullptr;
    // The audio input's settings while no audio input part is attached.
    int32_t m_audioInputDevice = 0;
    bool m_audioInputEnabled = false;
    std::string m_filePath;
    std::string m_showFile;
    uint32_t m_tabColour = 0;
    uint32_t m_tabOptions = 0;
    uint32_t m_tabPlay = 0;
    uint32_t m_scrollMonitor = 0;
    uint32_t m_bankFader = 0;
    uint32_t m_bankButton = 0;
    uint16_t m_udpPort = 7000;
    uint16_t m_oscPort = 8000;
    std::atomic<uint32_t> m_screenSize{8};
    float m_fanningScalePan = 0.25f;
    float m_fanningScaleTilt = 0.0f;
    CDate m_lastCheckUpdate;
    CDate m_lastCheckData;
    uint32_t m_generatorAttribute = 3;
    uint32_t m_generatorOrder = 0;
    CArgument m_generatorValueOn;
    CArgument m_generatorValueOff;
    CTime m_release;
    CTime m_wait;
    CTime m_delay;
    CTime m_fadeIn;
    CTime m_fadeOut;
    CBaseMidiDevice m_midiDevice0;
    CBaseMidiDevice m_midiDevice1;
    std::vector<bool> m_menu;
    std::array<bool, static_cast<std::size_t>(ENetworkInput::Count)> m_inputEnabled{true, true, true};
    std::vector<CInputGate::Network> m_inputNetworks;
    std::uint32_t m_inputGateGeneration = 0;
    bool m_oscMapping = true;
    // The last write failed.
    bool m_saveFailing = false;
    // Why the file could not be read at the last load; empty when it was read
    // or missing. Such a file is kept under a dated name before it is written over.
    std::string m_unreadReason;
};
