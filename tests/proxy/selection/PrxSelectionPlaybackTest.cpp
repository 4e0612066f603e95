// The playback selection's mirror over the real engine thread, with the
// program's playback manager and playback selection: Clear empties the
// mirror at once with one list notification, and the engine's selection
// follows, also when an Add went out just before.
#include "../MirrorRig.h"

#include "engine/cues/CueManagerSlot.h"
#include "engine/options/OptionsSlot.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "engine/selection/SelectionPlayback.h"
#include "engine/selection/SelectionSlots.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace proxytest;

namespace {

// On the engine thread: SetLabel loads its text as the playbacks section;
// every request answers the engine's playback selection as
// "kind.number ..." (number: bank × 8 + position).
std::optional<std::pair<std::string, std::string>> EngineSelection(CEngine& engine, const CMacro& macro)
{
    CPlaybackManager* manager = engine.GetPlaybackManager();
    CSelectionPlayback* selection = engine.GetSelectionPlayback();
    if (!manager || !selection)
        return std::nullopt;
    if (macro.GetCommand() == ECommand::SetLabel) {
        TiXmlDocument document;
        document.Parse(macro.GetValue().GetString().c_str());
        manager->ReadXml(document.RootElement());
    }
    std::string text;
    for (CPlayback* playback : selection->GetItems()) {
        text += text.empty() ? "" : " ";
        text += playback ? std::to_string(playback->GetKind()) + "." + std::to_string(playback->GetNumber()) : "?";
    }
    return std::make_pair(text, std::string());
}

class PrxSelectionPlaybackTest : public ::testing::Test, public ThreadRig
{
protected:
    PrxSelectionPlaybackTest()
        : ThreadRig(
              [](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::Options: return MakeOptionsSlot(owner);
                  case EPartSlot::CueManager: return MakeCueManagerSlot(owner);
                  case EPartSlot::PlaybackManager: return MakePlaybackManagerSlot(owner);
                  case EPartSlot::SelectionPlayback: return MakeSelectionPlaybackSlot(owner);
                  default: return CPartSlot{};
                  }
              },
              EngineSelection, [] { return std::string(); }, std::chrono::seconds(20))
        , manager(*hub.GetPlaybackManager())
        , selection(*hub.GetSelectionPlayback())
    {
    }

    void SetUp() override
    {
        Ask(ECommand::SetLabel, "<playbacks><faders><bank label=\"A\"/><bank label=\"B\"/></faders>"
                                "<buttons><bank label=\"K\"/></buttons></playbacks>");
        ASSERT_TRUE(FramesUntil([&] { return manager.GetBankCount(0) == 2 && manager.GetBankCount(1) == 1; }));
    }

    CPrxPlayback* Playback(int32_t kind, int32_t bank, int32_t position)
    {
        return manager.GetPlayback(kind, bank, position);
    }

    // The engine's selection after everything posted before.
    std::string AtTheEngine() { return Ask().first; }

    bool MirrorHolds(const std::vector<CPrxPlayback*>& playbacks)
    {
        if (selection.GetCount() != playbacks.size())
            return false;
        for (size_t i = 0; i < playbacks.size(); ++i)
            if (selection.GetItem(i) != playbacks[i])
                return false;
        return true;
    }

    CPrxPlaybackManager& manager;
    CPrxSelectionPlayback& selection;
};

TEST_F(PrxSelectionPlaybackTest, ClearEmptiesTheListAtOnceNotifiesOnceAndTheEngineFollows)
{
    const std::vector<CPrxPlayback*> three = {Playback(0, 0, 3), Playback(0, 1, 5), Playback(1, 0, 2)};
    selection.AddList(three);
    ASSERT_TRUE(FramesUntil([&] { return MirrorHolds(three); })) << selection.GetCount();
    ASSERT_EQ(AtTheEngine(), "0.3 0.13 1.2");

    CountingObserver heard;
    heard.Observe(&selection);
    selection.Clear();
    // At once, before the engine has heard of it.
    EXPECT_EQ(selection.GetCount(), 0u);
    EXPECT_EQ(selection.GetItem(0), nullptr);
    EXPECT_FALSE(selection.Contains(three[0]));
    EXPECT_EQ(heard.heard, std::vector<uint32_t>{NOTIFY_LIST});

    EXPECT_EQ(AtTheEngine(), "");
    // The engine's own report of the empty list changes nothing more.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    FramesUntil([&] { return std::chrono::steady_clock::now() >= settled; });
    EXPECT_EQ(selection.GetCount(), 0u);
    EXPECT_EQ(heard.heard, std::vector<uint32_t>{NOTIFY_LIST});
    EXPECT_EQ(hub.GetUndoCount(), 0u) << "selecting is no undo step";

    // Cleared while empty: nobody hears anything, the engine stays empty.
    heard.heard.clear();
    selection.Clear();
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_EQ(AtTheEngine(), "");
    heard.Unobserve(&selection);
}

TEST_F(PrxSelectionPlaybackTest, AClearRightAfterAnAddLeavesBothSidesEmpty)
{
    selection.Set(Playback(0, 1, 0));
    ASSERT_TRUE(FramesUntil([&] { return MirrorHolds({Playback(0, 1, 0)}); }));
    // No frame between the two: the engine's report of the Add arrives
    // after the mirror was emptied.
    selection.Add(Playback(1, 0, 7));
    selection.Clear();
    EXPECT_EQ(selection.GetCount(), 0u);
    EXPECT_EQ(AtTheEngine(), "");
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    FramesUntil([&] { return std::chrono::steady_clock::now() >= settled; });
    EXPECT_EQ(selection.GetCount(), 0u);

    // The engine's selection is really empty: one playback added is all of it.
    selection.Add(Playback(0, 0, 1));
    EXPECT_TRUE(FramesUntil([&] { return MirrorHolds({Playback(0, 0, 1)}); })) << selection.GetCount();
    EXPECT_EQ(AtTheEngine(), "0.1");
}

} // namespace
