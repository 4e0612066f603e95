#pragma once
#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaIoClient.h"
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaQueuedRequest.h"
#include "engine/universes/VessaPorts.h"
#include "utils/system/TimedMutex.h"

#include <netinet/in.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CActionTrigger;
class CArgument;
class CEngine;
class CFileSaveJob;
class CMacro;
class CTimecodeManager;
class CVessaOwner;
struct CVessaHost;
class CXmlLoadQueue;
class TiXmlDocument;

// The engine's driver of one connected hardware controller. Its worker
// sends the head of the request queue again and again until the controller
// answers it and hands every accepted reply over to the engine thread. The
// workers of all drivers run on the one I/O thread (CVessaIoLoop), which
// owns the one UDP socket they share: it waits on the socket and every
// driver's resend deadline at once and gives each datagram to the driver of
// the address and port that sent it (the driver checks them again), so one
// wake-up serves every reply that has arrived. A request queued into an empty queue is sent at once by the
// queueing thread, so an idle worker waits until an answer arrives.
// Everything else (polls, replies,
// states, notifications, the macros of object type 94) runs on the engine
// thread through Tick and HandleMacro.
//
// Two locks: A guards the replies handed over, B the request queue and the
// socket's publication. The engine thread may take B while holding A; the
// worker never holds both.
//
// A model's driver starts the worker at the end of its construction; until
// the model drivers exist every model is driven by this base behaviour
// (MakeStandIn).
class CVessa : public CBaseVessa, public CVessaPorts, private CVessaIoClient
{
public:
    enum EState : std::int32_t
    {
        kIdle = 0,
        kBackup = 1,
        kRestore = 2,
        kCalibration = 3,
        kFirmwarePrepare = 4,
        kFirmwareUpload = 5,
        kApplyDefaults = 7,
    };

    static constexpr const char* kLogSource = "Vessa";
    static constexpr std::uint32_t kShortChunk = 249;
    static constexpr std::uint32_t kLongChunk = 1074;
    // A queue head no answer has removed in this time is given up.
    static constexpr double kHeadTimeout = 5.0;

    // The address record holds the controller's address and port.
    CVessa(CVessaOwner* owner, const CIpAddress& address, std::int32_t model);
    // Stops the worker.
    ~CVessa() override;
    CVessa(const CVessa&) = delete;
    CVessa& operator=(const CVessa&) = delete;

    // The driver of a discovered controller's model, with its thread name,
    // started: the model number and thread name of the announced label.
    static CVessa* MakeStandIn(CVessaOwner* owner, const CIpAddress& address, std::int32_t model,
                               const char* threadName);

    // The configuration transfers: a download of the mask's sections into
    // the document, written to the path once the controller has answered
    // everything (state 1); an upload of the file's sections (state 2),
    // refused with a log line and a status text when the file cannot be
    // read or holds no configuration; a cancel of either.
    //
    // The engine thread never waits on the disk for them: a file larger
    // than CVessaDocument::kParseAsideBytes is read and parsed on a thread
    // of its own while the state is already 2 (a cancel drops it); there
    // too its recorder or tracks are read, their streams decoded and their
    // upload made, from the controller's facts as the restore began. The
    // upload starts on the tick that finds it ready; the downloaded
    // document's text is written and flushed on a thread of its own, the
    // state staying 1 until the file is written or has failed.
    void BackupToFile(const std::string& path, std::int32_t mask);
    void RestoreConfiguration(const std::string& path, std::int32_t mask);
    void CancelTransfer();
    // Ends a download that asked for more than a configuration can hold:
    // nothing is written, with a log line and a failure status text.
    void StopBackup(const std::string& reason);
    // "<model> at <address>", as the log lines name the controller.
    std::string GetLogName() const;
    CVessaDocument& GetDocument() { return m_document; }
    // The application's services; null without an owner.
    const CVessaHost* GetHost() const;

    // Starts the worker: the driver joins the controllers' I/O thread, which
    // opens its socket. Once only. The model's thread name names no thread
    // of its own any more: every driver's worker runs on that one thread.
    void StartWorker(const char* threadName);
    // Stops the worker (on return the I/O thread never calls this driver
    // again) and closes its socket; a model driver's destructor calls it
    // first, so that the worker never runs beside a half-destroyed driver.
    // Once only; the base destructor calls it too. Never from the I/O thread.
    void StopWorker();

    virtual void HandleMacro(const CMacro& macro);
    virtual void Tick(float seconds);
    // The seconds of ticks before this driver's tick next does more than
    // step its timers; 0 while it has to tick every time (a state other
    // than polling, a reply waiting, an input held, a timer at its end).
    // Engine thread.
    virtual float GetSecondsUntilDue() const;
    // Steps the timers through ticks of these lengths that the driver was
    // not given, adding each length as its tick would have; only for ticks
    // that GetSecondsUntilDue said were all before anything came due.
    // Engine thread.
    virtual void CatchUpTicks(const float* seconds, std::size_t count);
    // The universe's 512 levels for a DMX port; the base has no DMX output.
    virtual void SetDmxOutput(std::uint32_t universe, const std::uint8_t* levels) {}
    virtual void Attach(CEngine* engine) {}
    virtual void Detach() {}
    // The requests that return the controller to its defaults: those of
    // its configuration document.
    virtual void GetDefaultMessages(std::vector<CVessaMessage>& messages);
    virtual void SetMasterAddress(const CIpAddress& master);
    virtual void HandleReply(const CVessaMessage& reply);
    virtual void HandleIdentify(const CVessaMessage& reply);
    virtual const std::uint8_t* GetDmxInput(std::uint32_t universe) const;
    virtual std::uint32_t GetDmxInputCount() const { return 1; }

    // The universes' ports.
    std::uint32_t GetDmxPortCount() const override { return CBaseVessa::GetDmxPortCount(); }
    void SetPortLevels(std::uint32_t port, const std::array<std::uint8_t, kDmxChannelCount>& levels) override;
    void SetPortMaster(std::uint32_t port, bool master) override { SetPortInUse(port, master); }
    void SetPortInUse(std::uint32_t port, bool inUse);
    bool IsPortInUse(std::uint32_t port) const { return port < 4 && m_portsInUse[port]; }

    // The request queue (lock B).
    void QueueRequest(const CVessaMessage& message);
    // Every message the firmware supports.
    void QueueRequests(const std::vector<CVessaMessage>& messages);
    // A periodic request: dropped while an equal one waits.
    void QueuePoll(const CVessaMessage& message);
    void ClearRequests();
    std::size_t GetRequestCount() const;
    // Replies the worker took that wait for the engine's tick, and those it
    // refused while the most were waiting; any thread.
    std::size_t GetWaitingReplyCount() const { return m_incomingCount.load(std::memory_order_relaxed); }
    std::uint64_t GetRefusedReplyCount() const { return m_refusedReplies.load(std::memory_order_relaxed); }
    // While the driver only polls and has few requests waiting, its
    // answers may wait for those of other controllers (CVessaIoLoop); any thread.
    bool IsIoPatient() const override;
    // A copy of the queue, head first.
    std::vector<CVessaMessage> GetQueuedRequests() const;
    bool IsRequestSupported(const CVessaMessage& message) const;
    // The same for a controller of that firmware.
    static bool IsRequestSupported(const CVessaMessage& message, const CVersionNumber& firmware);
    // Requests queued at most once: dropped while an equal one waits.
    static bool IsQueuedOnce(std::uint32_t command);
    // Sends one message at once, outside the queue, on the worker's socket;
    // nothing while the worker has none. The setters by MAC go to
    // 255.255.255.255.
    void SendNow(const CVessaMessage& message);
    // Sends a datagram the model driver built (its DMX output) at once on
    // the worker's socket to the controller, holding lock B meanwhile;
    // false while the worker has no socket or the send fails.
    bool SendDatagramNow(const std::uint8_t* bytes, std::size_t size);
    // Engine thread: every reply the worker handed over, oldest first.
    void ProcessReplies();
    // Every hold of lock B from now on is timed into the record (nullptr
    // stops it); for measuring how long the worker and engine thread keep
    // each other waiting.
    void WatchRequestLock(CHoldTimes* times) { m_lockB.Watch(times); }

    void SetIp(const CIpAddress& address);
    void SetSubnet(const CIpAddress& netmask);
    void SetState(std::int32_t state);
    void SetStatusText(const std::string& text);
    void ShowProgress(float fraction);
    void CountInputListener(bool up);

    // Show-control events of the inputs. The input values of a GpiGetAll
    // reply or the identity record: two bytes a port, high first.
    void HandleInputValues(const std::uint8_t* payload, std::size_t length);
    // The events of one input port taking the value.
    void HandleInputChange(std::uint32_t port, std::uint16_t value, std::int32_t depth);
    // The mask of the pressed digital ports.
    void RaiseBinaryTrigger();
    // Every input port's events with its present value, in port order; the
    // number of ports.
    std::uint32_t RaiseInputTriggers(std::int32_t depth);
    // A DMX-input block; index 1 names the universe.
    void HandleDmxInput(const CVessaMessage& message);
    // The MIDI bytes of a MidiInput reply go to the MIDI devices listening
    // to this controller; nothing for an empty reply.
    void HandleMidiInput(const CVessaMessage& message);
    // A timecode report (228) of input 1 or 2 into timecode 1 or 2, passed
    // to the timecode manager when there is one and reported up.
    void HandleTimecodeInput(const CVessaMessage& reply, CTimecodeManager* manager);
    // Queues one MIDI message for the controller's MIDI port.
    void SendMidiOutput(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    // The firmware upgrade from a file of the firmware library. A file that
    // cannot be uploaded (not XML, no image, a "chksum" that is not the
    // image's SHA-1, a "device" other than this controller's model) is
    // refused here with one log line and a status text: nothing is sent.
    void StartFirmwareUpgrade(const std::string& path);
    // Cancels at the next firmware reply.
    void RequestUpgradeCancel() { m_upgradeCancel = true; }
    std::int32_t GetUpgradePhase() const { return m_upgradePhase; }
    // 24 for a file of format 1.0.0 or older, else 174.
    std::uint32_t GetUploadCommand() const;
    std::int32_t GetInputListenerCount() const { return m_inputListeners; }
    std::uint32_t GetChunkSize() const { return m_chunkSize; }
    std::uint32_t GetProgressBase() const { return m_progressBase; }

    // The position in the manager's list; -1 without one.
    std::int32_t GetIndex() const;
    // Readings of the manager's clock; any thread.
    double GetLastAnswerTime() const { return m_lastAnswer.load(); }
    void SetLastAnswerTime(double seconds) { m_lastAnswer.store(seconds); }
    bool GetFirmwareChanged() const { return m_firmwareChanged; }
    // True while the worker has its socket open.
    bool IsConnected() const;
    static bool IsAddressBefore(const CVessa* a, const CVessa* b);

    void Notify(std::uint32_t number);
    void Report(std::int32_t command, const CArgument& value);
    void ReportIndexed(std::int32_t command, std::int32_t index1, const CArgument& value);

protected:
    // Worker (the I/O thread): sends the queue head; gives it up when it
    // waited too long.
    virtual void SendRequest();

    void PollSlow();
    void PollSecond();
    void PollFast();
    void UpdateClockFlag(float seconds);
    void CheckIdle(float seconds);
    // States 2 and 7: the share of the requests queued at the start that
    // has been answered.
    void ShowQueueProgress();
    // True, once, when the request queue has stayed empty for over a second.
    bool IdleElapsed(float seconds);
    // Starts writing the downloaded document; the state stays 1.
    void FinishBackup();
    // Once the file is written or has failed: state 0, a failure logged and
    // shown in the status text.
    void ReportBackupSave();
    // The restore's recorder or tracks, read and made ready to queue beside
    // the engine thread.
    struct SRestoreUpload;
    // Once the file is parsed and its streams are ready: the other sections
    // read into the document, the streams taken over and the upload queued;
    // or its refusal.
    void StartRestore(const TiXmlDocument& file, const std::string& path, std::int32_t mask,
                      const std::shared_ptr<SRestoreUpload>& upload);
    // Queues what was made of the upload since the last call; once all of
    // it is made, the sections it was made from are taken over and the
    // requests of the sections after it queued: true then (and without an
    // upload under way).
    bool TakeRestoreUpload();
    // Gives up the rest of an upload under way.
    void DropRestoreUpload();
    // Queues requests made ready aside, in one step; those queued once are
    // dropped while an equal one waits.
    void QueuePrepared(std::list<CVessaQueuedRequest>& requests,
                       const std::vector<std::list<CVessaQueuedRequest>::iterator>& once);
    void RefuseRestore(const std::string& path, const std::string& reason);
    void AnimateDots(float seconds);
    // Reads the firmware file into the image, its format and digest; false,
    // with the reason, when it cannot be uploaded to this controller.
    bool LoadFirmwareFile(std::string& reason);
    void RefuseFirmware(const std::string& reason);
    void SetUpgradePhase(std::int32_t phase);
    void QueueUpload();
    bool NextUploadChunk(CVessaMessage& message);
    void CancelUpgrade();
    void HandleFirmwareReply(const CVessaMessage& reply);
    // The hold timers of the pressed inputs and the receiving timer of DMX input.
    void TickInputs(float seconds);
    // Asks the owner for this driver's next tick (WakeForTick); any thread.
    void WakeTick();
    bool IsProfessionalEdition() const;
    bool IsFirmwareAtLeast(std::uint32_t major, std::uint32_t minor, std::uint32_t build = 0) const;
    bool IsProtocolAtLeast(std::uint32_t major, std::uint32_t minor) const;
    // The log texts' name of the model in the running edition.
    std::string GetModelName() const;
    void SetProtocolVersion(const CVersionNumber& version);
    void SetFirmwareVersion(const CVersionNumber& version);
    void SetPcbVersion(const CVersionNumber& version);
    void SetVariant(std::int32_t variant);
    void SetSerial(std::uint32_t serial);
    void SetMac(const std::array<std::uint8_t, 6>& mac);
    void SetNetmask(const CIpAddress& netmask);
    void SetRouter(const CIpAddress& router);
    void SetLabel(const std::string& label);
    void SetShowControlCount(std::uint32_t count);
    // SetIp and SetSubnet: queued with a known serial, else sent by MAC.
    void SetAddressSetting(std::uint32_t queued, std::uint32_t byMac, const CIpAddress& address);
    // The answer of a getter: the macro with its value slot 1 filled.
    void Answer(const CMacro& request, const CArgument& value);

    CVessaOwner* m_owner = nullptr;
    CVessaDocument m_document{this};
    std::string m_backupPath;
    // The backup's file being written, in state 1 only.
    std::unique_ptr<CFileSaveJob> m_backupSave;
    // The restore's file being read and parsed, in state 2 only.
    std::unique_ptr<CXmlLoadQueue> m_restoreLoad;
    // The restore's recorder or tracks upload while it is still being made
    // aside, and the requests of the sections that follow it.
    std::shared_ptr<SRestoreUpload> m_restoreUpload;
    std::vector<CVessaMessage> m_restoreAfter;
    // The requests of the progress base not queued yet.
    std::size_t m_restoreOutstanding = 0;

    // The controller's clock as the model drivers last read it.
    std::uint64_t m_controllerTime = 0;

private:
    // The worker, on the I/O thread: the shared socket is published and the
    // first requests sent; each datagram from the controller is accepted or
    // not; silence for the wait resends the head.
    bool OpenIo(int socket, double now, double& deadline) override;
    double HandleIoDatagram(const std::uint8_t* bytes, std::size_t size, std::uint32_t fromAddress,
                            std::uint16_t fromPort, double now) override;
    double HandleIoDeadline(double now) override;
    // Worker: one datagram that arrived, from the address and port (both in
    // network byte order).
    void HandleDatagram(const std::uint8_t* bytes, std::size_t size, std::uint32_t fromAddress,
                        std::uint16_t fromPort);
    // Worker: the next deadline, the wait after now: short while a head is
    // out, long while nothing is.
    double NextDeadline(double now) const;
    void RaiseInput(std::int32_t sourceKind, const CIpAddress& specifier, std::int32_t type,
                    const CArgument* triggerValue, std::int32_t flank, const CArgument& value, std::int32_t depth);
    // Under B: the node joins the queue's end; the number of the new head
    // when it became the head, else 0.
    std::uint64_t PushUnderB(std::list<CVessaQueuedRequest>& node);
    // Queues the message; with once, not while an equal one waits.
    void QueueUnlessWaiting(const CVessaMessage& message, bool once);
    // Outside B, after a push: a message that became the head goes out at
    // once on the worker's socket (nothing before the worker has one),
    // unless the head changed meanwhile, when the worker sends the next.
    void SendNewHead(int socket, const CVessaMessage& head, std::uint64_t headNumber);
    // Sends to the controller's address and port on the socket.
    bool SendToController(int socket, const std::uint8_t* bytes, std::size_t size, int flags) const;
    bool SendToController(int socket, const CVessaMessage& message) const;
    // The worker's socket (-1 before it has one), taken under B, so that
    // the socket is used after the worker made it.
    int GetSocket() const;
    // Worker: the queue head answered by the reply goes; true when it did,
    // with a copy of the new head, if any, in next (sharing its bytes).
    bool PopAnswered(const CVessaMessage& reply, std::optional<CVessaQueuedRequest>& next);
    // Worker: a reply not taken because the engine has not yet taken those
    // waiting; the head it answers stays, and is not timed out meanwhile.
    void RefuseReply(const CVessaMessage& reply);
    // Engine thread: the head goes again, without waiting for the worker.
    void ResendHead();

    mutable std::mutex m_lockA;
    mutable CTimedMutex m_lockB;
    // The replies the worker accepted, under A. The engine thread trades it
    // for its own empty one: both keep their room, so replies cost no
    // allocation once the two have grown.
    std::vector<CVessaMessage> m_incoming;
    std::vector<CVessaMessage> m_handling;
    // Whether m_incoming holds a reply: changed under A, read without it by
    // the engine thread, which takes A only when there is something to take.
    std::atomic<bool> m_repliesWaiting{false};
    // The size of m_incoming, set under A; read without it by the worker.
    std::atomic<std::size_t> m_incomingCount{0};
    // Replies refused while the most were waiting.
    std::atomic<std::uint64_t> m_refusedReplies{0};
    // Under B. A list, so that a node is made before B is taken and freed
    // after it is let go: nothing is allocated or freed under B. Each keeps
    // only the bytes its message travels with.
    std::list<CVessaQueuedRequest> m_requests;
    // The size of m_requests, set under B whenever it changes; read without B.
    std::atomic<std::size_t> m_queuedCount{0};
    // Whether the state is one of those that only poll; set with the state.
    std::atomic<bool> m_pollingState{true};
    // Counts the heads: changed under B whenever the head changes, read
    // outside it by a sender to tell whether its head is still the head.
    std::atomic<std::uint64_t> m_headNumber{0};
    // When the present head became the head, on the manager's clock; < 0 unknown.
    double m_headSince = -1.0;
    // The I/O thread's socket, which every driver shares: published once by
    // the worker under B and forgotten when the worker stops; a thread that
    // took it under B sends on it without holding B.
    std::atomic<int> m_socket{-1};
    // The controller's address and port as the socket takes them; set once
    // with the address.
    sockaddr_in m_socketAddress{};
    // When a request last left, on the steady clock; < 0 never.
    std::atomic<double> m_lastSent{-1.0};
    // Worker only: whether its last look found a head to send.
    bool m_headInFlight = false;
    std::atomic<bool> m_closing{false};
    // Whether the driver joined the I/O thread; the thread that starts and
    // stops the worker only.
    bool m_workerStarted = false;

    std::uint64_t m_clockCopy = 0;
    float m_slowSeconds = 5.0f;
    float m_secondSeconds = 1.0f;
    float m_fastSeconds = 0.5f;
    float m_dotSeconds = 0.0f;
    std::uint32_t m_chunkSize = kShortChunk;
    std::uint32_t m_progressBase = 0;
    bool m_firmwareChanged = false;
    // When the last release of the master was queued, on the owner's clock;
    // < 0 none since the controller last answered about its master.
    double m_releaseSent = -1.0;
    double m_calibrationStart = 0.0;
    std::array<bool, 4> m_portsInUse{};
    std::atomic<double> m_lastAnswer{0.0};
    float m_clockTimer = 0.0f;
    float m_idleTimer = 0.0f;
    std::int32_t m_inputListeners = 0;
    // How long each pressed input has been held; -1 once it was long.
    std::array<float, kMaxInputPorts> m_holdTimers{};
    // Counts down from 1 s after each DMX-input frame.
    float m_receivingTimer = 0.0f;
    // The letters of the DMX ports set to input ("A" for the first), as the
    // controller last reported its ports.
    std::string m_dmxInputPorts;
    // The firmware upgrade.
    std::int32_t m_upgradePhase = 0;
    std::string m_firmwarePath;
    CVersionNumber m_formatVersion;
    std::vector<std::uint8_t> m_image;
    std::size_t m_readPosition = 0;
    std::uint32_t m_uploadSize = 0;
    std::uint32_t m_uploadSent = 0;
    std::uint32_t m_byteSum = 0;
    std::array<std::uint8_t, 20> m_digest{};
    bool m_digestPresent = false;
    bool m_upgradeCancel = false;
    bool m_indicator = false;
    // Away from what every tick reads (above), which an idle driver's tick
    // then finds in a few cache lines.
    std::array<std::uint8_t, 512> m_dmxInput{};
};
