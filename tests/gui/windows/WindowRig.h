#pragma once
// What the rigs of the windows over the real engine thread share: the main
// screen's engine and hub with the program's parts each rig adds, the
// resources the areas draw with, a root area ticked with every frame, and
// the patching and selecting the tests build their shows with.
#include "MainScreenEngine.h"
#include "../../proxy/MirrorRig.h"
#include "../widgets/WidgetTestSupport.h"

#include "gui/Area2.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace windowrig_test {

struct NoTaps
{
};

// The rig's engine with the parts the function gives, its hub (whose
// mirrors of the types listed ask for their lists) and a root area of
// 1280 x 800.
//
// Taps holds what the engine's thread writes into: a probe the engine owns
// and nulls when it destroys it (proxytest::OwnPart), a list of the
// requests the parts saw, a counter. It is the first base, so it is made
// before the engine starts and goes only after the engine's thread has
// stopped. Such state never belongs in a member of a rig derived from this
// one: that member would be made after the engine's thread started and gone
// while it still ran.
template <class Taps = NoTaps>
class WindowRig : public Taps
{
public:
    explicit WindowRig(mainscreen_test::ExtraParts parts, std::initializer_list<std::int32_t> lists = {})
        : rig(std::move(parts))
        , hub(rig.hub)
        , root(nullptr, false, 1280, 800)
    {
        proxytest::NotifyLists(hub, lists);
    }

    // Plays frames, the root ticked with each, until the condition holds.
    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }
    // A number of frames, whatever happens in them.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            rig.RunFrames(1);
            root.Tick(0.04);
        }
    }

    // The probe's answer to the command (with the text as its value when
    // there is one), after everything posted before.
    std::pair<std::string, std::string> AskProbe(proxytest::CSectionProbe& probe, std::int32_t command,
                                                 const std::string& text = {})
    {
        return probe.Ask(rig.engine, command, text, [this](const std::function<bool()>& done) { return Until(done); });
    }

    CPrxFixture* Patched(int index) const { return hub.GetFixtureManager()->GetFixture(index, true); }

    // Patches the fixtures, each (personality text, count) in order, and
    // waits until every one is bound to the library's mirrors with its
    // sub-fixtures. The manufacturers are loaded by a first patch that is
    // taken away again.
    bool Patch(const std::vector<std::pair<std::string, int>>& wanted)
    {
        CPrxFixtureManager& fixtures = *hub.GetFixtureManager();
        CPrxPersManager* library = hub.GetPersManager();
        auto mirrored = [&] {
            for (const auto& [text, count] : wanted) {
                CPrxPersReference reference;
                if (!reference.SetText(text, library, false))
                    return false;
            }
            return true;
        };
        if (!mirrored()) {
            for (const auto& [text, count] : wanted)
                fixtures.AddFixtures(CPrxPersonalityName(text, false), 1, -1);
            if (!Until(mirrored)) {
                ADD_FAILURE() << "the test manufacturers were not mirrored";
                return false;
            }
            rig.RunFrames(20);
            fixtures.RemoveAll();
            if (!Until([&] { return fixtures.GetCount(false) == 0; }))
                return false;
        }
        int total = fixtures.GetCount(false);
        for (const auto& [text, count] : wanted) {
            fixtures.AddFixtures(CPrxPersonalityName(text, false), count, -1);
            total += count;
            const int expected = total;
            if (!Until([&] { return fixtures.GetCount(false) == expected; }))
                return false;
        }
        return Until([&] {
            for (int i = 0; i < fixtures.GetCount(false); ++i) {
                CPrxFixture* fixture = fixtures.GetFixture(i, false);
                const auto* bound = dynamic_cast<const CPrxPersFixturePersonality*>(fixture->PeekPersonality());
                if (fixture->GetLabel().empty() || !bound || !bound->GetReference().GetModel())
                    return false;
                if (std::int32_t(bound->GetCountSub()) != fixture->GetSubCount())
                    return false;
            }
            return true;
        });
    }

    // Makes the fixture selection exactly these, in order.
    bool Select(const std::vector<CPrxFixtureSub*>& list)
    {
        CPrxSelectionFixture& selection = *hub.GetSelectionFixture();
        selection.ReplaceList(list);
        return Until([&] {
            if (selection.GetCount() != list.size())
                return false;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (selection.GetFixture(std::uint32_t(i)) != list[i])
                    return false;
            return true;
        });
    }

    widget_test::InstalledResources resources;
    mainscreen_test::MainScreenEngine rig;
    proxytest::TestHub& hub;
    CArea2 root;
};

} // namespace windowrig_test
