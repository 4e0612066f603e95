#pragma once
// A manager of show control over a recording parent, with test parts in the
// links the engine would fill: the MIDI devices' and the OSC mapping's
// dispatch, the controllers' use counts, the time code, the playback
// manager's release and the selections of show control.
#include "../RecordingParent.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/log/LogMessage.h"
#include "utils/net/IpAddress.h"
#include "utils/time/Timecode.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace actiontest {

// Every log line, as "source|level|text".
inline std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline std::mutex& LogLock()
{
    static std::mutex lock;
    return lock;
}

inline void RecordLog(const std::string& source, const std::string& text, int level)
{
    std::lock_guard<std::mutex> guard(LogLock());
    LogLines().push_back(source + "|" + std::to_string(level) + "|" + text);
}

// Installs the recording log for the test's lifetime.
class LogCapture
{
public:
    LogCapture()
    {
        {
            std::lock_guard<std::mutex> guard(LogLock());
            LogLines().clear();
        }
        SetLogSink(RecordLog);
    }
    ~LogCapture() { SetLogSink(nullptr); }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(LogLock());
        return LogLines();
    }
    size_t Count(const std::string& part) const
    {
        const std::vector<std::string> lines = Lines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
};

inline std::string AddressText(const CIpAddress& address)
{
    const std::uint32_t host = address.GetHostOrder();
    return std::to_string(host >> 24) + "." + std::to_string((host >> 16) & 0xFF) + "." +
           std::to_string((host >> 8) & 0xFF) + "." + std::to_string(host & 0xFF);
}

class ActionRig
{
public:
    ActionRig()
    {
        CActionLinks links;
        Fill(links);
        manager.SetLinks(std::move(links));
    }
    // The lists go while the test parts their links reach still live: the
    // manager is built before them and so would be deleted after them.
    ~ActionRig()
    {
        manager.Clear();
        manager.SetLinks(CActionLinks{});
    }

    // The test parts; the test may replace single links afterwards.
    void Fill(CActionLinks& links)
    {
        links.midiDispatch = [this](std::int32_t kind, const CActionTrigger&, const CArgument&) {
            journal.push_back("midi " + std::to_string(kind));
        };
        links.oscDispatch = [this](std::int32_t kind, const CActionTrigger&, const CArgument&) {
            journal.push_back("osc " + std::to_string(kind));
        };
        links.midiListens = [this](std::int32_t kind) { return kind == midiListensTo; };
        links.oscListens = [this](std::int32_t kind) { return kind == oscListensTo; };
        // A controller counts the objects naming it, never below 0.
        links.controllerUse = [this](const CIpAddress& address, bool used) {
            int& count = controllerUses[AddressText(address)];
            count = used ? count + 1 : std::max(0, count - 1);
        };
        links.currentTimecode = [this] { return timecode; };
        links.releaseAllPlaybacks = [this] {
            journal.push_back("release all");
            if (onRelease)
                onRelease();
        };
        links.pushPageCount = [this](CActionlist* list) { journal.push_back("pages " + list->GetLabel()); };
    }

    void Relink(const std::function<void(CActionLinks&)>& change)
    {
        CActionLinks links = manager.GetLinks();
        change(links);
        manager.SetLinks(std::move(links));
    }

    // One action in a list, with one task of the kind.
    CAction* AddAction(CActionlist* list, std::int32_t touchType = 16)
    {
        return list->AddAction(touchType, -1, true);
    }

    enginetest::RecordingParent engine;
    CActionManager manager{&engine};
    std::vector<std::string> journal;
    std::map<std::string, int> controllerUses;
    std::int32_t midiListensTo = -1;
    std::int32_t oscListensTo = -1;
    CTimecode timecode;
    std::function<void()> onRelease;
};

inline CActionTrigger Event(std::int32_t type, std::int32_t flank, const CArgument& value = CArgument(),
                            const CArgument& specifier = CArgument::CArgumentOfUnsigned(0))
{
    CActionTrigger trigger(type, flank);
    trigger.SetValue(value);
    trigger.SetSpecifier(specifier);
    return trigger;
}

inline CArgument Ip(const std::string& text)
{
    CIpAddress address;
    address.Parse(text);
    return CArgument::CArgumentOfIpAddress(address);
}

inline CActionTrigger TriggerOf(std::int32_t type, std::int32_t flank, const CArgument& value)
{
    CActionTrigger trigger(type, flank);
    trigger.SetValue(value);
    return trigger;
}

} // namespace actiontest
