// The palette proxies over the real engine thread and the hub, with the
// program's palette manager and palette selection: after a load every
// mirror equals the engine's palettes, and each edit of a palette, undone
// and redone step by step, leaves the engine's "palettes" section as it was
// before and after that edit.
#include "../MirrorRig.h"
#include "PaletteSection.h"

#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteChange.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/palettes/PaletteManagerSlot.h"
#include "engine/palettes/PaletteStream.h"
#include "engine/selection/SelectionSlots.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "proxy/palettes/PrxSelectionPalette.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace proxytest;
using namespace palettetest;

namespace {

// A fixture proxy that shows the label it is given.
class CLabelledFixture : public CPrxFixtureSub
{
public:
    explicit CLabelledFixture(std::string label) : CPrxFixtureSub(nullptr, nullptr), m_label(std::move(label)) {}
    std::string GetLabel() const override { return m_label; }

private:
    std::string m_label;
};

// The rig builds parts for two slots only, the palette manager and the palette selection.
// PaletteSection answers the test's questions with the engine's section text and description, and
// DescribeMirror writes the hub's side in the same format, so plain string comparison tells
// whether both agree.
class PaletteProxyEndToEndTest : public ::testing::Test, public ThreadRig
{
protected:
    // The base is constructed before the palettes reference is bound, so the lambda that captures
    // this may run only once construction is over. The reference itself can be bound here because
    // hub belongs to the base.
    PaletteProxyEndToEndTest()
        : ThreadRig(
              [](EPartSlot slot, CEngine& owner) {
                  if (slot == EPartSlot::PaletteManager)
                      return MakePaletteManagerSlot(owner, nullptr);
                  if (slot == EPartSlot::SelectionPalette)
                      return MakeSelectionPaletteSlot(owner);
                  // Any other slot gets a default-constructed part slot.
                  return CPartSlot{};
              },
              PaletteSection, [this] { return DescribeMirror(palettes); }, std::chrono::seconds(20))
        , palettes(*hub.GetPaletteManager())
    {
    }

    CPrxPaletteManager& palettes;
};

TEST_F(PaletteProxyEndToEndTest, AfterALoadEveryMirrorEqualsTheEngine)
{
    // The palettes are reached by index below, up to 255, so the mirror must hold all 256 first.
    ASSERT_TRUE(FramesUntil([&] { return palettes.GetCount() == 256; })) << palettes.GetCount();
    // Covers the sparse cases too: a stream with no fixture label, a palette with a stream but no
    // label, and one with a label but no stream.
    const std::string show =
        "<palettes>"
        "<palette label=\"Reds\" index=\"0\">"
        "<stream fixture=\"Spot 1\">"
        "<change attribute=\"Dimmer\"><argument type=\"Float\">0.5</argument></change>"
        "<change attribute=\"Gobo 1\"><argument type=\"String\">Dots</argument></change>"
        "</stream>"
        "<stream fixture=\"Wash 2\"><change attribute=\"Dimmer\"><argument type=\"Float\">1</argument></change></stream>"
        "<stream fixture=\"\"/>"
        "</palette>"
        "<palette label=\"\" index=\"17\"><stream fixture=\"Spot 3\"/></palette>"
        "<palette label=\"Last\" index=\"255\"/>"
        "</palettes>";
    // The second half of the answer describes the engine's palettes that are not empty. Were it
    // empty, the comparison below could succeed on two empty strings.
    const auto loaded = Ask(show);
    ASSERT_FALSE(loaded.second.empty());
    // The engine is asked anew at each try. Palette 17, for example, reads "17 '' [Spot 3:]" on
    // both sides.
    ASSERT_TRUE(FramesUntil([&] { return DescribeMirror(palettes) == Ask().second; }))
        << DescribeMirror(palettes) << "\n" << Ask().second;
    // Palettes 0, 17 and 255: a stream without a label, or a label without a stream, is enough to
    // count as used.
    EXPECT_EQ(palettes.GetUsedCount(), 3);
    const CPrxPalette& reds = *palettes.GetPalette(0);
    ASSERT_EQ(reds.GetStreamCount(), 3);
    EXPECT_EQ(reds.GetStream(1)->GetLabel(), "Wash 2");
    EXPECT_EQ(reds.GetStream(0)->GetChange(0)->GetValue().GetFloat(), 0.5f);
    EXPECT_EQ(palettes.GetPalette(255)->GetLabel(), "Last");

    // A second load replaces everything; the mirrors follow again.
    Ask("<palettes><palette label=\"Blues\" index=\"3\"/></palettes>");
    ASSERT_TRUE(FramesUntil([&] { return DescribeMirror(palettes) == Ask().second; })) << DescribeMirror(palettes);
    EXPECT_EQ(palettes.GetUsedCount(), 1);
    // Read through the reference taken before the second load: the palette's proxy outlives the
    // load and is only emptied.
    EXPECT_EQ(reds.GetStreamCount(), 0);
}

TEST_F(PaletteProxyEndToEndTest, EachEditIsUndoneAndRedoneToTheEnginesSectionText)
{
    ASSERT_TRUE(FramesUntil([&] { return palettes.GetCount() == 256; })) << palettes.GetCount();
    CPrxPalette& palette = *palettes.GetPalette(3);
    CLabelledFixture spot1("Spot 1"), spot2("Spot 2"), spot3("Spot 3"), spot4("Spot 4"), wash("Wash");
    auto level = [](float value) { return CArgument::CArgumentOfFloat(value); };
    auto setValue = [&](int32_t stream, uint32_t attribute, float value) {
        // The stream and the change are looked up when the edit runs, as neither exists while the
        // list is built. The parameters are captured by value because they end with the call to
        // setValue.
        return [&palette, stream, attribute, value, level] {
            palette.GetStream(stream)->FindChange(attribute)->SetArgument(level(value));
        };
    };
    struct Edit
    {
        const char* name;
        std::function<void()> run;
    };
    // The order matters: streams come before attributes, and attributes before their values. Each
    // edit must also alter the section text, or the loop below stops.
    const std::vector<Edit> edits = {
        {"SetLabel", [&] { palette.SetLabel("Reds"); }},
        {"AddFixtures", [&] { palette.AddFixtures({&spot1, &spot2, &spot3, &spot4, &wash}); }},
        {"AddAttribute Dimmer", [&] { palette.AddAttribute(3); }},
        {"AddAttribute Colour RGB", [&] { palette.AddAttribute(14); }},
        {"SetArgument 0", setValue(0, 3, 0.5f)},
        {"SetArgument 1", setValue(1, 3, 0.25f)},
        {"SetArgument 3", setValue(3, 14, 0.75f)},
        {"SetArgument 4", setValue(4, 3, 1.0f)},
        // Dimmer is the first change of every stream: its undo puts it back
        // in front of Colour RGB.
        {"RemoveAttribute Dimmer", [&] { palette.RemoveAttribute(3); }},
        {"RemoveStreams 1 and 3", [&] { palette.RemoveStreams({palette.GetStream(1), palette.GetStream(3)}); }},
        {"Clear", [&] { palette.Clear(); }},
    };

    // texts[i] is the section before edit i and texts[i + 1] the one after it, so the 11 edits
    // leave 12 texts.
    std::vector<std::string> texts = {Settle("", false)};
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.run();
        texts.push_back(Settle(texts.back(), false));
        ASSERT_NE(texts.back(), texts[texts.size() - 2]);
    }
    // One undo step for each edit, even where it touches several streams, as AddFixtures does with
    // five.
    EXPECT_EQ(hub.GetUndoCount(), edits.size());
    // Before the streams go, Spot 4 holds its Colour RGB value.
    EXPECT_NE(texts[9].find(">0.7500<"), std::string::npos) << texts[9];

    // The unsigned counter is tested before it is decremented, so the body runs from 10 down to 0
    // without wrapping. Undoing Clear, step 10, must give texts[10].
    for (size_t step = edits.size(); step-- > 0;) {
        SCOPED_TRACE(std::string("undo ") + edits[step].name);
        hub.Undo();
        EXPECT_EQ(Settle(texts[step], true), texts[step]);
    }
    // Starts from the fully undone state, texts[0]; redoing step 0 must give texts[1].
    for (size_t step = 0; step < edits.size(); ++step) {
        SCOPED_TRACE(std::string("redo ") + edits[step].name);
        hub.Redo();
        EXPECT_EQ(Settle(texts[step + 1], true), texts[step + 1]);
    }
}

} // namespace
