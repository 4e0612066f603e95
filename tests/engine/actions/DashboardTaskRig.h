#pragma once
// The program's dashboards, action manager and built-in OSC mapping over a
// playback-manager double with four fader banks and two button banks, run
// by the test itself (no thread), and an actionlist of the test's own on the
// action manager's links for tasks built one by one.
#include "../dashboards/DashboardRig.h"
#include "../dashboards/PlaybackDoubles.h"
#include "engine/Engine.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "engine/actions/OscMapping.h"
#include "engine/dashboards/DashboardBank.h"
#include "engine/dashboards/DashboardPlayback.h"
#include "engine/options/Options.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"

#include <memory>
#include <string>
#include <vector>

namespace dashboardtasktest {

inline CArgument F(float value)
{
    return CArgument::CArgumentOfFloat(value);
}
inline CArgument U(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}
inline CArgument B(bool value)
{
    return CArgument::CArgumentOfBool(value);
}
inline CArgument S(const std::string& text)
{
    return CArgument::CArgumentOfString(text);
}
inline CArgument None()
{
    return CArgument();
}

// The OSC event of an incoming message to the address.
inline CActionTrigger OscEvent(const std::string& address)
{
    CActionTrigger trigger(TriggerType::String, TriggerFlank::Change);
    trigger.SetValue(CArgument::CArgumentOfString(address));
    return trigger;
}

class TaskRig
{
public:
    static constexpr int kFaderBanks = 4;
    static constexpr int kButtonBanks = 2;

    // Extra slots get the program's own part.
    explicit TaskRig(std::vector<EPartSlot> extra = {}) : m_extra(std::move(extra)), rig(Options())
    {
        rig.TakeSent();
        list = std::make_unique<CActionlist>(30, nullptr, nullptr, &Actions().GetLinks());
    }
    ~TaskRig() { list.reset(); }

    CEngine& Engine() { return rig.Engine(); }
    CActionManager& Actions() { return *Engine().GetActionManager(); }
    COscMapping& Mapping() { return *Engine().GetOscMapping(); }
    CDashboardBank& Faders() { return *Engine().GetDashboardFaderBank(); }
    CDashboardBank& Buttons() { return *Engine().GetDashboardButtonBank(); }
    CDashboardPlayback& Fader(int32_t entry) { return *Faders().GetPlaybackDashboard(entry); }
    CDashboardPlayback& Button(int32_t entry) { return *Buttons().GetPlaybackDashboard(entry); }

    // A task of the kind on a new action of the test's list, with its
    // feature and function; null when the kind has no task class.
    CActionTask* Task(int32_t kind, int32_t feature, int32_t function)
    {
        CAction* action = list->AddAction(16, -1, true);
        CActionTask* task = action->AddTask(kind, -1, true);
        if (!task)
            return nullptr;
        task->SetFeature(feature);
        task->SetFunction(function);
        return task;
    }

    // An OSC message as the OSC manager raises it.
    void Message(const std::string& address, const CArgument& value)
    {
        Engine().RaiseTrigger(COscMapping::kOscSource, OscEvent(address), value, 0);
    }

private:
    std::vector<EPartSlot> m_extra;

public:
    playbacktest::FakeBanksManager* manager = nullptr;
    dashboardtest::DashboardRig rig;
    std::unique_ptr<CActionlist> list;

private:
    dashboardtest::RigOptions Options()
    {
        dashboardtest::RigOptions options;
        options.options = true;
        options.programParts = {EPartSlot::DashboardFixture,    EPartSlot::DashboardGroup,
                                EPartSlot::DashboardPalette,    EPartSlot::DashboardFaderBank,
                                EPartSlot::DashboardButtonBank, EPartSlot::SelectionPlayback,
                                EPartSlot::DashboardPlaybackButtonGrid, EPartSlot::DashboardPlaybackFaderGrid,
                                EPartSlot::ActionManager,       EPartSlot::OscMapping};
        options.programParts.insert(options.programParts.end(), m_extra.begin(), m_extra.end());
        options.custom = [this](EPartSlot slot, CEngine& owner) -> CPartSlot {
            if (slot != EPartSlot::PlaybackManager)
                return {};
            manager = new playbacktest::FakeBanksManager(&owner);
            manager->AddBanks(0, kFaderBanks);
            manager->AddBanks(1, kButtonBanks);
            return gridtest::HoldIn(manager);
        };
        return options;
    }
};

} // namespace dashboardtasktest
