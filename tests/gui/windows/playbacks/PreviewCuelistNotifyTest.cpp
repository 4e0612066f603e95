// The cuelist preview over the cue mirrors with an engine that writes down
// what it is asked: the jump a double click sends, and which notifications
// of the cuelist and of its cues make the preview count its rows again or
// redraw.
#include "../../../proxy/cues/CueProxyRig.h"
#include "../../widgets/WidgetTestSupport.h"

#include "gui/TextureAdapter.h"
#include "gui/windows/playbacks/PreviewCuelist.h"
#include "proxy/WatchSet.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cuetest;

namespace {

class PreviewCuelistNotifyTest : public ::testing::Test
{
protected:
    PreviewCuelistNotifyTest()
        : root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        rig.Build(2, 3);
        preview = CPreviewCuelist::CreateInto(&root, &rig.hub);
        preview->SetRect(CRect(0, 0, 400, 300));
        preview->SetCuelist(&rig.List(1));
        rig.Posted();
    }

    void Render()
    {
        CQuorvixImage screen(400, 300);
        CTextureAdapter whole(screen);
        preview->Render(whole, CPoint(0, 0), true);
    }

    widget_test::InstalledResources resources;
    CueRig rig;
    CArea2 root;
    CPreviewCuelist* preview = nullptr;
};

TEST_F(PreviewCuelistNotifyTest, ADoubleClickSendsTheJumpToItsCue)
{
    auto* grid = preview->GetGrid();
    const CPoint at(20, grid->GetHeaderHeight() + 2 * grid->GetRowHeight() + grid->GetRowHeight() / 2);
    bool handled = false;
    root.DoubleClick(1, at, 1, handled);
    // Cuelist 1 (type 47, index 0), cue position 2 as "Unsigned", no undo.
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{"47/155@1 2"}));
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);
    // Below the rows, and without a cuelist: nothing.
    handled = false;
    root.DoubleClick(1, CPoint(20, grid->GetHeaderHeight() + 5 * grid->GetRowHeight()), 1, handled);
    preview->SetCuelist(nullptr);
    preview->OnCellDoubleClick(0);
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{});
}

TEST_F(PreviewCuelistNotifyTest, NotificationsRecountOrRedrawAsTheirTableSays)
{
    struct Case
    {
        const char* name;
        bool cue; // a cue of the shown cuelist, else the cuelist
        uint32_t number;
        bool redraws;
    };
    const Case cases[] = {
        {"cuelist index", false, 92, true},    {"cuelist 109", false, 109, true},
        {"cuelist state", false, 7, false},    {"cuelist fade-in", false, 26, false},
        {"cuelist modified", false, 4, false}, {"cuelist other", false, 999, false},
        {"cue position", true, 500, true},     {"cue label", true, 1100, true},
        {"cue condition", true, 90, true},     {"cue delay", true, 54, true},
        {"cue 95", true, 95, true},            {"cue modified", true, 4, false},
        {"cue other", true, 501, false},
    };
    for (const Case& c : cases) {
        Render();
        ASSERT_FALSE(preview->GetGrid()->IsDirty()) << c.name;
        // As the mirror tells its observers once the engine's answer is in.
        if (c.cue)
            rig.CueAt(1, 2).Notify(c.number);
        else
            rig.List(1).Notify(c.number);
        EXPECT_EQ(preview->GetGrid()->IsDirty(), c.redraws) << c.name;
        rig.Posted();
    }
    // Another cuelist's notices leave the preview alone.
    Render();
    rig.List(0).Notify(92);
    rig.CueAt(0, 1).Notify(500);
    EXPECT_FALSE(preview->GetGrid()->IsDirty());
}

TEST_F(PreviewCuelistNotifyTest, TheCueListFollowsTheCuelistsCount)
{
    EXPECT_EQ(preview->GetGrid()->GetRowCount(), 3u);
    EXPECT_EQ(preview->GetWatchSet().GetCount(), 3u);
    // Two more cues: the rows and the watched cues follow.
    rig.FromEngine(Reply(EObjectType::CueList, ECommand::GetCount, {1}, Number(5)));
    EXPECT_EQ(preview->GetGrid()->GetRowCount(), 5u);
    rig.List(1).Notify(NOTIFY_LIST);
    EXPECT_EQ(preview->GetWatchSet().GetCount(), 5u);
    // Cues dropped: released proxies leave the set at once.
    rig.FromEngine(Reply(EObjectType::CueList, ECommand::GetCount, {1}, Number(1)));
    EXPECT_EQ(preview->GetWatchSet().GetCount(), 1u);
    EXPECT_EQ(preview->GetGrid()->GetRowCount(), 1u);
    // The cuelists going: the preview forgets its cuelist.
    rig.FromEngine(Reply(EObjectType::CueManager, ECommand::GetCount, {}, Number(0)));
    EXPECT_EQ(preview->GetCuelist(), nullptr);
    EXPECT_EQ(preview->GetGrid()->GetRowCount(), 0u);
    Render();
}

} // namespace
