// Fixtures copied to the clipboard and pasted through the fixture-manager
// proxy, over the real engine thread, the hub and the test personality
// library, with and without matrix layers at the head of the fixture list:
// the pasted fixtures stand after the place asked for, take the engine's
// copy names, and the undo takes exactly them away; a copy outlives the
// personality mirrors it was taken over; moves and filter edits undo back
// to where they started.

#include "../ProxyTestSupport.h"

#include "../../engine/fixtures/FixtureManagerTestSupport.h"
#include "engine/fixtures/FixtureManagerSlot.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersReference.h"
#include "support/TestPersonalities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace proxytest;
using namespace testpersonalities;
using fixturetest::TestLayers;

namespace {

using Labels = std::vector<std::string>;

// The parameter: how many matrix layers stand ahead of the patched fixtures.
class FixturePasteEndToEndTest : public ::testing::TestWithParam<int>
{
protected:
    // Fills three engine slots and leaves the rest empty, then starts the mirrors by hand. The
    // factory runs inside the engine's construction, so it may touch only members declared before
    // the engine.
    FixturePasteEndToEndTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  switch (slot) {
                  case EPartSlot::PersManager:
                      // The library needs the engine as its owner, so it can be made only here and
                      // not in the initializer list. The fixture holds it, and the slot's destroy
                      // function releases it when the engine gives up the part.
                      library = std::make_unique<TestPersonalityLibrary>(&owner);
                      part.object = library->Get();
                      part.part = library->Get();
                      part.destroy = [this] { library.reset(); };
                      // The library's Tick runs as part of the engine's own ticking, on the
                      // engine's side and not in the frames the test plays.
                      part.tick = [this](double) { library->Get()->Tick(); };
                      break;
                  case EPartSlot::UniverseManager:
                      part = MakeUniverseManagerSlot(owner);
                      static_cast<CUniverseManager*>(part.object)->EnsureMinimum();
                      break;
                  case EPartSlot::FixtureManager:
                      part = MakeFixtureManagerSlot(owner);
                      // The manager is given a pointer, so the layers have to stay in place for as
                      // long as the engine runs.
                      static_cast<CFixtureManager*>(part.object)->SetLayers(&layers);
                      break;
                  default:
                      break;
                  }
                  return part;
              },
              true)
        , hub(&engine, ProxyFactory())
        , fixtureProxies(*hub.GetFixtureManager())
    {
        // Both ends exist by now, so deliveries can begin. The list notices that follow make each
        // of the three managers' mirrors ask for its contents.
        engine.SetProxy(&hub);
        for (int32_t type : {EObjectType::PersManager, EObjectType::UniverseManager, EObjectType::FixtureManager}) {
            CMacro notify = MakeMacro(type, ECommand::Notify);
            notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
            hub.Receive(BatchOf({notify}));
        }
    }
    // The members are destroyed after this body, the hub before the engine. The engine's thread is
    // still running then, so it must have let go of the hub first.
    ~FixturePasteEndToEndTest() override { engine.SetProxy(nullptr); }

    // Static because it runs in a member initializer, before the fixture is complete. The labels
    // count from 1, so two layers are Layer 1 and Layer 2.
    static TestLayers MakeLayers(int count)
    {
        TestLayers made;
        for (int i = 0; i < count; ++i)
            made.Add("Layer " + std::to_string(i + 1));
        return made;
    }

    // Plays frames on the test's thread until the condition holds. Deliveries happen here too, so
    // the condition may read the mirrors without a lock. It is tested after at least one frame,
    // and false means the time ran out.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (done())
                return true;
            // Leaves the engine's thread time to work between frames; the 0.04 passed to the hub
            // is not real waiting time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Frames until nothing arrived for a quarter of a second.
    void Settle()
    {
        uint64_t seen = hub.GetReceivedCount();
        auto since = std::chrono::steady_clock::now();
        // The result is dropped on purpose: if messages keep coming, the wait ends after three
        // seconds and the test goes on.
        FramesUntil(
            [&] {
                if (hub.GetReceivedCount() != seen) {
                    // Every arrival starts the quarter second over, so only an unbroken silence
                    // ends the wait.
                    seen = hub.GetReceivedCount();
                    since = std::chrono::steady_clock::now();
                    return false;
                }
                return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(250);
            },
            std::chrono::seconds(3));
    }

    int Layers() const { return GetParam(); }

    // Every entry's label, layers first, once all are known.
    Labels Entries() const
    {
        Labels labels;
        for (int32_t i = 0; i < fixtureProxies.GetCount(true); ++i)
            labels.push_back(fixtureProxies.GetFixture(i, true)->GetLabel());
        return labels;
    }

    // Compares the whole list, so a wrong order, a missing entry or one too many all count as not
    // yet there.
    bool HasEntries(const Labels& expected) const { return Entries() == expected; }

    // The counts can be right while labels are still on their way, so an empty label means the
    // mirror is not filled yet.
    bool AllLabelled(int32_t patched) const
    {
        if (fixtureProxies.GetCount(false) != patched || fixtureProxies.GetLayerCount() != Layers())
            return false;
        // The layers stand for the matrix's own and need no label here.
        for (int32_t i = 0; i < patched; ++i)
            if (Patched(i)->GetLabel().empty())
                return false;
        return true;
    }

    // Patches the fixtures at the end of the list and returns every label, layers included, as the
    // baseline for later comparisons. Settling at the end keeps late answers from arriving in the
    // middle of a test's own edits.
    Labels PatchSpots(int32_t count)
    {
        fixtureProxies.AddFixtures(CPrxPersonalityName(kSpot16, false), count, -1);
        // An EXPECT, because an ASSERT returns from its function without a value and cannot stand
        // in one that returns labels.
        EXPECT_TRUE(FramesUntil([&] { return AllLabelled(count); })) << fixtureProxies.GetCount(true);
        Settle();
        return Entries();
    }

    // The index counts patched fixtures only. With two layers, Patched(1) is entry 3 of the whole
    // list.
    CPrxFixture* Patched(int32_t index) const { return fixtureProxies.GetFixture(index, false); }

    // Replaces the clipboard's contents. The indexes are those of Patched, and their order is the
    // order in which the copies are pasted.
    void Copy(const std::vector<int32_t>& patched)
    {
        clipboard.Clear();
        for (int32_t index : patched) {
            CClipboardItem item;
            item.SetFixture(*Patched(index));
            clipboard.Add(item);
        }
    }

    // The order of these members matters. The layers and the library pointer must exist before the
    // engine's factory uses them and must outlast the engine, whose teardown resets the library.
    // The hub needs the engine, and the reference needs the hub.
    TestLayers layers = MakeLayers(GetParam());
    std::unique_ptr<TestPersonalityLibrary> library;
    TestEngine engine;
    TestHub hub;
    CPrxFixtureManager& fixtureProxies;
    CPrxClipboard clipboard;
};

// With two layers and fixtures A to E, the paste position is 4 and the list becomes both layers,
// A, B, the copies of A, C and E, then C, D, E.
TEST_P(FixturePasteEndToEndTest, ThreeCopiesPastedAfterTheSecondOfFiveAndUndoneLeaveTheFive)
{
    const Labels five = PatchSpots(5);
    ASSERT_EQ(five.size(), static_cast<size_t>(Layers() + 5));
    const int32_t first = Layers();
    Copy({0, 2, 4});
    // A text item among them is passed over.
    clipboard.AddText("not a fixture");

    // After the second patched fixture: its list position + 1.
    fixtureProxies.Paste(&clipboard, Patched(1)->GetIndex() + 1);
    Labels pasted = five;
    // The expected place is counted from the first patched fixture: past the layers and two
    // fixtures further on.
    pasted.insert(pasted.begin() + first + 2, {five[first + 0] + " - Copy", five[first + 2] + " - Copy",
                                               five[first + 4] + " - Copy"});
    ASSERT_TRUE(FramesUntil([&] { return HasEntries(pasted); })) << testing::PrintToString(Entries());
    // The copies are of the copied personality.
    for (int32_t i = 2; i < 5; ++i)
        EXPECT_EQ(Patched(i)->PeekPersonality()->GetText(), kSpot16);

    // One undo removes all three copies, so the paste is a single step however many fixtures it
    // holds. The redo has to bring back the same names in the same places, and the second undo
    // shows that the step can be taken back again.
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return HasEntries(five); })) << testing::PrintToString(Entries());
    hub.Redo();
    ASSERT_TRUE(FramesUntil([&] { return HasEntries(pasted); })) << testing::PrintToString(Entries());
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return HasEntries(five); })) << testing::PrintToString(Entries());
}

// The clipboard stays unchanged between the pastes; the engine picks a free name each time, so the
// second copy gets the (2).
TEST_P(FixturePasteEndToEndTest, TwoPastesOfOneCopyTakeTheEnginesCopyNamesAndUndoTakesOnlyTheLast)
{
    const Labels two = PatchSpots(2);
    const std::string label = two[static_cast<size_t>(Layers())];
    Copy({0});
    clipboard.AddText("not a fixture");

    // Nothing selected: appended.
    fixtureProxies.Paste(&clipboard, -1);
    Labels once = two;
    once.push_back(label + " - Copy");
    ASSERT_TRUE(FramesUntil([&] { return HasEntries(once); })) << testing::PrintToString(Entries());
    fixtureProxies.Paste(&clipboard, -1);
    Labels twice = once;
    twice.push_back(label + " - Copy (2)");
    ASSERT_TRUE(FramesUntil([&] { return HasEntries(twice); })) << testing::PrintToString(Entries());

    // Each paste is a step of its own, so the first copy stays.
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return HasEntries(once); })) << testing::PrintToString(Entries());

    // A position past the end appends as well, and a paste without fixture
    // items sends nothing.
    fixtureProxies.Paste(&clipboard, 1000);
    // The undo freed the name with (2), so this paste arrives at the same list as the second one
    // did.
    ASSERT_TRUE(FramesUntil([&] { return HasEntries(twice); })) << testing::PrintToString(Entries());
    // The last two pastes, one of text only and one of a null clipboard, must not add an undo
    // step.
    const size_t steps = hub.GetUndoCount();
    CPrxClipboard texts;
    texts.AddText("Spot");
    fixtureProxies.Paste(&texts, 0);
    fixtureProxies.Paste(nullptr, 0);
    EXPECT_EQ(hub.GetUndoCount(), steps);
}

// First binds the fixtures to personality mirrors, copies them, then makes those mirrors
// disappear. The paste can succeed only if the clipboard item carries what it needs by itself.
TEST_P(FixturePasteEndToEndTest, ACopyPastesAfterThePersonalityMirrorsItWasTakenOverAreGone)
{
    CPrxPersManager* mirrors = hub.GetPersManager();
    ASSERT_TRUE(FramesUntil([&] { return mirrors->FindFactoryManufacturer("Test Fixtures") != nullptr; }));
    mirrors->FindFactoryManufacturer("Test Fixtures")->Load();
    // Loading takes several frames; the personality is there once its text can be resolved against
    // the mirrors. Each try starts from a fresh reference.
    ASSERT_TRUE(FramesUntil([&] {
        CPrxPersReference reference;
        return reference.SetText(kSpot16, mirrors, false);
    }));
    const Labels two = PatchSpots(2);
    ASSERT_TRUE(FramesUntil([&] {
        // The cast succeeds only when a fixture's personality is one of the library's mirror
        // objects. Without this wait the copy could be taken before the binding, and the test
        // would prove nothing.
        return dynamic_cast<const CPrxPersFixturePersonality*>(Patched(0)->PeekPersonality()) &&
               dynamic_cast<const CPrxPersFixturePersonality*>(Patched(1)->PeekPersonality());
    })) << "the fixtures are not bound to the mirrors";
    Copy({0, 1});

    // The library reloads: every manufacturer mirror goes, then it is read again.
    CMacro none = MakeMacro(EObjectType::PersManager, ECommand::GetCount);
    none.SetValue(CArgument::CArgumentOfUnsigned(0));
    hub.Receive(BatchOf({none}));
    // Checked without playing a frame, because the hub removes the mirrors while receiving.
    ASSERT_EQ(mirrors->FindFactoryManufacturer("Test Fixtures"), nullptr);
    CMacro notify = MakeMacro(EObjectType::PersManager, ECommand::Notify);
    notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
    hub.Receive(BatchOf({notify}));

    EXPECT_EQ(clipboard.GetItem(0).GetFixture().GetPersonalityText(), kSpot16);
    EXPECT_FALSE(clipboard.GetItem(0).GetFixture().GetUser());
    // Neither the reading of the library nor its end is awaited, so the paste may run while the
    // mirrors are still missing.
    fixtureProxies.Paste(&clipboard, Patched(0)->GetIndex() + 1);
    const size_t first = static_cast<size_t>(Layers());
    const Labels pasted = [&] {
        Labels labels = two;
        // Both copies go in together behind the first fixture, giving A, copy of A, copy of B, B.
        // The copies are therefore patched fixtures 1 and 2.
        labels.insert(labels.begin() + static_cast<long>(first) + 1, {two[first] + " - Copy", two[first + 1] + " - Copy"});
        return labels;
    }();
    ASSERT_TRUE(FramesUntil([&] { return HasEntries(pasted); })) << testing::PrintToString(Entries());
    EXPECT_EQ(Patched(1)->PeekPersonality()->GetText(), kSpot16);
    EXPECT_EQ(Patched(2)->PeekPersonality()->GetText(), kSpot16);
}

// Each case starts from one state, makes one edit, waits for the expected state and undoes it, so
// the cases do not depend on each other.
TEST_P(FixturePasteEndToEndTest, MovesAndFilterEditsUndoBackToWhereTheyStarted)
{
    const Labels five = PatchSpots(5);
    // The last one patched in the second universe.
    Patched(4)->SetAddress(CFixtureAddress(1, 1));
    ASSERT_TRUE(FramesUntil([&] { return Patched(4)->GetAddress().GetUniverse() == 1; }));
    Settle();

    struct State
    {
        Labels entries;
        uint32_t mask;
        Labels filtered;
        // All three parts have to match at the same moment, so a wait cannot end on a right order
        // with a filter not yet updated.
        bool operator==(const State&) const = default;
    };
    // Reads the mirrors and not the engine, so it shows what has arrived so far.
    auto now = [&] {
        State state{Entries(), fixtureProxies.GetFilter(), {}};
        for (CPrxFixture* fixture : fixtureProxies.GetFilteredList())
            state.filtered.push_back(fixture->GetLabel());
        return state;
    };
    const size_t first = static_cast<size_t>(Layers());
    // The patched labels in this order, the layers ahead.
    auto order = [&](std::vector<int> patched) {
        Labels labels(five.begin(), five.begin() + static_cast<long>(first));
        for (int i : patched)
            labels.push_back(five[first + static_cast<size_t>(i)]);
        return labels;
    };
    // The filtered list holds patched fixtures only, so here the layers are left out.
    auto patchedLabels = [&](std::vector<int> patched) {
        Labels labels;
        for (int i : patched)
            labels.push_back(five[first + static_cast<size_t>(i)]);
        return labels;
    };
    const State start = now();
    ASSERT_EQ(start.mask, 0xFFFFFFFFu);
    ASSERT_EQ(start.filtered, patchedLabels({0, 1, 2, 3, 4}));

    struct Case
    {
        const char* name;
        // A function, so that Patched is looked up when the case runs; pointers taken while the
        // table is built could name other fixtures after the moves.
        std::function<void()> edit;
        // Nothing expected: the edit sends nothing.
        std::function<State()> after;
    };
    // Moves stop at the ends of the patched range: fixture 2 moved by -7 lands at 0, behind the
    // layers, and fixture 1 moved by 600 lands at 4. In the mask bit n stands for universe n,
    // modulo 32: universe 32 clears bit 0 and gives 0xFFFFFFFE, universe 1 gives 0xFFFFFFFD.
    // Without layers the matrix case passes null, just like the case before it.
    const std::vector<Case> cases = {
        {"down one", [&] { fixtureProxies.MoveFixture(Patched(1), 1); },
         [&] { return State{order({0, 2, 1, 3, 4}), 0xFFFFFFFFu, patchedLabels({0, 2, 1, 3, 4})}; }},
        {"up two", [&] { fixtureProxies.MoveFixture(Patched(3), -2); },
         [&] { return State{order({0, 3, 1, 2, 4}), 0xFFFFFFFFu, patchedLabels({0, 3, 1, 2, 4})}; }},
        {"up past the first", [&] { fixtureProxies.MoveFixture(Patched(2), -7); },
         [&] { return State{order({2, 0, 1, 3, 4}), 0xFFFFFFFFu, patchedLabels({2, 0, 1, 3, 4})}; }},
        {"down past the last", [&] { fixtureProxies.MoveFixture(Patched(1), 600); },
         [&] { return State{order({0, 2, 3, 4, 1}), 0xFFFFFFFFu, patchedLabels({0, 2, 3, 4, 1})}; }},
        {"the first up", [&] { fixtureProxies.MoveFixture(Patched(0), -1); }, nullptr},
        {"no fixture", [&] { fixtureProxies.MoveFixture(nullptr, 1); }, nullptr},
        {"a matrix layer",
         [&] { fixtureProxies.MoveFixture(Layers() > 0 ? fixtureProxies.GetFixture(0, true) : nullptr, 1); },
         nullptr},
        {"the first universe off", [&] { fixtureProxies.ToggleUniverseFilter(0); },
         [&] { return State{order({0, 1, 2, 3, 4}), 0xFFFFFFFEu, patchedLabels({4})}; }},
        {"the 33rd universe is the first", [&] { fixtureProxies.ToggleUniverseFilter(32); },
         [&] { return State{order({0, 1, 2, 3, 4}), 0xFFFFFFFEu, patchedLabels({4})}; }},
        {"the second universe off", [&] { fixtureProxies.ToggleUniverseFilter(1); },
         [&] { return State{order({0, 1, 2, 3, 4}), 0xFFFFFFFDu, patchedLabels({0, 1, 2, 3})}; }},
        {"all from all", [&] { fixtureProxies.ToggleAllUniverses(); },
         [&] { return State{order({0, 1, 2, 3, 4}), 0u, {}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t steps = hub.GetUndoCount();
        c.edit();
        // An edit that changes nothing must not leave an undo step either, so the count is
        // compared at once and no frames are played.
        if (!c.after) {
            EXPECT_EQ(hub.GetUndoCount(), steps);
            continue;
        }
        const State expected = c.after();
        ASSERT_TRUE(FramesUntil([&] { return now() == expected; }))
            << testing::PrintToString(now().entries) << " " << std::hex << now().mask;
        // Going back to the start is both the check of the undo and the preparation of the next
        // case.
        hub.Undo();
        ASSERT_TRUE(FramesUntil([&] { return now() == start; }))
            << testing::PrintToString(now().entries) << " " << std::hex << now().mask;
    }

    // All from a filter with a gap sets every bit; the undo brings the gap back.
    fixtureProxies.ToggleUniverseFilter(1);
    ASSERT_TRUE(FramesUntil([&] { return fixtureProxies.GetFilter() == 0xFFFFFFFDu; }));
    // Since one bit is missing, this turns every universe on; from a full mask the same call
    // clears all of them, as in the last case of the table.
    fixtureProxies.ToggleAllUniverses();
    ASSERT_TRUE(FramesUntil([&] { return now() == start; }));
    hub.Undo();
    // Only the second toggle is undone, so the mask returns to the gap and the fixture in the
    // second universe stays hidden.
    ASSERT_TRUE(FramesUntil([&] {
        return fixtureProxies.GetFilter() == 0xFFFFFFFDu && now().filtered == patchedLabels({0, 1, 2, 3});
    }));
}

// Every test runs without layers, where patched index and list position agree, and with two, where
// they differ by 2.
INSTANTIATE_TEST_SUITE_P(Layers, FixturePasteEndToEndTest, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives the suffixes 0Layers and 2Layers; GoogleTest requires them to
                             // be unique and made of letters and digits.
                             return std::to_string(info.param) + "Layers";
                         });

} // namespace
