#pragma once
// The program's fixture manager, groups, selections and the fixture and
// group dashboards on the real engine thread, with the test personalities
// bound to their library mirrors: what the operator view's windows are
// tested over.
#include "../MainScreenEngine.h"
#include "../../widgets/WidgetTestSupport.h"

#include "proxy/dashboards/PrxDashboardGrid.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "proxy/groups/PrxSelectionGroup.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace operator_test {

inline constexpr const char* kDimmerPack = "\"Test Operator\" \"Dimmer Pack 4\" \"4 Channel\" \"-1\"";
inline constexpr const char* kMixWash = "\"Test Operator\" \"Mix Wash\" \"-\" \"-1\"";

class OperatorRig
{
public:
    OperatorRig()
        : rig([](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            if (slot == EPartSlot::DashboardFixture || slot == EPartSlot::DashboardGroup)
                part = mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
            return part;
        })
        , fixtures(*rig.hub.GetFixtureManager())
        , selection(*rig.hub.GetSelectionFixture())
        , groups(*rig.hub.GetGroupManager())
        , root(nullptr, false, 1280, 800)
    {
    }

    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }

    CPrxFixture* Patched(int index) const { return fixtures.GetFixture(index, true); }

    // Patches the fixtures, each (personality text, count) in order, and
    // waits until every one is bound to the library's mirrors with its
    // sub-fixtures. The manufacturers are loaded by a first patch that is
    // taken away again.
    bool Patch(const std::vector<std::pair<std::string, int>>& wanted)
    {
        CPrxPersManager* library = rig.hub.GetPersManager();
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

    // A group of the fixtures given, made through the proxies; its index.
    CPrxGroup* MakeGroup(std::int32_t index, const std::vector<CPrxFixtureSub*>& members)
    {
        if (!Until([&] { return groups.GetGroup(index) != nullptr; }))
            return nullptr;
        CPrxGroup* group = groups.GetGroup(index);
        if (!members.empty()) {
            group->AddFixtures(members);
            if (!Until([&] { return group->GetCount() == members.size(); }))
                return nullptr;
        }
        return group;
    }

    widget_test::InstalledResources resources;
    mainscreen_test::MainScreenEngine rig;
    CPrxFixtureManager& fixtures;
    CPrxSelectionFixture& selection;
    CPrxGroupManager& groups;
    CArea2 root;
};

} // namespace operator_test
