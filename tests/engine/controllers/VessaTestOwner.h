#pragma once
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaOwner.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// The owner a driver test gives its driver: a manual clock, the host's
// edition and addresses, and the macros the driver sends up.
class CVessaTestOwner : public CVessaOwner
{
public:
    CVessaTestOwner()
    {
        m_host.seconds = [this] { return m_clock.load(); };
    }

    const CVessaHost& GetHost() const override { return m_host; }
    double GetElapsedSeconds() const override { return m_clock.load(); }
    std::int32_t IndexOf(const CVessa*) const override { return m_index; }
    void Notify(const CMacro& macro) override { m_notified.push_back(macro); }
    void SendBatch(const CMacroBatch& batch) override { m_batches.push_back(batch); }
    void RaiseTrigger(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                      std::int32_t depth) override
    {
        m_raised.push_back({sourceKind, trigger, value, depth});
    }

    void RouteMidiInput(const CIpAddress& address, const std::uint8_t* bytes, std::size_t count) override
    {
        m_midi.emplace_back(bytes, bytes + count);
    }

    void Advance(double seconds) { m_clock.store(m_clock.load() + seconds); }
    CVessaHost& Host() { return m_host; }

    // The numbers of the notifications, in order.
    std::vector<std::uint32_t> Notifications() const
    {
        std::vector<std::uint32_t> numbers;
        for (const CMacro& macro : m_notified)
            if (macro.GetCommand() == 0)
                numbers.push_back(macro.PeekValue().GetUnsigned());
        return numbers;
    }
    // The value reports (not notifications), by command.
    std::vector<CMacro> Reports(std::int32_t command) const
    {
        std::vector<CMacro> found;
        for (const CMacro& macro : m_notified)
            if (macro.GetCommand() == command)
                found.push_back(macro);
        return found;
    }

    // One show-control event the driver raised.
    struct SRaised
    {
        std::int32_t sourceKind;
        CActionTrigger trigger;
        CArgument value;
        std::int32_t depth;
    };
    // "Type Flank", with the trigger value of Channel, ShortDown and
    // LongDown and the mask of Binary: "Channel 3 Down", "Binary 5",
    // "Receiving Up"; then taken out of the record.
    std::vector<std::string> TakeRaised()
    {
        std::vector<std::string> lines;
        for (const SRaised& raised : m_raised) {
            const CActionTrigger& trigger = raised.trigger;
            std::string line;
            switch (trigger.GetType()) {
            case 11: line = "Receiving"; break;
            case 31: line = "Channel " + std::to_string(trigger.GetValue().GetUnsigned()); break;
            case 32: line = "Binary " + std::to_string(trigger.GetValue().GetUnsigned()); break;
            case 109: line = "ShortDown " + std::to_string(trigger.GetValue().GetUnsigned()); break;
            case 110: line = "LongDown " + std::to_string(trigger.GetValue().GetUnsigned()); break;
            default: line = "Type " + std::to_string(trigger.GetType()); break;
            }
            if (trigger.GetType() == 11 || trigger.GetType() == 31)
                line += trigger.GetFlank() == 1 ? " Down" : trigger.GetFlank() == 2 ? " Up" : " Change";
            lines.push_back(line);
        }
        m_taken.insert(m_taken.end(), m_raised.begin(), m_raised.end());
        m_raised.clear();
        return lines;
    }

    std::vector<SRaised> m_raised;
    // What TakeRaised took, in order.
    std::vector<SRaised> m_taken;
    std::vector<CMacro> m_notified;
    std::vector<CMacroBatch> m_batches;
    // The MIDI bytes of each MidiInput the driver passed on.
    std::vector<std::vector<std::uint8_t>> m_midi;
    std::int32_t m_index = 2;

private:
    CVessaHost m_host;
    std::atomic<double> m_clock{100.0};
};

// Collects the program log while it lives.
class CLogCapture
{
public:
    CLogCapture()
    {
        Lines().clear();
        SetLogSink(&CLogCapture::Capture);
    }
    ~CLogCapture() { SetLogSink(nullptr); }

    static std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Lines();
    }

private:
    static void Capture(const std::string& source, const std::string& text, int level)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Lines().push_back("[" + source + "/" + std::to_string(level) + "] " + text);
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
};
