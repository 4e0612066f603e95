#pragma once
#include "support/controllers/SimDmx.h"
#include "support/controllers/SimRecorder.h"
#include "support/controllers/SimShow.h"
#include "support/controllers/SimPlaybacks.h"
#include "support/controllers/SimStorage.h"
#include "support/controllers/SimTracks.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/controllers/SimCodec.h"
#include "support/controllers/SimOutputs.h"

// Hardware controllers as the desk meets them on the network, played from
// the controller's side: each one answers the discovery probe on UDP 16945
// from its own address and every device request on its own address and
// port, keeps what the setters store and logs what arrives. Written from the
// protocol's description with a codec of its own, never with the desk's
// controller code.
//
// Unit tests host it in-process on 127.0.0.2 and up; the program
// "controller-simulator" hosts it in a network namespace of its own.
class CControllerSimulator
{
public:
    static constexpr std::uint16_t kDiscoveryPort = 16945;

    enum class EDiscoveryFault
    {
        None,
        NotXml,         // a reply that is no XML document
        WrongLabel,     // a label no model has
        ForeignIp,      // an "ip" that is not the replying address
        PortZero,       // a "port" of 0
        PortNotNumber,  // a "port" that is no number
    };

    // A getter's payload given by the test: for requests of that first
    // index only (-1: every one), and that many times (then the controller
    // answers from what it keeps again). The reply keeps the request's
    // header, so a payload shorter than a long form's header says arrives
    // cut short.
    struct SForcedAnswer
    {
        std::vector<std::uint8_t> payload;
        std::int32_t index1 = -1;
        std::size_t times = static_cast<std::size_t>(-1);
    };

    struct SController
    {
        std::string discoveryLabel = "Tessor"; // the model name announced to the probe
        std::int32_t model = 6;
        std::string label = "MyTessor";
        std::string address = "127.0.0.2";
        std::uint16_t port = 16946;
        // 0.3.0 answers no identity record; 0.6.0 does.
        std::uint8_t protocolMajor = 0, protocolMinor = 6;
        std::uint8_t firmwareMajor = 1, firmwareMinor = 25;
        std::uint8_t pcbMajor = 2, pcbMinor = 1;
        std::array<std::uint8_t, 6> mac = {0x00, 0x50, 0xC2, 0x12, 0x34, 0x56};
        std::uint32_t serial = 0;
        std::uint32_t variant = 0;
        std::string master = "0.0.0.0";
        std::string netmask = "255.0.0.0";
        std::string router = "0.0.0.0";
        // Inputs reported analogue to GpiGetMode.
        std::set<std::uint32_t> analogueInputs;
        // What DmxGetPorts answers: a character a DMX port, "I" for an input.
        std::string dmxPorts = "oooo";
        // The input values GpiGetAll and the identity record report.
        std::array<std::uint16_t, 16> inputValues{};
        // What GpoGetAll reports: a bit an output port, set while it is on.
        std::uint32_t outputMask = 0;

        // Firmware side. Each FirmwarePrepare answer adds this to the
        // preparation progress, up to 1.0.
        float prepareStep = 0.25f;
        // After answering FirmwareUpgrade for an image that verified, it
        // answers nothing for this long (the restart) and comes back with
        // the version the test gave that image (0.0: the version it had).
        std::uint32_t rebootMilliseconds = 1000;
        std::uint8_t newFirmwareMajor = 0, newFirmwareMinor = 0;

        // Whether it answers probes sent to a broadcast address, or only
        // those sent to its own.
        bool hearsBroadcasts = true;

        // Whether a storage controller's own clock (GetTime) advances with
        // the time the simulator runs; a stopped clock keeps what was set.
        bool clockRuns = false;
        // Firmware chunks numbered from this on are taken but never
        // answered: the upload holds where it is until the hold is lifted.
        std::size_t uploadHold = static_cast<std::size_t>(-1);

        // Fault modes.
        bool silent = false;                 // answers nothing at all
        std::set<std::uint16_t> unanswered;  // commands never answered
        bool wrongLengths = false;           // getters answer one byte too many
        bool spoilsUploads = false;          // firmware chunks kept with their first byte changed
        bool otherPort = false;              // replies come from another port
        bool textDatagrams = false;          // a text datagram before every reply
        EDiscoveryFault discoveryFault = EDiscoveryFault::None;
        // A hostile controller: these getters answer the given payload in
        // place of what the controller keeps (by command).
        std::map<std::uint16_t, SForcedAnswer> forcedAnswers;
    };

    struct SReceived
    {
        std::size_t controller = 0;
        bool discovery = false;
        std::string from; // "a.b.c.d:port"
        std::vector<std::uint8_t> bytes;
    };

    // What a controller made of the last firmware upload. A FirmwarePrepare
    // after a finished preparation starts a new one.
    struct SUpload
    {
        std::vector<float> prepared;    // the progress of every FirmwarePrepare answer
        std::vector<std::uint8_t> image; // the bytes the chunks carried, in order
        std::uint16_t command = 0;      // 24 or 174, as the last chunk came
        std::size_t shortChunks = 0;
        std::size_t longChunks = 0;
        bool outOfOrder = false;        // a chunk whose number was not the next one
        int verified = -1;              // -1 not asked, 0 refused, 1 accepted
        bool byDigest = false;          // verified against a SHA-1 digest, not a byte sum
        std::size_t restarts = 0;       // FirmwareUpgrade answers that restarted it
    };

    CControllerSimulator() = default;
    ~CControllerSimulator();
    CControllerSimulator(const CControllerSimulator&) = delete;
    CControllerSimulator& operator=(const CControllerSimulator&) = delete;

    // Before Start: hosts one more controller; returns its number.
    std::size_t Add(const SController& controller);
    // Before Start: also answers probes sent to this broadcast address.
    void ListenForBroadcasts(const std::string& address);
    // Before Start: also takes device requests sent to this broadcast
    // address at the port (the setters by MAC), for every controller on it.
    void ListenForDeviceBroadcasts(const std::string& address, std::uint16_t port);
    // Binds every socket and starts the thread; false when a socket cannot
    // be bound (the reason in GetError).
    bool Start();
    void Stop();
    std::string GetError() const { return m_error; }

    // While running, under the simulator's lock.
    void SetSilent(std::size_t controller, bool silent);
    void SetFirmware(std::size_t controller, std::uint8_t major, std::uint8_t minor);
    void SetUnanswered(std::size_t controller, std::set<std::uint16_t> commands);
    // The getter answers the given payload from now on (SForcedAnswer);
    // ClearForcedAnswers returns every getter to what the controller keeps.
    void SetForcedAnswer(std::size_t controller, std::uint16_t command, const SForcedAnswer& answer);
    void ClearForcedAnswers(std::size_t controller);
    void SetInputValue(std::size_t controller, std::uint32_t port, std::uint16_t value);
    void SetAnalogueInputs(std::size_t controller, std::set<std::uint32_t> ports);
    void SetOutput(std::size_t controller, std::uint32_t port, bool on);
    void SetDmxPorts(std::size_t controller, const std::string& ports);
    // Firmware chunks arrive spoiled: each is kept with its first byte
    // changed, so the check that follows fails.
    void SetSpoilsUploads(std::size_t controller, bool spoils);
    // Answers no firmware chunk numbered `chunks` or above from now on
    // (SController::uploadHold); HoldUploads(controller, -1) lifts it.
    void HoldUploads(std::size_t controller, std::size_t chunks);
    // Starts or stops the controller's own clock (SController::clockRuns).
    void SetClockRuns(std::size_t controller, bool runs);
    // Sends one DMX-input frame of the universe (512 levels) to where the
    // controller's last device request came from; false before any came.
    bool PushDmxInput(std::size_t controller, std::uint16_t universe, const std::vector<std::uint8_t>& levels);
    // The same for bytes arriving at the controller's serial port (223) and
    // at its MIDI input (221).
    bool PushSerialInput(std::size_t controller, const std::string& bytes);
    bool PushMidiInput(std::size_t controller, const std::vector<std::uint8_t>& bytes);
    // What the controller's outputs were given: LED levels, the serial
    // port's bytes and the MIDI output requests (the output mask is in
    // GetState).
    simoutputs::SKept GetOutputs(std::size_t controller) const;
    // Sends one timecode report (228) of input 1 or 2 the same way: the
    // rate type, the time and the frame (sent in tenths).
    bool PushTimecode(std::size_t controller, std::uint8_t input, std::uint8_t rateType, std::uint8_t hours,
                      std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frame);
    // What the test gives the next image that verifies: the version the
    // controller comes back with after its restart.
    void SetNewFirmware(std::size_t controller, std::uint8_t major, std::uint8_t minor);
    SUpload GetUpload(std::size_t controller) const;
    // Whether the controller is restarting after a firmware upgrade.
    bool IsRestarting(std::size_t controller) const;
    SController GetState(std::size_t controller) const;
    // A storage controller's clocks, in seconds since midnight: its own
    // (GetTime) and the reference it measures against (GetReferenceTime).
    void SetClocks(std::size_t controller, std::uint32_t controllerSeconds, std::uint32_t referenceSeconds);
    // Its clocks, calibration and recording memories.
    simstorage::SStorage GetStorage(std::size_t controller) const;
    void SetStorage(std::size_t controller, const simstorage::SStorage& storage);
    // A Tessor's or a Brendix2's track recorder and its playbacks.
    void SetTracks(std::size_t controller, const simtracks::STracks& tracks);
    simtracks::STracks GetTracks(std::size_t controller) const;
    void SetPlaybacks(std::size_t controller, const simplaybacks::SPlaybacks& playbacks);
    simplaybacks::SPlaybacks GetPlaybacks(std::size_t controller) const;
    // The DMX output that reached it.
    simdmx::SReception GetDmx(std::size_t controller) const;
    // The settings the controller keeps: every one away from its factory
    // value, or all back to the factory values (the label too).
    void SetSettingsAwayFromFactory(std::size_t controller);
    void ResetSettings(std::size_t controller);
    // The get reply payload of a setting (its factory value until it was set).
    std::vector<std::uint8_t> GetSetting(std::size_t controller, std::uint16_t get, int entry) const;
    // A Vandro's or a Keltor's own patch and cuelists.
    void SetShow(std::size_t controller, const simshow::SShow& show);
    simshow::SShow GetShow(std::size_t controller) const;
    // A Brendix1's own console.
    void SetConsole(std::size_t controller, const simshow::SConsole& console);
    simshow::SConsole GetConsole(std::size_t controller) const;
    // A Brendix1's recorder with its memories, and how they were transferred.
    void SetRecorder(std::size_t controller, const simrecorder::SRecorder& recorder);
    simrecorder::SRecorder GetRecorder(std::size_t controller) const;
    simrecorder::STransfers GetRecorderTransfers(std::size_t controller) const;
    // The controller's own show control.
    void SetShowControl(std::size_t controller, const simshow::SShowControl& showControl);
    simshow::SShowControl GetShowControl(std::size_t controller) const;
    // The last payload each command carried to the controller.
    std::vector<std::uint8_t> GetStored(std::size_t controller, std::uint16_t command) const;
    std::vector<SReceived> GetReceived() const;
    // Device requests of that command that reached the controller.
    std::size_t CountRequests(std::size_t controller, std::uint16_t command) const;
    // The commands of the device requests, in order of arrival.
    std::vector<std::uint16_t> GetCommands(std::size_t controller) const;
    std::size_t CountProbes(std::size_t controller) const;
    void ClearReceived();

private:
    struct SHosted
    {
        SController setup;
        int device = -1;
        int discovery = -1;
        int other = -1;
        std::map<std::uint16_t, std::vector<std::uint8_t>> stored;
        // The settings set since the last reset, by setting and entry, as their get replies.
        std::map<std::uint32_t, std::vector<std::uint8_t>> settings;
        simshow::SShow show;
        simshow::SConsole console;
        simrecorder::SRecorder recorder;
        simrecorder::STransfers recorderTransfers;
        simshow::SShowControl showControl;
        simstorage::SStorage storage;
        simtracks::STracks tracks;
        simplaybacks::SPlaybacks playbacks;
        simdmx::SReception dmx;
        // Where the last device request came from; port 0 before any.
        std::uint32_t peerAddress = 0;
        std::uint16_t peerPort = 0;
        SUpload upload;
        simoutputs::SKept outputs;
        // Set while restarting: silent until then.
        std::chrono::steady_clock::time_point restartEnd;
        bool restarting = false;
        // The instant the running clock last advanced to.
        std::chrono::steady_clock::time_point clockMark = std::chrono::steady_clock::now();
    };

    void Run();
    // Sends a message of the controller's own to where its last device
    // request came from; false before any came.
    bool Push(std::size_t controller, std::uint16_t command, std::uint16_t index1, std::vector<std::uint8_t> payload);
    void HandleDevice(std::size_t index, const std::vector<std::uint8_t>& bytes, std::uint32_t fromAddress,
                      std::uint16_t fromPort);
    void HandleProbe(std::size_t index, const std::vector<std::uint8_t>& bytes, std::uint32_t fromAddress,
                     std::uint16_t fromPort);
    std::vector<std::uint8_t> Answer(SHosted& hosted, const std::vector<std::uint8_t>& request,
                                     std::uint32_t fromAddress, bool& reply);
    std::string DiscoveryReply(const SHosted& hosted) const;
    // The firmware commands 24, 25, 26, 27 and 174.
    void AnswerFirmware(SHosted& hosted, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out);
    // Under the lock: true while the controller is still restarting; once
    // the restart is over it runs the new firmware.
    static bool Restarting(SHosted& hosted);
    // Under the lock: moves a running clock on by the whole seconds since
    // its mark.
    static void AdvanceClock(SHosted& hosted);
    void CloseAll();

    mutable std::mutex m_lock;
    std::vector<SHosted> m_hosted;
    std::vector<std::string> m_broadcastAddresses;
    std::vector<int> m_broadcastSockets;
    std::vector<std::pair<std::string, std::uint16_t>> m_deviceBroadcasts;
    std::vector<std::pair<int, std::uint16_t>> m_deviceBroadcastSockets;
    std::vector<SReceived> m_received;
    std::string m_error;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
