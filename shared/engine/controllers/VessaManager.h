#pragma once
#include "engine/EnginePart.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaOwner.h"
#include "engine/controllers/VessaTickScheduler.h"
#include "engine/universes/VessaFinder.h"
#include "engine/vessa/VessaLink.h"
#include "engine/vessa/VessaRecordingSink.h"
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CEngine;
class CMacro;
class CUniverseManager;
class CVessa;

// One accepted discovery reply, waiting for the engine tick.
struct VessaDiscoveryRecord
{
    CIpAddress address;
    CVersionNumber firmware;
    std::string name;
};

// Keeps the hardware controllers present on the network. The discovery
// thread "VessaManagerThread" probes every 3 seconds on UDP 16945 (the
// limited broadcast, the broadcast of every local network, the host's extra
// broadcasts and every address of "suspects.txt") and queues each accepted
// reply; the engine tick builds a driver for a new controller, refreshes a
// known one and removes those silent for more than 20 seconds or whose
// firmware changed. The list stays in ascending IPv4 order.
//
// One recursive lock guards the list and the pending replies. Only the
// engine thread changes the list, so it reads it without the lock; other
// threads use the lookups, and use a driver only inside a call run under
// the lock (WithVessa): a removed driver is deleted once the lock is free.
//
// The recorder fan-out hands every recording step to each listed controller
// that this computer masters and that can record (models 0, 6 and 7), in
// list order, on the engine thread and without the lock.
class CVessaManager : public CEnginePart,
                      public CVessaLink,
                      public CVessaFinder,
                      public CVessaOwner,
                      public CVessaRecordingSink
{
public:
    static constexpr std::uint16_t kDiscoveryPort = 16945;
    static constexpr const char* kProbe = "quorvix_identify";
    static constexpr const char* kLogSource = "VessaManager";
    static constexpr double kProbePeriod = 3.0;
    static constexpr double kSilence = 20.0;
    static constexpr std::size_t kMaxControllers = 512;
    static constexpr std::size_t kMaxPending = 1024;

    CVessaManager(CEngine* engine, const CVessaHost& host);
    ~CVessaManager() override;

    // After every engine part exists: the universes find their controllers here.
    void Init();
    // The engine's clear step: discovery ends and every driver goes.
    void Close();
    void Tick(float seconds);
    void OnMacro(const CMacro& macro) override;

    // Any thread, under the lock.
    std::uint32_t GetCount() const;
    CVessa* GetVessa(std::uint32_t index) const;
    CVessa* FindByAddress(std::uint32_t hostOrder) const;
    CVessa* FindMidiVessaByAddress(const CIpAddress& address) const;
    // Runs the call with the controller at the address while the lock is
    // held, so it cannot go meanwhile; false when none is listed.
    bool WithVessa(const CIpAddress& address, const std::function<void(CVessa&)>& call) const;

    // The universes' lookup.
    CVessaPorts* FindByAddress(const CIpAddress& address) override;

    // The link of MIDI and show control.
    std::vector<Controller> GetControllers() override;
    void QueueRequest(const CIpAddress& address, const CVessaRequest& request) override;
    void ReportSerialLine(const CIpAddress& address, const std::string& line) override;
    void RaiseInputEvents(const CIpAddress& address, std::int32_t depth) override;
    void CountInputListener(const CIpAddress& address, bool up) override;
    void SetOutput(const CIpAddress& address, std::uint32_t output, bool on) override;
    void ToggleOutput(const CIpAddress& address, std::uint32_t output) override;
    void SetOutputPattern(const CIpAddress& address, const std::string& pattern) override;
    void SendSerialLine(const CIpAddress& address, const std::string& text) override;
    void SetLedLevel(const CIpAddress& address, std::uint32_t led, float level) override;
    void SendMidi(const CIpAddress& address, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;

    // The drivers' owner.
    const CVessaHost& GetHost() const override { return m_host; }
    double GetElapsedSeconds() const override;
    std::int32_t IndexOf(const CVessa* vessa) const override;
    void Notify(const CMacro& macro) override;
    void SendBatch(const CMacroBatch& batch) override;
    void RaiseTrigger(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                      std::int32_t depth) override;
    void RouteMidiInput(const CIpAddress& address, const std::uint8_t* bytes, std::size_t count) override;
    void WakeForTick(CVessa* vessa) override { m_ticks.Wake(vessa); }

    // The recorder fan-out, engine thread only. The memory count is the
    // smallest over every mastered controller, whatever its model. Each
    // frame gives a controller the mask of the universe that outputs to
    // each of its ports (all zero without one); a controller whose pending
    // bytes then exceed one memory ends the frame: false, and those after
    // it do not get it. The pending count is the largest of them.
    std::uint32_t GetRecordingMemoryCount() override;
    void BeginRecording(std::uint32_t memory) override;
    bool AddRecordingFrame(const FrameMasks& frames) override;
    void EndRecording() override;
    void SendRecordingHeader(std::uint32_t memory, const std::string& label, bool loop,
                             std::uint32_t sampleRate) override;
    void FlushRecording() override;
    std::uint32_t GetPendingRecordingBytes() override;
    // A Brendix1 as its console cue; models 6 and 7 only for a memory below
    // their memory count.
    void StoreCurrentAsCue(std::int32_t memory) override;

    const std::vector<CIpAddress>& GetBroadcasts() const { return m_broadcasts; }
    const std::vector<CIpAddress>& GetSuspects() const { return m_suspects; }
    std::size_t GetPendingCount() const;

    // Discovery thread (and tests): one received reply, from its source.
    void HandleReply(const std::string& text, const CIpAddress& source);
    // The model number and worker-thread name of an accepted label; false
    // for any other label.
    static bool AcceptLabel(const std::string& label, std::int32_t& model, const char*& threadName);

private:
    void ReadSuspects();
    void BuildBroadcasts();
    void StartDiscovery();
    void RunDiscovery();
    void SendProbes(int socket);
    // Takes the pending replies; returns whether a controller was added.
    bool AddPending();
    void EmitNotify();
    bool IsMastered(const CVessa& vessa) const;
    // Calls call(controller, driver) with the recording driver of each
    // mastered controller of model 0 (a CBrendix) or 6 and 7 (a
    // CVessaStorage), in list order, until a call returns false; false then.
    template <typename Call>
    bool ForEachRecorder(Call&& call);
    // The frame's mask of each port: that of the universe outputting to the
    // port, all zero when there is none or it lies outside the frame.
    void GatherMasks(const CVessa& vessa, const FrameMasks& frames, ChannelMask* masks, std::uint32_t ports) const;
    // At most once a minute, so a flood does not fill the log.
    void LogLimit(double& lastLogged, const std::string& text);

    CEngine* m_engine = nullptr;
    // Taken by Init, dropped by Close: the universes the recordings read.
    CUniverseManager* m_universes = nullptr;
    CVessaHost m_host;
    std::vector<CVessa*> m_vessas;
    // Ticks the drivers of m_vessas that have something due.
    CVessaTickScheduler m_ticks;
    std::vector<CIpAddress> m_suspects;
    std::deque<VessaDiscoveryRecord> m_pending;
    std::vector<CIpAddress> m_broadcasts;
    // Controllers added by the last AddPending, whose listeners the action
    // manager counts once the lock is free. Engine thread.
    std::vector<CIpAddress> m_added;
    mutable std::recursive_mutex m_lock;
    std::thread m_thread;
    std::atomic<bool> m_closing{false};
    // Wakes the discovery thread out of its wait when the manager closes;
    // -1 without one (the thread then looks at the closing flag every 50 ms).
    int m_wakeFd = -1;
    float m_checkSeconds = 0.0f;
    double m_pendingLogged = -1e9;   // discovery thread, under the lock
    double m_controllersLogged = -1e9; // engine thread
};
