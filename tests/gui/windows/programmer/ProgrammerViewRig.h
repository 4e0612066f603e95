#pragma once
// What the tests of the programmer view share: the view over the program's
// fixtures, selection, programmer, programmer dashboard and options on the
// real engine thread, with the shipped gobo libraries, four spots patched
// that hold the attributes the tests program, and the view laid out in a
// root area of 1000 x 400.
#include "../MainScreenEngine.h"
#include "engine/libraries/GoboManager.h"
#include "gui/Area2.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace programmer_view_test {

// The programmer and its dashboard as the program makes them.
struct NoTaps
{
    static CPartSlot Tap(CPartSlot slot) { return slot; }
};

// Taps is handed the slots of the programmer and of the programmer
// dashboard as the engine fills them, and may wrap what they receive. What
// it holds is written by the engine's thread: as the first base it is made
// before the engine starts and goes only after the engine's thread has
// stopped, as does every member declared before the engine here.
template <class Taps = NoTaps>
class ProgrammerViewRig : public Taps, public ::testing::Test
{
protected:
    // Every patched fixture is given the attributes, so that the
    // programmer holds them.
    explicit ProgrammerViewRig(std::vector<std::int32_t> attributes)
        : m_attributes(std::move(attributes))
        , rig([this](EPartSlot slot, CEngine& owner) {
              CPartSlot part;
              switch (slot) {
              case EPartSlot::Options: return mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
              case EPartSlot::Programmer:
              case EPartSlot::DashboardProgrammer:
                  return this->Tap(mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner));
              case EPartSlot::GoboManager:
                  // The desk's fixtures build their gobo wheels over the
                  // loaded gobo libraries.
                  m_gobos = std::make_unique<CGoboManager>(std::string(STAGORIN_SOURCE_DIR) + "/resources");
                  m_gobos->Load();
                  part.object = m_gobos.get();
                  return part;
              case EPartSlot::CueManager:
                  // Ticks before the programmer: equips every newly patched fixture.
                  part.object = &m_equipper;
                  part.tick = [this](double) {
                      for (std::int32_t i = 0; rig.patch && i < rig.patch->GetCount(); ++i) {
                          CFixture* fixture = rig.patch->GetFixture(i);
                          if (fixture && m_equipped.insert(fixture).second)
                              for (std::int32_t attribute : m_attributes)
                                  fixture->AddAttribute(attribute);
                      }
                  };
                  return part;
              default: return part;
              }
          })
        , root(nullptr, false, 1000, 400)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(rig.Patch(4));
        rig.RunFrames(5);
        view = CAreaViewProgrammer::CreateInto(&root, &rig.hub);
        view->SetRect(CRect(0, 0, 1000, 400));
        root.SetVisible(true);
        Frames(5);
    }

    // The clipboard belongs to the whole program: the next test starts without a copy.
    void TearDown() override
    {
        if (CPrxClipboard* clipboard = CPrxClipboard::Get())
            clipboard->Clear();
    }

    // A number of frames, the root ticked with each.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            rig.RunFrames(1);
            root.Tick(0.04);
        }
    }
    // Plays frames, the root ticked with each, until the condition holds.
    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }

    // Patches more fixtures of a personality and waits for their labels.
    bool PatchMore(const char* personality, int count)
    {
        CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
        const std::int32_t before = fixtures.GetCount(false);
        fixtures.AddFixtures(CPrxPersonalityName(personality, false), count, -1);
        return Until([&] {
            if (fixtures.GetCount(false) != before + count)
                return false;
            for (std::int32_t i = before; i < before + count; ++i)
                if (fixtures.GetFixture(i, false)->GetLabel().empty())
                    return false;
            return true;
        });
    }

    // Selects the patched fixtures given, in that order, and lets the view
    // take the selection in.
    void SelectOnly(const std::vector<int>& indexes)
    {
        ASSERT_TRUE(rig.SelectOnly(indexes));
        Frames(3);
    }
    // The first n patched fixtures.
    void Select(int n)
    {
        ASSERT_TRUE(rig.SelectFirst(n));
        Frames(3);
    }

    void ShowPage(std::int32_t group)
    {
        CAreaButtonSoft* button = view->GetPageButton(group);
        button->SimulatePress();
        button->SimulateRelease();
        ASSERT_TRUE(Until([&] { return view->GetCurrentGroup() == group; })) << group;
        Frames(3);
    }

    // The value the programmer holds for patched fixture i; empty without one.
    CArgument Held(int i, std::int32_t attribute) const
    {
        CPrxProgrammerStream* stream = rig.hub.GetProgrammer()->FindStream(rig.Patched(i));
        const std::int32_t index = stream ? stream->FindChangeIndex(static_cast<std::uint32_t>(attribute)) : -1;
        return index < 0 ? CArgument() : stream->GetChange(static_cast<std::uint32_t>(index))->GetValue();
    }

    widget_test::InstalledResources resources;
    const std::vector<std::int32_t> m_attributes;
    int m_equipper = 0;
    std::set<CFixture*> m_equipped;
    std::unique_ptr<CGoboManager> m_gobos;
    mainscreen_test::MainScreenEngine rig;
    CArea2 root;
    CAreaViewProgrammer* view = nullptr;
};

} // namespace programmer_view_test
