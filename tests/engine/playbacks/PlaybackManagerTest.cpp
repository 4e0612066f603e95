// The playback manager's banks and its acts on many playbacks: adding at a
// position, the 32-bank limit, removing, moving (also by macros whose step
// count is not a finite number) with the bank dashboard following its bank,
// the count announcements, release all and
// foreground, swap, the tick order, the beat relays and the macro routing.
#include "PlaybackRig.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/dashboards/DashboardBank.h"
#include "engine/dashboards/DashboardPlayback.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using playbacktest::PlaybackRig;

namespace {

// The labels of the banks of a kind, in list order.
std::vector<std::string> Labels(const CPlaybackManager& manager, int32_t kind)
{
    std::vector<std::string> labels;
    for (int32_t i = 0; i < manager.GetBankCount(kind); ++i)
        labels.push_back(manager.GetBank(kind, i)->GetLabel());
    return labels;
}

int Releases(const std::vector<int32_t>& types)
{
    return static_cast<int>(std::count(types.begin(), types.end(), 37));
}

// Three labelled fader banks A, B, C.
void ThreeBanks(PlaybackRig& rig)
{
    rig.manager->GetBank(0, 0)->SetLabel("A");
    rig.manager->AddBank(0, 0, false)->SetLabel("B");
    rig.manager->AddBank(0, 0, false)->SetLabel("C");
}

struct AddCase
{
    const char* name;
    int32_t position;
    std::vector<std::string> labels;
};

class PlaybackBankAdd : public ::testing::TestWithParam<AddCase>
{
};

TEST_P(PlaybackBankAdd, InsertsOrAppends)
{
    PlaybackRig rig;
    ThreeBanks(rig);
    rig.manager->AddBank(0, GetParam().position, false)->SetLabel("N");
    EXPECT_EQ(Labels(*rig.manager, 0), GetParam().labels);
}

INSTANTIATE_TEST_SUITE_P(Table, PlaybackBankAdd,
                         ::testing::Values(AddCase{"Zero", 0, {"A", "B", "C", "N"}},
                                           AddCase{"Negative", -1, {"A", "B", "C", "N"}},
                                           AddCase{"One", 1, {"A", "N", "B", "C"}},
                                           AddCase{"Two", 2, {"A", "B", "N", "C"}},
                                           AddCase{"Three", 3, {"A", "B", "C", "N"}},
                                           AddCase{"Seven", 7, {"A", "B", "C", "N"}}),
                         [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

struct MoveCase
{
    const char* name;
    float steps;
    std::vector<std::string> labels;
};

class PlaybackBankMove : public ::testing::TestWithParam<MoveCase>
{
};

// By the manager's macro, as the user interface sends it.
TEST_P(PlaybackBankMove, MovesTheSecondOfThree)
{
    PlaybackRig rig;
    ThreeBanks(rig);
    rig.TakeSent();
    CMacro move(EObjectType::PlaybackManager, ECommand::Move);
    move.SetIndex0(1);
    move.SetValue(CArgument::CArgumentOfUnsigned(0));
    move.SetValue2(CArgument::CArgumentOfFloat(GetParam().steps));
    CMacroBatch batch;
    batch.Add(move);
    rig.engine->Dispatch(batch);
    EXPECT_EQ(Labels(*rig.manager, 0), GetParam().labels);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaybackBankMove,
    ::testing::Values(MoveCase{"PlusFive", 5.0f, {"A", "C", "B"}}, MoveCase{"MinusFive", -5.0f, {"B", "A", "C"}},
                      MoveCase{"PlusOneAndAHalf", 1.5f, {"A", "C", "B"}},
                      MoveCase{"MinusAHalfMovesNothing", -0.5f, {"A", "B", "C"}},
                      MoveCase{"Limit", 512.0f, {"A", "B", "C"}}, MoveCase{"BelowTheLimit", -511.0f, {"B", "A", "C"}},
                      MoveCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), {"A", "B", "C"}},
                      MoveCase{"Infinite", std::numeric_limits<float>::infinity(), {"A", "B", "C"}},
                      MoveCase{"Huge", -1e30f, {"A", "B", "C"}}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(PlaybackBanks, ThirtyTwoByCommandAndCountsAnnounced)
{
    PlaybackRig rig;
    rig.TakeSent();
    for (int i = 1; i < 40; ++i)
        rig.manager->AddBank(1, 0, false);
    EXPECT_EQ(rig.manager->GetBankCount(1), 32);
    std::vector<uint32_t> counts;
    for (const CMacro& macro : rig.TakeSent())
        if (macro.GetObjectType() == EObjectType::PlaybackManager && macro.GetCommand() == ECommand::GetCount) {
            EXPECT_EQ(macro.GetValue().GetUnsigned(), 1u);
            counts.push_back(macro.GetValue2().GetUnsigned());
        }
    ASSERT_EQ(counts.size(), 31u) << "the refused adds announce nothing";
    EXPECT_EQ(counts.back(), 32u);

    rig.manager->RemoveBank(rig.manager->GetBank(0, 0));
    EXPECT_EQ(rig.manager->GetBankCount(0), 0) << "a kind may be left without banks";
    EXPECT_EQ(rig.manager->GetPlayback(0, 0), nullptr);
    rig.manager->Clear();
    EXPECT_EQ(rig.manager->GetBankCount(0), 1);
    EXPECT_EQ(rig.manager->GetBankCount(1), 1);
    EXPECT_EQ(rig.manager->GetPlayback(1, -1), nullptr);
    EXPECT_EQ(rig.manager->GetBankCount(2), 0);
}

TEST(PlaybackBanks, ReleaseAllAndForegroundLeaveTheBackground)
{
    PlaybackRig rig;
    rig.manager->AddBank(1, 0, false);
    std::vector<CPlayback*> all = {rig.Fader(0), rig.Fader(7), rig.Button(3), rig.Button(8)};
    int i = 0;
    for (CPlayback* p : all) {
        p->AssignCuelist(rig.AddCuelist("L" + std::to_string(i++)));
        p->Go();
    }
    rig.Button(3)->SetBackground(true);
    rig.events.clear();
    rig.manager->ReleaseAll();
    EXPECT_EQ(Releases(rig.TakeTypes()), 3) << "the background button is left";
    rig.manager->GetBank(1, 0)->ReleaseForeground();
    EXPECT_EQ(Releases(rig.TakeTypes()), 0) << "within the bank only the background one holds";
    rig.manager->GetBank(1, 1)->ReleaseForeground();
    EXPECT_EQ(Releases(rig.TakeTypes()), 1);
}

TEST(PlaybackBanks, SwapExchangesCuelistsAndBundlesOnly)
{
    PlaybackRig rig;
    CCuelist* cuelist = rig.AddCuelist("Swapped");
    CPlayback* fader = rig.Fader(2);
    CPlayback* button = rig.Button(5);
    fader->AssignCuelist(cuelist);
    fader->SetBundle(3);
    fader->SetLevel(0.4f);
    button->SetSpeed(0.9f);
    rig.manager->SwapPlaybacks(2, 0, 5, 1);
    EXPECT_EQ(fader->GetCuelist(), nullptr);
    EXPECT_EQ(fader->GetLabel(), "");
    EXPECT_EQ(fader->GetBundle(), 0);
    EXPECT_EQ(fader->GetLevel(), 0.4f);
    EXPECT_EQ(button->GetCuelist(), cuelist);
    EXPECT_EQ(button->GetBundle(), 3);
    EXPECT_EQ(button->GetSpeed(), 0.9f);
    rig.manager->SwapPlaybacks(5, 1, 5, 1);
    rig.manager->SwapPlaybacks(5, 1, 99, 0);
    EXPECT_EQ(button->GetCuelist(), cuelist) << "the same playback twice or a missing one changes nothing";
}

// A cuelist on a button and a fader runs once per tick, with the button's
// values: the button banks tick first.
TEST(PlaybackBanks, ACuelistOnTwoPlaybacksRunsWithTheButtonsValues)
{
    PlaybackRig rig;
    CCuelist* cuelist = rig.AddCuelist("Twice", 1);
    CPlayback* fader = rig.Fader(0);
    CPlayback* button = rig.Button(0);
    fader->AssignCuelist(cuelist);
    button->AssignCuelist(cuelist);
    button->SetFxRate(0.5f);
    fader->SetFxRate(-0.5f);
    fader->Go();
    rig.Tick(2);
    EXPECT_NE(cuelist->GetState(), 3u);
    rig.manager->RemoveBank(rig.manager->GetBank(1, 0));
    EXPECT_NE(cuelist->GetState(), 3u) << "the fader still holds it";
    rig.manager->RemoveAll();
    EXPECT_EQ(cuelist->GetState(), 3u) << "the last holder gone, it stops";
}

TEST(PlaybackBanks, MacrosAreRoutedByKindBankAndPosition)
{
    PlaybackRig rig;
    rig.manager->AddBank(1, 0, false);
    rig.TakeSent();
    CMacro label(EObjectType::PlaybackBankButton, ECommand::SetLabel);
    label.SetIndex0(1);
    label.SetValue(CArgument::CArgumentOfString("Second"));
    CMacro count(EObjectType::PlaybackManager, ECommand::GetCount);
    count.SetValue(CArgument::CArgumentOfUnsigned(1));
    CMacro add(EObjectType::PlaybackManager, ECommand::Add);
    add.SetValue(CArgument::CArgumentOfUnsigned(0));
    add.SetIndex0(0);
    CMacroBatch batch;
    batch.Add(label);
    batch.Add(count);
    batch.Add(add);
    rig.engine->Dispatch(batch);
    EXPECT_EQ(rig.manager->GetBank(1, 1)->GetLabel(), "Second");
    EXPECT_EQ(rig.manager->GetBankCount(0), 2);
    bool labelSent = false, countReplied = false;
    for (const CMacro& macro : rig.TakeSent()) {
        if (macro.GetObjectType() == EObjectType::PlaybackBankButton && macro.GetCommand() == ECommand::GetLabel) {
            labelSent = true;
            EXPECT_EQ(macro.GetIndex0(), 1);
            EXPECT_EQ(macro.GetValue().GetString(), "Second");
        }
        if (macro.GetObjectType() == EObjectType::PlaybackManager && macro.GetCommand() == ECommand::GetCount &&
            macro.GetValue().GetUnsigned() == 1) {
            countReplied = true;
            EXPECT_EQ(macro.GetValue2().GetUnsigned(), 2u);
        }
    }
    EXPECT_TRUE(labelSent);
    EXPECT_TRUE(countReplied);
}

TEST(PlaybackBanks, BeatRelaysReachTheCuelistsAndNewBindings)
{
    PlaybackRig rig;
    CCuelist* cuelist = rig.AddCuelist("Beat", 1);
    rig.manager->SetStepPeriod(0.125f);
    EXPECT_EQ(rig.manager->GetBank(0, 0)->GetStepPeriod(), 0.125f);
    EXPECT_EQ(rig.manager->GetBank(1, 0)->GetStepPeriod(), 0.125f);
    rig.Fader(0)->AssignCuelist(cuelist);
    // The cuelist is told the bank's period when it is bound; a beat step
    // and a resynchronisation pass without harm.
    rig.manager->BeatStep(3, 0.125f);
    rig.manager->BeatResync();
    rig.Tick(3);
}

} // namespace

namespace {

// The dashboards reach the playbacks only through their links: the manager's
// banks by kind and index, playback n as bank n / 8 position n mod 8, a
// bank's index found by address (the bank may be on its way out), and the
// link of a playback the selection holds, none for a playback that is not
// in the banks.
TEST(PlaybackLinks, TheManagersLinkFindsTheSameBanksAndPlaybacks)
{
    PlaybackRig rig;
    rig.manager->AddBank(0, -1, false);
    rig.manager->AddBank(1, -1, false);
    rig.manager->AddBank(1, -1, false);
    const CPlaybackBanksLink& banks = *rig.manager;
    for (int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(banks.GetBankCount(kind), kind == 0 ? 2 : 3);
        for (int32_t index = 0; index < banks.GetBankCount(kind); ++index) {
            CPlaybackBankLink* bank = banks.GetBank(kind, index);
            EXPECT_EQ(bank, static_cast<CPlaybackBankLink*>(rig.manager->GetBank(kind, index)));
            EXPECT_EQ(banks.IndexOfBank(kind, bank), index);
            EXPECT_EQ(banks.IndexOfBank(1 - kind, bank), -1) << "a bank of the other kind";
        }
        EXPECT_EQ(banks.GetBank(kind, banks.GetBankCount(kind)), nullptr);
        EXPECT_EQ(banks.GetBank(kind, -1), nullptr);
        EXPECT_EQ(banks.IndexOfBank(kind, nullptr), -1);

        struct NumberCase
        {
            int32_t number;
            int32_t bank;
            int32_t position;
        };
        for (const NumberCase& c : {NumberCase{0, 0, 0}, NumberCase{7, 0, 7}, NumberCase{8, 1, 0},
                                    NumberCase{13, 1, 5}}) {
            CPlaybackControlLink* playback = banks.GetPlayback(kind, c.number);
            EXPECT_EQ(playback, static_cast<CPlaybackControlLink*>(
                                    rig.manager->GetBank(kind, c.bank)->GetPlayback(c.position)))
                << c.number;
            EXPECT_EQ(banks.LinkOf(playback->AsPlayback()), static_cast<CPlaybackLink*>(playback)) << c.number;
        }
        EXPECT_EQ(banks.GetPlayback(kind, -1), nullptr);
        EXPECT_EQ(banks.GetPlayback(kind, 8 * banks.GetBankCount(kind)), nullptr);
    }

    CPlayback loose(nullptr, nullptr, 0);
    EXPECT_EQ(banks.LinkOf(&loose), nullptr) << "not in the banks";
    EXPECT_EQ(banks.LinkOf(nullptr), nullptr);

    // A bank taken out of the list is no longer found, nor are its playbacks.
    CPlaybackBank* second = rig.manager->GetBank(1, 1);
    CPlayback* inSecond = second->GetPlayback(2);
    EXPECT_NE(banks.LinkOf(inSecond), nullptr);
    rig.manager->RemoveBank(second);
    EXPECT_EQ(banks.IndexOfBank(1, second), -1);
    EXPECT_EQ(banks.LinkOf(inSecond), nullptr) << "compared by address only";
    EXPECT_EQ(banks.GetBankCount(1), 2);
}

// A playback and its bank as the dashboards see them: the play state with 4
// before a cuelist is bound, the button functions by button, the four levels
// clamped to the playback's ranges, and the bank's label and playbacks.
TEST(PlaybackLinks, APlaybackAnswersItsControlLinkAsItself)
{
    PlaybackRig rig;
    CPlayback* button = rig.Button(3);
    CPlaybackControlLink& link = *button;
    EXPECT_EQ(link.AsPlayback(), button);
    EXPECT_EQ(link.GetState(), 4) << "no cuelist";
    EXPECT_EQ(link.GetCuelist(), nullptr);
    link.AssignCuelist(rig.AddCuelist("Three", 3));
    EXPECT_EQ(link.GetState(), 3) << "bound, stopped";
    EXPECT_EQ(link.GetLabel(), "Three");
    EXPECT_NE(link.GetCuelist(), nullptr);
    link.Go();
    rig.Tick(2);
    EXPECT_EQ(link.GetState(), static_cast<int32_t>(button->GetCuelist()->GetState()));
    EXPECT_NE(link.GetState(), 3) << "went";

    // Button 0..3 and its stored function; "-" outside them.
    struct FunctionCase
    {
        int32_t button;
        int32_t function;
    };
    button->SetFunctionTertiary(1);
    for (const FunctionCase& c : {FunctionCase{0, 0}, FunctionCase{1, 2}, FunctionCase{2, 1}, FunctionCase{3, 4},
                                  FunctionCase{4, 5}, FunctionCase{-1, 5}})
        EXPECT_EQ(link.GetButtonFunction(c.button), c.function) << c.button;

    struct LevelCase
    {
        void (CPlaybackControlLink::*set)(float);
        float (CPlaybackControlLink::*get)() const;
        float value;
        float held;
    };
    for (const LevelCase& c : {
             LevelCase{&CPlaybackControlLink::SetLevel, &CPlaybackControlLink::GetLevel, 1.5f, 1.0f},
             LevelCase{&CPlaybackControlLink::SetLevel, &CPlaybackControlLink::GetLevel, -0.5f, 0.0f},
             LevelCase{&CPlaybackControlLink::SetSpeed, &CPlaybackControlLink::GetSpeed, -3.0f, -1.0f},
             LevelCase{&CPlaybackControlLink::SetAttack, &CPlaybackControlLink::GetAttack, 0.25f, 0.25f},
             LevelCase{&CPlaybackControlLink::SetFxRate, &CPlaybackControlLink::GetFxRate, -0.5f, -0.5f},
         }) {
        (link.*c.set)(c.value);
        EXPECT_EQ((link.*c.get)(), c.held) << c.value;
    }

    rig.manager->GetBank(1, 0)->SetLabel("Buttons");
    const CPlaybackBankLink& bank = *rig.manager->GetBank(1, 0);
    EXPECT_EQ(bank.GetLabel(), "Buttons");
    EXPECT_EQ(bank.GetPlayback(3), &link);
    EXPECT_EQ(bank.GetPlayback(8), nullptr);
    EXPECT_EQ(bank.GetPlayback(-1), nullptr);
}

} // namespace

namespace {

// The program's playback manager and bank dashboards in a test engine.
enginetest::TestEngine::PartFactory BankParts()
{
    return [](EPartSlot slot, CEngine& owner) {
        switch (slot) {
        case EPartSlot::CueManager:
        case EPartSlot::PlaybackManager:
        case EPartSlot::SelectionCuelist:
        case EPartSlot::SelectionPlayback:
        case EPartSlot::DashboardFaderBank:
        case EPartSlot::DashboardButtonBank:
            return enginetest::TestEngine::MakeProgramPart(slot, owner);
        default:
            return CPartSlot{};
        }
    };
}

// The fader banks' labels of the playbacks whose fader start is set in the
// written section, as "label:position".
std::vector<std::string> FaderStarts(CPlaybackManager& manager)
{
    TiXmlElement section("playbacks");
    manager.WriteXml(&section);
    std::vector<std::string> found;
    const TiXmlElement* faders = section.FirstChildElement("faders");
    for (const TiXmlElement* bank = faders ? faders->FirstChildElement("bank") : nullptr; bank;
         bank = bank->NextSiblingElement("bank"))
        for (const TiXmlElement* playback = bank->FirstChildElement("playback"); playback;
             playback = playback->NextSiblingElement("playback")) {
            const char* start = playback->Attribute("fader_start");
            if (start && std::string(start) == "true")
                found.push_back(std::string(bank->Attribute("label")) + ":" + playback->Attribute("index"));
        }
    return found;
}

// The bank dashboard keeps the bank it shows when banks are moved or
// inserted, with the bank's new number: a playback looked up by that number
// (as the playback window does) is the shown bank's own, and so is what the
// show file keeps. A move is a change of the show.
TEST(PlaybackBanks, TheBankDashboardFollowsItsBankAndAMoveIsAChange)
{
    enginetest::TestEngine engine(BankParts(), false);
    CPlaybackManager& manager = *engine.GetPlaybackManager();
    CDashboardBank& dashboard = *engine.GetDashboardFaderBank();
    manager.Clear();
    manager.GetBank(0, 0)->SetLabel("A");
    manager.AddBank(0, 0, false)->SetLabel("B");
    manager.AddBank(0, 0, false)->SetLabel("C");
    dashboard.SelectBank(1);
    CPlaybackBank* b = manager.GetBank(0, 1);
    ASSERT_EQ(b->GetLabel(), "B");
    ASSERT_EQ(dashboard.GetShownBank(), static_cast<CPlaybackBankLink*>(b));
    manager.SetModified(false);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        int32_t index;
    };
    const Step steps[] = {
        {"moved down by the bank window's macro",
         [&] {
             CMacro move(EObjectType::PlaybackManager, ECommand::Move);
             move.SetIndex0(1);
             move.SetValue(CArgument::CArgumentOfUnsigned(0));
             move.SetValue2(CArgument::CArgumentOfFloat(1.0f));
             CMacroBatch batch;
             batch.Add(move);
             engine.Dispatch(batch);
         },
         2},
        {"a bank inserted before it", [&] { manager.AddBank(0, 1, false)->SetLabel("N"); }, 3},
        {"moved up", [&] { manager.MoveBank(0, b, -2); }, 1},
        {"a bank before it removed", [&] { manager.RemoveBank(manager.GetBank(0, 0)); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(dashboard.GetShownBank(), static_cast<CPlaybackBankLink*>(b));
        EXPECT_EQ(dashboard.GetBankIndex(), step.index);
        EXPECT_EQ(manager.GetBankIndex(0, b), step.index);
        EXPECT_EQ(dashboard.GetPlaybackDashboard(0)->GetPlayback(), static_cast<CPlaybackControlLink*>(b->GetPlayback(0)));
    }
    EXPECT_TRUE(manager.IsModified()) << "the move alone is kept by the closing save";

    // An edit on the playback the shown number names lands on the shown bank.
    manager.SetModified(false);
    manager.MoveBank(0, b, 1);
    EXPECT_TRUE(manager.IsModified());
    CPlayback* edited = manager.GetPlayback(0, dashboard.GetBankIndex() * CPlaybackBank::kPlaybackCount + 3);
    ASSERT_NE(edited, nullptr);
    edited->SetFaderStart(true);
    EXPECT_EQ(FaderStarts(manager), (std::vector<std::string>{"B:3"}));
}

} // namespace
