// The order in which the engine hears the cuelist generator's "Finish",
// over the program's fixtures, fixture selection, options and cue manager
// on the real engine thread: the fixture selection and the cue manager
// note every edit request they receive with the number of the batch it
// came in, so the test reads that the members became the selection in a
// batch before the one that asks for the chase.
#include "../MainScreenEngine.h"
#include "../../widgets/WidgetTestSupport.h"

#include "engine/cues/CueManagerSlot.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/cues/DialogCueListGenerator.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kDimmer = 3;

class GeneratorFinishRig
{
    // Declared before the engine: its thread notes requests into them
    // until it has stopped.
    std::mutex m_lock;
    std::vector<std::pair<std::uint32_t, std::string>> m_noted;

public:
    GeneratorFinishRig()
        : rig([this](EPartSlot slot, CEngine& owner) {
            switch (slot) {
            case EPartSlot::CueManager:
                return Noting(MakeCueManagerSlot(owner), owner);
            case EPartSlot::SelectionFixture:
                return Noting(mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner), owner);
            case EPartSlot::Options:
            case EPartSlot::SelectionCuelist:
            case EPartSlot::SelectionCue:
                return mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
            default:
                return CPartSlot{};
            }
        })
        , root(nullptr, false, 1280, 800)
    {
        for (std::int32_t type : {EObjectType::CueManager, EObjectType::SelectionCuelist, EObjectType::Options}) {
            CMacro notify = proxytest::MakeMacro(type, ECommand::Notify);
            notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
            rig.hub.Receive(proxytest::BatchOf({notify}));
        }
    }

    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }

    // The edits noted since the last call, each with the number of its
    // batch and as "type/command".
    std::vector<std::pair<std::uint32_t, std::string>> Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_noted, {});
    }

    widget_test::InstalledResources resources;
    mainscreen_test::MainScreenEngine rig;
    CArea2 root;

private:
    // Notes the selection's and the cue manager's edits (every request
    // but the reads the mirrors make) on the engine thread.
    CPartSlot Noting(CPartSlot slot, CEngine& owner)
    {
        CEnginePart* inner = slot.part;
        auto receive = slot.receive;
        CEngine* engine = &owner;
        slot.receive = [this, inner, receive, engine](const CMacro& macro) {
            const std::int32_t command = macro.GetCommand();
            if (command == ECommand::Clear || command == ECommand::Add || command == ECommand::Set ||
                command == ECommand::Remove || command == ECommand::Toggle ||
                command == CPrxSelectionFixture::kTruncate || command == ECommand::ccGenerate) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_noted.emplace_back(engine->GetReceivedBatchCount(), std::to_string(macro.GetObjectType()) + "/" +
                                                                          std::to_string(command));
            }
            if (receive)
                receive(macro);
            else if (inner)
                inner->OnMacro(macro);
        };
        return slot;
    }
};

TEST(DialogCueListGeneratorFinish, TheMembersBecomeTheSelectionInABatchBeforeTheGenerateRequest)
{
    GeneratorFinishRig o;
    CPrxFixtureManager& fixtures = *o.rig.hub.GetFixtureManager();
    CPrxSelectionFixture& selection = *o.rig.hub.GetSelectionFixture();
    CPrxOptions& options = *o.rig.hub.GetOptions();
    CPrxCueManager& cues = *o.rig.hub.GetCueManager();
    ASSERT_TRUE(o.rig.Patch(4));
    ASSERT_TRUE(o.Until([&] {
        for (std::int32_t i = 0; i < 4; ++i)
            if (!fixtures.GetFixture(i, false)->SupportsAttribute(kDimmer))
                return false;
        return true;
    }));
    options.SetGeneratorAttribute(kDimmer);
    options.SetGeneratorOrder(0);
    ASSERT_TRUE(
        o.Until([&] { return options.GetGeneratorAttribute() == kDimmer && options.GetGeneratorOrder() == 0; }));

    auto* dialog = new CDialogCueListGenerator(&o.root, &o.rig.hub);
    o.root.OpenDialog(dialog, false);
    o.root.SetVisible(true);
    const auto click = [](CAreaButtonSoft* button) {
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    };
    const auto select = [&](const std::vector<CPrxFixtureSub*>& list) {
        selection.ReplaceList(list);
        return o.Until([&] {
            if (selection.GetCount() != list.size())
                return false;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (selection.GetFixture(std::uint32_t(i)) != list[i])
                    return false;
            return true;
        });
    };

    // The members: fixtures 2 and 0; then another fixture selected, so that
    // "Finish" has to make the members the selection again.
    ASSERT_TRUE(select({fixtures.GetFixture(2, false), fixtures.GetFixture(0, false)}));
    click(dialog->GetChaseButton());
    ASSERT_TRUE(select({fixtures.GetFixture(3, false)}));
    click(dialog->GetNextButton());
    ASSERT_TRUE(o.Until([&] { return dialog->GetNextButton()->IsEnabled(); }));
    const std::int32_t before = cues.GetCount();
    o.rig.RunFrames(5);
    o.Take();

    click(dialog->GetNextButton());
    ASSERT_TRUE(o.Until([&] { return cues.GetCount() == before + 1; }));
    const std::vector<std::pair<std::uint32_t, std::string>> noted = o.Take();

    // The selection's requests (the members added after the entry there
    // was is taken away), then the generate request in a later batch.
    const std::string selectionType = std::to_string(EObjectType::SelectionFixture) + "/";
    const std::string generate = std::to_string(EObjectType::CueManager) + "/" + std::to_string(ECommand::ccGenerate);
    ASSERT_GE(noted.size(), 3u);
    std::size_t adds = 0;
    for (std::size_t i = 0; i + 1 < noted.size(); ++i) {
        EXPECT_EQ(noted[i].second.rfind(selectionType, 0), 0u) << i << ": " << noted[i].second;
        EXPECT_LT(noted[i].first, noted.back().first) << i << ": " << noted[i].second;
        if (noted[i].second == selectionType + std::to_string(ECommand::Add))
            ++adds;
    }
    EXPECT_EQ(adds, 2u);
    EXPECT_EQ(noted.back().second, generate);
    EXPECT_TRUE(o.Until([&] {
        return selection.GetCount() == 2 && selection.GetFixture(0) == fixtures.GetFixture(2, false) &&
               selection.GetFixture(1) == fixtures.GetFixture(0, false);
    }));
}

} // namespace
